/*
 * Exercises shell items and what they rest on: id lists as raw bytes, the mapping of failed
 * HRESULTs to exceptions, and the check of path names. The item tests then cover kinds, paths,
 * parents, specifications, copies and folders named as devices. Shell behaviour that is hard to
 * provoke is staged by replacing one entry of the Win32 call table for the length of a scope. The
 * last test replaces the shell's allocator with a counting one and demands that, once the scope
 * has ended, no reference and no list is left.
 */
#include "filelib/ShellContainerIterator.h"
#include "filelib/ShellIDLists.h"
#include "filelib/ShellItem.h"
#include "base/ComRef.h"
#include "base/Win32Calls.h"
#include "tests/filelib/ShellItemTestSupport.h"
#include "tests/support/FoldersPastDeviceNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

using namespace NSShellItemTests;
using NSFerrant::CShellItem;

namespace
{
std::vector<u8> TextBytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// An id list built by hand from the byte runs of its ids.
std::vector<u8> MakeIDList(const std::vector<std::vector<u8>>& ids)
{
    // The result is the shell's byte layout: each id is a 16-bit count, low byte first, followed
    // by its data, and a zero count closes the list.
    std::vector<u8> list;
    for (const std::vector<u8>& id : ids)
    {
        // The count includes its own two bytes, so the id {1, 2, 3} is stored as 5, 0, 1, 2, 3.
        const u16 count = u16(id.size() + 2);
        list.push_back(u8(count));
        list.push_back(u8(count >> 8));
        list.insert(list.end(), id.begin(), id.end());
    }
    // The closing zero count. With no ids these two bytes are the entire list.
    list.push_back(0);
    list.push_back(0);
    return list;
}

// Only a view of the vector's bytes: the vector must outlive the pointer and must not grow
// meanwhile.
LPCITEMIDLIST AsList(const std::vector<u8>& bytes)
{
    return reinterpret_cast<LPCITEMIDLIST>(bytes.data());
}

// Copies the list including its closing zero count, so that results can be compared byte for byte
// with MakeIDList. For {1, 2, 3} and {4} that is 5 + 3 + 2 = 10 bytes.
std::vector<u8> Bytes(LPCITEMIDLIST list)
{
    const u8* start = reinterpret_cast<const u8*>(list);
    return std::vector<u8>(start, start + NSFerrant::GetItemIDListSize(list));
}

// Frees a list made through the shell's allocator.
struct TAllocatedList
{
    LPITEMIDLIST list;
    // CoTaskMemFree fits because SHGetMalloc hands out the COM task allocator, and it accepts
    // null. The struct has no copy protection: a copy would free the same list twice.
    ~TAllocatedList() { ::CoTaskMemFree(list); }
};

// The pointer returned carries no reference of its own, so callers must not release it.
IMalloc* ShellAllocator()
{
    IMalloc* allocator = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::SHGetMalloc(&allocator));
    allocator->Release(); // the shell's allocator lives for the process
    return allocator;
}
} // namespace

TEST(ShellIDLists, CountCloneCombineAndCutByTheirByteCounts)
{
    const std::vector<u8> empty = MakeIDList({});
    const std::vector<u8> two = MakeIDList({{1, 2, 3}, {4}});
    const std::vector<u8> child = MakeIDList({{9, 9}});
    // Each list made below comes from this allocator and goes straight into a TAllocatedList,
    // which frees it even when an expectation fails.
    IMalloc* allocator = ShellAllocator();

    EXPECT_EQ(NSFerrant::CountItemIDs(AsList(empty)), 0u);
    EXPECT_EQ(NSFerrant::CountItemIDs(AsList(two)), 2u);
    EXPECT_EQ(NSFerrant::GetItemIDListSize(AsList(two)), two.size());

    TAllocatedList clone{NSFerrant::CloneItemIDList(AsList(two), allocator)};
    EXPECT_EQ(Bytes(clone.list), two);
    TAllocatedList combined{NSFerrant::CombineItemIDLists(AsList(two), AsList(child), allocator)};
    EXPECT_EQ(Bytes(combined.list), MakeIDList({{1, 2, 3}, {4}, {9, 9}}));
    TAllocatedList parent{NSFerrant::CloneParentItemIDList(AsList(two), allocator)};
    EXPECT_EQ(Bytes(parent.list), MakeIDList({{1, 2, 3}}));
    // The empty list has no last id to cut; its parent is another empty list, not null.
    TAllocatedList emptyParent{NSFerrant::CloneParentItemIDList(AsList(empty), allocator)};
    EXPECT_EQ(Bytes(emptyParent.list), empty);

    // The last id together with the closing zero count reads as a list of its own: 3, 0, 4, 0, 0.
    EXPECT_EQ(Bytes(NSFerrant::FindLastItemID(AsList(two))), MakeIDList({{4}}));
    // Compares pointers and not bytes: with no id to find, the result is the very list passed in.
    EXPECT_EQ(NSFerrant::FindLastItemID(AsList(empty)), AsList(empty));
}

