/*
 * Compares texts and builds sort keys by the platform's linguistic rules. Both entry points drop a
 * leading byte-order mark and take their flags from the same helper, so keys and direct
 * comparisons of one mode agree on what is ignored. A platform failure leaves as an exception.
 */
#include "base/TextCompare.h"

#include <windows.h>

#include <stdexcept>

#include "base/TextFailure.h"

namespace NSTextPackage
{
namespace
{
constexpr u16 kByteOrderMark = 0xFEFF;

// The text without a leading byte-order mark, as pointer and length.
struct TComparedText
{
    const wchar_t* fUnits;
    int fLength;
};

TComparedText WithoutByteOrderMark(const TUTF16String& text)
{
    const std::size_t skip = !text.empty() && text[0] == kByteOrderMark ? 1 : 0;
    // A text of the mark alone gets length 0 and so compares like an empty one.
    return {AsWide(text) + skip, CheckedPlatformLength(text.size() - skip)};
}

DWORD ComparisonFlags(u32 mode)
{
    // String sort weighs hyphens and apostrophes like other symbols, where the default word sort
    // nearly ignores them; half- and full-width forms of a character count as equal.
    DWORD flags = SORT_STRINGSORT | NORM_IGNOREWIDTH;
    if (mode == kCompareIgnoreCase)
        flags |= NORM_IGNORECASE;
    return flags;
}
} // namespace

std::vector<u8> TextSortKey(const TUTF16String& text, u32 mode)
{
    const TComparedText units = WithoutByteOrderMark(text);
    const DWORD flags = LCMAP_SORTKEY | ComparisonFlags(mode);
    // An empty text has a key too (its level separators); the platform refuses a length of 0.
    const wchar_t empty = 0;
    const wchar_t* source = units.fLength != 0 ? units.fUnits : &empty;
    const int length = units.fLength != 0 ? units.fLength : 1;
    // The first call, without a buffer, only asks for the size; for a sort key that is in bytes,
    // not wide characters.
    const int size = LCMapStringEx(nullptr, flags, source, length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0)
        ThrowTextFailure(std::exception());
    std::vector<u8> key(static_cast<std::size_t>(size));
    if (LCMapStringEx(nullptr, flags, source, length, reinterpret_cast<wchar_t*>(key.data()), size, nullptr,
                      nullptr, 0) != size)
        ThrowTextFailure(std::exception());
    return key;
}

ECompareResult CompareText(const TUTF16String& a, const TUTF16String& b, u32 mode)
{
    const TComparedText left = WithoutByteOrderMark(a);
    const TComparedText right = WithoutByteOrderMark(b);
    const DWORD flags = ComparisonFlags(mode);
    const int result = CompareStringEx(nullptr, flags, left.fUnits, left.fLength, right.fUnits, right.fLength,
                                       nullptr, nullptr, 0);
    switch (result)
    {
    case CSTR_LESS_THAN:
        return kCompareLess;
    case CSTR_EQUAL:
        return kCompareEqual;
    case CSTR_GREATER_THAN:
        return kCompareGreater;
    // 0 is the call's failure value, not equality, which is CSTR_EQUAL (2).
    case 0:
        ThrowTextFailure(std::exception());
    default:
        ThrowTextFailure(std::logic_error(""));
    }
}
} // namespace NSTextPackage
