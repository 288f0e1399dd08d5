/*
 * Tells an information file's encoding from its first bytes and turns its content into UTF-16
 * text. A caller passes the sniffed encoding, or one of its own choice, to ReadInformationText,
 * which loads the bytes within the size limit, decodes them and cuts the text at the end-of-file
 * character. Sniffing looks for a byte order mark or the written declaration, and settles on
 * Windows 1252 when it finds neither.
 */
#include "packing/information/TextEncoding.h"

#include "base/TextConversions.h"
#include "base/Quorral.h"
#include "base/Throw.h"
#include "base/Media.h"

#include <algorithm>

namespace NSVantlePacking
{
namespace
{
// What an information file may start with to declare its encoding; "8" or "16" and a quote follow.
constexpr char kMarker[] = "CHARACTER_ENCODING=\"UTF-";
// Leaves out the literal's closing NUL, which gives 24.
constexpr std::size_t kMarkerLength = sizeof(kMarker) - 1;

u8 UpperASCII(u8 byte)
{
    return byte >= 'a' && byte <= 'z' ? u8(byte - 32) : byte;
}

std::string ReadStart(NSFerrant::CMedia& media, i64 count)
{
    // A short file gives a short string, so callers check the length before they index into it.
    std::string bytes(std::size_t(std::min(media.GetSize(), count)), '\0');
    media.Read(0, i64(bytes.size()), bytes.data());
    return bytes;
}

u8 At(const std::string& bytes, std::size_t index)
{
    // char may be signed: without the cast, 0xFF could widen to 0xFFFF when DecodeUTF16 joins two
    // bytes.
    return u8(bytes[index]);
}

bool DeclaresUTF8(NSFerrant::CMedia& media)
{
    const std::string bytes = ReadStart(media, 29);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return true;
    if (bytes.size() < kMarkerLength + 2)
        return false;
    for (std::size_t i = 0; i < kMarkerLength; ++i)
        if (UpperASCII(At(bytes, i)) != u8(kMarker[i]))
            return false;
    // The quote must follow at once, so a longer number that begins with 8 does not match.
    return bytes[kMarkerLength] == '8' && bytes[kMarkerLength + 1] == '"';
}

// highFirst: the zero byte of each ASCII unit comes first (big-endian).
bool DeclaresUTF16(NSFerrant::CMedia& media, bool highFirst)
{
    const std::string bytes = ReadStart(media, 56);
    const std::string mark = highFirst ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    if (bytes.rfind(mark, 0) == 0)
        return true;
    // The marker's 24 units and the three of 16 and its quote make 27 units, or 54 bytes.
    if (bytes.size() < 2 * kMarkerLength + 6)
        return false;
    // Offsets within a unit: a big-endian "C" is 00 43, so its zero byte is at 0 and its text byte
    // at 1.
    const std::size_t zero = highFirst ? 0 : 1;
    const std::size_t text = 1 - zero;
    const auto unitIs = [&](std::size_t unit, char wanted, bool upper)
    {
        const u8 byte = At(bytes, 2 * unit + text);
        // The other byte must be zero, or U+0143 would pass for "C".
        return At(bytes, 2 * unit + zero) == 0 && (upper ? UpperASCII(byte) : byte) == u8(wanted);
    };
    for (std::size_t i = 0; i < kMarkerLength; ++i)
        if (!unitIs(i, kMarker[i], true))
            return false;
    return unitIs(kMarkerLength, '1', false) && unitIs(kMarkerLength + 1, '6', false) &&
           unitIs(kMarkerLength + 2, '"', false);
}

NSTextPackage::TUTF16String DecodeUTF16(const std::string& bytes, bool bigEndian)
{
    // The division drops an odd last byte: 5 bytes give 2 units. A byte order mark stays in the
    // text as U+FEFF.
    NSTextPackage::TUTF16String text(bytes.size() / 2, u16(0));
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const u16 first = At(bytes, 2 * i);
        const u16 second = At(bytes, 2 * i + 1);
        text[i] = bigEndian ? u16(first << 8 | second) : u16(second << 8 | first);
    }
    // Needs the finished text, since a surrogate pair spans two units.
    NSTextPackage::ReplaceUnpairedSurrogates(text);
    return text;
}
} // namespace

ETextEncoding SniffTextEncoding(NSFerrant::CMedia& media)
{
    // The sizes are those of the shortest marks, 3 bytes for UTF-8 and 2 for UTF-16; an empty or
    // one-byte file is Windows 1252.
    const i64 size = media.GetSize();
    if (size >= 3 && DeclaresUTF8(media))
        return kTextUTF8;
    if (size >= 2 && DeclaresUTF16(media, true))
        return kTextUTF16BigEndian;
    if (size >= 2 && DeclaresUTF16(media, false))
        return kTextUTF16LittleEndian;
    return kTextWindowsLatin;
}

NSTextPackage::TUTF16String DecodeText(const std::string& bytes, ETextEncoding encoding)
{
    switch (encoding)
    {
    case kTextUTF8:
        return NSTextPackage::UTF8ToUTF16Replacing(bytes);
    case kTextUTF16BigEndian:
        return DecodeUTF16(bytes, true);
    case kTextUTF16LittleEndian:
        return DecodeUTF16(bytes, false);
    case kTextWindowsLatin:
        break;
    }
    return NSTextPackage::Windows1252ToUTF16(bytes);
}

NSQuorral::TFixedName GetInformationFileLimitKey()
{
    return "informationfilelimit";
}

std::string ReadInformationFileBytes(NSFerrant::CMedia& media)
{
    // Checked before the buffer is made, so an oversized file costs no memory. A file of exactly
    // the limit is read.
    const i64 size = media.GetSize();
    if (size > kLargestInformationFile)
    {
        NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
        context << NSQuorral::XRead("information file larger than 1 MiB");
        context.SetProperty(
            NSQuorral::MakeIntegerProperty(GetInformationFileLimitKey(), u32(kLargestInformationFile)));
        NSQuorral::ThrowException(context);
    }
    std::string bytes(std::size_t(size), '\0');
    media.Read(0, i64(bytes.size()), bytes.data());
    return bytes;
}

NSTextPackage::TUTF16String ReadInformationText(NSFerrant::CMedia& media, ETextEncoding encoding)
{
    constexpr u16 kDOSEndOfFile = 0x1A;
    // The search runs on decoded units, not bytes: in UTF-16, U+011A holds a 1A byte without being
    // the end-of-file character.
    NSTextPackage::TUTF16String text = DecodeText(ReadInformationFileBytes(media), encoding);
    const std::size_t end = text.find(kDOSEndOfFile);
    if (end != NSTextPackage::TUTF16String::npos)
        text.resize(end);
    return text;
}
} // namespace NSVantlePacking
