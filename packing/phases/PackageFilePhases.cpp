#include "packing/phases/PackageFilePhases.h"

#include "base/ForwardingMedia.h"
#include "base/Quorral.h"
#include "base/TaskResult.h"
#include "base/Throw.h"
#include "base/TextConversions.h"
#include "base/VersionNumbers.h"
#include "base/WorkAhead.h"
#include "content/package/PackedFileTypes.h"
#include "content/package/VantleData.h"
#include "content/package/VantleFile.h"
#include "content/package/VantleHeader.h"
#include "content/package/VantleReader.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/FileMedia.h"
#include "filelib/ShellItem.h"
#include "filelib/WinFileRefusals.h"
#include "filelib/WinFiles.h"
#include "media/CreatorBlock.h"
#include "base/Media.h"
#include "media/BufferedMedia.h"
#include "media/StoredStrings.h"
#include "packing/phases/CollectPhases.h"
#include "packing/phases/MadeInOutputFolder.h"
#include "packing/phases/PackFailures.h"
#include "packing/phases/PackageFileMedia.h"
#include "packing/phases/EntriesReadInRuns.h"
#include "packing/phases/PackageFileNames.h"
#include "packing/phases/PackageFlush.h"
#include "packing/phases/PackageTreeBound.h"
#include "packing/phases/PlacedFiles.h"
#include "packing/progress/PhaseProgress.h"
#include "packing/ahead/SampleChecksAhead.h"
#include "packing/job/SampleRoutes.h"
#include "packing/processors/PackFile.h"
#include "packing/processors/SampleProcessors.h"
#include "packing/references/StandardReferenceResolver.h"
#include "packing/references/VantleReferenceResolver.h"
#include "packing/phases/VerifyAndPackPhases.h"

#include <atomic>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <new>

namespace NSVantlePacking
{
namespace
{
// Entries checked ahead hold no memory while they wait, so only their number is bounded; a few
// per thread keep a lone worker (two processors) busy while this thread checks entries in turn.
constexpr u32 kEntriesAheadPerThread = 8;
// A small packed sample is checked by a worker among a few others, in one hand-off, while this
// thread takes the larger entries' results.
constexpr u32 kSmallChecksPerBatch = 8;
constexpr u32 kPackageCreator = NSFerrant::MakeFourCC("TsRo");
constexpr u32 kPackageFileType = NSFerrant::MakeFourCC("VTL ");
// Behind the magic, the size word and the creator block.
constexpr i64 kInformationOffset = 8 + i64(NSFerrant::kCreatorBlockSize);

u64 PackNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return PackVantleDate(local);
}

// The text as a package stores and reads it back (line breaks are mapped on the way).
NSTextPackage::TUTF16String AsStored(const NSTextPackage::TUTF16String& text)
{
    NSFerrant::COwnedMemoryMedia media(0);
    NSFerrant::WriteNameString(media, text);
    media.fPosition = 0;
    return NSFerrant::ReadNameString(media);
}

void CompareHeader(const CVantleInfo& read, const CVantleInfo& written)
{
    struct TCheck
    {
        bool fDiffers;
        const char* fMessage;
    };
    const TCheck checks[] = {
        {read.fComments != AsStored(written.fComments), "header comment mismatch"},
        {read.fCopyright != AsStored(written.fCopyright), "header copyright mismatch"},
        {read.fDataStart != written.fDataStart, "header datastart mismatch"},
        {read.fFileCount != written.fFileCount, "header filecount mismatch"},
        {read.fIndexStart != written.fIndexStart, "header indexstart mismatch"},
        {read.fName != AsStored(written.fName), "header vantlename mismatch"},
        {read.fURL != AsStored(written.fURL), "header url mismatch"},
        {NSFerrant::CompareVersions(read.fPackageVersion, written.fPackageVersion) !=
             NSFerrant::kVersionEqual,
         "header version mismatch"},
    };
    for (const TCheck& check : checks)
        if (check.fDiffers)
            NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                      << NSQuorral::XFormatViolation(check.fMessage));
}

