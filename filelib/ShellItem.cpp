/*
 * Turns an id list, a path or a child id of a listing into a classified shell item, and answers
 * its path, names, comparisons and file-library specifications. Construction runs in a fixed
 * order: acquire the allocator and desktop folder, split the list into folder part and own id,
 * bind the parent folder, read the attribute bits, then derive the kind from them. Later questions
 * go to the bound parent folder where possible, and the path found by FindPath feeds the names and
 * specifications. Items made by a listing also share its folder list and disk entries, which spare
 * repeated binds and disk lookups.
 */
#include "filelib/ShellItem.h"

#include "filelib/FileLibImpl.h"
#include "filelib/ShellErrors.h"
#include "filelib/ShellIDLists.h"
#include "filelib/ShellPathParse.h"
#include "base/Win32Calls.h"
#include "base/WinHandles.h"
#include "filelib/WinPaths.h"

#include "base/TextBuffers.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <utility>

using NSTextPackage::TUTF16String;

namespace NSFerrant
{
namespace
{
constexpr u16 kBackslash = u'\\';
constexpr u16 kColon = u':';
constexpr auto npos = TUTF16String::npos;

// The desktop root's list: the terminator alone.
const u16 kEmptyIDList = 0;

LPCITEMIDLIST EmptyIDList()
{
    // An id list ends at an id whose size field is 0, so a lone zero u16 reads as a list without
    // ids. It is static storage, so owners must clone it rather than adopt it.
    return reinterpret_cast<LPCITEMIDLIST>(&kEmptyIDList);
}

bool IsDriveRoot(const TUTF16String& path)
{
    // The final "\" is not tested here: the path comes from GetPath, which lets a drive path
    // through only with "\" at index 2.
    return path.size() == 3 && path[1] == kColon;
}

// "\\server\share" with a server, a share and nothing after the share.
bool IsShareRoot(const TUTF16String& path)
{
    if (path.size() < 6 || path[0] != kBackslash || path[1] != kBackslash)
        return false;
    const TUTF16String rest = path.substr(2);
    // For "\\srv\data" the rest is "srv\data", the separator is at 3 and the share is "data", so
    // it is a root. "\\srv\data\x" leaves "data\x", whose "\" rules it out.
    const auto separator = rest.find(kBackslash);
    if (separator == npos || separator == 0)
        return false;
    const TUTF16String share = rest.substr(separator + 1);
    return !share.empty() && share.find(kBackslash) == npos;
}

// Whether MakeValidPathComponent leaves the component as it is.
bool IsComponentValid(const TUTF16String& component)
{
    return component.size() <= kWinMaxNameUnits && !WinHasInvalidNameCharacter(component);
}
} // namespace

CShellItem::CShellItem()
{
    AcquireShellObjects();
    // The level count of 0 and the desktop kind come from the member initialisers. The folder list
    // and parent folder stay null, which is how the other methods know the desktop root.
    fOwnID.Adopt(fMalloc.Get(), CloneItemIDList(EmptyIDList(), fMalloc.Get()));
}

CShellItem::CShellItem(const CShellItem& other)
    : fFolderList(other.fFolderList), fLevelCount(other.fLevelCount), fKind(other.fKind),
      fIsShortcut(other.fIsShortcut), fIsListed(other.fIsListed), fIsListedLongName(other.fIsListedLongName),
      fLongFolder(other.fLongFolder), fPath(other.fPath)
{
    // A copy keeps the type name; its specifications are made anew.
    if (other.fMadeOnUse && other.fMadeOnUse->fTypeNameValid)
    {
        MadeOnUse().fTypeName = other.fMadeOnUse->fTypeName;
        fMadeOnUse->fTypeNameValid = 1;
    }
    // The allocator has to be in place before the own id is cloned below, since the clone is made
    // and later freed through it. The folder list needs no clone: it is shared and const.
    fMalloc.Share(other.fMalloc.Get());
    fDesktopFolder.Share(other.fDesktopFolder.Get());
    fParentFolder.Share(other.fParentFolder.Get());
    fOwnID.Adopt(fMalloc.Get(), CloneItemIDList(other.fOwnID.Get(), fMalloc.Get()));
}

CShellItem& CShellItem::operator=(const CShellItem& other)
{
    // Copying first and swapping afterwards means a failure while copying leaves this item
    // untouched. It also makes self-assignment harmless, and the old contents are released with
    // the local copy.
    CShellItem copy(other);
    Swap(copy);
    return *this;
}

CShellItem::CShellItem(const NSFileLibSupport::TFileSpecPtr& file)
{
    InitFromPath(NSFileLibSupport::GetFileWinPath(file.get()));
    // The attribute bits InitFromPath returns are dropped, so the kind is set without
    // DetermineKind and without reading the attributes from disk.
    fKind = kShellItemFile;
}

CShellItem::CShellItem(const NSFileLibSupport::TDirSpecPtr& folder)
{
    fKind = DetermineKind(InitFromPath(NSFileLibSupport::GetDirWinPath(folder.get())));
}

CShellItem::CShellItem(LPCITEMIDLIST absoluteList)
{
    fKind = DetermineKind(InitFromIDList(absoluteList));
}

CShellItem::CShellItem(const std::shared_ptr<const SSharedIDList>& folderList, LPCITEMIDLIST childID,
                       IShellFolder* folder, const std::shared_ptr<const SLongFolder>& longFolder)
    : fLongFolder(longFolder)
{
    fParentFolder.Share(folder);
    fIsListed = 1;
    if (CountItemIDs(childID) != 1)
    {
        // Not one id below the folder: held as any absolute list is.
        CComRef<IMalloc> allocator;
        ThrowIfFailedHRESULT(Win32Calls().SHGetMalloc(allocator.Receive()));
        CShellIDList joined(allocator.Get());
        *joined.Receive() = CombineItemIDLists(folderList->fList.Get(), childID, allocator.Get());
        fKind = DetermineKind(InitFromIDList(joined.Get()));
        return;
    }
    AcquireShellObjects();
    fFolderList = folderList;
    fOwnID.Adopt(fMalloc.Get(), CloneItemIDList(childID, fMalloc.Get()));
    // The child adds one level: a folder list of 2 ids gives 3, and the desktop's empty list gives
    // 1.
    fLevelCount = CountItemIDs(folderList->fList.Get()) + 1;
    // Returns at once when the caller supplied the folder object, which is what saves a listing
    // one bind per child.
    BindParentFolder();
    const u32 attributes = GetAttributesOfLastID(kShellItemAttributeMask);
    if ((attributes & SFGAO_FILESYSTEM) && (attributes & SFGAO_LINK))
        fIsShortcut = IsShortcutFileItem(fParentFolder.Get(), fOwnID.Get());
    // This comes last because, for a folder on disk, DetermineKind asks for the path, and
    // ReadShellPath then uses the own id, level count, parent folder and listing flag set above.
    // fKind still holds its default, the desktop kind, during that call.
    fKind = DetermineKind(attributes);
}

// Must run before anything else in an initialisation: cloning needs the allocator, and binding
// starts from the desktop folder.
void CShellItem::AcquireShellObjects()
{
    ThrowIfFailedHRESULT(Win32Calls().SHGetMalloc(fMalloc.Receive()));
    ThrowIfFailedHRESULT(::SHGetDesktopFolder(fDesktopFolder.Receive()));
}

// A list of ids A, B, C becomes the folder list A, B and the own id C, with level count 3. A list
// of A alone still gets a folder list, an empty one, so a null folder list means the desktop root
// and nothing else. The caller's list is cloned, not kept.
void CShellItem::SplitIDList(LPCITEMIDLIST list)
{
    fLevelCount = CountItemIDs(list);
    if (fLevelCount == 0)
    {
        fFolderList.reset();
        fOwnID.Adopt(fMalloc.Get(), CloneItemIDList(list, fMalloc.Get()));
        return;
    }
    auto folderList = std::make_shared<SSharedIDList>();
    // The shared list holds its own reference to the allocator because it may outlive this item
    // when other items share it.
    folderList->fMalloc.Share(fMalloc.Get());
    folderList->fList.Adopt(fMalloc.Get(), CloneParentItemIDList(list, fMalloc.Get()));
    fFolderList = std::move(folderList);
    fOwnID.Adopt(fMalloc.Get(), CloneItemIDList(FindLastItemID(list), fMalloc.Get()));
}

u32 CShellItem::InitFromIDList(LPCITEMIDLIST list)
{
    AcquireShellObjects();
    SplitIDList(list);
    // The desktop root has no parent folder to ask for attributes. The 0 returned is not misread,
    // since DetermineKind tests the level count before the bits.
    if (fLevelCount == 0)
        return 0;
    BindParentFolder();
    const u32 attributes = GetAttributesOfLastID(kShellItemAttributeMask);
    if ((attributes & SFGAO_FILESYSTEM) && (attributes & SFGAO_LINK))
        fIsShortcut = IsShortcutFileItem(fParentFolder.Get(), fOwnID.Get());
    return attributes;
}

u32 CShellItem::InitFromPath(const TUTF16String& path)
{
    AcquireShellObjects();
    // Owns the parsed list only until this method returns; SplitIDList clones the parts the item
    // keeps.
    const CShellIDList parsedIDs = ParseShellPath(fDesktopFolder.Get(), fMalloc.Get(), path);
    SplitIDList(parsedIDs.Get());
    BindParentFolder();
    const u32 attributes = GetAttributesOfLastID(kShellItemAttributeMask);
    if (!(attributes & SFGAO_FILESYSTEM))
        ThrowShellItemFailure<std::domain_error>();
    if (attributes & SFGAO_LINK)
        fIsShortcut = IsShortcutFileItem(fParentFolder.Get(), fOwnID.Get());
    return attributes;
}

void CShellItem::BindParentFolder()
{
    // Calling this again is harmless: a folder already bound, by an earlier call or by a listing,
    // is kept.
    if (fParentFolder || fLevelCount == 0)
        return;
    // The folder list of an item right below the desktop is empty, so there is no id to bind and
    // the desktop folder itself serves as the parent.
    if (fLevelCount == 1)
    {
        fParentFolder.Share(fDesktopFolder.Get());
        return;
    }
    CComRef<IShellFolder> parent;
    const HRESULT bound = fDesktopFolder->BindToObject(fFolderList->fList.Get(), nullptr, IID_IShellFolder,
                                                       parent.ReceiveVoid());
    // The folder's shell class is not registered on this machine. That is reported as an item not
    // found, while other failures keep their HRESULT.
    if (bound == REGDB_E_CLASSNOTREG)
        ThrowShellItemFailure<NSQuorral::XNotFound>();
    ThrowIfFailedHRESULT(bound);
    // Stored only after the bind succeeded, so a failure leaves the parent folder null and a later
    // call tries again.
    fParentFolder = std::move(parent);
}

HRESULT CShellItem::CompareWithChild(LPCITEMIDLIST childID) const
{
    if (fLevelCount == 0)
        return fDesktopFolder->CompareIDs(0, fOwnID.Get(), childID);
    LPCITEMIDLIST last = fOwnID.Get();
    CShellIDList joined(fMalloc.Get());
    *joined.Receive() = CombineItemIDLists(last, childID, fMalloc.Get());
    // Both lists are relative to the parent folder: this item's id against the same id followed by
    // the child's. The HRESULT goes back unread; on success its code part, taken as a signed
    // 16-bit number, gives the order, with 0 for equal.
    return fParentFolder->CompareIDs(0, last, joined.Get());
}

HRESULT CShellItem::BindFolderObject(IShellFolder** folder) const
{
    if (fLevelCount == 0)
    {
        // BindToObject hands the caller a reference to release, so the desktop folder must be
        // given out with one too.
        fDesktopFolder->AddRef();
        *folder = fDesktopFolder.Get();
        return S_OK;
    }
    return fParentFolder->BindToObject(fOwnID.Get(), nullptr, IID_IShellFolder,
                                       reinterpret_cast<void**>(folder));
}

u32 CShellItem::GetAttributesOfLastID(u32 mask)
{
    LPCITEMIDLIST last = fOwnID.Get();
    // Goes in as the bits asked for and comes back as the folder's answer. The answer is not
    // masked again, so callers should test single bits rather than compare the whole value. The
    // parent folder must already be bound.
    SFGAOF attributes = mask;
    ThrowIfFailedHRESULT(fParentFolder->GetAttributesOf(1, &last, &attributes));
    return attributes;
}

// Assignment rests on this: a field added to the class must be swapped here as well, or an
// assigned item would keep its old value.
void CShellItem::Swap(CShellItem& other) noexcept
{
    std::swap(fMalloc, other.fMalloc);
    std::swap(fDesktopFolder, other.fDesktopFolder);
    fFolderList.swap(other.fFolderList);
    std::swap(fOwnID, other.fOwnID);
    std::swap(fLevelCount, other.fLevelCount);
    std::swap(fKind, other.fKind);
    std::swap(fIsShortcut, other.fIsShortcut);
    std::swap(fIsListed, other.fIsListed);
    std::swap(fIsListedLongName, other.fIsListedLongName);
    fLongFolder.swap(other.fLongFolder);
    std::swap(fParentFolder, other.fParentFolder);
    fPath.swap(other.fPath);
    fFileSpec.swap(other.fFileSpec);
    fMadeOnUse.swap(other.fMadeOnUse);
}

// Needs the level count, and for a folder on disk also whatever GetPath needs, so it runs after
// the rest of the item is set up. The tests go from cheap to costly: the level count, then the
// shell's bits, then the path, and only at the end the disk.
u32 CShellItem::DetermineKind(u32 attributes)
{
    if (fLevelCount == 0)
        return kShellItemDesktop;
    if (!(attributes & SFGAO_FILESYSTEM))
        return (attributes & SFGAO_FOLDER) ? kShellItemVirtualFolder : kShellItemVirtualItem;
    if (!(attributes & SFGAO_FOLDER))
        return kShellItemFile;
    TUTF16String path;
    try
    {
        GetPath(path);
    }
    catch (const NSQuorral::XNotFound&)
    {
        // The shell calls it a folder on disk but no usable path can be had, so it cannot be
        // handled as a directory.
        return kShellItemFile;
    }
    // A root cannot be deleted; a deletable folder is never taken for one.
    if (!(attributes & SFGAO_CANDELETE) && (IsDriveRoot(path) || IsShareRoot(path)))
        return kShellItemVolumeRoot;
    // A folder named as a device is asked about by its folder path: its path without the closing
    // "\" names the device, which answers as a file. An unreadable item answers all bits, so it
    // counts as a folder.
    if (WinIsReservedFileName(path.substr(path.rfind(u'\\') + 1)))
        path += u16(u'\\');
    // The shell's folder bit is not enough, as the shell can also show a file such as a .zip
    // archive as a folder. The directory attribute on disk decides.
    const DWORD fileAttributes = Win32Calls().GetFileAttributesW(NSTextPackage::AsWide(path));
    return (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? kShellItemFolder : kShellItemFile;
}

bool CShellItem::operator==(const CShellItem& other) const
{
    if (this == &other)
        return true;
    if (fKind != other.fKind || fIsShortcut != other.fIsShortcut)
        return false;
    if (fDesktopFolder)
    {
        const CShellIDList list = CopyIDList();
        const CShellIDList otherList = other.CopyIDList();
        // Only an exact 0 settles the matter. An order other than equal, or a failed comparison,
        // falls through to the comparison of the bytes.
        if (fDesktopFolder->CompareIDs(0, list.Get(), otherList.Get()) == 0)
            return true;
    }
    return HasSameIDList(other);
}

CShellIDList CShellItem::CopyIDList() const
{
    CShellIDList list(fMalloc.Get());
    *list.Receive() = fFolderList ? CombineItemIDLists(fFolderList->fList.Get(), fOwnID.Get(), fMalloc.Get())
                                  : CloneItemIDList(fOwnID.Get(), fMalloc.Get());
    return list;
}

std::shared_ptr<const SSharedIDList> CShellItem::ShareIDList() const
{
    auto shared = std::make_shared<SSharedIDList>();
    shared->fMalloc.Share(fMalloc.Get());
    shared->fList = CopyIDList();
    return shared;
}

bool CShellItem::HasSameIDList(const CShellItem& other) const
{
    // The own ids are compared before the folder lists because items of one folder differ there.
    // Items of one listing usually share the folder list, so the pointer test below then saves
    // comparing its bytes; it also covers two desktop roots, where both are null.
    if (fLevelCount != other.fLevelCount || !AreItemIDListsIdentical(fOwnID.Get(), other.fOwnID.Get()))
        return false;
    return fFolderList == other.fFolderList ||
           (fFolderList && other.fFolderList &&
            AreItemIDListsIdentical(fFolderList->fList.Get(), other.fFolderList->fList.Get()));
}

void CShellItem::GetPath(TUTF16String& path)
{
    // FindPath throws before the assignment, so on failure the caller's string keeps its old text.
    path = FindPath();
}

const TUTF16String& CShellItem::FindPath()
{
    // An empty path stands for "not found yet". Failures are not remembered, so an item without a
    // path asks the shell again on each call. The path is stored only after its names were
    // checked, and the returned reference lasts as long as the item keeps it.
    if (fPath.empty())
    {
        wchar_t buffer[MAX_PATH + 1] = {};
        if (!ReadShellPath(buffer))
            ThrowShellItemFailure<NSQuorral::XNotFound>();
        TUTF16String found = NSTextPackage::FromWide(buffer);
        if (!IsPathOfValidNames(found))
            ThrowShellItemFailure<NSQuorral::XNotFound>();
        fPath = std::move(found);
    }
    return fPath;
}

bool CShellItem::ReadShellPath(wchar_t (&buffer)[MAX_PATH + 1]) const
{
    // A child of a folder on disk below the desktop is a file or folder on disk whose kind is
    // worked out from this path while it is made.
    const bool inFolderOnDisk = fLongFolder && fLevelCount > 1;
    // The short way needs the parent folder a listing bound and an item known, or about to be
    // classified, as one on disk. While the constructor runs fKind is still the desktop default,
    // so there only inFolderOnDisk can open this way.
    if (!fIsListed || (fKind != kShellItemFile && fKind != kShellItemFolder && !inFolderOnDisk))
        return Win32Calls().SHGetPathFromIDListW(CopyIDList().Get(), buffer) != FALSE;
    // What SHGetPathFromIDListW asks of the item's parent folder, asked of the one the listing
    // bound: the call binds every folder from the root down again, per item, so that a walk down
    // a deep folder would grow with the square of its depth.
    LPCITEMIDLIST last = fOwnID.Get();
    SFGAOF attributes = SFGAO_FILESYSTEM;
    if (FAILED(fParentFolder->GetAttributesOf(1, &last, &attributes)) || !(attributes & SFGAO_FILESYSTEM))
        return false;
    STRRET name = {};
    if (FAILED(fParentFolder->GetDisplayNameOf(last, SHGDN_FORPARSING, &name)))
        return false;
    // A path too long for the buffer comes back cut, with success, and cut it may name another
    // file. The buffer holds one unit more than the longest path (MAX_PATH with its zero), so a
    // path that fills it was too long: such an item has no path.
    if (FAILED(Win32Calls().StrRetToBufW(&name, last, buffer, MAX_PATH + 1)))
        return false;
    // With MAX_PATH at 260 the buffer takes 260 units and a zero. A path of 259 units passes; one
    // of 260 or more fills the buffer, gives a length of 260 and is refused.
    return std::wcslen(buffer) < MAX_PATH;
}

void CShellItem::GetShellDisplayName(TUTF16String& name)
{
    name.clear();
    // The desktop root has no parent folder, so the desktop folder is asked about its own empty
    // list. Here a failed refresh is thrown, while below it is ignored.
    if (fLevelCount == 0)
    {
        SFGAOF attributes = SFGAO_VALIDATE;
        ThrowIfFailedHRESULT(fDesktopFolder->GetAttributesOf(0, nullptr, &attributes));
        name = GetDisplayNameOf(kShellNameIncludingNonFileSystem, fDesktopFolder.Get(), fOwnID.Get());
        return;
    }
    BindParentFolder();
    // Asks the folder to look at its children again; the answer itself does not matter.
    SFGAOF attributes = SFGAO_VALIDATE;
    fParentFolder->GetAttributesOf(0, nullptr, &attributes);
    name = GetDisplayNameOf(SHGDN_INFOLDER, fParentFolder.Get(), fOwnID.Get());
}

void CShellItem::GetDisplayName(TUTF16String& name)
{
    // Whatever fails on the file-library side, a missing path included, falls back to the shell's
    // name. For a kind other than a file the handler repeats the same call, and a second failure
    // reaches the caller.
    try
    {
        if (fKind != kShellItemFile)
            GetShellDisplayName(name);
        else if (!fFileSpec && IsListedLongFilePath(FindPath()))
            // The name the specification made from this path gives, without making one: a walk
            // asks the name of every file it lists, and more than once.
            name = NSFileLibInternals::CFileLibImpl::GetFileNameOfLongPath(fPath);
        else
            name = NSFileLibSupport::GetName(GetFileSpec().get());
    }
    catch (...)
    {
        GetShellDisplayName(name);
    }
}

// The new item is built from clones before the assignment, so parent may even be this same item.
// For an item right below the desktop the folder list is empty, which yields the desktop root.
void CShellItem::GetParent(CShellItem& parent) const
{
    // The desktop root is its own parent.
    parent = CShellItem(fFolderList ? fFolderList->fList.Get() : fOwnID.Get());
}

bool CShellItem::IsNamedInLongFolder(const TUTF16String& path) const
{
    if (!fLongFolder)
        return false;
    const TUTF16String& folderPath = fLongFolder->fPath;
    const std::size_t folderLength = folderPath.size();
    // With the folder path "C:\data\" of 8 units, "C:\data\a.txt" passes, while
    // "C:\data\sub\a.txt" fails on the "\" at index 11. The comparison is exact, case included, so
    // a path spelled with a short folder name does not pass.
    return folderLength != 0 && path.size() > folderLength && path.compare(0, folderLength, folderPath) == 0 &&
           path.find(kBackslash, folderLength) == npos;
}

bool CShellItem::IsListedLongFilePath(const TUTF16String& path)
{
    // IsNamedInLongFolder must be asked first: it proves that the long folder exists and that the
    // path is longer than its path, and IsListedLongName relies on both. Once the flag is set the
    // argument is no longer looked at, so callers must pass this item's own path.
    if (!fIsListedLongName && !(IsNamedInLongFolder(path) && IsListedLongName(path)))
        return false;
    fIsListedLongName = 1;
    return true;
}

bool CShellItem::IsListedLongName(const TUTF16String& path) const
{
    if (!fLongFolder->fEntries)
        return false;
    const std::vector<SWinFolderEntry>& entries = *fLongFolder->fEntries;
    const std::vector<u32>& order = fLongFolder->fFileOrder;
    const NSTextPackage::TUTF16View name = NSTextPackage::TUTF16View(path).substr(fLongFolder->fPath.size());
    // A binary search over places, not entries, which holds only while fFileOrder is sorted by
    // this same comparison of units. With entries b.txt, sub, a.txt the order is 2, 0: "b.txt" is
    // found at place 0, and "sub" is not found because folders are not in the order.
    const auto found = std::lower_bound(order.begin(), order.end(), name,
                                        [&](u32 place, NSTextPackage::TUTF16View wanted)
                                        { return NSTextPackage::TUTF16View(entries[place].fName) < wanted; });
    return found != order.end() && entries[*found].fName == name;
}

bool CShellItem::IsListedLongFolderPath(const TUTF16String& path) const
{
    if (path.size() < 2 || path.back() != kBackslash)
        return false;
    // The final "\" is taken off because the test for a name right inside the folder allows none:
    // "C:\data\sub\" is checked as "C:\data\sub" and looked up as "sub".
    const TUTF16String folderPath = path.substr(0, path.size() - 1);
    if (!IsNamedInLongFolder(folderPath) || !fLongFolder->fEntries)
        return false;
    const TUTF16String name = folderPath.substr(fLongFolder->fPath.size());
    const std::vector<SWinFolderEntry>& entries = *fLongFolder->fEntries;
    // Goes through the entries one by one, since the sorted order covers files only.
    return std::any_of(entries.begin(), entries.end(), [&](const SWinFolderEntry& entry) {
        return (entry.fAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && entry.fName == name;
    });
}

TUTF16String CShellItem::GetFolderPath()
{
    TUTF16String path;
    GetPath(path);
    // The path is not empty here, as GetPath throws rather than give one. "C:\data" becomes
    // "C:\data\", and the drive root "C:\" stays as it is.
    if (path.back() != kBackslash)
        path += kBackslash;
    return path;
}

NSFileLibSupport::TFileSpecPtr CShellItem::GetFileSpec()
{
    if (fKind != kShellItemFile)
        ThrowShellItemFailure<std::domain_error>();
    if (fFileSpec)
        return fFileSpec;
    const TUTF16String& path = FindPath();
    // A name the listing found on disk is made from the path alone, so it is made anew rather
    // than kept beside the path: a walk of many files holds each path once.
    if (IsListedLongFilePath(path))
        return NSFileLibSupport::FileSpecFromLongWinPath(path);
    // Reached when the listing has no such file entry, for example on a share, where a listing has
    // no entries at all. The folder part may still be known to be in long form, which picks the
    // narrower call.
    fFileSpec = IsNamedInLongFolder(path) ? NSFileLibSupport::FileSpecFromWinPathInLongFolder(path)
                                          : NSFileLibSupport::FileSpecFromWinPath(path);
    return fFileSpec;
}

NSFileLibSupport::TDirSpecPtr CShellItem::GetDirSpec()
{
    if (fKind != kShellItemDesktop && fKind != kShellItemFolder && fKind != kShellItemVolumeRoot)
        ThrowShellItemFailure<std::domain_error>();
    // A reference into the item, so the result is kept by assigning it. It stays valid across
    // GetVolumeSpec below, which uses the same SMadeOnUse object.
    NSFileLibSupport::TDirSpecPtr& dirSpec = MadeOnUse().fDirSpec;
    if (!dirSpec)
    {
        if (fKind == kShellItemVolumeRoot)
        {
            dirSpec = NSFileLibSupport::GetVolumeRootDirectory(GetVolumeSpec().get());
        }
        else
        {
            // A folder that the listing of a folder in long form found under this very name is in
            // long form too: its long form is not looked up folder by folder from the root.
            const TUTF16String path = GetFolderPath();
            dirSpec = IsListedLongFolderPath(path) ? NSFileLibSupport::DirSpecFromLongWinPath(path)
                                                   : NSFileLibSupport::DirSpecFromWinPath(path);
        }
        // A null result is not taken as an answer: the slot stays empty and the next call tries
        // again.
        if (!dirSpec)
            ThrowShellItemFailure<std::domain_error>();
    }
    return dirSpec;
}

NSFileLibSupport::TVolumeSpecPtr CShellItem::GetVolumeSpec()
{
    if (fKind != kShellItemVolumeRoot)
        ThrowShellItemFailure<std::domain_error>();
    NSFileLibSupport::TVolumeSpecPtr& volumeSpec = MadeOnUse().fVolumeSpec;
    if (!volumeSpec)
        volumeSpec = NSFileLibSupport::VolumeSpecFromWinPath(GetFolderPath());
    return volumeSpec;
}

CShellItem::SMadeOnUse& CShellItem::MadeOnUse()
{
    if (!fMadeOnUse)
        fMadeOnUse = std::make_unique<SMadeOnUse>();
    return *fMadeOnUse;
}

TUTF16String MakeValidPathComponent(const TUTF16String& name)
{
    // Cuts first, then replaces. IsComponentValid must test the same length and the same
    // characters, or GetPath would accept names that this function changes.
    return NSTextPackage::ReplaceCharacters(name.substr(0, kWinMaxNameUnits), WinInvalidNameCharacters());
}

bool IsPathOfValidNames(const TUTF16String& path)
{
    if (path.size() < 3)
        return false;
    TUTF16String rest;
    if (path[0] != kBackslash || path[1] != kBackslash)
    {
        // Clearing bit 0x20 turns "c" (0x63) into "C" (0x43), so one range test covers both cases.
        const u16 drive = path[0] & ~u16(0x20); // upper case of an ASCII letter
        if (drive < u'A' || drive > u'Z' || path[0] > u'z' || path[1] != kColon || path[2] != kBackslash)
            return false;
        rest = path.substr(3);
    }
    else
    {
        // The search starts behind the leading "\\". For "\\srv\data" it finds index 5 and leaves
        // "data" to check; "\\srv" has no such separator and fails, while "\\srv\" passes with
        // nothing left. The server name itself is not checked as a component.
        const auto serverEnd = path.find(kBackslash, 2);
        if (serverEnd == npos)
            return false;
        if (serverEnd == path.size() - 1)
            return true;
        rest = path.substr(serverEnd + 1);
    }
    for (auto separator = rest.find(kBackslash); separator != npos; separator = rest.find(kBackslash))
    {
        if (!IsComponentValid(rest.substr(0, separator)))
            return false;
        // Removes the checked component together with its separator, so the rest shrinks on each
        // pass and the loop ends.
        rest.erase(0, separator + 1);
    }
    // An empty rest comes from a root such as "C:\" or from a path with a final "\", and both are
    // accepted.
    return rest.empty() || IsComponentValid(rest);
}
} // namespace NSFerrant
