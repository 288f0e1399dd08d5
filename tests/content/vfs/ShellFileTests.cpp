// Disk items on a real scratch tree under Wine: lazy listing, names, shortcuts, the type
// predicates, change notifications inside and outside batches, and the clock-driven stamp of a
// folder that cannot be watched.
#include "tests/content/vfs/ContentTestSupport.h"

#include "base/ProgressInfo.h"
#include "base/TextCase.h"
#include "base/TextCompare.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "content/vfs/ShellFile.h"
#include "content/vfs/ShellFileChildren.h"
#include "filelib/ShellContainerIterator.h"
#include "filelib/ShellItem.h"
#include "filelib/WinShortcuts.h"
#include "base/Media.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace NSContentTests
{
namespace
{
// The names of the folder's children in the shell's own order.
std::vector<TUTF16String> ShellListing(const TUTF16String& folderPath)
{
    std::vector<TUTF16String> names;
    const NSFerrant::CShellItem folder(NSFileLibSupport::DirSpecFromWinPath(folderPath));
    for (NSFerrant::CShellContainerIterator listing(folder); !listing.IsDone(); listing.Next())
    {
        NSFerrant::CShellItem child;
        listing.GetCurrent(child);
        TUTF16String name;
        child.GetDisplayName(name);
        names.push_back(name);
    }
    return names;
}

bool HasChildNamed(const CItemPtr& folder, const std::string& name)
{
    for (const CItemPtr& child : GetChildItems(folder))
        if (child->GetName() == Text(name))
            return true;
    return false;
}

using ShellFileTest = CItemTest;

TEST_F(ShellFileTest, FindChildReadsTheListingOnlyUpToTheWantedChild)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        MakeFile(std::string("five/") + name);
    const std::vector<TUTF16String> order = ShellListing(FolderPath("five"));
    ASSERT_EQ(order.size(), 5u);

    const CChildReadCounter counter;
    const CItemPtr folder = FolderItem("five");
    const CItemPtr third = FindChildItem(folder, order[2]);
    ASSERT_FALSE(third.IsEmpty());
    EXPECT_EQ(third->GetName(), order[2]);
    EXPECT_EQ(counter.Count(), 3u);

    EXPECT_EQ(NamesOf(GetChildItems(folder)), order);
    EXPECT_EQ(counter.Count(), 5u);
    EXPECT_TRUE(FindChildItem(folder, Text("missing.txt")).IsEmpty());
}

TEST_F(ShellFileTest, NamesThatDifferOnlyInCaseAreBothListedAndTheLaterIsFound)
{
    MakeFile("case/Name.txt", "first");
    MakeFile("case/NAME.TXT", "second");
    const std::vector<TUTF16String> order = ShellListing(FolderPath("case"));
    if (order.size() != 2)
        GTEST_SKIP() << "the file system keeps one of two names that differ in case";
    const CItemPtr folder = FolderItem("case");
    EXPECT_EQ(NamesOf(GetChildItems(folder)), order);
    const CItemPtr found = FindChildItem(folder, Text("name.TXT"));
    ASSERT_FALSE(found.IsEmpty());
    EXPECT_EQ(found->GetName(), order[1]);
}

// The lookup of a folder's children grows with the listing: every child of a folder of many is
// found by its name in any case, in listing order, and a name no child has finds nothing.
TEST_F(ShellFileTest, EveryChildOfAFolderOfManyIsFoundByItsNameInAnyCase)
{
    for (int i = 0; i < 150; ++i)
        MakeFile("many/Shot " + std::to_string(i) + ".wav");
    const std::vector<TUTF16String> order = ShellListing(FolderPath("many"));
    ASSERT_EQ(order.size(), 150u);
    const CItemPtr folder = FolderItem("many");
    EXPECT_EQ(NamesOf(GetChildItems(folder)), order);
    for (const TUTF16String& name : order)
    {
        for (const TUTF16String& asked : {name, NSTextPackage::ToUpper(name), NSTextPackage::ToLower(name)})
        {
            const CItemPtr found = FindChildItem(folder, asked);
            ASSERT_FALSE(found.IsEmpty()) << NSTextPackage::ToUTF8(asked);
            EXPECT_EQ(found->GetName(), name);
        }
    }
    EXPECT_TRUE(FindChildItem(folder, Text("Shot 150.wav")).IsEmpty());
}

// Names the user's collation takes as one (a sharp s and "ss", a ligature and its letters, a
// fullwidth letter and its ASCII twin, a letter with a combining accent and the accented letter, a
// soft hyphen and none) are two files to the file system. In a folder holding both, a lookup made
// first thing reads the listing up to the name it wants and finds that file, whichever comes first.
TEST_F(ShellFileTest, EachOfTwoNamesTheCollationTakesAsOneIsFoundFirstThing)
{
    const std::pair<std::u16string, std::u16string> kPairs[] = {
        {u"Stra\u00DFe.wav", u"Strasse.wav"},
        {u"\u00C6on.wav", u"AEon.wav"},
        {u"\uFF2Bick.wav", u"Kick.wav"},
        {u"e\u0301.wav", u"\u00E9.wav"},
        {u"Ki\u00ADck.wav", u"Kick.wav"},
    };
    int folders = 0;
    for (const auto& [first, second] : kPairs)
        for (const std::u16string& wanted : {first, second})
        {
            const std::string folder = "pair" + std::to_string(folders++);
            MakeFolder(folder);
            for (const std::u16string& name : {first, second})
                std::ofstream(Scratch().Path() / folder / std::wstring(name.begin(), name.end()), std::ios::binary)
                    << "x";
            const TUTF16String asked(wanted.begin(), wanted.end());
            SCOPED_TRACE(NSTextPackage::ToUTF8(asked));
            ASSERT_EQ(ShellListing(FolderPath(folder)).size(), 2u);
            const CItemPtr found = FindChildItem(FolderItem(folder), asked);
            ASSERT_FALSE(found.IsEmpty());
            EXPECT_EQ(found->GetName(), asked);
        }
}

TEST_F(ShellFileTest, AShortcutIsALinkToItsTargetsItem)
{
    MakeFile("target/sample.wav", "RIFF");
    MakeFolder("links");
    WinCreateShortcut(FilePath("target/sample.wav"), FilePath("links/sample.lnk"), Text("test"));
    const CItemPtr link = FileItem("links/sample.lnk");
    EXPECT_TRUE(link->IsLink());
    EXPECT_FALSE(link->IsFolder());
    const CItemPtr target = ResolveItemLink(link);
    ASSERT_FALSE(target.IsEmpty());
    EXPECT_TRUE(target == FileItem("target/sample.wav"));
    EXPECT_FALSE(target->IsLink());
    EXPECT_FALSE(FileItem("target/sample.wav")->IsLink());
}

// The children of a folder reached through a shortcut are the items of their paths: each answers
// its name, its path and its parent, and is the item the folder's own path leads to.
TEST_F(ShellFileTest, TheChildrenOfAFolderReachedThroughAShortcutAreTheItemsOfTheirPaths)
{
    MakeFile("target/One.wav", "RIFF");
    MakeFile("target/Two.wav", "RIFF");
    MakeFolder("target/Inner");
    MakeFolder("links");
    TUTF16String targetPath = FolderPath("target");
    targetPath.pop_back(); // the shortcut names the folder without its final backslash
    WinCreateShortcut(targetPath, FilePath("links/target.lnk"), Text("test"));
    const CItemPtr folder = ResolveItemLink(FileItem("links/target.lnk"));
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_TRUE(folder == FolderItem("target"));
    const std::vector<CItemPtr> children = GetChildItems(folder);
    ASSERT_EQ(children.size(), 3u);
    for (const CItemPtr& child : children)
    {
        const std::string name = NSTextPackage::ToUTF8(child->GetName());
        EXPECT_TRUE(child->GetParent() == folder) << name;
        if (child->IsFolder())
        {
            EXPECT_EQ(NSFileLibSupport::GetDirWinPath(child->GetDirSpec().get()),
                      FolderPath("target/" + name));
            EXPECT_TRUE(child == FolderItem("target/" + name)) << name;
        }
        else
        {
            EXPECT_EQ(NSFileLibSupport::GetFileWinPath(child->GetFileSpec().get()),
                      FilePath("target/" + name));
            EXPECT_TRUE(child == FileItem("target/" + name)) << name;
        }
    }
}

TEST_F(ShellFileTest, FilesAndFoldersAnswerTheTypePredicates)
{
    MakeFile("kinds/data.bin", "12345");
    const CItemPtr file = FileItem("kinds/data.bin");
    const CItemPtr folder = FolderItem("kinds");
    struct Case
    {
        const char* predicate;
        bool (NSVirtualFS::CABCVirtualFileItem::*call)();
        bool file;
        bool folder;
    };
    const Case kCases[] = {
        {"IsFolder", &NSVirtualFS::CABCVirtualFileItem::IsFolder, false, true},
        {"IsFile", &NSVirtualFS::CABCVirtualFileItem::IsFile, true, true},
        {"IsRegularFile", &NSVirtualFS::CABCVirtualFileItem::IsRegularFile, true, false},
        {"IsFileSystemFolder", &NSVirtualFS::CABCVirtualFileItem::IsFileSystemFolder, false, true},
        {"IsLink", &NSVirtualFS::CABCVirtualFileItem::IsLink, false, false},
        {"IsVantleFile", &NSVirtualFS::CABCVirtualFileItem::IsVantleFile, false, false},
        {"IsBrowsableFile", &NSVirtualFS::CABCVirtualFileItem::IsBrowsableFile, false, false},
        {"IsAvailable", &NSVirtualFS::CABCVirtualFileItem::IsAvailable, true, true},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(((*file.Get()).*c.call)(), c.file) << c.predicate << " of a file";
        EXPECT_EQ(((*folder.Get()).*c.call)(), c.folder) << c.predicate << " of a folder";
    }

    EXPECT_EQ(file->GetSize(), 5u);
    EXPECT_EQ(GetItemDirSpec(file), nullptr);
    EXPECT_TRUE(GetChildItems(file).empty());
    EXPECT_TRUE(FindChildItem(file, Text("data.bin")).IsEmpty());
    {
        const std::shared_ptr<NSFerrant::CMedia> media = OpenItemMedia(file);
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->GetSize(), 5);
    }
    EXPECT_NE(file->GetModificationTime(), 0u);
    EXPECT_NE(GetItemFileSpec(file), nullptr);

    EXPECT_EQ(folder->GetSize(), 0u);
    EXPECT_EQ(OpenItemMedia(folder), nullptr);
    EXPECT_NE(GetItemDirSpec(folder), nullptr);
    EXPECT_THROW(GetItemFileSpec(folder), std::domain_error);
    EXPECT_EQ(folder->GetVolumeType(), NSFileLib::kVolumeKindFixed);
    EXPECT_EQ(file->GetVolumeType(), NSFileLib::kVolumeKindFixed);
    EXPECT_EQ(file->GetVolumeName(), file->GetVolumeItem()->GetVolumeName());
    EXPECT_FALSE(folder->GetVolumeItem().IsEmpty());

    std::filesystem::remove(Scratch().Path() / "kinds" / "data.bin");
    EXPECT_FALSE(file->IsAvailable());
}

