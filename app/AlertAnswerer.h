#pragma once
// Answers the alerts of the program VantlePackRequest asks, from its start or while the request
// runs: the program's own thread is busy in the request, so its dialogs are found among the
// top-level windows of its process, and each is answered with its default button and printed. Once
// the request is sent it also reads the program's record of it (app/PackRequestProtocol.h), at each
// alert and from time to time, and names the package the pack makes ("packing:") once the program
// has recorded the pack's lock; what the pack left is told by that record.
#include "app/PackFilesLeft.h"
#include "base/Types.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace NSVantleApp
{
class CAlertAnswerer
{
public:
    // The output folder ends in "\"; empty: no pack is looked for.
    CAlertAnswerer(HANDLE process, DWORD processID, std::wstring outputFolder);
    ~CAlertAnswerer();
    CAlertAnswerer(const CAlertAnswerer&) = delete;
    CAlertAnswerer& operator=(const CAlertAnswerer&) = delete;

    // The last alert answered so far (title and message, as printed), and how many were.
    std::pair<std::wstring, u32> Last();

    // Whether the last alert answered asked (offered more than one answer) rather than told.
    bool LastAlertAsked();

    // From now on the program's pack is looked for in its record, its files told by the record
    // against the output folder's files before the request.
    void RequestSent(TFolderNote before, std::wstring recordPath);
    void RequestAnswered();

    // What the output folder holds of the pack the request started, when the program recorded one.
    std::optional<TPackLeft> PackLeft();

    // The files of the pack the request started that are in place; none when the program recorded
    // no pack.
    TPackFiles PackFiles();

    // Whether the request was sent, and answered.
    std::pair<bool, bool> RequestState();

    // Waits, for at most the time given, until the request has been answered or the program has
    // ended.
    void WaitUntilAnsweredOrEnded(DWORD milliseconds);

    // Stops answering.
    void Finish();

private:
    void Run();
    static BOOL CALLBACK AnswerWindow(HWND window, LPARAM self);
    // The files the program recorded so far; none before the request or when the record cannot be
    // read as written. Says which package the pack makes, once, as soon as the record shows it.
    TFolderNote ReadRecord();
    void Answer(HWND dialog);

    const HANDLE fProcess;
    const DWORD fProcessID;
    const std::wstring fOutputFolder;
    const HANDLE fStop; // set once it is to stop answering
    std::mutex fPackingMutex;
    std::atomic<bool> fPackingTold{false}; // "packing:" was printed

    std::mutex fMutex;
    std::wstring fLastAlert;
    u32 fAnswered = 0;
    bool fLastAlertAsked = false;
    bool fRequestSent = false;
    bool fRequestAnswered = false;
    TFolderNote fBefore;
    std::wstring fRecordPath;
    HANDLE fThread; // watched: a thread cut short ends the sender
};
} // namespace NSVantleApp
