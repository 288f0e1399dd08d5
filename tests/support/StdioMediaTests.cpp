/*
 * Checks the file medium against real files in the temporary folder, looking at results from
 * outside through standard streams or plain system handles. The fixture gives a test a path of its
 * own and removes the file there before and after. Write errors that a real disk does not produce
 * on demand come from a replaced WriteFile in the system call table. One test keeps a whole
 * container on the medium and reads it back through a fresh one.
 */
#include "tests/support/StdioMedia.h"

#include "base/Win32Calls.h"
#include "filelib/RobustFileSpec.h"
#include "media/bigfile/BigFile.h"
#include "tests/media/bigfile/ContainerImages.h"
#include "tests/media/bigfile/ContainerStreams.h"
#include "tests/support/ExpectThrown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace NSBigFilePackage;
using NSContainerImages::Pattern;
using NSTestSupport::CStdioMedia;
using NSTestSupport::TBytes;

namespace
{
// A path in the temporary folder, its file removed at the end.
class StdioMedia : public ::testing::Test
{
protected:
    // The process id and the test name keep tests that run side by side off each other's files.
    StdioMedia()
        : fPath(std::filesystem::temp_directory_path() /
                ("vantle-container-" + std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".k42"))
    {
        std::filesystem::remove(fPath);
    }
    // A test body's medium and handles are gone before the fixture is destroyed, so none of them
    // still holds the file open here.
    ~StdioMedia() override { std::filesystem::remove(fPath); }

