// VantlePackRequest's exit code, which scripts/run passes on, against a stand-in for the program
// (pack_request_receiver_child) that shows one alert for the request and then answers it or ends at
// once. A pack's package and log are in place, and recorded by its program, when its "Pack
// complete" alert shows, so the sender exits 0 whenever that alert was its last, even when the
// program ends before it answers the request (killed, or crashing on its way out); any other last
// alert is a pack that made nothing, and an alert's title alone makes no package.
#include "app/PackFilesLeft.h"
#include "app/RequesterHandOver.h"
#include "filelib/FileIdentity.h"
#include "tests/app/RunningProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace NSAppTests
{
namespace
{
namespace fs = std::filesystem;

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
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!StartProcess(nullptr, commandLine, FALSE, 0, startup, fProcess))
            fStartError = GetLastError();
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
    // Ends the process at once, as a kill does.
    void End() const { TerminateProcess(fProcess.hProcess, 1); }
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

// The stand-in's command line: the alert it shows for a request, what it does then and, when given,
// what it does in the output folder before its alert.
std::wstring ReceiverCommandLine(const std::wstring& alertTitle, const std::wstring& answer,
                                 const std::wstring& pack = std::wstring())
{
    return Quoted(BuildProgram(L"pack_request_receiver_child.exe").wstring()) + L" " + Quoted(alertTitle) +
           L" " + answer + (pack.empty() ? std::wstring() : L" " + pack);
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

// The sender's arguments that ask it to pack the test's own folder (into the output folder, when
// given) and to quit the program afterwards; with a program's command line, the program it starts
// and addresses.
std::wstring PackArguments(const std::wstring& program = std::wstring(),
                           const std::wstring& outputFolder = std::wstring())
{
    const std::wstring folder = BuildProgram(L"VantlePackRequest.exe").parent_path().wstring();
    return (program.empty() ? std::wstring() : L"--program " + QuotedArgument(program) + L" ") + Quoted(folder) +
           L" " + Quoted(outputFolder.empty() ? folder : outputFolder) + L" --quit";
}

// The sender run with the arguments. Its output is read as it comes, so that a test can act once
// the sender has said something.
class CSenderRun
{
public:
    explicit CSenderRun(const std::wstring& arguments)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&fReadEnd, &writeEnd, &inheritable, 0))
            return;
        SetHandleInformation(fReadEnd, HANDLE_FLAG_INHERIT, 0);
        const std::wstring commandLine = Quoted(BuildProgram(L"VantlePackRequest.exe").wstring()) + L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        StartProcess(nullptr, commandLine, TRUE, 0, startup, fProcess);
        CloseHandle(writeEnd);
    }
    ~CSenderRun()
    {
        if (fProcess.hProcess)
        {
            if (WaitForSingleObject(fProcess.hProcess, 0) != WAIT_OBJECT_0)
                TerminateProcess(fProcess.hProcess, 1);
            CloseHandle(fProcess.hThread);
            CloseHandle(fProcess.hProcess);
        }
        if (fReadEnd)
            CloseHandle(fReadEnd);
    }
    CSenderRun(const CSenderRun&) = delete;
    CSenderRun& operator=(const CSenderRun&) = delete;

    // True once the sender has printed the text; false when it has not within the wait, or ended.
    bool WaitForOutput(const std::string& text)
    {
        const DWORD start = GetTickCount();
        while (fRun.fOutput.find(text) == std::string::npos)
        {
            DWORD available = 0;
            if (!PeekNamedPipe(fReadEnd, nullptr, 0, nullptr, &available, nullptr))
                return false;
            if (available > 0)
                ReadSome();
            else if (GetTickCount() - start > kProcessWaitMilliseconds)
                return false;
            else
                Sleep(50);
        }
        return true;
    }

    // True once the sender has ended, within the wait.
    bool WaitForEnd() const
    {
        return WaitForSingleObject(fProcess.hProcess, kProcessWaitMilliseconds) == WAIT_OBJECT_0;
    }

    // All the sender said, and its exit code once it has ended. A sender that does not end within
    // the wait is ended (its exit code then tells no end of its own), so that a held one fails its
    // test rather than holding the test run.
    TSenderRun Finish()
    {
        if (!fProcess.hProcess)
            return fRun;
        if (!ReadUntilEnd())
        {
            TerminateProcess(fProcess.hProcess, 1);
            ReadUntilEnd();
        }
        if (WaitForSingleObject(fProcess.hProcess, 0) == WAIT_OBJECT_0)
            GetExitCodeProcess(fProcess.hProcess, &fRun.fExitCode);
        return fRun;
    }

