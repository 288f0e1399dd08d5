// Standard folders and the application's data folders under them.
#include "filelib/WinFiles.h"
#include "filelib/WinSpecialFolders.h"
#include "tests/filelib/WinLayerTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace NSQuorral;
using NSTextPackage::TUTF16String;

namespace
{
// The folders the shell knows, less the ones a test takes away.
std::vector<int> gMissingFolders;

// Refuses the ids in gMissingFolders and passes every other one to the real shell. The list is
// read on each call, so a test can change it while the replacement is in force.
HRESULT WINAPI ShellWithoutSomeFolders(HWND owner, int csidl, LPITEMIDLIST* list)
{
    if (std::find(gMissingFolders.begin(), gMissingFolders.end(), csidl) != gMissingFolders.end())
    {
        *list = nullptr;
        return E_FAIL;
    }
    return ::SHGetSpecialFolderLocation(owner, csidl, list);
}

// A null allocator together with E_OUTOFMEMORY is how a failing SHGetMalloc looks to its caller.
HRESULT WINAPI NoShellAllocator(IMalloc** allocator)
{
    *allocator = nullptr;
    return E_OUTOFMEMORY;
}

// Another program makes the folder, or a file of its name, between the caller's look and its own
// create, as a second copy of the program started at the same moment does: the caller's create
// then fails as the platform's does for a name that is taken.
BOOL WINAPI AnotherProgramMakesTheFolderFirst(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    // This result is dropped. Once the folder is there, the second call returns FALSE with
    // ERROR_ALREADY_EXISTS, and that is what the caller sees.
    RealWin32Calls().CreateDirectoryW(path, security);
    return RealWin32Calls().CreateDirectoryW(path, security);
}

BOOL WINAPI AnotherProgramMakesAFileFirst(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    // CREATE_NEW fails when the name is taken, so a company folder that is already there stays a
    // folder and only a missing name becomes a file.
    const HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // The file is opened without sharing, so it must be closed before the test can remove it.
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    // The platform reports ERROR_ALREADY_EXISTS for a file of that name too, so the error alone
    // does not tell the caller whether a folder is there.
    return RealWin32Calls().CreateDirectoryW(path, security);
}

TUTF16String WindowsFolderWithSlash()
{
    // The platform gives the path without a closing backslash and a length without the null:
    // C:\Windows has length 10 and becomes the 11 units of C:\Windows\.
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
    return NSTextPackage::FromWide(buffer, length) + u16(u'\\');
}
} // namespace

TEST(WinSpecialFolders, TheStandardFoldersExist)
{
    const TUTF16String temp = WinGetTempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), u'\\');
    EXPECT_TRUE(WinDoesDirectoryExist(temp));
    for (const u32 csidl :
         {kCSIDLDesktop, kCSIDLDocuments, kCSIDLUserAppData, kCSIDLUserProfile, kCSIDLWindows})
    {
        TUTF16String path;
        EXPECT_TRUE(WinGetSpecialFolderPath(csidl, path)) << csidl;
        EXPECT_FALSE(path.empty()) << csidl;
    }
    // An id the shell does not know is answered with false, not a throw, and the caller's text
    // must stay as it was.
    TUTF16String untouched = Text(u"untouched");
    EXPECT_FALSE(WinGetSpecialFolderPath(0x7F, untouched));
    EXPECT_EQ(untouched, Text(u"untouched"));
}

TEST(WinSpecialFolders, AppDataFoldersAreMadeWhenMissing)
{
    // The folders are made in the real application data folders, so the process id keeps test runs
    // going on at the same time out of each other's way.
    const TUTF16String company =
        PathText(std::filesystem::path(L"Vantle Test " + std::to_wstring(::GetCurrentProcessId())));
    for (const bool common : {false, true})
    {
        const TUTF16String folder = WinGetAppDataDirectory(company, Text(u"Packer"), common);
        TUTF16String base;
        ASSERT_TRUE(WinGetSpecialFolderPath(common ? kCSIDLCommonAppData : kCSIDLUserAppData, base));
        // The expected path is built from the shell's own answer, because the base folder differs
        // between users and machines.
        EXPECT_EQ(folder, base + u16(u'\\') + company + Text(u"\\Packer"));
        EXPECT_TRUE(WinDoesDirectoryExist(folder));
        // Existing folders are used as they are.
        EXPECT_EQ(common ? WinGetCommonAppDataDirectory(company, Text(u"Packer"))
                         : WinGetUserAppDataDirectory(company, Text(u"Packer")),
                  folder);
        // Removing the company folder takes Packer with it; the base folder is the user's and
        // stays.
        std::filesystem::remove_all(
            std::filesystem::path(NSTextPackage::AsWide(base + u16(u'\\') + company)));
    }
}