// The bytes of the index rows of the subtree.
i64 GetIndexSize(const CSourceNode& node)
{
    if (node.fIsFolder == 0)
        return CVantleIndexRow::GetStoredSize(node.GetRelativePath());
    i64 size = 0;
    for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
        size += GetIndexSize(*child);
    return size;
}

NSTextPackage::TUTF16String TemporaryPackagePath(const CPackJob& job)
{
    return NSFileLibSupport::GetDirWinPath(job.fOutputFolder->GetDirSpec().get()) +
           MakeTemporaryPackageFileName(job.fOutputFileName);
}

// The package's index rows, read in order through a buffer and kept, so that the checks ahead
// and the check in turn share one reading. A row that cannot be read fails again in its turn.
class CIndexRows
{
public:
    CIndexRows(NSFerrant::CMedia& package, const CVantleInfo& info) : fIndex(package)
    {
        fIndex.fPosition = i64(info.fIndexStart);
    }

    const CVantleIndexRow& Get(std::size_t i)
    {
        while (fRows.size() <= i)
        {
            if (fFailure)
                std::rethrow_exception(fFailure);
            CVantleIndexRow row;
            try
            {
                row.Read(fIndex);
            }
            catch (...)
            {
                fFailure = std::current_exception();
                throw;
            }
            fRows.push_back(std::move(row));
        }
        return fRows[i];
    }

private:
    NSFerrant::CBufferedMedia fIndex;
    std::deque<CVantleIndexRow> fRows; // a deque: the rows handed out stay where they are
    std::exception_ptr fFailure;
};

using TEntryChecks = CWorkAhead<void>;

