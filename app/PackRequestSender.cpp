// VantlePackRequest: asks a running Vantle Packer to pack a folder, with nobody at the screen.
//
//   VantlePackRequest [--program COMMAND_LINE] [--note NOTE_FILE] SOURCE_FOLDER OUTPUT_FOLDER [--quit]
//   VantlePackRequest --quit
//   VantlePackRequest --pack-left OUTPUT_FOLDER NOTE_FILE
//
// With --program it starts the program itself and addresses that program alone (programs of one
// Wine prefix see each other's windows), answering its alerts from its start; it waits for it to
// end after --quit, and ends it when it does not. Without, it addresses the first running program
// it finds. It hands the program the request through a pipe whose read end it duplicates into the
// program, with itself as the requester (app/PackRequestProtocol.h), and answers every alert the
// program shows meanwhile with the alert's default button, printing each. With --quit the program
// is then asked to quit.
// Exit code: 0 when the new package of this pack is in place, as its program recorded it (the pack
// ended with "Pack complete", or the program ended before it answered, or the sender was stopped,
// after it was put in place), 1 when the pack was refused or failed (its alert printed), the program
// was busy with another pack or ended before it answered without the new package in place, 2 when
// the request could not be made, 130 when it was stopped (a console's Ctrl-C) without the new
// package in place. Its last line says it: "exit code: N"; a sender ended without that line (killed,
// crashing, or with its Wine server) has not told what became of its request.
// Before the request it notes the files of the output folder (app/PackFilesLeft.h), and with
// --note writes that note to NOTE_FILE and has the program record beside it the lock its pack takes
// and the files the pack puts in place. Once the program has recorded the lock the pack has started:
// it names the package the pack makes ("packing:"); once it has ended, the files of this pack in the
// output folder: "package file:" and "log file:", each followed by the file's name. A program that
// ended before it answered is told with "ended:", with what the output folder holds of its pack.
// Stopped, it lets the program stop the pack (the program sees its requester gone), ends the program
// it started when it does not, and says with "stopped:" what the output folder holds of its pack.
// --pack-left tells it by the same rule ("left:" and the words, then the pack's files as above) for
// the pack of a request whose sender wrote NOTE_FILE, as its program recorded it beside the note:
// exit code 0 when its new package is in place, 1 when not (or no pack started), 2 when that cannot
// be told.
#include "app/PackFilesLeft.h"
#include "app/PackRequestProtocol.h"
#include "app/RequesterHandOver.h"
#include "app/RequesterThread.h"
#include "app/SenderCutShort.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
using NSVantleApp::CRequesterThread;
using NSVantleApp::EndAsCrashed;
using NSVantleApp::EndAtFault;
using NSVantleApp::EndWithMainThread;
using NSVantleApp::FindPackFiles;
using NSVantleApp::FindPackLeft;
using NSVantleApp::HandRequesterTo;
using NSVantleApp::kPackRequesterBytes;
using NSVantleApp::kPackRequestMessage;
using NSVantleApp::kPackRequestWindowName;
using NSVantleApp::NoteFolderFiles;
using NSVantleApp::PackExitCode;
using NSVantleApp::PlacedFilesRecordPath;
using NSVantleApp::ReadFolderNote;
using NSVantleApp::RecordedPackage;
using NSVantleApp::TFolderNote;
using NSVantleApp::TPackFiles;
using NSVantleApp::TPackLeft;
using NSVantleApp::TRequesterInProgram;
using NSVantleApp::ToUTF8;
using NSVantleApp::WaitUnbroken;
using NSVantleApp::WriteFolderNote;
constexpr int kAlertMessageID = 100;
constexpr DWORD kWindowWaitMilliseconds = 120000;
constexpr DWORD kQuitWaitMilliseconds = 60000;
// How long a stopped sender waits for the program to stop the pack, as it does at its next report
// once it sees its requester gone, before it ends the program it started.
constexpr DWORD kStopWaitMilliseconds = 30000;

// The exit code of a sender stopped without its pack's new package in place, as a shell's for SIGINT,
// which Wine passes on to a console program as its Ctrl-C.
constexpr int kStoppedExitCode = 130;

