/*
 * Presses the default button of each visible dialog among the calling thread's top-level windows.
 */
#include "app/UnattendedAlerts.h"

#include <windows.h>

#include <string>

namespace NSVantleApp
{
namespace
{
BOOL CALLBACK AnswerIfAlert(HWND window, LPARAM)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (!IsWindowVisible(window) || std::wstring(className) != L"#32770")
        return TRUE;
    // A dialog without a default button is left open.
    const LRESULT defaultID = SendMessageW(window, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultID) != DC_HASDEFID)
        return TRUE;
    const WORD buttonID = LOWORD(defaultID);
    // Posted, not sent, so the enumeration goes on before the dialog handles its click.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(buttonID, BN_CLICKED), LPARAM(GetDlgItem(window, buttonID)));
    return TRUE;
}
} // namespace

void AnswerShownAlerts()
{
    EnumThreadWindows(GetCurrentThreadId(), &AnswerIfAlert, 0);
}
} // namespace NSVantleApp
