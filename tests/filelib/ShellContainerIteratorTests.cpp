#include "filelib/ShellContainerIterator.h"
#include "filelib/ShellIDLists.h"
#include "filelib/SpecialVirtualFolder.h"
#include "filelib/WinFolderEntries.h"
#include "filelib/WinShortcuts.h"
#include "tests/filelib/ShellItemTestSupport.h"
#include "tests/support/CutShellPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace NSShellItemTests;
using NSFerrant::CShellContainerIterator;
using NSFerrant::CShellItem;

namespace
{
std::vector<CShellItem> ListChildren(const CShellItem& folder)
{
    std::vector<CShellItem> children;
    for (CShellContainerIterator iterator(folder); !iterator.IsDone(); iterator.Next())
    {
        CShellItem child;
        iterator.GetCurrent(child);
        children.push_back(child);
    }
    return children;
}

TUTF16String DisplayName(CShellItem item)
{
    TUTF16String name;
    item.GetDisplayName(name);
    return name;
}

bool Contains(std::vector<CShellItem>& items, const CShellItem& wanted)
{
    return std::any_of(items.begin(), items.end(), [&](const CShellItem& item) { return item == wanted; });
}

// What the shell itself lists in the folder, special folders included.
std::vector<TUTF16String> ListShellNames(const CShellItem& folder)
{
    IShellFolder* desktop = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::SHGetDesktopFolder(&desktop));
    IShellFolder* shellFolder = nullptr;
    EXPECT_HRESULT_SUCCEEDED(desktop->BindToObject(folder.CopyIDList().Get(), nullptr, IID_IShellFolder,
                                                   reinterpret_cast<void**>(&shellFolder)));
    IEnumIDList* listing = nullptr;
    EXPECT_EQ(shellFolder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &listing), S_OK);
    std::vector<TUTF16String> names;
    LPITEMIDLIST id = nullptr;
    while (listing->Next(1, &id, nullptr) == S_OK)
    {
        names.push_back(NSFerrant::GetDisplayNameOf(SHGDN_INFOLDER, shellFolder, id));
        ::CoTaskMemFree(id);
    }
    listing->Release();
    shellFolder->Release();
    desktop->Release();
    return names;
}
} // namespace

