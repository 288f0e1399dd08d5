// Folder identities on a real folder under Wine: one folder is the same under any path that leads
// to it, and two folders are never the same, also when one volume's folder index matches
// another's, when the file system's 64-bit indexes are not unique, or when it gives no ids.
#include "filelib/FolderIdentity.h"

#include "base/TextConversions.h"
#include "base/TextCase.h"
#include "base/Win32Calls.h"
#include "tests/filelib/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

using NSTextPackage::TUTF16String;

namespace
{
// Every volume asked answers a serial number of its own: what Wine's drives cannot show, one
// folder index on two volumes.
BOOL WINAPI GetInformationOnAVolumeOfItsOwn(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information)
{
    // The counter lives across calls and goes up before use, so the first query gets 1, the next
    // 2, and no two queries agree, even for one handle.
    static DWORD serial = 0;
    const BOOL read = RealWin32Calls().GetFileInformationByHandle(file, information);
    information->dwVolumeSerialNumber = ++serial;
    return read;
}

// The same trick for the 128-bit id, with a counter of its own. Only a kFileIdInfo request is
// changed, because for another kind the buffer holds a different structure and the write would
// land in unrelated fields.
BOOL WINAPI GetIdOnAVolumeOfItsOwn(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size)
{
    static ULONGLONG serial = 0;
    const BOOL read = RealWin32Calls().GetFileInformationByHandleEx(file, kind, information, size);
    if (kind == kFileIdInfo)
        static_cast<TFileIdInfo*>(information)->fVolumeSerialNumber = ++serial;
    return read;
}

TEST(FolderIdentity, SameFolderUnderEveryPathAndNoOther)
{
    NSFileLibTests::CScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "One" / "Inner");
    std::filesystem::create_directories(scratch.Path() / "Two");
    const TUTF16String one = scratch.PathOf(u"One\\");
    // The lambda returns a value, so it can use EXPECT_TRUE but not ASSERT_TRUE, which needs a
    // void function. Callers must therefore assert the optional themselves before they dereference
    // it.
    const auto identity = [](const TUTF16String& path) {
        const std::optional<CFolderIdentity> read = CFolderIdentity::Read(path);
        EXPECT_TRUE(read.has_value()) << NSTextPackage::UTF16ToUTF8(path);
        return read;
    };
    const std::optional<CFolderIdentity> oneIdentity = identity(one);
    ASSERT_TRUE(oneIdentity);

    struct Case
    {
        TUTF16String fPath;
        bool fSame;
    };
    // The first three paths lead to One: as written, in capitals, and down into Inner and back up.
    // The others are its sibling, its child and its parent, so neither a shared parent nor a
    // shared path prefix may count as a match.
    const Case kCases[] = {
        {one, true},
        {NSTextPackage::ToUpper(one), true},
        {scratch.PathOf(u"One\\Inner\\..\\"), true},
        {scratch.PathOf(u"Two\\"), false},
        {scratch.PathOf(u"One\\Inner\\"), false},
        {scratch.FolderPath(), false},
    };
    for (const Case& c : kCases)
    {
        const std::optional<CFolderIdentity> other = identity(c.fPath);
        ASSERT_TRUE(other);
        EXPECT_EQ(oneIdentity->IsSameFolder(*other), c.fSame) << NSTextPackage::UTF16ToUTF8(c.fPath);
        // Asked in both directions, since the answer must not depend on which identity is the left
        // operand.
        EXPECT_EQ(other->IsSameFolder(*oneIdentity), c.fSame) << NSTextPackage::UTF16ToUTF8(c.fPath);
    }
}

// One folder read twice plays the part of two folders: its index is the same both times, while
// each query reports a new volume. Only a comparison that takes the volume into account can tell
// the two reads apart.
TEST(FolderIdentity, OneIndexOnTwoVolumesIsTwoFolders)
{
    NSFileLibTests::CScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "One");
    // Starts from a copy of the real table, so that the calls not replaced below still reach the
    // system.
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileInformationByHandle = GetInformationOnAVolumeOfItsOwn;
    calls.GetFileInformationByHandleEx = GetIdOnAVolumeOfItsOwn;
    CWin32CallsOverride volumes(calls);
    const std::optional<CFolderIdentity> one = CFolderIdentity::Read(scratch.PathOf(u"One\\"));
    const std::optional<CFolderIdentity> again = CFolderIdentity::Read(scratch.PathOf(u"One\\"));
    ASSERT_TRUE(one && again);
    EXPECT_FALSE(one->IsSameFolder(*again));
}

