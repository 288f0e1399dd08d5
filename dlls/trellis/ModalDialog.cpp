/*
 * Runs an application-modal dialog in a nested message loop that ends when its window is gone. Run
 * builds the hidden window through CNativeWindow, lets the creator supply the behaviour, shows the
 * window and pumps messages. Meanwhile HandleMessage applies the content size limits stored by
 * SetProperties and decides where the focus goes on activation; other messages fall through to the
 * base class. The object is deleted with its window, so Run keeps to the handle once the behaviour
 * is attached.
 */
#include "dlls/trellis/ModalDialog.h"

#include "dlls/trellis/ApplicationModality.h"
#include "dlls/trellis/LibraryFence.h"
#include "dlls/trellis/WindowLists.h"
#include "dlls/trellis/WindowProperties.h"

#include <algorithm>
#include <iterator>

namespace NSTrellisLibrary
{
namespace
{
// The frame size of a content size of the window; {0, 0} asks for no limit.
POINT FrameSizeOf(HWND window, const i32 (&content)[2])
{
    // The content rectangle grows outward by the borders and caption, so its differences give the
    // outer size. With borders of 3 and a top margin of 26, a content of 300 by 200 becomes {-3,
    // -26, 303, 203}, a frame of 306 by 229.
    RECT rect{0, 0, content[0], content[1]};
    AdjustWindowRectEx(&rect, DWORD(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
    return POINT{rect.right - rect.left, rect.bottom - rect.top};
}
} // namespace

void CModalDialog::Run(NSTrellis::IModalDialogCreator* creator)
{
    CApplicationModality modality;
    auto* dialog = new CModalDialog;
    dialog->MakeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME,
                       modality.GetOwner(), kModalDialogProperty,
                       static_cast<NSTrellis::IModalDialog*>(dialog));
    // On failure AttachBehavior has already destroyed the window, and the object with it, so the
    // throw must not touch dialog.
    const u32 status = dialog->AttachBehavior<NSTrellis::IModalDialogBehavior>(
        [&](u32* out) { return creator->Create(dialog, out); });
    if (status != kTrellisOK)
        ThrowTrellisFailure(status);
    // The object goes with its window: only the handle is used from here on.
    HWND window = dialog->fWindow;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    if (HWND owner = modality.GetOwner())
        EnableWindow(owner, FALSE); // enabled again with the others when the modality ends
    MSG message;
    while (IsWindow(window))
    {
        // The null window filter takes messages for every window of the thread, so the others can
        // still repaint while the dialog is up. The result is 0 for a quit message and -1 for an
        // error; both end the dialog.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
        {
            // A quit message belongs to the outer loop.
            if (got == 0)
                PostQuitMessage(int(message.wParam));
            DestroyWindow(window);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO)
    {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Both sides must be positive for a limit to count: {300, 0} leaves the platform's minimum
        // in place.
        if (fMinContentSize[0] > 0 && fMinContentSize[1] > 0)
            limits->ptMinTrackSize = FrameSizeOf(fWindow, fMinContentSize);
        if (fMaxContentSize[0] > 0 && fMaxContentSize[1] > 0)
            limits->ptMaxTrackSize = FrameSizeOf(fWindow, fMaxContentSize);
        return 0;
    }
    if (message == WM_ACTIVATE && KeepFocusAcrossActivation(LOWORD(wParam) != WA_INACTIVE))
        return 0;
    return CNativeWindow::HandleMessage(message, wParam, lParam);
}

bool CModalDialog::KeepFocusAcrossActivation(bool active)
{
    const HWND focus = GetFocus();
    const bool focusInside = focus && IsChild(fWindow, focus);
    if (!active)
    {
        if (focusInside)
            fFocusBeforeDeactivation = focus;
        return false;
    }
    if (IsIconic(fWindow))
        return false;
    if (focusInside)
        return true;
    // The kept control may have been destroyed, hidden or disabled since; returning false then
    // leaves the focus to the default handling.
    const HWND kept = fFocusBeforeDeactivation;
    if (kept && IsChild(fWindow, kept) && IsWindowVisible(kept) && IsWindowEnabled(kept))
    {
        SetFocus(kept);
        return true;
    }
    return false;
}

u32 CModalDialog::GetProperties(NSTrellis::TModalDialogProperties* properties)
{
    return AnswerStatus(
        [&]
        {
            if (!properties)
                ThrowInvalidArgument();
            std::copy(std::begin(fMinContentSize), std::end(fMinContentSize), properties->fMinContentSize);
            std::copy(std::begin(fMaxContentSize), std::end(fMaxContentSize), properties->fMaxContentSize);
            ReadTitleAndFrame(fWindow, properties->fTitle, properties->fFrame);
            properties->fUnnamed2076 = fUnnamed2076;
            properties->fPlacement = fPlacement;
            return kTrellisOK;
        });
}

u32 CModalDialog::SetProperties(const NSTrellis::TModalDialogProperties* properties, u32 zero)
{
    return AnswerStatus(
        [&]
        {
            if (!properties || zero != 0)
                ThrowInvalidArgument();
            // The limits are stored before the frame is written, so a WM_GETMINMAXINFO raised by
            // the resizing already sees the new ones.
            std::copy(std::begin(properties->fMinContentSize), std::end(properties->fMinContentSize),
                      fMinContentSize);
            std::copy(std::begin(properties->fMaxContentSize), std::end(properties->fMaxContentSize),
                      fMaxContentSize);
            fUnnamed2076 = properties->fUnnamed2076;
            fPlacement = properties->fPlacement;
            WriteTitleAndFrame(fWindow, properties->fTitle, properties->fFrame);
            return kTrellisOK;
        });
}

u32 CModalDialog::GetNativeWindow(INativeWindow** window)
{
    if (!window)
        return kTrellisInvalidArgument;
    *window = this;
    return kTrellisOK;
}

u32 CModalDialog::Close()
{
    DestroyWindow(fWindow); // the object goes with its window; Run returns
    return kTrellisOK;
}
} // namespace NSTrellisLibrary
