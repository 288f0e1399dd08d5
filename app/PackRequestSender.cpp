// VantlePackRequest: asks a running Vantle Packer to pack a folder, with nobody at the screen.
//
//   VantlePackRequest [--program COMMAND_LINE] [--note NOTE_FILE] SOURCE_FOLDER OUTPUT_FOLDER [--quit]
//   VantlePackRequest --quit
//   VantlePackRequest --pack-left OUTPUT_FOLDER PACKAGE NOTE_FILE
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
// --note writes that note to NOTE_FILE and has the program record the files its pack puts in place
// beside it. Once the pack has started it names the package it makes ("packing:"); once it has
// ended, the files of this pack in the output folder: "package file:" and "log file:", each
// followed by the file's name. A program that ended before it answered is told with "ended:", with
// what the output folder holds of its pack. Stopped, it lets the program stop the pack (the program
// sees its requester gone), ends the program it started when it does not, and says with "stopped:"
// what the output folder holds of its pack. --pack-left tells it by the same rule ("left:" and the
// words, then the pack's files as above) for a pack of PACKAGE whose sender wrote NOTE_FILE: exit
// code 0 when its new package is in place, 1 when not, 2 when that cannot be told.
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

void Print(const std::wstring& line)
{
    const std::lock_guard<std::mutex> hold(gPrintMutex);
    if (gStopping && !tTellingStop)
        return;
    std::printf("%s\n", ToUTF8(line).c_str());
    std::fflush(stdout);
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

// The lock of this program's pack ("~PACKAGE.packing.lock", app/PackFilesLeft.h) is deleted by the
// system when the pack lets go of it, however the program ends: it is looked up while the program
// lives, and what it names is still known afterwards.
constexpr const wchar_t* kLockPrefix = L"~";
constexpr const wchar_t* kLockSuffix = L".packing.lock";
// Handle values are multiples of 4 from 4; a program holds far fewer handles than this.
constexpr ULONG_PTR kMostHandleValues = 0x10000;
// How long after a look through the program's handles (1.6 s, measured at a load of 34) it is looked
// through again while only a lock already seen shows in the output folder: from a second, twice as
// long each time, so that another pack's lock, which may show for as long as this pack runs, costs
// few looks.
constexpr DWORD kFirstLockLookInterval = 1000;
constexpr DWORD kLongestLockLookInterval = 16000;

// The name of the lock file the process holds open.
std::optional<std::wstring> FindHeldLock(HANDLE process)
{
    for (ULONG_PTR value = 4; value < kMostHandleValues; value += 4)
    {
        HANDLE local = nullptr;
        if (!DuplicateHandle(process, HANDLE(value), GetCurrentProcess(), &local, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            continue;
        std::wstring path(32768, L'\0');
        const DWORD length = GetFileType(local) == FILE_TYPE_DISK
                                 ? GetFinalPathNameByHandleW(local, path.data(), DWORD(path.size()), 0)
                                 : 0;
        CloseHandle(local);
        path.resize(length < path.size() ? length : 0);
        if (path.ends_with(kLockSuffix))
            return path.substr(path.rfind(L'\\') + 1);
    }
    return std::nullopt;
}

// The names of the lock files in the output folder now.
std::vector<std::wstring> LocksInFolder(const std::wstring& outputFolder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((outputFolder + kLockPrefix + L"*" + kLockSuffix).c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(listing, &found));
    FindClose(listing);
    return names;
}

// The package of the pack whose lock the process holds, unless it held that lock before the
// request: a lock left in the folder by a pack cut short is taken over by the next pack as it is,
// so the folder cannot tell; what the program holds can.
std::optional<std::wstring> FindPackLock(HANDLE process, const std::optional<std::wstring>& heldBefore)
{
    const std::optional<std::wstring> lockName = FindHeldLock(process);
    if (!lockName || lockName == heldBefore)
        return std::nullopt;
    const size_t prefix = std::wstring(kLockPrefix).size();
    return lockName->substr(prefix, lockName->size() - prefix - std::wstring(kLockSuffix).size());
}

// Answers the program's alerts, from its start or while the request runs; the program's own
// thread is busy in the request, so its dialogs are found among the top-level windows of its
// process. Once the request is sent it also looks for the lock of the program's pack: at each
// alert, whenever a lock file it has not seen shows in the output folder, and from time to time
// while a lock it has seen shows there (a lock left by a pack cut short is taken over, not made
// anew); the program's handles are looked through only then. It prints the package the pack
// makes once it knows it.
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

    // From now on the program's pack is looked for, its files told by the program's record against
    // the output folder's files before the request: a lock the program holds already is another
    // pack's.
    void RequestSent(TFolderNote before, std::wstring recordPath)
    {
        std::optional<std::wstring> heldBefore = FindHeldLock(fProcess);
        const std::lock_guard<std::mutex> hold(fMutex);
        fBefore = std::move(before);
        fRecordPath = std::move(recordPath);
        fLockHeldBefore = std::move(heldBefore);
        fRequestSent = true;
    }

    void RequestAnswered()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        fRequestAnswered = true;
    }

    // The package of the pack the request started, when its lock was seen.
    std::optional<std::wstring> PackLock()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        return fPackLock;
    }

    // What the output folder holds of the pack the request started, when its lock was seen.
    std::optional<TPackLeft> PackLeft()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        if (!fPackLock)
            return std::nullopt;
        return FindPackLeft(*fPackLock, fBefore, Recorded(), fOutputFolder);
    }

    // The files of the pack the request started that are in place; none when its lock was not seen.
    TPackFiles PackFiles()
    {
        const std::lock_guard<std::mutex> hold(fMutex);
        if (!fPackLock)
            return {};
        return FindPackFiles(*fPackLock, Recorded(), fOutputFolder);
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
            LookForNewLocks();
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

    // Once the request is sent, until the pack's lock is known: whether the program holds it.
    void LookForPackLock()
    {
        std::optional<std::wstring> heldBefore;
        {
            const std::lock_guard<std::mutex> hold(fMutex);
            if (fOutputFolder.empty() || !fRequestSent || fPackLock)
                return;
            heldBefore = fLockHeldBefore;
        }
        fLastLookedThrough = GetTickCount();
        const std::optional<std::wstring> package = FindPackLock(fProcess, heldBefore);
        if (!package)
            return;
        Print(L"packing: " + *package);
        const std::lock_guard<std::mutex> hold(fMutex);
        fPackLock = package;
    }

    void LookForNewLocks()
    {
        if (fOutputFolder.empty() || PackLock())
            return;
        const std::vector<std::wstring> locks = LocksInFolder(fOutputFolder);
        bool seenBefore = true;
        for (const std::wstring& name : locks)
            if (std::find(fLocksSeen.begin(), fLocksSeen.end(), name) == fLocksSeen.end())
            {
                fLocksSeen.push_back(name);
                seenBefore = false;
            }
        if (!RequestState().first ||
            (seenBefore && (locks.empty() || GetTickCount() - fLastLookedThrough < fLookInterval)))
            return;
        if (seenBefore)
            fLookInterval = std::min(2 * fLookInterval, kLongestLockLookInterval);
        LookForPackLock();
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
        // While the alert shows, the pack still holds its lock.
        LookForPackLock();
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
    // The files the program recorded so far; none when the record cannot be read as written.
    TFolderNote Recorded() const { return ReadFolderNote(fRecordPath).value_or(TFolderNote{}); }

    std::mutex fMutex;
    std::wstring fLastAlert;
    u32 fAnswered = 0;
    bool fRequestSent = false;
    bool fRequestAnswered = false;
    TFolderNote fBefore;
    std::wstring fRecordPath;
    std::optional<std::wstring> fLockHeldBefore;
    std::optional<std::wstring> fPackLock;        // its package
    std::vector<std::wstring> fLocksSeen;         // the answerer's thread's own
    DWORD fLastLookedThrough = 0;                 // the answerer's thread's own
    DWORD fLookInterval = kFirstLockLookInterval; // the answerer's thread's own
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

// The sender's exit code, once all is told, and its last word; a stop meanwhile ends the sender
// itself.
int Told(int exitCode)
{
    const std::lock_guard<std::mutex> hold(gStopMutex);
    gAnswerer = nullptr;
    gRequester = nullptr;
    gToldExitCode = exitCode;
    PrintLastWord(exitCode);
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

// --pack-left: what the output folder holds of a pack whose run was stopped.
int ReportPackLeft(const std::wstring& outputFolder, const std::wstring& package,
                   const std::wstring& noteFile)
{
    if (package.empty() || package.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
    {
        Print(L"failure: " + package + L" is not the file name of a package");
        return 2;
    }
    const std::wstring notePath = FullPath(noteFile);
    const std::optional<TFolderNote> before = ReadFolderNote(notePath);
    if (!before)
    {
        Print(L"failure: the note of the output folder's files before the request cannot be read from " +
              noteFile);
        return 2;
    }
    // No record: the request was never made, and the program put nothing in place for it.
    const std::wstring recordPath = PlacedFilesRecordPath(notePath);
    std::optional<TFolderNote> placed = ReadFolderNote(recordPath);
    if (!placed && GetFileAttributesW(recordPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        placed.emplace();
    if (!placed)
    {
        Print(L"failure: the record of the files the pack put in place cannot be read from " + recordPath);
        return 2;
    }
    return PrintPackLeft(L"left: ",
                         FindPackLeft(package, *before, *placed, FolderPrefix(FolderFullPath(outputFolder))), 1);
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
    if (words.size() == 4 && words[0] == L"--pack-left")
        return Told(ReportPackLeft(words[1], words[2], words[3]));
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
              L"[--quit] | --quit | --pack-left OUTPUT_FOLDER PACKAGE NOTE_FILE");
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
