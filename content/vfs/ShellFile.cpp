/*
 * Shows one object of the shell namespace as an item, with its names, times, volume and, for a
 * folder, its children. Children are read step by step from an open listing into fChildren, and
 * the item database turns them into items. CheckForChanges has to run before ReadListingUntil,
 * because it opens the listing and throws away an outdated one. A change stamp, taken from a
 * folder notification or from the clock, decides when a listing is outdated. BeginUpdate and
 * EndUpdate bracket a batch, in which the folder is not polled again and a modification time once
 * read is kept.
 */
#include "content/vfs/ShellFile.h"

#include "base/FileLibStatus.h"
#include "base/ProgressInfo.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/TextCompare.h"
#include "base/TextTemplates.h"
#include "content/vfs/ItemDatabase.h"
#include "content/vfs/ItemFileTypes.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileMedia.h"
#include "filelib/ShellIDLists.h"
#include "filelib/ShellItem.h"
#include "gui/ShellIcons.h"
#include "gui/TrellisUtils.h"

#include <new>

namespace NSVirtualFS
{
namespace
{
// A folder that cannot be watched is listed again when this many milliseconds have passed.
constexpr u64 kUnwatchedStampPeriod = 20000;
// The GUI library's icon of a disk item whose shell icon cannot be had.
constexpr u32 kDiskItemIcon = 3016;
constexpr u16 kProgressTextTable = 128;
constexpr u16 kScanningTextEntry = 3223; // "Scanning contents of ^0"
constexpr u16 kStopTextEntry = 3224;     // "Stop"

bool IsOneOf(u32 kind, std::initializer_list<u32> kinds)
{
    for (const u32 candidate : kinds)
        if (kind == candidate)
            return true;
    return false;
}

u64 Now()
{
    return static_cast<u64>(GetShellFileCalls().getMilliseconds());
}

TUTF16String DisplayNameOf(NSFerrant::CShellItem& shellItem)
{
    TUTF16String name;
    shellItem.GetDisplayName(name);
    return name;
}

void ReportProgress(IProgressListener* listener, NSFerrant::CSimpleProgressInfo& progress, std::size_t index,
                    std::size_t count, const TUTF16String& folderName)
{
    // Only the first report finds the message empty and fetches the texts; later ones reuse them.
    if (progress.fMessage.empty())
    {
        const TUTF16String scanning =
            NSTrellisUtils::GetResourceText(NSFerrant::MakeStringID(kProgressTextTable, kScanningTextEntry));
        progress.fMessage = NSTextPackage::ExpandTemplate(scanning, {folderName});
        progress.fStopText =
            NSTrellisUtils::GetResourceText(NSFerrant::MakeStringID(kProgressTextTable, kStopTextEntry));
    }
    // Progress counts in thousandths: index 3 of 8 entries gives 375. The count must not be zero,
    // which holds because GetChildren reports only from inside its loop over the entries.
    progress.fProgress = static_cast<u32>(index * 1000 / count);
    listener->Report(progress);
}
} // namespace

CShellFile::CShellFile(const std::shared_ptr<NSFerrant::CShellItem>& shellItem, const TUTF16String& name,
                       const CItemPtr& parent)
    : fShellItem(shellItem), fParent(parent), fName(name)
{
    // In a constructor this call reaches CShellFile's own IsFolder even when a derived item is
    // being built. The children store is thus made by the same test that GetChildren and FindChild
    // apply before they use it.
    if (IsFolder())
        fChildren = std::make_unique<CShellFileChildren>();
    const CItemPtr parentItem = GetParent();
    if (parentItem.IsEmpty())
        return;
    fVolumeItem = parentItem->GetVolumeItem();
    if (!fVolumeItem.IsEmpty())
    {
        // The name is copied from the volume item, and GetVolumeName answers the copy until
        // InvalidateCaches clears its flag.
        fVolumeName = fVolumeItem->GetVolumeName();
        fVolumeNameValid = 1;
    }
}

CShellFile::~CShellFile()
{
    InvalidateCaches();
}

u32 CShellFile::GetShellKind() const
{
    return fShellItem->GetKind();
}

// Two items made separately over equal shell objects count as the same, so callers need not hold
// the same pointer.
bool CShellFile::IsSameItem(const CABCVirtualFileItem* other) const
{
    if (other == this)
        return true;
    const auto* otherFile = dynamic_cast<const CShellFile*>(other);
    return otherFile && *fShellItem == *otherFile->fShellItem;
}

bool CShellFile::IsAvailable()
{
    try
    {
        // The volume is asked first, so a missing disk answers false without a look at the item.
        // Running out of memory says nothing about the item and is passed on, while other failures
        // count as not available.
        return IsVolumePresent() && fShellItem->IsValid();
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (...)
    {
        return false;
    }
}

// Only the desktop, at level 0, has no parent. A parent found through the database is not stored
// in fParent, so each such call asks again.
CItemPtr CShellFile::GetParent()
{
    if (!fParent.IsEmpty())
        return fParent;
    if (fShellItem->GetLevelCount() == 0)
        return {};
    auto parentShellItem = std::make_shared<NSFerrant::CShellItem>();
    fShellItem->GetParent(*parentShellItem);
    return GetItemDatabase().GetItem(parentShellItem, DisplayNameOf(*parentShellItem), {});
}

void CShellFile::GetChildren(std::vector<CItemPtr>& children, IProgressListener* listener)
{
    children.clear();
    if (!CShellFile::IsFolder())
        return;
    // Children of a listing read in this call are there; those of an earlier one may have gone.
    const CItemDatabase::EPresence presence =
        CheckForChanges() ? CItemDatabase::EPresence::kJustListed : CItemDatabase::EPresence::kToBeChecked;
    // No name is wanted here, so the listing is read to its end. Entries that an earlier FindChild
    // read from it are already in fChildren and are not read twice.
    ReadListingUntil({});
    // A copy: making a child may reach back into this folder.
    const std::vector<SShellChildEntry> entries = fChildren->InOrder();
    children.reserve(entries.size());
    NSFerrant::CSimpleProgressInfo progress;
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        if (listener)
            ReportProgress(listener, progress, index, entries.size(), GetName());
        // The result is empty for an object that has gone or is damaged, so there can be fewer
        // children than entries.
        CItemPtr child = MakeChildItem(entries[index], presence);
        if (!child.IsEmpty())
            children.push_back(std::move(child));
    }
}

CItemPtr CShellFile::FindChild(const TUTF16String& name)
{
    // Classes that show a file as a folder answer IsFolder themselves; only a folder on disk is listed.
    if (!CShellFile::IsFolder())
        return CABCVirtualFileItem::FindChild(name);
    CheckForChanges();
    // Reading stops once the wanted child has been added, and the rest of the listing stays open
    // for later calls.
    ReadListingUntil(name);
    const SShellChildEntry* entry = fChildren->Find(name);
    if (!entry)
        return {};
    // Copied because making the item can restart this folder's listing, which clears the store
    // that entry points into. The entry may also stem from an earlier listing, hence the check on
    // disk.
    const SShellChildEntry found = *entry;
    return MakeChildItem(found, CItemDatabase::EPresence::kToBeChecked);
}

bool CShellFile::IsFolder()
{
    // A shortcut is no folder here, whatever its kind; ResolveLink leads to its target.
    return IsOneOf(GetShellKind(), {NSFerrant::kShellItemDesktop, NSFerrant::kShellItemVolumeRoot,
                                    NSFerrant::kShellItemFolder, NSFerrant::kShellItemVirtualFolder}) &&
           !fShellItem->IsShortcut();
}

CShellFile::SShownTexts& CShellFile::GetShownTexts()
{
    // The block is made on first demand, so items whose shown texts are not asked for do without
    // it. InvalidateCaches leaves it alone.
    if (!fShownTexts)
        fShownTexts = std::make_unique<SShownTexts>();
    return *fShownTexts;
}

const TUTF16String& CShellFile::GetDisplayName()
{
    SShownTexts& texts = GetShownTexts();
    if (!texts.fDisplayNameValid)
    {
        fShellItem->GetShellDisplayName(texts.fDisplayName);
        texts.fDisplayNameValid = 1;
    }
    return texts.fDisplayName;
}

const TUTF16String& CShellFile::GetName()
{
    // Once InvalidateCaches has cleared the flag, the name from the shell item replaces the one
    // held so far.
    if (!fNameValid)
    {
        fShellItem->GetDisplayName(fName);
        fNameValid = 1;
    }
    return fName;
}

std::shared_ptr<NSTrellis::IIcon> CShellFile::GetIcon(u8 flag)
{
    try
    {
        std::shared_ptr<NSTrellis::IIcon> icon;
        NSFerrant::GetShellItemIcon(*fShellItem, icon);
        return icon;
    }
    catch (const std::exception&)
    {
        return NSTrellisUtils::CreateIcon(kDiskItemIcon);
    }
}

const TUTF16String& CShellFile::GetTypeName()
{
    SShownTexts& texts = GetShownTexts();
    if (!texts.fTypeNameValid)
    {
        // An object that is gone is named by the extension of its name instead. Either answer is
        // then kept.
        if (fShellItem->IsValid())
            texts.fTypeName = fShellItem->GetTypeName();
        else
            texts.fTypeName = GetFriendlyTypeName(GetName());
        texts.fTypeNameValid = 1;
    }
    return texts.fTypeName;
}

bool CShellFile::IsOfType(const NSFileLibSupport::SFileTypeDescriptor& type)
{
    return fShellItem->HasExtensionIn(type.extensions);
}

bool CShellFile::IsFile()
{
    // Folders count as files here; IsRegularFile is the test that leaves them out.
    return IsOneOf(GetShellKind(), {NSFerrant::kShellItemFolder, NSFerrant::kShellItemFile});
}

u64 CShellFile::GetModificationTime()
{
    // Inside an update the first time read is kept, which spares the disk repeated questions;
    // outside one, each call reads afresh. Zero stands for not read yet.
    if (fUpdateNesting > 0 && fModificationTime != 0)
        return fModificationTime;
    if (GetShellKind() == NSFerrant::kShellItemFile)
    {
        NSFileLib::SFileInfo info{};
        NSFileLibSupport::ThrowIfFileLibError(
            NSFileLibSupport::GetFileLib()->GetFileInfo(fShellItem->GetFileSpec().get(), &info));
        fModificationTime = info.modificationTime;
    }
    else
    {
        NSFileLib::SDirInfo info{};
        NSFileLibSupport::ThrowIfFileLibError(
            NSFileLibSupport::GetFileLib()->GetDirInfo(fShellItem->GetDirSpec().get(), &info));
        fModificationTime = info.modificationTime;
    }
    return fModificationTime;
}

u64 CShellFile::GetSize()
{
    const u64 size = fShellItem->GetFileSize();
    // A size with all bits set is not passed on as a length but answered as 0.
    return size == ~u64(0) ? 0 : size;
}

bool CShellFile::IsLink()
{
    return fShellItem->IsShortcut();
}

CItemPtr CShellFile::ResolveLink()
{
    auto target = std::make_shared<NSFerrant::CShellItem>();
    fShellItem->ResolveShortcut(*target);
    // The id list a shortcut stores may be one the shell cannot list a folder from, and it would
    // make a second item beside the one every other walk makes; a target on disk is asked for
    // again by its path.
    const u32 kind = target->GetKind();
    const bool isFolder = kind == NSFerrant::kShellItemFolder || kind == NSFerrant::kShellItemVolumeRoot;
    if (isFolder || kind == NSFerrant::kShellItemFile)
    {
        TUTF16String path;
        target->GetPath(path);
        if (isFolder && (path.empty() || path.back() != u'\\'))
            path.push_back(u'\\');
        target = isFolder
                     ? std::make_shared<NSFerrant::CShellItem>(NSFileLibSupport::DirSpecFromWinPath(path))
                     : std::make_shared<NSFerrant::CShellItem>(NSFileLibSupport::FileSpecFromWinPath(path));
    }
    return GetItemDatabase().GetItem(target, DisplayNameOf(*target), {});
}

std::shared_ptr<NSFerrant::CMedia> CShellFile::OpenMedia()
{
    if (GetShellKind() != NSFerrant::kShellItemFile)
        return {};
    return std::make_shared<NSFileLibSupport::COpenFile>(fShellItem->GetFileSpec().get());
}

std::shared_ptr<NSFerrant::CMedia> CShellFile::CreateMedia(u32 fileType, u32 creator)
{
    // The two codes are passed on in the opposite order to this method's parameters. Both are u32,
    // so the compiler would not notice a mix-up.
    return fShellItem->CreateFileMedia(creator, fileType);
}

bool CShellFile::IsRegularFile()
{
    return GetShellKind() == NSFerrant::kShellItemFile;
}

NSFileLibSupport::TFileSpecPtr CShellFile::GetFileSpec()
{
    return NSFileLibSupport::CloneFileSpec(fShellItem->GetFileSpec().get());
}

bool CShellFile::IsFileSystemFolder()
{
    // Unlike IsFolder this leaves out virtual folders and does not ask about shortcuts. GetDirSpec
    // and the folder watch rely on it before they take a directory from the shell item.
    return IsOneOf(GetShellKind(), {NSFerrant::kShellItemDesktop, NSFerrant::kShellItemVolumeRoot,
                                    NSFerrant::kShellItemFolder});
}

NSFileLibSupport::TDirSpecPtr CShellFile::GetDirSpec()
{
    if (!IsFileSystemFolder())
        return {};
    return NSFileLibSupport::CloneDirSpec(fShellItem->GetDirSpec().get());
}

CItemPtr CShellFile::GetVolumeItem()
{
    if (!fVolumeItem.IsEmpty())
        return fVolumeItem;
    // A volume root answers itself but does not store that in fVolumeItem: an item holding a
    // counted reference to itself would never be released.
    if (GetShellKind() == NSFerrant::kShellItemVolumeRoot)
        return CItemPtr(this);
    return {};
}

u32 CShellFile::GetVolumeType()
{
    // Zero means not asked yet; InvalidateCaches sets it back to that.
    if (fVolumeType == 0)
        fVolumeType = NSFileLibSupport::GetVolumeKind(GetVolumeSpec().get());
    return fVolumeType;
}

TUTF16String CShellFile::GetVolumeName()
{
    if (fVolumeNameValid)
        return fVolumeName;
    NSFileLib::IFileLib* lib = NSFileLibSupport::GetFileLib();
    const NSFileLibSupport::TVolumeSpecPtr volume = GetVolumeSpec();
    NSFileLib::SVolumeInfo info{};
    NSFileLibSupport::ThrowIfFileLibError(lib->GetVolumeInfo(volume.get(), &info));
    // A floppy drive goes by its path, so its label is not asked for. A drive that is not
    // available leaves fVolumeName as it was, and that answer too is kept until InvalidateCaches.
    if (info.kind == NSFileLib::kVolumeKindFloppy)
    {
        fVolumeName = NSFileLibSupport::GetVolumeWinPath(volume.get());
    }
    else if (info.isAvailable)
    {
        NSFileLib::SVolumeDetails details{};
        NSFileLibSupport::ThrowIfFileLibError(lib->GetVolumeDetails(volume.get(), &details));
        fVolumeName = details.label;
    }
    fVolumeNameValid = 1;
    return fVolumeName;
}

NSFileLibSupport::TVolumeSpecPtr CShellFile::GetVolumeSpec()
{
    if (GetShellKind() != NSFerrant::kShellItemVolumeRoot)
    {
        // An item below a volume asks its volume item. That one is a volume root and skips this
        // branch, which ends the recursion.
        if (auto* volume = dynamic_cast<CShellFile*>(fVolumeItem.Get()))
            return volume->GetVolumeSpec();
    }
    // An item on no volume: the shell item's std::domain_error.
    return fShellItem->GetVolumeSpec();
}

void CShellFile::BeginUpdate()
{
    ++fUpdateNesting;
}

void CShellFile::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, which keeps the unsigned count from
    // wrapping round. When the outermost update ends, the next access polls the folder and reads
    // the time again.
    if (fUpdateNesting == 0)
        return;
    if (--fUpdateNesting == 0)
    {
        fRecheck = 1;
        fModificationTime = 0;
    }
}

