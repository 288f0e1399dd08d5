/*
 * Takes nodes out of the source tree without destroying them, and turns the job's result sets into
 * answers about problems, warnings and failure. The warning flags are applied when an answer is
 * asked for and leave the sets untouched, so changing a flag changes the answer without refilling
 * anything.
 */
#include "packing/job/PackJob.h"

#include "base/Quorral.h"
#include "base/Throw.h"
#include "base/Media.h"

#include <algorithm>
#include <tuple>

bool TIndexRowLess::operator()(const CVantleIndexRow& a, const CVantleIndexRow& b) const
{
    // The fields are compared left to right, so two rows of the same name but different offsets
    // stay separate keys; only rows equal in all five fields share one.
    return std::tie(a.fName, a.fOffset, a.fSize, a.fHidden, a.fPackedType) <
           std::tie(b.fName, b.fOffset, b.fSize, b.fHidden, b.fPackedType);
}

CPackJob::CPackJob(const CItemPtr& inputFolder, const CItemPtr& outputFolder,
                   const NSTextPackage::TUTF16String& outputFileName, u8 warnExternalReferences)
    : fInputFolder(inputFolder), fOutputFolder(outputFolder), fOutputFileName(outputFileName),
      fWarnExternalReferences(warnExternalReferences)
{
}

// The checks that read the package file end before it closes, and it closes before the nodes and
// items go; the tree's nodes are destroyed by their owners.
CPackJob::~CPackJob()
{
    fSampleChecks.reset();
    fOutputMedia.reset();
}

bool CPackJob::RemoveSourceNode(CSourceNode* node)
{
    if (node->fRemoved != 0)
        return false;
    TSourceNodes& siblings = node->fParent != nullptr ? node->fParent->fChildren : fEntries;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [node](const std::unique_ptr<CSourceNode>& owned) { return owned.get() == node; });
    if (found == siblings.end())
        NSQuorral::Throw<NSQuorral::XInvariantCorrupt>();
    // Ownership moves before the erase, which then destroys only an empty pointer, so the plain
    // pointers held elsewhere stay valid. Children go along with the node, but only the node
    // itself is marked as removed.
    fRemovedEntries.push_back(std::move(*found));
    siblings.erase(found);
    node->fRemoved = 1;
    return true;
}

bool CPackJob::HasProblems() const
{
    return !fUnresolvedReferences.empty() || !fFailedFiles.empty() || !fUnreadFiles.empty() ||
           !fBrokenReferences.empty();
}

bool CPackJob::HasWarnings() const
{
    // Skipped referrers count as a warning whatever the flags say.
    return (fWarnAboutUnusedSamples != 0 && !fUnreferencedSamples.empty()) ||
           (fWarnAboutProhibitedDevices != 0 && !fProhibitedDeviceUsers.empty()) ||
           !fSkippedReferrers.empty() || (fWarnExternalReferences != 0 && !fExternalReferences.empty());
}

const TDeviceNamesByNode& CPackJob::GetReportedProhibitedDeviceUsers() const
{
    // Static because a reference is returned, which must outlive the call.
    static const TDeviceNamesByNode kNone;
    return fWarnAboutProhibitedDevices != 0 ? fProhibitedDeviceUsers : kNone;
}

TSourceNodeSet CPackJob::GetReportedUnreferencedSamples() const
{
    return fWarnAboutUnusedSamples != 0 ? fUnreferencedSamples : TSourceNodeSet();
}

void ThrowIfVerificationFailed(const CPackJob& job)
{
    // Tested first, so a job with both an unread file and an unresolved reference reports failed
    // entries.
    if (!job.fFailedFiles.empty() || !job.fUnreadFiles.empty())
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XAbort("vantle has failed entries"));
    if (!job.fUnresolvedReferences.empty())
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XAbort("vantle has unresolved entries"));
}

TPackJobHandle MakeLightPackJob(const CItemPtr& inputFolder)
{
    return std::make_unique<CPackJob>(inputFolder, CItemPtr(), NSTextPackage::TUTF16String(), 0);
}
