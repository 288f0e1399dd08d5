#include "base/HashedString.h"

#include "base/TextCase.h"
#include "base/TextConversions.h"

#include <gtest/gtest.h>

#include <vector>

using NSTextPackage::TUTF16String;

namespace
{
TUTF16String Wide(const char* text)
{
    return NSTextPackage::ASCIIToUTF16(text, 0);
}

TEST(HashedString, HashVectorsIgnoreCase)
{
    struct Case
    {
        const char* text;
        u32 hash;
    };
    const Case kCases[] = {
        {"", 0}, {"a", 0x2845874B}, {"A", 0x2845874B}, {"abc", 0xD308A417}, {"ABC", 0xD308A417},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(THashedString(Wide(c.text)).GetHash(), c.hash) << c.text;
    EXPECT_EQ(THashedString().GetHash(), 0u);
    EXPECT_NE(THashedString(Wide("abc")).GetHash(), THashedString(Wide("abd")).GetHash());
}

// The hash of the platform's upper case of the text, one byte at a time, low byte first.
u32 HashOfUpperCase(const TUTF16String& text)
{
    u32 h = 0;
    for (const u16 unit : NSTextPackage::ToUpper(text))
        for (const u8 byte : {u8(unit), u8(unit >> 8)})
        {
            h += byte;
            h += h << 10;
            h ^= h >> 6;
        }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// ASCII texts are hashed without asking the platform for their upper case: every unit must hash
// as the platform's upper case of it does.
TEST(HashedString, HashesAsThePlatformsUpperCase)
{
    std::vector<TUTF16String> texts = {Wide("One Shot 12.wav"), Wide("[a-z]{@`~}"), TUTF16String(1, u16(0xE9)),
                                       TUTF16String(1, u16(0xDF)) + Wide("ss"), TUTF16String(1, u16(0x131))};
    for (u16 unit = 0; unit < 0x100; ++unit)
        texts.push_back(TUTF16String(1, unit) + Wide("x"));
    for (const TUTF16String& text : texts)
        EXPECT_EQ(HashIgnoringCase(text), HashOfUpperCase(text)) << text[0];
}

TEST(HashedString, EqualityNeedsLengthHashAndCaseFreeText)
{
    const THashedString abc(Wide("abc"));
    EXPECT_TRUE(abc == THashedString(Wide("ABC")));
    EXPECT_FALSE(abc != THashedString(Wide("AbC")));
    EXPECT_TRUE(abc != THashedString(Wide("abd")));
    EXPECT_TRUE(THashedString() == THashedString(TUTF16String()));

    // The locale would call these equal (a leading byte-order mark is skipped); the lengths differ.
    const THashedString withMark(TUTF16String(1, u16(0xFEFF)) + Wide("abc"));
    EXPECT_FALSE(withMark == abc);
    EXPECT_TRUE(withMark != abc);
}

// A key is one name exactly when the file system takes two names as one: names of the newer case
// pairs (Cherokee, Georgian) that the file system folds together hash and compare as one key, and
// names the user's collation alone takes as one stay two.
TEST(HashedString, KeysAreOneExactlyWhenTheNamesAre)
{
    struct Case
    {
        const char* what;
        TUTF16String a;
        TUTF16String b;
        bool oneKey;
    };
    const Case kCases[] = {
        {"Cherokee", TUTF16String(1, u16(0xAB70)) + Wide(".wav"), TUTF16String(1, u16(0x13A0)) + Wide(".wav"), true},
        {"Georgian", TUTF16String(1, u16(0x10D0)) + Wide(".wav"), TUTF16String(1, u16(0x1C90)) + Wide(".wav"), true},
        {"fullwidth letter", TUTF16String(1, u16(0xFF2B)) + Wide("ick"), Wide("Kick"), false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(THashedString(c.a) == THashedString(c.b), c.oneKey);
        if (c.oneKey)
        {
            EXPECT_EQ(THashedString(c.a).GetHash(), THashedString(c.b).GetHash());
        }
    }
}

TEST(HashedString, CopiesCarryTheHashAndSwapExchangesAll)
{
    const THashedString source(Wide("Name"));
    const u32 hash = source.GetHash();
    THashedString target(Wide("other"));
    target = source;
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.GetHash(), hash);
    EXPECT_EQ(target.GetText(), Wide("Name"));

    THashedString empty;
    empty.Swap(target);
    EXPECT_EQ(empty.GetText(), Wide("Name"));
    EXPECT_EQ(empty.GetHash(), hash);
    EXPECT_TRUE(target.GetText().empty());
    EXPECT_EQ(target.GetHash(), 0u);
}
} // namespace
