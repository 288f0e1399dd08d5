#include "app/SenderStop.h"

#include "app/AlertAnswerer.h"
#include "app/PackLeftReport.h"
#include "app/RequesterThread.h"
#include "app/SenderCutShort.h"
#include "app/SenderOutput.h"
#include "base/CutShortThreads.h"

#include <cstdio>
#include <optional>
#include <string>

namespace NSVantleApp
{
namespace
{
// How long a stopped sender waits for the program to stop the pack, as it does at its next report
// once it sees its requester gone, before it ends the program it started.
constexpr DWORD kStopWaitMilliseconds = 30000;

// A test's seam: with this variable set, the sender waits after its last word until a stop ends it,
// so that a stop can be placed between the told word and the end, which nothing else can.
constexpr const wchar_t* kHoldAfterLastWordVariable = L"VANTLE_SENDER_HOLD_AFTER_LAST_WORD";
} // namespace

CSenderStop& CSenderStop::Take()
{
    CSenderStop& stop = Instance();
    SetConsoleCtrlHandler(&CSenderStop::TellAndEnd, TRUE);
    return stop;
}

CSenderStop& CSenderStop::Instance()
{
    static CSenderStop stop;
    return stop;
}

std::unique_lock<std::mutex> CSenderStop::Hold()
{
    return std::unique_lock<std::mutex>(fMutex);
}

void CSenderStop::SetStartedProgram(HANDLE process)
{
    fStartedProcess = process;
}

void CSenderStop::SetAnswerer(CAlertAnswerer* answerer)
{
    const std::lock_guard<std::mutex> hold(fMutex);
    fAnswerer = answerer;
}

void CSenderStop::SetRequester(const CRequesterThread* requester)
{
    const std::lock_guard<std::mutex> hold(fMutex);
    fRequester = requester;
}

bool CSenderStop::Stopping() const
{
    return fStopping;
}

int CSenderStop::Told(int exitCode)
{
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        fAnswerer = nullptr;
        fRequester = nullptr;
        fToldExitCode = exitCode;
        PrintLastWord(exitCode);
    }
    if (GetEnvironmentVariableW(kHoldAfterLastWordVariable, nullptr, 0) != 0)
        Sleep(INFINITE);
    return exitCode;
}

BOOL WINAPI CSenderStop::TellAndEnd(DWORD)
{
    CSenderStop& stop = Instance();
    const std::lock_guard<std::mutex> hold(stop.fMutex);
    PrintFromThisThreadAlone();
    stop.fStopping = true;
    int exitCode = stop.fToldExitCode;
    if (exitCode < 0)
    {
        exitCode = stop.Tell();
        PrintLastWord(exitCode);
    }
    // Ended here, as the system's own handler would end it with 0 whatever the pack left; the
    // process's other threads may hold its locks, so no clean-up runs.
    std::fflush(stdout);
    EndProcessAtOnce(UINT(exitCode));
}

int CSenderStop::Tell()
{
    const std::wstring stopped = L"stopped: VantlePackRequest was stopped ";
    if (!fAnswerer || !fAnswerer->RequestState().first)
    {
        EndStartedProgram();
        Print(stopped + L"before it made its request");
        return kStoppedExitCode;
    }
    const bool answered = fAnswerer->RequestState().second;
    if (!answered)
    {
        // The program stops the pack as its Stop does once it sees its requester gone, and quits
        // when this sender started it; one that does not in time is ended.
        if (fRequester)
            fRequester->End();
        fAnswerer->WaitUntilAnsweredOrEnded(kStopWaitMilliseconds);
        if (!fAnswerer->RequestState().second)
            EndStartedProgram();
    }
    const std::wstring lead = stopped + (answered ? L"after" : L"before") + L" the request was answered; ";
    const std::optional<TPackLeft> left = fAnswerer->PackLeft();
    if (!left)
    {
        Print(lead + L"no pack of it was seen to start in the output folder");
        return kStoppedExitCode;
    }
    return PrintPackLeft(lead, *left, kStoppedExitCode);
}

void CSenderStop::EndStartedProgram()
{
    if (const HANDLE process = fStartedProcess.load())
    {
        TerminateProcess(process, STATUS_CONTROL_C_EXIT);
        WaitUnbroken(process, kQuitWaitMilliseconds);
    }
}
} // namespace NSVantleApp
