// Keeps the test run's Wine desktop up from the set-up to the clean-up. Wine starts the desktop
// process with the first window of a prefix and ends it a second after its last user has gone:
// started by a test, it would inherit that test's output pipe and hold it open, CTest waiting on
// the test, until no window of the run is left. Started by the set-up, away from CTest's pipes,
// it is up before the first test and stays, one user of it waiting here, until the clean-up ends
// the prefix's processes.
// Usage: test_desktop_keeper READY_FILE (made once the desktop is up)
#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2)
        return 2;
    if (!GetDesktopWindow())
        return 1;
    const HANDLE ready = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);
    Sleep(INFINITE);
    return 0;
}