TEST(ShellErrors, FailedShellCallsRaiseTheExceptionOfTheirCode)
{
    using NSQuorral::TFixedName;
    const TFixedName shellItem = NSFerrant::GetShellItemObjectType();
    const TFixedName network = NSQuorral::GetNetworkObjectType();
    struct Case
    {
        u32 result;
        u32 kind;
        TFixedName objectType;
    };
    // The low 16 bits select the exception, as 0x80070035 and 0x80040035 show by giving the same
    // one. Codes of one kind can still differ in object type: 0x80070035 names the shell item,
    // 0x80070040 the network. Each row therefore fixes both.
    const Case kCases[] = {
        {0x80040E4E, NSQuorral::kFailureCode_RuntimeError_NotReady, shellItem},
        {0x80070005, NSQuorral::kFailureCode_RuntimeError_Permission, shellItem},
        {0x80072EE7, NSQuorral::kFailureCode_RuntimeError_Open, shellItem},
        {0x80070003, NSQuorral::kFailureCode_RuntimeError_NotFound, network},
        {0x8007000E, NSQuorral::kFailureCode_BadAlloc, shellItem},
        {0x80070015, NSQuorral::kFailureCode_RuntimeError_NotReady, shellItem},
        {0x80070035, NSQuorral::kFailureCode_RuntimeError_NotFound, shellItem},
        {0x80070040, NSQuorral::kFailureCode_RuntimeError_NotFound, network},
        {0x80070043, NSQuorral::kFailureCode_RuntimeError_NotFound, network},
        {0x80070057, NSQuorral::kFailureCode_LogicError_InvalidArgument, shellItem},
        {0x800704B8, NSQuorral::kFailureCode_RuntimeError_NotFound, shellItem},
        {0x800704DC, NSQuorral::kFailureCode_RuntimeError_NotFound, network},
        {0x80070570, NSQuorral::kFailureCode_RuntimeError_NotFound, shellItem},
        {0x80070571, NSQuorral::kFailureCode_RuntimeError_NotFound, shellItem},
        // The error code counts in any facility; an unknown one is a domain error.
        {0x80040035, NSQuorral::kFailureCode_RuntimeError_NotFound, shellItem},
        {0x80004005, NSQuorral::kFailureCode_LogicError_Domain, shellItem},
    };
    for (const Case& c : kCases)
    {
        try
        {
            // The codes are held as u32 because they have the top bit set; the cast makes them
            // negative, which is what marks an HRESULT as failed.
            NSFerrant::ThrowIfFailedHRESULT(HRESULT(c.result));
            // Records the failure without throwing, so the handler below is not entered and the
            // loop goes on to the next code.
            ADD_FAILURE() << std::hex << c.result << ": nothing thrown";
        }
        catch (const std::exception& e)
        {
            const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(e);
            // The kind is read from the last frame of the exception body, which allows one handler
            // for std::exception to check every class in the table.
            EXPECT_EQ(NSQuorral::GetLastFrame(body).GetKind(), c.kind) << std::hex << c.result;
            EXPECT_TRUE(NSQuorral::HasTargetObjectType(body, c.objectType)) << std::hex << c.result;
            EXPECT_STREQ(e.what(), c.kind == NSQuorral::kFailureCode_BadAlloc ? "bad allocation" : "");
        }
    }
    EXPECT_NO_THROW(NSFerrant::ThrowIfFailedHRESULT(S_OK));
    // S_FALSE is 1, a success code, so a test against S_OK alone would wrongly throw here.
    EXPECT_NO_THROW(NSFerrant::ThrowIfFailedHRESULT(S_FALSE));
}

