#include "base/WorkerThreads.h"

#include "base/Win32Calls.h"

#include <algorithm>
#include <thread>

namespace
{
constexpr u32 kMostProcessorThreads = 8;

DWORD WINAPI RunThreadBody(void* parameter)
{
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(parameter));
    (*body)();
    return 0;
}

// The new thread's handle, or null when the system cannot make one (the body is then dropped).
HANDLE StartThread(std::function<void()> body) noexcept
{
    try
    {
        auto owned = std::make_unique<std::function<void()>>(std::move(body));
        const HANDLE thread = Win32Calls().CreateThread(nullptr, 0, &RunThreadBody, owned.get(), 0, nullptr);
        if (thread != nullptr)
            owned.release(); // the thread owns it now
        return thread;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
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
        const HANDLE thread = StartThread([this] { Run(); });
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
    const HANDLE thread = StartThread(std::move(task));
    if (thread == nullptr)
        return false;
    Win32Calls().CloseHandle(thread);
    return true;
}
