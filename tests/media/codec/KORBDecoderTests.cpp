/*
 * Exercises the KORB decoder against the real encoder and against hand-made code words. Most round
 * trips make a signal, encode it to bytes, decode those bytes and compare the samples with the
 * interleaved original. Whole streams go through a header and a media object, while tests that
 * split runs or count words drive a decompressor object directly, because it carries the channel
 * averages and the read position from one decode call to the next. The remaining tests feed cut,
 * random or impossible input and expect a format violation instead of a hang or a stray write.
 */
#include "media/codec/KORBDecoder.h"
#include "media/codec/KORBHeader.h"

#include "base/ExceptionClasses.h"
#include "tests/media/codec/KORBSignals.h"
#include "tests/support/MediaBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NSFerrant;
using namespace NSTestSupport;

namespace
{
// Hands out the words of a vector one at a time, so a test sees exactly which words a decode took.
class CWordByWordDecompressor : public COptimizedKORBDecompressor
{
public:
    explicit CWordByWordDecompressor(std::vector<u32> words) : fWords(std::move(words)) {}
    // Exposes a window of exactly one word, so fFetched equals the number of words the decoder
    // asked for. The window points into fWords, which must therefore not be resized while
    // decoding. A request past the end throws before fFetched is raised, and it throws
    // std::underflow_error so that running dry can be told apart from the decoder's own
    // XFormatViolation.
    void FetchWords() override
    {
        if (fFetched == fWords.size())
            throw std::underflow_error("no more words");
        fNextWord = fWords.data() + fFetched;
        fEndWord = fNextWord + 1;
        ++fFetched;
    }
    std::vector<u32> fWords;
    size_t fFetched = 0;
};

TKORBHeader HeaderFor(const TKORBSignal& signal)
{
    TKORBHeader header;
    header.fFrameCount = u32(signal.fFirst.size());
    header.fChannelCount = u8(signal.fChannels);
    header.fBitsPerSample = u8(signal.fBits);
    return header;
}

// Decodes a whole code area into one value per sample, interleaved, through the 32-bit or the
// 16-bit path as the signal's depth asks.
std::vector<i32> DecodeCodes(const TKORBSignal& signal, const std::vector<u8>& codes)
{
    const TKORBHeader header = HeaderFor(signal);
    COwnedMemoryMedia media(i64(codes.size()), codes.data());
    std::vector<i32> samples(signal.fFirst.size() * signal.fChannels);
    if (signal.fBits == 24)
    {
        DecodeKORBToInt32(header, media, samples.data());
        return samples;
    }
    // The 16-bit path writes i16 values, so it needs its own buffer; the copy then sign-extends
    // them so both depths compare as i32.
    std::vector<i16> narrow(samples.size());
    DecodeKORBToInt16(header, media, narrow.data());
    std::copy(narrow.begin(), narrow.end(), samples.begin());
    return samples;
}

std::vector<i32> Interleaved(const TKORBSignal& signal)
{
    std::vector<i32> samples;
    for (size_t i = 0; i < signal.fFirst.size(); ++i)
    {
        samples.push_back(signal.fFirst[i]);
        if (signal.fChannels == 2)
            samples.push_back(signal.fSecond[i]);
    }
    return samples;
}

// Reads the bytes as big-endian words, the order in which the bit stream writes them: 82 08 20 00
// becomes 0x82082000. Bytes left over after the last whole word are dropped.
std::vector<u32> WordsOf(const std::vector<u8>& bytes)
{
    std::vector<u32> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = NSByteOrder::ReadBE32(bytes.data() + 4 * i);
    return words;
}

struct RoundTripCase
{
    EKORBSignal shape;
    u32 bits;
    u32 channels;
    u32 frames;
};

// Shared by three tests, so a new row must hold for whole-stream decoding, for random run lengths
// and for the exact word count.
const RoundTripCase kRoundTrips[] = {
    {EKORBSignal::kSilence, 16, 1, 5000},
    {EKORBSignal::kSilence, 24, 2, 5000},
    {EKORBSignal::kAntiPhaseSquare, 16, 2, 9000},
    {EKORBSignal::kAntiPhaseSquare, 24, 2, 9000},
    {EKORBSignal::kAntiPhaseSquare, 24, 1, 9000},
    {EKORBSignal::kFullScaleNoise, 16, 1, 9000},
    {EKORBSignal::kFullScaleNoise, 16, 2, 9000},
    {EKORBSignal::kFullScaleNoise, 24, 1, 9000},
    {EKORBSignal::kFullScaleNoise, 24, 2, 9000},
    // Codes longer than the decoder's word buffer, read in several fills.
    {EKORBSignal::kFullScaleNoise, 24, 2, 30000},
    {EKORBSignal::kTones, 16, 1, 20000},
    {EKORBSignal::kTones, 16, 2, 20000},
    {EKORBSignal::kTones, 24, 2, 20000},
    {EKORBSignal::kImpulses, 16, 2, 9000},
    {EKORBSignal::kImpulses, 24, 1, 9000},
    {EKORBSignal::kTones, 24, 2, 1},
    {EKORBSignal::kTones, 16, 1, 4096},
    {EKORBSignal::kTones, 16, 2, 4097},
};
} // namespace

