/*
 * Puts up a modal box the size of one picture and keeps it running until it is closed.
 * ShowAboutBox passes the picture's ID to a dialog creator; the dialog takes its size from the
 * picture and lays a single view over its content. The view draws the picture and the text and
 * reports clicks back through a small handler interface, and the dialog's key handler ends in the
 * same closing method. The version text is read from the program's file once, when the view is
 * made, so redrawing does not touch the file.
 */
#include "app/AboutBox.h"

#include "base/CodeModule.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/TextTemplates.h"
#include "filelib/FileLibWrappers.h"
#include "gui/BitmapService.h"
#include "gui/CallbackFence.h"
#include "gui/DefaultFontInfo.h"
#include "gui/Drawing.h"
#include "gui/ImageIDs.h"
#include "gui/KeyMatching.h"
#include "gui/TinctInterface.h"
#include "gui/TrellisInterface.h"
#include "gui/TrellisUtils.h"
#include "gui/VRAMBitmap.h"
#include "gui/VersionText.h"
#include "gui/Windows.h"
#include "packing/progress/ProgramStrings.h"

#include <memory>

using NSTextPackage::TUTF16String;
using NSTrellisGlue::CheckTrellis;

namespace NSVantleApp
{
namespace
{
constexpr u16 kAboutPicture = 1000;
constexpr u16 kAboutTitle = 15;
constexpr u16 kVersionTemplate = 17;
constexpr u32 kEscapeKey = 27;
// The version line's distance from the picture's left and top edges.
constexpr float kVersionInset = 25;
constexpr u8 kVersionColour[4] = {0x77, 0x77, 0x77, 0xFF};

// Made at the first call and kept until the program ends, so the reference returned stays valid.
const NSFerrant::TImageID& GetAboutPicture()
{
    static const NSFerrant::TImageID picture = NSFerrant::MakePNGImageID(kAboutPicture);
    return picture;
}

// Throws for a picture that cannot be found instead of answering an empty size. Both the dialog
// and its view take their size from here while their bases are being built, so neither comes into
// being without a picture.
TIntSize PictureSize(const NSFerrant::TImageID& picture)
{
    NSFerrant::CABCImage* image = NSFerrant::GetBitmap(picture);
    if (!image)
        NSQuorral::Throw<NSQuorral::XNotFound>("No About picture");
    u32 size[2] = {0, 0};
    image->GetSize(size);
    return {i32(size[0]), i32(size[1])};
}

// The view knows the dialog by this interface alone. The destructor is protected and not virtual,
// so the view cannot delete the dialog through it.
class IAboutContentsHandler
{
public:
    virtual bool CloseAboutBox() = 0;

protected:
    ~IAboutContentsHandler() = default;
};

struct TAboutDialogData
{
    NSFerrant::TImageID fPicture;
};

// The picture and the version line; the picture stays in the application's cache while the box
// is open, so the next opening decodes it anew.
class CAboutContents final : public NSTrellisGlue::CABCView
{
public:
    CAboutContents(const NSTrellisGlue::CABCView& parent, const NSFerrant::TImageID& picture,
                   IAboutContentsHandler* handler)
        : CABCView(parent, FrameOf(picture), "CAboutContents"), fPicture(picture), fHandler(handler),
          fVersionLine(GetAboutVersionLine())
    {
        SetNativeAttribute(NSTrellis::kViewAttributeProgram);
    }

    ~CAboutContents() override { NSFerrant::ForgetBitmap(fPicture); }

    void Draw(NSTrellis::INativeRegion* region) override
    {
        const NSTrellisGlue::TViewFrame frame = GetFrame();
        TDrawContext context(region);
        NSFerrant::DrawImageAt(context, frame[0], frame[1], NSFerrant::GetBitmap(fPicture));
        // Without a version line the picture is left as it is, and no font is measured.
        if (fVersionLine.empty())
            return;
        const NSTinct::TFontInfo& font = GetDefaultFontInfo().fFontInfo;
        u32 status = 0;
        NSTinct::ITextMeasurer* measurer = context.GetCanvas()->GetTextMeasurer(&status);
        ThrowIfTinctFailure(status);
        // Example: with the frame at 0, 0 and an ascent of 12, the baseline starts at 25, 37.
        float metrics[2] = {0, 0};
        ThrowIfTinctFailure(measurer->GetFontMetrics(&font, metrics));
        // The first metric is the ascent: the baseline sits one ascent below the inset.
        const float position[2] = {frame[0] + kVersionInset, frame[1] + metrics[0] + kVersionInset};
        ThrowIfTinctFailure(
            context.GetCanvas()->DrawTextRun(position, fVersionLine.c_str(), &font, kVersionColour));
    }

