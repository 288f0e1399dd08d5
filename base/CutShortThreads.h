#pragma once
// A thread cut short ends its whole process. Under Wine a Linux SIGQUIT ends the one thread that
// takes it, whichever the kernel picks (the main thread while it can take signals, another while
// it is inside a call to the Wine server), and the process lives on around the others, which then
// wait for ever for what that thread would have done: the pack for a worker's task, the program
// for its window, a sender for its answer (measured with Wine 8). A watched thread that ends
// without returning from its body, or a watched main thread that ends before its process, ends the
// process at once with kThreadCutShortExitCode, as a crash ends it; unless the process is already
// on its way out, whose exit ends its other threads without their returning. Two watchers watch
// each other too, so that no one thread's end goes unseen.
#include <windows.h>

#include <functional>

// The exit code of a process one of whose threads was ended alone, as a shell's for SIGQUIT.
constexpr UINT kThreadCutShortExitCode = 131;

// Runs the body on a new watched thread. Its handle, which the caller closes, or null when the
// system cannot make the thread (the body is then dropped unrun).
HANDLE StartWatchedThread(std::function<void()> body) noexcept;

// Watches the calling thread, the process's main thread, until the process ends.
void WatchMainThread() noexcept;

// Ends the process at once with the code: no clean-up runs, as another thread may hold what it
// would need, and the threads the end takes with it are not taken for threads cut short.
[[noreturn]] void EndProcessAtOnce(UINT exitCode) noexcept;

// From now on the process is on its way out: for a process that ends by a call of the system's
// own (ExitProcess). A process that returns from its main function or calls exit is known to be.
void MarkProcessEnding() noexcept;