TEST(KORBDecoder, RoundTripsAreBitExact)
{
    for (const RoundTripCase& c : kRoundTrips)
    {
        const TKORBSignal signal = MakeKORBSignal(c.shape, c.bits, c.channels, c.frames);
        EXPECT_EQ(DecodeCodes(signal, EncodeKORBSignal(signal)), Interleaved(signal))
            << "shape " << int(c.shape) << " bits " << c.bits << " channels " << c.channels << " frames "
            << c.frames;
    }
}

TEST(KORBDecoder, RunSizesOnEitherSideLeaveNoMark)
{
    for (const RoundTripCase& c : kRoundTrips)
    {
        const TKORBSignal signal = MakeKORBSignal(c.shape, c.bits, c.channels, c.frames, 3);
        // The fixed seed makes the runs repeatable. Encoder and decoder draw from the same
        // generator one after the other, so their run boundaries generally fall on different
        // frames.
        std::mt19937 random(11);
        std::uniform_int_distribution<u32> runLength(1, 3000);
        const std::vector<u8> codes = EncodeKORBSignal(signal, [&](u32) { return runLength(random); });
        COwnedMemoryMedia media(i64(codes.size()), codes.data());
        // Must outlive the loop: each run continues from the bit position and channel state that
        // the previous one left here.
        COptimizedKORBDecompressorFromMedia decompressor(media);
        std::vector<i32> samples(signal.fFirst.size() * c.channels);
        for (u32 done = 0; done < c.frames;)
        {
            // Clamped to the frames that remain, so the last run cannot write past samples.
            const u32 n = std::min(runLength(random), c.frames - done);
            i32* out = samples.data() + done * c.channels;
            if (c.channels == 2)
                DecodeKORBStereo32(decompressor, n, out);
            else
                DecodeKORBMono32(decompressor, n, out);
            done += n;
        }
        // The 32-bit functions are used for both depths here; for a 16-bit signal only the low 16
        // bits, sign-extended, are compared.
        if (c.bits == 16)
            for (i32& sample : samples)
                sample = i16(sample);
        EXPECT_EQ(samples, Interleaved(signal)) << "shape " << int(c.shape) << " bits " << c.bits;
    }
}

TEST(KORBDecoder, EveryWayOfSplittingTheRunsDecodesTheSame)
{
    const TKORBSignal signal = MakeKORBSignal(EKORBSignal::kTones, 24, 2, 11);
    const std::vector<u8> codes = EncodeKORBSignal(signal);
    // Each bit of split marks a run boundary after that frame: all 2^10 ways.
    for (u32 split = 0; split < (1u << 10); ++split)
    {
        COwnedMemoryMedia media(i64(codes.size()), codes.data());
        COptimizedKORBDecompressorFromMedia decompressor(media);
        std::vector<i32> samples(22);
        for (u32 frame = 0; frame < 11;)
        {
            // Extends the run until a set bit or the last frame ends it. With split = 5 (bits 0
            // and 2) the runs are 1, 2 and 8 frames; split = 0 gives one run of 11, and 1023 gives
            // eleven runs of one.
            u32 n = 1;
            while (frame + n < 11 && !(split & (1u << (frame + n - 1))))
                ++n;
            DecodeKORBStereo32(decompressor, n, samples.data() + 2 * frame);
            frame += n;
        }
        ASSERT_EQ(samples, Interleaved(signal)) << "split " << split;
    }
}

