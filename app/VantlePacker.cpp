/*
 * Builds the run's services step by step at start-up, routes the GUI library's callbacks to the
 * main window, the web or alerts, and takes the services down again. The constructor publishes the
 * object through gApplication and as the exception responder, so that failures caught in the
 * callbacks can end as alerts. FetchBitmap needs the cache that StartBitmapService makes.
 * ReleaseRunResources serves a failed start, the quit and the destructor, and may run repeatedly
 * because it tests or resets what it releases. The main window is only borrowed, so the open-file
 * and pack paths test it first.
 */
#include "app/VantlePacker.h"

#include "app/AboutBox.h"
#include "app/ApplicationPathDuty.h"
#include "app/CreateWindow.h"
#include "app/ExceptionTexts.h"
#include "app/HostFolder.h"
#include "app/InstallDuties.h"
#include "app/Preferences.h"
#include "base/CodeModule.h"
#include "base/FileLibStatus.h"
#include "base/LibraryStatusTables.h"
#include "base/OpenWithShell.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "content/folders/ContentItemClasses.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/ApplicationFolders.h"
#include "filelib/FileLibAccess.h"
#include "filelib/RobustFileSpec.h"
#include "gui/Alerts.h"
#include "gui/BitmapCache.h"
#include "gui/CallbackFence.h"
#include "gui/DecodeImageResource.h"
#include "gui/Drawing.h"
#include "gui/Menus.h"
#include "gui/ScreenInfo.h"
#include "gui/TrellisInterface.h"
#include "gui/TrellisUtils.h"
#include "media/codec/KIVLibrary.h"
#include "packing/progress/ProgramStrings.h"

#include <vector>

using namespace NSQuorral;
using NSFileLibSupport::TDirSpecPtr;
using NSTextPackage::TUTF16String;
using NSTrellisGlue::CheckTrellis;

namespace NSVantleApp
{
namespace
{
constexpr u64 kBitmapCacheCapacity = 1500;
constexpr u32 kProgramMenu = 2;

// Entries of the program's string table: the addresses and the title are read with
// GetProgramString, while kWebPageAlert is combined with the table's ID to name an alert.
constexpr u16 kHomePageAddress = 34;
constexpr u16 kSupportPageAddress = 35;
constexpr u16 kWebPageAlert = 22;
constexpr u16 kMainWindowTitle = 18;
constexpr u16 kInstallAlerts = 301;
constexpr u16 kNotAdministratorAlert = 1;

constexpr u32 kHomePageCommand = 800;
constexpr u32 kSupportPageCommand = 804;
constexpr u32 kAboutCommand = 50002;

// Borrowed, not owned: the constructor sets it and the destructor clears it.
CVantlePacker* gApplication = nullptr;

// Stands in once the application object is gone: a failure handed to a responder then has no one
// left to show it, and ending the process over it would lose what the run still has to do.
class CSilentResponder final : public IExceptionResponder
{
public:
    void RespondToException(const std::exception&) override {}
    void RespondToUnknownException() override {}
};

// Has static storage, so the pointer that the destructor hands to SetExceptionResponder stays
// valid after the application object is gone.
CSilentResponder gSilentResponder;

// The shell's "open" on the web address of the string entry; a failure is shown as an alert.
void OpenWebPage(u16 addressEntry)
{
    const TUTF16String address =
        NSVantlePacking::GetProgramString(addressEntry);
    if (!NSFerrant::OpenWithShell(address))
        NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(NSVantlePacking::kProgramStringTable, kWebPageAlert), address);
}
} // namespace

CVantlePacker::CVantlePacker()
{
    // Published before start-up, so code that OnStartup calls can already find the object, though
    // GetPreferences gives null until StartServices has made them.
    gApplication = this;
    SetExceptionResponder(this);
}

CVantlePacker::~CVantlePacker()
{
    // The global and the responder are switched over before the services go, so that a failure
    // reported during the release does not reach an object that is being destroyed.
    gApplication = nullptr;
    SetExceptionResponder(&gSilentResponder);
    ReleaseRunResources();
}

CVantlePacker* GetVantlePacker()
{
    return gApplication;
}

CCreateWindow* CVantlePacker::GetMainWindow() const
{
    return fMainWindow;
}

void CVantlePacker::SetMainWindow(CCreateWindow* window)
{
    fMainWindow = window;
}

CPreferences* CVantlePacker::GetPreferences() const
{
    return fPreferences.get();
}

void CVantlePacker::ReplacePreferences(std::unique_ptr<CPreferences> preferences)
{
    // The assignment deletes the object it replaces, so a pointer taken earlier from
    // GetPreferences must not be used afterwards.
    fPreferences = std::move(preferences);
}

void CVantlePacker::OnStartup()
{
    try
    {
        StartServices();
    }
    catch (const std::runtime_error&)
    {
        // Shown here, so the run ends without a second report.
        RespondToCurrentException();
        Throw<XSilentAbort>();
    }
    catch (...)
    {
        // The XSilentAbort thrown by the handler above does not come through here, because an
        // exception from a handler leaves the whole try; the services then stay until OnQuit or
        // the destructor releases them.
        ReleaseRunResources();
        throw;
    }
}