TEST(ShellItemPaths, OnlyDriveAndSharePathsOfValidNamesPass)
{
    // One character more than the longest name accepted. The cases below let 256 pass and refuse
    // 257, both as the last name and as a folder in the middle, so the limit applies to a single
    // name and not to the whole path.
    const TUTF16String longName(257, u'a');
    struct Case
    {
        TUTF16String path;
        bool valid;
    };
    // The root must be complete, with its separator: "C:\" and "\\server\" pass, "C:" and
    // "\\server" do not. A separator at the end is allowed, while wildcards are refused in any
    // name, not just the last.
    const Case kCases[] = {
        {Text("C:\\"), true},
        {Text("c:\\dir\\file.txt"), true},
        {Text("C:\\dir\\"), true},
        {Text("\\\\server\\"), true},
        {Text("\\\\server\\share\\file"), true},
        {Text("C:\\") + TUTF16String(256, u'a'), true},
        {Text("C:\\") + longName, false},
        {Text("C:\\") + longName + Text("\\x"), false},
        {Text("C:\\a*b"), false},
        {Text("C:\\dir\\a?b\\c"), false},
        {Text("C:"), false},
        {Text("C:dir"), false},
        {Text("1:\\dir"), false},
        {Text("\\\\server"), false},
        {Text("/tmp/file"), false},
        {Text("dir\\file"), false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(NSFerrant::IsPathOfValidNames(c.path), c.valid) << NSTextPackage::ToUTF8(c.path);
}

TEST(ShellItem, TheDesktopIsKind111AndItsOwnParent)
{
    // A lone zero count is an id list without ids, which stands for the desktop just as a
    // default-made item does.
    const u16 emptyList = 0;
    CShellItem fromNothing;
    CShellItem fromEmptyList(reinterpret_cast<LPCITEMIDLIST>(&emptyList));
    EXPECT_EQ(fromNothing.GetKind(), NSFerrant::kShellItemDesktop);
    EXPECT_EQ(fromEmptyList.GetKind(), NSFerrant::kShellItemDesktop);
    EXPECT_TRUE(fromNothing == fromEmptyList);

    // Starts out as a different item, so the checks below show that GetParent replaced it and did
    // not simply leave a desktop item alone.
    CShellItem parent(MakeKnownFolderItem(FOLDERID_ComputerFolder));
    fromNothing.GetParent(parent);
    EXPECT_EQ(parent.GetKind(), NSFerrant::kShellItemDesktop);
    EXPECT_TRUE(parent == fromNothing);
    TUTF16String name;
    fromNothing.GetDisplayName(name);
    EXPECT_FALSE(name.empty());
}

TEST(ShellItem, KindsOfTheWineShell)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Data.bin", TextBytes("data"));
    std::filesystem::create_directory(folder.Path() / "Sub");

    EXPECT_EQ(MakeFolderItem(Text("C:\\")).GetKind(), NSFerrant::kShellItemVolumeRoot);
    EXPECT_EQ(MakeFolderItem(folder.FolderPath()).GetKind(), NSFerrant::kShellItemFolder);
    EXPECT_EQ(MakeFolderItem(PathIn(folder, "Sub\\")).GetKind(), NSFerrant::kShellItemFolder);
    EXPECT_EQ(MakeFileItem(PathIn(folder, "Data.bin")).GetKind(), NSFerrant::kShellItemFile);
    EXPECT_EQ(MakeKnownFolderItem(FOLDERID_ComputerFolder).GetKind(), NSFerrant::kShellItemVirtualFolder);
}

TEST(ShellItem, APathOutsideTheFileSystemFails)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Gone.bin", TextBytes("data"));
    // Made outside the checked call, so that the exception expected below can come only from the
    // item's constructor.
    const NSFileLibSupport::TFileSpecPtr gone = NSFileLibSupport::FileSpecFromWinPath(PathIn(folder, "Gone.bin"));
    std::filesystem::remove(folder.Path() / "Gone.bin");
    // The shell cannot parse a path that leads nowhere.
    ExpectShellFailure<NSQuorral::XNotFound>([&] { CShellItem item(gone); });
    // An object outside the file system has no path and no file-library specification.
    CShellItem computer = MakeKnownFolderItem(FOLDERID_ComputerFolder);
    TUTF16String path;
    // The missing path is reported as XNotFound, but asking for any of the three specifications is
    // a domain error: the request does not suit this kind of object.
    ExpectShellFailure<NSQuorral::XNotFound>([&] { computer.GetPath(path); });
    ExpectShellFailure<std::domain_error>([&] { computer.GetDirSpec(); });
    ExpectShellFailure<std::domain_error>([&] { computer.GetFileSpec(); });
    ExpectShellFailure<std::domain_error>([&] { computer.GetVolumeSpec(); });
}

