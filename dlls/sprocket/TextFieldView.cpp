/*
 * Shows a text record in a platform edit control and reports what the user does to it. A change
 * arrives in ControlNotified, goes to the handler, and the handler's answer is put back through
 * ShowText. Typed characters pass first through ControlProcedure, which lets TookCharacter keep
 * Enter and the edit shortcuts from the control. fShowing marks the field's own writes, so that
 * they are not reported as the user's.
 */
#include "dlls/sprocket/TextFieldView.h"

#include "dlls/sprocket/RecordText.h"
#include "dlls/sprocket/SprocketFence.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

namespace NSSprocketLibrary
{
namespace
{
// The edit shortcuts as the control receives them, control characters of Ctrl with a letter.
struct TShortcut
{
    WPARAM fCharacter;
    u32 fCommand;
};
// Ctrl with a letter arrives as the letter's place in the alphabet: X is the 24th, so 0x18.
constexpr std::array<TShortcut, 4> kShortcuts{{
    {0x18, NSTrellis::kEditCommandCut},
    {0x03, NSTrellis::kEditCommandCopy},
    {0x16, NSTrellis::kEditCommandPaste},
    {0x01, NSTrellis::kEditCommandSelectAll},
}};

DWORD ControlStyle(const NSSprocket::TTextFieldRecord& record, u8 flags)
{
    // Without ES_AUTOHSCROLL a multi-line control wraps its lines at the field's width.
    const DWORD lines = record.fSingleLine ? ES_AUTOHSCROLL : ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    return WS_BORDER | WS_TABSTOP | lines | (flags & NSSprocket::kTextFieldPassword ? ES_PASSWORD : 0);
}
} // namespace

CTextFieldView::CTextFieldView(HWND parent, NSSprocket::ITextFieldViewHandler* handler,
                               const NSSprocket::TTextFieldRecord& record, u8 flags, const std::string& name)
    : CControlView(parent, CheckedAtCreation(record), L"EDIT", ControlStyle(record, flags), name),
      fHandler(handler), fSingleLine(record.fSingleLine == 1)
{
    // The limit binds typing and pasting only, not text set by the program; Check holds records to
    // the same length.
    SendMessageW(GetControl(), EM_LIMITTEXT, NSSprocket::kTextFieldMaxLength, 0);
    SetWindowSubclass(GetControl(), ControlProcedure, 0, DWORD_PTR(this));
    ShowRecord(record);
}

CTextFieldView::~CTextFieldView()
{
    // The subclass entry holds a pointer to this object, so it must not outlive it.
    if (GetControl())
        RemoveWindowSubclass(GetControl(), ControlProcedure, 0);
}

const NSSprocket::TTextFieldRecord& CTextFieldView::CheckedAtCreation(const NSSprocket::TTextFieldRecord& record)
{
    Check(record, record.fSingleLine == 1);
    return record;
}

void CTextFieldView::Check(const NSSprocket::TTextFieldRecord& record, bool singleLine)
{
    // An edit control cannot switch between single-line and multi-line once made, so a later
    // record must keep the flag.
    if (record.fSingleLine > 1 || (record.fSingleLine == 1) != singleLine)
        ThrowInvalidArgument();
    const std::wstring text = TextOfField(record.fText);
    // A position equal to the length is valid, the caret after the last character: "abc" takes 3
    // but not 4. The start may lie after the end.
    if (text.size() > NSSprocket::kTextFieldMaxLength || record.fSelectionStart > text.size() ||
        record.fSelectionEnd > text.size())
        ThrowInvalidArgument();
}

void CTextFieldView::ShowRecord(const NSSprocket::TTextFieldRecord& record)
{
    ShowText(TextOfField(record.fText), record.fSelectionStart, record.fSelectionEnd);
}

void CTextFieldView::ShowText(const std::wstring& text, u32 selectionStart, u32 selectionEnd)
{
    // Setting the text can send EN_CHANGE before SetText returns; ControlNotified ignores it while
    // the flag is set.
    fShowing = true;
    // Setting an equal text again would still reset the control's caret and undo state.
    if (GetText() != text)
        SetText(text);
    SendMessageW(GetControl(), EM_SETSEL, selectionStart, selectionEnd);
    fShowing = false;
}

void CTextFieldView::Selection(u32& start, u32& end) const
{
    DWORD first = 0;
    DWORD last = 0;
    // The positions are fetched through pointers because the message's return value has only 16
    // bits for each.
    SendMessageW(GetControl(), EM_GETSEL, WPARAM(&first), LPARAM(&last));
    start = first;
    end = last;
}

void CTextFieldView::ReadBack(NSSprocket::TTextFieldRecord& record) const
{
    WriteTextField(record.fText, GetText());
    u32 start = 0;
    u32 end = 0;
    Selection(start, end);
    // The control keeps no direction: a selection written the other way round reads back so.
    if (std::min(record.fSelectionStart, record.fSelectionEnd) != start ||
        std::max(record.fSelectionStart, record.fSelectionEnd) != end)
    {
        record.fSelectionStart = start;
        record.fSelectionEnd = end;
    }
}

u32 CTextFieldView::Edit(UINT message)
{
    // With no control this does nothing and still answers success. A cut or paste that changes the
    // text raises EN_CHANGE, so the handler hears of it as it does of typing.
    if (GetControl())
        SendMessageW(GetControl(), message, 0, 0);
    return kTrellisOK;
}

u32 CTextFieldView::CanPaste(u32* out)
{
    return AnswerStatus(
        [&]
        {
            if (!out)
                ThrowInvalidArgument();
            *out = GetControl() && IsWindowEnabled(GetControl()) && IsClipboardFormatAvailable(CF_UNICODETEXT);
            return kTrellisOK;
        });
}

u32 CTextFieldView::JoinKeyboardNavigation()
{
    return AnswerStatus(
        [&]
        {
            JoinNavigation();
            return kTrellisOK;
        });
}

u32 CTextFieldView::TakeFocus()
{
    return AnswerStatus(
        [&]
        {
            FocusWhenShown();
            return kTrellisOK;
        });
}

void CTextFieldView::FocusControl()
{
    CControlHost::FocusControl();
    SendMessageW(GetControl(), EM_SETSEL, 0, -1);
}

void CTextFieldView::ControlNotified(HWND, WORD code)
{
    if (code != EN_CHANGE || fShowing || !fHandler)
        return;
    // One element more than the longest text, for the terminator.
    u16 text[NSSprocket::kTextFieldMaxLength + 1];
    WriteTextField(text, GetText());
    u32 start = 0;
    u32 end = 0;
    Selection(start, end);
    // The program may rewrite the text and the selection (to hold the text to a length, say);
    // the field shows what it answers, kept within the text.
    if (fHandler->TextChanged(this, text, &start, &end) != kTrellisOK)
        return;
    // The handler may have filled the whole buffer; this guarantees an end for TextOfField.
    text[NSSprocket::kTextFieldMaxLength] = 0;
    const std::wstring answered = TextOfField(text);
    const u32 length = u32(answered.size());
    // If the program cuts "abcdef" to "abc" and leaves the caret at 6, it lands at 3.
    ShowText(answered, std::min(start, length), std::min(end, length));
}

bool CTextFieldView::TookCharacter(WPARAM character)
{
    // In a multi-line field Enter matches no shortcut either, so the control gets it and breaks
    // the line.
    if (character == L'\r' && fSingleLine)
    {
        // A single-line field has no line to break: Enter is the field's action.
        u32 acted = 0;
        if (fHandler)
            fHandler->Action(this, 13, &acted);
        return true;
    }
    const auto shortcut = std::find_if(kShortcuts.begin(), kShortcuts.end(),
                                       [&](const TShortcut& known) { return known.fCharacter == character; });
    if (shortcut == kShortcuts.end())
        return false;
    u32 handled = 0;
    if (fHandler)
    {
        // GetMessageTime is signed; going through u32 keeps a negative time from being
        // sign-extended to 64 bits.
        const NSTrellis::TCommandEvent event{NSTrellis::kCommandEventKind, shortcut->fCommand,
                                             u32(kModifierControl), 0, u64(u32(GetMessageTime()))};
        // A failed call counts as unhandled, whatever it wrote, so the field runs the command
        // itself.
        if (fHandler->DoEditCommand(this, &event, &handled) != kTrellisOK)
            handled = 0;
    }
    if (!handled)
        RunEditCommand(shortcut->fCommand);
    // Taken in both cases, or the control would act on the same character a second time.
    return true;
}

void CTextFieldView::RunEditCommand(u32 command)
{
    switch (command)
    {
    case NSTrellis::kEditCommandCut:
        Edit(WM_CUT);
        break;
    case NSTrellis::kEditCommandCopy:
        Edit(WM_COPY);
        break;
    case NSTrellis::kEditCommandPaste:
        Edit(WM_PASTE);
        break;
    default:
        // Select all, the one command of kShortcuts without a case above.
        SendMessageW(GetControl(), EM_SETSEL, 0, -1);
    }
}

LRESULT CALLBACK CTextFieldView::ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR self)
{
    return AnswerMessage(
        [&]() -> LRESULT
        {
            if (message == WM_CHAR && reinterpret_cast<CTextFieldView*>(self)->TookCharacter(wParam))
                return 0;
            // The window's last message: the subclass is removed here, and the message still goes
            // on down the chain.
            if (message == WM_NCDESTROY)
                RemoveWindowSubclass(window, ControlProcedure, 0);
            return DefSubclassProc(window, message, wParam, lParam);
        });
}
} // namespace NSSprocketLibrary