void CVantlePacker::StartBitmapService()
{
    fBitmapCache = std::make_unique<NSFerrant::CBitmapCache>(kBitmapCacheCapacity);
    fScreen = std::make_unique<CScreenInfo>();
    // The service is given plain pointers to this object and the screen, so it has to be detached
    // before either goes.
    NSFerrant::SetBitmapService(this, fScreen.get());
}

void CVantlePacker::StartServices()
{
    StartBitmapService();
    RunInstallDutiesForStartup();

    try
    {
        fKIVLibraryUse = std::make_unique<CKIVLibraryUse>();
    }
    catch (...)
    {
        // The program runs without loop files; using one reports the missing library then.
    }

    // The order counts from here on: the classes exist before the database that browses through
    // them, and MountHostFolder dereferences both the preferences and the database.
    fItemClasses = std::make_unique<NSVirtualFS::CContentItemClassesInUse>();
    fItemDatabase = std::make_unique<CItemDatabase>();
    // A borrowed alias of the member; ReleaseRunResources clears it before the database is
    // destroyed.
    gItemDatabase = fItemDatabase.get();

    ReplacePreferences(std::make_unique<CPreferences>(NSFileLibSupport::GetCompanyName()));
    MountHostFolder(*fPreferences, *fItemDatabase);
}

void CVantlePacker::RunInstallDutiesForStartup()
{
    // GetCodeModuleName throws XIllegalCallSequence without a registered code module, so the entry
    // point must have built one by now. That call stands outside the try, which converts XAbort
    // alone.
    const TInstallDutiesContext context{NSFerrant::GetCodeModuleName(),
                                        NSFerrant::MakeAlertID(kInstallAlerts, kNotAdministratorAlert),
                                        NSFerrant::TResourceID(), NSFerrant::TResourceID()};
    try
    {
        RunInstallDuties(context, {std::make_shared<CWinRegisterApplicationPath>()});
    }
    catch (const XAbort&)
    {
        // The user was told already; the start-up ends quietly.
        Throw<XSilentAbort>();
    }
}

void CVantlePacker::OnQuit()
{
    // Null when start-up ended before the preferences were made. They are not among the resources
    // released next, so GetPreferences keeps working until the object is destroyed.
    if (fPreferences)
        fPreferences->Save();
    ReleaseRunResources();
}

void CVantlePacker::ReleaseRunResources()
{
    // Compared first, so that a database which someone else put into the global is left there. On
    // a second call the member is already null and such a database still differs from it.
    if (gItemDatabase == fItemDatabase.get())
        gItemDatabase = nullptr;
    fItemDatabase.reset();
    fItemClasses.reset();
    fKIVLibraryUse.reset();
    // A held screen means the service was set up here. Testing it keeps a repeated call from
    // detaching a service that was set up elsewhere since.
    if (fScreen)
        NSFerrant::SetBitmapService(nullptr, nullptr);
    fScreen.reset();
    if (fBitmapCache)
        fBitmapCache->Clear();
    fBitmapCache.reset();
}

void CVantlePacker::OnQuitRequested()
{
    // With the main window open, quitting is the window's own close handling.
    ITrellis* trellis = GetTrellisInterface();
    u32 count = 0;
    CheckTrellis(trellis->CountDocumentWindows(&count));
    // With a count of 1 this call does nothing; at 0 no window is left whose closing could end the
    // run, so the library is told to quit directly.
    if (count == 0)
        CheckTrellis(trellis->Quit());
}

void CVantlePacker::OnOpenDefaultWindow()
{
    OpenCreateWindow(
        NSVantlePacking::GetProgramString(kMainWindowTitle));
}

CCreateWindow* OpenCreateWindow(const TUTF16String& title)
{
    NSTrellisGlue::CDocumentWindowCreator<CCreateWindow, const TUTF16String> creator(title);
    u32 status = kTrellisLogicError; // until the library sets it
    GetTrellisInterface()->OpenDocumentWindow(&creator, nullptr, 1, &status);
    // Checked before creator.fWindow is read, so a call that never wrote the status counts as a
    // failure instead of yielding a window pointer that was not set.
    CheckTrellis(status);
    NSTrellisUtils::UpdateNow();
    return creator.fWindow;
}

void CVantlePacker::OnOpenFile(const char* url)
{
    // OnOpenDefaultWindow does not assign fMainWindow itself; the window registers through
    // SetMainWindow, which is why the member is tested again below.
    if (!fMainWindow)
        OnOpenDefaultWindow();
    if (!fMainWindow || fMainWindow->IsPacking())
        return;
    u16 fileName[NSFileLib::kFileLibNameBufferUnits] = {};
    u32 status = NSFileLib::kFileLibNotSet;
    // The folder gets its owner before the status is checked, so it is released if the check
    // throws.
    const TDirSpecPtr folder(NSFileLibSupport::GetFileLib()->InterpretURL(url, fileName, &status));
    NSFileLibSupport::ThrowIfFileLibError(status);
    // InterpretURL splits the URL into a folder and a name. A URL that leaves a name sets the
    // output file; one that leaves the name empty stands for a folder and becomes the input.
    if (fileName[0] != 0)
        fMainWindow->SetOutputFile(
            std::make_shared<NSFileLibSupport::CRobustFileSpec>(folder.get(), fileName));
    else
        fMainWindow->SetInputFolder(folder);
}

