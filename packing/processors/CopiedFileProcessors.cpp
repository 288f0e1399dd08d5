/*
 * Decides whether files that are packed unchanged are well formed, and copies them into the
 * package. The checks hand the media to the reader of its format, or look at the header here, and
 * keep nothing of what they read: a normal return means accepted, an exception refused. Checking
 * and copying share no state, since Pack starts again from the source item.
 */
#include "packing/processors/CopiedFileProcessors.h"

#include "base/ByteOrder.h"
#include "base/ExceptionClasses.h"
#include "base/TextConversions.h"
#include "base/Throw.h"
#include "content/package/PackedFileTypes.h"
#include "media/BufferedMedia.h"
#include "media/MIDIFileReader.h"
#include "media/codec/CheckingScanLineWriter.h"
#include "media/codec/ImageCodecLibraries.h"
#include "media/codec/KIVLibrary.h"
#include "media/soundfont/SoundFontBank.h"
#include "packing/processors/GroovePatchCheck.h"
#include "packing/processors/ProcessorSupport.h"


namespace
{
// Four bytes of chunk name and four of length, then three big-endian 16-bit words: the format at
// offset 8, the track count at 10 and the division at 12.
constexpr i64 kMIDIHeaderSize = 14;

[[noreturn]] void ThrowFormatViolation()
{
    NSQuorral::Throw<NSQuorral::XFormatViolation>();
}

// The top bit chooses the meaning. When it is clear, the low 15 bits are ticks per quarter note:
// 0x01E0 is 480 and passes, 0x0000 is refused.
bool IsValidMIDIDivision(u16 division)
{
    if ((division & 0x8000) == 0)
        return (division & 0x7FFF) != 0;
    // The high byte is the frame rate negated in two's complement: in 0xE728 the byte 0xE7 is -25,
    // giving 25 frames, and 0x28 gives 40 ticks, so it passes. Widening to i32 before negating
    // turns 0x80 into 128, which is refused as an unknown rate.
    const i32 framesPerSecond = -i32(i8(division >> 8));
    const bool knownRate = framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29 ||
                           framesPerSecond == 30;
    return knownRate && (division & 0xFF) != 0;
}
} // namespace

namespace NSVantlePacking
{
const NSTextPackage::TUTF16String kSamplerDeviceName = NSTextPackage::UTF8ToUTF16("Ostrel Digital Sampler");

void VerifyMidiFile(NSFerrant::CMedia& media)
{
    if (media.GetSize() < kMIDIHeaderSize)
        ThrowFormatViolation();
    u8 header[kMIDIHeaderSize];
    NSFerrant::ReadBytesAt(media, 0, kMIDIHeaderSize, header);
    const bool valid = NSByteOrder::ReadBE32(header) == NSByteOrder::ReadBE32(reinterpret_cast<const u8*>("MThd")) &&
                       NSByteOrder::ReadBE16(header + 8) <= 2 && NSByteOrder::ReadBE16(header + 10) >= 1 &&
                       IsValidMIDIDivision(NSByteOrder::ReadBE16(header + 12));
    if (!valid)
        ThrowFormatViolation();
    // ReadHeader is given no offset, so the position is set for it. Its result is dropped; the
    // call is made for the exceptions.
    media.fPosition = 0;
    NSFerrant::TMIDIFileHeader read;
    NSFerrant::CMIDIFileReader(media).ReadHeader(read);
}
} // namespace NSVantlePacking

void CABCCopiedFileProcessor::Pack(const CItemPtr& source, IReferenceRelocator&, NSFerrant::CMedia& destination)
{
    NSVantlePacking::CopyFileToMedia(source, destination);
}

void CRawFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                   TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&, bool&)
{
    NSVantlePacking::ReadProbe(media);
}

void CKIVFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                   TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&, bool&)
{
    // Named so that it lives until the method returns; an unnamed temporary would be destroyed
    // before the slices are asked for.
    const CKIVLibraryUse library;
    media.fPosition = 0;
    TKIVInfo info;
    if (GetKIVSliceInfos(media, info).empty())
        ThrowFormatViolation();
}

CJPEGFileTypeProcessor::CJPEGFileTypeProcessor() : CABCCopiedFileProcessor(kPackedTypeJPEG)
{
}

void CJPEGFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                    TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&, bool&)
{
    // The image is decoded to be checked, not kept.
    NSFerrant::CCheckingScanLineWriter writer;
    NSFerrant::GetGlisk().Decode(media, writer);
}

CMIDIFileTypeProcessor::CMIDIFileTypeProcessor() : CABCCopiedFileProcessor(kPackedTypeMIDI)
{
}

void CMIDIFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                    TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&, bool&)
{
    NSVantlePacking::VerifyMidiFile(media);
}

CSoundFontFileTypeProcessor::CSoundFontFileTypeProcessor() : CABCCopiedFileProcessor(kPackedTypeSoundFont)
{
}

void CSoundFontFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList& prohibited,
                                         IReferenceResolver&, TReferenceList&, TReferenceList&, TReferenceList&,
                                         TDeviceNameList& usedProhibited, bool&)
{
    {
        // Constructing the bank is the whole check. The block destroys the bank before the buffer
        // it was built on, and both before the device is noted.
        NSFerrant::CBufferedMedia source(media);
        const NSFerrant::CSoundFontBank bank(source);
    }
    NSVantlePacking::NoteProhibitedDevice(NSVantlePacking::kSamplerDeviceName, prohibited, usedProhibited);
}

CGroovePatchFileTypeProcessor::CGroovePatchFileTypeProcessor() : CABCCopiedFileProcessor(kPackedTypeShuffloPatch)
{
}

void CGroovePatchFileTypeProcessor::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                           TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&,
                                           bool&)
{
    NSVantlePacking::CheckGroovePatch(media);
}
