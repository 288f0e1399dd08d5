// Our AIFF (Corliss) and WAVE (Undine) codec libraries, called as the program calls them: through
// their exports, with a byte reader of the test's own over a file's bytes.
#include "dlls/corliss/Corliss.h"
#include "dlls/undine/Undine.h"

#include "base/FailureCodes.h"
#include "tests/support/AudioFileBuilder.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/MediaBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace NSAudioCodec;
using namespace NSTestSupport;

namespace
{
// Reads from a byte vector; a read outside it answers kAudioCodecFormatViolation, as the program's reader
// does for a read past the end of a file. fStatus, when set, is answered to every read instead.
class CBytesReader : public IByteReader
{
public:
    explicit CBytesReader(std::vector<u8> bytes) : fBytes(std::move(bytes)) {}
    u32 Read(i64 position, i64 count, void* destination) override
    {
        if (fStatus != kAudioCodecOK)
            return fStatus;
        if (position < 0 || count < 0 || position + count > i64(fBytes.size()))
            return kAudioCodecFormatViolation;
        std::memcpy(destination, fBytes.data() + position, size_t(count));
        return kAudioCodecOK;
    }

    std::vector<u8> fBytes;
    u32 fStatus = kAudioCodecOK;
};

enum class EFamily
{
    kAIFF,
    kWAVE
};

// One library call: its status, format and tempo-map location (the AIFF one's signature is 0 for
// WAVE), and the sample reader, released at the end.
struct TOpened
{
    u32 fStatus = 0;
    TFormatInfo fFormat{};
    u32 fTempoSignature = 0;
    i64 fTempoPosition = 0;
    u32 fTempoSize = 0;
    ISampleReader* fReader = nullptr;

    TOpened() = default;
    TOpened(const TOpened&) = delete;
    ~TOpened()
    {
        if (fReader)
            fReader->Release();
    }
};

void Open(EFamily family, CBytesReader& reader, TOpened& opened)
{
    opened.fStatus = kAudioCodecOK;
    const i64 size = i64(reader.fBytes.size());
    if (family == EFamily::kAIFF)
    {
        ICorliss* library = Corliss_Create("ICorliss", &opened.fStatus);
        ASSERT_NE(library, nullptr);
        NSCorliss::TChunkLocation location{};
        opened.fReader = library->OpenSampleReader(&reader, size, &opened.fFormat, &location, &opened.fStatus);
        opened.fTempoSignature = location.fSignature;
        opened.fTempoPosition = location.fPosition;
        opened.fTempoSize = location.fSize;
        library->SetDebugger(nullptr);
        library->Release();
    }
    else
    {
        IUndine* library = Undine_Create("IUndine", &opened.fStatus);
        ASSERT_NE(library, nullptr);
        NSUndine::TChunkLocation location{};
        opened.fReader = library->OpenSampleReader(&reader, size, &opened.fFormat, &location, &opened.fStatus);
        opened.fTempoPosition = location.fPosition;
        opened.fTempoSize = location.fSize;
        library->Release();
    }
    EXPECT_EQ(opened.fReader != nullptr, opened.fStatus == kAudioCodecOK);
}

// A file's bytes opened by one library call; its byte reader lives as long as its sample reader.
struct TOpenedFile
{
    TOpenedFile(EFamily family, std::vector<u8> file) : fReader(std::move(file)) { Open(family, fReader, fOpened); }

    CBytesReader fReader;
    TOpened fOpened;
};

// Every frame, in runs of the most one call delivers.
std::vector<float> ReadAllFrames(const TOpened& opened)
{
    std::vector<float> frames(size_t(opened.fFormat.fFrameCount) * opened.fFormat.fChannelCount);
    for (u32 done = 0; done < opened.fFormat.fFrameCount;)
    {
        const u32 n = std::min(kMaxFramesPerRead, opened.fFormat.fFrameCount - done);
        EXPECT_EQ(opened.fReader->ReadFrames(done, frames.data() + size_t(done) * opened.fFormat.fChannelCount, n),
                  kAudioCodecOK);
        done += n;
    }
    return frames;
}

// A header of no chunk's id whose size runs past any file, and more such bytes.
std::vector<u8> BytesThatAreNoChunks()
{
    return {0x00, 0x93, 0x58, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02, 0x03, 0x04, 0x05};
}

std::vector<i32> Ramp(size_t count, i32 first, i32 step)
{
    std::vector<i32> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = first + i32(i) * step;
    return samples;
}
} // namespace