// The package file as the checks ahead read it. Once the check of the package has ended early (a
// failed entry, a Stop), their reads fail, so that each ends at its next read instead of reading
// its entry to the end (which for a large sample takes seconds) while the pack waits for it.
class CReadsUntilAbandoned final : public NSFerrant::CForwardingMedia
{
public:
    explicit CReadsUntilAbandoned(const NSFerrant::CMedia& file) : CForwardingMedia(file) {}
    void Read(i64 offset, i64 size, void* destination) const override
    {
        if (fAbandoned.load(std::memory_order_relaxed))
            NSQuorral::Throw<NSQuorral::XRead>();
        CForwardingMedia::Read(offset, size, destination);
    }
    void Abandon() { fAbandoned.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> fAbandoned = false;
};

// Abandons the reads when the check ends, before the checks still running are waited for.
class CAbandonReadsAtEnd
{
public:
    explicit CAbandonReadsAtEnd(CReadsUntilAbandoned& reads) : fReads(reads) {}
    ~CAbandonReadsAtEnd() { fReads.Abandon(); }
    CAbandonReadsAtEnd(const CAbandonReadsAtEnd&) = delete;
    CAbandonReadsAtEnd& operator=(const CAbandonReadsAtEnd&) = delete;

private:
    CReadsUntilAbandoned& fReads;
};

// Packed samples are checked by a complete decode, most of the phase's work, on worker threads
// ahead of their turn; the other entries need the package's items, which stay on this thread. A
// sample that passed its check while the entries were packed is only read back and compared with
// what that check decoded; one that reads back otherwise is decoded again.
// The worker reads its entry through a window of its own onto the package file, as the check in
// turn does: the file's reads are at explicit offsets, so several threads may read it at once. An
// entry checked in turn, on this thread, is read with the entries around it.
void CheckPackedSample(NSFerrant::CPartialMedia& window, const TCheckedEntry* checked)
{
    window.fPosition = 0;
    if (checked && HoldsTheCheckedBytes(window, *checked))
        return;
    VerifyPackedSample(window);
}

std::optional<TEntryChecks::TPrepared>
PrepareEntryCheck(CIndexRows& rows, std::size_t i, const NSFerrant::CMedia& packageMedia,
                  CEntriesReadInRuns& inTurnEntries, const CVantleInfo& read,
                  const CSampleChecksAhead* checkedWhilePacking, const std::vector<TEntryRoute>& routes)
{
    const CVantleIndexRow& row = rows.Get(i);
    if (!IsCheckedByDecoding(row.fPackedType))
        return std::nullopt;
    const i64 start = i64(read.fDataStart) + i64(row.fOffset);
    const i64 size = i64(row.fSize);
    const TCheckedEntry* checked = checkedWhilePacking ? checkedWhilePacking->Find(u32(i)) : nullptr;
    if (checked && checked->fOffset != i64(row.fOffset))
        checked = nullptr;
    // As the plan says; an entry the packing phase did not write as a packed sample is checked in turn.
    const ECheck route = i < routes.size() && routes[i].fCheck ? *routes[i].fCheck : ECheck::kInTurn;
    if (route == ECheck::kInTurn)
        return TEntryChecks::TPrepared{.fTask = [&inTurnEntries, start, size, checked]
                                       { CheckPackedSample(*inTurnEntries.OpenEntry(start, size), checked); },
                                       .fInTurn = true};
    return TEntryChecks::TPrepared{.fTask =
                                       [&packageMedia, start, size, checked]
                                   {
                                       NSFerrant::CPartialMedia window(packageMedia, start, size);
                                       CheckPackedSample(window, checked);
                                   },
                                   .fBatched = route == ECheck::kOnWorkerInBatch};
}

void VerifyEntry(CPackJob& job, const CItemPtr& package, CEntriesReadInRuns& entries, const CVantleInfo& read,
                 const CVantleIndexRow& row, CVantleReferenceResolver& packageResolver,
                 CTaskResult<void>& checkedAhead, const std::function<void()>& whileWaiting)
{
    TReferenceList resolved, unresolved, external;
    TDeviceNameList prohibitedFound;
    bool refersToSkipped = false;
    const auto verifyData = [&](IReferenceResolver& resolver) {
        if (checkedAhead.IsValid())
        {
            try
            {
                checkedAhead.Get(whileWaiting);
                return;
            }
            catch (const std::bad_alloc&)
            {
                // Memory ran out for the check ahead: the entry is checked here instead.
            }
        }
        const std::unique_ptr<NSFerrant::CPartialMedia> window =
            entries.OpenEntry(i64(read.fDataStart) + i64(row.fOffset), i64(row.fSize));
        window->fPosition = 0;
        VerifyPackedData(row.fPackedType, {}, *window, resolver, resolved, unresolved, external,
                         prohibitedFound, refersToSkipped);
    };
    if (row.fHidden)
        verifyData(packageResolver);
    else
    {
        if (job.fHasLumenPatch != 0)
            NSQuorral::Throw<NSQuorral::XFormatViolation>();
        CStandardReferenceResolver resolver(package, job.fInfo.fName,
                                            FindItemByPackagePath(package, row.fName),
                                            job.fSkipItemsTree.get(), &job.fOutsideShortcuts);
        verifyData(resolver);
    }
    if (!unresolved.empty())
        job.fBrokenReferences[row] = std::move(unresolved);
}
} // namespace

