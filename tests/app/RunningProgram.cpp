/*
 * Starts VantlePacker.exe in a job object and drives it from outside, through window handles,
 * messages and reads of its memory. The constructor leaves a running process and three open
 * handles, which the destructor closes after ending the process if it still runs. Waiting methods
 * hand WaitFor a condition that looks the windows up afresh, so a window that appears late is
 * still found. Presses are posted, not sent, so the test goes on while the program handles them.
 */
#include "tests/app/RunningProgram.h"

#include "dlls/trellis/Trellis.h"
#include "tests/support/DialogDriver.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace NSAppTests
{
namespace
{
constexpr int kAlertMessageID = 100;
// Serves two ends: ChooseFolder types into this control, and WaitForAlert takes a dialog that has
// it for a chooser and passes it over.
constexpr int kChooserNameFieldID = 0x480;
constexpr DWORD kWindowWaitMilliseconds = 60000;

std::wstring WindowText(HWND window)
{
    // The length excludes the terminator, hence the extra character. It may also be larger than
    // the text, so the string is cut to the count really copied; zero gives an empty string.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

std::wstring ClassName(HWND window)
{
    // Holds 63 characters and the terminator. A longer class name comes back cut, and a failed
    // call leaves the name empty, which matches no class asked for here.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processID)
{
    struct TSearch
    {
        DWORD fProcessID;
        std::vector<HWND> fWindows;
    } search{processID, {}};
    // The callback must convert to a plain function pointer and so can't capture; the search
    // travels through the LPARAM instead.
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* search = reinterpret_cast<TSearch*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->fProcessID && IsWindowVisible(window))
                search->fWindows.push_back(window);
            return TRUE;
        },
        LPARAM(&search));
    return search.fWindows;
}

std::wstring WithoutMnemonics(std::wstring text)
{
    // Drops every ampersand, so "&Yes" becomes "Yes". A doubled one, which stands for a shown
    // ampersand, vanishes too: "A&&B" becomes "AB".
    std::wstring plain;
    for (wchar_t c : text)
        if (c != L'&')
            plain += c;
    return plain;
}

// The control that takes a view's presses: the view itself or its button inside.
HWND ButtonOf(HWND view)
{
    if (ClassName(view) == L"Button")
        return view;
    // The first button in enumeration order wins. Without one the view itself is returned, so
    // callers need no null check.
    for (HWND child : DescendantsOf(view))
        if (ClassName(child) == L"Button")
            return child;
    return view;
}
} // namespace

std::vector<HWND> DescendantsOf(HWND window)
{
    std::vector<HWND> children;
    // EnumChildWindows descends into grandchildren by itself, so no recursion is needed.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM context) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
            return TRUE;
        },
        LPARAM(&children));
    return children;
}

std::filesystem::path BuildProgram(const std::wstring& fileName)
{
    wchar_t self[MAX_PATH * 2] = {};
    // A null module means the running test executable, so the result doesn't depend on the current
    // directory.
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    return std::filesystem::path(self).parent_path() / fileName;
}

bool StartProcess(const wchar_t* application, std::wstring commandLine, BOOL inheritHandles, DWORD flags,
                  STARTUPINFOW& startup, PROCESS_INFORMATION& process)
{
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt)
    {
        // CreateProcessW may write into the command line buffer, so each try gets a fresh copy and
        // the message below prints the text unchanged.
        std::wstring writable = commandLine;
        if (CreateProcessW(application, writable.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr,
                           &startup, &process))
            return true;
        // Read before anything else is called, since the printing could overwrite the thread's
        // last error.
        const DWORD error = GetLastError();
        fwprintf(stderr, L"start %d of %d failed with error %lu: %ls\n", attempt, kTries, error, commandLine.c_str());
        if (attempt == kTries)
        {
            process = {};
            SetLastError(error);
            return false;
        }
        // Reached after the first and second failure only, so a start that fails for good takes
        // about one second of pauses.
        Sleep(500);
    }
}

