#pragma once
// Conversions that never fail, for text that is shown or logged rather than stored: a name from
// the file system may hold any UTF-16 unit, surrogates that are half of no pair included.
// Stored text that must read back as it was keeps the strict conversions of TextConversions.h.
#include "base/UTF16String.h"

#include <string>

namespace NSTextPackage
{
// Every unpaired surrogate becomes U+FFFD; other text encodes as with UTF16ToUTF8.
std::string UTF16ToUTF8Replacing(const TUTF16String& text);
} // namespace NSTextPackage
