#include "packing/ahead/SourceFilesKept.h"

#include <utility>

namespace NSVantlePacking
{
namespace
{
// A sample file of at most this size is read whole by its check and its bytes kept, so that its
// packing never opens it again: the open is what costs for a small file. A larger one is opened
// again by a worker of the packing phase, which reads it from the system's cache for less than
// keeping it costs here (memory touched for the first time and the copies: with FluidR3's samples
// of up to 256 KiB kept, its check phase took 0.33 s instead of 0.21 s and the pack 0.04 s more).
constexpr u64 kLargestFileKept = 32 * 1024;
// 20,000 one-shots of 200 frames hold 9 MB; a bank of longer samples fills the budget, and the
// rest are opened again in their turn.
constexpr u64 kMostBytesKept = 64 * 1024 * 1024;
} // namespace

bool CSourceFilesKept::HasRoomFor(u64 size) const
{
    const std::lock_guard lock(fLock);
    return size <= kLargestFileKept && size <= kMostBytesKept - fBytesKept;
}

bool CSourceFilesKept::Keep(TItem item, TKept kept)
{
    const u64 size = u64(kept.fBytes->GetSize());
    const std::lock_guard lock(fLock);
    if (size > kLargestFileKept || size > kMostBytesKept - fBytesKept || fKept.count(item) != 0)
        return false;
    fBytesKept += size;
    fKept.emplace(item, std::move(kept));
    return true;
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