// The update nesting is not touched, so an open batch can still end its update properly
// afterwards. A stamp of 0 makes the next CheckForChanges start from nothing.
void CShellFile::InvalidateCaches()
{
    if (fChildren)
    {
        fChangeStamp = 0;
        fChildren->Clear();
    }
    // The next listing starts with a new stamp, which opens a new notification.
    fChangeNotification.Close();
    fListing.reset();
    fRecheck = 1;
    fModificationTime = 0;
    fVolumeNameValid = 0;
    fNameValid = 0;
    fVolumeType = 0;
}

void CShellFile::StopWatching()
{
    // The listing and the stamp stay, so the item can still be used; the next request for a stamp
    // tries to open a new notification.
    fChangeNotification.Close();
}

// A stamp only has to differ from the last one when the folder may have changed. A quiet
// notification repeats the stored stamp, and a signalled one gives the current time. Without a
// notification the time is rounded down to the period: 47300 gives 40000, and so does every time
// before 60000, so the folder is listed again at most once per period.
u64 CShellFile::GetFolderChangeStamp()
{
    const u64 now = Now();
    if (!fChangeNotification.IsOpen())
    {
        NSFileLibSupport::TDirSpecPtr folder;
        if (IsFileSystemFolder() && fShellItem->IsValid())
        {
            try
            {
                folder = NSFileLibSupport::CloneDirSpec(fShellItem->GetDirSpec().get());
            }
            catch (const std::exception&)
            {
            }
        }
        // A folder the platform will not watch is judged by the clock alone; otherwise its
        // listing would never be read again.
        if (!folder ||
            !fChangeNotification.Open(NSTextPackage::AsWide(NSFileLibSupport::GetDirWinPath(folder.get()))))
            return now / kUnwatchedStampPeriod * kUnwatchedStampPeriod;
    }
    else if (fChangeNotification.PollSignalled())
    {
        return now;
    }
    return fChangeStamp != 0 ? fChangeStamp : now;
}