u64 OpenPackageFile(CPackJob& job, const std::function<void()>& whileWaiting)
{
    // The same name is used by every pack of this package, so the next pack removes what a
    // killed one left, and waits for the flush of one that ended early to let go of the name.
    CPackageFlush::WaitUntilNoneRuns(TemporaryPackagePath(job), whileWaiting);
    RefuseOutputFolderPathElsewhere(NSFileLibSupport::GetDirWinPath(job.fOutputFolder->GetDirSpec().get()),
                                    job.fOutputFolderIdentity);
    job.fOutputMedia = CreatePackageFileMedia(job.fOutputFolder->GetDirSpec().get(),
                                              MakeTemporaryPackageFileName(job.fOutputFileName), kPackageCreator,
                                              kPackageFileType);
    // A link in the folder's place would take the whole package into the folder it leads to; a file
    // made there as the link was put in place goes as the pack ends, unkept.
    RefuseFileOutsideOutputFolder(TemporaryPackagePath(job), job.fOutputFolderIdentity);
    i64 dataStart = kInformationOffset + job.fInfo.GetStoredSize();
    for (const std::unique_ptr<CSourceNode>& entry : job.fEntries)
        dataStart += GetIndexSize(*entry);
    // Checked when the index is written: the data must begin right behind it.
    job.fInfo.fDataStart = u32(dataStart);
    return u64(dataStart);
}

void WritePackageHeader(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    BeginPhase(job, progress, 5, 5);
    ReportItem(job, progress, 0, nullptr, {});
    job->fInfo.fDate = PackNow();
    NSFerrant::CMedia& media = *job->fOutputMedia;
    media.fPosition = 0;
    ReportItem(job, progress, 1, nullptr, {});
    NSFerrant::WriteU32BE(media, kVantleMagic);
    ReportItem(job, progress, 2, nullptr, {});
    NSFerrant::WriteU32BE(media, 0);
    ReportItem(job, progress, 3, nullptr, {});
    NSFerrant::WriteCreatorBlock(media);
    ReportItem(job, progress, 4, nullptr, {});
    job->fInfo.Write(media);
    EndPhase(job, progress, 5);
}

void WritePackageIndex(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    BeginPhase(job, progress, 6, job->fInfo.fFileCount);
    job->fInfo.fIndexStart = u32(job->fOutputMedia->fPosition);
    u32 dataOffset = 0;
    u32 index = 0;
    {
        // A row is a few small fields: they reach the file through a buffer.
        NSFerrant::CBufferedMedia rows(*job->fOutputMedia);
        for (const std::unique_ptr<CSourceNode>& entry : job->fEntries)
            WriteIndexTree(job, *entry, dataOffset, index, progress, rows);
        rows.Flush();
        job->fOutputMedia->fPosition = rows.fPosition;
    }
    if (u64(job->fOutputMedia->fPosition) > kMaxPackageBytes)
        ThrowPackageTooLarge();
    if (u64(job->fOutputMedia->fPosition) != job->fInfo.fDataStart)
        NSQuorral::Throw<NSQuorral::XInvariantCorrupt>();
    job->fPackedSizes.clear();
    EndPhase(job, progress, 6);
}

void WriteIndexTree(TPackJobHandle& job, const CSourceNode& node, u32& dataOffset, u32& index,
                    IVantlePackingProgress* progress, NSFerrant::CMedia& indexMedia)
{
    if (node.fIsFolder != 0)
    {
        for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
            WriteIndexTree(job, *child, dataOffset, index, progress, indexMedia);
        return;
    }
    ReportItem(job, progress, index, &node, node.GetRelativePath());
    ++index;
    CVantleIndexRow row;
    row.fName = node.GetRelativePath();
    row.fOffset = dataOffset;
    const auto size = job->fPackedSizes.find(const_cast<CSourceNode*>(&node));
    row.fSize = size != job->fPackedSizes.end() ? u32(size->second) : 0;
    row.fPackedType = GetPackedTypeOfNode(node);
    row.fHidden = IsHiddenRow(job->fHasLumenPatch != 0, row.fName, row.fPackedType);
    row.Write(indexMedia);
    dataOffset += row.fSize;
}

