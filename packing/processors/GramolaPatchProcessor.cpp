/*
 * Checks XML device patches and rewrites their sample references for the package. Verify and the
 * packing function read the document through the same reader and walk the same elements, so the
 * references that are filed are the ones that are relocated; a change to the walk must serve both.
 * The device identifier is found apart from the parse, by a plain text search in the head of the
 * file.
 */
#include "packing/processors/GramolaPatchProcessor.h"

#include "base/ExceptionClasses.h"
#include "base/TextConversions.h"
#include "base/ThrowContext.h"
#include "content/items/PatchXMLReader.h"
#include "content/references/ReferenceChunks.h"
#include "media/BufferedMedia.h"
#include "media/xml/XMLWriter.h"
#include "packing/processors/ProcessorSupport.h"

#include <algorithm>

namespace
{
const std::string kPatchKind = "Patch";

// Calls visit with each "SampleReference" child of the root's first "Samples" element, in order.
template <class TVisit> void ForEachSampleReference(const NSFerrant::CXMLElement& root, TVisit&& visit)
{
    const std::shared_ptr<NSFerrant::CXMLElement> samples =
        NSFerrant::FindXMLElement(root.fChildren.begin(), root.fChildren.end(), NSTextPackage::UTF8ToUTF16("Samples"));
    // A patch without a "Samples" element is accepted: nothing is visited, so no reference is
    // filed or relocated.
    if (!samples)
        return;
    const NSTextPackage::TUTF16String referenceName = NSTextPackage::UTF8ToUTF16("SampleReference");
    for (const std::shared_ptr<NSFerrant::CXMLElement>& child : samples->fChildren)
        if (child->fName == referenceName)
            visit(child);
}

TPatchXMLDocument ReadWholeDocument(NSFerrant::CMedia& media)
{
    NSFerrant::CBufferedMedia source(media);
    // The parse must start at byte 0 wherever an earlier read left the media; Verify has already
    // read the head by then.
    source.fPosition = 0;
    return ReadPatchXMLDocument(source, kPatchKind);
}
} // namespace

namespace NSVantlePacking
{
NSTextPackage::TUTF16String FindGramolaDeviceId(const std::string& bytes)
{
    // For deviceProductID="Ab12" at offset 0 the opening quote is at 16 and the closing one at 21,
    // so 21 - 16 - 1 = 4 characters are taken from offset 17. An empty pair of quotes gives the
    // same empty answer as a missing word.
    const size_t word = bytes.find("deviceProductID");
    if (word == std::string::npos)
        return {};
    const size_t opening = bytes.find('"', word);
    if (opening == std::string::npos)
        return {};
    const size_t closing = bytes.find('"', opening + 1);
    if (closing == std::string::npos)
        return {};
    return NSTextPackage::UTF8ToUTF16(bytes.substr(opening + 1, closing - opening - 1));
}

void PackDevicePatchXml(const CItemPtr& source, IReferenceRelocator& relocator, NSFerrant::CMedia& destination)
{
    const std::shared_ptr<NSFerrant::CMedia> media = OpenSourceMedia(source);
    const TPatchXMLDocument document = ReadWholeDocument(*media);
    // The new reference is complete before the swap, because Relocate still reads the old element.
    // Swapping the contents leaves the element itself in its parent's list, so the walk over the
    // children stays valid and the order of the references is kept.
    ForEachSampleReference(*document.fRoot, [&](const std::shared_ptr<NSFerrant::CXMLElement>& element)
                           { element->Swap(*relocator.Relocate(source, CSF10ReferenceChunk(element)).WriteXML()); });
    const std::string text = NSFerrant::WriteXMLDocument({document.fRoot});
    NSFerrant::WriteBytes(destination, i64(text.size()), text.data());
}
} // namespace NSVantlePacking

void CGramolaDevicePatchProcessor::Pack(const CItemPtr& source, IReferenceRelocator& relocator,
                                        NSFerrant::CMedia& destination)
{
    NSVantlePacking::WriteThroughMemory(NSVantlePacking::GetMemoryReserve(source), destination,
                                        [&](NSFerrant::CMedia& memory)
                                        { NSVantlePacking::PackDevicePatchXml(source, relocator, memory); });
}

void CGramolaDevicePatchProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList& prohibited,
                                          IReferenceResolver& resolver, TReferenceList& resolved,
                                          TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                                          TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    const i64 searched = std::min(media.GetSize(), NSVantlePacking::kGramolaDeviceIdSearchSize);
    // Only an empty file stops here. A file of 300 bytes is searched whole, one of 5,000 bytes in
    // its first 1,024.
    if (searched < 1)
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XFormatViolation("missing device identifier in Gramola patch"));
    std::string head(size_t(searched), '\0');
    NSFerrant::ReadBytesAt(media, 0, searched, head.data());
    const NSTextPackage::TUTF16String device = NSVantlePacking::FindGramolaDeviceId(head);
    // Without an identifier in the head no device is noted, and the check goes on to the document.
    if (!device.empty())
        NSVantlePacking::NoteProhibitedDevice(device, prohibited, usedProhibited);
    // The packer relocates every reference of the document, so each is reported like a binary
    // patch's: the unreferenced-sample rule and the final check then see them.
    const TPatchXMLDocument document = ReadWholeDocument(media);
    ForEachSampleReference(*document.fRoot, [&](const std::shared_ptr<NSFerrant::CXMLElement>& element)
                           { FileReference(CSF10ReferenceChunk(element), resolver, resolved, unresolvable,
                                           inOtherPackage, skippedTarget); });
}