// Set once the sender is stopped (a terminal's Ctrl-C, or the stop scripts/run passes on): from then
// on only the stop prints, and it tells what the output folder holds.
std::atomic<bool> gStopping{false};
thread_local bool tTellingStop = false;
std::mutex gPrintMutex;
std::atomic<HANDLE> gStartedProcess{nullptr};

// Prints the line, unless a stop tells what became of the request; answers whether it did.
bool Print(const std::wstring& line)
{
    const std::lock_guard<std::mutex> hold(gPrintMutex);
    if (gStopping && !tTellingStop)
        return false;
    std::printf("%s\n", ToUTF8(line).c_str());
    std::fflush(stdout);
    return true;
}

// The sender's last line, with the exit code it ends with.
void PrintLastWord(int exitCode)
{
    Print(L"exit code: " + std::to_wstring(exitCode));
}

std::wstring WindowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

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

// "exit code N" of a process that has ended. The program exits 0 only when it quits, which it does
// not before it has answered a request; a process killed from outside Windows (Wine's, by a Linux
// signal) shows 0 too, so a 0 says nothing of how it ended.
std::wstring ExitCodeText(HANDLE process)
{
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process, &exitCode))
        return L"exit code unknown";
    return exitCode == 0 ? L"exit code unknown: the system reports 0, as for a program killed from outside"
                         : L"exit code " + std::to_wstring(exitCode);
}

// The hidden window of the program, or of any when no program is given, waited for while the
// program starts; null, the reason printed, when it never comes or the program ends first.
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

// The path in the ANSI code page, when each of its characters has its own form there.
bool ToCodePage(const std::wstring& path, std::string& narrow)
{
    BOOL lost = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), int(path.size()), nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost)
        return false;
    narrow.assign(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), int(path.size()), narrow.data(), size, nullptr,
                        &lost);
    return !lost;
}

// The path with each of its names in long form, as the system names the items it lists; the
// path as it is when the system cannot say.
std::wstring LongPath(const std::wstring& path)
{
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    std::wstring longPath(size_t(size) + 1, L'\0');
    const DWORD length =
        size == 0 ? 0 : GetLongPathNameW(path.c_str(), longPath.data(), DWORD(longPath.size()));
    if (length == 0 || length >= longPath.size())
        return path;
    longPath.resize(length);
    return longPath;
}

// The folder's path as the request carries it: in the receiver's ANSI code page, and shorter
// than MAX_PATH, which the receiver's paths are. A path that is not so is handed over in its
// short form, where the file system gives one. Empty, with the reason printed, when neither will do.
// The program finds a folder and every item in it by the paths the system gives them, which spell
// each name in long form and stop below MAX_PATH: a folder whose long path reaches MAX_PATH is out
// of its reach whatever form it is handed over in (in short form, the program finds no item of
// it), so it is refused before any request is made.
std::string CarriedPath(const std::wstring& path)
{
    const std::wstring longPath = LongPath(path);
    if (longPath.size() >= MAX_PATH)
    {
        Print(L"failure: the folder " + longPath + L" cannot be packed: its path has " +
              std::to_wstring(longPath.size()) +
              L" characters, and Vantle Packer reaches folders and files only by paths of fewer than " +
              std::to_wstring(MAX_PATH) + L"; move or rename it so that its path is shorter");
        return {};
    }
    std::string narrow;
    if (path.size() < MAX_PATH && ToCodePage(path, narrow))
        return narrow;
    std::wstring shortPath(path.size() + 1, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), DWORD(shortPath.size()));
    if (length == 0 || length >= shortPath.size())
    {
        Print(L"failure: the folder " + path + L" has no short name, and its path " +
              (path.size() < MAX_PATH ? L"holds characters that the program's code page cannot carry"
                                      : L"is too long for the program"));
        return {};
    }
    shortPath.resize(length);
    if (shortPath.size() >= MAX_PATH || !ToCodePage(shortPath, narrow))
    {
        Print(L"failure: the folder " + path + L" cannot be handed to the program: even its short path " + shortPath +
              (shortPath.size() >= MAX_PATH ? L" is too long" : L" holds characters its code page cannot carry"));
        return {};
    }
    Print(L"note: the folder " + path + L" is handed to the program as " + shortPath);
    return narrow;
}

// The value's bytes, most significant first.
void AppendBigEndian(std::string& bytes, u64 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(char((value >> shift) & 0xFF));
}