TEST(ShellItem, KindByAttributeBitsAndPath)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Data.bin", TextBytes("data"));
    CShellItem drive = MakeFolderItem(Text("C:\\"));
    CShellItem subFolder = MakeFolderItem(folder.FolderPath());
    CShellItem file = MakeFileItem(PathIn(folder, "Data.bin"));
    const u32 fileSystem = SFGAO_FILESYSTEM;
    const u32 folderBits = SFGAO_FILESYSTEM | SFGAO_FOLDER;
    struct Case
    {
        CShellItem* item;
        u32 attributes;
        u32 kind;
    };
    // DetermineKind takes the attributes from its argument, so each row can pair a real path with
    // bits the shell would not report for it. Without SFGAO_FILESYSTEM the item is virtual, and
    // SFGAO_FOLDER decides between folder and item. With both bits set, the path tells a root from
    // a folder, and a file from either.
    const Case kCases[] = {
        {&drive, folderBits, NSFerrant::kShellItemVolumeRoot},
        // A folder that can be deleted is no root, whatever its path.
        {&drive, folderBits | SFGAO_CANDELETE, NSFerrant::kShellItemFolder},
        {&drive, fileSystem, NSFerrant::kShellItemFile},
        {&drive, SFGAO_FOLDER, NSFerrant::kShellItemVirtualFolder},
        {&drive, 0, NSFerrant::kShellItemVirtualItem},
        {&subFolder, folderBits, NSFerrant::kShellItemFolder},
        // A file the shell shows as a folder is still a file.
        {&file, folderBits, NSFerrant::kShellItemFile},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.item->DetermineKind(c.attributes), c.kind) << std::hex << c.attributes;
}

TEST(ShellItem, AFolderWhoseAttributesCannotBeReadCountsAsAFolder)
{
    NSFileLibTests::CScratchFolder folder;
    // Made before the call is replaced; only the construction of the item and the question for its
    // kind meet unreadable attributes.
    const NSFileLibSupport::TDirSpecPtr spec = NSFileLibSupport::DirSpecFromWinPath(folder.FolderPath());
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileAttributesW = [](LPCWSTR) -> DWORD { return INVALID_FILE_ATTRIBUTES; };
    CWin32CallsOverride unreadable(calls);
    EXPECT_EQ(CShellItem(spec).GetKind(), NSFerrant::kShellItemFolder);
}

TEST(ShellItem, PathsNamesAndParents)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Data.bin", TextBytes("data"));
    CShellItem file = MakeFileItem(PathIn(folder, "Data.bin"));

    TUTF16String path;
    file.GetPath(path);
    // Letter case is ignored because the path comes back from the shell, which need not repeat the
    // spelling it was given.
    EXPECT_EQ(NSTextPackage::CompareText(path, PathIn(folder, "Data.bin"), NSTextPackage::kCompareIgnoreCase),
              NSTextPackage::kCompareEqual);
    TUTF16String name;
    file.GetDisplayName(name);
    EXPECT_EQ(name, Text("Data.bin"));

    // Without a path there is no file specification: the shell names the file.
    CShellItem fresh = MakeFileItem(PathIn(folder, "Data.bin"));
    // The item file has already been asked for its path and could answer from its cache, so the
    // failing call is tried on a fresh item.
    TWin32Calls calls = RealWin32Calls();
    calls.SHGetPathFromIDListW = [](PCIDLIST_ABSOLUTE, LPWSTR) -> BOOL { return FALSE; };
    {
        // The block ends the override before GetParent is tested, which is to run with the real
        // calls.
        CWin32CallsOverride noPath(calls);
        TUTF16String shellName;
        fresh.GetShellDisplayName(shellName);
        ASSERT_FALSE(shellName.empty());
        fresh.GetDisplayName(name);
        EXPECT_EQ(name, shellName);
    }

    CShellItem parent;
    file.GetParent(parent);
    EXPECT_EQ(parent.GetKind(), NSFerrant::kShellItemFolder);
    EXPECT_TRUE(parent == MakeFolderItem(folder.FolderPath()));
}

