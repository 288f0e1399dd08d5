/*
 * Accepts a groove patch by parsing its whole text in memory and dropping the result.
 */
#include "packing/processors/GroovePatchCheck.h"

#include "base/ExceptionClasses.h"
#include "base/Media.h"
#include "base/Throw.h"
#include "media/xml/XMLParser.h"

#include <vector>

namespace NSVantlePacking
{
void CheckGroovePatch(NSFerrant::CMedia& media)
{
    const i64 size = media.GetSize();
    if (size < 1)
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
    std::vector<char> text(static_cast<size_t>(size));
    NSFerrant::ReadBytesAt(media, 0, size, text.data());
    // The parser gets both ends of the text, so no terminating zero is needed; a result of none or
    // several entries is refused.
    if (NSFerrant::ParseXMLDocument(text.data(), text.data() + text.size()).size() != 1)
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
}
} // namespace NSVantlePacking
