#include "base/CutShortThreads.h"

#include "base/SlimLock.h"
#include "base/Win32Calls.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<bool> gProcessEnding{false};

// A watched thread, its handle closed once no watcher waits on it any more.
struct TWatchedThread
{
    TWatchedThread(HANDLE thread, std::shared_ptr<std::atomic<bool>> returned)
        : fThread(thread), fReturned(std::move(returned))
    {
    }
    ~TWatchedThread() { CloseHandle(fThread); }
    TWatchedThread(const TWatchedThread&) = delete;
    TWatchedThread& operator=(const TWatchedThread&) = delete;

    const HANDLE fThread;
    // Set once the thread's body has returned; null for a main thread, which never ends before its
    // process but cut short.
    const std::shared_ptr<std::atomic<bool>> fReturned;
};
using TWatchedList = std::vector<std::shared_ptr<TWatchedThread>>;

// A handle of the thread for the watch alone; null when none can be had.
HANDLE WatchHandle(HANDLE thread) noexcept
{
    HANDLE watching = nullptr;
    return DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &watching, SYNCHRONIZE, FALSE, 0)
               ? watching
               : nullptr;
}

// The threads watched, and the two watchers that wait on them and on each other. Made once and
// never destroyed: threads may end while the process's static objects are destroyed.
class CThreadWatch
{
public:
    static CThreadWatch& Get()
    {
        static CThreadWatch* const watch = new CThreadWatch;
        return *watch;
    }

    // Watches the thread from now on; the handle is the watch's own. A thread that cannot be watched
    // runs unwatched.
    void Watch(HANDLE thread, std::shared_ptr<std::atomic<bool>> returned) noexcept
    {
        std::shared_ptr<TWatchedThread> watched;
        try
        {
            watched = std::make_shared<TWatchedThread>(thread, std::move(returned));
        }
        catch (const std::bad_alloc&)
        {
            CloseHandle(thread);
            return;
        }
        try
        {
            const std::lock_guard<CSlimLock> hold(fLock);
            fWatched.push_back(std::move(watched));
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
        Changed();
    }

private:
    struct TWatcher
    {
        CThreadWatch* fWatch;
        HANDLE fChanged; // set when the watched threads change
    };

    CThreadWatch()
    {
        std::atexit([] { gProcessEnding = true; });
        for (TWatcher& watcher : fWatchers)
        {
            watcher.fWatch = this;
            watcher.fChanged = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        }
        const std::lock_guard<CSlimLock> hold(fLock);
        for (TWatcher& watcher : fWatchers)
        {
            const HANDLE thread =
                watcher.fChanged ? CreateThread(nullptr, 0, &CThreadWatch::RunWatcher, &watcher, 0, nullptr) : nullptr;
            if (!thread)
                continue;
            if (const HANDLE watching = WatchHandle(thread))
                fWatched.push_back(std::make_shared<TWatchedThread>(watching, nullptr));
            CloseHandle(thread);
        }
    }

    void Changed() noexcept
    {
        for (const TWatcher& watcher : fWatchers)
            if (watcher.fChanged)
                SetEvent(watcher.fChanged);
    }

    static DWORD WINAPI RunWatcher(LPVOID watcherAddress)
    {
        auto* watcher = static_cast<TWatcher*>(watcherAddress);
        watcher->fWatch->WatchUntilCutShort(*watcher);
        return 0;
    }

    // Waits on every watched thread (its own handle never wakes it); ends the process once one is
    // cut short.
    void WatchUntilCutShort(const TWatcher& self) noexcept
    {
        std::vector<HANDLE> handles;
        TWatchedList waitedOn;
        for (;;)
        {
            {
                const std::lock_guard<CSlimLock> hold(fLock);
                waitedOn.clear();
                // The system waits on so many at most: a process of ours runs fewer threads.
                for (const std::shared_ptr<TWatchedThread>& watched : fWatched)
                    if (waitedOn.size() + 1 < MAXIMUM_WAIT_OBJECTS)
                        waitedOn.push_back(watched);
            }
            handles.assign(1, self.fChanged);
            for (const std::shared_ptr<TWatchedThread>& watched : waitedOn)
                handles.push_back(watched->fThread);
            const DWORD woken = WaitForMultipleObjects(DWORD(handles.size()), handles.data(), FALSE, INFINITE);
            // Only a fault taken inside the wait breaks it off (a SIGSEGV under Wine makes the call
            // fail, and nothing more): the process ends as the fault would have ended it.
            if (woken == WAIT_FAILED)
                EndProcessAtOnce(UINT(EXCEPTION_ACCESS_VIOLATION));
            if (woken <= WAIT_OBJECT_0 || woken >= WAIT_OBJECT_0 + handles.size())
                continue;
            const std::shared_ptr<TWatchedThread>& ended = waitedOn[woken - WAIT_OBJECT_0 - 1];
            {
                const std::lock_guard<CSlimLock> hold(fLock);
                std::erase(fWatched, ended);
            }
            if (!gProcessEnding && !(ended->fReturned && *ended->fReturned))
                EndProcessAtOnce(kThreadCutShortExitCode);
            Changed();
        }
    }

    CSlimLock fLock;
    TWatchedList fWatched;
    TWatcher fWatchers[2];
};

struct TWatchedBody
{
    explicit TWatchedBody(std::function<void()> body) : fBody(std::move(body)) {}
    std::function<void()> fBody;
    const std::shared_ptr<std::atomic<bool>> fReturned = std::make_shared<std::atomic<bool>>(false);
};

DWORD WINAPI RunWatchedBody(LPVOID parameter)
{
    const std::unique_ptr<TWatchedBody> body(static_cast<TWatchedBody*>(parameter));
    body->fBody();
    *body->fReturned = true;
    return 0;
}

} // namespace

HANDLE StartWatchedThread(std::function<void()> body) noexcept
{
    try
    {
        auto owned = std::make_unique<TWatchedBody>(std::move(body));
        std::shared_ptr<std::atomic<bool>> returned = owned->fReturned;
        const HANDLE thread = Win32Calls().CreateThread(nullptr, 0, &RunWatchedBody, owned.get(), 0, nullptr);
        if (thread == nullptr)
            return nullptr;
        owned.release(); // the thread owns it now
        // A thread that could not be watched runs unwatched.
        if (const HANDLE watching = WatchHandle(thread))
            CThreadWatch::Get().Watch(watching, std::move(returned));
        return thread;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void WatchMainThread() noexcept
{
    try
    {
        if (const HANDLE watching = WatchHandle(GetCurrentThread()))
            CThreadWatch::Get().Watch(watching, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        // Unwatched, as a thread the watch cannot take.
    }
}

void EndProcessAtOnce(UINT exitCode) noexcept
{
    gProcessEnding = true;
    TerminateProcess(GetCurrentProcess(), exitCode);
    for (;;)
        Sleep(INFINITE);
}

void MarkProcessEnding() noexcept
{
    gProcessEnding = true;
}
