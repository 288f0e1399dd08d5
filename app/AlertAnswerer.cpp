/*
 * Runs a thread that looks through the top-level windows about every 100 ms and presses the
 * default button of each visible standard dialog of one process. Other threads report the
 * request's progress with RequestSent and RequestAnswered and ask for results under the same lock,
 * fMutex. A second lock, fPackingMutex, lets the package be named once whichever thread reads the
 * record first. The two are not held together, so their order cannot deadlock.
 */
#include "app/AlertAnswerer.h"

#include "app/SenderCutShort.h"
#include "app/SenderOutput.h"
#include "base/CutShortThreads.h"

#include <system_error>

namespace NSVantleApp
{
namespace
{
// The control of an alert's message.
constexpr int kAlertMessageID = 100;

// One unit more than the length leaves room for the terminator, and the text is then cut to what
// was copied: a title of 5 units gets a buffer of 6 and ends at 5. A failed read gives an empty
// text.
std::wstring WindowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// The push buttons of the dialog: an alert with more than one asks, and its default answer lets the
// pack go on.
int PushButtonCount(HWND dialog)
{
    int count = 0;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM counted) -> BOOL {
            // Eight units hold "Button" and its terminator. A longer class name is cut to seven
            // units and so still differs.
            wchar_t className[8] = {};
            GetClassNameW(child, className, 8);
            // Check boxes, radio buttons and group boxes share the Button class; the type bits of
            // the style tell them from push buttons.
            const LONG_PTR type = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
            if (_wcsicmp(className, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
                ++*reinterpret_cast<int*>(counted);
            return TRUE;
        },
        LPARAM(&count));
    return count;
}
} // namespace

// The thread is the last member to be set up, so everything Run uses exists when it starts. The
// event is reset by hand only, so once set it stays set. Without the event no thread is started,
// and both failures end in the throw.
CAlertAnswerer::CAlertAnswerer(HANDLE process, DWORD processID, std::wstring outputFolder)
    : fProcess(process), fProcessID(processID), fOutputFolder(std::move(outputFolder)),
      fStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)), fThread(fStop ? StartWatchedThread([this] { Run(); }) : nullptr)
{
    if (!fThread)
        throw std::system_error(int(GetLastError()), std::system_category(), "the alerts' answerer");
}

CAlertAnswerer::~CAlertAnswerer()
{
    // The thread waits on fStop, so it has to end before the event is closed.
    Finish();
    CloseHandle(fStop);
}

// Text and count are read under one lock, so they belong to the same alert.
std::pair<std::wstring, u32> CAlertAnswerer::Last()
{
    const std::lock_guard<std::mutex> hold(fMutex);
    return {fLastAlert, fAnswered};
}

bool CAlertAnswerer::LastAlertAsked()
{
    const std::lock_guard<std::mutex> hold(fMutex);
    return fLastAlertAsked;
}

void CAlertAnswerer::RequestSent(TFolderNote before, std::wstring recordPath)
{
    // All three change under one lock: whoever sees the request as sent also sees its record path
    // and the earlier files.
    const std::lock_guard<std::mutex> hold(fMutex);
    fBefore = std::move(before);
    fRecordPath = std::move(recordPath);
    fRequestSent = true;
}

void CAlertAnswerer::RequestAnswered()
{
    const std::lock_guard<std::mutex> hold(fMutex);
    fRequestAnswered = true;
}

std::optional<TPackLeft> CAlertAnswerer::PackLeft()
{
    // Read before the lock is taken: ReadRecord locks fMutex itself, and a std::mutex must not be
    // locked twice by one thread.
    const TFolderNote recorded = ReadRecord();
    const std::lock_guard<std::mutex> hold(fMutex);
    return FindPackLeft(fBefore, recorded, fOutputFolder);
}

TPackFiles CAlertAnswerer::PackFiles()
{
    const TFolderNote recorded = ReadRecord();
    const std::lock_guard<std::mutex> hold(fMutex);
    return FindPackFiles(recorded, fOutputFolder);
}

std::pair<bool, bool> CAlertAnswerer::RequestState()
{
    const std::lock_guard<std::mutex> hold(fMutex);
    return {fRequestSent, fRequestAnswered};
}

void CAlertAnswerer::WaitUntilAnsweredOrEnded(DWORD milliseconds)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    const DWORD start = GetTickCount();
    while (!RequestState().second && WaitUnbroken(fProcess, 50) == WAIT_TIMEOUT &&
           GetTickCount() - start < milliseconds)
    {
    }
}

// Can be called more than once: the cleared handle turns later calls, such as the destructor's,
// into nothing. An answer under way is completed first.
void CAlertAnswerer::Finish()
{
    if (!fThread)
        return;
    SetEvent(fStop);
    WaitUnbroken(fThread, INFINITE);
    CloseHandle(fThread);
    fThread = nullptr;
}

void CAlertAnswerer::Run()
{
    // Paused in a wait that a fault can only break off, as the sender's others.
    do
    {
        EnumWindows(&CAlertAnswerer::AnswerWindow, LPARAM(this));
        if (!fPackingTold)
            ReadRecord();
    } while (WaitUnbroken(fStop, 100) == WAIT_TIMEOUT);
}

// #32770 is the window class of standard Windows dialogs. TRUE carries the enumeration on, so
// several open dialogs are met in one pass.
BOOL CALLBACK CAlertAnswerer::AnswerWindow(HWND window, LPARAM self)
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

TFolderNote CAlertAnswerer::ReadRecord()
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
    // Tested again under the lock, since two threads may have read the record at once. The flag
    // takes Print's answer, so a line that was not printed is tried again at a later read.
    if (package && !fPackingTold)
        fPackingTold = Print(L"packing: " + *package);
    return recorded;
}

void CAlertAnswerer::Answer(HWND dialog)
{
    // The answer carries the button's ID in its low word and DC_HASDEFID in its high word. A
    // dialog without a default button is left open and not counted.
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
    // Example: title Disk and message "Full", a line break, "Retry?" give “Disk” Full  Retry?,
    // with two spaces because CR and LF each become one.
    std::wstring answered = L"\u201C" + WindowText(dialog) + L"\u201D " + text;
    // The pack the alert is of is named first.
    ReadRecord();
    // Counted before the button is pressed, while the dialog still has its controls.
    const bool asked = PushButtonCount(dialog) > 1;
    Print(L"alert: " + answered + L" [" + (button ? WindowText(button) : std::wstring()) + L"]");
    {
        // Noted before the button is pressed, so that whoever sees the program go on already finds
        // this alert in Last.
        const std::lock_guard<std::mutex> hold(fMutex);
        fLastAlert = std::move(answered);
        ++fAnswered;
        fLastAlertAsked = asked;
    }
    // Posted, not sent, so this thread does not wait while the program handles the click. The wait
    // below ends after 100 rounds of 50 ms, about five seconds, if the dialog stays.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonID, BN_CLICKED), LPARAM(button));
    // One answer per dialog: wait until it has gone before looking again.
    for (int i = 0; i < 100 && IsWindow(dialog) && IsWindowVisible(dialog); ++i)
        Sleep(50);
}
} // namespace NSVantleApp
