// Our Sprocket widget library through its DLL boundary: its start, and push buttons, radio groups,
// progress views, static texts and text fields as real controls inside a real parent window.
#include "base/LibraryStatusTables.h"
#include "dlls/sprocket/Sprocket.h"
#include "tests/dlls/TrellisLibraryTest.h"
#include "tests/support/Clipboard.h"
#include "tests/support/WindowViewDouble.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <utility>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Records the last button that was pressed and counts the presses, so a test can tell a missing
// call from a doubled one.
class CButtonHandler final : public NSSprocket::IPushButtonViewHandler
{
public:
    u32 Callback0() override { return kTrellisOK; }
    u32 Callback1(u32*) override { return kTrellisOK; }
    u32 Pressed(NSSprocket::IPushButtonView* button) override
    {
        fPressed = button;
        ++fPresses;
        return kTrellisOK;
    }
    NSSprocket::IPushButtonView* fPressed = nullptr;
    int fPresses = 0;
};

// Hears selections; like the program's window, it writes each one back into the group's record.
class CRadioHandler final : public NSSprocket::IRadioButtonGroupViewHandler
{
public:
    u32 Callback0() override { return kTrellisOK; }
    u32 Callback1() override { return kTrellisOK; }
    // Calls back into the group while the group is still telling of the selection. The group must
    // already show the new selection by then, and the record written back must not be reported as
    // another selection, or this method would call itself without end.
    u32 SelectionChanged(NSSprocket::IRadioButtonGroupView* group, u16 selection) override
    {
        fGroup = group;
        fSelections.push_back(selection);
        // On the heap because the record contains its whole array of items, label buffers
        // included.
        auto record = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
        EXPECT_EQ(group->GetProperties(record.get()), kTrellisOK);
        EXPECT_EQ(record->fSelected, selection) << "the group shows the selection before it tells";
        record->fSelected = selection;
        EXPECT_EQ(group->SetProperties(record.get()), kTrellisOK);
        return kTrellisOK;
    }
    NSSprocket::IRadioButtonGroupView* fGroup = nullptr;
    std::vector<u16> fSelections;
};

// Hears a text field. Like the log-on dialog, it may hold the text to a length; edit commands
// are taken or left to the field as the test says.
class CFieldHandler final : public NSSprocket::ITextFieldViewHandler
{
public:
    u32 Callback0() override { return kTrellisOK; }
    u32 Action(NSSprocket::ITextFieldView* field, u32 key, u32* out) override
    {
        fField = field;
        fActions.push_back(key);
        *out = 1;
        return kTrellisOK;
    }
    u32 Callback2(NSSprocket::ITextFieldView*, u32* out) override
    {
        *out = 0;
        return kTrellisOK;
    }
    // The text and the selection are in-out: the handler edits them in place and the field then
    // shows the result. fTexts keeps the text as it came, before any cut. With a limit of 3,
    // "abcd" is recorded whole, goes back as "abc", and a caret at 4 goes back as 3.
    u32 TextChanged(NSSprocket::ITextFieldView* field, u16* text, u32* start, u32* end) override
    {
        fField = field;
        std::wstring seen;
        for (const u16* unit = text; *unit; ++unit)
            seen.push_back(wchar_t(*unit));
        fTexts.push_back(seen);
        // The terminator is written only when the text is longer than the limit, so the index lies
        // inside the text however large fLimit is.
        if (seen.size() > fLimit)
        {
            text[fLimit] = 0;
            *start = std::min<u32>(*start, fLimit);
            *end = std::min<u32>(*end, fLimit);
        }
        return kTrellisOK;
    }
    u32 Callback4() override { return kTrellisOK; }
    u32 Callback5() override { return kTrellisOK; }
    u32 UpdateEditMenu(NSSprocket::ITextFieldView*, NSTrellis::IMenuBar*) override { return kTrellisOK; }
    // Answers through handled whether the command is taken: 1 keeps the field from acting on it, 0
    // leaves it to the field. The command is recorded in both cases.
    u32 DoEditCommand(NSSprocket::ITextFieldView*, const NSTrellis::TCommandEvent* event, u32* handled) override
    {
        fCommands.push_back(event->fCommand);
        *handled = fTakeCommands ? 1 : 0;
        return kTrellisOK;
    }

    NSSprocket::ITextFieldView* fField = nullptr;
    std::vector<u32> fActions;
    std::vector<std::wstring> fTexts;
    std::vector<u32> fCommands;
    // The longest text a field's record holds, so by default the handler cuts nothing.
    size_t fLimit = 1023;
    bool fTakeCommands = false;
};

// The platform control of the only control in the window.
HWND OnlyControl(HWND parent)
{
    // Each view is a host window of this class inside the parent, and the platform control is a
    // child of that host.
    HWND host = FindWindowExW(parent, nullptr, L"Sprocket.Control", nullptr);
    EXPECT_NE(host, nullptr);
    // Searches on from the host that was found. A second one would mean that a test left a view
    // open or that it should look its control up by name.
    EXPECT_EQ(FindWindowExW(parent, host, L"Sprocket.Control", nullptr), nullptr);
    // Without a host it answers null, so that the caller's next check fails on a null window.
    return host ? GetWindow(host, GW_CHILD) : nullptr;
}

