#include "packing/ahead/SourceSampleCheckAhead.h"

#include "base/Media.h"
#include "base/WorkAhead.h"
#include "packing/ahead/SamplePackAhead.h"
#include "packing/job/SampleRoutes.h"
#include "packing/processors/ProcessorRegistry.h"
#include "packing/processors/ProcessorSupport.h"
#include "packing/processors/SampleProcessors.h"

#include <limits>
#include <vector>

namespace NSVantlePacking
{
namespace
{
// A check reads a sample's header and holds nothing but the open file while it waits, so the
// files ahead are bounded by count alone; those are all the files the phase holds open at once,
// far below any limit on handles or descriptors (under Wine 1,024 is common). A batch of checks is one hand-off to a worker.
constexpr u32 kChecksPerBatch = 32;
constexpr u32 kBatchesAhead = 2;
// A check is mostly system calls, which the Wine server answers one at a time: what pays is
// the verifying thread opening the next files while one worker reads and checks them; more
// workers only queue at the server and were measured slower.
constexpr u32 kCheckThreads = 1;

// The whole file, read at once: a small sample's check reads it whole all the same.
std::shared_ptr<NSFerrant::COwnedMemoryMedia> ReadWhole(const NSFerrant::CMedia& file, u64 size)
{
    std::vector<u8> bytes(size);
    // An empty file (or a pipe or device under a sample's name) has nothing to read: its check
    // tells what it is not.
    if (size != 0)
        file.Read(0, i64(size), bytes.data());
    return std::make_shared<NSFerrant::COwnedMemoryMedia>(std::move(bytes));
}

// Keeps the packed form of the checked bytes when the route says so, or the bytes as read: also
// when packing them fails, which then fails again in the file's turn in the packing phase, where
// it belongs, and when the packed form is over the budget.
void Keep(CSourceFilesKept& kept, CSourceFilesKept::TItem item, EKeptByCheck route,
          const CSampleFileTypePacker* packer, const CSourceFilesKept::TBytes& bytes)
{
    if (route == EKeptByCheck::kPacked)
    {
        try
        {
            bytes->fPosition = 0;
            if (kept.Keep(item, {.fBytes = PackSampleToMemory(*packer, *bytes, u64(bytes->GetSize())),
                                 .fIsPacked = true}))
                return;
        }
        catch (const std::exception&)
        {
        }
    }
    kept.Keep(item, {.fBytes = bytes, .fIsPacked = false});
}
} // namespace

class CSourceSampleCheckAhead::CWindow : public CWorkAhead<void>
{
public:
    using CWorkAhead<void>::CWorkAhead;
};

CSourceSampleCheckAhead::CSourceSampleCheckAhead(std::vector<TSourceFile> files, CSourceFilesKept& kept)
    : fFiles(std::move(files)), fSizes(fFiles.size()), fKept(kept)
{
    // Items are not safe to share between threads: only the source's media reaches a worker.
    auto prepare = [this](std::size_t index) -> std::optional<CWindow::TPrepared> {
        const CItemPtr& file = fFiles[index].fItem;
        const TFileTypeProcessors* processors = fFiles[index].fProcessors;
        const auto* verifier =
            dynamic_cast<const CSampleFileVerifier*>(processors != nullptr ? processors->fVerifier : nullptr);
        if (verifier == nullptr)
            return std::nullopt;
        const auto* packer = dynamic_cast<const CSampleFileTypePacker*>(processors->fPacker);
        std::shared_ptr<NSFerrant::CMedia> opened;
        try
        {
            opened = OpenSourceMedia(file);
        }
        catch (const std::exception&)
        {
            // Opened here ahead of the file's turn, outside it: a file that cannot be opened is
            // checked in its turn, which names it among the files that failed.
            return std::nullopt;
        }
        // Closed by the worker once checked: no file is held open until its packing.
        auto check = [this, item = file.Get(), index, verifier, packer, source = std::move(opened)]() mutable
        {
            std::shared_ptr<NSFerrant::CMedia> media = std::move(source);
            const u64 size = u64(media->GetSize());
            fSizes[index].store(size, std::memory_order_relaxed);
            const EKeptByCheck route = KeptByCheck(size, packer != nullptr);
            if (route == EKeptByCheck::kNothing || !fKept.HasRoomFor(size))
            {
                verifier->VerifyOpened(*media);
                return;
            }
            CSourceFilesKept::TBytes bytes = ReadWhole(*media, size);
            media.reset();
            verifier->VerifyOpened(*bytes);
            Keep(fKept, item, route, packer, bytes);
        };
        return CWindow::TPrepared{.fTask = std::move(check), .fBatched = true};
    };
    fWindow = std::make_unique<CWindow>(fFiles.size(), std::move(prepare),
                                        CWindow::TLimits{.fThreads = kCheckThreads,
                                                         .fMostElements = kBatchesAhead * kChecksPerBatch,
                                                         .fMostBytes = std::numeric_limits<u64>::max(),
                                                         .fMostPerBatch = kChecksPerBatch});
}

CSourceSampleCheckAhead::~CSourceSampleCheckAhead() = default;

CTaskResult<void> CSourceSampleCheckAhead::Take(std::size_t index)
{
    return fWindow->Take(index);
}

void CSourceSampleCheckAhead::CollectSizes(TSourceFileSizes& sizes) const
{
    for (std::size_t i = 0; i < fFiles.size(); ++i)
        if (const u64 size = fSizes[i].load(std::memory_order_relaxed); size != 0)
            sizes[fFiles[i].fItem.Get()] = size;
}
} // namespace NSVantlePacking