// The request's bytes: each path as carried, after its big-endian length; then the requester's
// handles, made valid in the program.
std::string EncodeRequest(const std::vector<std::string>& paths, HANDLE waiting, HANDLE record)
{
    std::string request;
    for (const std::string& narrow : paths)
    {
        AppendBigEndian(request, narrow.size(), 4);
        request += narrow;
    }
    AppendBigEndian(request, kPackRequesterBytes, 4);
    AppendBigEndian(request, u64(UINT_PTR(waiting)), 8);
    AppendBigEndian(request, u64(UINT_PTR(record)), 8);
    return request;
}

// The file in which the program records the files its pack puts in place: beside the note when the
// sender writes one, where a later --pack-left finds it, else a temporary file of the sender's own,
// gone with it.
class CPlacedFilesRecord
{
public:
    explicit CPlacedFilesRecord(const std::wstring& notePath)
    {
        if (!notePath.empty())
            fPath = PlacedFilesRecordPath(notePath);
        else
        {
            wchar_t folder[MAX_PATH + 1] = {};
            wchar_t path[MAX_PATH + 1] = {};
            const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
            fTemporary = length > 0 && length <= MAX_PATH && GetTempFileNameW(folder, L"vpr", 0, path) != 0;
            fPath = path;
        }
        fFile = CreateFileW(fPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    ~CPlacedFilesRecord()
    {
        if (fFile != INVALID_HANDLE_VALUE)
            CloseHandle(fFile);
        if (fTemporary)
            DeleteFileW(fPath.c_str());
    }
    CPlacedFilesRecord(const CPlacedFilesRecord&) = delete;
    CPlacedFilesRecord& operator=(const CPlacedFilesRecord&) = delete;

    HANDLE Get() const { return fFile; }
    const std::wstring& Path() const { return fPath; }

private:
    std::wstring fPath;
    bool fTemporary = false;
    HANDLE fFile = INVALID_HANDLE_VALUE;
};

// Answers the program's alerts, from its start or while the request runs; the program's own
// thread is busy in the request, so its dialogs are found among the top-level windows of its
// process. Once the request is sent it also reads the program's record of it, at each alert and
// from time to time, and prints the package the pack makes once the program has recorded the
// pack's lock.
class CAlertAnswerer
{
public:
    CAlertAnswerer(HANDLE process, DWORD processID, std::wstring outputFolder)
        : fProcess(process), fProcessID(processID), fOutputFolder(std::move(outputFolder)),
          fThread([this] { Run(); })
    {
    }
    ~CAlertAnswerer() { Finish(); }

    // The last alert answered so far (title and message, as printed), and how many were.
    std::pair<std::wstring, u32> Last()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        return {fLastAlert, fAnswered};
    }

    // From now on the program's pack is looked for in its record, its files told by the record
    // against the output folder's files before the request.
    void RequestSent(TFolderNote before, std::wstring recordPath)
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        fBefore = std::move(before);
        fRecordPath = std::move(recordPath);
        fRequestSent = true;
    }

    void RequestAnswered()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        fRequestAnswered = true;
    }

    // What the output folder holds of the pack the request started, when the program recorded one.
    std::optional<TPackLeft> PackLeft()
    {
        const TFolderNote recorded = ReadRecord();
        const std::lock_guard<std::mutex> hold(fMutex);
        return FindPackLeft(fBefore, recorded, fOutputFolder);
    }

    // The files of the pack the request started that are in place; none when the program recorded
    // no pack.
    TPackFiles PackFiles()
    {
        const TFolderNote recorded = ReadRecord();
        const std::lock_guard<std::mutex> hold(fMutex);
        return FindPackFiles(recorded, fOutputFolder);
    }

    // Whether the request was sent, and answered.
    std::pair<bool, bool> RequestState()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        return {fRequestSent, fRequestAnswered};
    }

    // Waits, for at most the time given, until the request has been answered or the program has
    // ended.
    void WaitUntilAnsweredOrEnded(DWORD milliseconds)
    {
        const DWORD start = GetTickCount();
        while (!RequestState().second && WaitUnbroken(fProcess, 50) == WAIT_TIMEOUT &&
               GetTickCount() - start < milliseconds)
        {
        }
    }

    // Stops answering.
    void Finish()
    {
        fStop = true;
        if (fThread.joinable())
            fThread.join();
    }

