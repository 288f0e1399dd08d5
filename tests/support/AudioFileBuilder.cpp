/*
 * Builds complete AIFF, AIFC and WAVE files in memory from a spec, so that tests can choose each
 * format detail and also ask for irregular files. Each builder collects its chunks in a body that
 * starts with the form type, and wraps the body in the container last, when its size is known.
 * AIFF numbers are big-endian and WAVE numbers little-endian. The spec's layout adds chunks before
 * and after the regular ones, leaves out pad bytes, falsifies the container size or appends
 * trailing bytes.
 */
#include "tests/support/AudioFileBuilder.h"

#include "tests/support/MediaBytes.h"

#include <utility>

namespace NSTestSupport
{
namespace
{
void PutText(TBytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The size field holds the data's length without the pad byte: 3 bytes of data give size 3 but
// take 4 bytes in the file. The byte order given here applies to the size alone; the data must
// already be in its own order.
void PutChunk(TBytes& bytes, const std::string& id, const TBytes& data, bool littleEndian, bool padLeftOut = false)
{
    PutText(bytes, id);
    littleEndian ? PutLE32(bytes, u32(data.size())) : PutBE32(bytes, u32(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if ((data.size() & 1) && !padLeftOut)
        bytes.push_back(0);
}

void PutExtraChunks(TBytes& bytes, const std::vector<TExtraChunk>& chunks, const TFileLayout& layout,
                    bool littleEndian)
{
    for (const TExtraChunk& chunk : chunks)
        PutChunk(bytes, chunk.fId, chunk.fData, littleEndian, layout.fPadsLeftOut);
}

// The container around body: its id, its size as the layout has it, the body and what follows.
std::vector<u8> PutContainer(const std::string& id, const TBytes& body, const TFileLayout& layout,
                             bool littleEndian)
{
    TBytes file;
    PutText(file, id);
    // The size covers the body with its form type, but neither the 8 bytes of id and size nor the
    // trailing bytes. The sum is signed, so a negative change works: a body of 100 bytes and a
    // change of -4 give 96.
    const u32 size = u32(i64(body.size()) + layout.fContainerSizeChange);
    littleEndian ? PutLE32(file, size) : PutBE32(file, size);
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), layout.fTrailing.begin(), layout.fTrailing.end());
    return file;
}

// An 80-bit IEEE extended value of a whole, non-zero rate.
void PutExtended(TBytes& bytes, u32 rate)
{
    // Shifts the rate until its top bit is set, as the format stores the leading 1 explicitly; a
    // zero would never end the loop. For 44100 (0xAC44) that takes 16 shifts: the exponent is 15,
    // stored as 16398, and the mantissa starts with 0xAC440000.
    int exponent = 31;
    while (!(rate & 0x80000000u))
    {
        rate <<= 1;
        --exponent;
    }
    PutBE16(bytes, u16(16383 + exponent));
    PutBE32(bytes, rate);
    PutBE32(bytes, 0);
}

// Writes the low containerBytes bytes of the value, at most 4. In 3 bytes, 0x123456 becomes 12 34
// 56 big-endian and 56 34 12 little-endian; negative values keep their two's complement bytes.
void PutSample(TBytes& bytes, i32 value, u32 containerBytes, bool littleEndian)
{
    for (u32 i = 0; i < containerBytes; ++i)
    {
        const u32 shift = littleEndian ? 8 * i : 8 * (containerBytes - 1 - i);
        bytes.push_back(u8(u32(value) >> shift));
    }
}
} // namespace

std::vector<u8> BuildAIFF(const TAIFFSpec& spec)
{
    const bool isAIFC = !spec.fCompression.empty();
    // Rounds up to whole bytes: 12 bits take 2, 24 bits take 3.
    const u32 containerBytes = u32(spec.fBits + 7) / 8;
    TBytes body;
    PutText(body, isAIFC ? "AIFC" : "AIFF");
    PutExtraChunks(body, spec.fLayout.fChunksFirst, spec.fLayout, false);

    TBytes common;
    PutBE16(common, spec.fChannels);
    // Counts frames, not samples: 6 samples in 2 channels are 3 frames. The fallback to 1 lets a
    // spec with zero channels be built without dividing by zero.
    PutBE32(common, u32(spec.fSamples.size() / (spec.fChannels ? spec.fChannels : 1)));
    PutBE16(common, u16(spec.fBits));
    PutExtended(common, spec.fRate);
    if (isAIFC)
    {
        PutText(common, spec.fCompression);
        common.push_back(0); // an empty name, padded
        common.push_back(0);
    }
    PutChunk(body, "COMM", common, false);

    if (!spec.fMarkers.empty())
    {
        TBytes markers;
        PutBE16(markers, u16(spec.fMarkers.size()));
        for (const TAIFFMarker& marker : spec.fMarkers)
        {
            PutBE16(markers, marker.fId);
            PutBE32(markers, marker.fPosition);
            PutText(markers, "\3mk"); // a name of 3 characters: no pad byte
            markers.push_back('1');
        }
        PutChunk(body, "MARK", markers, false);
    }
    if (spec.fHasInstrument)
    {
        const TAIFFInstrument& instrument = spec.fInstrument;
        TBytes inst = {instrument.fBaseNote, u8(instrument.fDetune), instrument.fLowNote, instrument.fHighNote, 0, 127};
        PutBE16(inst, 0); // gain
        // Loops name their ends by marker id, not by position, so the ids should occur among the
        // spec's markers; nothing here checks that.
        for (const TAIFFLoop& loop : {instrument.fSustain, instrument.fRelease})
        {
            PutBE16(inst, u16(loop.fPlayMode));
            PutBE16(inst, loop.fBeginMarker);
            PutBE16(inst, loop.fEndMarker);
        }
        PutChunk(body, "INST", inst, false);
    }
    for (const TApplicationChunk& application : spec.fApplications)
    {
        TBytes appl;
        PutText(appl, application.fSignature);
        appl.insert(appl.end(), application.fData.begin(), application.fData.end());
        PutChunk(body, "APPL", appl, false);
    }

    TBytes sound;
    PutBE32(sound, 0); // offset
    PutBE32(sound, 0); // block size
    // "sowt" swaps only the sample bytes; chunk sizes and header fields stay big-endian.
    const bool littleEndian = spec.fCompression == "sowt";
    for (i32 sample : spec.fSamples)
        PutSample(sound, sample, containerBytes, littleEndian);
    PutChunk(body, "SSND", sound, false, spec.fLayout.fPadsLeftOut);
    PutExtraChunks(body, spec.fLayout.fChunksAfter, spec.fLayout, false);
    return PutContainer("FORM", body, spec.fLayout, false);
}

std::vector<u8> BuildWAVE(const TWAVESpec& spec)
{
    const u32 containerBytes = spec.fContainerBits / 8u;
    TBytes body;
    PutText(body, "WAVE");
    PutExtraChunks(body, spec.fLayout.fChunksFirst, spec.fLayout, true);

    TBytes format;
    // Non-zero valid bits select the extensible format: the real tag moves into the 16-byte
    // subformat, and the 22 bytes announced are valid bits (2), channel mask (4) and subformat
    // (16).
    const bool extensible = spec.fValidBits != 0;
    PutLE16(format, extensible ? 0xFFFE : spec.fFormatTag);
    PutLE16(format, spec.fChannels);
    PutLE32(format, spec.fRate);
    PutLE32(format, spec.fRate * spec.fChannels * containerBytes);
    PutLE16(format, u16(spec.fChannels * containerBytes));
    PutLE16(format, spec.fContainerBits);
    if (extensible)
    {
        PutLE16(format, 22);
        PutLE16(format, spec.fValidBits);
        PutLE32(format, 0); // channel mask
        PutLE16(format, spec.fFormatTag);
        for (u8 byte : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            format.push_back(byte);
    }
    PutChunk(body, "fmt ", format, true);

    if (spec.fHasSampler)
    {
        TBytes sampler;
        for (u32 field : {0u, 0u, 22675u, spec.fUnityNote, spec.fPitchFraction, 0u, 0u, u32(spec.fLoops.size()), 0u})
            PutLE32(sampler, field);
        for (const TWAVELoop& loop : spec.fLoops)
            for (u32 field : {0u, loop.fType, loop.fStart, loop.fEnd, 0u, 0u})
                PutLE32(sampler, field);
        PutChunk(body, "smpl", sampler, true);
    }
    if (!spec.fTempoMap.empty())
        PutChunk(body, "QMTp", spec.fTempoMap, true);

    TBytes data;
    // WAVE stores 8-bit samples unsigned, so -128 to 127 becomes 0 to 255; wider samples stay
    // signed.
    for (i32 sample : spec.fSamples)
        PutSample(data, containerBytes == 1 ? sample + 128 : sample, containerBytes, true);
    PutChunk(body, "data", data, true, spec.fLayout.fPadsLeftOut);
    PutExtraChunks(body, spec.fLayout.fChunksAfter, spec.fLayout, true);
    return PutContainer("RIFF", body, spec.fLayout, true);
}

// The result takes 20 bytes plus 8 for each point. Its numbers are big-endian, and BuildWAVE
// copies a tempo map unchanged, so they stay so inside a little-endian file.
std::vector<u8> BuildTempoMapData(i32 value, const std::vector<std::pair<i32, i32>>& points)
{
    TBytes data;
    PutText(data, "TEMPOMAP");
    PutBE16(data, 1);
    PutBE16(data, 0);
    PutBE32(data, u32(value));
    PutBE32(data, u32(points.size()));
    for (const auto& [position, tempo] : points)
    {
        PutBE32(data, u32(position));
        PutBE32(data, u32(tempo));
    }
    return data;
}
} // namespace NSTestSupport
