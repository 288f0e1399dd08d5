/*
 * Holds file bytes by item under one lock, with fBytesKept equal to the summed sizes of the
 * entries and never above the budget. Keep adds, Take hands over and frees the room, KeptOf only
 * looks.
 */
#include "packing/job/SourceFilesKept.h"

#include <utility>

namespace NSVantlePacking
{
bool CSourceFilesKept::HasRoomFor(u64 size) const
{
    // The answer can be outdated once the lock is released, so Keep tests the room again.
    const std::lock_guard lock(fLock);
    return size <= kSampleRouteLimits.fMostBytesKept - fBytesKept;
}

bool CSourceFilesKept::Keep(TItem item, TKept kept)
{
    const u64 size = u64(kept.fBytes->GetSize());
    const std::lock_guard lock(fLock);
    // Subtracting from the budget cannot wrap, while adding a huge size could. A second Keep for
    // an item is refused and the first bytes stay.
    if (size > kSampleRouteLimits.fMostBytesKept - fBytesKept || fKept.count(item) != 0)
        return false;
    fBytesKept += size;
    fKept.emplace(item, std::move(kept));
    return true;
}

CSourceFilesKept::TKeptFacts CSourceFilesKept::KeptOf(TItem item) const
{
    const std::lock_guard lock(fLock);
    const auto found = fKept.find(item);
    if (found == fKept.end())
        return {};
    return {.fKept = found->second.fIsPacked ? EKeptByCheck::kPacked : EKeptByCheck::kAsRead,
            .fSize = u64(found->second.fBytes->GetSize())};
}

CSourceFilesKept::TKept CSourceFilesKept::Take(TItem item)
{
    const std::lock_guard lock(fLock);
    const auto found = fKept.find(item);
    if (found == fKept.end())
        return {};
    TKept kept = std::move(found->second);
    fKept.erase(found);
    fBytesKept -= u64(kept.fBytes->GetSize());
    return kept;
}

void CSourceFilesKept::Clear()
{
    const std::lock_guard lock(fLock);
    fKept.clear();
    fBytesKept = 0;
}
} // namespace NSVantlePacking
