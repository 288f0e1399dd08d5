#pragma once
// The program VantlePackRequest asks: one it starts itself, which it addresses alone (programs of
// one Wine prefix see each other's windows), or the first running one it finds; known by its hidden
// message window (app/PackRequestProtocol.h).
#include <windows.h>

#include <string>

namespace NSVantleApp
{
class CSenderStop;

// "exit code N" of a process that has ended. The program exits 0 only when it quits, which it does
// not before it has answered a request; a process killed from outside Windows (Wine's, by a Linux
// signal) shows 0 too, so a 0 says nothing of how it ended.
std::wstring ExitCodeText(HANDLE process);

// The hidden window of the program, or of any when no program is given, waited for while the
// program starts; null, the reason printed, when it never comes or the program ends first.
HWND WaitForMessageWindow(const PROCESS_INFORMATION* program);

// The program this sender started: ended on every way out unless it has quit when asked, and by a
// stop that finds it still running.
class CStartedProgram
{
public:
    // In a process group of its own, which Wine makes a session of its own (measured with Wine 8):
    // a signal to the sender's group (a terminal's Ctrl-C or hang-up, a time limit's SIGTERM) ends
    // or stops the sender alone, and the program, seeing its requester gone, stops its pack as a
    // Stop does, where the signal would have ended it in the middle of writing its package.
    CStartedProgram(std::wstring commandLine, CSenderStop& stop);
    ~CStartedProgram();
    CStartedProgram(const CStartedProgram&) = delete;
    CStartedProgram& operator=(const CStartedProgram&) = delete;

    // Null when it could not be started.
    const PROCESS_INFORMATION* Get() const { return fProcess.hProcess ? &fProcess : nullptr; }
    // The system's error when it could not be started, which the sender's word passes on.
    DWORD StartError() const { return fStartError; }
    // Waits for the program to quit as asked; false, the reason printed, when it does not.
    bool WaitForQuit() const;

private:
    CSenderStop& fStop;
    PROCESS_INFORMATION fProcess{};
    DWORD fStartError = ERROR_SUCCESS;
};
} // namespace NSVantleApp