// Answers true when it has opened a new listing, which GetChildren takes as grounds to spare the
// check of each child on disk.
bool CShellFile::CheckForChanges()
{
    if (fChangeStamp == 0)
    {
        // The stamp is taken before the listing is opened, so a watched folder is already being
        // watched while its entries are read, and a change made meanwhile shows at a later poll.
        fChangeStamp = GetFolderChangeStamp();
        RestartListing();
        return true;
    }
    // A stamp without a listing is left behind when openListing throws in RestartListing. Trying
    // again here keeps ReadListingUntil from using a null fListing.
    if (!fListing)
    {
        RestartListing();
        return true;
    }
    if (!fRecheck)
        return false;
    const u64 stamp = GetFolderChangeStamp();
    if (stamp == fChangeStamp)
    {
        // Inside a batch the folder is polled once and then stays as it stood.
        fRecheck = fUpdateNesting == 0;
        return false;
    }
    fChangeStamp = stamp;
    RestartListing();
    return true;
}

void CShellFile::RestartListing()
{
    fRecheck = fUpdateNesting == 0;
    fChildren->Clear();
    // The old listing is let go first, so a failure to open the new one leaves none rather than an
    // outdated one.
    fListing.reset();
    fListing = GetShellFileCalls().openListing(*fShellItem);
}

