/*
 * Verifies and packs plain and published songs by walking their IFF chunks with a reader and, when
 * packing, a writer that rebuilds the same structure. A published song is handled as a wrapper:
 * its inner song is unpacked to a temporary file and then goes through the same reference code as
 * a plain one, and packing puts the rewritten song back in the wrapper's own form. The processor
 * classes at the end only choose the packed type and pass their arguments on, packing by way of
 * memory.
 */
#include "packing/processors/SongProcessors.h"

#include "content/package/PackedFileTypes.h"
#include "content/references/HostDocumentChunks.h"
#include "content/references/PublishedSong.h"
#include "content/references/ReferenceChunks.h"
#include "filelib/FileMedia.h"
#include "media/BufferedMedia.h"
#include "media/IFFFileReader.h"
#include "media/IFFFileWriter.h"
#include "media/MediaCompression.h"
#include "packing/processors/PatchProcessors.h"
#include "packing/processors/ProcessorSupport.h"
#include "packing/processors/TemporaryFiles.h"

using NSFerrant::CIFFFileReader;
using NSFerrant::CIFFFileWriter;
using NSFerrant::CMedia;

namespace
{
// The largest inner song a "TPS2" may inflate to: a song's top group has a 32-bit size.
constexpr u64 kLargestInnerSong = 0xFFFFFFFFull + 8;

// A temporary file written and read through one buffer.
class CBufferedTemporaryFile
{
public:
    // fFile must be constructed first, since fMedia is bound to it; the declaration order below
    // sees to that.
    CBufferedTemporaryFile() : fFile(NSVantlePacking::GetTemporaryFileType()), fMedia(fFile) {}
    CMedia& Media() { return fMedia; }

private:
    NSFileLibSupport::COpenTemporaryFile fFile;
    NSFerrant::CBufferedMedia fMedia; // over fFile: declared after it, so flushed before it closes
};

// Enters the top-level "FORM" of a published song: "TNPS" when the media starts with one, else
// "TPS2". Answers whether the inner song is compressed.
bool EnterPublishedSongFORM(CIFFFileReader& reader, CMedia& source)
{
    source.fPosition = 0;
    // A media that is neither type is taken for compressed here and then fails in RequireFORM, so
    // no third answer is needed.
    const bool compressed = !IsPublishedSongMedia(source);
    reader.RequireFORM(compressed ? kFourCC_TPS2 : kFourCC_TNPS);
    return compressed;
}

// Writes the inner song held in the "BODY" data from its start into the song file's position.
void ExtractInnerSong(CMedia& body, bool compressed, CMedia& song)
{
    body.fPosition = 0;
    // Inflating is capped at 4294967303 bytes, an 8-byte header plus the largest 32-bit size, so a
    // small body cannot grow without limit. The plain copy needs no cap, since it adds nothing to
    // the size.
    if (compressed)
        NSFerrant::DecompressMedia(body, song, kLargestInnerSong);
    else
        NSVantlePacking::CopyRestOfMedia(body, song);
    // RewriteEnteredBody opens a reader straight on this media, so it must stand at the first byte
    // again.
    song.fPosition = 0;
}

// The "BODY" the reader has entered, written anew into the writer's level.
void RewriteEnteredBody(const CItemPtr& source, IReferenceRelocator& relocator, CIFFFileReader& reader,
                        CIFFFileWriter& writer,
                        bool compressed)
{
    CBufferedTemporaryFile innerSong;
    ExtractInnerSong(reader.GetCurrentReader().GetMedia(), compressed, innerSong.Media());
    // A second file is needed because the first is still being read while the rewritten song
    // grows.
    CBufferedTemporaryFile rewritten;
    {
        // Reader and writer live in this block so that both are gone, and the group is closed by
        // EndLevel, before the result is read back.
        CIFFFileReader songReader(innerSong.Media());
        songReader.EnterSongCAT();
        CIFFFileWriter songWriter(rewritten.Media());
        songWriter.BeginCAT(NSFerrant::kFourCC_SongCAT);
        RewriteReferences(source, relocator, songReader, songWriter);
        songWriter.EndLevel();
    }
    writer.BeginChunk(NSFerrant::kFourCC_BODY);
    CMedia& body = writer.GetCurrentWriter().GetMedia();
    // Writing has moved the position; compressing or copying must start at the song's first byte.
    rewritten.Media().fPosition = 0;
    // The flag comes from the source's type, which PackPublishedSong keeps, so the data matches
    // its FORM.
    if (compressed)
        NSFerrant::CompressMedia(rewritten.Media(), body, 9);
    else
        NSVantlePacking::CopyRestOfMedia(rewritten.Media(), body);
    writer.EndLevel();
}
} // namespace

