#include "app/SenderCutShort.h"

namespace NSVantleApp
{
namespace
{
DWORD WINAPI EndOnceEnded(LPVOID mainThread)
{
    WaitUnbroken(HANDLE(mainThread), INFINITE);
    EndAsCrashed(kMainThreadEndedExitCode);
}
} // namespace

void EndAsCrashed(UINT exitCode)
{
    TerminateProcess(GetCurrentProcess(), exitCode);
    for (;;)
        Sleep(INFINITE);
}

LONG WINAPI EndAtFault(EXCEPTION_POINTERS* exception)
{
    EndAsCrashed(exception->ExceptionRecord->ExceptionCode);
}

DWORD WaitUnbroken(HANDLE object, DWORD milliseconds)
{
    const DWORD result = WaitForSingleObject(object, milliseconds);
    if (result == WAIT_FAILED)
        EndAsCrashed(UINT(EXCEPTION_ACCESS_VIOLATION));
    return result;
}

void EndWithMainThread()
{
    HANDLE mainThread = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                         SYNCHRONIZE, FALSE, 0))
        return;
    if (const HANDLE watcher = CreateThread(nullptr, 0, &EndOnceEnded, mainThread, 0, nullptr))
        CloseHandle(watcher);
}
} // namespace NSVantleApp
