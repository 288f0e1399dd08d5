/*
 * Verifies and repacks IFF device patches of a given form type. Verifying reads the form for its
 * sample references first and for device names second, adding those found on the prohibited list
 * to usedProhibited; packing sends the same form from a reader to a writer, with RewriteReferences
 * doing the work in between. The processor classes at the end supply the form type, and the Lumen
 * verifier puts one more chunk test in front.
 */
#include "packing/processors/PatchProcessors.h"

#include "base/ExceptionClasses.h"
#include "base/TextConversions.h"
#include "base/Throw.h"
#include "content/references/DeviceDescription.h"
#include "content/references/HostDocumentChunks.h"
#include "content/references/PatchDescription.h"
#include "content/references/ReferenceChunks.h"
#include "media/BufferedMedia.h"
#include "media/IFFFileReader.h"
#include "media/IFFFileWriter.h"
#include "packing/processors/ProcessorSupport.h"

using NSFerrant::CIFFFileReader;
using NSFerrant::TIFFChunk;

namespace
{
constexpr NSFerrant::TFourCC kFourCC_LMNP = NSFerrant::MakeFourCC("LMNP");

// The data of the plain "DESC" chunk of the reader's current level, positioned at its start;
// null when there is none.
std::unique_ptr<NSFerrant::CPartialMedia> OpenDescription(CIFFFileReader& reader)
{
    // The search covers the level the reader stands on, so the same function serves the patch's
    // own form and a single group of the device list.
    TIFFChunk chunk;
    if (!reader.GetCurrentReader().FindChunk(kFourCC_DESC, chunk))
        return nullptr;
    std::unique_ptr<NSFerrant::CPartialMedia> data = reader.GetCurrentReader().OpenChunkData(chunk);
    data->fPosition = 0;
    return data;
}
} // namespace

