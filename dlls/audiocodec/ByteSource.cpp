#include "dlls/audiocodec/ByteSource.h"

#include "base/ByteOrder.h"
#include "base/Quorral.h"
#include "dlls/audiocodec/AudioCodecStatus.h"

#include <optional>
#include <stdexcept>

namespace NSAudioCodec
{
namespace
{
// A failure of the caller's reader goes back to the caller as the very status it answered. A
// failure code in the range travels as it is: decoded here it would lose an object type of the
// caller's own table, which this library does not know.
void ThrowIfReaderFailure(u32 status)
{
    const NSQuorral::TStatusCodeRange range = GetAudioCodecStatusRange();
    if (status >= range.fBase && status < range.fLimit)
    {
        NSQuorral::CThrowContext context{NSQuorral::TThrowSite{}};
        context.AttachFrame(
            NSQuorral::TExceptionFrame{NSQuorral::TThrowSite{}, NSQuorral::kFailureCode_TunneledError, "", {}});
        context.SetProperty(NSQuorral::MakeIntegerProperty("error_code", status - range.fBase));
        NSQuorral::ThrowException(context);
    }
    ThrowIfAudioCodecFailure(status);
}

// The chunk whose header could start at position: a chunk's id, and data that ends inside the
// source.
std::optional<TChunk> ChunkHeaderAt(const CByteSource& source, i64 position, bool littleEndianSizes)
{
    if (source.GetSize() - position < 8)
        return std::nullopt;
    const TChunk chunk = ReadChunkHeader(source, position, littleEndianSizes);
    if (!IsChunkId(chunk.fId) || chunk.fSize > source.GetSize() - chunk.fDataPosition)
        return std::nullopt;
    return chunk;
}

i64 PaddedEnd(const TChunk& chunk)
{
    return chunk.fDataPosition + chunk.fSize + (chunk.fSize & 1);
}

// Whether chunks go on from position: a chunk header there, and after its data, padded or not,
// another one or less than a header's bytes. Two headers in a row tell a chunk from bytes that
// happen to look like one.
bool LeadsOn(const CByteSource& source, i64 position, bool littleEndianSizes)
{
    const std::optional<TChunk> chunk = ChunkHeaderAt(source, position, littleEndianSizes);
    if (!chunk)
        return false;
    const i64 next = PaddedEnd(*chunk);
    return source.GetSize() - next < 8 || ChunkHeaderAt(source, next, littleEndianSizes) ||
           ((chunk->fSize & 1) && ChunkHeaderAt(source, next - 1, littleEndianSizes));
}

// Whether a chunk at position lies inside the container and its chunks go on from it: to the
// container's end, or to another chunk header.
bool FitsContainer(const CByteSource& source, i64 position, i64 end, bool littleEndianSizes)
{
    const std::optional<TChunk> chunk = ChunkHeaderAt(source, position, littleEndianSizes);
    if (!chunk || chunk->fSize > end - chunk->fDataPosition)
        return false;
    const i64 next = PaddedEnd(*chunk);
    return next >= end || ChunkHeaderAt(source, next, littleEndianSizes);
}

// Whether a chunk starts at position: one that leads on, or the file's last one, cut by its end.
bool StartsChunk(const CByteSource& source, i64 position, bool littleEndianSizes)
{
    if (LeadsOn(source, position, littleEndianSizes))
        return true;
    if (source.GetSize() - position < 8)
        return false;
    const TChunk chunk = ReadChunkHeader(source, position, littleEndianSizes);
    return IsChunkId(chunk.fId) && chunk.fSize > source.GetSize() - chunk.fDataPosition;
}
} // namespace

CByteSource::CByteSource(IByteReader& reader, i64 size) : fReader(reader), fSize(size)
{
    if (size < 0)
        ThrowInvalidArgument();
}

void CByteSource::Read(i64 position, i64 count, void* destination) const
{
    CheckRange(position, count);
    ThrowIfReaderFailure(fReader.Read(position, count, destination));
}

void CByteSource::CheckRange(i64 position, i64 count) const
{
    if (position < 0 || count < 0 || position > fSize || count > fSize - position)
        ThrowFormatViolation();
}

bool IsChunkId(u32 id)
{
    for (u32 shift : {24u, 16u, 8u, 0u})
        if (const u8 c = u8(id >> shift); c < 0x20 || c > 0x7E)
            return false;
    return true;
}

TChunk ReadChunkHeader(const CByteSource& source, i64 position, bool littleEndianSizes)
{
    u8 header[8];
    source.Read(position, 8, header);
    return TChunk{NSByteOrder::ReadBE32(header), position + 8,
                  littleEndianSizes ? NSByteOrder::ReadLE32(header + 4) : NSByteOrder::ReadBE32(header + 4)};
}

i64 NextChunkPosition(const CByteSource& source, const TChunk& chunk, i64 end, bool littleEndianSizes)
{
    const i64 padded = PaddedEnd(chunk);
    if (!(chunk.fSize & 1))
        return padded;
    if (FitsContainer(source, padded, end, littleEndianSizes) && !FitsContainer(source, padded - 1, end, littleEndianSizes))
        return padded;
    if (LeadsOn(source, padded, littleEndianSizes) || !StartsChunk(source, padded - 1, littleEndianSizes))
        return padded;
    return padded - 1;
}

void ThrowFormatViolation()
{
    NSQuorral::Throw<NSQuorral::XFormatViolation>();
}

void ThrowUnsupportedFormat()
{
    NSQuorral::Throw<NSQuorral::XUnsupportedFormat>();
}

void ThrowInvalidArgument()
{
    NSQuorral::Throw(std::invalid_argument(""));
}
} // namespace NSAudioCodec
