#pragma once
// Records, through the Win32 call table, the calls that decide whether new data survives a power
// loss: each flush of a file and each move that replaces a file, in the order they were made and
// named by paths ("flush PATH", "move FROM -> TO", with " written through" when the move is),
// among the marks a test makes.
#include "base/Win32Calls.h"
#include "tests/support/HandlePaths.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class CDurabilityLog
{
public:
    CDurabilityLog() : fPaths(MakeCalls())
    {
        sLog = this;
    }
    ~CDurabilityLog() { sLog = nullptr; }
    CDurabilityLog(const CDurabilityLog&) = delete;
    CDurabilityLog& operator=(const CDurabilityLog&) = delete;

    std::vector<std::wstring> Events()
    {
        const std::lock_guard<std::mutex> lock(fEventsMutex);
        return fEvents;
    }
    void Mark(const std::wstring& event)
    {
        const std::lock_guard<std::mutex> lock(fEventsMutex);
        fEvents.push_back(event);
    }
    // Every flush from now on fails as on a full disk.
    void FailFlushes() { fFlushesToFail = kEveryFlush; }
    // Only the next flush fails so; those after it pass.
    void FailNextFlush() { fFlushesToFail = 1; }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.FlushFileBuffers = &FlushFileBuffers;
        calls.MoveFileExW = &MoveFileExW;
        return calls;
    }

    static BOOL WINAPI FlushFileBuffers(HANDLE file)
    {
        {
            const std::wstring path = CHandlePaths::PathOf(file);
            sLog->Mark(L"flush " + (path.empty() ? L"?" : path));
        }
        if (sLog->TakeFlushToFail())
        {
            ::SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        return RealWin32Calls().FlushFileBuffers(file);
    }

    static BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
    {
        if ((flags & MOVEFILE_REPLACE_EXISTING) != 0)
            sLog->Mark(std::wstring(L"move ") + from + L" -> " + to +
                       ((flags & MOVEFILE_WRITE_THROUGH) != 0 ? L" written through" : L""));
        return RealWin32Calls().MoveFileExW(from, to, flags);
    }

    bool TakeFlushToFail()
    {
        int toFail = fFlushesToFail;
        while (toFail != 0 &&
               !fFlushesToFail.compare_exchange_weak(toFail, toFail == kEveryFlush ? kEveryFlush : toFail - 1))
        {
        }
        return toFail != 0;
    }

    static constexpr int kEveryFlush = -1;
    static inline CDurabilityLog* sLog = nullptr;
    CHandlePaths fPaths;
    std::mutex fEventsMutex;
    std::vector<std::wstring> fEvents;
    std::atomic<int> fFlushesToFail = 0; // kEveryFlush, or a count; taken by the pack's workers too
};
