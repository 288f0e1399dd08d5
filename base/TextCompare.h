#pragma once
// Comparison of texts in the user's locale, and of names as the file system takes them.
#include "base/UTF16String.h"

#include <vector>

namespace NSTextPackage
{
// Fixed values, not -1/0/1: a match is kCompareEqual.
enum ECompareResult : u32
{
    kCompareLess = 17014,
    kCompareGreater = 17015,
    kCompareEqual = 17016,
};

enum ECompareMode : u32
{
    kCompareRespectCase = 0,
    kCompareIgnoreCase = 1,
};

// A leading U+FEFF on either side is skipped; widths are always ignored, case in mode 1 only.
// A failing platform comparison throws with the object type "unicode".
ECompareResult CompareText(const TUTF16String& a, const TUTF16String& b, u32 mode);
// Whether every unit is ASCII (U+0000 to U+007F).
bool IsASCII(TUTF16View text);
// Whether two names are one name as the file system takes them: of one length, and equal unit
// for unit once each unit is folded by ToUpperUnit (base/TextCase.h). Every match of names (a
// folder's listing, keys, caches, shortcut targets, lists of names) asks this, never CompareText,
// whose linguistic equality differs (widths, ligatures, combining marks, newer case pairs).
bool EqualIgnoringCase(const TUTF16String& a, const TUTF16String& b);
// The same for parts of texts: a text matched against many parts of another is not copied.
bool EqualIgnoringCase(TUTF16View a, TUTF16View b);
// Whether EqualIgnoringCase answers true for the text and any of the candidates.
bool EqualsAnyIgnoringCase(TUTF16View text, const std::vector<TUTF16String>& candidates);
// An order of names in which two names are equivalent exactly when EqualIgnoringCase takes them as
// one: the folded units compared in order. For keys of names, not for what the user sees.
bool LessIgnoringCase(const TUTF16String& a, const TUTF16String& b);
// The text's sort key in the mode: two keys compare, byte by byte, as CompareText compares their
// texts in that mode. Sorting many texts by their keys makes each text's weights once instead of at every
// comparison.
std::vector<u8> TextSortKey(const TUTF16String& text, u32 mode);
// The ordering of the program's text-keyed maps: CompareText with mode 0 answers less.
inline bool TextLess(const TUTF16String& a, const TUTF16String& b)
{
    return CompareText(a, b, kCompareRespectCase) == kCompareLess;
}
} // namespace NSTextPackage