void CompletePackageHeader(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    NSFerrant::CMedia& output = *job->fOutputMedia;
    const i64 packageSize = output.GetSize();
    if (u64(packageSize) > kMaxPackageBytes)
        ThrowPackageTooLarge();
    // The data is in its place since phase 4: only the header's final values are left to write.
    const i64 dataSize = packageSize - i64(job->fInfo.fDataStart);
    BeginPhase(job, progress, 7, u64(dataSize));
    if (dataSize > 0)
        ReportItem(job, progress, 0, nullptr, {});
    output.fPosition = kInformationOffset;
    job->fInfo.Write(output);
    output.fPosition = 4;
    NSFerrant::WriteU32BE(output, u32(packageSize));
    output.fPosition = packageSize;
    // Complete, the package file stays for its check and its place; until now a pack that ended,
    // even killed, left none of it (a medium that is no package file has nothing to keep).
    if (auto* packageFile = dynamic_cast<CPackageFileMedia*>(job->fOutputMedia.get()))
        packageFile->Keep();
    job->fOutputMedia.reset();
    EndPhase(job, progress, 7);
}

namespace
{
// Runs the reading of the package's header or index, whose failure is the package's: it names
// the package by the path it is to have. A Stop and exhausted memory pass as they are.
template <class TCall> decltype(auto) ReadingBack(const CPackJob& job, TCall&& call)
{
    try
    {
        return call();
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        ThrowReadBackFailure(failure, NSFileLibSupport::GetDirWinPath(job.fOutputFolder->GetDirSpec().get()) +
                                          job.fOutputFileName);
    }
}

void CheckTemporaryPackage(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    // The package is checked under its temporary name: an earlier package of its name stays as
    // it is until this one has passed.
    const CItemPtr package =
        OpenPackageItem(job->fOutputFolder, MakeTemporaryPackageFileName(job->fOutputFileName));
    CVantleReferenceResolver packageResolver;
    const CVantleInfo read = ReadingBack(*job, [&] {
        CVantleReader reader(package->GetFileSpec(), kVantleKindStandard);
        reader.VisitEntries(packageResolver);
        return reader.GetData()->GetInfo();
    });
    packageResolver.fInfo = read;
    BeginPhase(job, progress, 8, read.fFileCount);
    CompareHeader(read, job->fInfo);
    {
        NSFileLibSupport::COpenFile packageMedia(package->GetFileSpec().get());
        CIndexRows rows(packageMedia, read);
        const std::function<void()> whileWaiting = WhileWaiting(job, progress);
        const u32 threads = CWorkerThreads::GetProcessorThreadCount();
        CReadsUntilAbandoned readsAhead(packageMedia);
        CEntriesReadInRuns entries(packageMedia);
        TEntryChecks checks(read.fFileCount,
                            [&](std::size_t i)
                            {
                                return PrepareEntryCheck(rows, i, readsAhead, entries, read,
                                                         job->fSampleChecks.get(), job->fEntryRoutes);
                            },
                            {.fThreads = threads,
                             .fMostElements = threads * kEntriesAheadPerThread,
                             .fMostBytes = ~u64(0),
                             .fMostPerBatch = kSmallChecksPerBatch});
        const CAbandonReadsAtEnd abandonAtEnd(readsAhead);
        for (u32 i = 0; i < read.fFileCount; ++i)
        {
            const CVantleIndexRow& row =
                ReadingBack(*job, [&]() -> const CVantleIndexRow& { return rows.Get(i); });
            ReportItem(job, progress, i, nullptr, row.fName);
            CTaskResult<void> checkedAhead = checks.Take(i);
            try
            {
                VerifyEntry(*job, package, entries, read, row, packageResolver, checkedAhead, whileWaiting);
            }
            catch (const NSQuorral::XSilentAbort&)
            {
                throw;
            }
            catch (const std::exception& failure)
            {
                if (NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(failure),
                                                   GetVantleFileEntryObjectType()))
                    throw;
                ThrowFileEntryFailure(failure, row.fName, {}, row.fPackedType);
            }
        }
    }
    GetItemDatabase().UnmountVantle(THashedString(job->fInfo.fName));
}
} // namespace