TEST(WinSpecialFolders, AnAppDataFolderAnotherProgramMadeMeanwhileIsUsed)
{
    const TUTF16String company =
        PathText(std::filesystem::path(L"Vantle Race " + std::to_wstring(::GetCurrentProcessId())));
    for (const bool common : {false, true})
    {
        TUTF16String base;
        ASSERT_TRUE(WinGetSpecialFolderPath(common ? kCSIDLCommonAppData : kCSIDLUserAppData, base));
        const std::filesystem::path companyFolder(NSTextPackage::AsWide(base + u16(u'\\') + company));
        TWin32Calls calls = RealWin32Calls();
        calls.CreateDirectoryW = AnotherProgramMakesTheFolderFirst;
        {
            // Both the company folder and the product folder are lost to the other program.
            CWin32CallsOverride race(calls);
            // The lost create must not surface as a failure: the folder is there in the end, which
            // is all the caller asked for.
            EXPECT_EQ(WinGetAppDataDirectory(company, Text(u"Packer"), common),
                      base + u16(u'\\') + company + Text(u"\\Packer"))
                << common;
        }
        EXPECT_TRUE(std::filesystem::is_directory(companyFolder / L"Packer")) << common;

        // What the other program made is no folder: the name is taken all the same.
        calls.CreateDirectoryW = AnotherProgramMakesAFileFirst;
        {
            CWin32CallsOverride race(calls);
            // The company folder is left over from the block above, so Other is the name that
            // turns into a file. A path to a file must not be returned as a folder, hence the
            // failure.
            EXPECT_FAILURE(WinGetAppDataDirectory(company, Text(u"Other"), common), kFailureCode_RuntimeError_NotFound,
                           "CreateDirectory failed with unrecognized error type");
        }
        // The other program's file must survive the failed call.
        EXPECT_TRUE(std::filesystem::is_regular_file(companyFolder / L"Other")) << common;
        std::filesystem::remove_all(companyFolder);
    }
}

TEST(WinSpecialFolders, WithoutAnAppDataFolderTheWindowsFolderIsUsedAndNothingIsMade)
{
    TWin32Calls calls = RealWin32Calls();
    calls.SHGetSpecialFolderLocation = ShellWithoutSomeFolders;
    {
        CWin32CallsOverride missing(calls);
        gMissingFolders = {CSIDL_APPDATA};
        // The Windows folder comes back alone, with neither Nobody nor Nothing added to it.
        EXPECT_EQ(WinGetUserAppDataDirectory(Text(u"Nobody"), Text(u"Nothing")), WindowsFolderWithSlash());
        // Now the shell refuses the Windows folder as well. The same answer is expected, so the
        // fallback may not depend on the shell's lookup.
        gMissingFolders = {CSIDL_APPDATA, CSIDL_WINDOWS};
        EXPECT_EQ(WinGetUserAppDataDirectory(Text(u"Nobody"), Text(u"Nothing")), WindowsFolderWithSlash());
        gMissingFolders = {CSIDL_COMMON_APPDATA};
        EXPECT_EQ(WinGetCommonAppDataDirectory(Text(u"Nobody"), Text(u"Nothing")), WindowsFolderWithSlash());
    }
    TUTF16String base;
    // The user's base folder is asked for after the block, as the shell refused it inside. A
    // Nobody folder there would mean that a fallback call had created something.
    ASSERT_TRUE(WinGetSpecialFolderPath(kCSIDLUserAppData, base));
    EXPECT_FALSE(WinDoesDirectoryExist(base + Text(u"\\Nobody")));
}

TEST(WinSpecialFolders, NoShellAllocatorIsAnAllocationFailure)
{
    TWin32Calls calls = RealWin32Calls();
    calls.SHGetMalloc = NoShellAllocator;
    CWin32CallsOverride noAllocator(calls);
    TUTF16String path;
    // A folder the shell does not know gives false, but a missing allocator throws, so callers can
    // tell the two apart.
    EXPECT_FAILURE(WinGetSpecialFolderPath(kCSIDLDesktop, path), kFailureCode_BadAlloc, "bad allocation");
}