private:
    void Run()
    {
        while (!fStop)
        {
            EnumWindows(&CAlertAnswerer::AnswerWindow, LPARAM(this));
            if (!fPackingTold)
                ReadRecord();
            Sleep(100);
        }
    }

    static BOOL CALLBACK AnswerWindow(HWND window, LPARAM self)
    {
        auto* answerer = reinterpret_cast<CAlertAnswerer*>(self);
        DWORD processID = 0;
        GetWindowThreadProcessId(window, &processID);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (processID == answerer->fProcessID && IsWindowVisible(window) && std::wstring(className) == L"#32770")
            answerer->Answer(window);
        return TRUE;
    }

    // The files the program recorded so far; none before the request or when the record cannot be
    // read as written. Says which package the pack makes, once, as soon as the record shows it.
    TFolderNote ReadRecord()
    {
        std::wstring recordPath;
        {
            const std::lock_guard<std::mutex> hold(fMutex);
            if (fOutputFolder.empty() || !fRequestSent)
                return {};
            recordPath = fRecordPath;
        }
        TFolderNote recorded = ReadFolderNote(recordPath).value_or(TFolderNote{});
        const std::optional<std::wstring> package = RecordedPackage(recorded);
        // Told by whichever thread prints first: a stop's, while the others print no more.
        const std::lock_guard<std::mutex> hold(fPackingMutex);
        if (package && !fPackingTold)
            fPackingTold = Print(L"packing: " + *package);
        return recorded;
    }

    void Answer(HWND dialog)
    {
        const LRESULT defaultID = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(defaultID) != DC_HASDEFID)
            return;
        const WORD buttonID = LOWORD(defaultID);
        HWND message = GetDlgItem(dialog, kAlertMessageID);
        HWND button = GetDlgItem(dialog, buttonID);
        std::wstring text = message ? WindowText(message) : std::wstring();
        for (wchar_t& c : text)
            if (c == L'\r' || c == L'\n')
                c = L' ';
        std::wstring answered = L"\u201C" + WindowText(dialog) + L"\u201D " + text;
        // The pack the alert is of is named first.
        ReadRecord();
        Print(L"alert: " + answered + L" [" + (button ? WindowText(button) : std::wstring()) + L"]");
        {
            const std::lock_guard<std::mutex> hold(fMutex);
            fLastAlert = std::move(answered);
            ++fAnswered;
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonID, BN_CLICKED), LPARAM(button));
        // One answer per dialog: wait until it has gone before looking again.
        for (int i = 0; i < 100 && IsWindow(dialog) && IsWindowVisible(dialog); ++i)
            Sleep(50);
    }

    const HANDLE fProcess;
    const DWORD fProcessID;
    const std::wstring fOutputFolder; // ends in "\"; empty: no pack files looked up
    std::atomic<bool> fStop{false};
    std::mutex fPackingMutex;
    std::atomic<bool> fPackingTold{false}; // "packing:" was printed

    std::mutex fMutex;
    std::wstring fLastAlert;
    u32 fAnswered = 0;
    bool fRequestSent = false;
    bool fRequestAnswered = false;
    TFolderNote fBefore;
    std::wstring fRecordPath;
    std::thread fThread;
};

void PrintPackFiles(const TPackFiles& files)
{
    if (!files.fPackage.empty())
        Print(L"package file: " + files.fPackage);
    for (const std::wstring& log : files.fLogs)
        Print(L"log file: " + log);
}

// Says what the pack left after the lead's words, and the pack's files; answers the exit code: 0
// when its new package is in place, otherwise the one given.
int PrintPackLeft(const std::wstring& lead, const TPackLeft& left, int otherwise)
{
    Print(lead + left.fHolds);
    PrintPackFiles(left.fFiles);
    return PackExitCode(left.fFiles, otherwise);
}

// The answerer of the request and the sender's requester thread, for a stop to tell what became of
// the request; null once the request has been told, or before there is one. A stop holds the mutex
// until it has ended the sender.
std::mutex gStopMutex;
CAlertAnswerer* gAnswerer = nullptr;
const CRequesterThread* gRequester = nullptr;
int gToldExitCode = -1; // the exit code the sender ends with, once the request has been told

