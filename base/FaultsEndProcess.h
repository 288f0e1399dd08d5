#pragma once
// A fault ends the whole process at once, wherever it is taken. Under Wine a fault taken in a window
// procedure that a message sent from another thread or process called is swallowed: the procedure
// is left half-way and the process lives on around what it left (a pack half torn down, its
// requester answered as if by the procedure). A fault that no handler takes starts the prefix's
// crash debugger, whose dialog holds the process until someone at the screen answers it, and nobody
// is at the screen of an unattended run. A Linux SIGSEGV sent to the process is such a fault in
// whichever thread takes it while running its own code (measured with Wine 8).
#include <windows.h>

// From now on a fault of any thread of the process (an access violation, an illegal instruction, a
// division by zero, a stack overflow...) ends it at once with the fault's exception code as its exit
// code, before any handler of the fault runs. Exceptions that are no faults (a C++ throw, a
// debugger's notice) are handled as before.
void EndProcessAtFaults() noexcept;
