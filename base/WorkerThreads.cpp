#include "base/WorkerThreads.h"

#include "base/CutShortThreads.h"
#include "base/Win32Calls.h"

#include <algorithm>
#include <thread>

namespace
{
constexpr u32 kMostProcessorThreads = 8;
} // namespace

CWorkerThreads::CWorkerThreads(u32 threadCount)
{
    const u32 count = std::max<u32>(threadCount, 1);
    try
    {
        fThreads.reserve(count);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    for (u32 i = 0; i < count; ++i)
    {
        const HANDLE thread = StartWatchedThread([this] { Run(); });
        if (thread == nullptr)
            break;
        fThreads.push_back(thread);
    }
}

CWorkerThreads::~CWorkerThreads()
{
    End();
}

void CWorkerThreads::End() noexcept
{
    {
        std::deque<std::function<void()>> dropped;
        {
            const std::lock_guard<CSlimLock> lock(fLock);
            dropped.swap(fTasks);
            fEnding = true;
        }
        // Dropped before the running tasks are waited for: their results learn it at once.
    }
    fQueued.WakeAll();
    // Joined with the system's own wait: a test's table may stand in for waits of other kinds.
    for (const HANDLE thread : fThreads)
    {
        ::WaitForSingleObject(thread, INFINITE);
        Win32Calls().CloseHandle(thread);
    }
}

u32 CWorkerThreads::GetProcessorThreadCount()
{
    // Counts the processors of the process's affinity, not of the machine.
    const u32 processors = std::thread::hardware_concurrency();
    return std::clamp<u32>(processors > 1 ? processors - 1 : 1, 1, kMostProcessorThreads);
}

void CWorkerThreads::Enqueue(std::function<void()> task)
{
    // Nothing would ever take it.
    if (fThreads.empty())
        return;
    {
        const std::lock_guard<CSlimLock> lock(fLock);
        fTasks.push_back(std::move(task));
    }
    fQueued.WakeOne();
}

void CWorkerThreads::Run()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock<CSlimLock> lock(fLock);
            fQueued.Wait(lock, [this] { return fEnding || !fTasks.empty(); });
            if (fEnding)
                return;
            task = std::move(fTasks.front());
            fTasks.pop_front();
        }
        // A promise keeps its task's exception for the result; nothing escapes here.
        task();
    }
}

bool RunDetached(std::function<void()> task) noexcept
{
    const HANDLE thread = StartWatchedThread(std::move(task));
    if (thread == nullptr)
        return false;
    Win32Calls().CloseHandle(thread);
    return true;
}
