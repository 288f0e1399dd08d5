#pragma once
// What makes a Shufflo groove patch: a non-empty file that parses as one XML document. The check
// serves the source file and its packed copy alike.
namespace NSFerrant
{
class CMedia;
}

namespace NSVantlePacking
{
// XFormatViolation for an empty file or one that is not one XML document; the XML parser's
// failures pass on.
void CheckGroovePatch(NSFerrant::CMedia& media);
} // namespace NSVantlePacking