TEST(ShellContainerIterator, ListsFilesAndFoldersButNoHiddenItems)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Visible.txt", {1, 2});
    folder.WriteFile("Hidden.txt", {3});
    ASSERT_TRUE(::SetFileAttributesW((folder.Path() / "Hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    std::filesystem::create_directory(folder.Path() / "Sub");

    std::vector<CShellItem> children = ListChildren(MakeFolderItem(folder.FolderPath()));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(Contains(children, MakeFileItem(PathIn(folder, "Visible.txt"))));
    EXPECT_TRUE(Contains(children, MakeFolderItem(PathIn(folder, "Sub\\"))));
    for (CShellItem& child : children)
    {
        const TUTF16String name = DisplayName(child);
        EXPECT_EQ(child.GetKind(), name == Text("Sub") ? NSFerrant::kShellItemFolder : NSFerrant::kShellItemFile)
            << NSTextPackage::ToUTF8(name);
    }
}

// A listed child takes its path from the folder the listing bound and its file specification
// from the folder's long path; both must be what the child's own path gives.
TEST(ShellContainerIterator, AListedChildHasThePathAndFileSpecificationOfItsPath)
{
    NSFileLibTests::CScratchFolder folder;
    for (const std::u16string& name : {std::u16string(u"Plain.wav"),
                                       std::u16string(u"\u00dcn\u00efc\u00f6d\u00e9 \u03a9mega \u97f3.wav"),
                                       std::u16string(180, u'L') + u".wav"})
        folder.Write(name, "x");
    std::filesystem::create_directory(folder.Path() / "Sub");
    WinCreateShortcut(PathIn(folder, "Plain.wav"), PathIn(folder, "Link.lnk"), Text("test"));

    std::vector<CShellItem> children = ListChildren(MakeFolderItem(folder.FolderPath()));
    ASSERT_EQ(children.size(), 5u);
    for (CShellItem& child : children)
    {
        wchar_t shellPath[MAX_PATH + 1] = {};
        ASSERT_TRUE(::SHGetPathFromIDListW(child.CopyIDList().Get(), shellPath));
        TUTF16String path;
        child.GetPath(path);
        EXPECT_EQ(path, NSTextPackage::FromWide(shellPath));
        if (child.GetKind() != NSFerrant::kShellItemFile)
            continue;
        CShellItem byPath = MakeFileItem(path);
        EXPECT_EQ(child.IsShortcut(), byPath.IsShortcut()) << NSTextPackage::ToUTF8(path);
        EXPECT_EQ(NSFileLibSupport::GetFileWinPath(child.GetFileSpec().get()),
                  NSFileLibSupport::GetFileWinPath(byPath.GetFileSpec().get()));
        // Named as its specification names it, and as the item made from its path is.
        EXPECT_EQ(DisplayName(child), NSFileLibSupport::GetName(child.GetFileSpec().get()));
        EXPECT_EQ(DisplayName(child), DisplayName(byPath));
    }
}

// A listed child holds only its own id beside the list of the folder listed, which it shares with
// its siblings and keeps after the folder's item and the listing are gone: it still answers its
// path, name, parent and equality as the item made from its path does.
TEST(ShellContainerIterator, AListedChildAnswersAsTheItemOfItsPathAfterItsFolderIsGone)
{
    NSFileLibTests::CScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "Sub" / "Inner");
    folder.WriteFile("Sub/A.wav", {1});
    folder.WriteFile("Sub/B.wav", {2});
    const TUTF16String subPath = PathIn(folder, "Sub\\");
    std::vector<CShellItem> children = ListChildren(MakeFolderItem(subPath));
    ASSERT_EQ(children.size(), 3u);
    const CShellItem folderByPath = MakeFolderItem(subPath);
    for (CShellItem& child : children)
    {
        TUTF16String path;
        child.GetPath(path);
        const bool isFolder = child.GetKind() == NSFerrant::kShellItemFolder;
        const CShellItem byPath = isFolder ? MakeFolderItem(path + Text("\\")) : MakeFileItem(path);
        EXPECT_EQ(child.GetLevelCount(), folderByPath.GetLevelCount() + 1);
        wchar_t shellPath[MAX_PATH + 1] = {};
        ASSERT_TRUE(::SHGetPathFromIDListW(child.CopyIDList().Get(), shellPath));
        EXPECT_EQ(NSTextPackage::FromWide(shellPath), path);
        EXPECT_EQ(DisplayName(child), path.substr(subPath.size()));
        EXPECT_TRUE(child == byPath) << NSTextPackage::ToUTF8(path);
        EXPECT_TRUE(child.HasSameIDList(CShellItem(child)));
        EXPECT_EQ(std::count_if(children.begin(), children.end(),
                                [&](const CShellItem& other) { return other == child; }),
                  1);
        CShellItem parent;
        child.GetParent(parent);
        EXPECT_TRUE(parent == folderByPath);
        TUTF16String parentPath;
        parent.GetPath(parentPath);
        EXPECT_EQ(parentPath + Text("\\"), subPath);
    }
}

// The walk that compares the shell's listing with the disk takes the folder's entries from the
// listing: they must be every entry a listing of the folder on disk gives, those the shell does
// not show included.
TEST(ShellContainerIterator, EveryChildCarriesTheEntriesOfItsFolderOnDisk)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Visible.wav", {1});
    folder.WriteFile("Hidden.wav", {2});
    ASSERT_TRUE(::SetFileAttributesW((folder.Path() / "Hidden.wav").c_str(), FILE_ATTRIBUTE_HIDDEN));
    std::filesystem::create_directory(folder.Path() / "Sub");

    const auto key = [](const std::vector<SWinFolderEntry>& entries) {
        std::vector<std::pair<TUTF16String, u32>> sorted;
        for (const SWinFolderEntry& entry : entries)
            sorted.emplace_back(entry.fName, entry.fAttributes);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    const auto onDisk = key(WinListFolderEntries(folder.FolderPath()));
    ASSERT_EQ(onDisk.size(), 3u);
    std::vector<CShellItem> children = ListChildren(MakeFolderItem(folder.FolderPath()));
    ASSERT_FALSE(children.empty());
    for (const CShellItem& child : children)
    {
        const std::shared_ptr<const NSFerrant::SLongFolder> listed = child.GetListedFolder();
        ASSERT_TRUE(listed && listed->fEntries);
        EXPECT_EQ(listed->fPath, folder.FolderPath());
        EXPECT_EQ(key(*listed->fEntries), onDisk);
    }
}

int gLongPathLookups = 0;

DWORD WINAPI CountingGetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size)
{
    ++gLongPathLookups;
    return RealWin32Calls().GetLongPathNameW(shortPath, longPath, size);
}

