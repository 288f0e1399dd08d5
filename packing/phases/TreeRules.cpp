/*
 * Takes files out of the job's source tree by up to three optional rules, then checks the
 * references of the files that stay against what is left. The rules share the job: its tree, its
 * file count and its maps from file to references or devices. A reference is matched to a node by
 * resolving it on disk and looking up its path below the source folder. The order matters, because
 * a file taken out by an early rule no longer counts as a user of samples in a later one.
 */
#include "packing/phases/TreeRules.h"

#include "content/vfs/ItemFileTypes.h"
#include "packing/references/ReferenceOnDisk.h"
#include "packing/job/SourceNodeIndex.h"
#include "packing/job/SourcePaths.h"

#include <algorithm>
#include <vector>

namespace NSVantlePacking
{
namespace
{
// The count is unsigned, so the subtraction is capped: 3 less 5 gives 0 instead of wrapping round
// to a huge number.
void LowerFileCount(CPackJob& job, u32 removed)
{
    job.fInfo.fFileCount -= std::min(job.fInfo.fFileCount, removed);
}

// Takes out every node of the list that is still in the tree; answers how many.
template <class TNodes> u32 RemoveAll(CPackJob& job, const TNodes& nodes)
{
    // A node that an earlier rule took out is not counted again, so a file that both refers to a
    // skip item and uses a prohibited device lowers the file count by one.
    u32 removed = 0;
    for (CSourceNode* node : nodes)
        if (job.RemoveSourceNode(node))
            ++removed;
    return removed;
}

// The entry of the tree a reference of the referrer leads to: its target on disk, or the file
// that holds it (a loop slice, a SoundFont sample), named relative to the source folder. Null
// when that names no entry of the tree.
class CReferenceTargets
{
public:
    explicit CReferenceTargets(const CPackJob& job)
        : fJob(job), fNamer(job.fOutsideShortcuts), fIndex(job.fEntries)
    {
    }

    CSourceNode* Find(const CSourceNode& referrer, const CSF10ReferenceChunk& reference) const
    {
        CItemPtr target = ResolveReferenceOnDisk(fJob.fInputFolder, fJob.fInfo.fName, referrer.fItem,
                                                 reference, fJob.fOutsideShortcuts);
        // A slice inside a loop file is neither a file nor a folder on disk, so the climb stops at
        // the loop file that holds it. A climb that runs out of parents ends empty and gives null.
        while (!target.IsEmpty() && !target->IsRegularFile() && !target->IsFileSystemFolder())
            target = target->GetParent();
        if (target.IsEmpty())
            return nullptr;
        // A path that steps up leaves the source folder, so no entry of the tree can match it.
        const CRelativePath path = fNamer.MakeRelativePath(target, fJob.fInputFolder);
        if (path.fValid == 0 || path.fStepUp != 0)
            return nullptr;
        return fIndex.Find(path.fComponents);
    }

private:
    const CPackJob& fJob;
    CItemPathNamer fNamer;
    CSourceNodeIndex fIndex;
};

// The sample files below the nodes that nothing refers to; with skip they are taken out.
TSourceNodeSet CollectUnreferencedSamples(CPackJob& job, const TSourceNodes& nodes, bool skip, u32& removed)
{
    TSourceNodeSet unreferenced;
    std::vector<CSourceNode*> samplesHere;
    for (const std::unique_ptr<CSourceNode>& node : nodes)
    {
        if (node->fIsFolder != 0)
            unreferenced.merge(CollectUnreferencedSamples(job, node->fChildren, skip, removed));
        else if (node->fReferenced == 0 && IsSampleFile(node->fResolvedItem))
            samplesHere.push_back(node.get());
    }
    unreferenced.insert(samplesHere.begin(), samplesHere.end());
    // Removal waits until the loop over the nodes has ended, so it cannot disturb the list being
    // walked. The samples taken out stay in the answered set.
    if (skip)
        removed += RemoveAll(job, samplesHere);
    return unreferenced;
}
} // namespace

void ApplyTreeRules(CPackJob& job)
{
    // The last step needs the tree in its final state, as it looks for targets that the steps
    // before it took out.
    PropagateSampleSkipping(job);
    SkipProhibitedDeviceUsers(job);
    ApplyUnusedSampleRules(job);
    UnresolveReferencesToRemovedEntries(job);
}

void PropagateSampleSkipping(CPackJob& job)
{
    if (job.fPropagateSampleSkipping == 0)
        return;
    LowerFileCount(job, RemoveAll(job, job.fSkippedReferrers));
}

void SkipProhibitedDeviceUsers(CPackJob& job)
{
    if (job.fSkipProhibitedDevices == 0)
        return;
    std::vector<CSourceNode*> users;
    for (const auto& [node, devices] : job.fProhibitedDeviceUsers)
        users.push_back(node);
    LowerFileCount(job, RemoveAll(job, users));
}

void ApplyUnusedSampleRules(CPackJob& job)
{
    // With only the warning asked for, the samples are collected but none is taken out, so the
    // file count stays as it is.
    if (job.fWarnAboutUnusedSamples == 0 && job.fSkipUnusedSamples == 0)
        return;
    const CReferenceTargets targets(job);
    for (const auto& [referrer, references] : job.fResolvedReferences)
    {
        // A file that was taken out keeps no sample in use: a sample that only such a file refers
        // to counts as unreferenced.
        if (referrer->fRemoved != 0)
            continue;
        for (const CSF10ReferenceChunk& reference : references)
            if (CSourceNode* target = targets.Find(*referrer, reference))
                target->fReferenced = 1;
    }
    u32 removed = 0;
    job.fUnreferencedSamples =
        CollectUnreferencedSamples(job, job.fEntries, job.fSkipUnusedSamples != 0, removed);
    LowerFileCount(job, removed);
}

void UnresolveReferencesToRemovedEntries(CPackJob& job)
{
    // The lookup is made anew here, after the removals, so that it is built from the tree as it
    // now stands.
    const CReferenceTargets targets(job);
    for (auto entry = job.fResolvedReferences.begin(); entry != job.fResolvedReferences.end();)
    {
        CSourceNode* referrer = entry->first;
        TReferenceList& references = entry->second;
        // The references of a file taken out stay listed as resolved, since that file will not be
        // packed and must not stop the pack.
        if (referrer->fRemoved != 0)
        {
            ++entry;
            continue;
        }
        // Of three references with one target gone, two are kept and one is added to those the
        // file may already have as unresolved.
        TReferenceList kept;
        for (CSF10ReferenceChunk& reference : references)
        {
            if (targets.Find(*referrer, reference) != nullptr)
                kept.push_back(std::move(reference));
            else
                job.fUnresolvedReferences[referrer].push_back(std::move(reference));
        }
        references.swap(kept);
        // A file left with no resolved reference loses its entry. Erasing answers the next entry,
        // so the walk goes on without using the erased one.
        entry = references.empty() ? job.fResolvedReferences.erase(entry) : std::next(entry);
    }
}
} // namespace NSVantlePacking