private:
    // Reads what the sender says until it has ended and all it said is read; false when it has not
    // ended within the wait.
    bool ReadUntilEnd()
    {
        const DWORD start = GetTickCount();
        for (;;)
        {
            DWORD available = 0;
            if (!PeekNamedPipe(fReadEnd, nullptr, 0, nullptr, &available, nullptr))
                available = 0;
            if (available > 0)
                ReadSome();
            else if (WaitForSingleObject(fProcess.hProcess, 50) == WAIT_OBJECT_0)
            {
                // What it wrote before its end is in the pipe by now.
                while (PeekNamedPipe(fReadEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 && ReadSome())
                {
                }
                return true;
            }
            else if (GetTickCount() - start > kProcessWaitMilliseconds)
                return false;
        }
    }

    bool ReadSome()
    {
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(fReadEnd, buffer, sizeof buffer, &read, nullptr) || read == 0)
            return false;
        fRun.fOutput.append(buffer, read);
        return true;
    }

    HANDLE fReadEnd = nullptr;
    PROCESS_INFORMATION fProcess{};
    TSenderRun fRun;
};

TSenderRun RunSender(const std::wstring& program = std::wstring())
{
    return CSenderRun(PackArguments(program)).Finish();
}

struct TSenderCase
{
    const wchar_t* fAlertTitle;
    const char* fAlertTitleUTF8;
    const wchar_t* fAfterAlert; // what the program does once the alert is answered
    const wchar_t* fPack;       // what it did in the output folder: nothing, or "packed"
    DWORD fExitCode;
};

const TSenderCase kSenderCases[] = {
    {L"Pack complete", "Pack complete", L"ends", L"packed", 0},
    {L"Pack complete", "Pack complete", L"answers", L"packed", 0},
    {L"Pack complete", "Pack complete", L"answers", L"", 1},
    {L"Pack has been aborted", "Pack has been aborted", L"ends", L"", 1},
    {L"Pack has been aborted", "Pack has been aborted", L"answers", L"", 1},
};

TEST(PackRequestSender, ExitsZeroWheneverThePackEndedWithPackCompleteWhatIsLeftOfTheProgramAfterwards)
{
    const fs::path output = fs::temp_directory_path() / "vantle-sender-complete";
    for (const TSenderCase& test : kSenderCases)
    {
        SCOPED_TRACE(std::string(test.fAlertTitleUTF8) + (std::wstring(test.fPack).empty() ? " of no package" : "") +
                     ", then the program " +
                     (std::wstring(test.fAfterAlert) == L"ends" ? "ends" : "answers the request"));
        fs::remove_all(output);
        fs::create_directories(output);
        CChildProcess program(ReceiverCommandLine(test.fAlertTitle, test.fAfterAlert, test.fPack));
        ASSERT_TRUE(program.Started()) << "error " << program.StartError();
        const TSenderRun run = CSenderRun(PackArguments(std::wstring(), output.wstring())).Finish();
        EXPECT_EQ(run.fExitCode, test.fExitCode) << run.fOutput;
        EXPECT_NE(run.fOutput.find(std::string("ended with alert: \xE2\x80\x9C") + test.fAlertTitleUTF8 +
                                   "\xE2\x80\x9D"),
                  std::string::npos)
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find("package file: Test Bank.vtl") != std::string::npos, test.fExitCode == 0)
            << run.fOutput;
        // The pack is named by the lock its program recorded, and the lock, still held when an
        // answering program is asked, is no file of the pack.
        EXPECT_EQ(run.fOutput.find("packing: Test Bank.vtl\r\n") != std::string::npos, *test.fPack != L'\0')
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find(".packing.lock"), std::string::npos) << run.fOutput;
        EXPECT_NE(run.fOutput.find("exit code: " + std::to_string(test.fExitCode) + "\r\n"), std::string::npos)
            << "the last word: " << run.fOutput;
        EXPECT_TRUE(program.WaitForExit()) << "the program neither ended nor quit when asked";
    }
    std::error_code ignored;
    fs::remove_all(output, ignored);
}

// A program that ends before it opens its window takes no request (2); its exit code is told, a 0
// as unknown, since Wine reports 0 for a program killed from Linux.
TEST(PackRequestSender, TellsTheExitCodeOfAProgramThatEndedBeforeItsWindowAndAZeroAsUnknown)
{
    const struct
    {
        const wchar_t* fExit;
        const char* fTold;
    } cases[] = {
        {L"0", "failure: Vantle Packer ended (exit code unknown: the system reports 0"},
        {L"9", "failure: Vantle Packer ended (exit code 9) before it could take a request"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string("a program that exits with ") + (test.fExit[0] == L'0' ? "0" : "9"));
        const TSenderRun run = RunSender(std::wstring(L"cmd.exe /c exit ") + test.fExit);
        EXPECT_EQ(run.fExitCode, 2u) << run.fOutput;
        EXPECT_NE(run.fOutput.find(test.fTold), std::string::npos) << run.fOutput;
    }
}

