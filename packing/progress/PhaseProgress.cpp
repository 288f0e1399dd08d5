/*
 * Passes the reports of the pack phases on to the progress object and drops them when there is
 * none, so the phases need no null tests of their own.
 */
#include "packing/progress/PhaseProgress.h"

namespace NSVantlePacking
{
void BeginPhase(TPackJobHandle& job, IVantlePackingProgress* progress, u32 phase, u64 count)
{
    if (progress != nullptr)
        progress->BeginPhase(job, phase, count);
}

void ReportItem(TPackJobHandle& job, IVantlePackingProgress* progress, u64 index, const CSourceNode* entry,
                const NSTextPackage::TUTF16String& text)
{
    if (progress != nullptr)
        progress->Item(job, index, entry, text);
}

void EndPhase(TPackJobHandle& job, IVantlePackingProgress* progress, u32 phase)
{
    if (progress != nullptr)
        progress->EndPhase(job, phase);
}

void ReportContinuing(TPackJobHandle& job, IVantlePackingProgress* progress, u64 done, u64 total)
{
    if (progress != nullptr)
        progress->Continue(job, done, total);
}

std::function<void()> WhileWaiting(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    if (progress == nullptr)
        return {};
    // The job is captured by reference and the progress object by pointer, so both must outlive
    // the function. The zeros say that the extent is unknown.
    return [&job, progress] { progress->Continue(job, 0, 0); };
}

} // namespace NSVantlePacking
