#include "packing/SourceSampleCheckAhead.h"

#include "base/Media.h"
#include "base/WorkAhead.h"
#include "packing/ProcessorRegistry.h"
#include "packing/ProcessorSupport.h"
#include "packing/SampleProcessors.h"

#include <limits>
#include <mutex>

namespace NSVantlePacking
{
namespace
{
// A check reads a sample's header and holds nothing but the open file while it waits, so the
// files ahead are bounded by count alone. A batch of checks is one hand-off to a worker.
constexpr u32 kChecksPerBatch = 32;
constexpr u32 kBatchesAhead = 2;
// A check is mostly system calls, which the Wine server answers one at a time: what pays is
// the verifying thread opening the next files while one worker reads and checks them; more
// workers only queue at the server and were measured slower.
constexpr u32 kCheckThreads = 1;
// Each file left open holds a handle, and under Wine a file descriptor in the server too, until
// the packing phase reaches it or the pack ends early: a bound far below any limit on
// descriptors.
constexpr u32 kMostFilesKeptOpen = 1024;
} // namespace

class CSourceSampleCheckAhead::CWindow : public CWorkAhead<void>
{
public:
    using CWorkAhead<void>::CWorkAhead;
};

CSourceSampleCheckAhead::CSourceSampleCheckAhead(std::vector<CItemPtr> files)
    : fFiles(std::move(files)), fSizes(fFiles.size()), fKeptOpen(fFiles.size())
{
    // Items are not safe to share between threads: only the source's media reaches a worker.
    auto prepare = [this](std::size_t index) -> std::optional<CWindow::TPrepared> {
        const CItemPtr& file = fFiles[index];
        const auto* verifier = dynamic_cast<const CSampleFileVerifier*>(FindVerifier(file));
        if (verifier == nullptr)
            return std::nullopt;
        return CWindow::TPrepared{[this, index, verifier, source = OpenSourceMedia(file)]() mutable {
                                      // Closed by the worker when its check fails, or left open.
                                      std::shared_ptr<NSFerrant::CMedia> media = std::move(source);
                                      fSizes[index].store(u64(media->GetSize()), std::memory_order_relaxed);
                                      verifier->VerifyOpened(*media);
                                      KeepOpen(index, std::move(media));
                                  },
                                  0, false, true};
    };
    fWindow = std::make_unique<CWindow>(
        fFiles.size(), std::move(prepare),
        CWindow::TLimits{kCheckThreads, kBatchesAhead * kChecksPerBatch,
                         std::numeric_limits<u64>::max(), kChecksPerBatch});
}

CSourceSampleCheckAhead::~CSourceSampleCheckAhead() = default;

CTaskResult<void> CSourceSampleCheckAhead::Take(std::size_t index)
{
    return fWindow->Take(index);
}

void CSourceSampleCheckAhead::KeepOpen(std::size_t index, std::shared_ptr<NSFerrant::CMedia> media)
{
    const std::lock_guard lock(fKeptLock);
    if (fKeptCount == kMostFilesKeptOpen)
        return;
    ++fKeptCount;
    fKeptOpen[index] = std::move(media);
}

void CSourceSampleCheckAhead::CollectKeptOpen(TSourceFilesKeptOpen& files)
{
    const std::lock_guard lock(fKeptLock);
    for (std::size_t i = 0; i < fFiles.size(); ++i)
        if (fKeptOpen[i])
            files[fFiles[i].Get()] = std::move(fKeptOpen[i]);
}

void CSourceSampleCheckAhead::CollectSizes(TSourceFileSizes& sizes) const
{
    for (std::size_t i = 0; i < fFiles.size(); ++i)
        if (const u64 size = fSizes[i].load(std::memory_order_relaxed); size != 0)
            sizes[fFiles[i].Get()] = size;
}
} // namespace NSVantlePacking