void EndStartedProgram()
{
    if (const HANDLE process = gStartedProcess.load())
    {
        TerminateProcess(process, STATUS_CONTROL_C_EXIT);
        WaitUnbroken(process, kQuitWaitMilliseconds);
    }
}

// Says what the stop left of the request; answers the exit code.
int TellStop()
{
    const std::wstring stopped = L"stopped: VantlePackRequest was stopped ";
    if (!gAnswerer || !gAnswerer->RequestState().first)
    {
        EndStartedProgram();
        Print(stopped + L"before it made its request");
        return kStoppedExitCode;
    }
    const bool answered = gAnswerer->RequestState().second;
    if (!answered)
    {
        // The program stops the pack as its Stop does once it sees its requester gone, and quits
        // when this sender started it; one that does not in time is ended.
        if (gRequester)
            gRequester->End();
        gAnswerer->WaitUntilAnsweredOrEnded(kStopWaitMilliseconds);
        if (!gAnswerer->RequestState().second)
            EndStartedProgram();
    }
    const std::wstring lead = stopped + (answered ? L"after" : L"before") + L" the request was answered; ";
    const std::optional<TPackLeft> left = gAnswerer->PackLeft();
    if (!left)
    {
        Print(lead + L"no pack of it was seen to start in the output folder");
        return kStoppedExitCode;
    }
    return PrintPackLeft(lead, *left, kStoppedExitCode);
}

// A stop (a console's Ctrl-C, which is how Wine passes on SIGINT; SIGTERM and SIGHUP end a Wine
// program without it) says what the output folder holds of the pack and ends the sender: 0 when
// the pack's new package is in place, as a run's stop. A sender that has told all ends as it told.
BOOL WINAPI TellStopAndEnd(DWORD)
{
    const std::lock_guard<std::mutex> hold(gStopMutex);
    tTellingStop = true;
    gStopping = true;
    int exitCode = gToldExitCode;
    if (exitCode < 0)
    {
        exitCode = TellStop();
        PrintLastWord(exitCode);
    }
    // Ended here, as the system's own handler would end it with 0 whatever the pack left; the
    // process's other threads may hold its locks, so no clean-up runs.
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), UINT(exitCode));
    return TRUE;
}

// A test's seam: with this variable set, the sender waits after its last word until a stop ends it,
// so that a stop can be placed between the told word and the end, which nothing else can.
constexpr const wchar_t* kHoldAfterLastWordVariable = L"VANTLE_SENDER_HOLD_AFTER_LAST_WORD";

// The sender's exit code, once all is told, and its last word; a stop meanwhile ends the sender
// itself.
int Told(int exitCode)
{
    {
        const std::lock_guard<std::mutex> hold(gStopMutex);
        gAnswerer = nullptr;
        gRequester = nullptr;
        gToldExitCode = exitCode;
        PrintLastWord(exitCode);
    }
    if (GetEnvironmentVariableW(kHoldAfterLastWordVariable, nullptr, 0) != 0)
        Sleep(INFINITE);
    return exitCode;
}

// Starts answering the program's alerts, the answerer known to a stop from then on.
void Answer(std::optional<CAlertAnswerer>& answerer, HANDLE process, DWORD processID,
            const std::wstring& outputFolder)
{
    answerer.emplace(process, processID, outputFolder);
    const std::lock_guard<std::mutex> hold(gStopMutex);
    gAnswerer = &*answerer;
}

// The program ended (or its window went) before it answered the request. Says so, and what the
// output folder holds now; answers 0 when the pack had put its new package in place (it takes its
// name only once verified, its log beside it), 1 otherwise.
int ReportUnansweredRequest(HANDLE process, CAlertAnswerer& answerer)
{
    // A stop tells it.
    if (gStopping)
        return kStoppedExitCode;
    // The lock is let go of, and the files are as the pack left them, once the process has ended.
    std::wstring ended = L"ended: Vantle Packer's window closed before it answered the request";
    if (WaitUnbroken(process, kQuitWaitMilliseconds) == WAIT_OBJECT_0)
        ended = L"ended: Vantle Packer ended (" + ExitCodeText(process) + L") before it answered the request";
    const std::optional<TPackLeft> left = answerer.PackLeft();
    if (!left)
    {
        Print(ended + L"; no pack of it was seen to start in the output folder");
        return 1;
    }
    return PrintPackLeft(ended + L"; ", *left, 1);
}

