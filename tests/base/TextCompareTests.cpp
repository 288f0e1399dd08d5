#include <gtest/gtest.h>

#include <vector>

#include "base/TextCase.h"
#include "base/TextCompare.h"
#include "base/TextConversions.h"
#include "tests/support/TextLiterals.h"

using namespace NSTextPackage;

namespace
{
struct CompareCase
{
    const char* name;
    TUTF16String a;
    TUTF16String b;
    u32 mode;
    ECompareResult expected;
};

const CompareCase kCases[] = {
    {"equal", MakeText(u"abc"), MakeText(u"abc"), 0, kCompareEqual},
    {"case respected", MakeText(u"abc"), MakeText(u"ABC"), 0, kCompareLess},
    {"case ignored", MakeText(u"abc"), MakeText(u"ABC"), 1, kCompareEqual},
    {"other modes respect case", MakeText(u"abc"), MakeText(u"ABC"), 2, kCompareLess},
    {"byte-order mark skipped", MakeText(u"\uFEFFabc"), MakeText(u"abc"), 0, kCompareEqual},
    {"byte-order mark skipped ignoring case", MakeText(u"\uFEFFabc"), MakeText(u"ABC"), 1, kCompareEqual},
    {"byte-order marks on both sides", MakeText(u"\uFEFFa"), MakeText(u"\uFEFFa"), 0, kCompareEqual},
    {"width ignored", MakeText(u"\uFF21"), MakeText(u"A"), 0, kCompareEqual},
    {"less", MakeText(u"a"), MakeText(u"b"), 0, kCompareLess},
    {"greater", MakeText(u"b"), MakeText(u"a"), 1, kCompareGreater},
    {"prefix sorts first", MakeText(u"ab"), MakeText(u"abc"), 0, kCompareLess},
    {"both empty", TUTF16String(), TUTF16String(), 0, kCompareEqual},
    {"only a byte-order mark is empty", MakeText(u"\uFEFF"), TUTF16String(), 0, kCompareEqual},
};

TEST(CompareText, ComparesInTheUserLocale)
{
    for (const CompareCase& c : kCases)
        EXPECT_EQ(CompareText(c.a, c.b, c.mode), c.expected) << c.name;
}

TEST(CompareText, TextLessOrdersMaps)
{
    EXPECT_TRUE(TextLess(MakeText(u"a"), MakeText(u"b")));
    EXPECT_FALSE(TextLess(MakeText(u"b"), MakeText(u"a")));
    EXPECT_FALSE(TextLess(MakeText(u"a"), MakeText(u"a")));
}

// Two names are one when the file system takes them as one: each unit folded to its upper case
// alone. Every unit is one name with its upper case, and the order for keys ties exactly there.
TEST(NameEquality, EveryUnitIsOneNameWithItsUpperCase)
{
    for (u32 unit = 0; unit < 0x10000; ++unit)
    {
        const TUTF16String text(1, u16(unit));
        const TUTF16String upper(1, ToUpperUnit(u16(unit)));
        ASSERT_TRUE(EqualIgnoringCase(text, upper)) << unit;
        ASSERT_FALSE(LessIgnoringCase(text, upper) || LessIgnoringCase(upper, text)) << unit;
    }
}

struct NamePairCase
{
    const char* what;
    TUTF16String a;
    TUTF16String b;
    bool oneName;
};

// Where the user's collation and the file system disagree, names follow the file system: the
// collation takes the first group as one and tells the last apart.
const NamePairCase kNamePairs[] = {
    {"ASCII letters", MakeText(u"Kick.WAV"), MakeText(u"kick.wav"), true},
    {"Latin-1 letters", MakeText(u"\u00E9t\u00E9.aif"), MakeText(u"\u00C9T\u00C9.AIF"), true},
    {"other words", MakeText(u"co-op"), MakeText(u"coop"), false},
    {"sharp s", MakeText(u"Stra\u00DFe.wav"), MakeText(u"Strasse.wav"), false},
    {"ligature", MakeText(u"\u00C6on.wav"), MakeText(u"AEon.wav"), false},
    {"fullwidth letter", MakeText(u"\uFF2Bick.wav"), MakeText(u"Kick.wav"), false},
    {"combining accent", MakeText(u"e\u0301.wav"), MakeText(u"\u00E9.wav"), false},
    {"soft hyphen", MakeText(u"Ki\u00ADck.wav"), MakeText(u"Kick.wav"), false},
    {"byte-order mark", MakeText(u"\uFEFFKick.wav"), MakeText(u"Kick.wav"), false},
    {"Cherokee", MakeText(u"\uAB70.wav"), MakeText(u"\u13A0.wav"), true},
    {"Georgian", MakeText(u"\u10D0.wav"), MakeText(u"\u1C90.wav"), true},
    {"beyond the first plane", MakeText(u"\U00010428.wav"), MakeText(u"\U00010400.wav"), false},
    {"empty", TUTF16String(), TUTF16String(), true},
};

TEST(NameEquality, NamesAreOneAsTheFileSystemTakesThem)
{
    for (const NamePairCase& c : kNamePairs)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EqualIgnoringCase(c.a, c.b), c.oneName);
        EXPECT_EQ(EqualIgnoringCase(TUTF16View(c.b), TUTF16View(c.a)), c.oneName);
        EXPECT_EQ(EqualsAnyIgnoringCase(c.a, {MakeText(u"x"), c.b}), c.oneName);
        EXPECT_EQ(!LessIgnoringCase(c.a, c.b) && !LessIgnoringCase(c.b, c.a), c.oneName);
    }
    EXPECT_FALSE(EqualsAnyIgnoringCase(MakeText(u"con"), {}));
}