void VerifyPackageFile(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    // The package goes to the disk while it is checked, so that placing it waits only for what is
    // left, if anything. A failed flush ends the pack: the system may drop the data it could not
    // write, and a later flush, finding nothing left to write, would pass. A check that fails or
    // is stopped leaves the flush to end alone.
    CPackageFlush flush(TemporaryPackagePath(*job));
    CheckTemporaryPackage(job, progress);
    flush.Wait(WhileWaiting(job, progress));
    EndPhase(job, progress, 8);
}

CItemPtr OpenPackageItem(const CItemPtr& folder, const NSTextPackage::TUTF16String& fileName)
{
    const NSFileLibSupport::TFileSpecPtr file =
        NSFileLibSupport::GetChildFile(folder->GetDirSpec().get(), fileName);
    return NSVirtualFS::CVantleFile::Create(std::make_shared<NSFerrant::CShellItem>(file), fileName, folder,
                                            kVantleKindStandard);
}

CItemPtr FindItemByPackagePath(const CItemPtr& package, const NSTextPackage::TUTF16String& path)
{
    CItemPtr item = package;
    std::size_t start = 0;
    while (!item.IsEmpty())
    {
        const std::size_t colon = path.find(u':', start);
        item = item->FindChild(
            path.substr(start, colon == NSTextPackage::TUTF16String::npos ? colon : colon - start));
        if (colon == NSTextPackage::TUTF16String::npos)
            break;
        start = colon + 1;
    }
    if (item.IsEmpty())
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
    return item;
}

void PutPackageInPlace(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    const NSTextPackage::TUTF16String path = TemporaryPackagePath(*job);
    CPackageFlush(path).Wait(WhileWaiting(job, progress));
    // A link put in the folder's place since leads to another folder's file of the name, never to this one.
    RefuseFileOutsideOutputFolder(path, job->fOutputFolderIdentity);
    const NSTextPackage::TUTF16String target =
        NSFileLibSupport::GetDirWinPath(job->fOutputFolder->GetDirSpec().get()) + job->fOutputFileName;
    try
    {
        // Asked again now, as the earlier package may have been opened or protected during the
        // pack: one that is read-only is refused as Windows refuses it, where Wine would replace it.
        if (WinWhyFileCannotBeReplaced(target) != EFileRefusal::kNone)
            NSQuorral::Throw<NSQuorral::XPermission>();
        TellFilePlaced(path, job->fOutputFileName);
        WinPutFlushedFileInPlace(path, target);
    }
    catch (const std::exception& failure)
    {
        ThrowPlacementFailure(failure);
    }
}

void DiscardUnfinishedPackage(CPackJob& job) noexcept
{
    try
    {
        job.fSampleChecks.reset();
        job.fOutputMedia.reset();
        // A pack that ends early lets go of its sources before it tells why.
        job.fSourcesKept.Clear();
        if (job.fOutputFolder.IsEmpty() || job.fOutputFileName.empty())
            return;
        const NSFileLibSupport::TDirSpecPtr folder = job.fOutputFolder->GetDirSpec();
        // Through a link put in the folder's place the names lead to another folder's files.
        for (const NSTextPackage::TUTF16String& name : {MakeTemporaryPackageFileName(job.fOutputFileName),
                                                        MakePendingLogFileName(job.fOutputFileName)})
            if (!IsOtherThanOutputFolder(
                    CFolderIdentity::ReadHolder(NSFileLibSupport::GetDirWinPath(folder.get()) + name),
                    job.fOutputFolderIdentity))
                try
                {
                    NSFileLibSupport::DeleteChildFileIfExists(folder.get(), name);
                }
                catch (...)
                {
                    // One file that cannot be deleted keeps none of the others; the next pack
                    // names it.
                }
    }
    catch (...)
    {
        // Nothing more can be done; the next pack removes what is left.
    }
}
} // namespace NSVantlePacking