namespace NSVantlePacking
{
// Names are compared unit for unit, so the prohibited list must spell this device exactly so,
// blanks and capitals included, for a drum patch without a description to be noted.
const NSTextPackage::TUTF16String kDrumChannelDeviceName = NSTextPackage::UTF8ToUTF16("Brakka Drum Studio");

void VerifyPatch(NSFerrant::CMedia& media, const TDeviceNameList& prohibited, IReferenceResolver& resolver,
                 TReferenceList& resolved, TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                 TDeviceNameList& usedProhibited, bool& skippedTarget, NSFerrant::TFourCC formType)
{
    // The caller's position does not matter: reading starts at byte 0 whatever was read from the
    // media before.
    NSFerrant::CBufferedMedia source(media);
    source.fPosition = 0;
    CIFFFileReader reader(source);
    reader.RequireFORM(formType);
    // References come before devices: when the reference group is missing or doubled this throws,
    // and no device name has been noted yet.
    FindReferenceChunk(reader, resolver, resolved, unresolvable, inOtherPackage, skippedTarget);
    // A description that is present decides for either form type. Without one, a TPDP form counts
    // as the drum-channel device, while a PTCH form contributes no name at this step.
    if (const std::unique_ptr<NSFerrant::CPartialMedia> description = OpenDescription(reader))
        NoteProhibitedDevice(CSF10DevicePatchDescriptionChunk(*description).fDeviceTypeName, prohibited,
                             usedProhibited);
    else if (formType == kFourCC_TPDP)
        NoteProhibitedDevice(kDrumChannelDeviceName, prohibited, usedProhibited);
    // The scan gets a copy of the reader and may break off deep inside a damaged list; this reader
    // still stands in the form, so the LeaveLevel that follows matches RequireFORM.
    CollectDevicesFromDEVL(reader, prohibited, usedProhibited);
    reader.LeaveLevel();
}

void PackPatch(const CItemPtr& source, IReferenceRelocator& relocator, NSFerrant::CMedia& destination,
               NSFerrant::TFourCC formType)
{
    // Declared ahead of the buffer and the reader, which work on it by reference, so that it is
    // destroyed after them.
    const std::shared_ptr<NSFerrant::CMedia> media = OpenSourceMedia(source);
    NSFerrant::CBufferedMedia buffered(*media);
    CIFFFileReader reader(buffered);
    reader.RequireFORM(formType);
    NSFerrant::CIFFFileWriter writer(destination);
    writer.BeginFORM(formType);
    // Reader and writer both stand just inside their forms here; the members are carried over
    // between BeginFORM and EndLevel, so they land within the new form.
    RewriteReferences(source, relocator, reader, writer);
    writer.EndLevel();
    reader.LeaveLevel();
}

void CollectDevicesFromDEVL(CIFFFileReader reader, const TDeviceNameList& prohibited, TDeviceNameList& usedProhibited)
{
    try
    {
        // A patch without a device list is a normal case and leaves usedProhibited as it was.
        if (!reader.EnterCAT(kFourCC_DEVL))
            return;
        if (reader.EnterFirstChunk())
        {
            // The continue in the body jumps to the loop's condition, so a skipped plain chunk
            // still moves the reader on to the next one.
            do
            {
                // Only a group has members among which a description can stand.
                if (reader.GetCurrentChunk().fKind == NSFerrant::kChunkKindPlain)
                    continue;
                // A group without a description is passed over and the scan goes on with its
                // neighbour.
                if (const std::unique_ptr<NSFerrant::CPartialMedia> description = OpenDescription(reader))
                    NoteProhibitedDevice(CSF10DeviceDescriptionChunk(*description).fDeviceTypeName, prohibited,
                                         usedProhibited);
            } while (reader.EnterNextChunk());
        }
        reader.LeaveLevel();
    }
    catch (const NSQuorral::XFormatViolation&)
    {
        // A damaged device list only ends the device scan: the patch's references are what packing needs.
    }
}

void RequireLumenPatchChunk(NSFerrant::CMedia& media)
{
    NSFerrant::CBufferedMedia source(media);
    source.fPosition = 0;
    CIFFFileReader reader(source);
    reader.RequireFORM(kFourCC_PTCH);
    TIFFChunk chunk;
    // FindChunk looks at the members of the PTCH form itself, since RequireFORM has already
    // entered it.
    if (!reader.GetCurrentReader().FindChunk(kFourCC_LMNP, chunk))
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
}
} // namespace NSVantlePacking

void CPatchFileTypeProcessor::Pack(const CItemPtr& source, IReferenceRelocator& relocator,
                                   NSFerrant::CMedia& destination)
{
    // PackPatch runs on the memory media, not on the package, so an exception from a damaged patch
    // or a failed relocation leaves no half-written form in the destination. The reserve is a
    // starting capacity, not a limit on the result.
    NSVantlePacking::WriteThroughMemory(NSVantlePacking::GetMemoryReserve(source), destination, [&](NSFerrant::CMedia& memory)
                                        { NSVantlePacking::PackPatch(source, relocator, memory, fFormType); });
}

void CPatchFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList& prohibited,
                                     IReferenceResolver& resolver, TReferenceList& resolved,
                                     TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                                     TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    NSVantlePacking::VerifyPatch(media, prohibited, resolver, resolved, unresolvable, inOtherPackage, usedProhibited,
                                 skippedTarget, fFormType);
}

void CLMNPatchFileTypeVerifier::Verify(NSFerrant::CMedia& media, const TDeviceNameList& prohibited,
                                       IReferenceResolver& resolver, TReferenceList& resolved,
                                       TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                                       TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    // Runs first, so a preset without the chunk throws before any of the result lists is touched.
    // Both calls wrap the media in a buffer of their own and rewind it, so nothing has to be
    // restored between them.
    NSVantlePacking::RequireLumenPatchChunk(media);
    NSVantlePacking::VerifyPatch(media, prohibited, resolver, resolved, unresolvable, inOtherPackage, usedProhibited,
                                 skippedTarget, kFourCC_PTCH);
}
