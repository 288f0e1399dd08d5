/*
 * Encodes a repaired copy of the text as UTF-8, so the caller's string keeps its unpaired
 * surrogates.
 */
#include "base/LossyTextConversions.h"

#include "base/TextConversions.h"

namespace NSTextPackage
{
std::string UTF16ToUTF8Replacing(const TUTF16String& text)
{
    TUTF16String replaced = text;
    ReplaceUnpairedSurrogates(replaced);
    return UTF16ToUTF8(replaced);
}
} // namespace NSTextPackage
