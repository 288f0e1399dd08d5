/*
 * Runs a file's flush on a detached thread and keeps a process-wide record of the paths still
 * being flushed. The constructor records the path before the thread starts and the entry goes
 * after the promise has run, so WaitUntilNoneRuns, which looks only at that record, sees every
 * flush begun here. Wait follows one object's own result instead.
 */
#include "packing/phases/PackageFlush.h"

#include "base/SlimLock.h"
#include "base/WorkerThreads.h"
#include "filelib/WinFiles.h"

#include <memory>
#include <mutex>
#include <set>

namespace NSVantlePacking
{
namespace
{
using NSTextPackage::TUTF16String;

// The files whose flushes run, one entry per flush.
struct TRunningFlushes
{
    CSlimLock fLock;
    CSlimCondition fEnded;
    // A multiset, because two flushes of one path may overlap, and the path must stay listed until
    // the last has ended.
    std::multiset<TUTF16String> fPaths;
};

// Never destroyed: a flush left to run alone may still end while the program ends.
TRunningFlushes& RunningFlushes()
{
    static TRunningFlushes* const running = new TRunningFlushes;
    return *running;
}

void NoteBegun(const TUTF16String& path)
{
    TRunningFlushes& running = RunningFlushes();
    const std::lock_guard<CSlimLock> lock(running.fLock);
    running.fPaths.insert(path);
}

void NoteEnded(const TUTF16String& path) noexcept
{
    TRunningFlushes& running = RunningFlushes();
    {
        const std::lock_guard<CSlimLock> lock(running.fLock);
        // Erasing by iterator takes out one entry; erasing by key would drop those of other
        // flushes of the same path too.
        running.fPaths.erase(running.fPaths.find(path));
    }
    running.fEnded.WakeAll();
}
} // namespace

CPackageFlush::CPackageFlush(const TUTF16String& path)
{
    auto promise = std::make_shared<CTaskPromise<void>>();
    fFlushed = promise->GetResult();
    const auto flush = [path] { WinFlushToDiskShared(path); };
    NoteBegun(path);
    const bool running = RunDetached([promise, path, flush] {
        promise->Run(flush);
        NoteEnded(path);
    });
    if (running)
        return;
    NoteEnded(path);
    promise->Run(flush);
}

void CPackageFlush::Wait(const std::function<void()>& whileWaiting)
{
    fFlushed.Get(whileWaiting);
}

void CPackageFlush::WaitUntilNoneRuns(const TUTF16String& path, const std::function<void()>& whileWaiting)
{
    TRunningFlushes& running = RunningFlushes();
    std::unique_lock<CSlimLock> lock(running.fLock);
    while (!running.fEnded.WaitFor(lock, kWaitSliceMilliseconds,
                                   [&] { return running.fPaths.find(path) == running.fPaths.end(); }))
    {
        if (!whileWaiting)
            continue;
        // Unlocked for the callback, so that a flush ending meanwhile can get through NoteEnded.
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
}
} // namespace NSVantlePacking
