// The wrappers and their compositions over the process's real file library.
#include "filelib/FileLibWrappers.h"

#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "tests/filelib/FileLibSupportTestHelpers.h"
#include "tests/filelib/ScratchFolder.h"
#include "tests/support/ExpectThrown.h"
#include "tests/support/ModulePath.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace NSFileLibTests;
using namespace NSFileLibSupport;
using namespace NSQuorral;
using NSTestSupport::ModulePath;

namespace
{
// The first look at this path answers that nothing is there, and at that moment another program
// makes a folder (or a file) of its name, as a second copy of the program started at the same
// moment does.
std::wstring gRacedPath;
// Chooses what the hook below makes in the gap: false for a folder, true for an empty file. It has
// to be set before the call under test, since the hook reads it at the moment of the raced look.
bool gOtherMakesAFile = false;

// Takes the place of GetFileAttributesW in the call table. A look at any path other than
// gRacedPath goes to the real call. The first look at gRacedPath makes the item and still reports
// it absent, so the code under test acts on an answer that is already out of date.
DWORD WINAPI AnotherProgramMakesItAfterTheLook(LPCWSTR path)
{
    if (gRacedPath.empty() || path != gRacedPath)
        return RealWin32Calls().GetFileAttributesW(path);
    // Cleared before the item is made, so the hook fires once for each path set. Later looks at
    // the same path get the real answer, and an empty gRacedPath afterwards shows that the raced
    // look took place.
    gRacedPath.clear();
    if (gOtherMakesAFile)
        ::CloseHandle(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    else
        ::CreateDirectoryW(path, nullptr);
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    // The error code is set after the create and close calls because those may change it. The
    // caller thus sees the pair a real look at a missing file gives: the invalid attributes
    // together with "file not found".
    return INVALID_FILE_ATTRIBUTES;
}

TEST(FileLibWrappersOnDisk, MissingChildIsNotFoundYetItsTestAnswersFalse)
{
    CScratchFolder folder;
    EXPECT_FALSE(DoesChildFileExist(folder.Spec(), MakeText(u"absent.txt")));
    EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound),
              ThrownKind([&] { GetChildFile(folder.Spec(), MakeText(u"absent.txt")); }));
    // Deleting a child that is not there is an ordinary answer, false, and not an exception as it
    // is for GetChildFile.
    EXPECT_FALSE(DeleteChildFileIfExists(folder.Spec(), MakeText(u"absent.txt")));
}

TEST(FileLibWrappersOnDisk, GetOrCreateChildDirectoryCreatesOnceAndAnswersTheSameFolder)
{
    CScratchFolder folder;
    const TDirSpecPtr first = GetOrCreateChildDirectory(folder.Spec(), MakeText(u"cache"));
    const TDirSpecPtr second = GetOrCreateChildDirectory(folder.Spec(), MakeText(u"cache"));
    // The child was asked for as "cache", and the path of its specification ends in a backslash,
    // as folder paths do here.
    EXPECT_EQ(folder.FolderPath() + MakeText(u"cache\\"), GetDirWinPath(first.get()));
    EXPECT_EQ(GetDirWinPath(first.get()), GetDirWinPath(second.get()));
    EXPECT_TRUE(DoesChildDirectoryExist(folder.Spec(), MakeText(u"cache")));
}