// A program the system could not start is told with the system's error, so that a start refused
// under load can be told from a program that is not there.
TEST(PackRequestSender, TellsTheSystemsErrorForAProgramItCouldNotStart)
{
    const std::wstring missing =
        (BuildProgram(L"VantlePackRequest.exe").parent_path() / L"NoSuchProgram.exe").wstring();
    const TSenderRun run = RunSender(missing);
    EXPECT_EQ(run.fExitCode, 2u) << run.fOutput;
    EXPECT_NE(run.fOutput.find("failure: Vantle Packer could not be started (Windows error 2): "), std::string::npos)
        << run.fOutput;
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

    const fs::path output = fs::temp_directory_path() / "vantle-sender-started";
    fs::remove_all(output);
    fs::create_directories(output);
    const TSenderRun run =
        CSenderRun(PackArguments(ReceiverCommandLine(L"Pack complete", L"answers", L"packed"), output.wstring()))
            .Finish();
    std::error_code ignored;
    fs::remove_all(output, ignored);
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
// A program that ends before it answers the request (killed, or crashing) gives no answer, which
// is no refusal: the sender says that it ended, and what the output folder holds of its pack as it
// finds the files of the lock the pack held: the new package and its log, the new package alone
// (ended before its log took its name), the earlier package, a package the pack did not make (a
// copy put over the earlier one meanwhile, as a sync tool or a restore does, or another pack's), or
// nothing of it. An earlier package is told by what it is, however it is dated, and only the files
// the program recorded are its pack's; the pack is the one whose lock the program recorded, also
// when it took over a lock left by a pack cut short, and however soon it ended after. An exit code
// of 0, which Wine gives a program killed from Linux, is not told as one.
enum class EBefore
{
    kNothing,
    kEarlierDatedBack,  // an earlier package, last written an hour ago
    kEarlierDatedAhead, // an earlier package whose last write is an hour ahead, as a clock ahead dates it
    kLeftLock           // the lock of a pack cut short
};

struct TEndedCase
{
    const wchar_t* fAlertTitle; // "-": none
    const wchar_t* fAfterAlert; // "ends" or "vanishes" by itself, or "waits" until the test ends it
    const wchar_t* fPack;       // what it did in the output folder: nothing, "packing", "moved" or "packed"
    EBefore fBefore;
    bool fCopyPutOver; // a copy of a package was put in place meanwhile, before the program was ended
    DWORD fExitCode;
    const char* fHolds; // what the sender says of the output folder
    bool fNamesPackage;
    bool fNamesLog;
};

const TEndedCase kEndedCases[] = {
    {L"-", L"ends", L"", EBefore::kNothing, false, 1, "no pack of it was seen to start in the output folder", false,
     false},
    {L"-", L"vanishes", L"", EBefore::kNothing, false, 1, "no pack of it was seen to start in the output folder",
     false, false},
    {L"-", L"waits", L"packing", EBefore::kNothing, false, 1, "its pack put no Test Bank.vtl in the output folder",
     false, false},
    {L"File already exists", L"ends", L"packing", EBefore::kEarlierDatedBack, false, 1,
     "the output folder holds the earlier Test Bank.vtl, which its pack did not replace", false, false},
    {L"File already exists", L"ends", L"packing", EBefore::kEarlierDatedAhead, false, 1,
     "the output folder holds the earlier Test Bank.vtl, which its pack did not replace", false, false},
    {L"-", L"waits", L"packing", EBefore::kEarlierDatedAhead, false, 1,
     "the output folder holds the earlier Test Bank.vtl, which its pack did not replace", false, false},
    {L"-", L"waits", L"packed", EBefore::kNothing, false, 0,
     "the output folder holds the new package Test Bank.vtl and its log", true, true},
    {L"File already exists", L"ends", L"packed", EBefore::kEarlierDatedBack, false, 0,
     "the output folder holds the new package Test Bank.vtl and its log", true, true},
    {L"-", L"waits", L"packed", EBefore::kEarlierDatedAhead, false, 0,
     "the output folder holds the new package Test Bank.vtl and its log", true, true},
    {L"-", L"waits", L"packed", EBefore::kLeftLock, false, 0,
     "the output folder holds the new package Test Bank.vtl and its log", true, true},
    {L"-", L"ends", L"packing", EBefore::kLeftLock, false, 1, "its pack put no Test Bank.vtl in the output folder",
     false, false},
    {L"-", L"waits", L"moved", EBefore::kNothing, false, 0,
     "the output folder holds the new package Test Bank.vtl but no log of its pack", true, false},
    {L"-", L"waits", L"packing", EBefore::kEarlierDatedBack, true, 1,
     "the output folder holds a Test Bank.vtl that its pack did not make", false, false},
    {L"-", L"waits", L"packing", EBefore::kNothing, true, 1,
     "the output folder holds a Test Bank.vtl that its pack did not make", false, false},
};

TEST(PackRequestSender, TellsWhatTheOutputFolderHoldsWhenTheProgramEndsBeforeItAnswers)
{
    const fs::path output = fs::temp_directory_path() / "vantle-sender-output";
    const fs::path package = output / "Test Bank.vtl";
    const fs::path log = output / "Test Bank packing log 1.txt";
    for (const TEndedCase& test : kEndedCases)
    {
        const std::wstring pack = test.fPack;
        const std::wstring after = test.fAfterAlert;
        SCOPED_TRACE(
            std::string(test.fBefore == EBefore::kEarlierDatedBack    ? "an earlier package dated back; "
                        : test.fBefore == EBefore::kEarlierDatedAhead ? "an earlier package dated ahead; "
                        : test.fBefore == EBefore::kLeftLock          ? "a lock left by a pack cut short; "
                                                                      : "") +
            (test.fCopyPutOver ? "a copy put in place meanwhile; " : "") + "the program " +
            (pack.empty()         ? "started no pack"
             : pack == L"packing" ? "packing"
             : pack == L"moved"   ? "moved its package in place"
                                  : "packed") +
            ", then " +
            (after == L"ends"       ? "ended"
             : after == L"vanishes" ? "ended with 0"
                                    : "killed"));
        fs::remove_all(output);
        fs::create_directories(output);
        if (test.fBefore == EBefore::kEarlierDatedBack || test.fBefore == EBefore::kEarlierDatedAhead)
        {
            std::ofstream(package, std::ios::binary) << "the earlier package";
            fs::last_write_time(package,
                                fs::file_time_type::clock::now() +
                                    std::chrono::hours(test.fBefore == EBefore::kEarlierDatedAhead ? 1 : -1));
        }
        if (test.fBefore == EBefore::kLeftLock)
            std::ofstream(output / "~Test Bank.vtl.packing.lock", std::ios::binary) << "";
        CChildProcess program(ReceiverCommandLine(test.fAlertTitle, test.fAfterAlert) + L" " + pack);
        ASSERT_TRUE(program.Started()) << "error " << program.StartError();
        CSenderRun sender(PackArguments(std::wstring(), output.wstring()));
        if (after == L"waits")
        {
            // Killed once the sender knows the pack, with the pack's files in place.
            EXPECT_TRUE(sender.WaitForOutput("packing: Test Bank.vtl")) << "the sender never named the pack";
            const fs::path last = pack == L"packed" ? log : package;
            if (pack == L"packed" || pack == L"moved")
                for (int i = 0; i < 1200 && !fs::exists(last); ++i)
                    Sleep(100);
            if (test.fCopyPutOver)
            {
                std::ofstream(output / "copy.tmp", std::ios::binary) << "a copy of a package";
                fs::rename(output / "copy.tmp", package);
            }
            program.End();
        }
        const TSenderRun run = sender.Finish();
        EXPECT_EQ(run.fExitCode, test.fExitCode) << run.fOutput;
        EXPECT_NE(run.fOutput.find("ended: Vantle Packer ended (exit code "), std::string::npos)
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find("(exit code unknown: the system reports 0") != std::string::npos,
                  after == L"vanishes")
            << run.fOutput;
        EXPECT_NE(run.fOutput.find(test.fHolds), std::string::npos) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("refused: "), std::string::npos) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("busy: "), std::string::npos) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("ended with alert: "), std::string::npos) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("package file: Test Bank.vtl") != std::string::npos, test.fNamesPackage)
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find("log file: Test Bank packing log 1.txt") != std::string::npos, test.fNamesLog)
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find("packing: Test Bank.vtl\r\n") != std::string::npos, !pack.empty())
            << run.fOutput;
        EXPECT_TRUE(program.WaitForExit()) << "the program never ended";
    }
    std::error_code ignored;
    fs::remove_all(output, ignored);
}