std::wstring WindowText(HWND window)
{
    // GetWindowTextW cuts to the buffer and terminates it, so titles longer than 255 characters
    // come back shortened.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The platform controls of the only control in the window, in their order.
std::vector<HWND> OnlyControls(HWND parent)
{
    std::vector<HWND> controls;
    // Goes through the siblings in their z-order, which the radio tests take to be the order of
    // the items. A host without children gives an empty vector.
    for (HWND child = GetWindow(OnlyControl(parent), GW_HWNDFIRST); child; child = GetWindow(child, GW_HWNDNEXT))
        controls.push_back(child);
    return controls;
}

// The control's parent is its host, so the window whose coordinates the records use is one level
// further up. The rectangle is mapped from the screen as two points.
RECT FrameInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(GetParent(window)), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Copies at most N - 1 units and writes no terminator, so it counts on the field being zeroed.
// Filling a field that held a longer text needs clearing first.
template <size_t N>
void Fill(u16 (&field)[N], const wchar_t* text)
{
    for (size_t i = 0; text[i] && i + 1 < N; ++i)
        field[i] = u16(text[i]);
}

// Gives each test a started library and a parent window. The library is made from the base
// fixture's fTrellis, so the base is set up first and torn down last.
class Sprocket : public TrellisLibraryTest
{
protected:
    void SetUp() override
    {
        TrellisLibraryTest::SetUp();
        u32 status = 0;
        fSprocket = Sprocket_Create("ISprocket", fTrellis, &status);
        ASSERT_EQ(status, kTrellisOK);
        ASSERT_NE(fSprocket, nullptr);
        // Controls can be created only after this call; before it, creation is refused as an
        // illegal call sequence.
        ASSERT_EQ(fSprocket->Initialize(1), kTrellisOK);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, when the library may not have
        // been made.
        if (fSprocket)
            fSprocket->Release(1);
        TrellisLibraryTest::TearDown();
    }

    NSSprocket::ISprocket* fSprocket = nullptr;
    CWindowView fParent;
};

// Does without the fixture, whose SetUp would already have initialised the library and so hidden
// what is refused before that.
TEST(SprocketStart, TheFactoryAndInitializeRefuseWhatTheyDoNotKnow)
{
    u32 trellisStatus = kTrellisOK;
    ITrellis* trellis = Trellis_Create("ITrellis", &trellisStatus);
    ASSERT_NE(trellis, nullptr);
    u32 status = 0;
    // The name belongs to the other library, so it shows that the name is really compared. A null
    // trellis with the right name gets a different status.
    EXPECT_EQ(Sprocket_Create("ITrellis", trellis, &status), nullptr);
    EXPECT_EQ(status, kTrellisNoSuchInterface);
    EXPECT_EQ(Sprocket_Create("ISprocket", nullptr, &status), nullptr);
    EXPECT_EQ(status, kTrellisInvalidArgument);
    NSSprocket::ISprocket* sprocket = Sprocket_Create("ISprocket", trellis, &status);
    ASSERT_NE(sprocket, nullptr);
    EXPECT_EQ(status, kTrellisOK);
    EXPECT_EQ(Sprocket_Create("ISprocket", trellis, &status), sprocket) << "one object per process";

    CWindowView parent;
    NSSprocket::TProgressViewRecord record{};
    // The arguments are those of an ordinary creation, so the missing Initialize is what refuses
    // it.
    EXPECT_EQ(sprocket->CreateProgressView(&parent, &record, 87, 88, 115, "early", &status), nullptr);
    EXPECT_EQ(status, kTrellisIllegalCallSequence) << "controls wait for Initialize";
    // The refused value must not use up the start: the next call with 1 still succeeds.
    EXPECT_EQ(sprocket->Initialize(2), kTrellisInvalidArgument);
    EXPECT_EQ(sprocket->Initialize(1), kTrellisOK);
    // Released before the trellis object it was made with.
    sprocket->Release(1);
    trellis->Release(1);
}

TEST_F(Sprocket, APushButtonsRecordRoundTripsThroughTheButton)
{
    // The record must be zeroed. It is compared as raw bytes later, so the unused tail of each
    // text field counts too.
    NSSprocket::TPushButtonRecord record{};
    // A frame is left, top, right, bottom in the parent's coordinates; this one is 100 wide and 24
    // high.
    const i32 frame[4] = {10, 20, 110, 44};
    std::copy(frame, frame + 4, record.fFrame);
    Fill(record.fTitle, L"Create Vantle\x2026");
    // This text is not looked for in the window; it has to come back with the record all the same.
    Fill(record.fText, L"help");
    record.fEnabled = 1;
    CButtonHandler handler;
    u32 status = 0;
    NSSprocket::IPushButtonView* button =
        fSprocket->CreatePushButton(&fParent, &handler, &record, 0, 87, 96, 88, 96, 115, "fStopButton", &status);
    ASSERT_EQ(status, kTrellisOK);
    ASSERT_NE(button, nullptr);
    HWND control = OnlyControl(fParent.fWindow);
    EXPECT_EQ(WindowText(control), L"Create Vantle\x2026");
    EXPECT_TRUE(IsWindowEnabled(control));
    // The view's name is kept as a window property of the host, not of the platform control, and
    // ControlNamed finds views by it.
    EXPECT_STREQ(static_cast<const char*>(GetPropW(GetParent(control), kViewNameProperty)), "fStopButton");

    NSSprocket::TPushButtonRecord read{};
    ASSERT_EQ(button->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0);

    // Changes the title behind the library's back. The record set next still holds the title it
    // had before, so a library that compared it only with its last record, and skipped it as
    // unchanged, would leave "Stop" standing.
    SetWindowTextW(control, L"Stop");
    read.fEnabled = 0;
    read.fFrame[2] = 150;
    ASSERT_EQ(button->SetProperties(&read), kTrellisOK);
    EXPECT_FALSE(IsWindowEnabled(control));
    EXPECT_EQ(WindowText(control), L"Create Vantle\x2026") << "the record's title wins";
    RECT size{};
    GetClientRect(control, &size);
    // The frame now runs from 10 to 150 and from 20 to 44, hence 140 by 24.
    EXPECT_EQ(size.right, 140);
    EXPECT_EQ(size.bottom, 24);
    NSSprocket::TPushButtonRecord again{};
    ASSERT_EQ(button->GetProperties(&again), kTrellisOK);
    EXPECT_EQ(std::memcmp(&again, &read, sizeof(read)), 0);
    button->Release(1);
    // Releasing the view must take its host window away too, or the parent would keep a dead
    // control.
    EXPECT_EQ(FindWindowExW(fParent.fWindow, nullptr, L"Sprocket.Control", nullptr), nullptr);
}

TEST_F(Sprocket, AnIconTakesTheTitlesPlaceOnAButton)
{
    IPlatformServices* services = nullptr;
    ASSERT_EQ(fTrellis->GetPlatformServices(&services), kTrellisOK);
    // A monochrome icon of 16 by 16 pixels takes 2 bytes a row, 32 bytes a mask. An AND mask of
    // zeros makes each pixel opaque, so the XOR mask alone draws the picture.
    static const BYTE andMask[32] = {};
    static const BYTE xorMask[32] = {0xFF, 0xFF, 0xF0, 0x0F};
    const HICON handle = CreateIcon(nullptr, 16, 16, 1, 1, andMask, xorMask);
    u32 status = 0;
    NSTrellis::IIcon* icon = services->CreateIconFromHandles(handle, 0, handle, 0, 0, 0, 0, &status);
    ASSERT_NE(icon, nullptr);

    NSSprocket::TPushButtonRecord record{{0, 0, 28, 24}};
    record.fIcon = icon;
    record.fEnabled = 1;
    // The handler is null here: a button may be made without anyone listening.
    NSSprocket::IPushButtonView* button = fSprocket->CreatePushButton(
        &fParent, nullptr, &record, 97, 87, 97, 88, 96, 115, "fSelectInputDirButton", &status);
    ASSERT_NE(button, nullptr);
    const HWND control = OnlyControl(fParent.fWindow);
    EXPECT_NE(GetWindowLongPtrW(control, GWL_STYLE) & BS_ICON, 0);
    // The button must show the icon's own handle and not a copy of it, as the handles are
    // compared.
    EXPECT_EQ(HICON(SendMessageW(control, BM_GETIMAGE, IMAGE_ICON, 0)), handle);
    NSSprocket::TPushButtonRecord read{};
    ASSERT_EQ(button->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0);

    // Taking the icon away has to clear both the style and the image. With the style left set, the
    // button would not show its title.
    read.fIcon = nullptr;
    Fill(read.fTitle, L"Go");
    ASSERT_EQ(button->SetProperties(&read), kTrellisOK);
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & BS_ICON, 0) << "the title shows again";
    EXPECT_EQ(SendMessageW(control, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_EQ(WindowText(control), L"Go");
    button->Release(1);
    // Released after the button, so the icon exists for as long as a control may draw it.
    icon->Release();
}

TEST_F(Sprocket, ClicksOnAnEnabledButtonReachItsHandler)
{
    NSSprocket::TPushButtonRecord record{{0, 0, 80, 24}};
    Fill(record.fTitle, L"Go");
    record.fEnabled = 1;
    CButtonHandler handler;
    u32 status = 0;
    NSSprocket::IPushButtonView* button =
        fSprocket->CreatePushButton(&fParent, &handler, &record, 0, 87, 96, 88, 96, 115, "go", &status);
    ASSERT_NE(button, nullptr);
    HWND control = OnlyControl(fParent.fWindow);
    // Sent and not posted, so the press has been handled by the time the call returns and the
    // count can be checked at once.
    SendMessageW(control, BM_CLICK, 0, 0);
    EXPECT_EQ(handler.fPresses, 1);
    EXPECT_EQ(handler.fPressed, button);
    // The same click made of mouse messages. The point (5, 5) lies inside the 80 by 24 button; a
    // release outside it would not count as a click.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(handler.fPresses, 2);

    button->Release(1);
}

TEST_F(Sprocket, AFailureInsideAControlsWindowProcedureStaysInTheLibrary)
{
    // A handler that breaks its contract: a press throws.
    class CThrowingHandler final : public NSSprocket::IPushButtonViewHandler
    {
    public:
        u32 Callback0() override { return kTrellisOK; }
        u32 Callback1(u32*) override { return kTrellisOK; }
        u32 Pressed(NSSprocket::IPushButtonView*) override
        {
            ++fPresses;
            // The exception starts inside a window procedure that the system called. It must be
            // caught in the library, since C++ exceptions must not unwind through the system's
            // frames.
            throw std::runtime_error("pressed");
        }
        int fPresses = 0;
    } handler;
    NSSprocket::TPushButtonRecord record{{0, 0, 80, 24}};
    Fill(record.fTitle, L"Go");
    record.fEnabled = 1;
    u32 status = 0;
    NSSprocket::IPushButtonView* button =
        fSprocket->CreatePushButton(&fParent, &handler, &record, 0, 87, 96, 88, 96, 115, "go", &status);
    ASSERT_NE(button, nullptr);
    HWND control = OnlyControl(fParent.fWindow);

    // The second click shows that the first failure left nothing stuck, such as a flag that says a
    // press is still being handled.
    for (int i = 0; i < 2; ++i)
        EXPECT_NO_THROW(SendMessageW(control, BM_CLICK, 0, 0));
    EXPECT_EQ(handler.fPresses, 2) << "the button goes on hearing its clicks";

    button->Release(1);
}

TEST_F(Sprocket, AProgressViewShowsThousandthsOfTheWhole)
{
    NSSprocket::TProgressViewRecord record{{20, 100, 300, 112}, 0, 1};
    u32 status = 0;
    NSSprocket::IProgressView* progress =
        fSprocket->CreateProgressView(&fParent, &record, 87, 88, 115, "fProgressBarView", &status);
    ASSERT_EQ(status, kTrellisOK);
    HWND control = OnlyControl(fParent.fWindow);
    // With FALSE the message answers the upper limit of the range, so the bar counts to 1000.
    EXPECT_EQ(SendMessageW(control, PBM_GETRANGE, FALSE, 0), 1000);
    EXPECT_EQ(SendMessageW(control, PBM_GETPOS, 0, 0), 0);

    struct Case
    {
        u32 value;
        LRESULT shown;
    };
    // 5000 is beyond the range: the bar stops at 1000.
    for (const Case& c : {Case{250, 250}, Case{1000, 1000}, Case{5000, 1000}, Case{0, 0}})
    {
        record.fValue = c.value;
        ASSERT_EQ(progress->SetProperties(&record), kTrellisOK);
        EXPECT_EQ(SendMessageW(control, PBM_GETPOS, 0, 0), c.shown) << c.value;
        NSSprocket::TProgressViewRecord read{};
        ASSERT_EQ(progress->GetProperties(&read), kTrellisOK);
        // For the value 5000 this means that the record reads back 5000 although the bar shows
        // 1000. The value must therefore be kept apart from the control.
        EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0) << c.value;
    }
    progress->Release(1);
}

TEST_F(Sprocket, AStaticTextShowsItsTextAligned)
{
    NSSprocket::TStaticTextRecord record{{4, 4, 204, 20}};
    Fill(record.fText, L"Tessaro & K42");
    record.fAlignment = NSSprocket::kAlignmentRight;
    record.fStyle = NSSprocket::kTextStyleNormal;
    // This style and the fields set after it are not looked for in the control; they are given
    // values so that the byte comparison below notices if one is lost.
    record.fUnnamed2072 = 97;
    record.fUnnamed2076 = 1;
    Fill(record.fSecondText, L"second");
    u32 status = 0;
    NSSprocket::IStaticTextView* text = fSprocket->CreateStaticText(&fParent, &record, 88, 115, "label", &status);
    ASSERT_EQ(status, kTrellisOK);
    HWND control = OnlyControl(fParent.fWindow);
    EXPECT_EQ(WindowText(control), L"Tessaro & K42");
    // The alignments are numbers within the type bits and not flags of their own, so the bits are
    // masked out and compared for equality.
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK, SS_RIGHT);
    EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & SS_NOPREFIX) << "an ampersand is shown as typed";

    // The alignment has to change on the existing control, not only when one is created.
    record.fAlignment = NSSprocket::kAlignmentCenter;
    ASSERT_EQ(text->SetProperties(&record), kTrellisOK);
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
    NSSprocket::TStaticTextRecord read{};
    ASSERT_EQ(text->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0);

    // A copy of a good record, so that the alignment of 3 is the only thing wrong with it.
    NSSprocket::TStaticTextRecord bad = record;
    bad.fAlignment = 3;
    EXPECT_EQ(text->SetProperties(&bad), kTrellisInvalidArgument);
    // read still holds the values from before, but it is filled anew here, so the check sees what
    // the view holds after the refusal.
    ASSERT_EQ(text->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(read.fAlignment, NSSprocket::kAlignmentCenter) << "a refused record changes nothing";
    EXPECT_EQ(fSprocket->CreateStaticText(&fParent, &bad, 88, 115, "bad", &status), nullptr);
    EXPECT_EQ(status, kTrellisInvalidArgument);
    text->Release(1);
}

