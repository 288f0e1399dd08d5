/*
 * Checks song containers and rebuilds them for the package. Both tasks reach the song through the
 * same layers: buffered file, container, stream 1, a second buffer and the IFF reader, each built
 * on the one before and so destroyed in reverse order. Packing runs in three steps: the song is
 * rewritten in memory, a new container is assembled in a temporary file, and the finished file is
 * copied to the destination. The container medium comes from a replaceable global maker, the one
 * state that outlasts a call.
 */
#include "packing/processors/K42SongProcessors.h"

#include "base/ExceptionClasses.h"
#include "base/Throw.h"
#include "content/references/HostDocumentChunks.h"
#include "content/references/ReferenceChunks.h"
#include "filelib/FileMedia.h"
#include "media/BufferedMedia.h"
#include "media/IFFFileReader.h"
#include "media/IFFFileWriter.h"
#include "media/bigfile/BigFile.h"
#include "media/bigfile/BigFileMediaWrapper.h"
#include "media/bigfile/BigFileStreamMedia.h"
#include "packing/processors/PatchProcessors.h"
#include "packing/processors/ProcessorSupport.h"
#include "packing/processors/TemporaryFiles.h"

#include <algorithm>

using NSBigFilePackage::CBigFile;
using NSBigFileUtils::CBigFileStreamMedia;
using NSFerrant::CIFFFileReader;
using NSFerrant::CMedia;

namespace
{
constexpr u32 kSongStreamID = 1;
// Streams other than the song are copied in pieces of the container's own block size.
constexpr i64 kStreamCopyPieceSize = 256 * 1024;

std::unique_ptr<NSBigFilePackage::IMedia> MakeFileMedium(CMedia& file)
{
    return std::make_unique<NSBigFilePackage::CBigFileMediaWrapper>(file,
                                                                    NSBigFilePackage::CBigFileMediaWrapper::kReadWrite);
}

// WriteContainer calls through this pointer without a test, so it must never be null.
NSVantlePacking::TContainerMediumMaker gContainerMediumMaker = &MakeFileMedium;

// Builds the new container in the empty file: the rewritten song as stream 1, then a copy of every
// other stream of the source, in ascending ids.
void WriteContainer(CBigFile& sourceContainer, CMedia& rewrittenSong, CMedia& file)
{
    // The medium is declared before the container that works on it, and so outlives it.
    const std::unique_ptr<NSBigFilePackage::IMedia> medium = gContainerMediumMaker(file);
    NSBigFilePackage::CreateBigFile(*medium);
    CBigFile container(*medium);
    {
        // No id is passed here, unlike for the streams below, so the song has to be written first,
        // while the container is still empty.
        const std::unique_ptr<NSBigFilePackage::IStream> stream = container.OpenStreamForWriting();
        CBigFileStreamMedia song(container, *stream);
        // CopyRestOfMedia starts at the current position, and this media has just been written to.
        rewrittenSong.fPosition = 0;
        NSVantlePacking::CopyRestOfMedia(rewrittenSong, song);
        song.Close();
    }
    std::vector<u32> ids = sourceContainer.GetStreamIDs();
    // The song is already in place, so its id is taken out: ids 1, 2 and 5 leave 2 and 5 to copy.
    // The test guards the erase, which must not be given the end iterator.
    const auto songID = std::find(ids.begin(), ids.end(), kSongStreamID);
    if (songID != ids.end())
        ids.erase(songID);
    for (const u32 id : ids)
    {
        // Input and output use the same id, so gaps in the numbering survive: stream 5 stays
        // stream 5 even when there is no 3 or 4.
        const std::unique_ptr<NSBigFilePackage::IStream> input = sourceContainer.OpenStreamForReading(id);
        const std::unique_ptr<NSBigFilePackage::IStream> output = container.CreateStream(id);
        CBigFileStreamMedia from(sourceContainer, *input);
        CBigFileStreamMedia to(container, *output);
        // A stream of 600 KiB goes over in pieces of 256, 256 and 88 KiB.
        NSFerrant::CopyBytes(to, from.GetSize(), from, kStreamCopyPieceSize);
        to.Close();
    }
}
} // namespace

