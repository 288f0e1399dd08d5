#include "base/HashedString.h"

#include "base/TextCase.h"
#include "base/TextCompare.h"

#include <utility>

namespace
{
u32 HashUnits(const NSTextPackage::TUTF16String& text, u16 (*fold)(u16))
{
    u32 h = 0;
    for (const u16 unit : text)
    {
        const u16 folded = fold(unit);
        for (const u8 byte : {u8(folded), u8(folded >> 8)})
        {
            h += byte;
            h += h << 10;
            h ^= h >> 6;
        }
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}
} // namespace

u32 HashIgnoringCase(const NSTextPackage::TUTF16String& text)
{
    // The platform's upper case of ASCII is A to Z for a to z and nothing else: most names are
    // hashed without a copy of them to upper-case.
    if (NSTextPackage::IsASCII(text))
        return HashUnits(text, [](u16 unit) { return unit >= u'a' && unit <= u'z' ? u16(unit - 0x20) : unit; });
    return HashUnits(NSTextPackage::ToUpper(text), [](u16 unit) { return unit; });
}

u32 THashedString::GetHash() const
{
    if (!fHashValid)
    {
        fHash = HashIgnoringCase(fText);
        fHashValid = 1;
    }
    return fHash;
}

bool THashedString::operator==(const THashedString& other) const
{
    if (fText.size() != other.fText.size())
        return false;
    if (GetHash() != other.GetHash())
        return false;
    return NSTextPackage::EqualIgnoringCase(fText, other.fText);
}

void THashedString::Swap(THashedString& other) noexcept
{
    fText.swap(other.fText);
    std::swap(fHashValid, other.fHashValid);
    std::swap(fHash, other.fHash);
}