// Runs the shell's action on the sender whose command line names the folder, through the system's
// shell below Wine (Wine starts a Linux program named as a Windows one, without a handle to it):
// the action finds the sender's process id in $p, and leaves a word for the caller by making the
// file $m.WORD. The words left, once the shell has run to its end; nullopt when it did not.
// Only a sender of this test run's Wine prefix is acted on, and the marks are this call's own: a
// second test run beside this one runs senders that name the same folder, from processes whose
// Windows ids may be this one's.
std::optional<std::vector<std::wstring>> ActOnSender(const std::wstring& folderName, const std::wstring& action)
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::wstring marks = L"/tmp/vantle-sender-act-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(now.QuadPart) + L"-" + folderName;
    std::wstring commandLine =
        L"Z:\\bin\\sh -c \"m=" + marks + L"; for c in /proc/[0-9]*/cmdline; do p=${c#/proc/}; p=${p%%/*}; "
        L"[ $p = $$ ] && continue; case $(tr '\\0' ' ' 2>/dev/null <$c) in *VantlePackRequest.exe*" +
        folderName + L"*) tr '\\0' '\\n' 2>/dev/null </proc/$p/environ | grep -qxF \"WINEPREFIX=$WINEPREFIX\" && { " +
        action + L"; };; esac; done; : >$m.done\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION shell{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &shell))
        return std::nullopt;
    CloseHandle(shell.hThread);
    CloseHandle(shell.hProcess);
    const fs::path done = L"Z:" + marks + L".done";
    for (int i = 0; i < 1200 && !fs::exists(done); ++i)
        Sleep(100);
    std::error_code ignored;
    if (!fs::remove(done, ignored))
        return std::nullopt;
    std::vector<std::wstring> words;
    for (const wchar_t* word : {L"sent", L"none"})
        if (fs::remove(L"Z:" + marks + L"." + word, ignored))
            words.push_back(word);
    return words;
}