    bool OnMouseDown(const NSTrellis::TMouseEvent& /*event*/) override
    {
        fHandler->CloseAboutBox();
        return true;
    }

    // One rectangle, the view's whole frame.
    std::vector<NSTrellisGlue::TViewFrame> GetMouseRects() override { return {GetFrame()}; }

private:
    // Static because it runs in the constructor's initializer list for the base class, before this
    // object's own members exist.
    static NSTrellisGlue::TViewFrame FrameOf(const NSFerrant::TImageID& picture)
    {
        const TIntSize size = PictureSize(picture);
        return {0, 0, float(size.fWidth), float(size.fHeight)};
    }

    NSFerrant::TImageID fPicture;
    // Not owned: it is the dialog, which holds this view and has to outlive its use of the
    // pointer.
    IAboutContentsHandler* fHandler;
    TUTF16String fVersionLine;
};

class CAboutDialog final : public NSTrellisGlue::CABCModalDialog, public IAboutContentsHandler
{
public:
    CAboutDialog(NSTrellis::IModalDialog* native, const TAboutDialogData& data)
        : CABCModalDialog(
              native, PictureSize(data.fPicture),
              NSVantlePacking::GetProgramString(kAboutTitle))
    {
        // Made in the constructor's body because it needs the content view, which exists only once
        // the base class is built.
        fContents = NSTrellisGlue::MakeViewPtr(new CAboutContents(*GetContentView(), data.fPicture, this));
        // At the content view's top-left corner, at the picture's own size.
        const NSTrellisGlue::TViewFrame content = GetContentView()->GetFrame();
        // Frames are left, top, right, bottom. Example: with the content at 10, 20 and a picture
        // of 300 by 200, the view's frame becomes 10, 20, 310, 220.
        const NSTrellisGlue::TViewFrame own = fContents->GetFrame();
        fContents->SetFrame(
            {content[0], content[1], content[0] + own[2] - own[0], content[1] + own[3] - own[1]});
    }

    bool CloseAboutBox() override
    {
        Close();
        return true;
    }

    bool OnKeyDown(const TKeyEvent& event) override
    {
        // Any key that does not match answers false and leaves the box open.
        if (!DoesKeyEventMatch(event, kEscapeKey, 0))
            return false;
        return CloseAboutBox();
    }

private:
    std::shared_ptr<CAboutContents> fContents;
};
} // namespace

// Joins the module's folder and file name, reads the version out of that file and puts it into a
// text template. It throws when there is no current code module, and since the view calls it while
// being built, that failure keeps the box from opening.
TUTF16String GetAboutVersionLine()
{
    const NSFerrant::CABCCodeModule* module = NSFerrant::GetCurrentCodeModule();
    if (!module)
        NSQuorral::Throw<NSQuorral::XIllegalCallSequence>("No code module");
    const NSFileLibSupport::TFileSpecPtr program =
        NSFileLibSupport::GetChildFile(module->fInfo.fModuleFolder.get(), module->fInfo.fFileName);
    const TUTF16String version = FormatVersionText(NSFileLibSupport::GetModuleVersion(program.get()));
    return NSTextPackage::ExpandTemplate(
        NSVantlePacking::GetProgramString(kVersionTemplate),
        {version});
}

void ShowAboutBox()
{
    // Lives on this stack frame while the modal dialog runs, so the creator can use it until
    // RunModalDialog returns.
    TAboutDialogData data{GetAboutPicture()};
    NSTrellisGlue::CModalDialogCreator<CAboutDialog, TAboutDialogData> creator(data);
    u32 status = kTrellisLogicError; // until the library sets it
    // Two results are checked: what the call itself returns and the status it writes through the
    // pointer. Either one can report a failure.
    CheckTrellis(GetTrellisInterface()->RunModalDialog(&creator, nullptr, 1, 0, &status));
    CheckTrellis(status);
    NSTrellisUtils::UpdateNow();
}
} // namespace NSVantleApp
