/*
 * Turns a package file's raw bytes into a TIndependentPackage, checking each field against the
 * others on the way. ReadPackageIndependently loads the whole file, reads the fixed header and the
 * information block, then walks the index and cuts each entry's bytes out of the data area.
 * Compressed entries go through Inflate, and packed samples through Decode, which draws code words
 * from a CBitReader into one CChannelPredictor per channel. Faults are reported as non-fatal
 * GoogleTest failures and reading goes on where it can, so the caller must be inside a running
 * test and may get a partial result.
 */
#include "tests/packing/IndependentPackageReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <iterator>

namespace NSPackingTests
{
namespace
{
constexpr std::size_t kCreatorBlockBytes = 256;
// The magic and the size field take 4 bytes each, so the information block starts at 8 + 256 =
// 264.
constexpr std::size_t kInfoOffset = 8 + kCreatorBlockBytes;

// Reads big-endian fields in sequence. It holds a reference, so the vector must outlive the
// cursor. After a failed read the position stays at the end, so later reads fail too and give
// zeros or empty texts instead of misaligned data.
class CCursor
{
public:
    explicit CCursor(const std::vector<u8>& bytes, std::size_t position) : fBytes(bytes), fPosition(position)
    {
    }

    // A read that ends exactly at the last byte passes: position 6 and count 4 in 10 bytes.
    bool Has(std::size_t count) const { return fPosition + count <= fBytes.size(); }
    u32 U32()
    {
        if (!Has(4))
            return Fail<u32>("u32 past the end");
        const u32 value = (u32(fBytes[fPosition]) << 24) | (u32(fBytes[fPosition + 1]) << 16) |
                          (u32(fBytes[fPosition + 2]) << 8) | u32(fBytes[fPosition + 3]);
        fPosition += 4;
        return value;
    }
    u8 U8()
    {
        if (!Has(1))
            return Fail<u8>("u8 past the end");
        return fBytes[fPosition++];
    }
    // A count and that many Windows-1252 bytes; or, for a text that form cannot hold, the mark
    // 0xFFFFFFFF, the version 1.0.0 in its short form, a count and that many UTF-8 bytes.
    std::string Name()
    {
        u32 count = U32();
        if (count == 0xFFFFFFFF)
        {
            // The mark 0xBC and the four version bytes must all match before the second count can
            // be trusted to be a count.
            for (const u8 expected : {0xBC, 1, 0, 0, 0})
                if (U8() != expected)
                    return Fail<std::string>("UTF-8 name of another version");
            count = U32();
        }
        if (!Has(count))
            return Fail<std::string>("name past the end");
        std::string text(fBytes.begin() + std::ptrdiff_t(fPosition),
                         fBytes.begin() + std::ptrdiff_t(fPosition + count));
        fPosition += count;
        return text;
    }
    std::size_t Position() const { return fPosition; }

private:
    template <class T> T Fail(const char* what)
    {
        ADD_FAILURE() << what << " at " << fPosition;
        fPosition = fBytes.size();
        return T();
    }
    const std::vector<u8>& fBytes;
    std::size_t fPosition;
};

// Compressed entry: a mark, the unpacked size, then the file as one zlib stream that ends with
// the entry.
std::vector<u8> Inflate(const TIndependentEntry& entry)
{
    CCursor head(entry.fBytes, 0);
    EXPECT_EQ(head.U32(), 0xA1B09F33u) << entry.fName << ": compressed entry mark";
    const u32 unpackedSize = head.U32();
    // The tests' files are small; a larger size is a damaged field, not a file to make room for.
    if (entry.fBytes.size() < 8 || unpackedSize > (u32(1) << 26))
    {
        ADD_FAILURE() << entry.fName << ": compressed entry of " << unpackedSize << " bytes";
        return {};
    }
    // One byte more than promised, so that a stream that unpacks to too much shows up in the size
    // comparison: with a field of 100, a stream of 101 bytes gives 101 and not a buffer cut at
    // 100.
    std::vector<u8> unpacked(std::size_t(unpackedSize) + 1);
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    // The cast only satisfies zlib's non-const pointer; inflate does not write to its input.
    stream.next_in = const_cast<Bytef*>(entry.fBytes.data() + 8);
    stream.avail_in = uInt(entry.fBytes.size() - 8);
    stream.next_out = unpacked.data();
    stream.avail_out = uInt(unpacked.size());
    // The whole input and output are on hand, so one call with Z_FINISH must reach Z_STREAM_END;
    // any other status means a damaged, cut or overlong stream.
    const int status = inflate(&stream, Z_FINISH);
    EXPECT_EQ(status, Z_STREAM_END) << entry.fName << ": one whole zlib stream";
    EXPECT_EQ(stream.avail_in, 0u) << entry.fName << ": the stream ends with the entry";
    unpacked.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_GE(unpackedSize, 1u) << entry.fName;
    EXPECT_EQ(unpacked.size(), unpackedSize) << entry.fName << ": unpacked size field";
    return unpacked;
}

// The sample codec's code words: bits taken most significant first from big-endian 32-bit words,
// which is the bytes' own order bit by bit.
class CBitReader
{
public:
    CBitReader(const std::vector<u8>& bytes, std::size_t start) : fBytes(bytes), fBit(start * 8) {}
    // A count of 0 reads nothing and gives 0, which Decode relies on when m is 1.
    u32 Bits(u32 count)
    {
        u32 value = 0;
        for (u32 i = 0; i < count; ++i)
            value = (value << 1) | Bit();
        return value;
    }
    u32 Bit()
    {
        // Past the end every bit is 0 and the flag stays set, so callers must test fOverrun in any
        // loop that waits for a 1.
        if (fBit / 8 >= fBytes.size())
        {
            fOverrun = true;
            return 0;
        }
        // Bit 10 is in byte 1, shifted down by 7 - 2 = 5.
        const u32 bit = (fBytes[fBit / 8] >> (7 - fBit % 8)) & 1;
        ++fBit;
        return bit;
    }
    bool fOverrun = false;

private:
    const std::vector<u8>& fBytes;
    std::size_t fBit;
};

// Interleaves signed values so that small magnitudes stay small: 0, -1, 1, -2 become 0, 1, 2, 3,
// and -3 becomes 5.
u32 Fold(u32 residual)
{
    return i32(residual) >= 0 ? residual << 1 : ~(residual << 1);
}

// One channel's predictor: the sample and its first to fourth differences, and the running
// averages of their folded magnitudes. Every sum wraps at 32 bits.
class CChannelPredictor
{
public:
    u32 Decode(CBitReader& bits)
    {
        u32 order = 0;
        // The order with the smallest average wins, and the lowest one on a tie. It depends on
        // earlier samples alone, so the stream need not store it.
        for (u32 candidate = 1; candidate < 5; ++candidate)
            if (fAverage[candidate] < fAverage[order])
                order = candidate;
        // The averages carry a factor of 32, so m is about three quarters of the mean folded
        // magnitude: the starting 2560 stands for 80 and gives (2572 * 3) >> 7 = 60. The decay in
        // Advance stalls at 31, where the added 12 still yields 129 >> 7 = 1, so m is 0 only after
        // a sum has wrapped. The overrun flag then ends the decoding.
        u32 m = ((fAverage[order] + 12) * 3) >> 7;
        if (m == 0)
        {
            bits.fOverrun = true;
            return 0;
        }
        u32 base = 0;
        // Each 0 bit adds m, and after every seventh m grows fourfold, which keeps large values
        // short. From m = 60, seven zeros give 420, and an eighth adds 240 for 660. The flag test
        // ends the loop when the bits run out.
        for (u32 zeros = 0; bits.Bit() == 0 && !bits.fOverrun;)
        {
            base += m;
            if (++zeros == 7)
            {
                zeros = 0;
                m *= 4;
            }
        }
        // Finds the smallest k with 2^k above m, using the m left by the loop above. For 60 that
        // is k = 6 and t = 4: remainders 0 to 3 take five bits, the others six. Reading 5 and then
        // a 1 gives 2 * 5 + 1 - 4 = 7.
        u32 k = 1;
        while ((u64(1) << k) <= m)
            ++k;
        const u32 t = u32((u64(1) << k) - m);
        u32 remainder = bits.Bits(k - 1);
        if (remainder >= t)
            remainder = 2 * remainder + bits.Bit() - t;
        const u32 value = base + remainder;
        // Undoes Fold: 5 becomes ~2, which is -3.
        const u32 residual = (value & 1) != 0 ? ~(value >> 1) : value >> 1;
        // The residual is the chosen order's new difference; the sample follows by summing down.
        u32 sample = residual;
        // For order 2 the sample is the new second difference plus the last first difference plus
        // the last sample. Order 0 adds nothing.
        for (u32 i = order; i > 0; --i)
            sample += fSlot[i - 1];
        Advance(sample);
        return sample;
    }

private:
    // Rebuilds the differences from the new sample, using each old slot before overwriting it:
    // after sample 10 with difference 2, sample 15 gives difference 5 and second difference 3. All
    // five averages are updated, whichever order was used, so that the next choice compares them
    // fairly.
    void Advance(u32 sample)
    {
        u32 difference = sample;
        for (u32 i = 0; i < 5; ++i)
        {
            const u32 next = difference - fSlot[i];
            fSlot[i] = difference;
            difference = next;
        }
        for (u32 i = 0; i < 5; ++i)
            fAverage[i] = fAverage[i] - (fAverage[i] >> 5) + Fold(fSlot[i]);
    }
    std::array<u32, 5> fSlot{};
    std::array<u32, 5> fAverage{2560, 2560, 2560, 2560, 2560};
};

// A packed sample: a version 1.0.0 header, then the code words of every frame, the first channel
// and the difference second minus first interleaved.
TIndependentSample Decode(const TIndependentEntry& entry)
{
    TIndependentSample sample;
    CCursor header(entry.fBytes, 0);
    EXPECT_EQ(header.U8(), 0xBC) << entry.fName << ": sample version mark";
    EXPECT_EQ(header.U32(), 0x01000000u) << entry.fName << ": sample version 1.0.0";
    sample.fFrameCount = header.U32();
    sample.fRootKey = header.U8();
    header.U8(); // fine tune
    sample.fLoopMode = header.U8();
    sample.fChannels = header.U8();
    sample.fLoopStart = header.U32();
    sample.fLoopEnd = header.U32();
    sample.fSampleRate = header.U32();
    sample.fBits = header.U8();
    // A code word takes at least one bit, so an entry cannot hold more values than it has bits.
    // This bounds the reserve below when the frame count is damaged.
    if (sample.fChannels < 1 || sample.fChannels > 2 || (sample.fBits != 16 && sample.fBits != 24) ||
        u64(sample.fFrameCount) * sample.fChannels > u64(entry.fBytes.size()) * 8)
    {
        ADD_FAILURE() << entry.fName << ": sample header " << int(sample.fChannels) << " channels, "
                      << int(sample.fBits) << " bits, " << sample.fFrameCount << " frames";
        return sample;
    }
    CBitReader bits(entry.fBytes, header.Position());
    CChannelPredictor first, difference;
    sample.fSamples.reserve(std::size_t(sample.fFrameCount) * sample.fChannels);
    // For 16 bits only the low half counts and is sign-extended: 0xFFFF is stored as -1.
    const auto store = [&](u32 value)
    { sample.fSamples.push_back(sample.fBits == 16 ? i32(i16(u16(value))) : i32(value)); };
    for (u32 frame = 0; frame < sample.fFrameCount && !bits.fOverrun; ++frame)
    {
        // The first channel's word comes first in the stream, so it must be decoded before the
        // difference that is added to it.
        const u32 value = first.Decode(bits);
        store(value);
        if (sample.fChannels == 2)
            store(value + difference.Decode(bits));
    }
    EXPECT_FALSE(bits.fOverrun) << entry.fName << ": the code words end before the frames";
    return sample;
}
} // namespace

TIndependentPackage ReadPackageIndependently(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    TIndependentPackage package;
    CCursor header(bytes, 0);
    EXPECT_EQ(header.U32(), 0x56616E74u) << "magic";
    EXPECT_EQ(header.U32(), bytes.size()) << "size field";
    CCursor info(bytes, kInfoOffset);
    package.fName = info.Name();
    package.fComments = info.Name();
    package.fURL = info.Name();
    package.fCopyright = info.Name();
    package.fFileCount = info.U32();
    package.fIndexStart = info.U32();
    package.fDataStart = info.U32();
    EXPECT_LE(info.Position(), package.fIndexStart);
    EXPECT_LE(package.fIndexStart, package.fDataStart);
    CCursor index(bytes, package.fIndexStart);
    // The running sum of the sizes, and thus the only offset accepted for the next entry: sizes
    // 100 and 40 require offsets 0 and 100, and end at 140.
    u32 expectedOffset = 0;
    // The second condition stops a damaged file count from driving the loop on into the data area.
    for (u32 i = 0; i < package.fFileCount && index.Position() < package.fDataStart; ++i)
    {
        TIndependentEntry entry;
        entry.fName = index.Name();
        entry.fPackedType = index.U8();
        entry.fOffset = index.U32();
        entry.fSize = index.U32();
        entry.fFlag = index.U8();
        EXPECT_EQ(entry.fOffset, expectedOffset) << entry.fName << ": entries follow one another";
        expectedOffset += entry.fSize;
        const std::size_t start = std::size_t(package.fDataStart) + entry.fOffset;
        if (start + entry.fSize > bytes.size())
        {
            ADD_FAILURE() << entry.fName << " lies past the end";
            break;
        }
        entry.fBytes.assign(bytes.begin() + std::ptrdiff_t(start),
                            bytes.begin() + std::ptrdiff_t(start + entry.fSize));
        // Types other than the compressed one, packed samples included, keep their stored bytes as
        // content.
        entry.fContent = entry.fPackedType == kIndependentCompressedType ? Inflate(entry) : entry.fBytes;
        if (entry.fPackedType == kIndependentSampleType)
            entry.fSample = Decode(entry);
        package.fEntries.push_back(std::move(entry));
    }
    EXPECT_EQ(index.Position(), package.fDataStart) << "the index ends where the data begins";
    EXPECT_EQ(package.fEntries.size(), package.fFileCount);
    // With the offsets checked above, this leaves no gap between entries and no bytes after the
    // last one.
    EXPECT_EQ(std::size_t(package.fDataStart) + expectedOffset, bytes.size()) << "the data fills the rest";
    return package;
}
} // namespace NSPackingTests