namespace NSVantlePacking
{
void VerifyK42Song(CMedia& media, const TDeviceNameList& prohibited, IReferenceResolver& resolver,
                   TReferenceList& resolved, TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                   TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    NSFerrant::CBufferedMedia buffered(media);
    NSBigFilePackage::CBigFileMediaWrapper medium(buffered);
    CBigFile container(medium);
    const std::unique_ptr<NSBigFilePackage::IStream> stream = container.OpenStreamForReading(kSongStreamID);
    CBigFileStreamMedia song(container, *stream);
    NSFerrant::CBufferedMedia bufferedSong(song);
    bufferedSong.fPosition = 0;
    CIFFFileReader reader(bufferedSong);
    reader.RequireFORM(kFourCC_K42S);
    // The song keeps its references in a "REMB" group; every group the packer rewrites is filed.
    FindEveryReferenceGroup(reader, resolver, resolved, unresolvable, inOtherPackage, skippedTarget);
    // The group is entered from the level where the reference search leaves the reader. References
    // may already have been appended to the lists when a missing group ends the check.
    if (!reader.EnterFORM(kFourCC_REMB))
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
    // Runs inside the group just entered, so it has to come after EnterFORM.
    CollectDevicesFromDEVL(reader, prohibited, usedProhibited);
}

TContainerMediumMaker SetContainerMediumMaker(TContainerMediumMaker maker)
{
    // The caller keeps this answer and passes it back in to restore the former maker.
    const TContainerMediumMaker previous = gContainerMediumMaker;
    gContainerMediumMaker = maker;
    return previous;
}

void PackK42Song(const CItemPtr& source, IReferenceRelocator& relocator, CMedia& destination)
{
    const std::shared_ptr<CMedia> media = OpenSourceMedia(source);
    NSFerrant::CBufferedMedia buffered(*media);
    NSBigFilePackage::CBigFileMediaWrapper medium(buffered);
    CBigFile sourceContainer(medium);
    // Declared outside the block because it must outlive the readers. The block closes the
    // source's song stream before WriteContainer opens the other streams of the same container.
    std::unique_ptr<NSFerrant::COwnedMemoryMedia> rewritten;
    {
        const std::unique_ptr<NSBigFilePackage::IStream> stream = sourceContainer.OpenStreamForReading(kSongStreamID);
        CBigFileStreamMedia song(sourceContainer, *stream);
        NSFerrant::CBufferedMedia bufferedSong(song);
        bufferedSong.fPosition = 0;
        rewritten = std::make_unique<NSFerrant::COwnedMemoryMedia>(song.GetSize());
        CIFFFileReader reader(bufferedSong);
        reader.RequireFORM(kFourCC_K42S);
        NSFerrant::CIFFFileWriter writer(*rewritten);
        writer.BeginFORM(kFourCC_K42S);
        RewriteReferences(source, relocator, reader, writer);
        // Pairs with BeginFORM, as LeaveLevel does with RequireFORM; the group's final length is
        // settled only now, since relocated references may differ in length from the old ones.
        writer.EndLevel();
        reader.LeaveLevel();
    }
    // The container file stays open from its making to its deletion, so no other process can
    // take its name in between.
    const std::unique_ptr<NSFileLibSupport::COpenTemporaryFile> containerFile = MakeTemporaryContainerFile();
    // The source container is still read here for its other streams, so its media and buffer have
    // to stay open until this returns.
    WriteContainer(sourceContainer, *rewritten, *containerFile);
    containerFile->fPosition = 0;
    // The destination is first touched here, so a failure in any earlier step leaves it as it was.
    CopyRestOfMedia(*containerFile, destination);
}
} // namespace NSVantlePacking

void CK42SongFileTypeProcessor::Pack(const CItemPtr& source, IReferenceRelocator& relocator, CMedia& destination)
{
    NSVantlePacking::PackK42Song(source, relocator, destination);
}

void CK42SongFileTypeProcessor::Verify(CMedia& media, const TDeviceNameList& prohibited,
                                       IReferenceResolver& resolver, TReferenceList& resolved,
                                       TReferenceList& unresolvable, TReferenceList& inOtherPackage,
                                       TDeviceNameList& usedProhibited, bool& skippedTarget)
{
    NSVantlePacking::VerifyK42Song(media, prohibited, resolver, resolved, unresolvable, inOtherPackage,
                                   usedProhibited, skippedTarget);
}

void CK42DemoSongFileTypeProcessor::Verify(CMedia& media, const TDeviceNameList&, IReferenceResolver&,
                                           TReferenceList&, TReferenceList&, TReferenceList&, TDeviceNameList&,
                                           bool&)
{
    // Pack is inherited unchanged, so a demo file that is no container passes this check and fails
    // only when PackK42Song opens it.
    NSVantlePacking::ReadProbe(media);
}