TEST(KORBDecoder, ExampleStreamTakesOnlyItsFirstWord)
{
    // The first word holds four codes of 100000, 24 bits in all. The second word is there to be
    // fetched, so a decoder that reads ahead would show up in fFetched.
    CWordByWordDecompressor decompressor({0x82082000, 0x00000000});
    // Filled with ones so that a decode that writes nothing cannot pass for four zero samples.
    i16 samples[4] = {1, 1, 1, 1};
    DecodeKORBMono16(decompressor, 4, samples);
    EXPECT_EQ(std::vector<i16>(samples, samples + 4), std::vector<i16>(4, 0));
    EXPECT_EQ(decompressor.fFetched, 1u);
}

TEST(KORBDecoder, BaseDecompressorHasNoWordsBeyondThoseItIsGiven)
{
    const u32 words[] = {0x82082000};
    COptimizedKORBDecompressor decompressor;
    decompressor.fNextWord = words;
    decompressor.fEndWord = words + 1;
    i16 samples[4] = {1, 1, 1, 1};
    DecodeKORBMono16(decompressor, 4, samples);
    // The eight bits left in the word are all zero, so the fifth code's unary part is still open
    // when the word ends.
    EXPECT_EQ(std::vector<i16>(samples, samples + 4), std::vector<i16>(4, 0));
    // A fifth sample needs bits past the word: the base class has none to fetch.
    EXPECT_THROW(DecodeKORBMono16(decompressor, 1, samples), std::underflow_error);
}

TEST(KORBDecoder, WordsAreTakenOnlyWhenABitIsNeeded)
{
    // Streams cut right after their last code bit's word decode without asking for another.
    for (const RoundTripCase& c : kRoundTrips)
    {
        // Shortened to at most 700 frames.
        const TKORBSignal signal = MakeKORBSignal(c.shape, c.bits, c.channels, std::min(c.frames, 700u));
        std::vector<u32> words = WordsOf(EncodeKORBSignal(signal));
        words.pop_back(); // the zero word of the second flush
        CWordByWordDecompressor decompressor(words);
        std::vector<i32> samples(signal.fFirst.size() * c.channels);
        if (c.channels == 2)
            DecodeKORBStereo32(decompressor, u32(signal.fFirst.size()), samples.data());
        else
            DecodeKORBMono32(decompressor, u32(signal.fFirst.size()), samples.data());
        if (c.bits == 16)
            for (i32& sample : samples)
                sample = i16(sample);
        EXPECT_EQ(samples, Interleaved(signal));
        // Every fetched word was needed: the last one holds code bits.
        EXPECT_EQ(decompressor.fFetched, words.size()) << "shape " << int(c.shape);
    }
}

TEST(KORBDecoder, FrameCountOfZeroReadsNothing)
{
    // The media is empty and the output pointer is null, so the decode has nothing it could read
    // or write.
    COwnedMemoryMedia media(0);
    TKORBHeader header;
    header.fChannelCount = 2;
    header.fBitsPerSample = 16;
    DecodeKORBToInt16(header, media, nullptr);
    EXPECT_EQ(media.fPosition, 0);
}

