#pragma once
// A fixed set of threads that run queued tasks, oldest first. Tasks still queued when the set is
// destroyed are dropped first (their results report a broken promise), then the running ones are
// waited for. Only the owning thread queues.
#include "base/SlimLock.h"
#include "base/TaskResult.h"
#include "base/Types.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CWorkerThreads
{
public:
    // As many threads as the system can make, up to the count (at least one is tried). A set
    // that could make none drops what is queued to it: work queued ahead of its turn is then
    // done by the thread that needs it, in its turn (CTaskBatch, CWorkAhead), never waited for.
    explicit CWorkerThreads(u32 threadCount);
    ~CWorkerThreads();
    CWorkerThreads(const CWorkerThreads&) = delete;
    CWorkerThreads& operator=(const CWorkerThreads&) = delete;

    // The task's result, or the exception it ended with, arrives through the returned result.
    template <class TTask> auto Queue(TTask task) -> CTaskResult<decltype(task())>
    {
        using TResult = decltype(task());
        struct TQueued
        {
            explicit TQueued(TTask&& queuedTask) : fTask(std::move(queuedTask)) {}
            CTaskPromise<TResult> fPromise;
            TTask fTask;
        };
        // std::function needs a copyable target; the promise is not.
        auto queued = std::make_shared<TQueued>(std::move(task));
        CTaskResult<TResult> result = queued->fPromise.GetResult();
        Enqueue([queued] { queued->fPromise.Run(queued->fTask); });
        return result;
    }

    // The threads that could be made.
    std::size_t GetThreadCount() const { return fThreads.size(); }

    // Threads worth starting beside the calling thread for work that keeps a processor busy: one
    // per processor the process may run on, less the caller's own (which hands out the work and
    // must not wait for a processor), at least one, a few at most, since each holds buffers of
    // its own.
    static u32 GetProcessorThreadCount();

private:
    void Enqueue(std::function<void()> task);
    void Run();
    // Drops the queued tasks and joins the threads.
    void End() noexcept;

    CSlimLock fLock;
    CSlimCondition fQueued; // a task was queued, or the threads are to end
    std::deque<std::function<void()>> fTasks;
    bool fEnding = false;
    std::vector<HANDLE> fThreads;
};

// Runs the task on a thread of its own that nobody waits for; what the task uses it must own.
// False when the system cannot make a thread: the task is dropped unrun.
bool RunDetached(std::function<void()> task) noexcept;
