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
        {
            fStartError = GetLastError();
            fProcess = {};
        }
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
    DWORD StartError() const { return fStartError; }
    bool Running() const { return WaitForSingleObject(fProcess.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD ProcessID() const { return fProcess.dwProcessId; }
    bool WaitForExit() const
    {
        return WaitForSingleObject(fProcess.hProcess, kProcessWaitMilliseconds) == WAIT_OBJECT_0;
    }

private:
    PROCESS_INFORMATION fProcess{};
    DWORD fStartError = 0;
};

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

// One argument of a command line holding quotes of its own, as the sender reads it back.
std::wstring QuotedArgument(const std::wstring& text)
{
    std::wstring quoted = L"\"";
    for (const wchar_t c : text)
        quoted += c == L'"' ? std::wstring(L"\\\"") : std::wstring(1, c);
    return quoted + L"\"";
}

// The stand-in's command line: the alert it shows for a request and what it does then.
std::wstring ReceiverCommandLine(const std::wstring& alertTitle, const std::wstring& answer)
{
    return Quoted(BuildProgram(L"pack_request_receiver_child.exe").wstring()) + L" " + Quoted(alertTitle) +
           L" " + answer;
}

// True once the process has its hidden message window.
bool HasMessageWindow(DWORD processID)
{
    struct TSearch
    {
        DWORD fProcessID;
        bool fFound;
    } search{processID, false};
    EnumWindows(
        [](HWND window, LPARAM address) -> BOOL
        {
            auto* search = reinterpret_cast<TSearch*>(address);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            search->fFound = search->fFound || (owner == search->fProcessID &&
                                                std::wstring(className) == L"VantlePacker Message Window");
            return TRUE;
        },
        LPARAM(&search));
    return search.fFound;
}

// The sender asked to pack the test's own folder and to quit the program afterwards; with a
// program's command line, the program it starts and addresses.
TSenderRun RunSender(const std::wstring& program = std::wstring())
{
    TSenderRun run;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring folder = BuildProgram(L"VantlePackRequest.exe").parent_path().wstring();
    std::wstring commandLine =
        Quoted(BuildProgram(L"VantlePackRequest.exe").wstring()) + L" " +
        (program.empty() ? std::wstring() : L"--program " + QuotedArgument(program) + L" ") + Quoted(folder) +
        L" " + Quoted(folder) + L" --quit";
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
        CChildProcess program(ReceiverCommandLine(test.fAlertTitle, test.fAfterAlert));
        ASSERT_TRUE(program.Started()) << "error " << program.StartError();
        const TSenderRun run = RunSender();
        EXPECT_EQ(run.fExitCode, test.fExitCode) << run.fOutput;
        EXPECT_NE(run.fOutput.find(std::string("ended with alert: \xE2\x80\x9C") + test.fAlertTitleUTF8 +
                                   "\xE2\x80\x9D"),
                  std::string::npos)
            << run.fOutput;
        EXPECT_TRUE(program.WaitForExit()) << "the program neither ended nor quit when asked";
    }
}

// Programs of one Wine prefix see each other's windows: the sender that started a program asks
// that one, never another that was running first, and leaves the other alone.
TEST(PackRequestSender, AsksTheProgramItStartedAndNoOther)
{
    CChildProcess other(ReceiverCommandLine(L"Pack has been aborted", L"answers"));
    ASSERT_TRUE(other.Started()) << "error " << other.StartError();
    for (int i = 0; i < 600 && !HasMessageWindow(other.ProcessID()); ++i)
        Sleep(100);
    ASSERT_TRUE(HasMessageWindow(other.ProcessID())) << "the other program never opened its window";

    const TSenderRun run = RunSender(ReceiverCommandLine(L"Pack complete", L"answers"));
    EXPECT_EQ(run.fExitCode, 0u) << run.fOutput;
    EXPECT_NE(run.fOutput.find("ended with alert: \xE2\x80\x9CPack complete\xE2\x80\x9D"), std::string::npos)
        << run.fOutput;
    EXPECT_EQ(run.fOutput.find("aborted"), std::string::npos)
        << "the other program was asked: " << run.fOutput;
    EXPECT_TRUE(other.Running()) << "the other program was asked to quit";
}

// A program that started no pack says why in an alert; one busy with another pack answers at
// once without a word. The user reads which.
TEST(PackRequestSender, TellsABusyProgramFromOneThatRefused)
{
    const TSenderRun busy = RunSender(ReceiverCommandLine(L"-", L"busy"));
    EXPECT_EQ(busy.fExitCode, 1u) << busy.fOutput;
    EXPECT_NE(busy.fOutput.find("\nbusy: Vantle Packer is packing another folder"), std::string::npos)
        << busy.fOutput;
    EXPECT_EQ(busy.fOutput.find("alert: "), std::string::npos) << busy.fOutput;

    const TSenderRun refused = RunSender(ReceiverCommandLine(L"Cannot find Tessaro or Dictaph", L"refuses"));
    EXPECT_EQ(refused.fExitCode, 1u) << refused.fOutput;
    EXPECT_NE(refused.fOutput.find("ended with alert: \xE2\x80\x9C"
                                   "Cannot find Tessaro or Dictaph"),
              std::string::npos)
        << refused.fOutput;
    EXPECT_NE(refused.fOutput.find("\nrefused: "), std::string::npos) << refused.fOutput;
    EXPECT_EQ(refused.fOutput.find("busy: "), std::string::npos) << refused.fOutput;
}
} // namespace
} // namespace NSAppTests