// Sends a Linux signal, as kill does, to the sender whose command line names the folder; true once
// it has been sent.
bool SendLinuxSignal(const std::wstring& folderName, const std::wstring& signal)
{
    const auto words = ActOnSender(folderName, L"kill -" + signal + L" $p && : >$m.sent");
    return words && *words == std::vector<std::wstring>{L"sent"};
}

// Sends the signal (by its number) to one thread of the sender whose command line names the
// folder, the index-th by age (the main thread first), as the kernel hands a process's signal to
// whichever of its threads can take it at that moment. A thread that ended between the look and
// the signal (one of Wine's, short-lived) is looked for again, a few times. Whether it was sent;
// nullopt when the sender has no such thread.
std::optional<bool> SendLinuxSignalToThread(const std::wstring& folderName, int signal, int index)
{
    const auto words = ActOnSender(
        folderName, L"for try in 1 2 3 4 5; do t=$(ls /proc/$p/task | sort -n | sed -n " + std::to_wstring(index + 1) +
                        L"p); if [ -z $t ]; then : >$m.none; break; elif perl -e 'syscall(234, 0 + shift, 0 + shift, " +
                        std::to_wstring(signal) + L") == 0 or exit 1' $p $t; then : >$m.sent; break; fi; done");
    if (words && *words == std::vector<std::wstring>{L"none"})
        return std::nullopt;
    return words && *words == std::vector<std::wstring>{L"sent"};
}

// Windows' temporary folder of the processes started while it lives: the folder given.
class CTemporaryFolderOfChildren
{
public:
    explicit CTemporaryFolderOfChildren(const fs::path& folder)
    {
        for (auto& [variable, value] : fBefore)
        {
            wchar_t buffer[MAX_PATH + 1] = {};
            const DWORD length = GetEnvironmentVariableW(variable, buffer, MAX_PATH + 1);
            if (length > 0 && length <= MAX_PATH)
                value = buffer;
            SetEnvironmentVariableW(variable, folder.wstring().c_str());
        }
    }
    ~CTemporaryFolderOfChildren()
    {
        for (const auto& [variable, value] : fBefore)
            SetEnvironmentVariableW(variable, value ? value->c_str() : nullptr);
    }
    CTemporaryFolderOfChildren(const CTemporaryFolderOfChildren&) = delete;
    CTemporaryFolderOfChildren& operator=(const CTemporaryFolderOfChildren&) = delete;

private:
    std::pair<const wchar_t*, std::optional<std::wstring>> fBefore[2] = {{L"TMP", {}}, {L"TEMP", {}}};
};

// The names of the files in the folder.
std::vector<std::wstring> FileNamesIn(const fs::path& folder)
{
    std::vector<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    return names;
}

// Cuts short a sender that waits for the answer to its request, an alert answered, with the send
// of a signal (given the name of the sender's output folder; nullopt when there was nothing to send
// it to, false when it failed), and checks that the sender ends whole with the exit code, without
// its last word (the run tells it) and never as a program that closed its window, so that its
// program sees its requester gone and stops the pack; and that nothing of the sender is left in its
// temporary folder (its record of the pack's files, made there when it writes no note). False when
// there was nothing to send it to.
bool ExpectEndsWholeWhenCutShort(const std::wstring& name, DWORD exitCode,
                                 const std::function<std::optional<bool>(const std::wstring&)>& send)
{
    const fs::path output = fs::temp_directory_path() / (L"vantle-sender-cut-short-" + name);
    const fs::path temporary = fs::temp_directory_path() / (L"vantle-sender-cut-short-temporary-" + name);
    for (const fs::path& folder : {output, temporary})
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    CChildProcess program(ReceiverCommandLine(L"File already exists", L"watches", L"packing"));
    EXPECT_TRUE(program.Started()) << "error " << program.StartError();
    std::optional<CSenderRun> started;
    {
        const CTemporaryFolderOfChildren temporaryFolder(temporary);
        started.emplace(PackArguments(std::wstring(), output.wstring()));
    }
    CSenderRun& sender = *started;
    const bool waits = sender.WaitForOutput("alert: \xE2\x80\x9C" "File already exists");
    EXPECT_TRUE(waits) << "no alert was answered";
    const std::optional<bool> sent = waits ? send(output.filename().wstring()) : std::optional<bool>(false);
    if (sent && *sent && !sender.WaitForEnd())
    {
        // Ended from outside Wine, whose own end of a process may wait on the held sender's server calls.
        SendLinuxSignal(output.filename().wstring(), L"KILL");
        ADD_FAILURE() << "the sender never ended; it had said: " << sender.Finish().fOutput;
    }
    else if (sent && *sent)
    {
        const TSenderRun run = sender.Finish();
        EXPECT_EQ(run.fExitCode, exitCode) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("exit code: "), std::string::npos) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("ended: "), std::string::npos) << run.fOutput;
        EXPECT_TRUE(program.WaitForExit()) << "the program never saw its requester gone";
        EXPECT_EQ(FileNamesIn(temporary), std::vector<std::wstring>{}) << "left in the temporary folder";
    }
    else if (sent)
        ADD_FAILURE() << "the signal was not sent";
    std::error_code ignored;
    fs::remove_all(output, ignored);
    fs::remove_all(temporary, ignored);
    return sent.has_value();
}

