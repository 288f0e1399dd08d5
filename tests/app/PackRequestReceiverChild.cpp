// A stand-in for the program as VantlePackRequest sees it: the hidden message window, which
// answers a pack request by showing one alert, as the program's last alert of a pack, and once
// that alert is answered either answers the request with 1 (a pack ran), with 0 (the alert said
// why no pack started), or ends the process at once, before it answers, as a program killed or
// crashing right then would; or, busy with another pack, answers 0 at once without an alert.
//
//   pack_request_receiver_child ALERT_TITLE answers|refuses|ends|busy
//
// The window closes (and the process ends with 0) on WM_CLOSE, as the sender's --quit asks.
#include "app/PackRequestProtocol.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace
{
constexpr WORD kAlertMessageID = 100;

std::wstring gAlertTitle;
std::wstring gAnswer;

// A modal dialog as the program's alerts are made: a message (ID 100) and a default OK button.
class CAlertTemplate
{
public:
    explicit CAlertTemplate(const std::wstring& title)
    {
        DLGTEMPLATE dialog{};
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_CENTER;
        dialog.cdit = 2;
        dialog.cx = 200;
        dialog.cy = 60;
        Append(&dialog, sizeof dialog);
        AppendWord(0); // no menu
        AppendWord(0); // the standard dialog class
        AppendText(title);
        AddItem(kAlertMessageID, 0x0082, WS_CHILD | WS_VISIBLE | SS_LEFT, L"The Vantle has been created.", 5,
                5, 190, 20);
        AddItem(IDOK, 0x0080, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, L"OK", 150, 40, 45, 14);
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

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == NSVantleApp::kPackRequestMessage && lParam != 0)
    {
        CloseHandle(reinterpret_cast<HANDLE>(lParam));
        if (gAnswer == L"busy")
            return 0;
        const CAlertTemplate alert(gAlertTitle);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), alert.Get(), nullptr, &AlertProcedure, 0);
        if (gAnswer == L"ends")
            TerminateProcess(GetCurrentProcess(), 9);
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
    if (count != 3)
        return 2;
    gAlertTitle = arguments[1];
    gAnswer = arguments[2];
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
