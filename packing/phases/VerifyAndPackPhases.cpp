#include "packing/phases/VerifyAndPackPhases.h"

#include "base/Quorral.h"
#include "base/TaskResult.h"
#include "base/Throw.h"
#include "content/package/CompressedEntry.h"
#include "content/package/PackedFileTypes.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/WinFiles.h"
#include "base/Media.h"
#include "media/MediaCompression.h"
#include "packing/phases/CollectPhases.h"
#include "packing/processors/PackFile.h"
#include "packing/phases/PackFailures.h"
#include "packing/progress/PhaseProgress.h"
#include "packing/processors/ProcessorRegistry.h"
#include "packing/processors/ProcessorSupport.h"
#include "packing/references/ReferenceRelocation.h"
#include "packing/ahead/SourceSampleCheckAhead.h"
#include "packing/ahead/SampleChecksAhead.h"
#include "packing/ahead/SamplePackAhead.h"
#include "packing/phases/EntryRoutePlan.h"
#include "packing/phases/PackageFileMedia.h"
#include "packing/phases/PackageFilePhases.h"
#include "packing/references/StandardReferenceResolver.h"
#include "packing/phases/TreeRules.h"
#include "packing/phases/PackageTreeBound.h"

#include <functional>
#include <new>

namespace NSVantlePacking
{
namespace
{
// The failures of one file that phase 3 collects instead of ending the pack.
bool IsCollectedFailure(const std::exception& failure)
{
    return dynamic_cast<const NSQuorral::XFormatViolation*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XUnsupportedFormat*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XRead*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XWrite*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XOpen*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XResolve*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XNotFound*>(&failure) != nullptr;
}

// A check made ahead stands for VerifySourceFile: it ends as that would.
void VerifyOneFile(CPackJob& job, CSourceNode& node, CTaskResult<void> checkedAhead,
                   const std::function<void()>& whileWaiting)
{
    // A sample refers to nothing: its check leaves nothing to sort.
    if (checkedAhead.IsValid())
    {
        try
        {
            checkedAhead.Get(whileWaiting);
            return;
        }
        catch (const std::bad_alloc&)
        {
            // Memory ran out for the check ahead, not for the file: it is checked here instead.
        }
    }
    CStandardReferenceResolver resolver(job.fInputFolder, job.fInfo.fName, node.fItem,
                                        job.fSkipItemsTree.get(), &job.fOutsideShortcuts);
    TReferenceList resolved, unresolved, external;
    TDeviceNameList prohibitedFound;
    bool refersToSkipped = false;
    const TFileTypeProcessors* processors = GetProcessorsOfNode(node);
    VerifySourceFile(node.fResolvedItem, processors != nullptr ? processors->fVerifier : nullptr,
                     job.fProhibitedDevices, resolver, resolved, unresolved, external, prohibitedFound,
                     refersToSkipped);
    if (refersToSkipped && job.fPropagateSampleSkipping != 0)
    {
        job.fSkippedReferrers.insert(&node);
        return;
    }
    if (!unresolved.empty())
        job.fUnresolvedReferences[&node] = std::move(unresolved);
    if (!external.empty())
        job.fExternalReferences[&node] = std::move(external);
    if (!prohibitedFound.empty())
        job.fProhibitedDeviceUsers[&node] = std::move(prohibitedFound);
    if (!resolved.empty())
        job.fResolvedReferences[&node] = std::move(resolved);
}

void CollectFilesBelow(const CSourceNode& node, std::vector<TSourceFile>& files)
{
    if (node.fIsFolder == 0)
    {
        files.push_back({.fItem = node.fResolvedItem, .fProcessors = GetProcessorsOfNode(node)});
        return;
    }
    for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
        CollectFilesBelow(*child, files);
}

// The files of the job's tree in tree order, the order in which the phases take them.
std::vector<TSourceFile> CollectFiles(const CPackJob& job)
{
    std::vector<TSourceFile> files;
    for (const std::unique_ptr<CSourceNode>& entry : job.fEntries)
        CollectFilesBelow(*entry, files);
    return files;
}

// Answers the number of files of the subtree that passed. The files of the job's tree in tree
// order are those of checkAhead; index counts them.
u32 VerifySourceTree(TPackJobHandle& job, CSourceNode& node, u32& index, IVantlePackingProgress* progress,
                     CSourceSampleCheckAhead& checkAhead)
{
    if (node.fIsFolder != 0)
    {
        u32 passed = 0;
        for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
            passed += VerifySourceTree(job, *child, index, progress, checkAhead);
        return passed;
    }
    ReportItem(job, progress, index, &node, node.GetRelativePath());
    const u32 fileIndex = index++;
    const u32 packedType = GetPackedTypeOfNode(node);
    if (packedType == kPackedTypeLumenPatch)
        job->fHasLumenPatch = 1;
    try
    {
        VerifyOneFile(*job, node, checkAhead.Take(fileIndex), WhileWaiting(job, progress));
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        if (!IsCollectedFailure(failure))
            ThrowFileEntryFailure(failure, node.GetDisplayPath(), node.GetRelativePath(), packedType);
        job->fFailedFiles.insert(&node);
        return 0;
    }
    return 1;
}

void VerifyEveryEntry(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    job->fSourcesKept.Clear();
    CSourceSampleCheckAhead checkAhead(CollectFiles(*job), job->fSourcesKept);
    u32 index = 0;
    for (const std::unique_ptr<CSourceNode>& entry : job->fEntries)
        VerifySourceTree(job, *entry, index, progress, checkAhead);
    job->fSourceSizes.clear();
    checkAhead.CollectSizes(job->fSourceSizes);
}

// Whether the file the entry was read from is a file on disk that is no longer there.
bool IsGoneFromDisk(const CSourceNode& node)
{
    try
    {
        return node.fResolvedItem->IsRegularFile() &&
               !WinDoesFileExist(NSFileLibSupport::GetFileWinPath(node.fResolvedItem->GetFileSpec().get()));
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The data area is written front to back: its position is the bytes written so far.
void ThrowIfDataTooLarge(const NSFerrant::CMedia& data)
{
    if (u64(data.fPosition) > kMaxPackageBytes)
        ThrowPackageTooLarge();
}

// Answers the number of files of the subtree packed, written at data's position. The files of the
// job's tree in tree order are those of packAhead; index counts them.
u32 PackSourceTree(TPackJobHandle& job, CSourceNode& node, u32& index, IVantlePackingProgress* progress,
                   CSamplePackAhead& packAhead, NSFerrant::CMedia& data)
{
    if (node.fIsFolder != 0)
    {
        u32 packed = 0;
        for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
            packed += PackSourceTree(job, *child, index, progress, packAhead, data);
        return packed;
    }
    ReportItem(job, progress, index, &node, node.GetRelativePath());
    const u32 fileIndex = index++;
    const u32 packedType = GetPackedTypeOfNode(node);
    try
    {
        CStandardReferenceRelocator relocator(job->fInputFolder, job->fInfo, &job->fOutsideShortcuts);
        // A packed sample is checked while the entries after it are packed, or behind its own coding.
        const std::unique_ptr<CSampleChecksAhead::CEntry> entry = job->fSampleChecks->Begin(
            fileIndex, IsCheckedByDecoding(packedType) ? &job->fEntryRoutes[fileIndex] : nullptr, data);
        const CSamplePackAhead::TReport report = [&](u64 done, u64 total) {
            ReportContinuing(job, progress, done, total);
        };
        job->fPackedSizes[&node] = packAhead.Pack(fileIndex, relocator, *entry, progress ? report : nullptr);
        entry->Complete();
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        // A file moved or deleted since it was checked fails for that cause, whatever its reading found.
        if (!IsPackageFileFailure(failure) && IsGoneFromDisk(node))
            ThrowFileEntryGone(node.GetDisplayPath(), node.GetRelativePath(), packedType);
        ThrowFileEntryFailure(failure, node.GetDisplayPath(), node.GetRelativePath(), packedType);
    }
    ThrowIfDataTooLarge(data);
    return 1;
}
} // namespace

void VerifySourceFiles(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    BeginPhase(job, progress, 3, job->fInfo.fFileCount);
    VerifyEveryEntry(job, progress);
    ApplyTreeRules(*job);
    EndPhase(job, progress, 3);
    ThrowIfVerificationFailed(*job);
    // The tree rules may have taken files out of folders that stay.
    ThrowIfTreeBeyondBounds(*job);
}

void VerifySourceFile(const CItemPtr& item, IFileTypeVerifier* verifier, const TDeviceNameList& prohibited,
                      IReferenceResolver& resolver, TReferenceList& resolved, TReferenceList& unresolved,
                      TReferenceList& external, TDeviceNameList& prohibitedFound, bool& refersToSkipped)
{
    if (verifier == nullptr)
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XUnsupportedFormat("No verifier found for format"));
    const std::shared_ptr<NSFerrant::CMedia> media = OpenSourceMedia(item);
    verifier->Verify(*media, prohibited, resolver, resolved, unresolved, external, prohibitedFound,
                     refersToSkipped);
}

void PackEntriesToDataFile(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    BeginPhase(job, progress, 4, job->fInfo.fFileCount);
    // Each entry is written once, at its place in the package file, behind the room that the
    // header and the index will take.
    const std::function<void()> whileWaiting = WhileWaiting(job, progress);
    const u64 dataStart = OpenPackageFile(*job, whileWaiting);
    NSFerrant::CPartialMedia data(job->fOutputMedia.get(), i64(dataStart), NSFerrant::CPartialMedia::kOpenEnded);
    data.fPosition = 0;
    job->fSampleChecks = std::make_unique<CSampleChecksAhead>(*job->fOutputMedia, i64(dataStart), whileWaiting);
    // The sizes phase 3 read plan this phase, once: they are let go of once the plan is made.
    std::vector<TSourceFile> files = CollectFiles(*job);
    job->fEntryRoutes = PlanEntryRoutes(files, job->fSourceSizes, job->fSourcesKept);
    job->fSourceSizes.clear();
    CSamplePackAhead packAhead(std::move(files), job->fEntryRoutes, &job->fSourcesKept);
    u32 index = 0;
    for (const std::unique_ptr<CSourceNode>& entry : job->fEntries)
        PackSourceTree(job, *entry, index, progress, packAhead, data);
    job->fSourcesKept.Clear();
    ThrowIfDataTooLarge(data);
    job->fSampleChecks->WaitForAll();
    EndPhase(job, progress, 4);
}

void VerifyPackedData(u32 packedType, const TDeviceNameList& prohibited, NSFerrant::CMedia& media,
                      IReferenceResolver& resolver, TReferenceList& resolved, TReferenceList& unresolved,
                      TReferenceList& external, TDeviceNameList& prohibitedFound, bool& refersToSkipped)
{
    IFileTypeVerifier* verifier = FindPackedDataVerifier(packedType);
    if (verifier == nullptr)
        NSQuorral::Throw<NSQuorral::XUnsupportedFormat>();
    if (!IsCompressedEntryType(packedType))
    {
        verifier->Verify(media, prohibited, resolver, resolved, unresolved, external, prohibitedFound,
                         refersToSkipped);
        return;
    }
    const std::shared_ptr<NSFerrant::CMedia> inflated = InflateCompressedEntry(media);
    inflated->fPosition = 0;
    verifier->Verify(*inflated, prohibited, resolver, resolved, unresolved, external, prohibitedFound,
                     refersToSkipped);
}
} // namespace NSVantlePacking
