#pragma once
// How VantlePackRequest ends when something other than its own code cuts it short, so that it ends
// whole, and its program, seeing its requester gone, stops the pack as a Stop does: a fault, or a
// wait broken off by one (a thread ended alone is base/CutShortThreads.h's). Under Wine a Linux
// SIGSEGV taken inside a system call makes that call fail and nothing more (a wait answers
// WAIT_FAILED, a SendMessage 0) (measured with Wine 8).
#include <windows.h>

namespace NSVantleApp
{
// Ends the process as the fault it met ends it: Wine would start its crash debugger, whose dialog
// nobody answers, even with SEM_NOGPFAULTERRORBOX set (measured with Wine 8). The unhandled
// exception filter.
LONG WINAPI EndAtFault(EXCEPTION_POINTERS* exception);

// WaitForSingleObject, which a fault can only break off: a broken wait ends the sender as the
// fault, an access violation, would have.
DWORD WaitUnbroken(HANDLE object, DWORD milliseconds);
} // namespace NSVantleApp
