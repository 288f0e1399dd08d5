#include "app/SenderProgram.h"

#include "app/PackRequestProtocol.h"
#include "app/SenderCutShort.h"
#include "app/SenderOutput.h"
#include "app/SenderStop.h"

namespace NSVantleApp
{
namespace
{
// How long a program is given to open its window: only a bound that ends a wait held for good, as a
// start on a loaded machine takes as long as the processor time it is given. A program that makes
// no progress is told from a slow one by scripts/run, which sees its processor time.
constexpr DWORD kWindowWaitMilliseconds = 300000;
// How long a program is given to end once ended.
constexpr DWORD kEndWaitMilliseconds = 40000;

struct TWindowSearch
{
    DWORD fProcessID; // 0: any process
    HWND fFound = nullptr;
};

BOOL CALLBACK FindMessageWindow(HWND window, LPARAM searchAddress)
{
    auto* search = reinterpret_cast<TWindowSearch*>(searchAddress);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    DWORD processID = 0;
    GetWindowThreadProcessId(window, &processID);
    if (std::wstring(className) != kPackRequestWindowName ||
        (search->fProcessID != 0 && processID != search->fProcessID))
        return TRUE;
    search->fFound = window;
    return FALSE;
}
} // namespace

std::wstring ExitCodeText(HANDLE process)
{
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process, &exitCode))
        return L"exit code unknown";
    return exitCode == 0 ? L"exit code unknown: the system reports 0, as for a program killed from outside"
                         : L"exit code " + std::to_wstring(exitCode);
}

HWND WaitForMessageWindow(const PROCESS_INFORMATION* program)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        TWindowSearch search{program ? program->dwProcessId : 0};
        EnumWindows(&FindMessageWindow, LPARAM(&search));
        if (search.fFound)
            return search.fFound;
        if (program && WaitUnbroken(program->hProcess, 0) == WAIT_OBJECT_0)
        {
            Print(L"failure: Vantle Packer ended (" + ExitCodeText(program->hProcess) +
                  L") before it could take a request");
            return nullptr;
        }
        if (GetTickCount() - start > kWindowWaitMilliseconds)
        {
            Print(program ? L"failure: the Vantle Packer started did not open its window within " +
                                std::to_wstring(kWindowWaitMilliseconds / 1000) + L" seconds"
                          : std::wstring(L"failure: no running Vantle Packer"));
            return nullptr;
        }
        Sleep(200);
    }
}

CStartedProgram::CStartedProgram(std::wstring commandLine, CSenderStop& stop) : fStop(stop)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                        nullptr, nullptr, &startup, &fProcess))
    {
        fStartError = GetLastError();
        fProcess = {};
    }
    fStop.SetStartedProgram(fProcess.hProcess);
}

CStartedProgram::~CStartedProgram()
{
    if (!fProcess.hProcess)
        return;
    fStop.SetStartedProgram(nullptr);
    if (WaitUnbroken(fProcess.hProcess, 0) != WAIT_OBJECT_0)
    {
        TerminateProcess(fProcess.hProcess, 1);
        WaitUnbroken(fProcess.hProcess, kEndWaitMilliseconds);
    }
    CloseHandle(fProcess.hThread);
    CloseHandle(fProcess.hProcess);
}

bool CStartedProgram::WaitForQuit() const
{
    if (WaitUnbroken(fProcess.hProcess, kQuitWaitMilliseconds) == WAIT_OBJECT_0)
        return true;
    Print(L"note: Vantle Packer did not quit after its request; it is ended");
    return false;
}
} // namespace NSVantleApp
