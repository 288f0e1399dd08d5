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

// Calls visit(chunk) for every chunk from position on, in order. One rule: the chunks are read as
// the format lays them out and the common readers read them, one after the other, an odd one
// followed by its pad byte, whatever that byte holds; what writers get wrong is read as they
// meant it only where the chunks leave no doubt, and nothing past the container's end is taken
// while the container's own chunks go on to its end.
// - end is where the container's size says its chunks end; when a chunk runs past it, or the
//   walk starts past it, that size is wrong and the chunks go on to the source's end.
// - After an odd chunk, the next one is the chunk after the pad byte when that one lies inside
//   the container and closes it or leads on to another header, and none right after the data
//   does. Otherwise, when the chunk after the pad byte does not lead on and one right after the
//   data does (or is the file's last, cut by its end), the writer left the pad byte out.
// - The walk ends where the caller has what it needs and reads no chunk of the id found there
//   (mayEnd(that id)): at end when the chunks agree with it; at bytes past end that are no chunk
//   header (a tagger's trailer after a container whose size was left short); at a chunk that runs
//   past the source's end (a file cut in its last chunk). Bytes inside the container that are no
//   chunk header are walked over as a chunk; a chunk that runs past the source's end fails
//   otherwise with XFormatViolation.
template <class TVisit, class TMayEnd>
void VisitChunks(const CByteSource& source, i64 position, i64 end, bool littleEndianSizes, TVisit visit,
                 TMayEnd mayEnd);

// Four characters from space to tilde, as every chunk id is written.
bool IsChunkId(u32 id);
TChunk ReadChunkHeader(const CByteSource& source, i64 position, bool littleEndianSizes);
// Where the chunk after this one starts, by the rule of VisitChunks; end: where the container's
// chunks end (the source's end once the container's size proved wrong).
i64 NextChunkPosition(const CByteSource& source, const TChunk& chunk, i64 end, bool littleEndianSizes);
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
        const bool isChunk = IsChunkId(chunk.fId);
        if (((position >= end && (endHolds || !isChunk)) || (cut && isChunk)) && mayEnd(chunk.fId))
            return;
        if (cut)
            ThrowFormatViolation();
        if (chunk.fSize > end - chunk.fDataPosition)
            endHolds = false;
        visit(chunk);
        position = NextChunkPosition(source, chunk, endHolds ? end : source.GetSize(), littleEndianSizes);
    }
}
} // namespace NSAudioCodec
