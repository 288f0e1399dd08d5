/*
 * Wraps a platform control in a host window and ties both to a C++ object. The host carries the
 * object's address as a window property, through which WindowProcedure passes on notifications,
 * takes up a delayed focus request and notices that the window is being destroyed. RegisterClasses
 * has to run before the first host is made. Joined controls are also subclassed, so that Tab walks
 * the parent's child windows in z-order from one host to the next. Either side may go first: the
 * destructor destroys the window, and a destroyed window clears the object's handles.
 */
#include "dlls/sprocket/ControlHost.h"

#include "base/Quorral.h"
#include "dlls/sprocket/SprocketFence.h"
#include "dlls/trellis/Trellis.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>

namespace NSSprocketLibrary
{
namespace
{
constexpr wchar_t kHostClass[] = L"Sprocket.Control";
constexpr wchar_t kHostObjectProperty[] = L"Sprocket.Object";
// Windows identifies a subclass by procedure and id together, so removing it takes the same pair.
constexpr UINT_PTR kNavigationSubclass = 1;
// Posted to a host whose control is to take the focus once its window shows.
constexpr UINT kTakeFocusMessage = WM_APP + 1;

HINSTANCE LibraryModule()
{
    // An address inside this code finds the module it is linked into, where a null module name
    // would give the program's executable. The reference count is left alone, so the handle is not
    // to be freed.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LibraryModule), &module);
    return module;
}

[[noreturn]] void ThrowPlatformFailure(const char* what)
{
    NSQuorral::Throw<NSQuorral::XInvariantCorrupt>(what);
}
} // namespace

void CControlHost::RegisterClasses()
{
    static std::once_flag once;
    // If the registration throws, the flag stays unset and the next call tries again.
    std::call_once(once,
                   []
                   {
                       const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                                           ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
                       InitCommonControlsEx(&controls);
                       WNDCLASSEXW windowClass{};
                       windowClass.cbSize = sizeof(windowClass);
                       windowClass.lpfnWndProc = WindowProcedure;
                       windowClass.hInstance = LibraryModule();
                       windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
                       // What the controls leave of a host shows the face colour the program's
                       // windows are painted in.
                       windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
                       windowClass.lpszClassName = kHostClass;
                       // A class already registered under this name counts as success.
                       if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
                           ThrowPlatformFailure("RegisterClassExW");
                   });
}

CControlHost::CControlHost(HWND parent, const i32* frame, const wchar_t* controlClass, DWORD controlStyle,
                           const std::string& name)
    : fName(name)
{
    // Made at no size, since SetFrame places the host and its control at the end. WS_CLIPCHILDREN
    // keeps the host's background from painting over the control.
    fHost = CreateWindowExW(WS_EX_CONTROLPARENT, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                            0, parent, nullptr, LibraryModule(), nullptr);
    if (!fHost)
        ThrowPlatformFailure("CreateWindowExW");
    // Messages sent while the window was being created found no object and got the default
    // handling; from here on they reach this one.
    SetPropW(fHost, kHostObjectProperty, this);
    // The property points into fName rather than at a copy, so the string must not change while
    // the window lives.
    SetPropW(fHost, kViewNameProperty, const_cast<char*>(fName.c_str()));
    if (controlClass)
    {
        try
        {
            fControl = AddControl(controlClass, controlStyle);
        }
        catch (...)
        {
            // A constructor that throws runs no destructor, so the host must be destroyed here or
            // it would stay in the parent.
            DestroyWindow(fHost);
            throw;
        }
    }
    SetFrame(frame);
}

HWND CControlHost::AddControl(const wchar_t* controlClass, DWORD controlStyle)
{
    const HWND control = CreateWindowExW(0, controlClass, L"", WS_CHILD | WS_VISIBLE | controlStyle, 0, 0, 0, 0,
                                         fHost, nullptr, LibraryModule(), nullptr);
    if (!control)
        ThrowPlatformFailure("CreateWindowExW");
    // A stock font belongs to the system and is never deleted, so neither the control nor the host
    // has to own it.
    SendMessageW(control, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

SIZE CControlHost::MeasureText(const wchar_t* text, u32 width)
{
    const HDC screen = GetDC(nullptr);
    if (!screen)
        ThrowPlatformFailure("GetDC");
    const HGDIOBJ previous = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    // The clamp keeps a width above the largest LONG from turning negative.
    RECT rect{0, 0, LONG(std::min<u32>(width, 0x7FFFFFFF)), 0};
    // DT_CALCRECT only adjusts the rectangle and draws nothing. DT_NOPREFIX measures an ampersand
    // as a character instead of as an underline mark.
    if (*text)
        DrawTextW(screen, text, -1, &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (width ? DT_WORDBREAK : 0));
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    if (!*text)
        return {0, metrics.tmHeight};
    return {rect.right - rect.left, rect.bottom - rect.top};
}

CControlHost::~CControlHost()
{
    // The handle is null when the parent went first. Otherwise WM_NCDESTROY arrives during this
    // call, while the fields it clears still exist; a derived class is already gone by then, so
    // that handling must not call into one.
    if (fHost)
        DestroyWindow(fHost);
}

void CControlHost::SetFrame(const i32* frame)
{
    // The frame holds left, top, right and bottom: a left of 50 and a right of 20 give a width of
    // 0, not -30.
    const int width = std::max(0, frame[2] - frame[0]);
    const int height = std::max(0, frame[3] - frame[1]);
    MoveWindow(fHost, frame[0], frame[1], width, height, TRUE);
    if (fControl)
        MoveWindow(fControl, 0, 0, width, height, TRUE);
}

void CControlHost::GetFrame(i32* frame) const
{
    WindowFrame(fHost, frame);
}

void CControlHost::WindowFrame(HWND window, i32* frame)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect answers in screen coordinates, and both corners are mapped into the parent's,
    // the same form that SetFrame takes.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    frame[0] = rect.left;
    frame[1] = rect.top;
    frame[2] = rect.right;
    frame[3] = rect.bottom;
}

void CControlHost::SetText(const std::wstring& text)
{
    SetWindowTextW(fControl, text.c_str());
}

std::wstring CControlHost::GetText() const
{
    return WindowText(fControl);
}

std::wstring CControlHost::WindowText(HWND window)
{
    // The extra character is room for the terminating null. The reported length may exceed the
    // real one, so the count actually copied sets the final size and drops the null.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

void CControlHost::JoinNavigation()
{
    if (!fHost || !fControl)
        return;
    // The bottom of the z-order is the end of the Tab order. Joining again moves the host back to
    // the end but does not subclass the control twice.
    SetWindowPos(fHost, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!fJoined && !SetWindowSubclass(fControl, NavigationProcedure, kNavigationSubclass, DWORD_PTR(this)))
        ThrowPlatformFailure("SetWindowSubclass");
    fJoined = true;
}

void CControlHost::FocusWhenShown()
{
    if (!fControl)
        return;
    // IsWindowVisible also needs every ancestor to be visible, so a control in a window not yet
    // shown takes the posted path.
    if (IsWindowVisible(fControl))
        FocusControl();
    else
        PostMessageW(fHost, kTakeFocusMessage, 0, 0);
}

void CControlHost::FocusControl()
{
    SetFocus(fControl);
}

CControlHost* CControlHost::FromHost(HWND window)
{
    return static_cast<CControlHost*>(GetPropW(window, kHostObjectProperty));
}

bool CControlHost::CanTakeFocus() const
{
    return fJoined && fControl && IsWindowVisible(fControl) && IsWindowEnabled(fControl);
}

void CControlHost::MoveFocus(bool backwards)
{
    const UINT step = backwards ? GW_HWNDPREV : GW_HWNDNEXT;
    const UINT wrap = backwards ? GW_HWNDLAST : GW_HWNDFIRST;
    // Goes round the siblings as a ring and stops on coming back to this host, so the focus stays
    // put when no other control can take it. With joined hosts A, B and C in z-order, Tab in C
    // finds no next window, wraps to the first and focuses A.
    for (HWND sibling = GetWindow(fHost, step);; sibling = GetWindow(sibling, step))
    {
        if (!sibling)
            sibling = GetWindow(fHost, wrap);
        if (!sibling || sibling == fHost)
            return;
        // The parent may have child windows that are no hosts; they give null here and are passed
        // over.
        CControlHost* host = FromHost(sibling);
        if (host && host->CanTakeFocus())
        {
            host->FocusControl();
            return;
        }
    }
}

LRESULT CALLBACK CControlHost::NavigationProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                                   UINT_PTR, DWORD_PTR self)
{
    return AnswerMessage(
        [&]() -> LRESULT
        {
            if (message == WM_KEYDOWN && wParam == VK_TAB)
            {
                // GetKeyState is negative while the key is down, so Shift+Tab walks backwards.
                reinterpret_cast<CControlHost*>(self)->MoveFocus(GetKeyState(VK_SHIFT) < 0);
                return 0;
            }
            // The character of the Tab key: a joined control never takes it as input.
            if (message == WM_CHAR && wParam == L'\t')
                return 0;
            // The subclass comes off with the control's last message, which still goes on to the
            // control's own procedure.
            if (message == WM_NCDESTROY)
                RemoveWindowSubclass(control, NavigationProcedure, kNavigationSubclass);
            return DefSubclassProc(control, message, wParam, lParam);
        });
}

LRESULT CALLBACK CControlHost::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerMessage(
        [&]() -> LRESULT
        {
            // Null until the constructor has set the property and again once WM_NCDESTROY has
            // removed it.
            auto* host = static_cast<CControlHost*>(GetPropW(window, kHostObjectProperty));
            // Menu and accelerator commands have an lParam of 0 and fall through to the default,
            // as do commands from windows that are not direct children of the host.
            if (host && message == WM_COMMAND && lParam && GetParent(HWND(lParam)) == window)
            {
                host->ControlNotified(HWND(lParam), HIWORD(wParam));
                return 0;
            }
            if (host && message == kTakeFocusMessage)
            {
                if (host->fControl)
                    host->FocusControl();
                return 0;
            }
            if (host && message == WM_NCDESTROY)
            {
                // The parent went first: the object stays until its release, without a window.
                RemovePropW(window, kHostObjectProperty);
                RemovePropW(window, kViewNameProperty);
                // With the handle null, the destructor does not destroy the window again, and
                // CControlView's GetProperties answers from the stored record alone.
                host->fHost = nullptr;
                host->fControl = nullptr;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        });
}
} // namespace NSSprocketLibrary