TEST_F(ShellFileTest, ANewFileIsListedOutsideABatchAndInsideOnlyAfterIt)
{
    MakeFolder("watched");
    const CItemPtr folder = FolderItem("watched");
    EXPECT_TRUE(GetChildItems(folder).empty());
    MakeFile("watched/outside.txt");
    EXPECT_TRUE(Eventually([&] { return HasChildNamed(folder, "outside.txt"); }));

    CItemPtr batchFolder;
    {
        const CItemDatabaseBatch batch;
        batchFolder = FolderItem("watched");
        EXPECT_EQ(GetChildItems(batchFolder).size(), 1u);
        // A watch of the test's own sees the change when the database's does: once it has fired,
        // a folder outside a batch would list the new file.
        const HANDLE change = ::FindFirstChangeNotificationW(
            NSTextPackage::AsWide(FolderPath("watched")), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
        ASSERT_NE(change, INVALID_HANDLE_VALUE);
        MakeFile("watched/inside.txt");
        EXPECT_EQ(::WaitForSingleObject(change, 60000), WAIT_OBJECT_0);
        ::FindCloseChangeNotification(change);
        EXPECT_FALSE(HasChildNamed(batchFolder, "inside.txt"));
        EXPECT_FALSE(HasChildNamed(FolderItem("watched"), "inside.txt"));
    }
    EXPECT_TRUE(Eventually([&] { return HasChildNamed(batchFolder, "inside.txt"); }));
}

// The packing phases take every file of a folder from one listing; asking for the children again,
// by name, or the folder again by path must not list it anew while the batch lasts.
TEST_F(ShellFileTest, InsideABatchAFolderIsListedOnceAcrossEveryLookupOfItsChildren)
{
    const std::vector<std::string> names = {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav"};
    for (const std::string& name : names)
        MakeFile("many/" + name);
    const CItemDatabaseBatch batch;
    const CChildReadCounter counter;
    const std::vector<CItemPtr> listed = GetChildItems(FolderItem("many"));
    ASSERT_EQ(listed.size(), names.size());
    EXPECT_EQ(counter.Count(), names.size());

    const CItemPtr folder = FolderItem("many");
    for (const CItemPtr& child : listed)
    {
        const CItemPtr found = FindChildItem(folder, child->GetName());
        EXPECT_EQ(found.Get(), child.Get());
    }
    const std::vector<CItemPtr> again = GetChildItems(folder);
    ASSERT_EQ(again.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(again[i].Get(), listed[i].Get());
    EXPECT_EQ(counter.Count(), names.size());
}

// Lookups of the attributes of a file named "*.wav", counted while a test's override is in place.
u32 gSampleLookups = 0;
DWORD WINAPI CountSampleLookup(LPCWSTR path)
{
    if (std::wstring_view(path).ends_with(L".wav"))
        ++gSampleLookups;
    return RealWin32Calls().GetFileAttributesW(path);
}

// A folder of thousands of files is listed in one pass: the listing vouches for the children it
// has just read, so none is looked up on disk one by one. A child found from a listing read
// earlier is still looked up, and one deleted since answers empty.
TEST_F(ShellFileTest, ChildrenOfAFreshListingAreNotLookedUpOneByOne)
{
    const std::vector<std::string> names = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav"};
    for (const std::string& name : names)
        MakeFile("fresh/" + name);
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileAttributesW = CountSampleLookup;
    gSampleLookups = 0;
    {
        const CWin32CallsOverride counting(calls);
        EXPECT_EQ(GetChildItems(FolderItem("fresh")).size(), names.size());
    }
    EXPECT_EQ(gSampleLookups, 0u);

    const CItemDatabaseBatch batch;
    const CItemPtr folder = FolderItem("fresh");
    ASSERT_FALSE(FindChildItem(folder, Text("a.wav")).IsEmpty());
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(NSTextPackage::AsWide(FilePath("fresh/h.wav")))));
    EXPECT_TRUE(FindChildItem(folder, Text("h.wav")).IsEmpty());
}

// A clock the test moves, and change notifications the platform refuses.
i64 gNow = 0;
i64 TestClock()
{
    return gNow;
}
HANDLE WINAPI RefuseChangeNotification(LPCWSTR, BOOL, DWORD)
{
    return INVALID_HANDLE_VALUE;
}

TEST_F(ShellFileTest, AFolderThatCannotBeWatchedIsListedAgainWhenItsTwentySecondStampMoves)
{
    NSVirtualFS::SShellFileCalls calls = NSVirtualFS::GetPlatformShellFileCalls();
    calls.getMilliseconds = TestClock;
    calls.findFirstChangeNotification = RefuseChangeNotification;
    const CShellFileCallsScope scope(calls);
    gNow = 1'000'000;

    MakeFolder("unwatched");
    const CItemPtr folder = FolderItem("unwatched");
    EXPECT_TRUE(GetChildItems(folder).empty());
    MakeFile("unwatched/new.txt");
    gNow = 1'000'000 + 19'999; // the same 20-second period
    EXPECT_TRUE(GetChildItems(folder).empty());
    gNow = 1'020'000;
    EXPECT_TRUE(HasChildNamed(folder, "new.txt"));
    EXPECT_EQ(NSVirtualFS::CFolderChangeNotification::GetOpenCount(), 0u);
}

TEST_F(ShellFileTest, FoldersTheDatabaseNoLongerKeepsGiveUpTheirNotifications)
{
    for (const char* name : {"tree/a/x.txt", "tree/b/x.txt", "tree/c/x.txt"})
        MakeFile(name);
    const u32 before = NSVirtualFS::CFolderChangeNotification::GetOpenCount();
    std::vector<CItemPtr> held;
    {
        const CItemDatabaseBatch batch;
        for (const CItemPtr& folder : GetChildItems(FolderItem("tree")))
        {
            GetChildItems(folder);
            held.push_back(folder);
        }
    }
    ASSERT_EQ(held.size(), 3u);
    EXPECT_GE(NSVirtualFS::CFolderChangeNotification::GetOpenCount(), before + 4);
    Database().RebuildCache();
    EXPECT_EQ(NSVirtualFS::CFolderChangeNotification::GetOpenCount(), before);
    // A held folder still notices what changes once it is listed again.
    MakeFile("tree/a/y.txt");
    const CItemPtr a =
        *std::find_if(held.begin(), held.end(), [](const CItemPtr& f) { return f->GetName() == Text("a"); });
    EXPECT_TRUE(Eventually([&] { return HasChildNamed(a, "y.txt"); }));
}

// Reports every progress record it is given.
class CProgressLog final : public IProgressListener
{
public:
    void Report(const NSFerrant::CABCProgressInfo& progress) override
    {
        const auto& simple = dynamic_cast<const NSFerrant::CSimpleProgressInfo&>(progress);
        fPermille.push_back(simple.fProgress);
        fMessage = simple.fMessage;
    }
    std::vector<u32> fPermille;
    TUTF16String fMessage;
};

TEST_F(ShellFileTest, ListingReportsProgressBeforeEachChild)
{
    for (const char* name : {"progress/1", "progress/2", "progress/3"})
        MakeFile(name);
    const CItemPtr folder = FolderItem("progress");
    CProgressLog listener;
    std::vector<CItemPtr> children;
    folder->GetChildren(children, &listener);
    EXPECT_EQ(children.size(), 3u);
    EXPECT_EQ(listener.fPermille, (std::vector<u32>{0, 333, 666}));
    EXPECT_EQ(listener.fMessage, Text("Scanning contents of progress"));
}

// Windows allows a name to hold a surrogate that is half of no pair: a folder's listing keeps a
// child of such a name and finds it by its name, in any case, as any other.
TEST(ShellFileChildren, AChildWhoseNameHasNoUTF8FormIsKeptAndFound)
{
    const NSTextPackage::TUTF16String lone = Text("Lone") + u16(0xD800) + Text(".wav");
    const NSTextPackage::TUTF16String other = Text("Lone") + u16(0xDC00) + Text(".wav");
    NSVirtualFS::CShellFileChildren children;
    children.Add(lone, nullptr);
    children.Add(other, nullptr);
    ASSERT_EQ(children.InOrder().size(), 2u);
    const NSVirtualFS::SShellChildEntry* found = children.Find(NSTextPackage::ToUpper(lone));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->fName, lone);
    found = children.Find(other);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->fName, other);
}
} // namespace
} // namespace NSContentTests