bool CVantlePacker::RunRequestedPack(TDirSpecPtr input, TDirSpecPtr output)
{
    // Also false when no main window is open; unlike OnOpenFile, this opens none.
    if (!fMainWindow || fMainWindow->IsPacking())
        return false;
    try
    {
        // Nothing here puts the window's earlier folders back when a later step throws or
        // CreateVantle returns false.
        fMainWindow->SetInputFolder(input);
        fMainWindow->SetOutputFolder(output);
        return fMainWindow->CreateVantle();
    }
    catch (...)
    {
        // Shown as the window's own Create command shows it, so that whoever asked for the pack
        // learns why none was made.
        RespondToCurrentException();
        return false;
    }
}

void CVantlePacker::StopRequestedPack()
{
    if (fMainWindow)
        fMainWindow->StopPack();
}

void CVantlePacker::OnSetUpMenus(NSTrellis::IMenuBar* menuBar)
{
    NSTrellis::TMenuBarProperties properties{};
    // Read first, so that properties not assigned below go back with the values they had.
    CheckTrellis(menuBar->GetProperties(&properties));
    properties.fVisible = 1;
    properties.fUnnamed4 = 1;
    properties.fUnnamed8 = 1;
    properties.fUnnamed16 = 1;
    CheckTrellis(menuBar->SetProperties(&properties));

    std::vector<NSTrellis::TMenuItemData> items;
    TUTF16String title;
    NSTrellisUtils::LoadMenu(items, title);
    // The size is given in bytes, not as a number of items.
    CheckTrellis(
        menuBar->SetItems(kProgramMenu, items.data(), items.size() * sizeof(NSTrellis::TMenuItemData)));
    CheckTrellis(menuBar->SetTitle(kProgramMenu, title.c_str()));
}

bool CVantlePacker::DoCommand(const NSTrellis::TCommandEvent& event)
{
    switch (event.fCommand)
    {
    case kHomePageCommand:
        OpenWebPage(kHomePageAddress);
        return true;
    case kSupportPageCommand:
        OpenWebPage(kSupportPageAddress);
        return true;
    case kAboutCommand:
        ShowAboutBox();
        return true;
    default:
        // Tells the caller that the command was not handled here.
        return false;
    }
}

void CVantlePacker::OnBeginNativeDrawing(NSTrellis::INativeCanvas* canvas)
{
    // Must be balanced by OnEndNativeDrawing, or the canvas would remain current after its drawing
    // has ended.
    NSTrellisUtils::PushCurrentCanvas(canvas);
}

void CVantlePacker::OnEndNativeDrawing(NSTrellis::INativeCanvas* /*canvas*/)
{
    NSTrellisUtils::PopCurrentCanvas();
}

void CVantlePacker::OnReportStatus(u32 status)
{
    if (status == kTrellisOK)
        return;
    try
    {
        // RespondToCurrentException works on the exception being handled, so the status is turned
        // into one and caught on the spot.
        ThrowTrellisFailure(status);
    }
    catch (...)
    {
        RespondToCurrentException();
    }
}

void CVantlePacker::ForgetBitmap(const NSFerrant::TImageID& id)
{
    if (fBitmapCache)
        fBitmapCache->Erase(id.fCacheID);
}

void CVantlePacker::FetchBitmap(std::shared_ptr<NSFerrant::CABCImage>& out, const CScreenInfo* screen,
                                const NSFerrant::TImageID& id)
{
    if (!fBitmapCache)
        Throw<XIllegalCallSequence>("No bitmap cache");
    NSFerrant::TImagePtr image;
    // A null image found under the ID counts as a miss and is looked for again.
    if (fBitmapCache->Find(id.fCacheID, image) && image)
    {
        out = image;
        return;
    }
    // Only PNG resources are decoded; for another kind of ID the caller receives null, not an
    // exception. If decoding throws, nothing is inserted and out keeps its value.
    if (id.fKind == NSFerrant::kImageIDResource && id.fResource.fType == NSFerrant::GetPNGImageResourceType())
        image = NSFerrant::DecodeImageResource(*screen, id.fResource);
    fBitmapCache->Insert(image, id);
    out = image;
}

void CVantlePacker::RespondToException(const std::exception& exception)
{
    try
    {
        const TUTF16String text = DescribeException(exception);
        // An exception described by an empty text passes without an alert.
        if (!text.empty())
            NSTrellisUtils::DoAlertText(text);
    }
    catch (...)
    {
    }
}

void CVantlePacker::RespondToUnknownException()
{
    try
    {
        NSTrellisUtils::DoAlertText(GetUnknownExceptionText());
    }
    catch (...)
    {
    }
}
} // namespace NSVantleApp