TEST(FileLibWrappersOnDisk, GetOrCreateChildDirectoryAnswersAFolderAnotherProgramMadeMeanwhile)
{
    CScratchFolder folder;
    // The table is a copy of the real one with a single entry changed, so creating the folder and
    // the other calls still reach the platform.
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileAttributesW = AnotherProgramMakesItAfterTheLook;
    CWin32CallsOverride race(calls);

    // No backslash at the end: the hook compares the whole string, so this must be exactly the
    // path the library asks about. With "cache\" the hook would not fire and the check for an
    // empty gRacedPath would fail.
    gRacedPath = NSTextPackage::AsWide(folder.FolderPath() + MakeText(u"cache"));
    gOtherMakesAFile = false;
    EXPECT_EQ(folder.FolderPath() + MakeText(u"cache\\"),
              GetDirWinPath(GetOrCreateChildDirectory(folder.Spec(), MakeText(u"cache")).get()));
    // Without this check the test could pass by the plain route, with the folder created and no
    // one in between.
    EXPECT_TRUE(gRacedPath.empty());

    // What the other program made is no folder: the name is taken all the same.
    gRacedPath = NSTextPackage::AsWide(folder.FolderPath() + MakeText(u"taken"));
    gOtherMakesAFile = true;
    EXPECT_EQ(u32(kFailureCode_RuntimeError_Create),
              ThrownKind([&] { GetOrCreateChildDirectory(folder.Spec(), MakeText(u"taken")); }));
    EXPECT_TRUE(gRacedPath.empty());
    // These two looks run with the hook still installed, but gRacedPath is empty by now, so they
    // report what is really on disk: a file and no folder.
    EXPECT_FALSE(DoesChildDirectoryExist(folder.Spec(), MakeText(u"taken")));
    EXPECT_TRUE(DoesChildFileExist(folder.Spec(), MakeText(u"taken")));
}

TEST(FileLibWrappersOnDisk, ResolvingAPlainFileIsXResolveAndKeepsTheOwners)
{
    CScratchFolder folder;
    folder.WriteFile("plain.txt", {1});
    const TFileSpecPtr file = GetChildFile(folder.Spec(), MakeText(u"plain.txt"));
    EXPECT_FALSE(IsAlias(file.get()));
    TVolumeSpecPtr volume;
    TDirSpecPtr target = CloneDirSpec(folder.Spec());
    // Both outputs start with known values, so the checks after the exception can tell whether the
    // call replaced or emptied them. The file must still be the same pointer, not merely an equal
    // specification.
    TFileSpecPtr targetFile = file;
    CatchThrown<XResolve>([&] { ResolvePossibleAlias(file.get(), volume, target, targetFile); }, "reference");
    EXPECT_NE(nullptr, target);
    EXPECT_EQ(file, targetFile);
}

TEST(FileLibWrappersOnDisk, NamesAndPathsOfFilesAndFolders)
{
    CScratchFolder folder;
    folder.WriteFile("Song.k42", {1});
    const TFileSpecPtr file = FileSpecFromWinPath(folder.FolderPath() + MakeText(u"Song.k42"));
    EXPECT_EQ(MakeText(u"Song.k42"), GetName(file.get()));
    EXPECT_EQ(folder.FolderPath(), GetDirWinPath(GetFileParentDirectory(file.get()).get()));
    TUTF16String base;
    TUTF16String extension;
    SplitExtension(GetName(file.get()), base, extension);
    EXPECT_EQ(MakeText(u"Song"), base);
    EXPECT_EQ(MakeText(u".k42"), extension);
}

// The version test modules of base_tests are built into this executable's folder.
TEST(FileLibWrappersOnDisk, FileSpecOfAModuleGivesItsVersion)
{
    const auto file = NSFileLibSupport::FileSpecFromWinPath(ModulePath("VersionStageBits.dll"));
    EXPECT_EQ(GetModuleVersion(file.get()),
              (NSFerrant::TVersion{3, 1, 0, NSFerrant::kVersionStageDevelopment, 5, 12345}));

    // A file gone since its specification was made.
    const TUTF16String copyPath = ModulePath("VersionStageBitsCopy.dll");
    // FALSE lets the copy overwrite one left by an interrupted run, which would otherwise make
    // this assertion fail.
    ASSERT_TRUE(CopyFileW(NSTextPackage::AsWide(ModulePath("VersionStageBits.dll")),
                          NSTextPackage::AsWide(copyPath), FALSE));
    // The specification has to be made while the copy still exists; the delete that follows is
    // what makes the version lookup fail with XNotFound.
    const auto gone = NSFileLibSupport::FileSpecFromWinPath(copyPath);
    ASSERT_TRUE(DeleteFileW(NSTextPackage::AsWide(copyPath)));
    CatchThrown<NSQuorral::XNotFound>([&] { GetModuleVersion(gone.get()); }, NSQuorral::GetFileObjectType());
}
} // namespace