CRunningProgram::CRunningProgram(const std::wstring& arguments)
{
    const std::filesystem::path program = BuildProgram(L"VantlePacker.exe");
    // Quoted so that a folder with spaces stays one argument. The caller's arguments are appended
    // as they are and must bring their own quotes.
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    fJob = CreateJobObjectW(nullptr, nullptr);
    if (!fJob)
        throw std::runtime_error("no job object for VantlePacker.exe");
    if (!StartProcess(program.c_str(), commandLine, FALSE, CREATE_SUSPENDED, startup, fProcess))
    {
        // Saved first, because CloseHandle may change the last error.
        const DWORD error = GetLastError();
        CloseHandle(fJob);
        throw std::runtime_error("VantlePacker.exe could not be started: error " + std::to_string(error));
    }
    // The process was created suspended so that it joins the job before it can start any other
    // process. The order of the two calls matters: the resume is tried only when the assignment
    // worked.
    if (!AssignProcessToJobObject(fJob, fProcess.hProcess) || ResumeThread(fProcess.hThread) == DWORD(-1))
    {
        // The destructor doesn't run for an object whose constructor throws, so the still
        // suspended process and all three handles are released here.
        TerminateProcess(fProcess.hProcess, 1);
        CloseHandle(fProcess.hThread);
        CloseHandle(fProcess.hProcess);
        CloseHandle(fJob);
        throw std::runtime_error("VantlePacker.exe could not be started in its job");
    }
}

CRunningProgram::~CRunningProgram()
{
    // A wait of zero only asks for the state; a timeout means that the process still runs.
    if (WaitForSingleObject(fProcess.hProcess, 0) == WAIT_TIMEOUT)
    {
        TerminateProcess(fProcess.hProcess, 1);
        // TerminateProcess returns before the process is gone, so its end is awaited for up to ten
        // seconds. Processes that the program started are not ended: the job is given no limit
        // that would kill them when its handle closes.
        WaitForSingleObject(fProcess.hProcess, 10000);
    }
    CloseHandle(fProcess.hThread);
    CloseHandle(fProcess.hProcess);
    CloseHandle(fJob);
}

DWORD CRunningProgram::ProcessesStarted() const
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(fJob, JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                   nullptr))
        throw std::runtime_error("the program's job could not be queried");
    // The program itself is included, so 1 means that it has started no other process.
    return accounting.TotalProcesses;
}

HWND CRunningProgram::WaitForWindow(const std::wstring& title, const wchar_t* windowClass) const
{
    HWND found = nullptr;
    WaitFor(
        [&] {
            for (HWND window : TopLevelWindowsOf(ProcessID()))
                if (WindowText(window) == title && (!windowClass || ClassName(window) == windowClass))
                    return (found = window) != nullptr;
            return false;
        },
        kWindowWaitMilliseconds);
    return found;
}

HWND CRunningProgram::FindWindowNow(const std::wstring& title) const
{
    for (HWND window : TopLevelWindowsOf(ProcessID()))
        if (WindowText(window) == title)
            return window;
    return nullptr;
}

std::string CRunningProgram::ReadProgramString(const void* address) const
{
    std::string text;
    char c = 0;
    SIZE_T read = 0;
    // Reads byte by byte, since a larger read that ran past the string into unreadable memory
    // would fail as a whole. A terminator, a failed read or 256 characters end the loop, and what
    // was read so far is returned.
    while (text.size() < 256 &&
           ReadProcessMemory(fProcess.hProcess, static_cast<const char*>(address) + text.size(), &c, 1, &read) &&
           read == 1 && c != 0)
        text += c;
    return text;
}

HWND CRunningProgram::FindView(HWND window, const std::string& name) const
{
    // The name must not be empty: a child without the name property has an empty name and would
    // match.
    for (HWND child : DescendantsOf(window))
        if (ViewName(child) == name)
            return child;
    return nullptr;
}

std::string CRunningProgram::ViewName(HWND view) const
{
    // The property holds an address in the program's memory, not in the test's, so it can't be
    // followed directly.
    const HANDLE address = GetPropW(view, kViewNameProperty);
    return address ? ReadProgramString(address) : std::string();
}