// How the file system of a case answers for its folders; what it leaves unset is Wine's answer.
struct TFileSystem
{
    const char* fName;
    // The 64-bit index every folder answers, in NtQueryInformationFile and in
    // GetFileInformationByHandle; Wine's own when unset.
    std::optional<u64> fIndex;
    enum EIds
    {
        kWinesIds,
        // ReFS: the 128-bit id holds the real index in its high half and the shared 64-bit index
        // in its low half.
        kIdsBehindTheIndex,
        // The shared index as the whole id.
        kIndexAsId,
        // GetFileInformationByHandleEx knows no FileIdInfo (systems before Windows 8).
        kNoIds,
    } fIds;
    // Whether two reads of one folder must match. It is false where the answers hold nothing that
    // tells folders apart: there a folder may fail to match itself, but must not match another.
    bool fSameFolderIsSame;
};

// The row of the case being run. The replaced calls have fixed Win32 signatures with no room for a
// context argument, so they read it from here, without a null check: it must be set before any of
// them runs.
const TFileSystem* gFileSystem = nullptr;

// Asks the real table directly. Through the overridden one it would get back the shared index that
// the case has put in place.
u64 RealIndex(HANDLE file)
{
    IO_STATUS_BLOCK status{};
    FILE_INTERNAL_INFORMATION information{};
    RealWin32Calls().NtQueryInformationFile(file, &status, &information, sizeof information,
                                            FileInternalInformation);
    return u64(information.IndexNumber.QuadPart);
}

NTSTATUS NTAPI QueryFileSystemIndex(HANDLE file, PIO_STATUS_BLOCK status, PVOID information, ULONG size,
                                    FILE_INFORMATION_CLASS kind)
{
    const NTSTATUS result = RealWin32Calls().NtQueryInformationFile(file, status, information, size, kind);
    // The real call has already filled the buffer; only the index is overwritten, and only for the
    // one information class laid out this way.
    if (kind == FileInternalInformation && gFileSystem->fIndex)
        static_cast<FILE_INTERNAL_INFORMATION*>(information)->IndexNumber.QuadPart = LONGLONG(*gFileSystem->fIndex);
    return result;
}

BOOL WINAPI GetFileSystemInformation(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information)
{
    const BOOL read = RealWin32Calls().GetFileInformationByHandle(file, information);
    if (gFileSystem->fIndex)
    {
        // The index travels as two 32-bit halves: 7 becomes high 0 and low 7, and all ones becomes
        // 0xFFFFFFFF in both.
        information->nFileIndexHigh = DWORD(*gFileSystem->fIndex >> 32);
        information->nFileIndexLow = DWORD(*gFileSystem->fIndex);
    }
    return read;
}

BOOL WINAPI GetFileSystemId(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size)
{
    // Refused before the real call, so the buffer stays as the caller left it. Other kinds still
    // work in this mode.
    if (kind == kFileIdInfo && gFileSystem->fIds == TFileSystem::kNoIds)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BOOL read = RealWin32Calls().GetFileInformationByHandleEx(file, kind, information, size);
    if (kind != kFileIdInfo || gFileSystem->fIds == TFileSystem::kWinesIds)
        return read;
    u8* id = static_cast<TFileIdInfo*>(information)->fFileId;
    const u64 index = gFileSystem->fIndex.value_or(0);
    // With a shared index of 7, kIdsBehindTheIndex gives One and Two ids with equal low halves and
    // different high ones, so comparing the low 8 bytes alone would merge them. kIndexAsId repeats
    // the index instead, making all 16 bytes 0 or all 0xFF.
    const u64 high = gFileSystem->fIds == TFileSystem::kIdsBehindTheIndex ? RealIndex(file) : index;
    std::memcpy(id, &index, 8);
    std::memcpy(id + 8, &high, 8);
    return read;
}

TEST(FolderIdentity, IdsThatAreNotUniqueOrMissingNeverMakeTwoFoldersOne)
{
    NSFileLibTests::CScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "One");
    std::filesystem::create_directories(scratch.Path() / "Two");
    // The row without an index and without ids leaves Wine's own 64-bit indexes to go by, and
    // these still have to recognise the folder. In the last two rows that fallback is useless as
    // well.
    const TFileSystem kFileSystems[] = {
        {"ReFS: 128-bit ids, 64-bit indexes that agree", 7, TFileSystem::kIdsBehindTheIndex, true},
        {"a server that answers 0 for every file", 0, TFileSystem::kIndexAsId, false},
        {"a server that answers no id (all ones) for every file", ~u64(0), TFileSystem::kIndexAsId, false},
        {"no 128-bit ids", std::nullopt, TFileSystem::kNoIds, true},
        {"no 128-bit ids and an index of 0 for every file", 0, TFileSystem::kNoIds, false},
        {"no 128-bit ids and no index (all ones) for every file", ~u64(0), TFileSystem::kNoIds, false},
    };
    for (const TFileSystem& fileSystem : kFileSystems)
    {
        SCOPED_TRACE(fileSystem.fName);
        gFileSystem = &fileSystem;
        TWin32Calls calls = RealWin32Calls();
        calls.NtQueryInformationFile = QueryFileSystemIndex;
        calls.GetFileInformationByHandle = GetFileSystemInformation;
        calls.GetFileInformationByHandleEx = GetFileSystemId;
        CWin32CallsOverride override(calls);
        const std::optional<CFolderIdentity> one = CFolderIdentity::Read(scratch.PathOf(u"One\\"));
        const std::optional<CFolderIdentity> oneAgain = CFolderIdentity::Read(scratch.PathOf(u"One\\"));
        const std::optional<CFolderIdentity> two = CFolderIdentity::Read(scratch.PathOf(u"Two\\"));
        ASSERT_TRUE(one && oneAgain && two);
        // The rule that holds in every row, whatever the file system answers; only the result for
        // the same folder varies by row.
        EXPECT_FALSE(one->IsSameFolder(*two));
        EXPECT_FALSE(two->IsSameFolder(*one));
        EXPECT_EQ(one->IsSameFolder(*oneAgain), fileSystem.fSameFolderIsSame);
    }
    gFileSystem = nullptr;
}

