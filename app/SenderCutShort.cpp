/*
 * Ends the process with an exception code as its exit code, for a fault and for a failed wait
 * alike, so callers of WaitUnbroken need not handle WAIT_FAILED.
 */
#include "app/SenderCutShort.h"

#include "base/CutShortThreads.h"

namespace NSVantleApp
{
LONG WINAPI EndAtFault(EXCEPTION_POINTERS* exception)
{
    EndProcessAtOnce(exception->ExceptionRecord->ExceptionCode);
}

DWORD WaitUnbroken(HANDLE object, DWORD milliseconds)
{
    const DWORD result = WaitForSingleObject(object, milliseconds);
    if (result == WAIT_FAILED)
        EndProcessAtOnce(UINT(EXCEPTION_ACCESS_VIOLATION));
    return result;
}
} // namespace NSVantleApp