// Sends the request and answers the program's alerts until it has been handled; answers the exit
// code. The program answers 1 when a pack ran whatever its outcome, 0 when none started and -1
// when it could not read the request: only a pack whose program recorded its package made it.
// A program that starts no pack shows the alert that says why, but one busy with another pack
// answers at once without a word. A program that ends before it answers (killed, or crashing)
// gives no answer: what its pack left in the output folder is told instead.
int SendPackRequest(HWND window, HANDLE process, CAlertAnswerer& answerer, const CRequesterThread& requester,
                    const std::string& sourcePath, const std::string& outputPath,
                    const std::wstring& outputFolder, const std::wstring& notePath)
{
    TFolderNote before = NoteFolderFiles(outputFolder);
    if (!notePath.empty() && !WriteFolderNote(before, notePath))
    {
        Print(L"failure: the note of the output folder's files cannot be written to " + notePath);
        return 2;
    }
    const CPlacedFilesRecord record(notePath);
    TRequesterInProgram remote;
    const std::wstring notHanded = HandRequesterTo(process, requester.Get(), record.Get(), record.Path(), remote);
    if (!notHanded.empty())
    {
        Print(L"failure: the request could not be handed to the program: " + notHanded);
        return 2;
    }
    const std::string request = EncodeRequest({sourcePath, outputPath}, remote.fWaiting, remote.fRecord);
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    DWORD written = 0;
    HANDLE remoteReadEnd = nullptr;
    const bool sent = CreatePipe(&readEnd, &writeEnd, nullptr, DWORD(request.size() + 4096)) &&
                      WriteFile(writeEnd, request.data(), DWORD(request.size()), &written, nullptr) &&
                      written == request.size() &&
                      DuplicateHandle(GetCurrentProcess(), readEnd, process, &remoteReadEnd, 0, FALSE,
                                      DUPLICATE_SAME_ACCESS);
    if (writeEnd)
        CloseHandle(writeEnd);
    if (readEnd)
        CloseHandle(readEnd);
    if (!sent)
    {
        Print(L"failure: the request could not be handed to the program");
        return 2;
    }
    const u32 answeredBefore = answerer.Last().second;
    answerer.RequestSent(std::move(before), record.Path());
    // The alerts are modal: the message is answered only once the answerer has answered them. A
    // pack takes as long as it takes; the call fails, with no answer, when the program's window
    // goes first. A call that fails while the window is still there was broken off by a fault:
    // the answer can no longer be had.
    DWORD_PTR answer = 0;
    const bool answered = SendMessageTimeoutW(window, kPackRequestMessage, 0, LPARAM(remoteReadEnd),
                                              SMTO_NORMAL, INFINITE, &answer) != 0;
    if (!answered && IsWindow(window))
        EndAsCrashed(UINT(EXCEPTION_ACCESS_VIOLATION));
    const LRESULT result = LRESULT(answer);
    if (answered)
        answerer.RequestAnswered();
    const auto [lastAlert, answeredAlerts] = answerer.Last();
    const bool alertShown = answeredAlerts != answeredBefore;
    if (answered)
        Print(L"result: " + std::to_wstring(result));
    if (answered && result == 0 && !alertShown)
    {
        Print(L"busy: Vantle Packer is packing another folder and started no pack for this request");
        return 1;
    }
    if (alertShown)
        Print(L"ended with alert: " + lastAlert);
    if (!answered)
        return ReportUnansweredRequest(process, answerer);
    if (!alertShown)
        return result == 1 ? 1 : 2;
    if (result == 0)
        Print(L"refused: Vantle Packer started no pack for this request, for the reason the alert gives");
    const TPackFiles files = answerer.PackFiles();
    PrintPackFiles(files);
    return PackExitCode(files, result == 1 || result == 0 ? 1 : 2);
}

std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size_t(size) + 1, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr));
    return full;
}

// The folder's path ending in "\", as the pack's files are named in it.
std::wstring FolderPrefix(const std::wstring& folder)
{
    return folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
}

