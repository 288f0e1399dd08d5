#pragma once
// How VantlePackRequest ends when something other than its own code cuts it short, so that it ends
// whole, and its program, seeing its requester gone, stops the pack as a Stop does: a fault, a wait
// broken off by one, or its main thread ended alone. Under Wine a Linux SIGSEGV taken inside a
// system call makes that call fail and nothing more (a wait answers WAIT_FAILED, a SendMessage 0),
// and a SIGQUIT ends the one thread that takes it, the process living on around its other threads;
// a process-directed signal is taken by the main thread (measured with Wine 8).
#include <windows.h>

namespace NSVantleApp
{
// The exit code of a sender whose main thread was ended alone, as a shell's for SIGQUIT, the signal
// that ends one thread of a Wine process.
constexpr UINT kMainThreadEndedExitCode = 131;

// Ends the process at once with the code, as a crash ends it: no clean-up runs, as another thread
// may hold what it would need.
[[noreturn]] void EndAsCrashed(UINT exitCode);

// Ends the process as the fault it met ends it: Wine would start its crash debugger, whose dialog
// nobody answers, even with SEM_NOGPFAULTERRORBOX set (measured with Wine 8). The unhandled
// exception filter.
LONG WINAPI EndAtFault(EXCEPTION_POINTERS* exception);

// WaitForSingleObject, which a fault can only break off: a broken wait ends the sender as the
// fault, an access violation, would have.
DWORD WaitUnbroken(HANDLE object, DWORD milliseconds);

// From now on the process ends, with kMainThreadEndedExitCode, once the calling thread, its main
// thread, has ended while the process goes on.
void EndWithMainThread();
} // namespace NSVantleApp
