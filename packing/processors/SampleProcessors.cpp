/*
 * Checks source samples, packs them as KORB streams and checks such streams again. The AIFF and
 * WAVE classes add only the function pointers their constructors hand to the base, so both formats
 * run through the same code. Packing repeats the verifier's check on the media it is about to
 * encode. A check has no result value: returning means the sample passed, and a failure leaves as
 * an exception.
 */
#include "packing/processors/SampleProcessors.h"

#include "base/ExceptionClasses.h"
#include "base/Throw.h"
#include "content/package/PackedFileTypes.h"
#include "media/BufferedMedia.h"
#include "media/codec/AudioEncoders.h"
#include "media/codec/AudioFileInfo.h"
#include "media/soundfont/SampleFormat.h"
#include "packing/processors/PackedSampleDecoding.h"
#include "packing/processors/ProcessorSupport.h"

namespace
{
// What a source sample must be to be packed: its library reads its format, and it has one or two
// channels. Reads from the media's position, which it leaves as it was.
void CheckSourceSample(void (*readInfo)(NSFerrant::CMedia&, NSFerrant::TSampleInfo&), NSFerrant::CMedia& media)
{
    const i64 start = media.fPosition;
    {
        // The buffer has a scope of its own so that it is gone before the position is put back;
        // nothing it does to the media can then disturb the restored value.
        NSFerrant::CBufferedMedia source(media);
        NSFerrant::TSampleInfo info;
        readInfo(source, info);
        if (info.fFormat.fChannelCount != 1 && info.fFormat.fChannelCount != 2)
            NSQuorral::Throw<NSQuorral::XFormatViolation>();
    }
    media.fPosition = start;
}
} // namespace

void CSampleFileVerifier::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                 TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&, bool&)
{
    VerifyOpened(media);
}

void CSampleFileVerifier::VerifyOpened(NSFerrant::CMedia& media) const
{
    CheckSourceSample(fReadInfo, media);
}

CAIFFFileVerifier::CAIFFFileVerifier() : CSampleFileVerifier(NSCorlissUtils::ReadAIFFInfo)
{
}

CWAVEFileVerifier::CWAVEFileVerifier() : CSampleFileVerifier(NSUndineUtils::ReadWAVEInfo)
{
}

u32 CSampleFileTypePacker::GetPackedType() const
{
    return kPackedTypeKORB;
}

void CSampleFileTypePacker::Pack(const CItemPtr& source, IReferenceRelocator&, NSFerrant::CMedia& destination)
{
    const std::shared_ptr<NSFerrant::CMedia> media = NSVantlePacking::OpenSourceMedia(source);
    PackOpened(*media, destination);
}

void CSampleFileTypePacker::PackOpened(NSFerrant::CMedia& source, NSFerrant::CMedia& destination) const
{
    CheckSourceSample(fReadInfo, source);
    // The check has put the position back, so encoding starts at the byte the check started from.
    NSFerrant::CBufferedMedia bufferedSource(source);
    NSFerrant::CBufferedMedia buffered(destination);
    fEncode(bufferedSource, buffered);
    // The bytes must be in the destination before its position is set to the end of the stream,
    // where a caller can go on writing.
    buffered.Flush();
    destination.fPosition = buffered.fPosition;
}

CAIFFFileTypePacker::CAIFFFileTypePacker() : CSampleFileTypePacker(EncodeAIFFToKORB, NSCorlissUtils::ReadAIFFInfo)
{
}

CWAVEFileTypePacker::CWAVEFileTypePacker() : CSampleFileTypePacker(EncodeWAVEToKORB, NSUndineUtils::ReadWAVEInfo)
{
}

void CKORBPackedFileVerifier::Verify(NSFerrant::CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                     TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&, bool&)
{
    VerifyPackedSample(media);
}

// Only whether decoding throws matters here.
void VerifyPackedSample(NSFerrant::CMedia& media)
{
    NSFerrant::CBufferedMedia buffered(media);
    NSVantlePacking::DecodeKORBSample(buffered);
}
