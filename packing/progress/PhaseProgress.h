#pragma once
// What every phase reports to the progress object, which may be absent (null): then nothing is
// reported. The user's Stop is tested by the progress object's own calls, so each of these may
// throw XSilentAbort.
#include "base/Types.h"
#include "base/UTF16String.h"
#include "packing/job/PackJob.h"
#include "packing/progress/PackingProgress.h"

#include <functional>

namespace NSVantlePacking
{
void BeginPhase(TPackJobHandle& job, IVantlePackingProgress* progress, u32 phase, u64 count);
void ReportItem(TPackJobHandle& job, IVantlePackingProgress* progress, u64 index, const CSourceNode* entry,
                const NSTextPackage::TUTF16String& text);
void EndPhase(TPackJobHandle& job, IVantlePackingProgress* progress, u32 phase);
void ReportContinuing(TPackJobHandle& job, IVantlePackingProgress* progress, u64 done, u64 total);
// What a phase does while it waits for another thread (CTaskResult::Get): it reports that it goes
// on. Nothing (an empty function) without a progress object.
std::function<void()> WhileWaiting(TPackJobHandle& job, IVantlePackingProgress* progress);
} // namespace NSVantlePacking
