/*
 * Builds a log-on dialog from a dialog resource and collects a user name and a password into a
 * data object the caller owns. Each change of a field is copied there at once, so the buttons only
 * set fAccepted and close the dialog. The widget library calls the handler slots at the end, which
 * lead to OnPushButtonPressed and OnTextChanged. The data must outlive the dialog, and the
 * password in it is overwritten before it is replaced or released.
 */
#include "app/AuthenticationDialog.h"

#include "base/TextBuffers.h"
#include "base/TextConversions.h"
#include "base/TextTemplates.h"
#include "gui/CallbackFence.h"
#include "gui/DefaultFontInfo.h"
#include "gui/SprocketInterface.h"
#include "gui/TrellisUtils.h"

#include <algorithm>

using NSTextPackage::TUTF16String;

namespace NSVantleApp
{
namespace
{
constexpr u16 kLogOnDialog = 170;

// The item numbers under which the dialog resource holds its controls; the constructor looks up
// each control's item by them.
enum EItem : u32
{
    kItemOk = 1,
    kItemCancel = 2,
    kItemInfo = 3,
    kItemUserNameTitle = 4,
    kItemUserName = 5,
    kItemPasswordTitle = 6,
    kItemPassword = 7,
    kItemHelp = 8,
};

// The widget library's roles of the three buttons.
constexpr u32 kRoleDefault = 0x62;
constexpr u32 kRoleCancel = 0x63;
constexpr u32 kRoleHelp = 0x61;

TIntSize ContentSizeOf(const NSFerrant::CDialogResource& resource)
{
    return {i32(resource.fWidth), i32(resource.fHeight)};
}

// The resource's caption is a template that takes the program's name.
TUTF16String TitleOf(const NSFerrant::CDialogResource& resource)
{
    return NSTextPackage::ExpandTemplate(resource.fCaption, {NSTextPackage::ASCIIToUTF16("VantlePacker", 0)});
}
} // namespace

// The units are overwritten before the text is cleared: after clearing, the size would be zero and
// nothing would be wiped. SecureZeroMemory is used because a compiler may drop an ordinary fill of
// memory that is not read again.
void WipeText(TUTF16String& text)
{
    SecureZeroMemory(text.data(), text.size() * sizeof(u16));
    text.clear();
}

CAuthenticationDialogData::CAuthenticationDialogData() : fDialog(NSFerrant::MakeDialogResourceID(kLogOnDialog))
{
    // Room for the longest texts up front: a growing password would leave copies behind.
    fUserName.reserve(kCredentialMaxLength + 1);
    fPassword.reserve(kCredentialMaxLength + 1);
}

CAuthenticationDialogData::~CAuthenticationDialogData()
{
    WipeText(fPassword);
}

// Loads the resource once and hands it to the private constructor, which takes size, title and
// items from it. The temporary lives until that constructor is done, so nothing may keep a
// reference to it.
CAuthenticationDialog::CAuthenticationDialog(NSTrellis::IModalDialog* native, CAuthenticationDialogData& data)
    : CAuthenticationDialog(native, data, NSFerrant::LoadDialogResource(data.fDialog, IsWindowsVistaOrLater()))
{
}

CAuthenticationDialog::CAuthenticationDialog(NSTrellis::IModalDialog* native, CAuthenticationDialogData& data,
                                             const NSFerrant::CDialogResource& resource)
    : CABCModalDialog(native, ContentSizeOf(resource), TitleOf(resource)), fData(&data)
{
    using namespace NSSprocketUtils;
    const NSTrellisGlue::CABCView& content = *GetContentView();
    const NSTrellisGlue::TViewFrame frame = content.GetFrame();
    const float origin[2] = {frame[0], frame[1]};
    fOkButton = CreatePushButton(content, origin, resource.FindItem(kItemOk), this, kRoleDefault, "fOkButton");
    fCancelButton =
        CreatePushButton(content, origin, resource.FindItem(kItemCancel), this, kRoleCancel, "fCancelButton");
    fHelpButton = CreatePushButton(content, origin, resource.FindItem(kItemHelp), this, kRoleHelp, "fHelpButton");
    fInfoText = CreateStaticText(content, origin, resource.FindItem(kItemInfo), {}, "fInfoText");
    fPasswordTitle = CreateStaticText(content, origin, resource.FindItem(kItemPasswordTitle), {}, "fPasswordTitle");
    // A copy of the item, whose text is cleared so that the field starts empty whatever the
    // resource holds.
    NSFerrant::TDialogItem passwordItem = resource.FindItem(kItemPassword);
    passwordItem.fText.clear();
    fPassword = CreateTextField(content, origin, passwordItem, this, NSSprocket::kTextFieldPassword, "fPassword");
    fUserNameTitle = CreateStaticText(content, origin, resource.FindItem(kItemUserNameTitle), {}, "fUserNameTitle");
    NSFerrant::TDialogItem userNameItem = resource.FindItem(kItemUserName);
    userNameItem.fText.clear();
    fUserName = CreateTextField(content, origin, userNameItem, this, 0, "fUserName");
    // Tab goes from the user name to the password and on through the buttons; typing starts in
    // the user name.
    ThrowIfSprocketFailure(fUserName->JoinKeyboardNavigation());
    ThrowIfSprocketFailure(fPassword->JoinKeyboardNavigation());
    ThrowIfSprocketFailure(fOkButton->JoinKeyboardNavigation());
    ThrowIfSprocketFailure(fCancelButton->JoinKeyboardNavigation());
    ThrowIfSprocketFailure(fHelpButton->JoinKeyboardNavigation());
    ThrowIfSprocketFailure(fUserName->TakeFocus());
    // Declined until OK is pressed, so a dialog closed in another way does not count as accepted,
    // even when the data was used before.
    fData->fAccepted = false;
}

// The button is recognised by its pointer. OK with an empty user name does nothing and the dialog
// stays open; an empty password is let through.
void CAuthenticationDialog::OnPushButtonPressed(NSSprocket::IPushButtonView* button)
{
    if (button == fOkButton.get())
    {
        if (fData->fUserName.empty())
            return;
        fData->fAccepted = true;
        Close();
    }
    else if (button == fCancelButton.get())
    {
        fData->fAccepted = false;
        Close();
    }
    else if (button == fHelpButton.get())
    {
        WindowCallback9();
    }
}

void CAuthenticationDialog::OnTextChanged(NSSprocket::ITextFieldView* field, u16* text, u32* selectionStart,
                                          u32* selectionEnd)
{
    // Example: 300 units pasted into a field are cut to 255, and a selection end of 300 moves to
    // 255 with them.
    const std::size_t length = std::min(NSTextPackage::GetWideLength(text), kCredentialMaxLength);
    *selectionStart = std::min<u32>(*selectionStart, u32(length));
    *selectionEnd = std::min<u32>(*selectionEnd, u32(length));
    TUTF16String* target = field == fUserName.get() ? &fData->fUserName
                           : field == fPassword.get() ? &fData->fPassword
                                                      : nullptr;
    // The old units are wiped before the new ones are written: when "secret" becomes "se", the
    // other four would otherwise stay in the buffer. Neither step outgrows the reserved room, as
    // length is at most kCredentialMaxLength.
    if (target)
    {
        // Assigned in place: the reserved room keeps the text where it is.
        SecureZeroMemory(target->data(), target->size() * sizeof(u16));
        target->assign(text, length);
    }
    // Cuts the field's own text at the same place. The index is within the text or at its
    // terminator, since length is not more than the text's length.
    text[length] = 0;
    NSTrellisUtils::UpdateNow();
}

u32 CAuthenticationDialog::Callback0()
{
    return kTrellisOK;
}

u32 CAuthenticationDialog::Callback1(u32* out)
{
    *out = 77;
    return kTrellisOK;
}

u32 CAuthenticationDialog::Pressed(NSSprocket::IPushButtonView* button)
{
    return NSTrellisGlue::AnswerThroughResponder([&] { OnPushButtonPressed(button); });
}

// Acts as a press of OK whichever field and key it came from, so an empty user name keeps the
// dialog open here too.
u32 CAuthenticationDialog::Action(NSSprocket::ITextFieldView* /*field*/, u32 /*key*/, u32* out)
{
    *out = 1;
    return NSTrellisGlue::AnswerThroughResponder([&] { OnPushButtonPressed(fOkButton.get()); });
}

u32 CAuthenticationDialog::Callback2(NSSprocket::ITextFieldView* /*field*/, u32* out)
{
    *out = 0;
    return kTrellisOK;
}

u32 CAuthenticationDialog::TextChanged(NSSprocket::ITextFieldView* field, u16* text, u32* selectionStart,
                                       u32* selectionEnd)
{
    return NSTrellisGlue::AnswerThroughResponder([&] { OnTextChanged(field, text, selectionStart, selectionEnd); });
}

u32 CAuthenticationDialog::Callback4()
{
    return kTrellisOK;
}

u32 CAuthenticationDialog::Callback5()
{
    return kTrellisOK;
}

// Exceptions are turned into a status here, so that none passes into the library that made the
// call.
u32 CAuthenticationDialog::UpdateEditMenu(NSSprocket::ITextFieldView* field, NSTrellis::IMenuBar* menuBar)
{
    try
    {
        NSSprocketUtils::UpdateEditMenu(*field, menuBar);
        return kTrellisOK;
    }
    catch (...)
    {
        return SprocketStatusFromCurrentException();
    }
}

// The library learns through handled whether the command was used, 1 or 0. When the command
// throws, handled is not written and only the status tells of it.
u32 CAuthenticationDialog::DoEditCommand(NSSprocket::ITextFieldView* field, const NSTrellis::TCommandEvent* event,
                                         u32* handled)
{
    try
    {
        *handled = NSSprocketUtils::DoEditCommand(*field, *event, event->fCommand) ? 1 : 0;
        return kTrellisOK;
    }
    catch (...)
    {
        return SprocketStatusFromCurrentException();
    }
}
} // namespace NSVantleApp