TEST_F(Sprocket, ALongTitleIsCutToItsField)
{
    NSSprocket::TPushButtonRecord record{{0, 0, 80, 24}};
    record.fEnabled = 1;
    u32 status = 0;
    NSSprocket::IPushButtonView* button =
        fSprocket->CreatePushButton(&fParent, nullptr, &record, 0, 87, 96, 88, 96, 115, "long", &status);
    ASSERT_NE(button, nullptr);
    // Longer than the record's field of 256 units and set directly on the control, so the cut has
    // to happen when the record is read: 255 characters, then the terminator at index 255.
    SetWindowTextW(OnlyControl(fParent.fWindow), std::wstring(400, L'x').c_str());
    NSSprocket::TPushButtonRecord read{};
    ASSERT_EQ(button->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(read.fTitle[254], u16('x'));
    EXPECT_EQ(read.fTitle[255], 0);
    button->Release(1);
}
TEST_F(Sprocket, ASeparatorLineRunsAlongTheLongerSideOfItsFrame)
{
    // 440 wide and 2 high, so the line is drawn horizontally. No field gives a direction; it
    // follows from the frame.
    NSSprocket::TSeparatorLineRecord record{{20, 60, 460, 62}, 1};
    u32 status = 0;
    NSSprocket::ISeparatorLineView* line =
        fSprocket->CreateSeparatorLine(&fParent, &record, 422, 422, 115, "fInputSeparatorView", &status);
    ASSERT_EQ(status, kTrellisOK);
    HWND control = OnlyControl(fParent.fWindow);
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK, SS_ETCHEDHORZ);
    // Now 2 wide and 140 high. The same control must change over to the vertical style when its
    // record is set.
    record = {{20, 60, 22, 200}, 1};
    ASSERT_EQ(line->SetProperties(&record), kTrellisOK);
    EXPECT_EQ(GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK, SS_ETCHEDVERT);
    NSSprocket::TSeparatorLineRecord read{};
    ASSERT_EQ(line->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0);
    line->Release(1);
}
// Whether the window covers the point of its parent: its rectangle, cut to its shape if it has one.
bool Covers(HWND window, POINT point)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&frame), 2);
    // PtInRect leaves out the right and bottom edges, as window rectangles do.
    if (!PtInRect(&frame, point))
        return false;
    // GetWindowRgn copies into a region that must already exist, so an empty one is made for it
    // and deleted after the test of the point.
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // ERROR means that the window has no region, so its whole rectangle counts. A region is
    // measured from the window's own corner, hence the subtraction of left and top.
    const bool inside = GetWindowRgn(window, shape) == ERROR || PtInRegion(shape, point.x - frame.left,
                                                                            point.y - frame.top);
    DeleteObject(shape);
    return inside;
}