// The mount table refused, as where /proc is not mounted: Wine cannot tell the device.
HANDLE WINAPI CreateFileButTheMountTable(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                         DWORD disposition, DWORD flags, HANDLE model)
{
    // Matched by the end of the path, so the prefix it is opened under does not matter. Any other
    // open goes through, including that of the folders being compared.
    if (std::wstring_view(path).ends_with(L"mountinfo"))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return RealWin32Calls().CreateFileW(path, access, share, security, disposition, flags, model);
}

std::wstring FileSystemFolder(const wchar_t* variable)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(variable, path, MAX_PATH);
    // GetEnvironmentVariableW returns 0 for an unset variable, and the size it needs when the
    // buffer is too small. Both give an empty string; the longest value that fits is MAX_PATH - 1
    // units.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

// Two Linux file systems that no drive maps, which Wine numbers alike: a volume serial number of
// 0 and ids that are inode numbers (tests/support/two-file-systems mounts them).
TEST(FolderIdentity, DISABLED_OneInodeOnTwoLinuxFileSystemsIsTwoFolders)
{
    // GoogleTest skips a test with the DISABLED_ prefix unless told to run those too. Both values
    // must end in a backslash, since the cases append folder names directly.
    const std::wstring one = FileSystemFolder(L"VANTLE_FILE_SYSTEM_ONE");
    const std::wstring two = FileSystemFolder(L"VANTLE_FILE_SYSTEM_TWO");
    ASSERT_FALSE(one.empty() || two.empty()) << "run by tests/support/two-file-systems";
    struct Case
    {
        std::wstring fPath;
        std::wstring fOtherPath;
        bool fSame;
    };
    // The first two pairs sit at matching places on the two file systems and must differ. The last
    // two reach one folder by different paths, the first of them from one file system into the
    // other.
    const Case kCases[] = {
        {one + L"Folder\\", two + L"Folder\\", false},
        {one, two, false},
        {one + L"Folder\\Library\\", two + L"Folder\\", true},
        {two + L"Kit\\", two + L"Kit\\Up\\", true},
    };
    // Run once for each way of telling the devices apart. A failed ASSERT_TRUE leaves only this
    // lambda, so the second pass still runs after a failure in the first.
    const auto compare = [&] {
        for (const Case& c : kCases)
        {
            const TUTF16String path = NSTextPackage::FromWide(c.fPath.c_str());
            const TUTF16String otherPath = NSTextPackage::FromWide(c.fOtherPath.c_str());
            const std::optional<CFolderIdentity> identity = CFolderIdentity::Read(path);
            const std::optional<CFolderIdentity> other = CFolderIdentity::Read(otherPath);
            const std::string shown = NSTextPackage::UTF16ToUTF8(otherPath);
            ASSERT_TRUE(identity && other) << shown;
            EXPECT_EQ(identity->IsSameFolder(*other), c.fSame) << shown;
            EXPECT_EQ(other->IsSameFolder(*identity), c.fSame) << shown;
        }
    };
    {
        SCOPED_TRACE("the device read from the mount table");
        compare();
    }
    {
        // The same expectations hold without the table, so the identity may not depend on reading
        // it. The block keeps the override and the trace to this pass.
        SCOPED_TRACE("no mount table to read");
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = CreateFileButTheMountTable;
        CWin32CallsOverride refused(calls);
        compare();
    }
}

TEST(FolderIdentity, NoneForAFolderThatCannotBeOpened)
{
    NSFileLibTests::CScratchFolder scratch;
    // The folder is never created, so Read has nothing to open and must give an empty optional,
    // not an identity that could be compared.
    EXPECT_FALSE(CFolderIdentity::Read(scratch.PathOf(u"Missing\\")));
}
} // namespace
