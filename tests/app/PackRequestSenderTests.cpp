// VantlePackRequest's exit code, which scripts/run passes on, against a stand-in for the program
// (pack_request_receiver_child) that shows one alert for the request and then answers it or ends at
// once. A pack's package and log are in place when its "Pack complete" alert shows, so the sender
// exits 0 whenever that alert was its last, even when the program ends before it answers the
// request (killed, or crashing on its way out); any other last alert is a pack that made nothing.
#include "tests/app/RunningProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace NSAppTests
{
namespace
{
constexpr DWORD kProcessWaitMilliseconds = 120000;

struct TSenderRun
{
    DWORD fExitCode = 99;
    std::string fOutput; // UTF-8, as the sender prints it
};

// Ends the process when it still runs, and closes its handles.
class CChildProcess
{
public:
    explicit CChildProcess(const std::wstring& commandLine)
    {
        std::wstring writable = commandLine;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &fProcess))
            fProcess = {};
    }
    ~CChildProcess()
    {
        if (!fProcess.hProcess)
            return;
        if (WaitForSingleObject(fProcess.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(fProcess.hProcess, 1);
        CloseHandle(fProcess.hThread);
        CloseHandle(fProcess.hProcess);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return fProcess.hProcess != nullptr; }
    bool WaitForExit() const
    {
        return WaitForSingleObject(fProcess.hProcess, kProcessWaitMilliseconds) == WAIT_OBJECT_0;
    }

private:
    PROCESS_INFORMATION fProcess{};
};

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

// The sender asked to pack the test's own folder and to quit the program afterwards.
TSenderRun RunSender()
{
    TSenderRun run;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring folder = BuildProgram(L"VantlePackRequest.exe").parent_path().wstring();
    std::wstring commandLine = Quoted(BuildProgram(L"VantlePackRequest.exe").wstring()) + L" " +
                               Quoted(folder) + L" " + Quoted(folder) + L" --quit";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (started)
    {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
            run.fOutput.append(buffer, read);
        if (WaitForSingleObject(process.hProcess, kProcessWaitMilliseconds) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &run.fExitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

struct TSenderCase
{
    const wchar_t* fAlertTitle;
    const char* fAlertTitleUTF8;
    const wchar_t* fAfterAlert; // what the program does once the alert is answered
    DWORD fExitCode;
};

const TSenderCase kSenderCases[] = {
    {L"Pack complete", "Pack complete", L"ends", 0},
    {L"Pack complete", "Pack complete", L"answers", 0},
    {L"Pack has been aborted", "Pack has been aborted", L"ends", 1},
    {L"Pack has been aborted", "Pack has been aborted", L"answers", 1},
};

TEST(PackRequestSender, ExitsZeroWheneverThePackEndedWithPackCompleteWhatIsLeftOfTheProgramAfterwards)
{
    for (const TSenderCase& test : kSenderCases)
    {
        SCOPED_TRACE(std::string(test.fAlertTitleUTF8) + ", then the program " +
                     (std::wstring(test.fAfterAlert) == L"ends" ? "ends" : "answers the request"));
        CChildProcess program(Quoted(BuildProgram(L"pack_request_receiver_child.exe").wstring()) + L" " +
                              Quoted(test.fAlertTitle) + L" " + test.fAfterAlert);
        ASSERT_TRUE(program.Started());
        const TSenderRun run = RunSender();
        EXPECT_EQ(run.fExitCode, test.fExitCode) << run.fOutput;
        EXPECT_NE(run.fOutput.find(std::string("ended with alert: \xE2\x80\x9C") + test.fAlertTitleUTF8 +
                                   "\xE2\x80\x9D"),
                  std::string::npos)
            << run.fOutput;
        EXPECT_TRUE(program.WaitForExit()) << "the program neither ended nor quit when asked";
    }
}
} // namespace
} // namespace NSAppTests