// A folder listed in a folder in long form is named as its parent's listing on disk found it: its
// listing takes its path as long without asking the system (a lookup of every part of the path),
// and its children carry its entries all the same. A folder reached by its path still asks.
TEST(ShellContainerIterator, AFolderListedInALongFolderIsTakenAsLongWithoutALookup)
{
    NSFileLibTests::CScratchFolder folder;
    std::filesystem::create_directory(folder.Path() / "Sub Folder");
    folder.WriteFile("Sub Folder/Inside.wav", {1});

    TWin32Calls calls = RealWin32Calls();
    calls.GetLongPathNameW = &CountingGetLongPathNameW;
    const CWin32CallsOverride counting(calls);
    const std::vector<CShellItem> children = ListChildren(MakeFolderItem(folder.FolderPath()));
    ASSERT_EQ(children.size(), 1u);
    gLongPathLookups = 0;
    const std::vector<CShellItem> inside = ListChildren(children[0]);
    EXPECT_EQ(gLongPathLookups, 0);
    ASSERT_EQ(inside.size(), 1u);
    const std::shared_ptr<const NSFerrant::SLongFolder> listed = inside[0].GetListedFolder();
    ASSERT_TRUE(listed && listed->fEntries);
    EXPECT_EQ(listed->fPath, folder.FolderPath() + Text("Sub Folder\\"));
    ASSERT_EQ(listed->fEntries->size(), 1u);
    EXPECT_EQ(listed->fEntries->front().fName, Text("Inside.wav"));

    gLongPathLookups = 0;
    ListChildren(MakeFolderItem(folder.FolderPath() + Text("Sub Folder\\")));
    EXPECT_GT(gLongPathLookups, 0);
}

int gWholeListPathLookups = 0;

BOOL WINAPI CountingSHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path)
{
    ++gWholeListPathLookups;
    return RealWin32Calls().SHGetPathFromIDListW(list, path);
}

