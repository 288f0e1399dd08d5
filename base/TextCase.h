#pragma once
// Upper- and lower-case copies through the platform's case mapping of each unit.
//
// Each UTF-16 unit is mapped alone, as Windows compares file names: a surrogate stands for itself,
// so that a letter beyond the first plane (Deseret, Osage, Adlam) keeps its case. The platform's
// call on a whole text maps such letters under Wine, which would make two files of one folder
// (U+10428 and U+10400) one name in some keys and two in others.
#include "base/UTF16String.h"

namespace NSTextPackage
{
// The case folding of hashed names and of every key that compares names ignoring case. Failing to
// learn the platform's mapping throws with the object type "unicode".
TUTF16String ToUpper(const TUTF16String& text);
TUTF16String ToLower(const TUTF16String& text);
// The unit as ToUpper maps it.
u16 ToUpperUnit(u16 unit);
} // namespace NSTextPackage