    NSTextPackage::TUTF16String PathText() const { return NSTextPackage::FromWide(fPath.c_str()); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a medium opens it.
    void WriteFile(const std::string& bytes) const { std::ofstream(fPath, std::ios::binary) << bytes; }

    std::string ReadFile() const
    {
        std::ifstream file(fPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Another handle on the file, as another process would hold it.
    CWinFileHandle OpenElsewhere(DWORD access, DWORD sharing) const
    {
        return CWinFileHandle(
            ::CreateFileW(fPath.c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    std::filesystem::path fPath;
};

// A global, because the replacement is a plain function pointer and cannot capture the case's
// error.
DWORD gWriteError = 0;

BOOL WINAPI FailingWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED)
{
    *written = 0;
    ::SetLastError(gWriteError);
    return FALSE;
}

// The path a file medium takes for a file named by its folder: the folder's Windows path and the name.
NSTextPackage::TUTF16String FileSpecPath(const NSFileLibSupport::CRobustFileSpec& file)
{
    return NSFileLibSupport::GetDirWinPath(file.GetDirSpec().get()) + file.GetFileName();
}
} // namespace

TEST_F(StdioMedia, CreateOnAnExistingFileFailsAndLeavesItUntouched)
{
    WriteFile("keep me");
    CStdioMedia medium(PathText());
    CatchThrown<NSQuorral::XCreate>([&] { medium.Create(); }, NSQuorral::GetFileObjectType());
    EXPECT_EQ(ReadFile(), "keep me");
    // A medium already open is refused as well.
    CStdioMedia other(PathText());
    other.Open();
    CatchThrown<NSQuorral::XOpen>([&] { other.Open(); }, NSQuorral::GetFileObjectType());
}

TEST_F(StdioMedia, OpenFileIsSharedForReadingOnlyWithItsFirstByteLocked)
{
    CStdioMedia medium(PathText());
    medium.Create();
    const TBytes bytes = Pattern(8, 'a');
    medium.Write(0, i64(bytes.size()), bytes.data());

    {
        // This opener shares both reading and writing, so the refusal comes from the medium's own
        // read-only sharing.
        const CWinFileHandle writer = OpenElsewhere(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    CStdioMedia second(PathText());
    CatchThrown<NSQuorral::XOpen>([&] { second.Open(); }, NSQuorral::GetFileObjectType());

    // Another opener may read the file but cannot take the lock on its first byte; the byte
    // after it is free.
    const CWinFileHandle reader = OpenElsewhere(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.IsOpen());
    // Sharing let this handle in; the refusal here comes from the byte lock alone.
    EXPECT_FALSE(::LockFile(reader.Get(), 0, 0, 1, 0));
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    EXPECT_TRUE(::LockFile(reader.Get(), 1, 0, 1, 0));
    EXPECT_TRUE(::UnlockFile(reader.Get(), 1, 0, 1, 0));

    medium.Close();
    // The reader stayed open throughout, so getting byte 0 now shows that Close gave up the lock.
    EXPECT_TRUE(::LockFile(reader.Get(), 0, 0, 1, 0));
    EXPECT_TRUE(::UnlockFile(reader.Get(), 0, 0, 1, 0));
}

TEST_F(StdioMedia, ExistsAndIsEmptyAnswerFromTheFile)
{
    CStdioMedia medium(PathText());
    EXPECT_FALSE(medium.Exists());
    // Empty means present with no bytes, so a missing file is not empty.
    EXPECT_FALSE(medium.IsEmpty());
    WriteFile("");
    EXPECT_TRUE(medium.Exists());
    EXPECT_TRUE(medium.IsEmpty());
    medium.Open();
    EXPECT_TRUE(medium.IsEmpty());
    medium.Write(0, 1, reinterpret_cast<const u8*>("x"));
    EXPECT_FALSE(medium.IsEmpty());
    // The medium's own write access does not hide the file.
    EXPECT_TRUE(medium.Exists());
    EXPECT_EQ(medium.GetSize(), 1u);
}

TEST_F(StdioMedia, DeleteRemovesTheFileOrFailsWhileAnotherHandleHoldsIt)
{
    CStdioMedia medium(PathText());
    EXPECT_NO_THROW(medium.Delete());

    WriteFile("data");
    {
        // This handle does not share deletion, so DeleteFileW is refused until the block ends and
        // closes it.
        const CWinFileHandle writer = OpenElsewhere(GENERIC_WRITE, FILE_SHARE_READ);
        ASSERT_TRUE(writer.IsOpen());
        CatchThrown<NSQuorral::XWrite>([&] { medium.Delete(); }, NSQuorral::GetFileObjectType());
        EXPECT_TRUE(std::filesystem::exists(fPath));
    }
    medium.Delete();
    EXPECT_FALSE(std::filesystem::exists(fPath));
}

TEST_F(StdioMedia, FailedWritesTellAFullDiskFromOtherFailures)
{
    CStdioMedia medium(PathText());
    medium.Create();
    struct Case
    {
        DWORD error;
        bool outOfSpace;
    };
    const Case kCases[] = {{ERROR_DISK_FULL, true}, {ERROR_HANDLE_DISK_FULL, true}, {ERROR_ACCESS_DENIED, false}};
    // Only WriteFile is replaced: moving the file pointer still works, so the failure comes from
    // the write itself.
    TWin32Calls calls = RealWin32Calls();
    calls.WriteFile = &FailingWriteFile;
    CWin32CallsOverride failing(calls);
    for (const Case& test : kCases)
    {
        gWriteError = test.error;
        const u8 byte = 0;
        if (test.outOfSpace)
            CatchThrown<NSQuorral::XOutOfSpace>([&] { medium.Write(0, 1, &byte); }, NSQuorral::GetDiskObjectType());
        else
            CatchThrown<NSQuorral::XWrite>([&] { medium.Write(0, 1, &byte); }, NSQuorral::GetFileObjectType());
    }
}

TEST_F(StdioMedia, ContainerLivesOnTheFile)
{
    {
        // The block's end destroys the container, then the medium, whose Close releases the file;
        // the second medium asks for write access and would be refused otherwise.
        CStdioMedia medium(PathText());
        CreateBigFile(medium);
        CBigFile container(medium);
        NSContainerStreams::WriteStream(container, container.OpenStreamForWriting(), Pattern(300000, 1));
        NSContainerStreams::WriteStream(container, container.CreateStream(2), Pattern(10, 2));
    }
    CStdioMedia medium(PathText());
    CBigFile container(medium);
    // Stream 1 is the one OpenStreamForWriting handed out above.
    EXPECT_EQ(container.GetStreamIDs(), (std::vector<u32>{1, 2}));
    EXPECT_EQ(NSContainerStreams::ReadStream(container, 1), Pattern(300000, 1));
    EXPECT_EQ(NSContainerStreams::ReadStream(container, 2), Pattern(10, 2));
}

TEST_F(StdioMedia, SetSizeWorksOnAClosedMedium)
{
    WriteFile("0123456789");
    CStdioMedia medium(PathText());
    // Ten bytes cut at 4 leave 0123, and the Open that follows works only because SetSize closed
    // the file again.
    medium.SetSize(4);
    EXPECT_EQ(ReadFile(), "0123");
    medium.Open();
    CatchThrown<NSQuorral::XOpen>([&] { medium.SetSize(2); }, NSQuorral::GetFileObjectType());
}

TEST_F(StdioMedia, FileSpecPathIsTheFoldersPathAndTheName)
{
    const NSFileLibSupport::TDirSpecPtr folder =
        NSFileLibSupport::DirSpecFromWinPath(NSTextPackage::FromWide(fPath.parent_path().c_str()));
    const NSTextPackage::TUTF16String name = NSTextPackage::FromWide(fPath.filename().c_str());
    const NSFileLibSupport::CRobustFileSpec file(folder.get(), name);
    const NSTextPackage::TUTF16String path = FileSpecPath(file);
    // The index is that of the separator: for the folder C:\T and the name a.k42 the path has 10
    // characters, and 10 - 5 - 1 = 4 is the backslash before the name.
    EXPECT_EQ(path.substr(path.size() - name.size() - 1), u16('\\') + name);
    CStdioMedia medium(path);
    medium.Create();
    medium.Close();
    // Looking through fPath shows that the path built from the file spec named the same file.
    EXPECT_TRUE(std::filesystem::exists(fPath));
}
