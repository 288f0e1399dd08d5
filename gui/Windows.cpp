/*
 * Connects the program's window objects to the library's native ones. Calls from the library enter
 * through the behaviour template, which forwards them to virtual operations and turns exceptions
 * into an answer the library can take. Calls to the library go through CheckTrellis on the stored
 * native pointers. Window records are changed by reading the whole record, editing it and setting
 * it back. A window object lives in the library's memory and ends through Destroy, not through an
 * ordinary delete.
 */
#include "gui/Windows.h"

#include "base/ThrowContext.h"
#include "gui/CallbackFence.h"
#include "gui/TrellisInterface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace NSTrellisGlue
{
namespace
{
NSTrellis::IView* NativeContentView(INativeWindow* window)
{
    NSTrellis::IView* view = nullptr;
    CheckTrellis(window->GetContentView(&view));
    return view;
}

template <class TNative> INativeWindow* NativeWindowOf(TNative* native)
{
    INativeWindow* window = nullptr;
    CheckTrellis(native->GetNativeWindow(&window));
    return window;
}

template <class TProperties, class TNative> TProperties ReadWindowProperties(TNative* native)
{
    TProperties properties;
    // Fields that GetProperties leaves alone then read as 0 instead of stack contents.
    std::memset(&properties, 0, sizeof(properties));
    CheckTrellis(native->GetProperties(&properties));
    return properties;
}

void CopyTitle(u16 (&target)[1024], const NSTextPackage::TUTF16String& title)
{
    // The array holds 1024 units, so 1023 leaves room for the terminator; a title of 2000 units
    // keeps its first 1023.
    const std::size_t length = std::min<std::size_t>(title.size(), 1023);
    std::copy_n(title.begin(), length, target);
    target[length] = 0;
}

TIntRect FrameFromContent(INativeWindow* window, const TIntRect& content)
{
    TIntRect frame{};
    // The library takes a rectangle as the address of four consecutive i32 values, so TIntRect
    // must keep its edges together in the order left, top, right, bottom.
    CheckTrellis(window->FrameRectFromContent(&content.fLeft, &frame.fLeft));
    return frame;
}

// The frame of a content of that size at the frame's content corner.
void FitFrameToContent(INativeWindow* window, const TIntSize& contentSize, i32 (&frame)[4])
{
    TIntRect content{};
    // The frame is both input and output: it gives the content corner, then receives the new
    // frame. A content corner at 108, 131 and a size of 300 by 200 give a content rectangle ending
    // at 408, 331.
    CheckTrellis(window->ContentRectFromFrame(frame, &content.fLeft));
    content.fRight = content.fLeft + contentSize.fWidth;
    content.fBottom = content.fTop + contentSize.fHeight;
    CheckTrellis(window->FrameRectFromContent(&content.fLeft, frame));
}

TIntSize SizeOf(const TIntRect& rect)
{
    return {rect.fRight - rect.fLeft, rect.fBottom - rect.fTop};
}
} // namespace

// The content view is wrapped while the window is being built, and the shared pointer holds that
// wrapper as long as the window exists.
CABCWindow::CABCWindow(INativeWindow* nativeWindow)
    : fNativeWindow(nativeWindow), fContentView(WrapContentView(NativeContentView(nativeWindow)))
{
}

CABCWindow::~CABCWindow() = default;

CABCView* CABCWindow::GetContentView() const
{
    // Asks the library for its current content view each time rather than returning the wrapper
    // held since construction.
    CABCView* view = LookupView(NativeContentView(fNativeWindow));
    if (!view)
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << std::range_error("Unknown IView instance"));
    return view;
}

CABCView* CABCWindow::GetFocusedView() const
{
    NSTrellis::IView* view = nullptr;
    CheckTrellis(fNativeWindow->GetFocusedView(&view));
    // Null means either that nothing has the focus or that the focused native view has no program
    // view.
    return view ? LookupView(view) : nullptr;
}