TEST_F(Sprocket, ARadioGroupsRecordRoundTripsThroughItsButtons)
{
    auto record = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    record->fCount = 2;
    // The first item is 200 wide and the second 100, so the box around both has an area to the
    // right of the second that belongs to neither.
    const i32 frames[2][4] = {{20, 30, 220, 46}, {20, 56, 120, 72}};
    const wchar_t* labels[2] = {L"Default (Tessaro 8.2 or later)", L"Custom"};
    for (int i = 0; i < 2; ++i)
    {
        std::copy(frames[i], frames[i] + 4, record->fItems[i].fFrame);
        Fill(record->fItems[i].fLabel, labels[i]);
        Fill(record->fItems[i].fLabelAgain, labels[i]);
    }
    record->fUnnamed164872 = 1;
    CRadioHandler handler;
    u32 status = 0;
    NSSprocket::IRadioButtonGroupView* group =
        fSprocket->CreateRadioButtonGroup(&fParent, &handler, record.get(), 87, 88, 115, "radioButtonGroupView",
                                          &status);
    ASSERT_EQ(status, kTrellisOK);
    ASSERT_NE(group, nullptr);
    std::vector<HWND> buttons = OnlyControls(fParent.fWindow);
    ASSERT_EQ(buttons.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(WindowText(buttons[i]), labels[i]);
        const RECT shown = FrameInParent(buttons[i]);
        EXPECT_EQ(shown.left, frames[i][0]);
        EXPECT_EQ(shown.top, frames[i][1]);
        EXPECT_EQ(shown.right, frames[i][2]);
        EXPECT_EQ(shown.bottom, frames[i][3]);
        // fSelected was never set. The record comes zeroed from make_unique, so item 0 is the
        // selected one.
        EXPECT_EQ(SendMessageW(buttons[i], BM_GETCHECK, 0, 0), i == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    // The group covers its items only: beside the shorter one, what lies there in the parent shows.
    const HWND host = GetParent(buttons[0]);
    // (30, 60) lies in the second item, which covers 20 to 120 across and 56 to 72 down. (150, 60)
    // is right of it but still inside the group's box, which reaches to 220.
    EXPECT_TRUE(Covers(host, {30, 60}));
    EXPECT_FALSE(Covers(host, {150, 60}));
    auto read = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    ASSERT_EQ(group->GetProperties(read.get()), kTrellisOK);
    EXPECT_EQ(std::memcmp(read.get(), record.get(), sizeof(*record)), 0);

    // Moved by one offset, the second selected, a third item added.
    for (int i = 0; i < 2; ++i)
    {
        // Both edges of each axis move by the same amount, so the items keep their sizes. The
        // first item's top goes from 30 to 70.
        record->fItems[i].fFrame[0] += 5;
        record->fItems[i].fFrame[2] += 5;
        record->fItems[i].fFrame[1] += 40;
        record->fItems[i].fFrame[3] += 40;
    }
    record->fItems[2] = record->fItems[1];
    record->fItems[2].fFrame[1] += 30;
    record->fItems[2].fFrame[3] += 30;
    // Cleared before it is filled, since Fill writes no terminator: "Third" written over "Custom"
    // would read "Thirdm". fLabelAgain keeps the old text and must come back like that.
    std::fill(std::begin(record->fItems[2].fLabel), std::end(record->fItems[2].fLabel), u16(0));
    Fill(record->fItems[2].fLabel, L"Third");
    record->fCount = 3;
    record->fSelected = 1;
    ASSERT_EQ(group->SetProperties(record.get()), kTrellisOK);
    // Fetched again because the group now has another number of buttons, so the old list no longer
    // describes it.
    buttons = OnlyControls(fParent.fWindow);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(FrameInParent(buttons[0]).top, 70);
    // The second item now covers 25 to 125 across and 96 to 112 down. The shape must have followed
    // the items: (30, 100) is inside and (150, 100) is beside them.
    EXPECT_TRUE(Covers(host, {30, 100}));
    EXPECT_FALSE(Covers(host, {150, 100}));
    EXPECT_EQ(WindowText(buttons[2]), L"Third");
    EXPECT_EQ(SendMessageW(buttons[0], BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(buttons[1], BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_EQ(group->GetProperties(read.get()), kTrellisOK);
    EXPECT_EQ(std::memcmp(read.get(), record.get(), sizeof(*record)), 0);

    // Shrinking must remove the buttons past the count. The selection is set back in the same
    // record, as item 1 would lie outside a group of one.
    record->fCount = 1;
    record->fSelected = 0;
    ASSERT_EQ(group->SetProperties(record.get()), kTrellisOK);
    EXPECT_EQ(OnlyControls(fParent.fWindow).size(), 1u);
    EXPECT_TRUE(handler.fSelections.empty()) << "the program's own changes are not selections";
    group->Release(1);
    EXPECT_EQ(FindWindowExW(fParent.fWindow, nullptr, L"Sprocket.Control", nullptr), nullptr);
}

TEST_F(Sprocket, ClickingAnotherRadioButtonSelectsItAndTellsTheHandler)
{
    auto record = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    record->fCount = 3;
    for (i32 i = 0; i < 3; ++i)
    {
        // Each item is 16 high and starts 20 below the one before, so the tops are 10, 30 and 50.
        const i32 frame[4] = {10, 10 + 20 * i, 150, 26 + 20 * i};
        std::copy(frame, frame + 4, record->fItems[i].fFrame);
        Fill(record->fItems[i].fLabel, L"choice");
    }
    CRadioHandler handler;
    u32 status = 0;
    NSSprocket::IRadioButtonGroupView* group =
        fSprocket->CreateRadioButtonGroup(&fParent, &handler, record.get(), 87, 88, 115, "group", &status);
    ASSERT_NE(group, nullptr);
    const std::vector<HWND> buttons = OnlyControls(fParent.fWindow);
    ASSERT_EQ(buttons.size(), 3u);
    // Reads the check marks from the buttons themselves, so a group that only remembers its
    // selection without showing it would fail.
    const auto checked = [&]
    {
        std::vector<bool> states;
        for (HWND button : buttons)
            states.push_back(SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED);
        return states;
    };

    SendMessageW(buttons[2], BM_CLICK, 0, 0);
    // Exactly one entry, although the handler writes the record back during the call.
    EXPECT_EQ(handler.fSelections, std::vector<u16>{2});
    EXPECT_EQ(handler.fGroup, group);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));

    SendMessageW(buttons[2], BM_CLICK, 0, 0);
    EXPECT_EQ(handler.fSelections.size(), 1u) << "the selected item clicked again changes nothing";

    // Repeats the selection with mouse messages instead of BM_CLICK, and goes from item 2 to item
    // 1, so the old mark has to be cleared upwards as well.
    SendMessageW(buttons[1], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(buttons[1], WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(handler.fSelections, (std::vector<u16>{2, 1}));
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    auto read = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    ASSERT_EQ(group->GetProperties(read.get()), kTrellisOK);
    EXPECT_EQ(read->fSelected, 1u);
    group->Release(1);
}

TEST_F(Sprocket, ARadioGroupRefusesItemsItCannotHoldAndASelectionOutsideThem)
{
    auto record = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    record->fCount = 2;
    record->fItems[0] = {{0, 0, 80, 16}};
    record->fItems[1] = {{0, 20, 80, 36}};
    // 65 items and 0xFFFF items are more than a record holds. A selection equal to the count, as
    // in {2, 2}, is the first index outside the group.
    struct
    {
        u16 fCount;
        u16 fSelected;
    } const kRefused[] = {{65, 0}, {0xFFFF, 0}, {2, 2}, {1, 7}};
    u32 status = 0;
    for (const auto& c : kRefused)
    {
        // Only the two numbers differ from a good record, so the refusal cannot come from the
        // frames.
        auto bad = std::make_unique<NSSprocket::TRadioButtonGroupRecord>(*record);
        bad->fCount = c.fCount;
        bad->fSelected = c.fSelected;
        EXPECT_EQ(fSprocket->CreateRadioButtonGroup(&fParent, nullptr, bad.get(), 87, 88, 115, "bad", &status),
                  nullptr);
        EXPECT_EQ(status, kTrellisInvalidArgument) << c.fCount << " " << c.fSelected;
    }
    // None of the refused creations may leave a host window behind.
    EXPECT_EQ(FindWindowExW(fParent.fWindow, nullptr, L"Sprocket.Control", nullptr), nullptr);

    NSSprocket::IRadioButtonGroupView* group =
        fSprocket->CreateRadioButtonGroup(&fParent, nullptr, record.get(), 87, 88, 115, "group", &status);
    ASSERT_NE(group, nullptr);
    // The same records again, now set on an existing group, which has to check them before it
    // changes a button.
    for (const auto& c : kRefused)
    {
        auto bad = std::make_unique<NSSprocket::TRadioButtonGroupRecord>(*record);
        bad->fCount = c.fCount;
        bad->fSelected = c.fSelected;
        EXPECT_EQ(group->SetProperties(bad.get()), kTrellisInvalidArgument) << c.fCount << " " << c.fSelected;
    }
    auto read = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    ASSERT_EQ(group->GetProperties(read.get()), kTrellisOK);
    EXPECT_EQ(std::memcmp(read.get(), record.get(), sizeof(*record)), 0) << "a refused record changes nothing";
    SendMessageW(OnlyControls(fParent.fWindow)[1], BM_CLICK, 0, 0); // no handler: the click only selects
    ASSERT_EQ(group->GetProperties(read.get()), kTrellisOK);
    EXPECT_EQ(read->fSelected, 1u);

    // An empty group is allowed with a selection of 0, although no item has that index. All its
    // buttons must go.
    record->fCount = 0;
    record->fSelected = 0;
    ASSERT_EQ(group->SetProperties(record.get()), kTrellisOK);
    EXPECT_EQ(GetWindow(FindWindowExW(fParent.fWindow, nullptr, L"Sprocket.Control", nullptr), GW_CHILD), nullptr);
    group->Release(1);
}

// Builds on a zeroed record, so that its texts are terminated and its bytes can be compared. The
// second text and the unnamed field get values only so that their loss on a round trip would show.
NSSprocket::TTextFieldRecord FieldRecord(const wchar_t* text, u32 start, u32 end, u8 singleLine)
{
    NSSprocket::TTextFieldRecord record{{10, 10, 200, 30}};
    Fill(record.fText, text);
    record.fSelectionStart = start;
    record.fSelectionEnd = end;
    record.fSingleLine = singleLine;
    record.fUnnamed2076 = 1;
    Fill(record.fSecondText, L"second");
    return record;
}

// Takes the positions through pointers, because the message's return value packs both into 16 bits
// each.
std::pair<DWORD, DWORD> SelectionOf(HWND control)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(control, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return {start, end};
}

// Sends the characters without key presses. Each one is handled before the next is sent, so a text
// of four characters can cause four separate changes.
void Type(HWND control, const std::wstring& keys)
{
    for (wchar_t key : keys)
        SendMessageW(control, WM_CHAR, key, 1);
}

// Needs the clipboard to be free: opening it fails while another window holds it open. The fatal
// check leaves only this function, so the calling test still goes on.
void EmptyTheClipboard(HWND owner)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    CloseClipboard();
}

// Adds a listening handler and the edit control of the field made last.
class SprocketTextField : public Sprocket
{
protected:
    // OnlyControl allows a single host in the parent, so a test has to release one field before it
    // makes the next.
    NSSprocket::ITextFieldView* Make(const NSSprocket::TTextFieldRecord& record, u8 flags = 0)
    {
        u32 status = 0;
        NSSprocket::ITextFieldView* field =
            fSprocket->CreateTextField(&fParent, &fHandler, &record, 87, 88, 115, flags, "fUserName", &status);
        EXPECT_EQ(status, kTrellisOK);
        EXPECT_NE(field, nullptr);
        fControl = field ? OnlyControl(fParent.fWindow) : nullptr;
        return field;
    }

    CFieldHandler fHandler;
    HWND fControl = nullptr;
};

TEST_F(SprocketTextField, ItsRecordRoundTripsThroughTheEditControl)
{
    struct
    {
        const wchar_t* fText;
        u32 fStart;
        u32 fEnd;
        u8 fSingleLine;
        u8 fFlags;
        LONG_PTR fStyles; // the control's styles that tell the kind of field
    } const kCases[] = {
        {L"Administrator", 2, 5, 1, 0, 0},
        {L"one\r\ntwo", 0, 8, 0, 0, ES_MULTILINE},
        {L"secret", 6, 6, 1, NSSprocket::kTextFieldPassword, ES_PASSWORD},
        {L"", 0, 0, 1, 0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << "field " << int(&c - kCases));
        // The second case selects all 8 units of its text, counting the line break as two. The
        // third puts the caret at the end of a password.
        const NSSprocket::TTextFieldRecord record = FieldRecord(c.fText, c.fStart, c.fEnd, c.fSingleLine);
        NSSprocket::ITextFieldView* field = Make(record, c.fFlags);
        ASSERT_NE(field, nullptr);
        wchar_t className[16] = {};
        GetClassNameW(fControl, className, 16);
        // Compared without case because class names are not case-sensitive and the system may
        // report another spelling than the one used to create the control.
        EXPECT_EQ(_wcsicmp(className, L"Edit"), 0);
        EXPECT_EQ(GetWindowLongPtrW(fControl, GWL_STYLE) & (ES_MULTILINE | ES_PASSWORD), c.fStyles);
        EXPECT_EQ(WindowText(fControl), c.fText);
        EXPECT_EQ(SelectionOf(fControl), std::make_pair(DWORD(c.fStart), DWORD(c.fEnd)));
        NSSprocket::TTextFieldRecord read{};
        ASSERT_EQ(field->GetProperties(&read), kTrellisOK);
        EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0) << "the masked text reads back plain";
        field->Release(1);
    }

    NSSprocket::TTextFieldRecord record = FieldRecord(L"Administrator", 0, 0, 1);
    NSSprocket::ITextFieldView* field = Make(record);
    ASSERT_NE(field, nullptr);
    // The selection runs from 7 back to 1. The control reports it in ascending order as 1 to 7, so
    // the view must remember the direction to give the record back unchanged.
    record = FieldRecord(L"Tessaro", 7, 1, 1);
    record.fFrame[3] = 40;
    ASSERT_EQ(field->SetProperties(&record), kTrellisOK);
    EXPECT_EQ(WindowText(fControl), L"Tessaro");
    EXPECT_EQ(SelectionOf(fControl), std::make_pair(DWORD(1), DWORD(7)));
    NSSprocket::TTextFieldRecord read{};
    ASSERT_EQ(field->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof(record)), 0) << "a selection written backwards reads back so";

    // Replaces "Tes" in "Tessaro" with "X", giving "Xsaro" with the caret at 1. After the user's
    // change the record must follow the control and no longer the selection that was set.
    SendMessageW(fControl, EM_SETSEL, 0, 3);
    Type(fControl, L"X");
    ASSERT_EQ(field->GetProperties(&read), kTrellisOK);
    // Six units are five letters and the terminator. Including it shows that nothing of the longer
    // old text follows.
    EXPECT_EQ(std::wstring(read.fText, read.fText + 6), std::wstring(L"Xsaro", 6)) << "with its terminator";
    EXPECT_EQ(read.fSelectionStart, 1u);
    EXPECT_EQ(read.fSelectionEnd, 1u);
    EXPECT_EQ(read.fFrame[3], 40);
    // The one change is the typed letter; neither creating the field nor setting its record counts
    // as one.
    EXPECT_TRUE(fHandler.fTexts.size() == 1) << "the program's own records are no changes of the user";
    field->Release(1);
    EXPECT_EQ(FindWindowExW(fParent.fWindow, nullptr, L"Sprocket.Control", nullptr), nullptr);
}

TEST_F(SprocketTextField, TypedTextTellsTheHandlerWhichMayHoldItToALength)
{
    fHandler.fLimit = 3;
    NSSprocket::ITextFieldView* field = Make(FieldRecord(L"", 0, 0, 1));
    ASSERT_NE(field, nullptr);
    Type(fControl, L"abcd");
    // The fourth entry shows the text as it was before the cut: the field asks the handler about
    // "abcd" and only then shows "abc".
    EXPECT_EQ(fHandler.fTexts, (std::vector<std::wstring>{L"a", L"ab", L"abc", L"abcd"}));
    EXPECT_EQ(fHandler.fField, field);
    EXPECT_EQ(WindowText(fControl), L"abc") << "the field shows the handler's answer";
    // The caret stood at 4 after the last letter and was moved to 3 with the cut.
    EXPECT_EQ(SelectionOf(fControl), std::make_pair(DWORD(3), DWORD(3)));
    NSSprocket::TTextFieldRecord read{};
    ASSERT_EQ(field->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(read.fText[2], u16('c'));
    EXPECT_EQ(read.fText[3], 0);
    // Showing the shortened text changes the control again. Were that reported, a fifth entry
    // would follow.
    EXPECT_EQ(fHandler.fTexts.size(), 4u) << "the answer shown is no new change";
    field->Release(1);
}

TEST_F(SprocketTextField, TypingStopsAtWhatTheRecordHolds)
{
    // Higher than the field can ever reach, so the handler cuts nothing and the stop must come
    // from the field itself.
    fHandler.fLimit = 5000;
    // Fills the record completely: 1023 characters and the terminator at index 1023. The caret is
    // at the end, so the typed letters would be appended there.
    const std::wstring full(NSSprocket::kTextFieldMaxLength, L'n');
    NSSprocket::ITextFieldView* field = Make(FieldRecord(full.c_str(), 1023, 1023, 1));
    ASSERT_NE(field, nullptr);
    Type(fControl, L"xy");
    EXPECT_EQ(GetWindowTextLengthW(fControl), int(NSSprocket::kTextFieldMaxLength));
    NSSprocket::TTextFieldRecord read{};
    ASSERT_EQ(field->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(read.fText[1022], u16('n'));
    EXPECT_EQ(read.fText[1023], 0);
    field->Release(1);
}

TEST_F(SprocketTextField, EnterIsTheActionOfASingleLineFieldAndALineBreakInAMultiLineOne)
{
    NSSprocket::ITextFieldView* single = Make(FieldRecord(L"name", 4, 4, 1));
    ASSERT_NE(single, nullptr);
    Type(fControl, L"\r");
    // 13 is the carriage return that was typed. The action gets the key, and the text must stay as
    // it is.
    EXPECT_EQ(fHandler.fActions, std::vector<u32>{13});
    EXPECT_EQ(fHandler.fField, single);
    EXPECT_EQ(WindowText(fControl), L"name");
    EXPECT_TRUE(fHandler.fTexts.empty());
    // Released before the second field is made, since Make looks for the only control in the
    // parent.
    single->Release(1);

    NSSprocket::ITextFieldView* multi = Make(FieldRecord(L"name", 4, 4, 0));
    ASSERT_NE(multi, nullptr);
    Type(fControl, L"\rx");
    // Still the one action of the single-line field: Enter in the multi-line field is not reported
    // as an action but becomes text.
    EXPECT_EQ(fHandler.fActions.size(), 1u);
    EXPECT_EQ(WindowText(fControl), L"name\r\nx");
    multi->Release(1);
}

TEST_F(SprocketTextField, KeysPressedReachTheFieldAsTheMessageLoopTranslatesThem)
{
    NSSprocket::ITextFieldView* field = Make(FieldRecord(L"", 0, 0, 1));
    ASSERT_NE(field, nullptr);
    for (WPARAM key : {WPARAM('K'), WPARAM('4'), WPARAM(VK_RETURN)})
    {
        // Bits 16 to 23 of the parameter hold the scan code and the low bits the repeat count,
        // here 1. The released key also sets the two top bits: it was down before and is now going
        // up.
        const LPARAM scan = LPARAM(MapVirtualKeyW(UINT(key), MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(fControl, WM_KEYDOWN, key, scan | 1);
        PostMessageW(fControl, WM_KEYUP, key, scan | 1 | (LPARAM(3) << 30));
    }
    MSG message;
    // Ends when the queue is empty and so never waits. TranslateMessage posts the character of a
    // key press into the same queue, and a later round of this loop delivers it.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The letter is lower case because no Shift is held. Enter adds no third text, only the action
    // checked next.
    EXPECT_EQ(fHandler.fTexts, (std::vector<std::wstring>{L"k", L"k4"}));
    EXPECT_EQ(fHandler.fActions, std::vector<u32>{13});
    field->Release(1);
}

// The platform control of the view of that name in the window.
HWND ControlNamed(HWND parent, const char* name)
{
    // Walks through the hosts of the parent. A host without a name property is passed over, and
    // null is answered when no name matches.
    for (HWND host = FindWindowExW(parent, nullptr, L"Sprocket.Control", nullptr); host;
         host = FindWindowExW(parent, host, L"Sprocket.Control", nullptr))
        if (const auto* hostName = static_cast<const char*>(GetPropW(host, kViewNameProperty));
            hostName && std::strcmp(hostName, name) == 0)
            return GetWindow(host, GW_CHILD);
    return nullptr;
}

// Handles everything that is queued and returns without waiting. Showing and activating a window
// leaves messages that have to run before the focus can be checked.
void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Tab pressed in the focused control, with Shift held or not; answers the control that has the
// focus then.
HWND PressTab(bool shift)
{
    BYTE keys[256] = {};
    // The key table belongs to this thread, and GetKeyState reads it. Changing it is how a sent
    // message can appear to come with Shift held; 0x80 is the bit for a key that is down.
    GetKeyboardState(keys);
    const BYTE shiftBefore = keys[VK_SHIFT];
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // Both messages go to the control that had the focus at the start, even if the key press has
    // already moved the focus on. The tab character thus reaches a control that must swallow it.
    const HWND focused = GetFocus();
    SendMessageW(focused, WM_KEYDOWN, VK_TAB, 1);
    SendMessageW(focused, WM_CHAR, L'\t', 1);
    // The previous state is put back, so that a held Shift does not reach later keys or tests.
    keys[VK_SHIFT] = shiftBefore;
    SetKeyboardState(keys);
    return GetFocus();
}

TEST_F(Sprocket, TabGoesRoundTheControlsThatJoinedTheNavigationInTheOrderTheyJoined)
{
    CFieldHandler fieldHandler;
    CButtonHandler buttonHandler;
    const auto field = [&](const char* name, const wchar_t* text)
    {
        u32 status = 0;
        const NSSprocket::TTextFieldRecord record = FieldRecord(text, 0, 0, 1);
        NSSprocket::ITextFieldView* made =
            fSprocket->CreateTextField(&fParent, &fieldHandler, &record, 87, 88, 115, 0, name, &status);
        EXPECT_EQ(status, kTrellisOK);
        return made;
    };
    NSSprocket::TPushButtonRecord buttonRecord{{0, 200, 80, 224}};
    Fill(buttonRecord.fTitle, L"OK");
    buttonRecord.fEnabled = 1;
    // The button is created before the fields but joins after them, so the walk below can tell the
    // order of joining from the order of creation.
    u32 status = 0;
    NSSprocket::IPushButtonView* ok =
        fSprocket->CreatePushButton(&fParent, &buttonHandler, &buttonRecord, 0, 87, 96, 88, 96, 115, "ok", &status);
    NSSprocket::ITextFieldView* user = field("user", L"name");
    NSSprocket::ITextFieldView* password = field("password", L"");
    NSSprocket::ITextFieldView* alone = field("alone", L"");
    ASSERT_TRUE(ok && user && password && alone);
    // Found by name because four hosts share the parent here, which OnlyControl would report as a
    // failure.
    const HWND okControl = ControlNamed(fParent.fWindow, "ok");
    const HWND userControl = ControlNamed(fParent.fWindow, "user");
    const HWND passwordControl = ControlNamed(fParent.fWindow, "password");
    const HWND aloneControl = ControlNamed(fParent.fWindow, "alone");

    // The ring is user, password, ok. The field named "alone" exists but never joins.
    EXPECT_EQ(user->JoinKeyboardNavigation(), kTrellisOK);
    EXPECT_EQ(password->JoinKeyboardNavigation(), kTrellisOK);
    EXPECT_EQ(ok->JoinKeyboardNavigation(), kTrellisOK);
    // The window does not show yet: the field takes the focus once it does.
    EXPECT_EQ(user->TakeFocus(), kTrellisOK);
    EXPECT_NE(GetFocus(), userControl);
    ShowWindow(fParent.fWindow, SW_SHOW);
    SetForegroundWindow(fParent.fWindow);
    // Lets the messages of showing and activating run, during which the focus that was asked for
    // earlier is given.
    PumpMessages();
    EXPECT_EQ(GetFocus(), userControl);
    // The record asked for a caret at 0, so the selection of all four characters comes from taking
    // the focus.
    EXPECT_EQ(SelectionOf(userControl), (std::pair<DWORD, DWORD>{0, 4}));

    EXPECT_EQ(PressTab(false), passwordControl);
    EXPECT_EQ(PressTab(false), okControl);
    EXPECT_EQ(PressTab(false), userControl) << "round to the first, past the field that did not join";
    // With Shift the walk goes backwards: from the first control round to the last one, then on to
    // the one before it.
    EXPECT_EQ(PressTab(true), okControl);
    EXPECT_EQ(PressTab(true), passwordControl);
    EXPECT_EQ(WindowText(passwordControl), L"") << "Tab is no character of a joined field";
    EXPECT_TRUE(fieldHandler.fTexts.empty());

    // A greyed button is passed by.
    buttonRecord.fEnabled = 0;
    // The focus is on the password field, whose next neighbour is the button now disabled, so Tab
    // has to go on to the user field.
    EXPECT_EQ(ok->SetProperties(&buttonRecord), kTrellisOK);
    EXPECT_EQ(PressTab(false), userControl);

    // A field that did not join keeps Tab to itself.
    SetFocus(aloneControl);
    EXPECT_EQ(PressTab(false), aloneControl);

    // The fields are released while the button is still part of the ring, so the ring must cope
    // with losing its members one at a time.
    alone->Release(1);
    password->Release(1);
    user->Release(1);
    ok->Release(1);
}

TEST_F(SprocketTextField, EditOperationsMoveTextThroughTheClipboard)
{
    NSSprocket::ITextFieldView* field = Make(FieldRecord(L"hello world", 0, 5, 1));
    ASSERT_NE(field, nullptr);
    EmptyTheClipboard(fParent.fWindow);
    // Neither 0 nor 1, so the check shows that the library wrote an answer.
    u32 canPaste = 7;
    ASSERT_EQ(field->CanPaste(&canPaste), kTrellisOK);
    EXPECT_EQ(canPaste, 0u);

    // The same copy event is handed to all four operations below. What happens must therefore
    // follow from the method called and not from the command in the event.
    const NSTrellis::TCommandEvent event{NSTrellis::kCommandEventKind, NSTrellis::kEditCommandCopy};
    ASSERT_EQ(field->Copy(&event, 0, 0), kTrellisOK);
    EXPECT_EQ(ClipboardText(), L"hello");
    ASSERT_EQ(field->CanPaste(&canPaste), kTrellisOK);
    EXPECT_EQ(canPaste, 1u);
    EXPECT_TRUE(fHandler.fTexts.empty()) << "a copy changes no text";

    // Selects the last six characters, " world" with its space, so that pasting it twice gives
    // evenly spaced words.
    SendMessageW(fControl, EM_SETSEL, 5, 11);
    ASSERT_EQ(field->Cut(&event, 0, 0), kTrellisOK);
    EXPECT_EQ(WindowText(fControl), L"hello");
    EXPECT_EQ(ClipboardText(), L" world");
    // The cut left the caret at the end of "hello", and each paste moves it behind what was
    // pasted.
    ASSERT_EQ(field->Paste(&event, 0, 0), kTrellisOK);
    ASSERT_EQ(field->Paste(&event, 0, 0), kTrellisOK);
    EXPECT_EQ(WindowText(fControl), L"hello world world");
    SendMessageW(fControl, EM_SETSEL, 0, 6);
    ASSERT_EQ(field->Clear(&event, 0, 0), kTrellisOK);
    EXPECT_EQ(WindowText(fControl), L"world world");
    EXPECT_EQ(ClipboardText(), L" world") << "clear leaves the clipboard alone";
    // One entry each for the cut, the two pastes and the clear. Unlike a record the program sets,
    // these operations are reported as changes.
    EXPECT_EQ(fHandler.fTexts, (std::vector<std::wstring>{L"hello", L"hello world", L"hello world world",
                                                          L"world world"}));
    EXPECT_EQ(field->CanPaste(nullptr), kTrellisInvalidArgument);
    field->Release(1);
}

TEST_F(SprocketTextField, EditShortcutsGoToTheHandlerFirst)
{
    NSSprocket::ITextFieldView* field = Make(FieldRecord(L"abc def", 1, 2, 1));
    ASSERT_NE(field, nullptr);
    fHandler.fTakeCommands = true;
    // The control characters that Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V produce, in this order.
    Type(fControl, L"\x01\x03\x18\x16");
    EXPECT_EQ(fHandler.fCommands, (std::vector<u32>{NSTrellis::kEditCommandSelectAll, NSTrellis::kEditCommandCopy,
                                                     NSTrellis::kEditCommandCut, NSTrellis::kEditCommandPaste}));
    EXPECT_EQ(WindowText(fControl), L"abc def") << "the handler took them all";
    // Select all was taken by the handler too, so the selection from the record must still stand.
    EXPECT_EQ(SelectionOf(fControl), std::make_pair(DWORD(1), DWORD(2)));

    fHandler.fTakeCommands = false;
    // Now the handler declines, so the field acts itself: all 7 characters are selected and then
    // copied.
    Type(fControl, L"\x01\x03");
    EXPECT_EQ(SelectionOf(fControl), std::make_pair(DWORD(0), DWORD(7)));
    EXPECT_EQ(ClipboardText(), L"abc def");
    SendMessageW(fControl, EM_SETSEL, 3, 7);
    // Cuts " def", which the two pastes below put back twice.
    Type(fControl, L"\x18");
    EXPECT_EQ(WindowText(fControl), L"abc");
    Type(fControl, L"\x16\x16");
    EXPECT_EQ(WindowText(fControl), L"abc def def");
    // Four commands that were taken, then two, one and two that were declined: the handler is
    // asked in either case.
    EXPECT_EQ(fHandler.fCommands.size(), 9u);
    field->Release(1);
}

TEST_F(SprocketTextField, RecordsItCannotShowAreRefused)
{
    const NSSprocket::TTextFieldRecord good = FieldRecord(L"name", 1, 3, 1);
    NSSprocket::TTextFieldRecord unterminated = good;
    // Overwrites the last unit too, so no terminator is left anywhere in the field.
    std::fill(std::begin(unterminated.fText), std::end(unterminated.fText), u16('z'));
    // A selection that is valid for any text, so that only the missing terminator can cause the
    // refusal.
    unterminated.fSelectionStart = unterminated.fSelectionEnd = 0;
    struct
    {
        const char* fWhat;
        NSSprocket::TTextFieldRecord fRecord;
        // False for the last case: a multi-line record is good for a new field but not for an
        // existing single-line one, whose kind cannot be changed by its record.
        bool fRefusedAtCreation;
    } const kCases[] = {
        {"selection start past the text", FieldRecord(L"name", 5, 1, 1), true},
        {"selection end past the text", FieldRecord(L"name", 0, 9, 1), true},
        {"a text without its terminator", unterminated, true},
        {"a single-line flag of 2", FieldRecord(L"name", 0, 0, 2), true},
        {"a multi-line record for a single-line field", FieldRecord(L"name", 0, 0, 0), false},
    };
    u32 status = 0;
    for (const auto& c : kCases)
    {
        if (!c.fRefusedAtCreation)
            continue;
        EXPECT_EQ(fSprocket->CreateTextField(&fParent, &fHandler, &c.fRecord, 87, 88, 115, 0, "bad", &status),
                  nullptr)
            << c.fWhat;
        EXPECT_EQ(status, kTrellisInvalidArgument) << c.fWhat;
    }
    EXPECT_EQ(fSprocket->CreateTextField(&fParent, &fHandler, nullptr, 87, 88, 115, 0, "bad", &status), nullptr);
    EXPECT_EQ(status, kTrellisInvalidArgument);
    // No refused creation may have left a window behind. Make below depends on it too, as it
    // expects its field to be the only one.
    EXPECT_EQ(FindWindowExW(fParent.fWindow, nullptr, L"Sprocket.Control", nullptr), nullptr);

    NSSprocket::ITextFieldView* field = Make(good);
    ASSERT_NE(field, nullptr);
    // All five cases apply here, since the field was made as a single-line one.
    for (const auto& c : kCases)
        EXPECT_EQ(field->SetProperties(&c.fRecord), kTrellisInvalidArgument) << c.fWhat;
    EXPECT_EQ(field->SetProperties(nullptr), kTrellisInvalidArgument);
    NSSprocket::TTextFieldRecord read{};
    ASSERT_EQ(field->GetProperties(&read), kTrellisOK);
    EXPECT_EQ(std::memcmp(&read, &good, sizeof(good)), 0) << "a refused record changes nothing";
    EXPECT_TRUE(fHandler.fTexts.empty());
    field->Release(1);
}

TEST_F(Sprocket, TextIsMeasuredAsTheTextFieldThatShowsItWhole)
{
    const auto measure = [&](const wchar_t* text, u32 width)
    {
        // Copies the terminator as well, hence the + 1, because the library takes the text without
        // a length.
        std::vector<u16> units(text, text + wcslen(text) + 1);
        // Starts at -1, so that a size the library did not write would show up in the comparisons.
        std::array<i32, 2> size{-1, -1};
        EXPECT_EQ(fSprocket->MeasureTextLines(units.data(), width, 87, 88, size.data()), kTrellisOK);
        return size;
    };
    const auto empty = measure(L"", 0);
    const auto word = measure(L"word", 0);
    const auto two = measure(L"word\nword", 0);
    // The height one more line adds. Borders and margins are the same in both measurements and
    // cancel out in the difference.
    const i32 pitch = two[1] - word[1];
    EXPECT_GT(pitch, 0);
    EXPECT_EQ(empty[1], word[1]) << "an empty text is one line";
    EXPECT_GT(word[0], empty[0]);
    EXPECT_GT(empty[0], 0) << "the field's border and margins";
    EXPECT_GT(word[1], pitch) << "a field is taller than a line of its text";
    EXPECT_EQ(two[0], word[0]);
    EXPECT_EQ(measure(L"word\nword\nword", 0)[1] - two[1], pitch);
    const auto both = measure(L"word word", 0);
    EXPECT_GT(both[0], word[0]);
    // Room for one word and 2 more is too little for both words, so the text breaks into two
    // lines. The zero passed elsewhere means that the width sets no limit.
    EXPECT_EQ(measure(L"word word", u32(word[0] + 2))[1], two[1]) << "wrapped to the field's width";
    // The exact width that was measured must be enough; a rounding error of one unit would break
    // the line here.
    EXPECT_EQ(measure(L"word word", u32(both[0]))[1], word[1]) << "a field as wide as the text needs one line";

    // A field just one line high takes that line and the margin of the program's single-line rule.
    u32 status = 0;
    // The field gets exactly the measured height of one line, which ties the measurement to a real
    // control.
    NSSprocket::TTextFieldRecord record{{0, 0, 100, word[1]}};
    record.fSingleLine = 1;
    NSSprocket::ITextFieldView* field =
        fSprocket->CreateTextField(&fParent, nullptr, &record, 87, 88, 115, 0, "fUserName", &status);
    ASSERT_NE(field, nullptr);
    RECT client{};
    GetClientRect(OnlyControl(fParent.fWindow), &client);
    EXPECT_GE(client.bottom, pitch) << "the field's inside holds a line";
    field->Release(1);

    std::array<i32, 2> size{};
    EXPECT_EQ(fSprocket->MeasureTextLines(nullptr, 0, 87, 88, size.data()), kTrellisInvalidArgument);
    const u16 text[] = {u'w', 0};
    EXPECT_EQ(fSprocket->MeasureTextLines(text, 0, 87, 88, nullptr), kTrellisInvalidArgument);
}

TEST_F(Sprocket, AButtonIsMeasuredByItsTitleAndTheLeastSizeOfItsContent)
{
    const auto measure = [&](const wchar_t* text, i32 width, i32 height)
    {
        std::vector<u16> units(text, text + wcslen(text) + 1);
        const i32 limit[2] = {width, height};
        std::array<i32, 2> size{-1, -1};
        EXPECT_EQ(fSprocket->MeasureText(units.data(), limit, 87, 96, 88, 96, size.data()), kTrellisOK) << text;
        return size;
    };
    const auto stop = measure(L"Stop", 0, 0);
    const auto create = measure(L"Create Vantle\x2026", 0, 0);
    const auto empty = measure(L"", 0, 0);
    EXPECT_GT(create[0], stop[0]);
    // The ellipsis and the longer title change only the width; each title is one line.
    EXPECT_EQ(create[1], stop[1]);
    EXPECT_EQ(empty[1], stop[1]) << "an empty title is one line high";
    EXPECT_GT(empty[0], 0) << "the button's margins";
    EXPECT_LT(empty[0], stop[0]);

    const auto icon = measure(L"", 64, 48);
    // The empty title isolates the margins, so the content's least width of 64 must be added to
    // them without loss.
    EXPECT_EQ(icon[0] - empty[0], 64) << "the content's least width";
    EXPECT_GT(icon[1], 48);
    // Once the content is higher than a line of text, the button grows with it one for one.
    EXPECT_EQ(measure(L"", 64, 49)[1], icon[1] + 1) << "the content's least height, past a line's";
    EXPECT_EQ(measure(L"Stop", 1, 1), stop) << "a least size below the title's changes nothing";
    // A small icon's button and a titled button stand in one row of the window: one height.
    EXPECT_EQ(measure(L"", 16, 16)[1], stop[1]) << "a button is the standard height its content fits in";

    // A button of the measured size shows its title whole.
    NSSprocket::TPushButtonRecord record{{0, 0, create[0], create[1]}};
    Fill(record.fTitle, L"Create Vantle\x2026");
    record.fEnabled = 1;
    u32 status = 0;
    NSSprocket::IPushButtonView* button =
        fSprocket->CreatePushButton(&fParent, nullptr, &record, 98, 87, 96, 88, 96, 115, "fCreateVantleButton",
                                    &status);
    ASSERT_NE(button, nullptr);
    const HWND control = OnlyControl(fParent.fWindow);
    const HDC context = GetDC(control);
    // Measures with the control's own font, as a new device context would otherwise use its
    // default one. The previous font is selected again before the context is given back.
    const HGDIOBJ previous = SelectObject(context, HGDIOBJ(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE title{};
    // 14 is the length of the title: 13 characters and the ellipsis as one.
    GetTextExtentPoint32W(context, L"Create Vantle\x2026", 14, &title);
    SelectObject(context, previous);
    ReleaseDC(control, context);
    RECT client{};
    GetClientRect(control, &client);
    // The 8 and 4 stand for the button's frame: the title must fit with that much to spare, not
    // just barely.
    EXPECT_GT(client.right, title.cx + 8) << "room for the title inside the button's frame";
    EXPECT_GT(client.bottom, title.cy + 4);
    button->Release(1);

    std::array<i32, 2> size{};
    const u16 text[] = {u'w', 0};
    const i32 limit[2] = {0, 0};
    // Margins added to this width would overflow 32 bits, so it must be refused before anything is
    // added. A negative least size is refused likewise.
    const i32 huge[2] = {0x7FFFFFFF, 0};
    const i32 negative[2] = {0, -1};
    EXPECT_EQ(fSprocket->MeasureText(nullptr, limit, 87, 96, 88, 96, size.data()), kTrellisInvalidArgument);
    EXPECT_EQ(fSprocket->MeasureText(text, nullptr, 87, 96, 88, 96, size.data()), kTrellisInvalidArgument);
    EXPECT_EQ(fSprocket->MeasureText(text, limit, 87, 96, 88, 96, nullptr), kTrellisInvalidArgument);
    EXPECT_EQ(fSprocket->MeasureText(text, huge, 87, 96, 88, 96, size.data()), kTrellisInvalidArgument);
    EXPECT_EQ(fSprocket->MeasureText(text, negative, 87, 96, 88, 96, size.data()), kTrellisInvalidArgument);
}

TEST_F(Sprocket, ARadioButtonIsMeasuredToShowItsLabelWholeBesideItsGlyph)
{
    const auto measure = [&](const wchar_t* label)
    {
        std::vector<u16> units(label, label + wcslen(label) + 1);
        std::array<i32, 2> size{-1, -1};
        EXPECT_EQ(fSprocket->MeasureRadioButton(units.data(), 87, 88, size.data()), kTrellisOK) << label;
        return size;
    };
    const wchar_t* labels[2] = {L"Default (Tessaro 8.2 or later)", L"Custom"};
    // Kept for the layout below: the real buttons get exactly these sizes.
    const std::array<i32, 2> sizes[2] = {measure(labels[0]), measure(labels[1])};
    const auto empty = measure(L"");
    EXPECT_GT(sizes[0][0], sizes[1][0]);
    EXPECT_GT(sizes[1][0], empty[0]);
    EXPECT_GT(empty[0], 0) << "the glyph's width";
    EXPECT_EQ(sizes[0][1], sizes[1][1]);
    EXPECT_EQ(empty[1], sizes[1][1]) << "one line high, label or not";

    // The items laid out at their measured sizes, one below the other, show their labels whole.
    auto record = std::make_unique<NSSprocket::TRadioButtonGroupRecord>();
    record->fCount = 2;
    // Each item starts 10 below the bottom edge of the one before, so the frames do not overlap
    // whatever height was measured.
    i32 top = 10;
    for (int i = 0; i < 2; ++i)
    {
        const i32 frame[4] = {10, top, 10 + sizes[i][0], top + sizes[i][1]};
        std::copy(frame, frame + 4, record->fItems[i].fFrame);
        Fill(record->fItems[i].fLabel, labels[i]);
        top = frame[3] + 10;
    }
    u32 status = 0;
    NSSprocket::IRadioButtonGroupView* group =
        fSprocket->CreateRadioButtonGroup(&fParent, nullptr, record.get(), 87, 88, 115, "radioButtonGroupView",
                                          &status);
    ASSERT_NE(group, nullptr);
    const std::vector<HWND> buttons = OnlyControls(fParent.fWindow);
    ASSERT_EQ(buttons.size(), 2u);
    // The system's check mark width serves as the space the glyph needs at least.
    const i32 glyph = GetSystemMetrics(SM_CXMENUCHECK);
    SIZE extents[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const HDC context = GetDC(buttons[i]);
        const HGDIOBJ previous = SelectObject(context, HGDIOBJ(SendMessageW(buttons[i], WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(context, labels[i], int(wcslen(labels[i])), &extents[i]);
        SelectObject(context, previous);
        ReleaseDC(buttons[i], context);
        RECT client{};
        GetClientRect(buttons[i], &client);
        EXPECT_GE(client.right, glyph + extents[i].cx) << labels[i];
        EXPECT_GE(client.bottom, extents[i].cy) << labels[i];
    }
    // Glyph and margins are the same for both items and cancel out, so the difference of the
    // measured widths must be exactly that of the two label widths.
    EXPECT_EQ(sizes[0][0] - sizes[1][0], extents[0].cx - extents[1].cx) << "the width follows the label's";
    group->Release(1);

    std::array<i32, 2> size{};
    const u16 label[] = {u'w', 0};
    EXPECT_EQ(fSprocket->MeasureRadioButton(nullptr, 87, 88, size.data()), kTrellisInvalidArgument);
    EXPECT_EQ(fSprocket->MeasureRadioButton(label, 87, 88, nullptr), kTrellisInvalidArgument);
}

TEST_F(Sprocket, TheProgressMetricIsABarThatSitsCentredBesideAOneLineButton)
{
    i32 height = 0;
    ASSERT_EQ(fSprocket->GetControlMetrics(87, 88, &height), kTrellisOK);
    const u16 dummy[] = {u'd', u'u', u'm', u'm', u'y', 0};
    // No least size for the content, so this is the height of a button with one line of title.
    const i32 limit[2] = {0, 0};
    std::array<i32, 2> button{};
    ASSERT_EQ(fSprocket->MeasureText(dummy, limit, 87, 96, 88, 96, button.data()), kTrellisOK);
    EXPECT_LT(height, button[1]);
    // The edge is counted twice, once for the top and once for the bottom border.
    EXPECT_GT(height, 2 * GetSystemMetrics(SM_CYEDGE)) << "room for the bar inside the control's border";

    // Uses the metric as the height of a real bar, to see that the control accepts it without
    // changing it.
    NSSprocket::TProgressViewRecord record{{20, 100, 300, 100 + height}, 0, 1};
    u32 status = 0;
    NSSprocket::IProgressView* progress =
        fSprocket->CreateProgressView(&fParent, &record, 87, 88, 115, "fProgressBarView", &status);
    ASSERT_NE(progress, nullptr);
    const RECT shown = FrameInParent(OnlyControl(fParent.fWindow));
    EXPECT_EQ(shown.bottom - shown.top, height) << "the control takes the height it was given";
    progress->Release(1);
    EXPECT_EQ(fSprocket->GetControlMetrics(87, 88, nullptr), kTrellisInvalidArgument);
}

TEST_F(Sprocket, TheSeparatorMetricIsTheThicknessOfAnEtchedLine)
{
    i32 thickness = 0;
    ASSERT_EQ(fSprocket->GetMetric(422, 422, &thickness), kTrellisOK);
    // Wide bounds instead of a fixed number, since the thickness may depend on the system: at
    // least 1 and at most 7.
    EXPECT_GT(thickness, 0);
    EXPECT_LT(thickness, 8);
    EXPECT_EQ(fSprocket->GetMetric(422, 422, nullptr), kTrellisInvalidArgument);
}
} // namespace