// Sorting by keys must order names exactly as sorting by the platform's comparison, pair for pair,
// ties included: the order of a package's entries follows it.
TEST(CompareText, SortKeysOrderAsThePlatformCompares)
{
    std::vector<TUTF16String> texts;
    for (char16_t unit = 0x20; unit < 0x7F; ++unit)
        texts.push_back(TUTF16String(1, unit));
    for (const TUTF16String& word :
         {MakeText(u"One Shot 1.wav"), MakeText(u"One Shot 10.wav"), MakeText(u"One Shot 2.wav"),
          MakeText(u"one shot 2.WAV"), MakeText(u"One-Shot 2.wav"), MakeText(u"OneShot 2.wav"),
          MakeText(u"co-op"), MakeText(u"coop"), MakeText(u"co_op"), MakeText(u"it's"), MakeText(u"its"),
          MakeText(u"a b"), MakeText(u"ab"), MakeText(u"Ab"), MakeText(u"aB"), MakeText(u"\uFEFFab"),
          MakeText(u"\uFF21b"), MakeText(u"\u00E9"), MakeText(u"\u00C9"), MakeText(u"e\u0301"),
          MakeText(u"\u00DF"), MakeText(u"ss"), MakeText(u"\u00E6"), MakeText(u"ae"), MakeText(u"\u200Bab"),
          MakeText(u"\u4E2D\u6587"), MakeText(u"\u0416"), MakeText(u"\uFEFF"), MakeText(u"Samples:Kick.aif"),
          MakeText(u"Samples:Kick.aif "), MakeText(u"Samples.aif"), TUTF16String()})
        texts.push_back(word);
    for (const u32 mode : {kCompareRespectCase, kCompareIgnoreCase})
    {
        std::vector<std::vector<u8>> keys;
        for (const TUTF16String& text : texts)
            keys.push_back(TextSortKey(text, mode));
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = 0; b < texts.size(); ++b)
            {
                const ECompareResult byKeys = keys[a] < keys[b]   ? kCompareLess
                                              : keys[b] < keys[a] ? kCompareGreater
                                                                  : kCompareEqual;
                ASSERT_EQ(byKeys, CompareText(texts[a], texts[b], mode))
                    << "mode " << mode << ": " << UTF16ToUTF8(texts[a]) << " / " << UTF16ToUTF8(texts[b]);
            }
    }
}

TEST(TextCase, MapsEveryUnit)
{
    EXPECT_EQ(ToUpper(MakeText(u"abc \u00E9\u00DF1")), MakeText(u"ABC \u00C9\u00DF1"));
    EXPECT_EQ(ToLower(MakeText(u"ABC \u00C9Z")), MakeText(u"abc \u00E9z"));
    EXPECT_EQ(ToUpper(TUTF16String()), TUTF16String());
    EXPECT_EQ(ToLower(TUTF16String()), TUTF16String());
}

// Each unit is mapped alone, as Windows compares file names: a letter beyond the first plane
// (Deseret U+10428, its capital U+10400) keeps its case, where the platform's call on a whole text
// maps it under Wine; the mapping of one unit is the one of a whole text.
TEST(TextCase, KeepsTheCaseOfLettersBeyondTheFirstPlane)
{
    EXPECT_EQ(ToUpper(MakeText(u"\U00010428.wav")), MakeText(u"\U00010428.WAV"));
    EXPECT_EQ(ToLower(MakeText(u"\U00010400.WAV")), MakeText(u"\U00010400.wav"));
    const TUTF16String text = MakeText(u"a\u00E9\U00010428\u0101z:");
    TUTF16String unitByUnit;
    for (const u16 unit : text)
        unitByUnit.push_back(ToUpperUnit(unit));
    EXPECT_EQ(unitByUnit, ToUpper(text));
}
} // namespace
