#include "app/PackRequestSending.h"

#include "app/AlertAnswerer.h"
#include "app/PackFilesLeft.h"
#include "app/PackLeftReport.h"
#include "app/PackRequestProtocol.h"
#include "app/RequesterHandOver.h"
#include "app/RequesterThread.h"
#include "app/SenderCutShort.h"
#include "app/SenderOutput.h"
#include "app/SenderProgram.h"
#include "app/SenderStop.h"
#include "base/CutShortThreads.h"

#include <optional>
#include <vector>

namespace NSVantleApp
{
namespace
{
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

// The file in which the program records its pack's lock and the files the pack puts in place: beside
// the note when the sender writes one, where a later --pack-left finds it, else a temporary file of
// the sender's own, gone with it: the system deletes it once the sender's handle and the program's
// copy of it are closed, however the sender ends (a stop or a fault ends it at once, running no
// destructor).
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
        fFile =
            CreateFileW(fPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, CREATE_ALWAYS, fTemporary ? FILE_FLAG_DELETE_ON_CLOSE : 0, nullptr);
    }
    ~CPlacedFilesRecord()
    {
        if (fFile != INVALID_HANDLE_VALUE)
            CloseHandle(fFile);
        // Made, but not opened.
        if (fTemporary && fFile == INVALID_HANDLE_VALUE)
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

// The program ended (or its window went) before it answered the request. Says so, and what the
// output folder holds now; answers 0 when the pack had put its new package in place (it takes its
// name only once verified, its log beside it), 1 otherwise.
int ReportUnansweredRequest(HANDLE process, CAlertAnswerer& answerer, const CSenderStop& stop)
{
    // A stop tells it.
    if (stop.Stopping())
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
} // namespace

int SendPackRequest(HWND window, HANDLE process, CAlertAnswerer& answerer, const CRequesterThread& requester,
                    const CSenderStop& stop, const std::string& sourcePath, const std::string& outputPath,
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
    const std::wstring notHanded =
        HandRequesterTo(process, requester.Get(), record.Get(), record.Path(), remote);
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
        EndProcessAtOnce(UINT(EXCEPTION_ACCESS_VIOLATION));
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
    // An alert that asked (whether to replace an earlier package) let the pack go on when answered: a
    // program that ended after it ended the request with no alert.
    if (alertShown && (answered || !answerer.LastAlertAsked()))
        Print(L"ended with alert: " + lastAlert);
    if (!answered)
        return ReportUnansweredRequest(process, answerer, stop);
    if (!alertShown)
        return result == 1 ? 1 : 2;
    if (result == 0)
        Print(L"refused: Vantle Packer started no pack for this request, for the reason the alert gives");
    const TPackFiles files = answerer.PackFiles();
    PrintPackFiles(files);
    return PackExitCode(files, result == 1 || result == 0 ? 1 : 2);
}
} // namespace NSVantleApp