void CABCWindow::SendCommand(u32 commandId)
{
    u32 accepts = 0;
    CheckTrellis(fNativeWindow->AcceptsCommand(&accepts));
    if (!accepts)
        return;
    // The event is completed before routing starts, so the views, the window and the application
    // get the same modifiers, mouse buttons and stamp.
    ITrellis* trellis = GetTrellisInterface();
    TKeyboardState keyboard;
    std::memset(&keyboard, 0, sizeof(keyboard));
    CheckTrellis(trellis->GetKeyboardState(&keyboard, fNativeWindow));
    NSTrellis::TCommandEvent event{NSTrellis::kCommandEventKind, commandId, keyboard.fModifiers,
                                   keyboard.fMouseButtons, 0};
    CheckTrellis(trellis->GetEventStamp(&event.fStamp));

    // The parent is fetched only after a view has declined. Once one takes the command, neither
    // the view nor the window is used here again. With no focused view the loop is skipped and the
    // window is asked first.
    for (CABCView* view = GetFocusedView(); view; view = view->GetParent())
    {
        if (view->DoCommand(event))
            return;
    }
    if (DoCommand(event))
        return;
    NSTrellis::ITrellisRunBehavior* application = nullptr;
    CheckTrellis(trellis->GetRunBehavior(&application));
    if (!application)
        return;
    // The answer is not looked at, because the application is the last stop.
    u32 handled = 0;
    CheckTrellis(application->DoCommand(&event, &handled));
}