// The subfolders of a folder listed in long form take their paths from the folder the listing
// bound, and their file specifications take those paths as long: neither the shell's path of the
// whole id list nor the long form of the path is asked, each of which looks up every folder from
// the root down, so that a walk down a deep folder grew with the square of its depth. Paths and
// specifications are what the subfolders' own paths give.
TEST(ShellContainerIterator, ListedSubfoldersAskNothingOfTheFoldersAboveThem)
{
    NSFileLibTests::CScratchFolder folder;
    const std::u16string names[] = {u"One", u"Two Words", u"\u00dcn\u00efc\u00f6d\u00e9 \u97f3"};
    for (const std::u16string& name : names)
        std::filesystem::create_directories(folder.Path() / "Deep" / "Er" / name);
    folder.WriteFile("Deep/Er/File.wav", {1});
    const std::vector<CShellItem> deep = ListChildren(MakeFolderItem(PathIn(folder, "Deep\\")));
    ASSERT_EQ(deep.size(), 1u);

    TWin32Calls calls = RealWin32Calls();
    calls.GetLongPathNameW = &CountingGetLongPathNameW;
    calls.SHGetPathFromIDListW = &CountingSHGetPathFromIDListW;
    std::vector<CShellItem> children;
    std::vector<TUTF16String> specificationPaths;
    {
        const CWin32CallsOverride counting(calls);
        gLongPathLookups = 0;
        gWholeListPathLookups = 0;
        children = ListChildren(deep[0]);
        for (CShellItem& child : children)
            if (child.GetKind() == NSFerrant::kShellItemFolder)
                specificationPaths.push_back(NSFileLibSupport::GetDirWinPath(child.GetDirSpec().get()));
        EXPECT_EQ(gWholeListPathLookups, 0);
        EXPECT_EQ(gLongPathLookups, 0);
    }
    ASSERT_EQ(children.size(), 4u);
    ASSERT_EQ(specificationPaths.size(), 3u);
    std::size_t index = 0;
    for (CShellItem& child : children)
    {
        if (child.GetKind() != NSFerrant::kShellItemFolder)
            continue;
        wchar_t shellPath[MAX_PATH + 1] = {};
        ASSERT_TRUE(::SHGetPathFromIDListW(child.CopyIDList().Get(), shellPath));
        TUTF16String path;
        child.GetPath(path);
        EXPECT_EQ(path, NSTextPackage::FromWide(shellPath));
        EXPECT_EQ(specificationPaths[index++],
                  NSFileLibSupport::GetDirWinPath(NSFileLibSupport::DirSpecFromWinPath(path + Text("\\")).get()));
    }
}

// A child whose path is longer than a path may be has none: cut to that length it would name
// another file, here its sibling "...Kick.aif" of the longest path there is (259 units) for
// "...Kick.aiff", whose bytes would be read in its place.
TEST(ShellContainerIterator, AChildWhosePathComesCutHasNoPath)
{
    NSFileLibTests::CScratchFolder folder;
    const std::size_t longestPath = MAX_PATH - 1;
    const std::u16string sibling = std::u16string(longestPath - folder.FolderPath().size() - 8, u'K') + u"Kick.aif";
    ASSERT_EQ(folder.Write(sibling, "sibling").size(), longestPath);
    const NSTestSupport::CCutShellPath cut(folder.Write(u"Stand-in.aiff", "long"), folder.PathOf(sibling + u"f"));
    std::vector<CShellItem> children = ListChildren(MakeFolderItem(folder.FolderPath()));
    ASSERT_EQ(children.size(), 2u);
    for (CShellItem& child : children)
    {
        TUTF16String shellName;
        child.GetShellDisplayName(shellName);
        // The shell's own name, which may leave out the extension.
        if (shellName.rfind(Text("Stand-in"), 0) == 0)
        {
            ExpectShellFailure<NSQuorral::XNotFound>([&] {
                TUTF16String path;
                child.GetPath(path);
                ADD_FAILURE() << "path " << NSTextPackage::ToUTF8(path);
            });
            continue;
        }
        TUTF16String path;
        child.GetPath(path);
        EXPECT_EQ(path, folder.PathOf(sibling)) << "a path of the longest length is whole";
    }
}

