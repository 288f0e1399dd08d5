#pragma once
// The thread a sender hands the program as its request's requester (app/PackRequestProtocol.h): it
// lives until the sender no longer waits for the answer, and ends with the sender however the
// sender ends.
#include "app/SenderCutShort.h"
#include "base/CutShortThreads.h"

#include <windows.h>

namespace NSVantleApp
{
class CRequesterThread
{
public:
    CRequesterThread()
        : fEnd(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          fThread(fEnd ? StartWatchedThread([end = fEnd] { WaitUnbroken(end, INFINITE); }) : nullptr)
    {
    }
    ~CRequesterThread()
    {
        End();
        if (fThread)
            CloseHandle(fThread);
        if (fEnd)
            CloseHandle(fEnd);
    }
    CRequesterThread(const CRequesterThread&) = delete;
    CRequesterThread& operator=(const CRequesterThread&) = delete;

    // Null when the thread could not be made.
    HANDLE Get() const { return fThread; }
    // From now on the program sees its requester gone.
    void End() const
    {
        if (!fThread)
            return;
        SetEvent(fEnd);
        WaitUnbroken(fThread, INFINITE);
    }

private:
    HANDLE fEnd;
    HANDLE fThread;
};
} // namespace NSVantleApp
