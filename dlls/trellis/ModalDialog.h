#pragma once
// A modal dialog: application-modal, run in a loop of its own until the program closes it.
#include "dlls/trellis/NativeWindow.h"

namespace NSTrellisLibrary
{
class CModalDialog final : public CNativeWindow, public NSTrellis::IModalDialog
{
public:
    // Makes the dialog, asks the creator for its behaviour, shows it and returns once it is
    // closed. A failure of the creator is thrown as its status and leaves no dialog.
    static void Run(NSTrellis::IModalDialogCreator* creator);

    u32 GetProperties(NSTrellis::TModalDialogProperties* properties) override;
    u32 SetProperties(const NSTrellis::TModalDialogProperties* properties, u32 zero) override;
    u32 GetNativeWindow(INativeWindow** window) override;
    u32 Close() override;

private:
    CModalDialog() = default;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The platform's default gives the focus to the dialog itself whenever it is activated, which
    // loses the control the user was typing in, or one that took the focus before a late
    // activation. True when the focus stays on (or returns to) that control instead.
    bool KeepFocusAcrossActivation(bool active);

    i32 fMinContentSize[2] = {};
    i32 fMaxContentSize[2] = {};
    u32 fUnnamed2076 = 0;
    u32 fPlacement = 0;
    HWND fFocusBeforeDeactivation = nullptr;
};
} // namespace NSTrellisLibrary