TEST(KORBDecoder, LargestValueAtTheSmallestParameterDecodes)
{
    // The longest code a valid stream holds: m = 1 and the residual -2^31 (value 2^32 - 1).
    TKORBChannelState state;
    // Averages of 31 give m = ((31 + 12) * 3) >> 7 = 129 >> 7 = 1. As they are all equal, no
    // higher order is strictly better and order 0 is used, which codes the sample itself.
    for (u32& average : state.fAverage)
        average = 31;
    COwnedMemoryMedia media(0);
    {
        // The inner block matters: the bit stream's destructor flushes the last bits, and they
        // must be in the media before decoding starts. The code takes 137 bits: 106 zeros, a 1 bit
        // and a 30-bit remainder.
        COutputBitStream bits(media);
        TKORBEncoder encoder(bits, 1);
        // A copy, since encoding updates the averages and the decoder has to start from the same
        // untouched state.
        TKORBChannelState coding = state;
        EncodeKORBSample(encoder, coding, 0x80000000);
    }
    COptimizedKORBDecompressorFromMedia decompressor(media);
    decompressor.fFirst = state;
    // Writing moved the position to the end of the codes, so it is set back before the first
    // fetch.
    media.fPosition = 0;
    i32 sample = 0;
    DecodeKORBMono32(decompressor, 1, &sample);
    EXPECT_EQ(sample, i32(0x80000000));
}

TEST(KORBDecoder, StreamCutInsideItsCodesFails)
{
    const TKORBSignal signal = MakeKORBSignal(EKORBSignal::kTones, 16, 2, 3000);
    std::vector<u8> codes = EncodeKORBSignal(signal);
    codes.resize(codes.size() - 8); // both trailing words, the last with code bits
    for (size_t extra = 0; extra < 4; ++extra)
    {
        std::vector<u8> cut = codes;
        cut.insert(cut.end(), extra, 0xFF); // bytes short of a word are never read
        try
        {
            DecodeCodes(signal, cut);
            // Records the failure without throwing, so the handler below does not swallow it and
            // the remaining lengths still run.
            ADD_FAILURE() << "a cut stream decoded";
        }
        catch (const NSQuorral::XFormatViolation& failure)
        {
            EXPECT_STREQ(failure.what(), "zero length sample");
        }
    }
}

TEST(KORBDecoder, TrailingBytesShortOfAWordAreNeverRead)
{
    const TKORBSignal signal = MakeKORBSignal(EKORBSignal::kTones, 16, 1, 2000);
    std::vector<u8> codes = EncodeKORBSignal(signal);
    // Drops only the zero word of the second flush; all code bits remain, so the decode must
    // succeed despite the three stray bytes.
    codes.resize(codes.size() - 4);
    codes.insert(codes.end(), {0xAB, 0xCD, 0xEF});
    EXPECT_EQ(DecodeCodes(signal, codes), Interleaved(signal));
}

TEST(KORBDecoder, HeadersItCannotTrustAreRefused)
{
    struct Case
    {
        u32 frames;
        u8 channels;
        u8 bits;
        i64 codeBytes;
    };
    // A code takes at least one bit, so 100 bytes can hold at most 800 samples: 801 mono frames or
    // 401 stereo frames are too many. The other rows have a channel count other than 1 or 2, a
    // depth other than 16 or 24, a huge frame count, or no code bytes at all.
    const Case refused[] = {
        {10, 0, 16, 100}, {10, 3, 16, 100},  {10, 1, 8, 100},   {10, 1, 32, 100},
        {10, 2, 0, 100},  {801, 1, 16, 100}, {401, 2, 24, 100}, {0xFFFFFFFF, 2, 16, 1 << 20},
        {1, 1, 16, 0},
    };
    for (const Case& c : refused)
    {
        TKORBHeader header;
        header.fFrameCount = c.frames;
        header.fChannelCount = c.channels;
        header.fBitsPerSample = c.bits;
        EXPECT_THROW(CheckKORBHeader(header, c.codeBytes), NSQuorral::XFormatViolation)
            << c.frames << " frames, " << int(c.channels) << " channels, " << int(c.bits) << " bits";
        // The decoder checks before it writes a sample.
        std::vector<u8> codes(size_t(std::min<i64>(c.codeBytes, 4096)), 0x55);
        // Capped at 4096 bytes, which is still far too short for the row with the huge frame
        // count.
        COwnedMemoryMedia media(i64(codes.size()), codes.data());
        EXPECT_THROW(DecodeKORBToInt32(header, media, nullptr), NSQuorral::XFormatViolation);
    }
    // Exactly at the limit: 400 frames of 2 channels are 800 samples for 800 bits.
    TKORBHeader fits;
    fits.fFrameCount = 400;
    fits.fChannelCount = 2;
    fits.fBitsPerSample = 24;
    EXPECT_NO_THROW(CheckKORBHeader(fits, 100));
}

