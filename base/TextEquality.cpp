// The equality shortcuts of the text comparisons, free of the platform: names of printable ASCII
// are compared here, where the platform's comparison could only agree.
#include "base/TextCompare.h"

#include <algorithm>

namespace NSTextPackage
{
namespace
{
char16_t FoldASCII(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - u'a' + u'A') : unit;
}

bool EqualFoldingASCII(TUTF16View a, TUTF16View b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldASCII(x) == FoldASCII(y); });
}
} // namespace

bool IsASCII(TUTF16View text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
}

bool IsPrintableASCII(TUTF16View text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit >= 0x20 && unit < 0x7F; });
}

bool EqualIgnoringCase(TUTF16View a, TUTF16View b)
{
    if (!IsPrintableASCII(a) || !IsPrintableASCII(b))
        return CompareText(TUTF16String(a), TUTF16String(b), kCompareIgnoreCase) == kCompareEqual;
    return EqualFoldingASCII(a, b);
}

bool EqualIgnoringCase(const TUTF16String& a, const TUTF16String& b)
{
    return EqualIgnoringCase(TUTF16View(a), TUTF16View(b));
}

bool EqualsAnyIgnoringCase(const TUTF16String& text, const std::vector<TUTF16String>& candidates)
{
    const bool printable = IsPrintableASCII(text);
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const TUTF16String& candidate)
                       {
                           return printable && IsPrintableASCII(candidate)
                                      ? EqualFoldingASCII(text, candidate)
                                      : CompareText(text, candidate, kCompareIgnoreCase) == kCompareEqual;
                       });
}
} // namespace NSTextPackage
