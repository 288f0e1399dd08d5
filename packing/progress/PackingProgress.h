#pragma once
// What the pack phases report while they run. The object may be absent (null): the phases then
// report nothing. Each operation may throw XSilentAbort when the user has asked to stop; the
// phases let it pass, and EndPhase(3) may also end the pack with XAbort after failed or
// unresolved entries. The pack runs on the window's thread: each report is also where the window
// handles its messages, so a phase reports at least every tenth of a second or so, also while it
// works long on one item or waits for another thread.
#include "base/Types.h"
#include "base/UTF16String.h"
#include "packing/job/PackJobHandle.h"

class CSourceNode;

namespace NSVantlePacking
{
// Phases are numbered 0 to 8; kNoPhase means none.
constexpr u32 kNoPhase = 9;

class IVantlePackingProgress
{
public:
    // count: the number of items the phase will report.
    virtual void BeginPhase(TPackJobHandle& job, u32 phase, u64 count) = 0;
    // index: the items of the phase already done. entry names a source file; text names an entry
    // that is none (a path inside the finished package) and is empty otherwise.
    virtual void Item(TPackJobHandle& job, u64 index, const CSourceNode* entry,
                      const NSTextPackage::TUTF16String& text) = 0;
    virtual void EndPhase(TPackJobHandle& job, u32 phase) = 0;
    // The current item (or, between items, the phase) goes on: done of total parts of it are
    // done, or how far is not known when total is 0.
    virtual void Continue(TPackJobHandle& job, u64 done, u64 total) = 0;

protected:
    // Its creator destroys it; the phases never do.
    ~IVantlePackingProgress() = default;
};
} // namespace NSVantlePacking
