// Whether two names are one name: the file system's rule, not the user's collation. Each UTF-16
// unit is folded to its upper case alone (ToUpperUnit), as Windows compares file names; the
// linguistic comparison would take "Stra\u00DFe" for "Strasse", a fullwidth letter for its ASCII
// twin and "e" with a combining accent for "\u00E9", ignore a soft hyphen, and tell apart case
// pairs the file system takes as one (Cherokee, Georgian), so that a name found by one lookup
// would be missed by another.
#include "base/TextCompare.h"

#include "base/TextCase.h"

#include <algorithm>

namespace NSTextPackage
{
namespace
{
bool SameUnitIgnoringCase(char16_t a, char16_t b)
{
    return a == b || ToUpperUnit(a) == ToUpperUnit(b);
}
} // namespace

bool IsASCII(TUTF16View text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
}

bool EqualIgnoringCase(TUTF16View a, TUTF16View b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameUnitIgnoringCase);
}

bool EqualIgnoringCase(const TUTF16String& a, const TUTF16String& b)
{
    return EqualIgnoringCase(TUTF16View(a), TUTF16View(b));
}

bool EqualsAnyIgnoringCase(TUTF16View text, const std::vector<TUTF16String>& candidates)
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const TUTF16String& candidate)
                       { return EqualIgnoringCase(text, TUTF16View(candidate)); });
}

bool LessIgnoringCase(const TUTF16String& a, const TUTF16String& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y)
                                        { return ToUpperUnit(x) < ToUpperUnit(y); });
}
} // namespace NSTextPackage
