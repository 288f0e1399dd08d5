#pragma once
// The source a codec library reads: the caller's byte reader and the source's size. Statuses of
// the reader become exceptions inside the library, so the boundary answers them again unchanged.
#include "dlls/audiocodec/AudioCodec.h"

namespace NSAudioCodec
{
class CByteSource
{
public:
    CByteSource(IByteReader& reader, i64 size);

    i64 GetSize() const { return fSize; }
    IByteReader& GetReader() const { return fReader; }

    // Reads a range that CheckRange accepts.
    void Read(i64 position, i64 count, void* destination) const;
    // XFormatViolation unless the range lies inside the source: a structure that runs past the
    // end is a truncated file.
    void CheckRange(i64 position, i64 count) const;

private:
    IByteReader& fReader;
    i64 fSize;
};

// One chunk of an IFF (big-endian sizes) or RIFF (little-endian sizes) body.
struct TChunk
{
    u32 fId; // four characters, the first in the most significant byte
    i64 fDataPosition;
    u32 fSize; // without the pad byte
};

// Calls visit(chunk) for every chunk from position on, in order. Writers get the structure wrong
// in ways that leave the chunks whole, and the walk reads what they meant:
// - end is where the container's size says its chunks end; when a chunk runs past it, or the
//   walk starts past it, that size is wrong and the chunks go on to the source's end;
// - after an odd-sized chunk whose writer left out the pad byte, the next chunk is taken from the
//   byte right after it when chunk headers follow there and not at the padded place.
// At end (when the chunks agree with it) and at a chunk with a chunk's id that runs past the
// source's end (a file cut in its last chunk), mayEnd(that chunk's id) tells whether the caller
// has what it needs and reads no chunk of that id: then the walk ends there. Any other chunk that
// runs past the source's end fails with XFormatViolation.
template <class TVisit, class TMayEnd>
void VisitChunks(const CByteSource& source, i64 position, i64 end, bool littleEndianSizes, TVisit visit,
                 TMayEnd mayEnd);

// Four characters from space to tilde, as every chunk id is written.
bool IsChunkId(u32 id);
TChunk ReadChunkHeader(const CByteSource& source, i64 position, bool littleEndianSizes);
// Where the chunk after this one starts.
i64 NextChunkPosition(const CByteSource& source, const TChunk& chunk, bool littleEndianSizes);
[[noreturn]] void ThrowFormatViolation();
[[noreturn]] void ThrowUnsupportedFormat();
[[noreturn]] void ThrowInvalidArgument();

template <class TVisit, class TMayEnd>
void VisitChunks(const CByteSource& source, i64 position, i64 end, bool littleEndianSizes, TVisit visit,
                 TMayEnd mayEnd)
{
    bool endHolds = position <= end;
    while (source.GetSize() - position >= 8)
    {
        const TChunk chunk = ReadChunkHeader(source, position, littleEndianSizes);
        const bool cut = chunk.fSize > source.GetSize() - chunk.fDataPosition;
        if (((position >= end && endHolds) || (cut && IsChunkId(chunk.fId))) && mayEnd(chunk.fId))
            return;
        if (cut)
            ThrowFormatViolation();
        if (chunk.fSize > end - chunk.fDataPosition)
            endHolds = false;
        visit(chunk);
        position = NextChunkPosition(source, chunk, littleEndianSizes);
    }
}
} // namespace NSAudioCodec