// A listing leaves out a child the shell takes for the folder itself, asking the folder that
// holds the listed one rather than the desktop, which binds every folder from the root down: its
// answer is the desktop's, for a folder on disk, a virtual folder and the desktop itself.
TEST(ShellContainerIterator, AFolderComparesWithItsChildrenAsTheDesktopDoes)
{
    NSFileLibTests::CScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "Deep" / "Er" / "Sub");
    folder.WriteFile("Deep/Er/File.wav", {1});
    const auto sign = [](HRESULT compared) {
        const short order = short(HRESULT_CODE(compared));
        return order > 0 ? 1 : order < 0 ? -1 : 0;
    };
    IShellFolder* desktop = nullptr;
    ASSERT_HRESULT_SUCCEEDED(::SHGetDesktopFolder(&desktop));
    for (const CShellItem& listed : {MakeFolderItem(PathIn(folder, "Deep\\Er\\")),
                                     MakeKnownFolderItem(FOLDERID_ComputerFolder), CShellItem()})
    {
        std::vector<CShellItem> children = ListChildren(listed);
        ASSERT_FALSE(children.empty());
        for (const CShellItem& child : children)
        {
            const LPCITEMIDLIST childID = child.GetOwnID();
            const HRESULT byDesktop =
                desktop->CompareIDs(0, listed.CopyIDList().Get(), child.CopyIDList().Get());
            const HRESULT byHolder = listed.CompareWithChild(childID);
            ASSERT_TRUE(SUCCEEDED(byHolder));
            EXPECT_EQ(sign(byHolder), sign(byDesktop)) << NSTextPackage::ToUTF8(DisplayName(child));
        }
    }
    desktop->Release();
}

TEST(ShellContainerIterator, AnEmptyFolderIsDoneAtOnce)
{
    NSFileLibTests::CScratchFolder folder;
    CShellContainerIterator iterator(MakeFolderItem(folder.FolderPath()));
    EXPECT_TRUE(iterator.IsDone());
    CShellItem child;
    ExpectShellFailure<NSQuorral::XIllegalCallSequence>([&] { iterator.GetCurrent(child); });
}

TEST(ShellContainerIterator, TheSpecialFoldersAreSkippedWhereTheShellListsThem)
{
    ASSERT_EQ(NSFerrant::GetSkippedSpecialFolders().size(), 3u);
    const CShellItem computer = MakeKnownFolderItem(FOLDERID_ComputerFolder);
    const CShellItem controlPanel = MakeKnownFolderItem(FOLDERID_ControlPanelFolder);
    const TUTF16String controlPanelName = DisplayName(controlPanel);
    ASSERT_FALSE(controlPanelName.empty());

    // The shell lists the Control Panel in My Computer; the iterator does not hand it out.
    const std::vector<TUTF16String> shellNames = ListShellNames(computer);
    ASSERT_NE(std::find(shellNames.begin(), shellNames.end(), controlPanelName), shellNames.end());
    std::vector<CShellItem> children = ListChildren(computer);
    EXPECT_FALSE(Contains(children, controlPanel));
    EXPECT_TRUE(Contains(children, MakeFolderItem(Text("C:\\"))));
    for (CShellItem& child : children)
        EXPECT_NE(DisplayName(child), controlPanelName);

    // The same for the bin of deleted items on the desktop, next to folders that stay.
    const CShellItem desktop;
    const CShellItem bin = MakeKnownFolderItem(FOLDERID_RecycleBinFolder);
    std::vector<CShellItem> desktopChildren = ListChildren(desktop);
    EXPECT_FALSE(Contains(desktopChildren, bin));
    EXPECT_TRUE(Contains(desktopChildren, computer));
}

TEST(ShellContainerIterator, AChildNamedLikeASpecialFolderElsewhereIsListed)
{
    NSFileLibTests::CScratchFolder folder;
    const TUTF16String controlPanelName = DisplayName(MakeKnownFolderItem(FOLDERID_ControlPanelFolder));
    std::filesystem::create_directory(folder.Path() / std::u16string(controlPanelName.begin(), controlPanelName.end()));
    std::vector<CShellItem> children = ListChildren(MakeFolderItem(folder.FolderPath()));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(DisplayName(children[0]), controlPanelName);
}