// A folder's full path. Asked as a folder path, ending in "\": a folder named as a device (Aux)
// is the device as the last name of a path ("\\.\Aux"). Given without the "\" but for a root.
std::wstring FolderFullPath(const std::wstring& folder)
{
    std::wstring full = FullPath(FolderPrefix(folder));
    const bool root = full.size() <= 3 || full[full.size() - 2] == L':';
    if (!root && !full.empty() && full.back() == L'\\')
        full.pop_back();
    return full;
}

// The folder as given, up to the first name on its way (itself included) that ends in a blank or
// a dot, as a name made on the Linux side may; empty when none does. No Windows path reaches such
// a folder: the platform drops those characters from a name (its full path already has), and the
// path leads to another folder or none.
std::wstring FolderOfNameEndingInBlankOrDot(const std::wstring& folder)
{
    std::wstring given = folder;
    std::replace(given.begin(), given.end(), L'/', L'\\');
    for (std::size_t start = 0; start < given.size();)
    {
        const std::size_t end = std::min(given.find(L'\\', start), given.size());
        const std::wstring_view name = std::wstring_view(given).substr(start, end - start);
        if (!name.empty() && name != L"." && name != L".." && (name.back() == L' ' || name.back() == L'.'))
            return given.substr(0, end);
        start = end + 1;
    }
    return {};
}

// The folder's path as the request carries it (CarriedPath); empty, with the reason printed, for
// a folder that no Windows path reaches.
std::string CarriedFolderPath(const std::wstring& folder)
{
    const std::wstring unreached = FolderOfNameEndingInBlankOrDot(folder);
    if (!unreached.empty())
    {
        Print(L"failure: the folder " + folder + L" cannot be packed: the name of the folder " + unreached +
              L" ends in " + (unreached.back() == L' ' ? L"a blank" : L"a dot") +
              L", which Windows drops from a path, so that Vantle Packer cannot reach it; rename it");
        return {};
    }
    return CarriedPath(FolderFullPath(folder));
}

// The program this sender started: ended on every way out unless it has quit when asked.
class CStartedProgram
{
public:
    // In a process group of its own, which Wine makes a session of its own (measured with Wine 8):
    // a signal to the sender's group (a terminal's Ctrl-C or hang-up, a time limit's SIGTERM) ends
    // or stops the sender alone, and the program, seeing its requester gone, stops its pack as a
    // Stop does, where the signal would have ended it in the middle of writing its package.
    explicit CStartedProgram(std::wstring commandLine)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr,
                            nullptr, &startup, &fProcess))
            fProcess = {};
        gStartedProcess = fProcess.hProcess;
    }
    ~CStartedProgram()
    {
        if (!fProcess.hProcess)
            return;
        gStartedProcess = nullptr;
        if (WaitUnbroken(fProcess.hProcess, 0) != WAIT_OBJECT_0)
        {
            TerminateProcess(fProcess.hProcess, 1);
            WaitUnbroken(fProcess.hProcess, kWindowWaitMilliseconds);
        }
        CloseHandle(fProcess.hThread);
        CloseHandle(fProcess.hProcess);
    }
    CStartedProgram(const CStartedProgram&) = delete;
    CStartedProgram& operator=(const CStartedProgram&) = delete;

    const PROCESS_INFORMATION* Get() const { return fProcess.hProcess ? &fProcess : nullptr; }
    // Waits for the program to quit as asked; false, the reason printed, when it does not.
    bool WaitForQuit() const
    {
        if (WaitUnbroken(fProcess.hProcess, kQuitWaitMilliseconds) == WAIT_OBJECT_0)
            return true;
        Print(L"note: Vantle Packer did not quit after its request; it is ended");
        return false;
    }

private:
    PROCESS_INFORMATION fProcess{};
};

