// Keeps a Wine prefix's desktop up. Wine starts the desktop process with the first window of a
// prefix, on that program's display and with its standard handles, and ends it a second after its
// last user has gone: started by a test, it would inherit that test's output pipe and hold it open,
// CTest waiting on the test, until no window of the run is left; started by one of two scripts/run
// at once, on a display of its own, it would leave the other run's program waiting. Started here,
// away from anyone's pipes and before the programs that use it, it is up once READY_FILE is made,
// and this process, one user of it, holds it up: the test run's until the clean-up ends the prefix,
// a scripts/run's (--until-input-ends) until its standard input ends, which it does when that run
// ends, however it ends.
// Wine gives the desktop's process it starts 10 s to make the desktop window, then makes one itself,
// with no display driver: a start slower than that (a loaded machine) leaves every later window of
// the prefix failing for as long as the desktop lives. The keeper starts that process itself, before
// anything asks for the desktop window, and waits for it as long as it takes.
// Usage: VantleDesktopKeeper READY_FILE [--until-input-ends]
// Exits 2 on a wrong command line and 3 when the desktop could not be had: never 0 or 1 before
// READY_FILE is made, which are Wine's when it ends a program whose server has ended.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace
{
void WaitUntilInputEnds()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0)
    {
    }
}

// Returns once the desktop's process is idle (its desktop window made) or has ended (another
// process's desktop window was there first, or it failed: Wine's own start of it then has its turn).
void StartDesktopProcess()
{
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::wstring explorer = std::wstring(system) + L"\\explorer.exe";
    std::wstring commandLine = L"\"" + explorer + L"\" /desktop";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(explorer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return;
    CloseHandle(process.hThread);
    WaitForInputIdle(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
}
} // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2 || count > 3 ||
        (count == 3 && std::wstring(arguments[2]) != L"--until-input-ends"))
        return 2;
    StartDesktopProcess();
    if (!GetDesktopWindow())
        return 3;
    const HANDLE ready = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 3;
    CloseHandle(ready);
    if (count == 3)
        WaitUntilInputEnds();
    else
        Sleep(INFINITE);
    return 0;
}