TEST(AudioCodecLibraryTests, SoxFilesGiveTheirFormatAndFrames)
{
    struct Case
    {
        const char* fName;
        EFamily fFamily;
        u16 fChannels;
        u32 fSampleFormat;
    };
    const Case kCases[] = {
        {"aiff-8-1.aiff", EFamily::kAIFF, 1, 8},     {"aiff-8-2.aiff", EFamily::kAIFF, 2, 8},
        {"aiff-16-1.aiff", EFamily::kAIFF, 1, 16},   {"aiff-16-2.aiff", EFamily::kAIFF, 2, 16},
        {"aiff-24-1.aiff", EFamily::kAIFF, 1, 24},   {"aiff-24-2.aiff", EFamily::kAIFF, 2, 24},
        {"aiff-32-2.aiff", EFamily::kAIFF, 2, 32},   {"aifc-16-1.aifc", EFamily::kAIFF, 1, 16},
        {"aifc-16-2.aifc", EFamily::kAIFF, 2, 16},   {"aifc-24-2.aifc", EFamily::kAIFF, 2, 24},
        {"aiff-16-4.aiff", EFamily::kAIFF, 4, 16},   {"wave-8-1.wav", EFamily::kWAVE, 1, 8},
        {"wave-8-2.wav", EFamily::kWAVE, 2, 8},      {"wave-16-1.wav", EFamily::kWAVE, 1, 16},
        {"wave-16-2.wav", EFamily::kWAVE, 2, 16},    {"wave-24-1.wav", EFamily::kWAVE, 1, 24},
        {"wave-24-2.wav", EFamily::kWAVE, 2, 24},    {"wave-32-1.wav", EFamily::kWAVE, 1, 32},
        {"wave-32-2.wav", EFamily::kWAVE, 2, 32},    {"wave-16-4.wav", EFamily::kWAVE, 4, 16},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fName);
        CBytesReader reader(ReadAudioFixture(c.fName));
        TOpened opened;
        Open(c.fFamily, reader, opened);
        ASSERT_EQ(opened.fStatus, kAudioCodecOK);
        EXPECT_EQ(opened.fFormat.fChannelCount, c.fChannels);
        EXPECT_EQ(opened.fFormat.fSampleFormat, c.fSampleFormat);
        EXPECT_EQ(opened.fFormat.fSampleRate, 44100u);
        EXPECT_EQ(opened.fFormat.fFrameCount, 4410u);
        EXPECT_EQ(opened.fFormat.fLoopKind, kLoopKindNone);
        EXPECT_EQ(opened.fFormat.fHasPitch, 0u);
        EXPECT_EQ(opened.fFormat.fRootKey, 60u);
        EXPECT_EQ(opened.fFormat.fHighKey, 127u);
        EXPECT_EQ(opened.fTempoSize, 0u);

        const std::vector<float> frames = ReadAllFrames(opened);
        const std::vector<i32> expected = ReadAudioFixtureFrames(c.fName);
        ASSERT_EQ(frames.size(), expected.size());
        // 32-bit samples lose their low 8 bits on the 24-bit scale; the others are exact.
        const float tolerance = c.fSampleFormat == 32 ? 1.0f : 0.0f;
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_NEAR(frames[i], float(expected[i]), tolerance) << "sample " << i;
    }
}

