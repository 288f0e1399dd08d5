/*
 * The writer changes a byte count and state under one lock, then wakes every waiter, and each
 * rechecks its own end.
 */
#include "base/WriteProgress.h"

#include "base/ExceptionClasses.h"
#include "base/Throw.h"

#include <algorithm>

void CWriteProgress::Advance(i64 end)
{
    {
        const std::lock_guard<CSlimLock> lock(fLock);
        if (end <= fWritten)
            return;
        fWritten = end;
    }
    fChanged.WakeAll();
}

void CWriteProgress::Finish(i64 size)
{
    {
        const std::lock_guard<CSlimLock> lock(fLock);
        fWritten = size;
        fState = EState::kComplete;
    }
    fChanged.WakeAll();
}

void CWriteProgress::Fail()
{
    {
        const std::lock_guard<CSlimLock> lock(fLock);
        fState = EState::kFailed;
    }
    fChanged.WakeAll();
}

CWriteProgress::TWritten CWriteProgress::WaitFor(i64 end) const
{
    std::unique_lock<CSlimLock> lock(fLock);
    fChanged.Wait(lock, [&] { return fState != EState::kWriting || fWritten >= end; });
    // Failure outranks progress: even a reader whose bytes are already written gets XRead.
    if (fState == EState::kFailed)
        NSQuorral::Throw<NSQuorral::XRead>();
    // A stretch completed at 100 answers a wait for 150 with 100 and true.
    return {fWritten, fState == EState::kComplete};
}
