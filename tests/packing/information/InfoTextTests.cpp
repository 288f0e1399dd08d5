// INFO.TXT and the other information files: encodings, the scanner, the keys and their values.
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "base/Media.h"
#include "packing/information/InfoText.h"
#include "packing/information/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using NSTextPackage::TUTF16String;

// The letter N (0x004E) becomes 4E 00 in little endian and 00 4E in big endian. No mark is added:
// a case that wants one puts the UTF-8 mark EF BB BF in front of its text, which turns into FF FE
// or FE FF here. Unpaired surrogates cannot be made this way, so those cases append raw bytes.
std::string UTF16Bytes(const std::string& utf8, bool bigEndian)
{
    std::string bytes;
    for (const u16 unit : NSTextPackage::UTF8ToUTF16(utf8))
    {
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The separator is a comma without a blank, so blanks inside items stay visible. The expected "[A,
// B,C,D]" holds four items, the second being " B" with its blank, and shows that the empty parts
// of "A, B,,C" and "D," were dropped.
std::string Joined(const std::vector<TUTF16String>& list)
{
    std::string text;
    for (const TUTF16String& item : list)
        text += (text.empty() ? "" : ",") + NSTextPackage::UTF16ToUTF8(item);
    return "[" + text + "]";
}

// Everything the parse gives back, in one line.
std::string Summary(const CVantleInfo& info, const SPackSettings& settings)
{
    // Only 0 and 1 are expected. Another value gives another character, so the comparison fails
    // instead of taking it for a set flag.
    const auto flag = [](u8 value) { return char('0' + value); };
    return "name=" + NSTextPackage::UTF16ToUTF8(info.fName) +
           " url=" + NSTextPackage::UTF16ToUTF8(info.fURL) +
           " comments=" + NSTextPackage::UTF16ToUTF8(info.fComments) +
           " copyright=" + NSTextPackage::UTF16ToUTF8(info.fCopyright) +
           " version=" + std::to_string(info.fPackageVersion.fMajor) + "." +
           std::to_string(info.fPackageVersion.fMinor) + "." + std::to_string(info.fPackageVersion.fFix) +
           " devices=" + Joined(settings.fProhibitedDevices) +
           " flags=" + flag(settings.fWarnAboutProhibitedDevices) + flag(settings.fSkipProhibitedDevices) +
           flag(settings.fWarnAboutUnusedSamples) + flag(settings.fSkipUnusedSamples) +
           flag(settings.fPropagateSampleSkipping) + " skip=" + Joined(settings.fSkipItems);
}

// What a file without any known key gives: version 1.0.0, and only the first flag, the warning
// about prohibited devices, set. It must stay above kInfoCases, which copies it, since objects of
// one source file are initialized in the order of their definitions.
const std::string kDefaults = "name= url= comments= copyright= version=1.0.0 devices=[] flags=10000 skip=[]";

// Starts each text with fresh settings, so nothing carries over from one case to the next, and
// checks what holds for every case before summing up the rest.
std::string Parsed(const std::string& bytes)
{
    NSFerrant::COwnedMemoryMedia media(i64(bytes.size()), bytes.data());
    SPackSettings settings;
    const CVantleInfo info = NSVantlePacking::ParseInfoText(media, settings);
    // The media must be left at its end even when an end-of-file byte makes the parser ignore the
    // rest of the text.
    EXPECT_EQ(media.fPosition, i64(bytes.size()));
    // The creator version is expected to be the same whatever the text says, which is why it is
    // checked here and left out of the summary.
    EXPECT_EQ(info.fCreatorVersion, (NSFerrant::TVersion{1, 2, 0}));
    return Summary(info, settings);
}

struct TInfoCase
{
    const char* fWhat;
    // A string and not a pointer, because UTF-16 text contains zero bytes. A literal with a zero
    // byte in it needs an explicit length, as the surrogate cases show.
    std::string fBytes;
    std::string fExpected;
};

// The default summary with only the name changed. It has to follow kDefaults if a default ever
// changes.
std::string WithName(const std::string& name)
{
    return "name=" + name + " url= comments= copyright= version=1.0.0 devices=[] flags=10000 skip=[]";
}

// C3 A9 is the UTF-8 form of the accented e, which code page 1252 writes as the single byte E9.
// UTF-8 bytes wrongly read as 1252 give two characters instead, which is how the cases tell the
// encodings apart.
const std::string kCafe = "Caf\xC3\xA9";

const TInfoCase kInfoCases[] = {
    {"empty file", "", kDefaults},
    {"only blanks and line breaks", " \t\r\n \n", kDefaults},
    {"all texts",
     "NAME=\"Bank\"\r\nURL = \"http://x\"\nCOMMENTS=\"c\" COPYRIGHT=\"(c) me\"\nVERSION=\"2.1.3\"",
     "name=Bank url=http://x comments=c copyright=(c) me version=2.1.3 devices=[] flags=10000 skip=[]"},
    // Encodings.
    {"code page 1252 by default", "NAME=\"Caf\xE9\"", WithName(kCafe)},
    {"UTF-8 with its mark", "\xEF\xBB\xBFNAME=\"" + kCafe + "\"", WithName(kCafe)},
    {"UTF-8 declared in lower case", "character_encoding=\"utf-8\"\nNAME=\"" + kCafe + "\"", WithName(kCafe)},
    {"UTF-16LE with its mark", UTF16Bytes("\xEF\xBB\xBFNAME=\"" + kCafe + "\"", false), WithName(kCafe)},
    {"UTF-16BE with its mark", UTF16Bytes("\xEF\xBB\xBFNAME=\"" + kCafe + "\"", true), WithName(kCafe)},
    {"UTF-16LE declared", UTF16Bytes("CHARACTER_ENCODING=\"UTF-16\"\nNAME=\"" + kCafe + "\"", false),
     WithName(kCafe)},
    {"UTF-16BE declared", UTF16Bytes("Character_Encoding=\"UTF-16\"\nNAME=\"" + kCafe + "\"", true),
     WithName(kCafe)},
    {"UTF-16 declared as 16LE is read as 1252",
     UTF16Bytes("CHARACTER_ENCODING=\"UTF-16LE\"\nNAME=\"x\"", false), kDefaults},
    {"UTF-16 without mark or marker is read as 1252", UTF16Bytes("NAME=\"x\"", false), kDefaults},
    {"marker not at the start", "\nCHARACTER_ENCODING=\"UTF-8\"\nNAME=\"Caf\xC3\xA9\"",
     WithName("Caf\xC3\x83\xC2\xA9")},
    // What is no character in the encoding reads as U+FFFD, and the parse goes on.
    {"malformed UTF-8", "\xEF\xBB\xBFNAME=\"a\xFF" "b\xC3\" URL=\"\xE0\x80\"",
     "name=a\xEF\xBF\xBD" "b\xEF\xBF\xBD url=\xEF\xBF\xBD\xEF\xBF\xBD comments= copyright= version=1.0.0 "
     "devices=[] flags=10000 skip=[]"},
    {"UTF-16LE with an unpaired high surrogate",
     UTF16Bytes("\xEF\xBB\xBFNAME=\"a", false) + std::string("\x00\xD8", 2) + UTF16Bytes("b\"", false),
     WithName("a\xEF\xBF\xBD" "b")},
    {"UTF-16BE with a lone low surrogate at the end of a value",
     UTF16Bytes("\xEF\xBB\xBFNAME=\"a", true) + std::string("\xDC\x00", 2) + UTF16Bytes("\"", true),
     WithName("a\xEF\xBF\xBD")},
    {"UTF-16LE with a surrogate pair", UTF16Bytes("\xEF\xBB\xBFNAME=\"\xF0\x9F\x8E\xB5\"", false),
     WithName("\xF0\x9F\x8E\xB5")},
    // Information files are small, but one that reaches the bound is read to its end.
    {"an entry at the end of a file of the largest size",
     std::string(size_t(NSVantlePacking::kLargestInformationFile) - 16, ' ') + "NAME=\"a\" URL=\"b\"",
     "name=a url=b comments= copyright= version=1.0.0 devices=[] flags=10000 skip=[]"},
    // Scanner states.
    {"lower-case key", "name=\"a\"", WithName("a")},
    {"blank and colon before the quote", "NAME : \"a\"", WithName("a")},
    {"TAB inside a key", "NAME\t=\"a\"", kDefaults},
    {"unquoted value takes the next quoted text", "NAME=Bank\nURL=\"http://x\"", WithName("http://x")},
    {"value over two lines", "NAME=\"Ba\r\nnk\"", WithName("Bank")},
    {"unterminated quote", "NAME=\"Bank", kDefaults},
    // The first DOS end-of-file byte ends the file, in any encoding: what follows it (an old
    // editor's leftovers) sets nothing, and an entry it cuts is unfinished.
    {"nothing after the end-of-file byte",
     "NAME=\"New Bank\"\r\n\x1A\r\nNAME=\"Old Bank\"\r\nSKIP_ITEM=\"Samples\"\r\n", WithName("New Bank")},
    {"nothing after the end-of-file byte in UTF-16",
     UTF16Bytes("\xEF\xBB\xBFNAME=\"New Bank\"\x1A NAME=\"Old Bank\" SKIP_ITEM=\"Samples\"", false),
     WithName("New Bank")},
    {"a value the end-of-file byte cuts", "URL=\"x\" NAME=\"New\x1A" "Bank\"", "name= url=x comments= "
     "copyright= version=1.0.0 devices=[] flags=10000 skip=[]"},
    {"key at the end without value", "NAME=\"a\" URL", WithName("a")},
    {"mark in the middle starts a key", "NAME=\"a\" \xEF\xBB\xBFURL=\"b\"", WithName("a")},
    {"unknown key", "COLOUR=\"red\"", kDefaults},
    {"unreadable version reads as numbers 0", "VERSION=\"one\"",
     "name= url= comments= copyright= version=0.0.0 devices=[] flags=10000 skip=[]"},
    // Later wins, adding keys, lists.
    {"NAME twice keeps the second", "NAME=\"a\" NAME=\"b\"", WithName("b")},
    {"lists split and add", "PROHIBITED_DEVICES=\"A, B,,C\"\nPROHIBITED_DEVICES=\"D,\"",
     "name= url= comments= copyright= version=1.0.0 devices=[A, B,C,D] flags=10000 skip=[]"},
    {"skip items add", "SKIP_ITEM=\"Samples/Old\" SKIP_ITEM=\"x.aif\"",
     "name= url= comments= copyright= version=1.0.0 devices=[] flags=10000 skip=[Samples/Old,x.aif]"},
    // Booleans.
    {"yes in any case sets",
     "SKIP_PROHIBITED_DEVICES=\"yes\" WARN_ABOUT_UNUSED_SAMPLES=\"YES\" "
     "SKIP_UNUSED_SAMPLES=\"Yes\" PROPAGATE_SAMPLE_SKIPPING_TO_PATCHES_AND_SONGS=\"yEs\"",
     "name= url= comments= copyright= version=1.0.0 devices=[] flags=11111 skip=[]"},
    {"anything else clears",
     "WARN_ABOUT_PROHIBITED_DEVICES=\"YES \" SKIP_PROHIBITED_DEVICES=\"TRUE\" "
     "WARN_ABOUT_UNUSED_SAMPLES=\"1\" SKIP_UNUSED_SAMPLES=\"\"",
     "name= url= comments= copyright= version=1.0.0 devices=[] flags=00000 skip=[]"},
    {"later boolean wins", "SKIP_UNUSED_SAMPLES=\"yes\" SKIP_UNUSED_SAMPLES=\"no\"", kDefaults},
};

TEST(InfoTextTest, ParsesEachCase)
{
    // Expectations let the loop go on after a failure, so one run reports every failing case by
    // its description.
    for (const TInfoCase& c : kInfoCases)
        EXPECT_EQ(Parsed(c.fBytes), c.fExpected) << c.fWhat;
}

// What lies beyond the bound is never dropped without a word: an INFO.TXT whose SKIP_ITEM lines
// lie past it would pack the items it lists.
TEST(InfoTextTest, AFileOverTheLargestSizeIsRefusedNotReadInPart)
{
    // The text is 23 bytes over the bound: 8 for the NAME entry and 15 for the SKIP_ITEM entry,
    // with the full bound in blanks between them.
    const std::string bytes =
        "NAME=\"a\"" + std::string(size_t(NSVantlePacking::kLargestInformationFile), ' ') + "SKIP_ITEM=\"Old\"";
    NSFerrant::COwnedMemoryMedia media(i64(bytes.size()), bytes.data());
    SPackSettings settings;
    EXPECT_THROW(NSVantlePacking::ParseInfoText(media, settings), NSQuorral::XRead);
    // The refusal must also come from the function that reads the bytes, not only from the parse.
    EXPECT_THROW(NSVantlePacking::ReadInformationFileBytes(media), NSQuorral::XRead);
}

// A declaration counts only when its closing quote is there and it names the encoding it is itself
// written in. "UTF-16" in single-byte text and "UTF-8" in UTF-16 text therefore both fall back to
// Windows Latin, as does a mark that is cut short.
TEST(InfoTextTest, SniffingReadsOnlyTheStartAndLeavesThePosition)
{
    struct TSniffCase
    {
        std::string fBytes;
        NSVantlePacking::ETextEncoding fExpected;
    };
    const TSniffCase cases[] = {
        {"", NSVantlePacking::kTextWindowsLatin},
        {"\xEF\xBB", NSVantlePacking::kTextWindowsLatin},
        {"\xEF\xBB\xBF", NSVantlePacking::kTextUTF8},
        {"\xFE\xFF", NSVantlePacking::kTextUTF16BigEndian},
        {"\xFF\xFE", NSVantlePacking::kTextUTF16LittleEndian},
        {"CHARACTER_ENCODING=\"UTF-8", NSVantlePacking::kTextWindowsLatin},
        {"CHARACTER_ENCODING=\"UTF-8\"", NSVantlePacking::kTextUTF8},
        {"CHARACTER_ENCODING=\"UTF-16\"", NSVantlePacking::kTextWindowsLatin},
        {UTF16Bytes("CHARACTER_ENCODING=\"UTF-16\"", true), NSVantlePacking::kTextUTF16BigEndian},
        {UTF16Bytes("CHARACTER_ENCODING=\"UTF-16", true), NSVantlePacking::kTextWindowsLatin},
        {UTF16Bytes("CHARACTER_ENCODING=\"UTF-8\"", false), NSVantlePacking::kTextWindowsLatin},
    };
    for (const TSniffCase& c : cases)
    {
        NSFerrant::COwnedMemoryMedia media(i64(c.fBytes.size()), c.fBytes.data());
        // A position other than 0 shows two things: the sniffing looks at the start of the media
        // wherever the position is, and it puts the position back. For the shorter texts 7 even
        // lies past the end.
        media.fPosition = 7;
        EXPECT_EQ(NSVantlePacking::SniffTextEncoding(media), c.fExpected) << c.fBytes;
        EXPECT_EQ(media.fPosition, 7);
    }
}

TEST(InfoTextTest, TrimTextRemovesOnlyLineBreaksNULsAndBlankLinesAtTheEnd)
{
    const auto trimmed = [](const std::string& text)
    { return NSTextPackage::UTF16ToUTF8(NSVantlePacking::TrimText(NSTextPackage::UTF8ToUTF16(text))); };
    // The length is given so that the NUL becomes part of the text, where a plain literal would
    // end before it. The line break and blank in front stay, and so do the blank and TAB that
    // follow the word on its own line.
    EXPECT_EQ(trimmed(std::string("\r\n Bank \t\r\n\0\n", 12)), "\r\n Bank \t");
    EXPECT_EQ(trimmed("\r\n"), "");
    EXPECT_EQ(trimmed("a\rb"), "a\rb");
    EXPECT_EQ(trimmed("Old Bank\r\n \r\n"), "Old Bank");
    // Lines of nothing but blanks go, including a last one without a line break, but the blank
    // after "Bank" belongs to a line with text and stays.
    EXPECT_EQ(trimmed("Old Bank \r\n\t \r\n\r\n  "), "Old Bank ");
    // Blanks alone stay when no line break comes before them. The next case has line breaks around
    // its blank, and nothing is left of it.
    EXPECT_EQ(trimmed(" \t"), " \t");
    EXPECT_EQ(trimmed("\r\n \r\n"), "");
}
} // namespace