namespace
{
std::wstring Wide(const TUTF16String& text)
{
    return NSTextPackage::AsWide(text);
}

// The item's path is the one given, letter case aside.
void ExpectPath(CShellItem& item, const TUTF16String& expected)
{
    TUTF16String path;
    item.GetPath(path);
    EXPECT_TRUE(NSTextPackage::EqualIgnoringCase(path, expected))
        << NSTextPackage::ToUTF8(path) << " for " << NSTextPackage::ToUTF8(expected);
}
} // namespace

// Wine's shell parses no path through a folder named as a device whole (Z:\x\Aux\Drums is not
// found), and parses one that ends in such a folder (Z:\x\Aux\) as the device, a file; the
// folder, what lies below it and the files there are reached all the same, with their paths.
TEST(ShellItem, FoldersNamedAsDevicesAndWhatLiesBelowThemAreReached)
{
    NSFileLibTests::CScratchFolder scratch;
    CFoldersPastDeviceNames folders;
    // Three forms of reserved name: a bare device, a device name followed by an extension, and a
    // console name with a dollar sign.
    for (const char* name : {"Aux", "com3.d", "CONIN$"})
    {
        SCOPED_TRACE(name);
        const TUTF16String named = PathIn(scratch, name);
        const TUTF16String drums = named + Text("\\Drums");
        // The outer folder has to exist before Drums can be made in it.
        ASSERT_TRUE(folders.Make(Wide(named)));
        ASSERT_TRUE(folders.Make(Wide(drums)));
        scratch.WriteFile(std::string(name) + "\\Drums\\Kick.wav", TextBytes("RIFF"));
        for (const TUTF16String& folder : {named, drums})
        {
            // The folder specification needs the closing separator, but the path the item reports
            // is expected without it.
            CShellItem item = MakeFolderItem(folder + u16('\\'));
            EXPECT_EQ(item.GetKind(), NSFerrant::kShellItemFolder);
            ExpectPath(item, folder);
        }
        CShellItem kick = MakeFileItem(drums + Text("\\Kick.wav"));
        EXPECT_EQ(kick.GetKind(), NSFerrant::kShellItemFile);
        ExpectPath(kick, drums + Text("\\Kick.wav"));
        NSFerrant::CShellContainerIterator children(MakeFolderItem(named + u16('\\')));
        // An assertion and not an expectation, since GetCurrent has no item to give when the
        // listing is empty.
        ASSERT_FALSE(children.IsDone());
        CShellItem child;
        children.GetCurrent(child);
        ExpectPath(child, drums);
        children.Next();
        // Drums is the only entry made in the folder, so one step must end the listing.
        EXPECT_TRUE(children.IsDone());
    }
    // A folder no longer there below one is not found.
    ASSERT_TRUE(folders.Make(Wide(PathIn(scratch, "Aux\\Gone"))));
    // Taken while the folder still exists; the removal that follows leaves the constructor to
    // discover that it has gone.
    const NSFileLibSupport::TDirSpecPtr gone =
        NSFileLibSupport::DirSpecFromWinPath(PathIn(scratch, "Aux\\Gone\\"));
    ASSERT_TRUE(RemoveDirectoryW((L"\\\\?\\" + Wide(PathIn(scratch, "Aux\\Gone"))).c_str()));
    ExpectShellFailure<NSQuorral::XNotFound>([&] { CShellItem item(gone); });
}