namespace NSVantlePacking
{
void VerifySongFile(CMedia& media, const TDeviceNameList& prohibited, IReferenceResolver& resolver,
                    TReferenceList& resolved, TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                    TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    NSFerrant::CBufferedMedia source(media);
    // The caller may have left the media at any position; the song is read from byte 0.
    source.fPosition = 0;
    CIFFFileReader reader(source);
    reader.EnterSongCAT();
    FindReferenceChunk(reader, resolver, resolved, unresolvable, inOtherPackage, skippedTarget);
    CollectDevicesFromDEVL(reader, prohibited, usedProhibited);
    reader.LeaveLevel();
}

void PackSongFile(const CItemPtr& source, IReferenceRelocator& relocator, CMedia& destination)
{
    const std::shared_ptr<CMedia> media = OpenSourceMedia(source);
    NSFerrant::CBufferedMedia buffered(*media);
    CIFFFileReader reader(buffered);
    reader.EnterSongCAT();
    CIFFFileWriter writer(destination);
    writer.BeginCAT(NSFerrant::kFourCC_SongCAT);
    // Runs between BeginCAT and EndLevel so that what it writes lands inside the new group.
    RewriteReferences(source, relocator, reader, writer);
    writer.EndLevel();
    reader.LeaveLevel();
}

void VerifyPublishedSong(CMedia& media, const TDeviceNameList& prohibited, IReferenceResolver& resolver,
                         TReferenceList& resolved, TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                         TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    NSFerrant::CBufferedMedia source(media);
    CIFFFileReader reader(source);
    const bool compressed = EnterPublishedSongFORM(reader, source);
    reader.EnterBODYChunk();
    CBufferedTemporaryFile innerSong;
    ExtractInnerSong(reader.GetCurrentReader().GetMedia(), compressed, innerSong.Media());
    VerifySongFile(innerSong.Media(), prohibited, resolver, resolved, unresolvable, inOtherPackage, usedProhibited,
                   skippedTarget);
}

void PackPublishedSong(const CItemPtr& source, IReferenceRelocator& relocator, CMedia& destination)
{
    const std::shared_ptr<CMedia> media = OpenSourceMedia(source);
    NSFerrant::CBufferedMedia buffered(*media);
    CIFFFileReader reader(buffered);
    const bool compressed = EnterPublishedSongFORM(reader, buffered);
    CIFFFileWriter writer(destination);
    // Taking the type from the entered chunk keeps a TNPS a TNPS and a TPS2 a TPS2, in line with
    // the flag passed to RewriteEnteredBody.
    writer.BeginFORM(reader.GetCurrentChunk().fFourCC);
    if (reader.EnterFirstChunk())
    {
        do
        {
            const NSFerrant::TIFFChunk& member = reader.GetCurrentChunk();
            // Both tests count: a chunk of another kind is copied even if its code is BODY. Should
            // there be several plain BODY chunks, each is rewritten.
            if (member.fKind == NSFerrant::kChunkKindPlain && member.fFourCC == NSFerrant::kFourCC_BODY)
                RewriteEnteredBody(source, relocator, reader, writer, compressed);
            else
                CopyEnteredChunk(reader, writer);
        } while (reader.EnterNextChunk());
    }
    writer.EndLevel();
    reader.LeaveLevel();
}
} // namespace NSVantlePacking

u32 CTNSFileTypeProcessor::GetPackedType() const
{
    return kPackedTypeSong;
}

void CTNSFileTypeProcessor::Pack(const CItemPtr& source, IReferenceRelocator& relocator, CMedia& destination)
{
    // PackSongFile sees only the memory media; the destination gets the finished bytes afterwards,
    // so a song that fails halfway leaves nothing in it.
    NSVantlePacking::WriteThroughMemory(NSVantlePacking::GetMemoryReserve(source), destination, [&](CMedia& memory)
                                        { NSVantlePacking::PackSongFile(source, relocator, memory); });
}

void CTNSFileTypeProcessor::Verify(CMedia& media, const TDeviceNameList& prohibited, IReferenceResolver& resolver,
                                   TReferenceList& resolved, TReferenceList& unresolvable,
                                   TReferenceList& inOtherPackage, TDeviceNameList& usedProhibited,
                                   bool& skippedTarget)
{
    NSVantlePacking::VerifySongFile(media, prohibited, resolver, resolved, unresolvable, inOtherPackage,
                                    usedProhibited, skippedTarget);
}

u32 CPublishedSongFileTypeProcessor::GetPackedType() const
{
    // Differs from the plain song's type, since what is stored is still the wrapper, not the inner
    // song.
    return kPackedTypePublishedSong;
}

void CPublishedSongFileTypeProcessor::Pack(const CItemPtr& source, IReferenceRelocator& relocator,
                                           CMedia& destination)
{
    NSVantlePacking::WriteThroughMemory(NSVantlePacking::GetMemoryReserve(source), destination, [&](CMedia& memory)
                                        { NSVantlePacking::PackPublishedSong(source, relocator, memory); });
}

void CPublishedSongFileTypeProcessor::Verify(CMedia& media, const TDeviceNameList& prohibited,
                                             IReferenceResolver& resolver, TReferenceList& resolved,
                                             TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                                             TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    NSVantlePacking::VerifyPublishedSong(media, prohibited, resolver, resolved, unresolvable, inOtherPackage,
                                         usedProhibited, skippedTarget);
}