bool CRunningProgram::PressWhenEnabled(HWND window, const std::string& name) const
{
    HWND view = nullptr;
    // The window is checked on its own because a modal dialog disables its owner but not the
    // controls in it. The view is looked up on each try, and the one found enabled is the one
    // pressed.
    if (!WaitFor([&] { return IsWindowEnabled(window) && (view = FindView(window, name)) && IsViewEnabled(view); },
                   kWindowWaitMilliseconds))
        return false;
    PressButton(view);
    return true;
}

std::optional<TShownAlert> CRunningProgram::WaitForAlert() const
{
    std::optional<TShownAlert> alert;
    WaitFor(
        [&] {
            for (HWND window : TopLevelWindowsOf(ProcessID()))
            {
                HWND message = GetDlgItem(window, kAlertMessageID);
                // Folder choosers share the standard dialog class with alerts, so the class alone
                // doesn't tell them apart.
                if (ClassName(window) != L"#32770" || !message || GetDlgItem(window, kChooserNameFieldID))
                    continue;
                TShownAlert shown{window, WindowText(window), WindowText(message), {}};
                for (HWND child : DescendantsOf(window))
                    if (ClassName(child) == L"Button")
                        shown.fButtons.push_back(WithoutMnemonics(WindowText(child)));
                alert = shown;
                return true;
            }
            return false;
        },
        kWindowWaitMilliseconds * 3);
    return alert;
}

bool CRunningProgram::Answer(const TShownAlert& alert, const std::wstring& button)
{
    for (HWND child : DescendantsOf(alert.fDialog))
        if (ClassName(child) == L"Button" && WithoutMnemonics(WindowText(child)) == button)
        {
            // Sends the dialog what the button itself would send on a click. The answer counts as
            // given only when the dialog is gone, so one that stays open gives false.
            PostMessageW(alert.fDialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), BN_CLICKED), LPARAM(child));
            return WaitFor([&] { return !IsWindow(alert.fDialog); }, kWindowWaitMilliseconds);
        }
    return false;
}

bool CRunningProgram::ChooseFolder(const std::wstring& title, const std::filesystem::path& folder) const
{
    HWND chooser = WaitForWindow(title, L"#32770");
    if (!chooser)
        return false;
    HWND name = nullptr;
    // The name field may come later than the dialog's window, so it gets a wait of its own.
    if (!WaitFor([&] { return (name = GetDlgItem(chooser, kChooserNameFieldID)) != nullptr; },
                   kWindowWaitMilliseconds))
        return false;
    // Sent, not posted: the call returns after the text is set, so the OK posted next finds it,
    // and the temporary string lives long enough.
    SendMessageW(name, WM_SETTEXT, 0, LPARAM(folder.wstring().c_str()));
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(chooser, IDOK)));
    return WaitFor([&] { return !IsWindow(chooser); }, kWindowWaitMilliseconds);
}

std::optional<DWORD> CRunningProgram::WaitForExit(DWORD milliseconds) const
{
    // The code is read only after the end is certain, because a running process reports
    // STILL_ACTIVE as its exit code.
    if (WaitForSingleObject(fProcess.hProcess, milliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(fProcess.hProcess, &code);
    return code;
}

void PressButton(HWND buttonView)
{
    PostMessageW(ButtonOf(buttonView), BM_CLICK, 0, 0);
}

bool IsViewEnabled(HWND view)
{
    // IsWindowVisible also looks at the parents, IsWindowEnabled only at the window itself.
    return IsWindowVisible(view) && IsWindowEnabled(ButtonOf(view));
}

bool SaveWindowImage(HWND window, const std::filesystem::path& file)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = DWORD(stride * height);
    std::vector<char> pixels(header.biSizeImage);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The pixels come from the screen, so whatever covers the window is in the picture as well.
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY) &&
                        GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(),
                                  reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == height;
    // The bitmap must leave the context before it can be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return false;
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;
    // The pixels follow the two headers directly, at byte 14 + 40 = 54; a 24-bit image needs no
    // colour table.
    fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
    fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(pixels.data(), std::streamsize(pixels.size()));
    return bool(out);
}
} // namespace NSAppTests