// --pack-left: what the output folder holds of a pack whose run was stopped, the pack named by its
// program's record.
int ReportPackLeft(const std::wstring& outputFolder, const std::wstring& noteFile)
{
    const std::wstring notePath = FullPath(noteFile);
    const std::optional<TFolderNote> before = ReadFolderNote(notePath);
    if (!before)
    {
        Print(L"failure: the note of the output folder's files before the request cannot be read from " +
              noteFile);
        return 2;
    }
    // No record: the request was never made, and the program recorded nothing for it.
    const std::wstring recordPath = PlacedFilesRecordPath(notePath);
    std::optional<TFolderNote> placed = ReadFolderNote(recordPath);
    if (!placed && GetFileAttributesW(recordPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        placed.emplace();
    if (!placed)
    {
        Print(L"failure: the record of the files the pack put in place cannot be read from " + recordPath);
        return 2;
    }
    const std::optional<TPackLeft> left = FindPackLeft(*before, *placed, FolderPrefix(FolderFullPath(outputFolder)));
    if (!left)
    {
        Print(L"left: no pack of it was seen to start in the output folder");
        return 1;
    }
    return PrintPackLeft(L"left: ", *left, 1);
}
} // namespace

int main()
{
    // A stop is taken from the first instruction on.
    SetConsoleCtrlHandler(&TellStopAndEnd, TRUE);
    SetUnhandledExceptionFilter(&EndAtFault);
    EndWithMainThread();
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> words(arguments + 1, arguments + count);
    LocalFree(arguments);
    if (words.size() == 3 && words[0] == L"--pack-left")
        return Told(ReportPackLeft(words[1], words[2]));
    std::optional<std::wstring> programCommandLine;
    if (words.size() >= 2 && words[0] == L"--program")
    {
        programCommandLine = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    std::wstring notePath;
    if (words.size() >= 2 && words[0] == L"--note")
    {
        notePath = FullPath(words[1]);
        words.erase(words.begin(), words.begin() + 2);
    }
    const bool quit = !words.empty() && words.back() == L"--quit";
    if (quit)
        words.pop_back();
    if ((words.size() != 0 && words.size() != 2) ||
        ((programCommandLine || !notePath.empty()) && words.size() != 2))
    {
        Print(L"usage: VantlePackRequest [--program COMMAND_LINE] [--note NOTE_FILE] SOURCE_FOLDER "
              L"OUTPUT_FOLDER "
              L"[--quit] | --quit | --pack-left OUTPUT_FOLDER NOTE_FILE");
        return Told(2);
    }
    // Folders the request cannot carry are refused before any program is started.
    std::string sourcePath, outputPath;
    if (words.size() == 2)
    {
        sourcePath = CarriedFolderPath(words[0]);
        outputPath = CarriedFolderPath(words[1]);
        if (sourcePath.empty() || outputPath.empty())
            return Told(2);
    }
    std::optional<CStartedProgram> started;
    if (programCommandLine)
    {
        {
            // A stop meanwhile waits until the program it must end is known.
            const std::lock_guard<std::mutex> hold(gStopMutex);
            started.emplace(*programCommandLine);
        }
        if (!started->Get())
        {
            Print(L"failure: Vantle Packer could not be started: " + *programCommandLine);
            return Told(2);
        }
    }
    const std::wstring output = words.size() == 2 ? FolderPrefix(FolderFullPath(words[1])) : std::wstring();
    // The started program's alerts are answered from its start, those of a program found once
    // it has been found.
    std::optional<CAlertAnswerer> answerer;
    if (started)
        Answer(answerer, started->Get()->hProcess, started->Get()->dwProcessId, output);
    HWND window = WaitForMessageWindow(started ? started->Get() : nullptr);
    if (!window)
        return Told(2);
    HANDLE process = nullptr;
    if (!started)
    {
        DWORD processID = 0;
        GetWindowThreadProcessId(window, &processID);
        process = OpenProcess(PROCESS_DUP_HANDLE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                              processID);
        if (!process)
        {
            Print(L"failure: the program's process cannot be reached");
            return Told(2);
        }
        if (words.size() == 2)
            Answer(answerer, process, processID, output);
    }
    const CRequesterThread requester;
    {
        const std::lock_guard<std::mutex> hold(gStopMutex);
        gRequester = &requester;
    }
    int exitCode = 0;
    if (words.size() == 2)
        exitCode = SendPackRequest(window, started ? started->Get()->hProcess : process, *answerer, requester,
                                   sourcePath, outputPath, output, notePath);
    if (quit && exitCode != 2)
    {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (started)
            started->WaitForQuit();
    }
    if (answerer)
        answerer->Finish();
    if (process)
        CloseHandle(process);
    return Told(exitCode);
}
