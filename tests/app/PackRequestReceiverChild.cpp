// A stand-in for the program as VantlePackRequest sees it: the hidden message window, which
// answers a pack request by showing one alert, as the program's last alert of a pack, and once
// that alert is answered either answers the request with 1 (a pack ran), with 0 (the alert said
// why no pack started), ends the process at once, before it answers, as a program killed or
// crashing right then would ("ends" with exit code 9, "vanishes" with 0, as Wine reports a program
// killed from Linux), waits without answering until it is ended, or watches its requester and quits
// once the requester is gone, as the program stops its pack then ("watches"); or, busy with another
// pack, answers 0 at once without an alert. ALERT_TITLE "-" shows no alert.
// With PACK, before its alert it does in the request's output folder what a pack of "Test Bank"
// does there: "packing" takes the pack's lock, "moved" also puts the new package in place, as a
// pack ended before its log takes its name, and "packed" puts the new package and its log in place;
// as the program does, it records the lock it takes and each file it puts in place for a requester
// that asks.
//
//   pack_request_receiver_child ALERT_TITLE answers|refuses|ends|vanishes|waits|watches|busy [packing|moved|packed]
//
// The window closes (and the process ends with 0) on WM_CLOSE, as the sender's --quit asks.
#include "app/FolderNote.h"
#include "app/PackRequestProtocol.h"
#include "filelib/FileIdentity.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace
{
constexpr WORD kAlertMessageID = 100;

constexpr const wchar_t* kPackageName = L"Test Bank.vtl";
constexpr const wchar_t* kLogName = L"Test Bank packing log 1.txt";

std::wstring gAlertTitle;
std::wstring gAnswer;
std::wstring gPack;
// The requester's thread and its record of the files put in place; null when it asked for none.
HANDLE gRequester = nullptr;
HANDLE gRecord = nullptr;

// A modal dialog as the program's alerts are made: a message (ID 100) and a default OK button; or,
// as the program asks before it packs over an earlier package ("File already exists"), a Cancel
// button and the default Replace.
class CAlertTemplate
{
public:
    explicit CAlertTemplate(const std::wstring& title)
    {
        const bool asks = title == L"File already exists";
        DLGTEMPLATE dialog{};
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
        dialog.cdit = asks ? 3 : 2;
        dialog.cx = 200;
        dialog.cy = 60;
        Append(&dialog, sizeof dialog);
        AppendWord(0); // no menu
        AppendWord(0); // the standard dialog class
        AppendText(title);
        AddItem(kAlertMessageID, 0x0082, WS_CHILD | WS_VISIBLE | SS_LEFT, L"The Vantle has been created.", 5,
                5, 190, 20);
        if (asks)
            AddItem(IDCANCEL, 0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, L"Cancel", 100, 40, 45, 14);
        AddItem(IDOK, 0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, asks ? L"Replace" : L"OK", 150,
                40, 45, 14);
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(fBytes.data()); }

private:
    void Append(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        fBytes.insert(fBytes.end(), bytes, bytes + size);
    }
    void AppendWord(WORD word) { Append(&word, sizeof word); }
    void AppendText(const std::wstring& text) { Append(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }
    void AlignToDword()
    {
        while (fBytes.size() % 4 != 0)
            fBytes.push_back(0);
    }
    void AddItem(WORD id, WORD windowClass, DWORD style, const std::wstring& text, short x, short y, short cx,
                 short cy)
    {
        AlignToDword();
        DLGITEMTEMPLATE item{};
        item.style = style;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        Append(&item, sizeof item);
        AppendWord(0xFFFF);
        AppendWord(windowClass);
        AppendText(text);
        AppendWord(0); // no creation data
    }

    std::vector<unsigned char> fBytes;
};

INT_PTR CALLBACK AlertProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
    {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

// One path of the request, as the program reads it: a big-endian byte count, then the path in
// the ANSI code page.
std::wstring ReadRequestPath(HANDLE request)
{
    unsigned char count[4] = {};
    DWORD read = 0;
    if (!ReadFile(request, count, 4, &read, nullptr) || read != 4)
        return {};
    std::string narrow(size_t(count[0]) << 24 | size_t(count[1]) << 16 | size_t(count[2]) << 8 | count[3],
                       '\0');
    if (!narrow.empty() &&
        (!ReadFile(request, narrow.data(), DWORD(narrow.size()), &read, nullptr) || read != narrow.size()))
        return {};
    std::wstring path(narrow.size(), L'\0');
    path.resize(size_t(
        MultiByteToWideChar(CP_ACP, 0, narrow.data(), int(narrow.size()), path.data(), int(path.size()))));
    return path;
}

// The requester after the paths, when the sender wrote one: its thread and its record.
void ReadRequester(HANDLE request)
{
    DWORD available = 0;
    unsigned char bytes[4 + NSVantleApp::kPackRequesterBytes] = {};
    DWORD read = 0;
    if (!PeekNamedPipe(request, nullptr, 0, nullptr, &available, nullptr) || available < sizeof bytes ||
        !ReadFile(request, bytes, sizeof bytes, &read, nullptr) || read != sizeof bytes)
        return;
    const auto handleAt = [&](int start)
    {
        unsigned long long value = 0;
        for (int i = start; i < start + 8; ++i)
            value = value << 8 | bytes[i];
        return HANDLE(UINT_PTR(value));
    };
    gRequester = handleAt(4);
    gRecord = handleAt(12);
}

void WriteFileText(const std::wstring& path, const std::string& text)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Records the file at the path under the name, for a requester that asks.
void Record(const std::wstring& path, const std::wstring& name)
{
    if (!gRecord)
        return;
    const std::string line =
        NSVantleApp::FolderNoteLine({name, IdentityOf(path).value_or(TFileIdentity{})});
    DWORD recorded = 0;
    WriteFile(gRecord, line.data(), DWORD(line.size()), &recorded, nullptr);
}

// A file put in place as a pack puts its package and log: written under another name, recorded,
// then moved over its own, so that it is a new file.
void PutInPlace(const std::wstring& folder, const std::wstring& name, const std::string& text)
{
    const std::wstring written = folder + name + L".packing.tmp";
    WriteFileText(written, text);
    Record(written, name);
    MoveFileExW(written.c_str(), (folder + name).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// What a pack of "Test Bank" does in the output folder, as PACK says; the lock is held until the
// process ends, and the system deletes it then (a lock left there before is taken over), and it is
// recorded once taken.
void Pack(const std::wstring& outputFolder)
{
    if (gPack.empty())
        return;
    const std::wstring folder = outputFolder.ends_with(L"\\") ? outputFolder : outputFolder + L"\\";
    const std::wstring lockName = std::wstring(L"~") + kPackageName + L".packing.lock";
    CreateFileW((folder + lockName).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    Record(folder + lockName, lockName);
    if (gPack == L"packing")
        return;
    PutInPlace(folder, kPackageName, "the new package");
    if (gPack == L"packed")
        PutInPlace(folder, kLogName, "Packing complete");
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == NSVantleApp::kPackRequestMessage && lParam != 0)
    {
        const HANDLE request = reinterpret_cast<HANDLE>(lParam);
        ReadRequestPath(request);
        const std::wstring outputFolder = ReadRequestPath(request);
        ReadRequester(request);
        CloseHandle(request);
        if (gAnswer == L"busy")
            return 0;
        Pack(outputFolder);
        if (gAlertTitle != L"-")
        {
            const CAlertTemplate alert(gAlertTitle);
            DialogBoxIndirectParamW(GetModuleHandleW(nullptr), alert.Get(), nullptr, &AlertProcedure, 0);
        }
        if (gAnswer == L"ends" || gAnswer == L"vanishes")
            TerminateProcess(GetCurrentProcess(), gAnswer == L"ends" ? 9 : 0);
        if (gAnswer == L"waits")
            Sleep(INFINITE);
        if (gAnswer == L"watches")
        {
            WaitForSingleObject(gRequester, INFINITE);
            PostQuitMessage(0);
        }
        return gAnswer == L"refuses" ? 0 : 1;
    }
    if (message == WM_CLOSE)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 3 && count != 4)
        return 2;
    gAlertTitle = arguments[1];
    gAnswer = arguments[2];
    gPack = count == 4 ? arguments[3] : L"";
    LocalFree(arguments);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = NSVantleApp::kPackRequestWindowName;
    RegisterClassW(&windowClass);
    CreateWindowExW(0, NSVantleApp::kPackRequestWindowName, NSVantleApp::kPackRequestWindowName,
                    WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                    nullptr, instance, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