// A signal that Wine does not end a process with cuts the sender short as a crash would: a SIGSEGV
// taken in its wait for the answer breaks off that wait alone, a SIGQUIT ends the one thread that
// takes it, whichever of them the kernel hands it to. Either way the sender ends whole.
TEST(PackRequestSender, EndsWholeWhenASignalCutsItShortSoThatItsProgramStopsThePack)
{
    EXPECT_TRUE(ExpectEndsWholeWhenCutShort(L"SEGV", DWORD(EXCEPTION_ACCESS_VIOLATION), [](const std::wstring& name)
                                            { return std::optional<bool>(SendLinuxSignal(name, L"SEGV")); }));
    EXPECT_TRUE(ExpectEndsWholeWhenCutShort(L"QUIT", 131, [](const std::wstring& name)
                                            { return std::optional<bool>(SendLinuxSignal(name, L"QUIT")); }));
    // Its main thread, the alerts' answerer, the requester and the two watching the others.
    int thread = 0;
    for (;; ++thread)
    {
        SCOPED_TRACE("SIGQUIT to thread " + std::to_string(thread));
        if (!ExpectEndsWholeWhenCutShort(L"QUIT-thread", 131, [thread](const std::wstring& name)
                                         { return SendLinuxSignalToThread(name, 3, thread); }))
            break;
    }
    EXPECT_GE(thread, 5) << "the sender has fewer threads than it makes";
}

// A sender that has told how its request ended ends as it told: a stop after its last word (a
// Ctrl-C, as Wine passes on SIGINT) changes neither its exit code nor what it said. The sender is
// held after its last word until the stop ends it.
TEST(PackRequestSender, EndsAsItToldWhenStoppedAfterItsLastWord)
{
    const fs::path work = fs::temp_directory_path() / "vantle-sender-told";
    const fs::path note = work / "folder-note";
    fs::remove_all(work);
    fs::create_directories(work);
    ASSERT_TRUE(NSVantleApp::WriteFolderNote({}, note.wstring()));
    struct CHeldAfterLastWord
    {
        CHeldAfterLastWord() { SetEnvironmentVariableW(L"VANTLE_SENDER_HOLD_AFTER_LAST_WORD", L"1"); }
        ~CHeldAfterLastWord() { SetEnvironmentVariableW(L"VANTLE_SENDER_HOLD_AFTER_LAST_WORD", nullptr); }
    };
    std::optional<CSenderRun> sender;
    {
        const CHeldAfterLastWord held;
        // No record: no pack started, which it tells with 1.
        sender.emplace(L"--pack-left " + Quoted(work.wstring()) + L" " + Quoted(note.wstring()));
    }
    ASSERT_TRUE(sender->WaitForOutput("exit code: 1\r\n")) << "the sender never told";
    ASSERT_TRUE(SendLinuxSignal(work.filename().wstring(), L"INT")) << "the signal was not sent";
    ASSERT_TRUE(sender->WaitForEnd()) << "the stop did not end the sender";
    const TSenderRun run = sender->Finish();
    EXPECT_EQ(run.fExitCode, 1u) << run.fOutput;
    EXPECT_EQ(run.fOutput.find("stopped: "), std::string::npos) << run.fOutput;
    EXPECT_EQ(run.fOutput.find("exit code: 130"), std::string::npos) << run.fOutput;
    std::error_code ignored;
    fs::remove_all(work, ignored);
}

