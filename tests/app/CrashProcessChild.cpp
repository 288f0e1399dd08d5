// Crashes the running processes of an image name in the Wine prefix, as a fault of their own would:
// each gets a thread that starts at address 0. For the tests of scripts/run, whose sender must end
// its pack however it ends; run only where no other process of the name runs.
//
//   crash_process IMAGE_NAME
//
// Prints each process it crashes as it asks for the thread, then how many it crashed; exit code 0
// when it crashed one or more, 1 when none.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

int wmain(int count, wchar_t** arguments)
{
    if (count != 2)
        return 2;
    int crashed = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        if (_wcsicmp(entry.szExeFile, arguments[1]) != 0)
            continue;
        const HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                               PROCESS_VM_WRITE | PROCESS_VM_READ,
                                           FALSE, entry.th32ProcessID);
        if (process)
        {
            // Said before the thread is asked for, which waits for the process to make it: a test
            // that holds the process stopped lets it go on once this is said.
            std::printf("crashing %lu\n", entry.th32ProcessID);
            std::fflush(stdout);
        }
        const HANDLE thread =
            process ? CreateRemoteThread(process, nullptr, 0, LPTHREAD_START_ROUTINE(nullptr), nullptr, 0, nullptr)
                    : nullptr;
        if (thread)
        {
            ++crashed;
            CloseHandle(thread);
        }
        if (process)
            CloseHandle(process);
    }
    CloseHandle(snapshot);
    std::printf("crashed %d\n", crashed);
    return crashed > 0 ? 0 : 1;
}