TEST(KORBDecoder, ParameterOfZeroIsAFormatViolation)
{
    CWordByWordDecompressor decompressor({0xFFFFFFFF});
    // Gives m = (12 * 3) >> 7 = 0, a parameter no code can be read with.
    for (u32& average : decompressor.fFirst.fAverage)
        average = 0;
    i32 sample;
    EXPECT_THROW(DecodeKORBMono32(decompressor, 1, &sample), NSQuorral::XFormatViolation);
}

TEST(KORBDecoder, UnaryRunsLongerThanAnyCodeAreRefused)
{
    // From m = 1, fifteen groups of seven zero bits grow m to 2^30, and one more zero bit makes
    // the largest value a code can hold; a sixteenth group would wrap m to 0.
    for (u32 zeros : {105u, 106u, 107u, 112u, 118u, 130u})
    {
        // Builds the run of zeros followed by a single 1 bit. For 106 zeros that is three zero
        // words and then 0x80000000 >> 10; the extra zero word supplies the remainder bits.
        std::vector<u32> words(zeros / 32, 0);
        words.push_back(0x80000000u >> (zeros % 32));
        words.push_back(0);
        CWordByWordDecompressor decompressor(words);
        for (u32& average : decompressor.fFirst.fAverage)
            average = 31;
        i32 sample;
        // Fifteen groups add up to 2505397587. One more step of 2^30 still fits in 32 bits, but a
        // second, at 107 zeros, would pass 2^32 - 1.
        if (zeros <= 106)
            EXPECT_NO_THROW(DecodeKORBMono32(decompressor, 1, &sample)) << zeros;
        else
            EXPECT_THROW(DecodeKORBMono32(decompressor, 1, &sample), NSQuorral::XFormatViolation) << zeros;
    }
}

TEST(KORBDecoder, EndlessZeroBitsStopEarly)
{
    // Far more zero bits than any code holds: refused after a few words, not read to the end.
    CWordByWordDecompressor decompressor(std::vector<u32>(100000, 0));
    i32 sample;
    // The exception type matters: reading to the end of the words would raise std::underflow_error
    // instead.
    EXPECT_THROW(DecodeKORBMono32(decompressor, 1, &sample), NSQuorral::XFormatViolation);
    EXPECT_LT(decompressor.fFetched, 10u);
}

TEST(KORBDecoder, RandomWordsFailCleanlyOrDecode)
{
    // Damaged codes have no check value: they decode to wrong samples or fail as a format
    // violation, never write outside the output and never hang.
    std::mt19937 random(5);
    for (int trial = 0; trial < 300; ++trial)
    {
        std::vector<u8> codes(size_t(4 * std::uniform_int_distribution<int>(0, 64)(random)));
        for (u8& byte : codes)
            byte = u8(random());
        // Every third trial starts with a long stretch of zero bits, which random bytes alone
        // would hardly produce.
        if (trial % 3 == 0 && !codes.empty())
            std::fill(codes.begin(), codes.begin() + codes.size() / 2, 0);
        TKORBHeader header;
        // Four consecutive trials cover both channel counts at both depths.
        header.fChannelCount = u8(1 + trial % 2);
        header.fBitsPerSample = trial % 4 < 2 ? 16 : 24;
        // The largest frame count the header check accepts, one sample per bit, so decoding starts
        // and is likely to run out of codes.
        header.fFrameCount = u32(codes.size() * 8 / header.fChannelCount);
        // Guard values behind the output show any write past its end.
        std::vector<i32> out(size_t(header.fFrameCount) * header.fChannelCount + 16, 0x5A5A5A5A);
        COwnedMemoryMedia media(i64(codes.size()), codes.data());
        try
        {
            DecodeKORBToInt32(header, media, out.data());
        }
        catch (const NSQuorral::XFormatViolation&)
        {
        }
        for (size_t i = out.size() - 16; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0x5A5A5A5A) << "trial " << trial;
    }
}