// Each failure to hand the requester to the program is told by its own cause: the sender's thread,
// the record file, or the duplication into the program (a process handle that does not allow it).
TEST(PackRequestSender, TellsEachFailureToHandTheRequesterOverByItsCause)
{
    const fs::path recordPath = fs::temp_directory_path() / "vantle-sender-record";
    const HANDLE record = CreateFileW(recordPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(record, INVALID_HANDLE_VALUE);
    const HANDLE waiting = OpenThread(SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentThreadId());
    ASSERT_NE(waiting, nullptr);
    const HANDLE noDuplication =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_NE(noDuplication, nullptr);
    const struct
    {
        const char* fName;
        HANDLE fProgram;
        HANDLE fWaiting;
        HANDLE fRecord;
        const wchar_t* fTold; // empty: handed over
    } cases[] = {
        {"handed over", GetCurrentProcess(), waiting, record, L""},
        {"no requester thread", GetCurrentProcess(), nullptr, record, L"its requester thread could not be made"},
        {"no record", GetCurrentProcess(), waiting, INVALID_HANDLE_VALUE,
         L"the record of its files cannot be made at C:\\record"},
        {"no duplication into the program", noDuplication, waiting, record,
         L"its handles could not be duplicated into the program (error 5)"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.fName);
        NSVantleApp::TRequesterInProgram inProgram;
        const std::wstring told =
            NSVantleApp::HandRequesterTo(test.fProgram, test.fWaiting, test.fRecord, L"C:\\record", inProgram);
        EXPECT_EQ(told, test.fTold);
        EXPECT_EQ(inProgram.fWaiting != nullptr && inProgram.fRecord != nullptr, told.empty());
        for (const HANDLE handle : {inProgram.fWaiting, inProgram.fRecord})
            if (handle)
                CloseHandle(handle);
    }
    CloseHandle(noDuplication);
    CloseHandle(waiting);
    CloseHandle(record);
}

// --pack-left, which scripts/run asks when it was stopped or its sender ended without a word, tells
// by the sender's own rule what a pack left, against the note of the output folder's files the
// sender wrote before the request and the program's record beside it, which names the pack by the
// lock it took first: a package or log is the pack's only when it is the very file the program
// recorded, one noted is an earlier one, however either is dated, and the lock is none of them.
// The pack puts each in place as a new file, moved over the name.
enum class EPackage
{
    kNoPack,    // no pack started: its program recorded no lock
    kNone,
    kEarlier,   // an earlier package, kept as it was
    kReplaced,  // the pack's, moved over an earlier one
    kNew,       // the pack's, where there was none
    kAnother,   // another's, put over an earlier one meanwhile, which the pack's program never recorded
    kRecorded,  // recorded by the program, which ended before its move: the earlier one stays
    kCopiedOver // the pack's, then a copy of the same bytes put over it meanwhile
};

struct TLeftCase
{
    const char* fName;
    EPackage fPackage;
    std::chrono::hours fDated; // the last write of every file in the folder, from now
    bool fLog; // the pack put "Test Bank packing log 2.txt" in place; log 1 is an earlier pack's
    DWORD fExitCode;
    const char* fHolds;
};

const TLeftCase kLeftCases[] = {
    {"no pack started", EPackage::kNoPack, std::chrono::hours(-1), false, 1,
     "left: no pack of it was seen to start in the output folder"},
    {"new package over an earlier one, and its log, dated ahead", EPackage::kReplaced, std::chrono::hours(1),
     true, 0, "left: the output folder holds the new package Test Bank.vtl and its log"},
    {"new package over an earlier one, dated back", EPackage::kReplaced, std::chrono::hours(-2), true, 0,
     "left: the output folder holds the new package Test Bank.vtl and its log"},
    {"new package, no log yet", EPackage::kNew, std::chrono::hours(-2), false, 0,
     "left: the output folder holds the new package Test Bank.vtl but no log of its pack"},
    {"earlier package dated ahead, the pack's log", EPackage::kEarlier, std::chrono::hours(1), true, 1,
     "left: the output folder holds the earlier Test Bank.vtl, which its pack did not replace"},
    {"earlier package dated back", EPackage::kEarlier, std::chrono::hours(-1), false, 1,
     "left: the output folder holds the earlier Test Bank.vtl, which its pack did not replace"},
    {"nothing of the pack", EPackage::kNone, std::chrono::hours(1), false, 1,
     "left: its pack put no Test Bank.vtl in the output folder"},
    {"another's package over an earlier one", EPackage::kAnother, std::chrono::hours(-1), false, 1,
     "left: the output folder holds a Test Bank.vtl that its pack did not make"},
    {"new package recorded, not yet moved over the earlier one", EPackage::kRecorded, std::chrono::hours(-1),
     false, 1, "left: the output folder holds the earlier Test Bank.vtl, which its pack did not replace"},
    {"new package, then a copy of it put over it", EPackage::kCopiedOver, std::chrono::hours(-1), true, 1,
     "left: the output folder holds a Test Bank.vtl that its pack did not make"},
};

TEST(PackRequestSender, TellsWhatAStoppedPackLeftByTheFilesTheFolderHeldBefore)
{
    const fs::path work = fs::temp_directory_path() / "vantle-sender-left";
    const fs::path output = work / "Output";
    const fs::path note = work / "folder-note";
    for (const TLeftCase& test : kLeftCases)
    {
        SCOPED_TRACE(test.fName);
        const auto dated = fs::file_time_type::clock::now() + test.fDated;
        const auto write = [&](const fs::path& path, const char* text)
        {
            std::ofstream(path, std::ios::binary) << text;
            fs::last_write_time(path, dated);
        };
        // As the pack puts its files in place, recorded by its program when it is the pack's, the
        // record written before the move.
        const auto putInPlace = [&](const fs::path& path, const char* text, bool recorded, bool moved = true)
        {
            const fs::path written = output / (L"~" + path.filename().wstring());
            write(written, text);
            if (recorded)
                std::ofstream(fs::path(NSVantleApp::PlacedFilesRecordPath(note.wstring())), std::ios::binary | std::ios::app)
                    << NSVantleApp::FolderNoteLine({path.filename().wstring(), *IdentityOf(written)});
            if (moved)
            {
                ASSERT_TRUE(MoveFileExW(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
            }
        };
        fs::remove_all(work);
        fs::create_directories(output);
        write(output / "Test Bank packing log 1.txt", "an earlier log");
        write(output / "Other Bank.vtl", "another package");
        const bool earlier = test.fPackage != EPackage::kNone && test.fPackage != EPackage::kNew;
        if (earlier)
            write(output / "Test Bank.vtl", "the earlier package");
        ASSERT_TRUE(NSVantleApp::WriteFolderNote(NSVantleApp::NoteFolderFiles(output.wstring() + L"\\"),
                                                 note.wstring()));
        if (test.fPackage != EPackage::kNoPack)
        {
            // The lock the pack takes first, recorded by its program, is still there: as the program
            // holds it while it runs.
            const fs::path lock = output / "~Test Bank.vtl.packing.lock";
            write(lock, "");
            std::ofstream(fs::path(NSVantleApp::PlacedFilesRecordPath(note.wstring())), std::ios::binary)
                << NSVantleApp::FolderNoteLine({lock.filename().wstring(), *IdentityOf(lock)});
        }
        if (test.fPackage != EPackage::kNoPack && test.fPackage != EPackage::kNone &&
            test.fPackage != EPackage::kEarlier)
            putInPlace(output / "Test Bank.vtl", "the new package", test.fPackage != EPackage::kAnother,
                       test.fPackage != EPackage::kRecorded);
        if (test.fPackage == EPackage::kCopiedOver)
            putInPlace(output / "Test Bank.vtl", "the new package", false);
        if (test.fLog)
            putInPlace(output / "Test Bank packing log 2.txt", "Packing complete", true);
        putInPlace(output / "Other Bank.vtl", "another pack's package", false);

        const TSenderRun run =
            CSenderRun(L"--pack-left " + Quoted(output.wstring()) + L" " + Quoted(note.wstring())).Finish();
        EXPECT_EQ(run.fExitCode, test.fExitCode) << run.fOutput;
        EXPECT_NE(run.fOutput.find(std::string(test.fHolds) + "\r\n"), std::string::npos) << run.fOutput;
        const bool newPackage = test.fPackage == EPackage::kReplaced || test.fPackage == EPackage::kNew;
        EXPECT_EQ(run.fOutput.find("package file: Test Bank.vtl") != std::string::npos, newPackage)
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find("log file: Test Bank packing log 2.txt") != std::string::npos, test.fLog)
            << run.fOutput;
        EXPECT_EQ(run.fOutput.find("packing log 1.txt"), std::string::npos)
            << "an earlier pack's log: " << run.fOutput;
        EXPECT_EQ(run.fOutput.find("Other Bank"), std::string::npos) << run.fOutput;
        EXPECT_EQ(run.fOutput.find(".packing.lock"), std::string::npos) << run.fOutput;
    }

    // What cannot be told is no answer about the folder: a note or a record that cannot be read as
    // written, among them a record whose lock names no package of the output folder.
    std::ofstream(work / "garbled-note", std::ios::binary) << "1 2 Test Bank.vtl\n";
    const struct
    {
        const char* fNote;
        const char* fRecord;
    } kRecords[] = {
        {"garbled-record", "1 2 3 Test Bank.vtl"},
        {"record-leading-elsewhere", "1 2 0 ~..\\Test Bank.vtl.packing.lock\n"},
        {"record-of-a-pattern", "1 2 0 ~Test*.vtl.packing.lock\n"},
    };
    std::vector<std::wstring> notes = {L"none", L"garbled-note"};
    for (const auto& record : kRecords)
    {
        std::ofstream(work / record.fNote, std::ios::binary) << "";
        std::ofstream(fs::path(NSVantleApp::PlacedFilesRecordPath((work / record.fNote).wstring())),
                      std::ios::binary)
            << record.fRecord;
        notes.push_back(fs::path(record.fNote).wstring());
    }
    for (const std::wstring& unreadable : notes)
    {
        SCOPED_TRACE(fs::path(unreadable).string());
        const TSenderRun run =
            CSenderRun(L"--pack-left " + Quoted(output.wstring()) + L" " + Quoted((work / unreadable).wstring()))
                .Finish();
        EXPECT_EQ(run.fExitCode, 2u) << run.fOutput;
        EXPECT_EQ(run.fOutput.find("left: "), std::string::npos) << run.fOutput;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
}
} // namespace
} // namespace NSAppTests