TEST(AudioCodecLibraryTests, BuiltFilesGiveTheDepthsAndByteOrdersSoxDoesNotWrite)
{
    struct Case
    {
        const char* fWhat;
        EFamily fFamily;
        std::vector<u8> fFile;
        u32 fSampleFormat;
        std::vector<float> fFrames;
    };
    TAIFFSpec aiff20;
    aiff20.fBits = 20;
    aiff20.fSamples = {0x12345 << 4, -(1 << 23)}; // left-justified in 3 bytes
    TAIFFSpec aiff22 = aiff20;
    aiff22.fBits = 22;
    TAIFFSpec sowt;
    sowt.fCompression = "sowt";
    sowt.fChannels = 2;
    sowt.fSamples = {0x1234, -2, 32767, -32768};
    TAIFFSpec twos = sowt;
    twos.fCompression = "twos";
    TWAVESpec wave20;
    wave20.fContainerBits = 24;
    wave20.fValidBits = 20;
    wave20.fSamples = {0x12345 << 4, -16};
    const Case kCases[] = {
        {"AIFF 20 bits", EFamily::kAIFF, BuildAIFF(aiff20), 20, {float(0x123450), -8388608.0f}},
        {"AIFF 22 bits", EFamily::kAIFF, BuildAIFF(aiff22), 22, {float(0x123450), -8388608.0f}},
        {"AIFF-C sowt", EFamily::kAIFF, BuildAIFF(sowt), kSampleFormatLittleEndian16,
         {float(0x123400), -512.0f, 32767 * 256.0f, -32768 * 256.0f}},
        {"AIFF-C twos", EFamily::kAIFF, BuildAIFF(twos), 16,
         {float(0x123400), -512.0f, 32767 * 256.0f, -32768 * 256.0f}},
        {"WAVE extensible 20 in 24", EFamily::kWAVE, BuildWAVE(wave20), 20, {float(0x123450), -16.0f}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        const TOpenedFile file(c.fFamily, c.fFile);
        ASSERT_EQ(file.fOpened.fStatus, kAudioCodecOK);
        EXPECT_EQ(file.fOpened.fFormat.fSampleFormat, c.fSampleFormat);
        EXPECT_EQ(ReadAllFrames(file.fOpened), c.fFrames);
    }
}

// Decisions of the libraries: a sustain loop played forward (variant 99) or forward and backward
// (100) is kind 44; an AIFF release loop and a WAVE loop played backward are kind 43. Loop ends
// are exclusive: an AIFF end marker lies between frames, a WAVE loop end names its last frame.
TEST(AudioCodecLibraryTests, LoopsAndPitchReachTheFormat)
{
    struct Case
    {
        const char* fWhat;
        EFamily fFamily;
        std::vector<u8> fFile;
        u32 fKind;
        u32 fVariant;
        i32 fStart;
        i32 fEnd;
    };
    auto aiff = [](TAIFFLoop sustain, TAIFFLoop release) {
        TAIFFSpec spec;
        spec.fSamples = Ramp(100, 0, 1);
        spec.fHasInstrument = true;
        spec.fInstrument.fSustain = sustain;
        spec.fInstrument.fRelease = release;
        spec.fMarkers = {{1, 10}, {2, 90}, {3, 20}, {4, 40}, {5, 0x80000005}};
        return BuildAIFF(spec);
    };
    auto wave = [](std::vector<TWAVELoop> loops) {
        TWAVESpec spec;
        spec.fSamples = Ramp(100, 0, 1);
        spec.fHasSampler = true;
        spec.fLoops = loops;
        return BuildWAVE(spec);
    };
    const Case kCases[] = {
        {"AIFF sustain forward", EFamily::kAIFF, aiff({1, 1, 2}, {}), kLoopKindSustain, kLoopVariantForward, 10, 90},
        {"AIFF sustain both ways", EFamily::kAIFF, aiff({2, 1, 2}, {1, 3, 4}), kLoopKindSustain,
         kLoopVariantForwardBackward, 10, 90},
        {"AIFF release only", EFamily::kAIFF, aiff({0, 1, 2}, {1, 3, 4}), kLoopKindOther, kLoopVariantForward, 20, 40},
        {"AIFF sustain with a missing marker", EFamily::kAIFF, aiff({1, 1, 9}, {}), kLoopKindNone,
         kLoopVariantForward, 0, 0},
        // A marker position past 2^31 - 1 is cut there rather than wrapped to a negative frame.
        {"AIFF marker beyond the signed range", EFamily::kAIFF, aiff({1, 5, 2}, {}), kLoopKindSustain,
         kLoopVariantForward, 0x7FFFFFFF, 90},
        {"AIFF no loop", EFamily::kAIFF, aiff({}, {}), kLoopKindNone, kLoopVariantForward, 0, 0},
        {"WAVE forward", EFamily::kWAVE, wave({{0, 10, 89}}), kLoopKindSustain, kLoopVariantForward, 10, 90},
        {"WAVE alternating", EFamily::kWAVE, wave({{1, 5, 5}, {0, 1, 2}}), kLoopKindSustain,
         kLoopVariantForwardBackward, 5, 6},
        {"WAVE backward", EFamily::kWAVE, wave({{2, 0, 99}}), kLoopKindOther, kLoopVariantForward, 0, 100},
        {"WAVE sampler without loops", EFamily::kWAVE, wave({}), kLoopKindNone, kLoopVariantForward, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        CBytesReader reader(c.fFile);
        TOpened opened;
        Open(c.fFamily, reader, opened);
        ASSERT_EQ(opened.fStatus, kAudioCodecOK);
        EXPECT_EQ(opened.fFormat.fLoopKind, c.fKind);
        EXPECT_EQ(opened.fFormat.fLoopVariant, c.fVariant);
        EXPECT_EQ(opened.fFormat.fLoopStart, c.fStart);
        EXPECT_EQ(opened.fFormat.fLoopEnd, c.fEnd);
        EXPECT_EQ(opened.fFormat.fHasPitch, 1u);
    }

    TAIFFSpec instrument;
    instrument.fHasInstrument = true;
    instrument.fInstrument = {72, -12, 60, 84, {}, {}};
    CBytesReader aiffReader(BuildAIFF(instrument));
    TOpened aiffOpened;
    Open(EFamily::kAIFF, aiffReader, aiffOpened);
    EXPECT_EQ(aiffOpened.fFormat.fRootKey, 72u);
    EXPECT_EQ(i8(aiffOpened.fFormat.fFineTune), -12);
    EXPECT_EQ(aiffOpened.fFormat.fLowKey, 60u);
    EXPECT_EQ(aiffOpened.fFormat.fHighKey, 84u);

    TWAVESpec sampler;
    sampler.fHasSampler = true;
    sampler.fUnityNote = 57;
    sampler.fPitchFraction = 0x80000000; // half a semitone
    CBytesReader waveReader(BuildWAVE(sampler));
    TOpened waveOpened;
    Open(EFamily::kWAVE, waveReader, waveOpened);
    EXPECT_EQ(waveOpened.fFormat.fRootKey, 57u);
    EXPECT_EQ(waveOpened.fFormat.fFineTune, 50u);
}

// The tempo map's chunk: in AIFF an application chunk of signature "QMTp" (preferred over others,
// which are reported when alone), its data after the signature; in WAVE a "QMTp" chunk.
TEST(AudioCodecLibraryTests, TempoMapChunksAreLocated)
{
    const std::vector<u8> tempo = BuildTempoMapData(3, {{0, 120000}});
    TAIFFSpec aiff;
    aiff.fSamples = Ramp(10, 0, 100);
    aiff.fApplications = {{"othr", {1, 2, 3}}, {"QMTp", tempo}};
    CBytesReader reader(BuildAIFF(aiff));
    TOpened opened;
    Open(EFamily::kAIFF, reader, opened);
    ASSERT_EQ(opened.fStatus, kAudioCodecOK);
    EXPECT_EQ(opened.fTempoSignature, 0x514D5470u);
    ASSERT_EQ(opened.fTempoSize, tempo.size());
    EXPECT_EQ(std::vector<u8>(reader.fBytes.begin() + opened.fTempoPosition,
                              reader.fBytes.begin() + opened.fTempoPosition + opened.fTempoSize),
              tempo);

    aiff.fApplications = {{"othr", {1, 2, 3}}};
    CBytesReader otherReader(BuildAIFF(aiff));
    TOpened other;
    Open(EFamily::kAIFF, otherReader, other);
    EXPECT_EQ(other.fTempoSignature, 0x6F746872u);
    EXPECT_EQ(other.fTempoSize, 3u);

    TWAVESpec wave;
    wave.fSamples = Ramp(10, 0, 100);
    wave.fTempoMap = tempo;
    CBytesReader waveReader(BuildWAVE(wave));
    TOpened waveOpened;
    Open(EFamily::kWAVE, waveReader, waveOpened);
    ASSERT_EQ(waveOpened.fTempoSize, tempo.size());
    EXPECT_EQ(std::vector<u8>(waveReader.fBytes.begin() + waveOpened.fTempoPosition,
                              waveReader.fBytes.begin() + waveOpened.fTempoPosition + waveOpened.fTempoSize),
              tempo);
}

// What other writers get wrong and the common readers read: every frame is where the file says,
// the rest does not hold together. Each file holds its frames whole, so it reads to the frames it
// was built with, or that sox reads from it. Pitch and the tempo map come from chunks after the frames, so they show that
// the walk found its way on after an odd chunk without its pad byte.
TEST(AudioCodecLibraryTests, QuirksOfOtherWritersKeepTheFramesWhole)
{
    auto cut = [](std::vector<u8> bytes, size_t count) {
        bytes.resize(bytes.size() - count);
        return bytes;
    };
    // As a writer leaves a header it never came back to.
    auto sizeZero = [](std::vector<u8> bytes) {
        std::fill(bytes.begin() + 4, bytes.begin() + 8, u8(0));
        return bytes;
    };
    // A "smpl" chunk of unity note 57 and no loops.
    TBytes sampler;
    for (u32 field : {0u, 0u, 22675u, 57u, 0u, 0u, 0u, 0u, 0u})
        PutLE32(sampler, field);
    const TBytes tempo = BuildTempoMapData(3, {{0, 120000}});
    const TBytes oddText = Text("odd");
    const TBytes notChunks = BytesThatAreNoChunks();
    TBytes id3v1 = Text("TAGSnare");
    id3v1.resize(128, ' ');

    TWAVESpec wave8; // 5 frames: an odd "data" chunk
    wave8.fContainerBits = 8;
    wave8.fSamples = {-128, -1, 0, 1, 127};
    TWAVESpec wave16;
    wave16.fChannels = 2;
    wave16.fSamples = Ramp(20, -32768, 3000);
    TWAVESpec wave24; // PCM and not extensible, as sox does not write 24 bits
    wave24.fChannels = 2;
    wave24.fContainerBits = 24;
    wave24.fSamples = Ramp(6, -8388608, 2796202);
    TAIFFSpec aiff8; // SSND of 8 + 5 bytes
    aiff8.fBits = 8;
    aiff8.fSamples = {-128, -1, 0, 1, 127};
    TAIFFSpec aiff16;
    aiff16.fChannels = 2;
    aiff16.fSamples = Ramp(20, -32768, 3000);

    auto wave = [](TWAVESpec spec, TFileLayout layout) {
        spec.fLayout = std::move(layout);
        return BuildWAVE(spec);
    };
    auto aiff = [](TAIFFSpec spec, TFileLayout layout) {
        spec.fLayout = std::move(layout);
        return BuildAIFF(spec);
    };
    // An old writer's quirk: 0 for the byte rate and the block align (bytes 28-33 when the format
    // chunk comes first); the frames are those sox reads from such a file.
    auto alignZero = [](std::vector<u8> bytes) {
        std::fill(bytes.begin() + 28, bytes.begin() + 34, u8(0));
        return bytes;
    };
    const std::vector<i32> soxAlignZero8 = ReadAudioFixtureFrames("wave-8-1-align-0.wav");
    const std::vector<i32> soxAlignZero16 = ReadAudioFixtureFrames("wave-16-2-align-0.wav");
    const std::vector<i32> soxAlignZero24 = ReadAudioFixtureFrames("wave-24-2-align-0.wav");
    // A chunk after the frames that the file's end cuts, its size's first byte printable or not,
    // after an odd chunk without its pad byte.
    auto lastChunkCut = [&](u8 sizeByte) {
        return cut(wave(wave16, {{}, {{"LIST", oddText}, {"junk", TBytes(0x100 + sizeByte, 0x11)}}, true, 0, {}}),
                   0x100);
    };
    // An odd chunk between the format and the frames whose pad byte is a letter, the frames the
    // RIFF's last chunk. Read from the pad byte on, the frames' header would begin a chunk that
    // swallows them and ends past the RIFF's end, where 16 frames of zeros wait, one chunk header
    // after it.
    auto letterPad = [&] {
        TBytes file = BuildWAVE(wave16);
        const size_t data = size_t(std::search(file.begin(), file.end(), std::begin("data"), std::end("data") - 1) -
                                   file.begin());
        TBytes odd = Text("LIST");
        PutLE32(odd, u32(oddText.size()));
        odd = Concat({odd, oddText, Text("d")});
        file.insert(file.begin() + i64(data), odd.begin(), odd.end());
        NSByteOrder::WriteLE32(file.data() + 4, u32(file.size() - 8));
        const size_t frames = data + odd.size();
        const size_t pseudoSize = size_t(file[frames + 3]) | size_t(file[frames + 4]) << 8 |
                                  size_t(file[frames + 5]) << 16 | size_t(file[frames + 6]) << 24;
        const size_t pseudoEnd = frames - 1 + 8 + pseudoSize + pseudoSize % 2;
        file.resize(pseudoEnd, 0);
        TBytes zeros = Text("data");
        PutLE32(zeros, 16 * 4);
        zeros.resize(zeros.size() + 16 * 4, 0);
        return Concat({file, zeros});
    };
    struct Case
    {
        const char* fWhat;
        EFamily fFamily;
        std::vector<u8> fFile;
        const std::vector<i32>& fSamples;
        u32 fScale;
        u32 fRootKey = 60;
        u32 fTempoSize = 0;
    };
    const u32 tempoSize = u32(tempo.size());
    const Case kCases[] = {
        // The writer of a real drum sample: "data" of odd size, no pad byte, the chunks after it one
        // byte early and the RIFF size 44 bytes short of the file.
        {"WAVE odd data without its pad, chunks after it, RIFF size short", EFamily::kWAVE,
         wave(wave8, {{}, {{"smpl", sampler}, {"LIST", oddText}}, true, -44, {}}), wave8.fSamples,
         65536, 57},
        {"WAVE odd chunk without its pad before the format", EFamily::kWAVE,
         wave(wave16, {{{"LIST", oddText}, {"bext", oddText}}, {}, true, 0, {}}), wave16.fSamples, 256},
        {"WAVE JUNK, PAD, id3 and odd chunks with their pads", EFamily::kWAVE,
         wave(wave16,
              {{{"JUNK", TBytes(28)}, {"id3 ", oddText}}, {{"PAD ", TBytes(3)}, {"smpl", sampler}}, false, 0, {}}),
         wave16.fSamples, 256, 57},
        {"WAVE RIFF size past the file", EFamily::kWAVE, wave(wave16, {{}, {{"LIST", oddText}}, false, 1000, {}}),
         wave16.fSamples, 256},
        {"WAVE RIFF size zero", EFamily::kWAVE, sizeZero(BuildWAVE(wave16)), wave16.fSamples, 256},
        {"WAVE bytes after the RIFF", EFamily::kWAVE, wave(wave16, {{}, {}, false, 0, Text("TAG ID3v1 title")}),
         wave16.fSamples, 256},
        // A tag appended by a tagger to a file whose RIFF size was 8 over already.
        {"WAVE ID3v1 tag after the RIFF, RIFF size past the file", EFamily::kWAVE,
         wave(wave16, {{}, {}, false, 8 + i64(id3v1.size()), id3v1}), wave16.fSamples, 256},
        {"WAVE a chunk after the data cut by the file's end", EFamily::kWAVE,
         cut(wave(wave16, {{}, {{"LIST", TBytes(40)}}, false, 0, {}}), 30), wave16.fSamples, 256},
        {"AIFF odd SSND without its pad, chunks after it", EFamily::kAIFF,
         aiff(aiff8, {{}, {{"ANNO", oddText}, {"APPL", Concat({Text("QMTp"), tempo})}}, true, 0, {}}),
         aiff8.fSamples, 65536, 60, tempoSize},
        {"AIFF odd NAME and COMT without their pads before COMM", EFamily::kAIFF,
         aiff(aiff16, {{{"NAME", oddText}, {"COMT", Bytes({0, 0})}, {"(c) ", oddText}}, {}, true, 0, {}}),
         aiff16.fSamples, 256},
        {"AIFF FORM size past the file", EFamily::kAIFF, aiff(aiff16, {{}, {}, false, 4096, {}}), aiff16.fSamples, 256},
        {"AIFF FORM size short of its chunks", EFamily::kAIFF, aiff(aiff16, {{}, {}, false, -60, {}}),
         aiff16.fSamples, 256},
        {"AIFF bytes that are no chunks after the FORM", EFamily::kAIFF, aiff(aiff16, {{}, {}, false, 0, notChunks}),
         aiff16.fSamples, 256},
        // The frames are in: a chunk cut by the file's end, or bytes that are no chunk header,
        // end the walk whatever a byte of them holds, as they do after a RIFF or FORM of the
        // right size.
        {"WAVE a chunk cut by the file's end after an odd chunk without its pad, its size's first byte printable",
         EFamily::kWAVE, lastChunkCut(0x41), wave16.fSamples, 256},
        {"WAVE a chunk cut by the file's end after an odd chunk without its pad, its size's first byte not",
         EFamily::kWAVE, lastChunkCut(0x88), wave16.fSamples, 256},
        {"WAVE RIFF size zero, bytes that are no chunks after the RIFF", EFamily::kWAVE,
         sizeZero(wave(wave16, {{}, {}, false, 0, notChunks})), wave16.fSamples, 256},
        {"WAVE RIFF size short of its chunks, bytes that are no chunks after the RIFF", EFamily::kWAVE,
         wave(wave16, {{}, {}, false, -8, notChunks}), wave16.fSamples, 256},
        {"AIFF FORM size zero, bytes that are no chunks after the FORM", EFamily::kAIFF,
         sizeZero(aiff(aiff16, {{}, {}, false, 0, notChunks})), aiff16.fSamples, 256},
        {"WAVE byte rate and block align 0, 8 bits mono by sox", EFamily::kWAVE,
         ReadAudioFixture("wave-8-1-align-0.wav"), soxAlignZero8, 1},
        {"WAVE byte rate and block align 0, 16 bits stereo by sox", EFamily::kWAVE,
         ReadAudioFixture("wave-16-2-align-0.wav"), soxAlignZero16, 1},
        {"WAVE byte rate and block align 0, extensible 24 bits stereo by sox", EFamily::kWAVE,
         ReadAudioFixture("wave-24-2-align-0.wav"), soxAlignZero24, 1},
        {"WAVE byte rate and block align 0, PCM 24 bits stereo", EFamily::kWAVE, alignZero(BuildWAVE(wave24)),
         wave24.fSamples, 1},
        // The chunks after the pad byte hold the frames inside the RIFF: they are the frames.
        {"WAVE a letter for the pad byte of an odd chunk, other frames past the RIFF's end", EFamily::kWAVE,
         letterPad(), wave16.fSamples, 256},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        const TOpenedFile file(c.fFamily, c.fFile);
        EXPECT_EQ(file.fOpened.fStatus, kAudioCodecOK);
        if (file.fOpened.fStatus != kAudioCodecOK)
            continue;
        EXPECT_EQ(file.fOpened.fFormat.fRootKey, c.fRootKey);
        EXPECT_EQ(file.fOpened.fTempoSize, c.fTempoSize);
        std::vector<float> expected;
        for (i32 sample : c.fSamples)
            expected.push_back(float(sample * i32(c.fScale)));
        EXPECT_EQ(ReadAllFrames(file.fOpened), expected);
    }
}

TEST(AudioCodecLibraryTests, BrokenFilesFailWithTheirStatus)
{
    const std::vector<u8> aiff = ReadAudioFixture("aiff-16-2.aiff");
    const std::vector<u8> wave = ReadAudioFixture("wave-16-2.wav");
    auto cut = [](std::vector<u8> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto patched = [](std::vector<u8> bytes, size_t offset, const std::string& text) {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        return bytes;
    };
    auto offsetOf = [](const std::vector<u8>& bytes, const std::string& text) {
        return size_t(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
    };
    TAIFFSpec compressed;
    compressed.fCompression = "ima4";
    TAIFFSpec noChannels;
    noChannels.fChannels = 0;
    TWAVESpec floats;
    floats.fFormatTag = 3;
    floats.fContainerBits = 32;
    floats.fSamples = {0};
    TWAVESpec listFirstSpec;
    listFirstSpec.fSamples = {1, 2};
    listFirstSpec.fLayout.fChunksFirst = {{"LIST", TBytes(4)}};
    const std::vector<u8> listFirst = BuildWAVE(listFirstSpec);
    TWAVESpec samplerAfterSpec = listFirstSpec;
    samplerAfterSpec.fLayout = {{}, {{"smpl", TBytes(36)}}, false, 0, {}};
    const std::vector<u8> samplerAfter = BuildWAVE(samplerAfterSpec);
    TAIFFSpec applicationAfterSpec;
    applicationAfterSpec.fSamples = {1, 2};
    applicationAfterSpec.fLayout.fChunksAfter = {{"APPL", Text("QMTpTEMPOMAP")}};
    const std::vector<u8> applicationAfter = BuildAIFF(applicationAfterSpec);
    TWAVESpec notChunksAfterSpec = listFirstSpec;
    const TBytes notChunks = BytesThatAreNoChunks();
    notChunksAfterSpec.fLayout = {{}, {}, false, i64(notChunks.size()), notChunks};
    TWAVESpec ramp;
    ramp.fSamples = Ramp(20, -32768, 3000);
    const std::vector<u8> unfinished = BuildWAVE(ramp);
    struct Case
    {
        const char* fWhat;
        EFamily fFamily;
        std::vector<u8> fFile;
        u32 fStatus;
    };
    const Case kCases[] = {
        {"AIFF cut in its frames", EFamily::kAIFF, cut(aiff, aiff.size() - 100), kAudioCodecFormatViolation},
        {"AIFF cut in its header", EFamily::kAIFF, cut(aiff, 10), kAudioCodecFormatViolation},
        {"AIFF empty", EFamily::kAIFF, {}, kAudioCodecFormatViolation},
        {"AIFF of another form", EFamily::kAIFF, patched(aiff, 8, "8SVX"), kAudioCodecFormatViolation},
        {"AIFF without COMM", EFamily::kAIFF, patched(aiff, offsetOf(aiff, "COMM"), "XXXX"),
         kAudioCodecFormatViolation},
        {"AIFF-C compressed", EFamily::kAIFF, BuildAIFF(compressed), kAudioCodecUnsupported},
        {"AIFF without channels", EFamily::kAIFF, BuildAIFF(noChannels), kAudioCodecFormatViolation},
        {"WAVE cut in its frames", EFamily::kWAVE, cut(wave, wave.size() - 1), kAudioCodecFormatViolation},
        {"WAVE cut in its header", EFamily::kWAVE, cut(wave, 30), kAudioCodecFormatViolation},
        {"not a WAVE", EFamily::kWAVE, patched(wave, 0, "RIFX"), kAudioCodecFormatViolation},
        {"WAVE of floats", EFamily::kWAVE, BuildWAVE(floats), kAudioCodecUnsupported},
        // The bytes of one format under the other's name.
        {"AIFF read as WAVE", EFamily::kWAVE, aiff, kAudioCodecFormatViolation},
        {"WAVE read as AIFF", EFamily::kAIFF, wave, kAudioCodecFormatViolation},
        // Cut chunks: before the frames were found, or a chunk that gives the loop or tempo map.
        {"WAVE chunk before the data past the end", EFamily::kWAVE, patched(listFirst, 16, "\xFF\xFF\xFF\x7F"),
         kAudioCodecFormatViolation},
        {"WAVE smpl cut by the file's end", EFamily::kWAVE, cut(samplerAfter, samplerAfter.size() - 4),
         kAudioCodecFormatViolation},
        {"AIFF APPL cut by the file's end", EFamily::kAIFF, cut(applicationAfter, applicationAfter.size() - 4),
         kAudioCodecFormatViolation},
        // Bytes after the frames that are no chunks, where the RIFF size says chunks go on: they
        // may as well be frames a size left out.
        {"WAVE bytes that are no chunks after the data", EFamily::kWAVE, BuildWAVE(notChunksAfterSpec),
         kAudioCodecFormatViolation},
        // A recording whose header was never finished: its frames follow an empty "data" chunk.
        {"WAVE RIFF and data sizes zero", EFamily::kWAVE,
         patched(patched(unfinished, 4, std::string(4, '\0')), offsetOf(unfinished, "data") + 4, std::string(4, '\0')),
         kAudioCodecFormatViolation},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        CBytesReader reader(c.fFile);
        TOpened opened;
        Open(c.fFamily, reader, opened);
        EXPECT_EQ(opened.fStatus, c.fStatus);
        EXPECT_EQ(opened.fReader, nullptr);
    }
}

// A status of the caller's byte reader comes back from the library as itself, a failure code
// tunnelled through the status included.
TEST(AudioCodecLibraryTests, ByteReaderStatusesPassThrough)
{
    // A failure code of no object type: (kind << 24) | 0xBA.
    const u32 tunnelled = 100000 + ((u32(NSQuorral::kFailureCode_RuntimeError_SilentAbort) << 24) | 0xBA);
    // One whose object type is row 3 of the program's own table (group 2), which the library
    // does not know: it must come back unchanged all the same.
    const u32 applicationType =
        100000 + ((u32(NSQuorral::kFailureCode_RuntimeError_NotFound) << 24) | (2 << 16) | (3 << 8) | 0xBA);
    for (u32 status : {kAudioCodecReadFailure, kAudioCodecDiskFull, tunnelled, applicationType})
    {
        for (EFamily family : {EFamily::kAIFF, EFamily::kWAVE})
        {
            CBytesReader reader(ReadAudioFixture(family == EFamily::kAIFF ? "aiff-16-1.aiff" : "wave-16-1.wav"));
            TOpened opened;
            reader.fStatus = status;
            Open(family, reader, opened);
            EXPECT_EQ(opened.fStatus, status);

            // And from a sample reader that was opened before the reader failed.
            reader.fStatus = kAudioCodecOK;
            TOpened good;
            Open(family, reader, good);
            ASSERT_EQ(good.fStatus, kAudioCodecOK);
            reader.fStatus = status;
            float frames[4];
            EXPECT_EQ(good.fReader->ReadFrames(0, frames, 4), status);
        }
    }
}

TEST(AudioCodecLibraryTests, MisuseIsRefused)
{
    u32 status = kAudioCodecOK;
    EXPECT_EQ(Corliss_Create("IUndine", &status), nullptr);
    EXPECT_EQ(status, kAudioCodecUnsupported);
    EXPECT_EQ(Undine_Create("ICorliss", &status), nullptr);
    EXPECT_EQ(status, kAudioCodecUnsupported);

    CBytesReader reader(ReadAudioFixture("wave-16-1.wav"));
    TOpened opened;
    Open(EFamily::kWAVE, reader, opened);
    ASSERT_EQ(opened.fStatus, kAudioCodecOK);
    std::vector<float> frames(kMaxFramesPerRead + 1);
    EXPECT_EQ(opened.fReader->ReadFrames(0, frames.data(), kMaxFramesPerRead + 1), kAudioCodecInvalidArgument);
    EXPECT_EQ(opened.fReader->ReadFrames(4400, frames.data(), 11), kAudioCodecInvalidArgument);
    EXPECT_EQ(opened.fReader->ReadFrames(4400, frames.data(), 10), kAudioCodecOK);
    EXPECT_EQ(opened.fReader->ReadFrames(0, nullptr, 1), kAudioCodecInvalidArgument);

    IUndine* library = Undine_Create("IUndine", &status);
    NSUndine::TChunkLocation location{};
    TFormatInfo format{};
    EXPECT_EQ(library->OpenSampleReader(nullptr, 10, &format, &location, &status), nullptr);
    EXPECT_EQ(status, kAudioCodecInvalidArgument);
    library->Release();
}
