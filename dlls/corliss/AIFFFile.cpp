/*
 * Reads the structure of an AIFF or AIFF-C file without touching its sample data. FindChunks walks
 * the file once and notes where the needed chunks lie, so their order in the file does not matter.
 * ReadCommonChunk must then run before LocateFrames, which computes the size of the frames from
 * the layout it fills. ReadInstrument resolves loops through the markers, and ReadAIFFFile adds
 * the place of the application data that serves as tempo map.
 */
#include "dlls/corliss/AIFFFile.h"

#include "base/ByteOrder.h"
#include "base/FourCC.h"

#include <algorithm>
#include <map>

using namespace NSAudioCodec;

namespace NSCorlissLibrary
{
namespace
{
using NSFerrant::MakeFourCC;

constexpr u32 kTempoMapSignature = MakeFourCC("QMTp");

// Play modes of an INST loop.
constexpr i16 kPlayForward = 1;
constexpr i16 kPlayForwardBackward = 2;

// One six-byte loop of the INST chunk. The markers are ids to look up in the MARK chunk, not frame
// positions.
struct TInstLoop
{
    i16 fPlayMode;
    u16 fBeginMarker;
    u16 fEndMarker;
};

// Where the chunks lie, each with a flag for whether it was found. The first chunk of an id wins,
// except that an APPL chunk can give way to one with the tempo map signature.
struct TChunks
{
    bool fIsAIFC = false;
    bool fHasCommon = false;
    TChunk fCommon{};
    bool fHasSound = false;
    TChunk fSound{};
    bool fHasInstrument = false;
    TChunk fInstrument{};
    bool fHasMarkers = false;
    TChunk fMarkers{};
    bool fHasApplication = false;
    TChunk fApplication{};
    u32 fApplicationSignature = 0;
};

// The sample rate of an 80-bit IEEE extended value, truncated to whole hertz; anything not
// between 1 and 2^32 - 1 Hz breaks the format.
u32 ReadSampleRate(const u8* bytes)
{
    const u32 signAndExponent = NSByteOrder::ReadBE16(bytes);
    const u64 mantissa = NSByteOrder::ReadBE64(bytes + 2);
    // The right shift that leaves the integer part of the mantissa. 44100 Hz has exponent 16398,
    // so the shift is 48 and the mantissa's top 16 bits, 0xAC44, are the rate.
    const i32 shift = 16383 + 63 - i32(signAndExponent & 0x7FFF);
    // A shift of 31 or less would give more than 32 bits, and one of 64 or more means a rate below
    // 1 Hz. Requiring the mantissa's top bit also refuses zero.
    if ((signAndExponent & 0x8000) || !(mantissa >> 63) || shift <= 31 || shift >= 64)
        ThrowFormatViolation();
    return u32(mantissa >> shift);
}

TChunks FindChunks(const CByteSource& source)
{
    u8 header[12];
    source.Read(0, 12, header);
    const u32 formType = NSByteOrder::ReadBE32(header + 8);
    if (NSByteOrder::ReadBE32(header) != MakeFourCC("FORM") || (formType != MakeFourCC("AIFF") && formType != MakeFourCC("AIFC")))
        ThrowFormatViolation();
    // The FORM size may be wrong either way: the chunks tell where the file ends.
    const i64 formEnd = 8 + i64(NSByteOrder::ReadBE32(header + 4));

    TChunks chunks;
    chunks.fIsAIFC = formType == MakeFourCC("AIFC");
    // The walk starts at 12, behind the FORM id, its size and the form type.
    VisitChunks(
        source, 12, formEnd, false,
        [&](const TChunk& chunk) {
            if (chunk.fId == MakeFourCC("COMM") && !chunks.fHasCommon)
            {
                chunks.fHasCommon = true;
                chunks.fCommon = chunk;
            }
            else if (chunk.fId == MakeFourCC("SSND") && !chunks.fHasSound)
            {
                chunks.fHasSound = true;
                chunks.fSound = chunk;
            }
            else if (chunk.fId == MakeFourCC("INST") && !chunks.fHasInstrument)
            {
                chunks.fHasInstrument = true;
                chunks.fInstrument = chunk;
            }
            else if (chunk.fId == MakeFourCC("MARK") && !chunks.fHasMarkers)
            {
                chunks.fHasMarkers = true;
                chunks.fMarkers = chunk;
            }
            else if (chunk.fId == MakeFourCC("APPL") && chunk.fSize >= 4 &&
                     !(chunks.fHasApplication && chunks.fApplicationSignature == kTempoMapSignature))
            {
                // Reached only while no tempo map has been found, so later APPL chunks are not
                // read once one is held.
                u8 signature[4];
                source.Read(chunk.fDataPosition, 4, signature);
                // The first APPL chunk is kept whatever its signature, and the first one signed
                // kTempoMapSignature replaces it.
                if (!chunks.fHasApplication || NSByteOrder::ReadBE32(signature) == kTempoMapSignature)
                {
                    chunks.fHasApplication = true;
                    chunks.fApplication = chunk;
                    chunks.fApplicationSignature = NSByteOrder::ReadBE32(signature);
                }
            }
        },
        [&](u32 id) {
            // The walk may stop early only once the format and the sound data are known, and not
            // at a chunk that could still add an instrument, markers or a tempo map.
            return chunks.fHasCommon && chunks.fHasSound && id != MakeFourCC("INST") && id != MakeFourCC("MARK") &&
                   id != MakeFourCC("APPL");
        });
    // A missing SSND chunk is left to LocateFrames, which accepts it when there are no frames.
    if (!chunks.fHasCommon)
        ThrowFormatViolation();
    return chunks;
}

void ReadCommonChunk(const CByteSource& source, const TChunks& chunks, TAIFFFile& file)
{
    // AIFF-C adds the compression type (and its name, not read).
    const u32 size = chunks.fIsAIFC ? 22 : 18;
    if (chunks.fCommon.fSize < size)
        ThrowFormatViolation();
    u8 common[22];
    source.Read(chunks.fCommon.fDataPosition, size, common);
    // Read as signed, so counts from 0x8000 up turn negative and fail below. The upper limit,
    // kMaxChannels, is applied later by CheckPCMLayout.
    const i16 channels = i16(NSByteOrder::ReadBE16(common));
    const u32 frames = NSByteOrder::ReadBE32(common + 2);
    const i16 bits = i16(NSByteOrder::ReadBE16(common + 6));
    if (channels < 1)
        ThrowFormatViolation();
    if (bits < 1 || bits > 32)
        ThrowUnsupportedFormat();

    bool littleEndian = false;
    if (chunks.fIsAIFC)
    {
        // Bytes 18 to 21 of the buffer are filled only for AIFF-C.
        const u32 compression = NSByteOrder::ReadBE32(common + 18);
        if (compression == MakeFourCC("sowt"))
            littleEndian = true;
        else if (compression != MakeFourCC("NONE") && compression != MakeFourCC("twos"))
            ThrowUnsupportedFormat();
    }

    file.fFormat.fChannelCount = u16(channels);
    file.fFormat.fSampleRate = ReadSampleRate(common + 8);
    file.fFormat.fFrameCount = frames;
    // Only little-endian depths of 9 to 16 bits get the special code. A 24-bit "sowt" file reports
    // 24, and its byte order shows only in the layout.
    file.fFormat.fSampleFormat = littleEndian && bits <= 16 && bits > 8 ? kSampleFormatLittleEndian16 : u32(bits);

    file.fLayout.fChannelCount = u16(channels);
    // Rounds up to whole bytes: 12 bits take 2, 24 bits take 3.
    file.fLayout.fBytesPerSample = u32(bits + 7) / 8;
    file.fLayout.fLittleEndian = littleEndian;
    file.fLayout.fFrameCount = frames;
}

void LocateFrames(const CByteSource& source, const TChunks& chunks, TAIFFFile& file)
{
    if (!chunks.fHasSound)
    {
        // Only a file without frames may leave out its sound data.
        if (file.fLayout.fFrameCount != 0)
            ThrowFormatViolation();
        // With no frames the range to check is empty, so position 0 passes even CheckPCMLayout's
        // test against the source.
        file.fLayout.fDataPosition = 0;
    }
    else
    {
        // The chunk opens with two 32-bit fields, the offset to the first frame and a block size;
        // only the offset is used.
        if (chunks.fSound.fSize < 8)
            ThrowFormatViolation();
        u8 header[4];
        source.Read(chunks.fSound.fDataPosition, 4, header);
        const i64 dataPosition = chunks.fSound.fDataPosition + 8 + NSByteOrder::ReadBE32(header);
        // The channel limit has not been applied yet, but even 32767 channels of 4 bytes and 2^32
        // - 1 frames stay far below the 64-bit limit.
        const i64 dataSize = i64(file.fLayout.fFrameCount) * file.fLayout.fChannelCount * file.fLayout.fBytesPerSample;
        // The frames must lie inside the chunk, not just inside the file.
        if (dataPosition + dataSize > chunks.fSound.fDataPosition + chunks.fSound.fSize)
            ThrowFormatViolation();
        file.fLayout.fDataPosition = dataPosition;
    }
    // Must pass before a CPCMSampleReader is made from this layout.
    CheckPCMLayout(file.fLayout, source);
}

// Marker ids and their positions in frames.
std::map<u16, u32> ReadMarkers(const CByteSource& source, const TChunk& chunk)
{
    std::map<u16, u32> markers;
    // A chunk too short for its count is taken as having no markers.
    if (chunk.fSize < 2)
        return markers;
    u8 count[2];
    source.Read(chunk.fDataPosition, 2, count);
    i64 position = chunk.fDataPosition + 2;
    const i64 end = chunk.fDataPosition + chunk.fSize;
    for (u32 i = 0; i < NSByteOrder::ReadBE16(count); ++i)
    {
        // Id, position and the name's length byte; the name is padded to keep the next marker even.
        u8 marker[7];
        if (end - position < 7)
            ThrowFormatViolation();
        source.Read(position, 7, marker);
        // When an id occurs twice, emplace keeps the first position.
        markers.emplace(NSByteOrder::ReadBE16(marker), NSByteOrder::ReadBE32(marker + 2));
        const u32 nameLength = marker[6];
        // The length byte and name together take an even number of bytes: a name of 3 advances by
        // 10, a name of 4 by 12 with its pad byte. A name running past the chunk is caught at the
        // next marker, if the count calls for one.
        position += 7 + nameLength + ((nameLength & 1) ? 0 : 1);
    }
    return markers;
}

TInstLoop ReadInstLoop(const u8* bytes)
{
    return TInstLoop{i16(NSByteOrder::ReadBE16(bytes)), NSByteOrder::ReadBE16(bytes + 2),
                     NSByteOrder::ReadBE16(bytes + 4)};
}

// The sustain loop when it plays, else the release loop when it plays. Marker positions lie
// between frames, so the end marker is the frame after the loop's last: loop ends are exclusive.
void ReadInstrument(const CByteSource& source, const TChunks& chunks, TAIFFFile& file)
{
    // Without an INST chunk the defaults set by ReadAIFFFile stand, and the markers are not even
    // read, so a malformed MARK chunk does no harm there.
    if (!chunks.fHasInstrument)
        return;
    if (chunks.fInstrument.fSize < 20)
        ThrowFormatViolation();
    u8 instrument[20];
    source.Read(chunks.fInstrument.fDataPosition, 20, instrument);
    file.fFormat.fHasPitch = 1;
    file.fFormat.fRootKey = instrument[0];
    // The raw byte is stored without sign extension: -5 cents arrives as 251.
    file.fFormat.fFineTune = instrument[1];
    file.fFormat.fLowKey = instrument[2];
    file.fFormat.fHighKey = instrument[3];

    const std::map<u16, u32> markers =
        chunks.fHasMarkers ? ReadMarkers(source, chunks.fMarkers) : std::map<u16, u32>{};
    // The order is the priority: the sustain loop at byte 8, then the release loop at byte 14,
    // which ends exactly at byte 20.
    const struct
    {
        TInstLoop fLoop;
        u32 fKind;
    } candidates[] = {{ReadInstLoop(instrument + 8), kLoopKindSustain}, {ReadInstLoop(instrument + 14), kLoopKindOther}};
    for (const auto& candidate : candidates)
    {
        const TInstLoop& loop = candidate.fLoop;
        const auto begin = markers.find(loop.fBeginMarker);
        const auto end = markers.find(loop.fEndMarker);
        // A loop with another play mode or with a marker id that the file does not define is
        // passed over, not treated as an error.
        if ((loop.fPlayMode != kPlayForward && loop.fPlayMode != kPlayForwardBackward) || begin == markers.end() ||
            end == markers.end())
            continue;
        file.fFormat.fLoopKind = candidate.fKind;
        file.fFormat.fLoopVariant = loop.fPlayMode == kPlayForward ? kLoopVariantForward : kLoopVariantForwardBackward;
        // Positions past the signed range are cut there, never wrapped to a negative frame.
        file.fFormat.fLoopStart = i32(std::min<u32>(begin->second, 0x7FFFFFFF));
        file.fFormat.fLoopEnd = i32(std::min<u32>(end->second, 0x7FFFFFFF));
        return;
    }
}
} // namespace

TAIFFFile ReadAIFFFile(const CByteSource& source)
{
    TAIFFFile file{};
    // The answers for a file without an instrument: no loop, root key 60 and the full key range 0
    // to 127. The initialisation above leaves fHasPitch and fLowKey at 0.
    file.fFormat.fLoopKind = kLoopKindNone;
    file.fFormat.fLoopVariant = kLoopVariantForward;
    file.fFormat.fRootKey = 60;
    file.fFormat.fHighKey = 127;

    const TChunks chunks = FindChunks(source);
    ReadCommonChunk(source, chunks, file);
    LocateFrames(source, chunks, file);
    ReadInstrument(source, chunks, file);
    if (chunks.fHasApplication)
    {
        file.fTempoMap.fSignature = chunks.fApplicationSignature;
        // Skips the four signature bytes. FindChunks keeps only APPL chunks of at least 4 bytes,
        // so the size below cannot wrap.
        file.fTempoMap.fPosition = chunks.fApplication.fDataPosition + 4;
        file.fTempoMap.fSize = chunks.fApplication.fSize - 4;
    }
    return file;
}
} // namespace NSCorlissLibrary
