#pragma once
// The bytes of the small sample files the verifying phase read whole and checked, by item, kept
// within a budget (SampleRoutes.h) for the packing phase, which packs exactly those bytes and
// never opens such a file again: under Wine each open, first read and close of a file is a round
// trip to the one server thread that every thread of the pack waits on. No file is held open from
// one phase to the next: under Wine an open file cannot be replaced, so an editor could not save
// over it meanwhile. What is kept of a file is its bytes as read, or the packed form of exactly
// those bytes.
#include "base/Media.h"
#include "base/SlimLock.h"
#include "base/Types.h"
#include "packing/job/SampleRoutes.h"

#include <map>
#include <memory>

namespace NSVirtualFS
{
class CABCVirtualFileItem;
}

namespace NSVantlePacking
{
class CSourceFilesKept
{
public:
    using TItem = const NSVirtualFS::CABCVirtualFileItem*;
    using TBytes = std::shared_ptr<NSFerrant::COwnedMemoryMedia>;
    struct TKept
    {
        TBytes fBytes; // null when nothing is kept
        bool fIsPacked = false;
    };

    CSourceFilesKept() = default;
    CSourceFilesKept(const CSourceFilesKept&) = delete;
    CSourceFilesKept& operator=(const CSourceFilesKept&) = delete;

    // Whether the budget has room for the bytes of a file of that size now.
    bool HasRoomFor(u64 size) const;
    // Keeps what the budget allows; answers whether it kept the bytes.
    bool Keep(TItem item, TKept kept);
    struct TKeptFacts
    {
        EKeptByCheck fKept = EKeptByCheck::kNothing;
        u64 fSize = 0; // of the bytes kept
    };
    // What is kept of the file, without giving it up.
    TKeptFacts KeptOf(TItem item) const;
    // What is kept of the file, or nothing; given up by this holder.
    TKept Take(TItem item);
    void Clear();

private:
    mutable CSlimLock fLock;
    std::map<TItem, TKept> fKept;
    u64 fBytesKept = 0;
};
} // namespace NSVantlePacking
