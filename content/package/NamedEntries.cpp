#include "content/package/NamedEntries.h"

#include "base/TextCase.h"
#include "base/TextCompare.h"

#include <bit>
#include <chrono>
#include <random>

namespace
{
// SipHash-2-4, keyed once per process: an index is written before the key is drawn, so its names
// cannot be chosen to meet in a level's table, as names can be under a hash anyone computes.
struct TSipKey
{
    u64 f0;
    u64 f1;
};

TSipKey DrawKey()
{
    std::random_device device;
    const u64 clock = u64(std::chrono::steady_clock::now().time_since_epoch().count());
    return {(u64(device()) << 32 | device()) ^ clock, u64(device()) << 32 | device()};
}

class CSipHash
{
public:
    explicit CSipHash(const TSipKey& key)
        : fV0(key.f0 ^ 0x736f6d6570736575), fV1(key.f1 ^ 0x646f72616e646f6d), fV2(key.f0 ^ 0x6c7967656e657261),
          fV3(key.f1 ^ 0x7465646279746573)
    {
    }

    // Four units a word, each low byte first.
    void AddUnit(u16 unit)
    {
        fWord |= u64(unit) << (16 * (fUnits % 4));
        if (++fUnits % 4 == 0)
        {
            AddWord(fWord);
            fWord = 0;
        }
    }

    u64 Finish()
    {
        AddWord(fWord | u64(fUnits * 2) << 56);
        fV2 ^= 0xff;
        for (int round = 0; round < 4; ++round)
            Round();
        return fV0 ^ fV1 ^ fV2 ^ fV3;
    }

private:
    void AddWord(u64 word)
    {
        fV3 ^= word;
        Round();
        Round();
        fV0 ^= word;
    }

    void Round()
    {
        fV0 += fV1;
        fV1 = std::rotl(fV1, 13) ^ fV0;
        fV0 = std::rotl(fV0, 32);
        fV2 += fV3;
        fV3 = std::rotl(fV3, 16) ^ fV2;
        fV0 += fV3;
        fV3 = std::rotl(fV3, 21) ^ fV0;
        fV2 += fV1;
        fV1 = std::rotl(fV1, 17) ^ fV2;
        fV2 = std::rotl(fV2, 32);
    }

    u64 fV0, fV1, fV2, fV3;
    u64 fWord = 0;
    u64 fUnits = 0;
};

template <class TFold> u32 HashUnits(const NSTextPackage::TUTF16String& name, TFold fold)
{
    static const TSipKey key = DrawKey();
    CSipHash hash(key);
    for (const u16 unit : name)
        hash.AddUnit(fold(unit));
    return u32(hash.Finish());
}
} // namespace

u32 HashEntryName(const NSTextPackage::TUTF16String& name)
{
    // The platform's upper case of ASCII is A to Z for a to z and nothing else: most names are
    // hashed without an upper-cased copy.
    if (NSTextPackage::IsASCII(name))
        return HashUnits(name, [](u16 unit) { return unit >= u'a' && unit <= u'z' ? u16(unit - 0x20) : unit; });
    return HashUnits(NSTextPackage::ToUpper(name), [](u16 unit) { return unit; });
}

bool AreEntryNamesEqual(const NSTextPackage::TUTF16String& a, const NSTextPackage::TUTF16String& b)
{
    return NSTextPackage::EqualIgnoringCase(a, b);
}