TEST(ShellItem, SpecificationsAreSharedAndOutliveTheItem)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Data.bin", TextBytes("data"));
    // Declared outside the block, so these pointers are still held after the items that gave them
    // out have been destroyed.
    NSFileLibSupport::TFileSpecPtr fileSpec;
    NSFileLibSupport::TVolumeSpecPtr volumeSpec;
    NSFileLibSupport::TDirSpecPtr rootSpec;
    {
        CShellItem file = MakeFileItem(PathIn(folder, "Data.bin"));
        fileSpec = file.GetFileSpec();
        EXPECT_EQ(file.GetFileSpec(), fileSpec); // made once
        CShellItem drive = MakeFolderItem(Text("C:\\"));
        volumeSpec = drive.GetVolumeSpec();
        rootSpec = drive.GetDirSpec();
        ExpectShellFailure<std::domain_error>([&] { file.GetDirSpec(); });
    }
    EXPECT_EQ(NSFileLibSupport::GetName(fileSpec.get()), Text("Data.bin"));
    EXPECT_EQ(NSFileLibSupport::GetVolumeWinPath(volumeSpec.get()), Text("C:\\"));
    EXPECT_EQ(NSFileLibSupport::GetDirWinPath(rootSpec.get()), Text("C:\\"));
}

TEST(ShellItem, ACopyKeepsPathAndTypeNameButMakesItsSpecificationsAnew)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Data.bin", TextBytes("data"));
    CShellItem file = MakeFileItem(PathIn(folder, "Data.bin"));
    TUTF16String path;
    // This call and the two after it fill the caches of the original; the copy below can only take
    // over what is already there.
    file.GetPath(path);
    const TUTF16String typeName = file.GetTypeName();
    const NSFileLibSupport::TFileSpecPtr spec = file.GetFileSpec();

    // The copy answers from its caches without asking the shell for the path.
    TWin32Calls calls = RealWin32Calls();
    calls.SHGetPathFromIDListW = [](PCIDLIST_ABSOLUTE, LPWSTR) -> BOOL { return FALSE; };
    CWin32CallsOverride noPath(calls);
    // Copied with the failing call in place, so a path that had to be fetched again would raise an
    // exception instead of passing unnoticed.
    CShellItem copy(file);
    TUTF16String copiedPath;
    copy.GetPath(copiedPath);
    EXPECT_EQ(copiedPath, path);
    EXPECT_EQ(copy.GetTypeName(), typeName);
    const NSFileLibSupport::TFileSpecPtr copiedSpec = copy.GetFileSpec();
    // The pointers differ: the copy does not share the original's specification, although both
    // describe the same file.
    EXPECT_NE(copiedSpec, spec);
    EXPECT_TRUE(copy == file);
}

namespace
{
// The shell's allocator with a count of the references handed out through the call table and of
// the lists allocated through it and not yet freed. A list the shell made itself may be freed
// here too; a free once every reference has gone is noted, as the allocator may be gone by then.
class CCountingAllocator : public IMalloc
{
public:
    // Borrows the shell's allocator without a reference, as ShellAllocator gives it out.
    CCountingAllocator() : fShell(ShellAllocator()) {}

    // Starts at 0 and not at the usual 1, because the test owns the object as a local and Release
    // never deletes it. Zero at the end therefore means that every AddRef was matched.
    int fReferences = 0;
    std::set<void*> fLive;
    bool fFreedWhenUnheld = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++fReferences); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--fReferences); }
    void* STDMETHODCALLTYPE Alloc(SIZE_T bytes) override
    {
        void* memory = fShell->Alloc(bytes);
        fLive.insert(memory);
        return memory;
    }
    void* STDMETHODCALLTYPE Realloc(void*, SIZE_T) override
    {
        ADD_FAILURE() << "no list is resized";
        return nullptr;
    }
    void STDMETHODCALLTYPE Free(void* memory) override
    {
        // Once set, the flag stays set, so a single free that came too late is still visible at
        // the end of the test.
        fFreedWhenUnheld |= fReferences <= 0;
        // Erasing a pointer that is not in the set does nothing, which is what lets lists made by
        // the shell itself be freed here.
        fLive.erase(memory);
        fShell->Free(memory);
    }
    SIZE_T STDMETHODCALLTYPE GetSize(void* memory) override { return fShell->GetSize(memory); }
    int STDMETHODCALLTYPE DidAlloc(void* memory) override { return fShell->DidAlloc(memory); }
    void STDMETHODCALLTYPE HeapMinimize() override {}