void CShellFile::ReadListingUntil(const TUTF16String& wantedName)
{
    while (!fListing->IsDone())
    {
        auto child = std::make_shared<NSFerrant::CShellItem>();
        fListing->GetCurrent(*child);
        const TUTF16String name = DisplayNameOf(*child);
        // The listing moves on before the early return below, so the next call starts at the first
        // unread entry and adds no child twice.
        fListing->Next();
        fChildren->Add(name, child);
        if (!wantedName.empty() && NSTextPackage::EqualIgnoringCase(wantedName, name))
            return;
    }
}

CItemPtr CShellFile::MakeChildItem(const SShellChildEntry& entry, CItemDatabase::EPresence presence)
{
    try
    {
        // Passing this item as the parent saves the database the search for the ancestors.
        // Failures other than a format violation go on to the caller.
        return GetItemDatabase().GetItem(entry.fShellItem, entry.fName, CItemPtr(this), presence);
    }
    catch (const NSQuorral::XFormatViolation&)
    {
        // A damaged package, loop file or bank is left out of the listing.
        return {};
    }
}

// Tells whether the disk the item was found on is still in its drive. Only drives whose medium can
// be exchanged are asked; other volumes, and items on no volume, count as present.
bool CShellFile::IsVolumePresent()
{
    const CItemPtr volume = GetVolumeItem();
    if (volume.IsEmpty())
        return true;
    if (!IsOneOf(volume->GetVolumeType(), {NSFileLib::kVolumeKindFloppy, NSFileLib::kVolumeKindRemovable,
                                           NSFileLib::kVolumeKindCDROM}))
        return true;
    auto* volumeFile = dynamic_cast<CShellFile*>(volume.Get());
    if (!volumeFile)
        return true;
    try
    {
        NSFileLib::IFileLib* lib = NSFileLibSupport::GetFileLib();
        const NSFileLibSupport::TVolumeSpecPtr spec = volumeFile->fShellItem->GetVolumeSpec();
        NSFileLib::SVolumeInfo info{};
        NSFileLibSupport::ThrowIfFileLibError(lib->GetVolumeInfo(spec.get(), &info));
        const TUTF16String storedName = volume->GetVolumeName();
        // A floppy's stored name is its path, not a label, so there is nothing to compare.
        if (info.kind == NSFileLib::kVolumeKindFloppy)
            return true;
        if (!info.isAvailable)
            return false;
        NSFileLib::SVolumeDetails details{};
        NSFileLibSupport::ThrowIfFileLibError(lib->GetVolumeDetails(spec.get(), &details));
        // Another disk in the same drive is noticed by its label: with LOOPS_A stored, LOOPS_B
        // answers false and loops_a true. Two disks of the same label are not told apart.
        return NSTextPackage::EqualIgnoringCase(TUTF16String(details.label), storedName);
    }
    catch (const NSQuorral::XNotFound&)
    {
        // Only a volume that is not found is answered here; other failures leave this method, and
        // IsAvailable deals with them.
        return false;
    }
}
} // namespace NSVirtualFS