// -- behaviour callbacks ------------------------------------------------------------------------

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::Callback0(u64 value1, u64 value2)
{
    // The numbering is shifted by two: the library's callback 0 reaches WindowCallback2, and its
    // callback 7 reaches WindowCallback9.
    return AnswerThroughResponder([&] { WindowCallback2(value1, value2); });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::Callback1(u64 value1, u64 value2)
{
    return AnswerThroughResponder([&] { WindowCallback3(value1, value2); });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::Callback2(i32 flag)
{
    return AnswerThroughResponder([&] { WindowCallback4(flag != 0); });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::KeyDown(const TKeyEvent* event, u32* handled)
{
    *handled = 0;
    // The second action runs on failure, so a key whose handler throws is reported as handled.
    return AnswerThroughResponder([&] { *handled = OnKeyDown(*event) ? 1 : 0; }, [&] { *handled = 1; });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::Callback4(i32 flag)
{
    if constexpr (kCallback4ThroughResponder)
        return AnswerThroughResponder([&] { WindowCallback6(flag != 0); });
    else
        return AnswerStatusOf([&] { WindowCallback6(flag != 0); });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::UpdateMenuBar(NSTrellis::IMenuBar* menuBar)
{
    // A failure while updating menus becomes the returned status and does not go through the
    // responder.
    return AnswerStatusOf([&] { UpdateMenus(menuBar); });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::DoCommand(
    const NSTrellis::TCommandEvent* event, u32* handled)
{
    *handled = 0;
    // Passing a reference selects the window's own DoCommand, which the header's using declaration
    // keeps visible beside this two-argument override. A command that fails counts as handled.
    return AnswerThroughResponder([&] { *handled = DoCommand(*event) ? 1 : 0; }, [&] { *handled = 1; });
}

template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::Callback7(u32* out)
{
    *out = 0;
    // A failure answers 1, the same as a true result.
    return AnswerThroughResponder([&] { *out = WindowCallback9() ? 1 : 0; }, [&] { *out = 1; });
}

// A window that fails to answer a quit's close request keeps the application running: the quit is
// cancelled before the failure is shown.
template <class TBehavior, bool kCallback4ThroughResponder>
u32 CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::CloseRequested(u32 cause)
{
    return AnswerThroughResponder([&] { OnCloseRequest(cause); },
                                  [&]
                                  {
                                      if (cause == NSTrellis::kCloseCauseQuit)
                                          GetTrellisInterface()->CancelQuit();
                                  });
}

template <class TBehavior, bool kCallback4ThroughResponder>
void CABCWindowBehaviour<TBehavior, kCallback4ThroughResponder>::Destroy()
{
    // With two base classes, this need not be the start of the allocation, so the cast finds the
    // address of the complete object. It must come before the destructor call, since the object's
    // type information is gone afterwards. The destructor is virtual and so also destroys the
    // derived window.
    void* memory = dynamic_cast<void*>(this);
    this->~CABCWindowBehaviour();
    Trellis_Delete(memory);
}

// The member definitions are visible only in this source file, so each combination of behaviour
// and flag that a window class derives from has to be instantiated here.
template class CABCWindowBehaviour<NSTrellis::IDocumentWindowBehavior, false>;
template class CABCWindowBehaviour<NSTrellis::IModalDialogBehavior, true>;

// -- document windows and dialogs ---------------------------------------------------------------

CABCDocumentWindow::CABCDocumentWindow(NSTrellis::IDocumentWindow* native, const TIntSize& contentSize,
                                       const NSTextPackage::TUTF16String& title)
    : CABCWindowBehaviour(NativeWindowOf(native)), fDocumentWindow(native)
{
    // Starting from the current record keeps the native window's other settings when the frame and
    // title are set.
    auto properties = ReadWindowProperties<NSTrellis::TDocumentWindowProperties>(native);
    FitFrameToContent(GetNativeWindow(), contentSize, properties.fFrame);
    CopyTitle(properties.fTitle, title);
    CheckTrellis(native->SetProperties(&properties, 0));
}

void CABCDocumentWindow::SetContentSize(const TIntSize& contentSize)
{
    // The title goes back as it was read, so only the frame changes.
    auto properties = ReadWindowProperties<NSTrellis::TDocumentWindowProperties>(fDocumentWindow);
    FitFrameToContent(GetNativeWindow(), contentSize, properties.fFrame);
    CheckTrellis(fDocumentWindow->SetProperties(&properties, 0));
}

void CABCDocumentWindow::Close()
{
    CheckTrellis(fDocumentWindow->Close());
}

CABCModalDialog::CABCModalDialog(NSTrellis::IModalDialog* native, const TIntSize& contentSize,
                                 const NSTextPackage::TUTF16String& title)
    : CABCWindowBehaviour(NativeWindowOf(native)), fModalDialog(native)
{
    auto properties = ReadWindowProperties<NSTrellis::TModalDialogProperties>(native);
    // Passing one size as initial, minimum and maximum is what fixes the dialog's size.
    PlaceInitially(contentSize, contentSize, contentSize, properties);
    properties.fUnnamed2076 = 0;
    CopyTitle(properties.fTitle, title);
    CheckTrellis(native->SetProperties(&properties, 0));
}

void CABCModalDialog::Close()
{
    CheckTrellis(fModalDialog->Close());
}

void CABCModalDialog::PlaceInitially(const TIntSize& contentSize, const TIntSize& minContentSize,
                                     const TIntSize& maxContentSize,
                                     NSTrellis::TModalDialogProperties& properties)
{
    // The content is put at 0, 0 because only the size of the resulting frame matters here; its
    // position is dropped.
    const TIntRect frame =
        FrameFromContent(GetNativeWindow(), {0, 0, contentSize.fWidth, contentSize.fHeight});
    const TIntSize frameSize = SizeOf(frame);
    // The minimum stays 0 by 0 unless both of its dimensions are positive.
    TIntSize minFrameSize{0, 0};
    if (minContentSize.fWidth > 0 && minContentSize.fHeight > 0)
        minFrameSize = SizeOf(
            FrameFromContent(GetNativeWindow(), {0, 0, minContentSize.fWidth, minContentSize.fHeight}));

    const TIntRect reference = GetPlacementReferenceRect();
    const TIntSize referenceSize = SizeOf(reference);
    TIntRect placed{};
    // Each half is rounded down on its own: a reference from 100 to 900 and a frame 301 wide give
    // 100 + (400 - 150) = 350 as left and 651 as right.
    placed.fLeft = reference.fLeft + (referenceSize.fWidth / 2 - frameSize.fWidth / 2);
    placed.fTop = reference.fTop + (referenceSize.fHeight / 2 - frameSize.fHeight / 2);
    placed.fRight = placed.fLeft + frameSize.fWidth;
    placed.fBottom = placed.fTop + frameSize.fHeight;
    // The inner call works with the full frame size, and the outer one then adjusts its result
    // with the minimum frame size.
    placed = MoveRectOntoScreen(MoveRectOntoScreen(placed, frameSize), minFrameSize);

    // The limits are stored as content sizes, whereas fFrame below takes the outer frame, borders
    // included.
    properties.fMinContentSize[0] = minContentSize.fWidth;
    properties.fMinContentSize[1] = minContentSize.fHeight;
    properties.fMaxContentSize[0] = maxContentSize.fWidth;
    properties.fMaxContentSize[1] = maxContentSize.fHeight;
    properties.fPlacement = NSTrellis::kDialogPlacementGiven;
    properties.fFrame[0] = placed.fLeft;
    properties.fFrame[1] = placed.fTop;
    properties.fFrame[2] = placed.fRight;
    properties.fFrame[3] = placed.fBottom;
}
} // namespace NSTrellisGlue