private:
    IMalloc* fShell;
};

// The replacement for SHGetMalloc is a lambda without captures, as a function pointer requires, so
// it finds the allocator through this global.
CCountingAllocator* gCountingAllocator = nullptr;
} // namespace

TEST(ShellItem, ItemsGiveBackEveryReferenceAndListOfTheAllocator)
{
    NSFileLibTests::CScratchFolder folder;
    folder.WriteFile("Data.bin", TextBytes("data"));
    folder.WriteFile("Gone.bin", TextBytes("data"));
    const NSFileLibSupport::TFileSpecPtr gone =
        NSFileLibSupport::FileSpecFromWinPath(PathIn(folder, "Gone.bin"));
    std::filesystem::remove(folder.Path() / "Gone.bin");
    CFoldersPastDeviceNames deviceNamed;
    ASSERT_TRUE(deviceNamed.Make(Wide(PathIn(folder, "Aux"))));
    ASSERT_TRUE(deviceNamed.Make(Wide(PathIn(folder, "Aux\\Drums"))));

    // Declared outside the block below, because the items release their references and free their
    // lists as that block ends.
    CCountingAllocator allocator;
    gCountingAllocator = &allocator;
    TWin32Calls calls = RealWin32Calls();
    calls.SHGetMalloc = [](LPMALLOC* out) -> HRESULT
    {
        // A COM call returns an interface with a reference that belongs to the caller, so one is
        // counted for every allocator handed out.
        gCountingAllocator->AddRef();
        *out = gCountingAllocator;
        return S_OK;
    };
    {
        // First in the block and so destroyed last: the items are taken down while the counting
        // call table is still in place.
        CWin32CallsOverride counted(calls);
        CShellItem desktop;
        CShellItem file = MakeFileItem(PathIn(folder, "Data.bin"));
        CShellItem folderItem = MakeFolderItem(folder.FolderPath());
        CComRef<IShellFolder> desktopFolder;
        ASSERT_HRESULT_SUCCEEDED(::SHGetDesktopFolder(desktopFolder.Receive()));
        CComRef<IShellFolder> folderObject;
        ASSERT_HRESULT_SUCCEEDED(desktopFolder->BindToObject(folderItem.CopyIDList().Get(), nullptr,
                                                             IID_IShellFolder, folderObject.ReceiveVoid()));
        // Builds the item from its parent's list, its own id and the parent's folder object, and
        // must arrive at the same item as the one parsed from the full path.
        CShellItem child(folderItem.ShareIDList(), file.GetOwnID(), folderObject.Get());
        EXPECT_TRUE(child == file);
        CShellItem copy(file);
        // Assigning over an item that already holds a list must give that list back; otherwise it
        // would remain in fLive.
        copy = folderItem;
        CShellItem parent;
        file.GetParent(parent);
        EXPECT_TRUE(parent == folderItem);
        CShellItem computer = MakeKnownFolderItem(FOLDERID_ComputerFolder);
        // Reached a name at a time, through the listing of the folder that holds Aux.
        CShellItem belowAux = MakeFolderItem(PathIn(folder, "Aux\\Drums\\"));
        // Fails once the allocator and the desktop folder are held.
        ExpectShellFailure<NSQuorral::XNotFound>([&] { CShellItem item(gone); });
        // Shows that the items really went through the counting allocator. Without this check the
        // zeros below would also be reached if the replacement had never been called.
        EXPECT_GT(allocator.fReferences, 0);
        EXPECT_FALSE(allocator.fLive.empty());
    }
    // Cleared so that no pointer to the local allocator survives the test.
    gCountingAllocator = nullptr;
    EXPECT_EQ(allocator.fReferences, 0);
    EXPECT_TRUE(allocator.fLive.empty()) << allocator.fLive.size() << " lists left";
    EXPECT_FALSE(allocator.fFreedWhenUnheld);
}
