// Files as media: open, created, safe-written and temporary files, and the file reference.
#include "filelib/FileMedia.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "filelib/FileURLs.h"
#include "filelib/RobustFileSpec.h"
#include "tests/filelib/FileLibDouble.h"
#include "tests/filelib/FileLibSupportTestHelpers.h"
#include "tests/filelib/ScratchFolder.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>
#include <vector>

using namespace NSFileLibTests;
using namespace NSFileLibSupport;
using namespace NSQuorral;

namespace
{
using TBytes = std::vector<u8>;

// Eight bytes that end in a zero and 0xFF, so code that stops at a zero or treats the data as text
// would return something else.
const TBytes kContent = {'V', 'a', 'n', 't', 'l', 'e', 0, 0xFF};

TEST(FileMedia, OpenFileReadsAnExistingFileAndRefusesToWrite)
{
    CScratchFolder folder;
    folder.WriteFile("in.bin", kContent);
    const TFileSpecPtr spec = GetChildFile(folder.Spec(), MakeText(u"in.bin"));
    COpenFile media(spec.get());

    EXPECT_EQ(i64(kContent.size()), media.GetSize())
        << "a file opened for reading has its size without a writer";
    TBytes bytes(kContent.size());
    media.Read(0, i64(bytes.size()), bytes.data());
    EXPECT_EQ(kContent, bytes);
    // Read is given its offset, and after eight bytes have been read from offset 0 the media's own
    // position is still 0.
    EXPECT_EQ(0, media.fPosition);

    // The two refusals differ in kind: writing to a file opened for reading is a general
    // exception, while a negative offset is an invalid argument.
    EXPECT_EQ(u32(kFailureCode_Exception), ThrownKind([&] { media.Write(0, 1, "x"); }));
    EXPECT_EQ(u32(kFailureCode_LogicError_InvalidArgument),
              ThrownKind([&] { media.Read(-1, 1, bytes.data()); }));
    // The file holds 8 bytes, so 8 bytes from offset 4 would end at 12. The 4 bytes that do exist
    // are not accepted as a short read. Which failure it is stays open, as the test asks only for
    // some kind other than 0.
    EXPECT_NE(0u, ThrownKind([&] { media.Read(4, 8, bytes.data()); })) << "a read past the end fails";
    EXPECT_EQ(kContent, folder.ReadFile("in.bin"));
}

TEST(FileMedia, OpenFileCreatesAndEmptiesFiles)
{
    CScratchFolder folder;
    // The old file is longer than the new content, 100 bytes against 8. If it were opened without
    // being emptied, 92 old bytes would remain after the write.
    folder.WriteFile("out.bin", TBytes(100, 7));
    {
        COpenFile media(folder.Spec(), MakeText(u"out.bin"), 0, 0);
        EXPECT_EQ(0, media.GetSize()) << "an existing file is emptied";
        media.Write(0, i64(kContent.size()), kContent.data());
        EXPECT_EQ(i64(kContent.size()), media.GetSize());
        TBytes back(2);
        // Reads back from the middle while the file is still open for writing: offset 6 is where
        // the zero and the 0xFF of kContent lie.
        media.Read(6, 2, back.data());
        EXPECT_EQ(TBytes({0, 0xFF}), back);
    }
    // Read after the block, when the media has been destroyed, so this is the content left on
    // disk.
    EXPECT_EQ(kContent, folder.ReadFile("out.bin"));
}

TEST(FileMedia, OpenFileOfAMissingFileThrowsTheLibrarysStatus)
{
    CScratchFolder folder;
    // The folders in front of the name do not exist either. Creating a file does not create them,
    // so even the creating constructor can answer "not found".
    EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound),
              ThrownKind([&] { COpenFile media(folder.Spec(), MakeText(u"no\\such\\folder.bin"), 0, 0); }));
}

TEST(FileMedia, SafeOpenFileReplacesTheTargetOnlyOnCommit)
{
    CScratchFolder folder;
    folder.WriteFile("prefs", kContent);
    const CRobustFileSpec target(folder.Spec(), MakeText(u"prefs"));
    {
        CSafeOpenFile safe(target, 0, 0);
        safe.GetMedia().Write(0, 3, "new");
        // The refused read comes between the write and the end of the block; it must neither end
        // the safe write nor touch the target.
        u8 byte = 0;
        EXPECT_EQ(u32(kFailureCode_LogicError_InvalidArgument),
                  ThrownKind([&] { safe.GetMedia().Read(-1, 1, &byte); }));
    }
    EXPECT_EQ(kContent, folder.ReadFile("prefs")) << "destroyed without Commit: the target is as it was";
    {
        // The same steps as in the block before, with Commit as the one difference, so the changed
        // content can be put down to Commit alone.
        CSafeOpenFile safe(target, 0, 0);
        safe.GetMedia().Write(0, 3, "new");
        safe.Commit();
    }
    EXPECT_EQ(TBytes({'n', 'e', 'w'}), folder.ReadFile("prefs"));
}

TEST(FileMedia, SafeOpenFileThrowsAFailedCommitAndKeepsTheTarget)
{
    CScratchFolder folder;
    folder.WriteFile("prefs", kContent);
    const CRobustFileSpec target(folder.Spec(), MakeText(u"prefs"));
    {
        CSafeOpenFile safe(target, 0, 0);
        safe.GetMedia().Write(0, 3, "new");
        // Another process holds the target open and does not let it be replaced.
        const HANDLE holder = ::CreateFileW(NSTextPackage::AsWide(folder.PathOf(u"prefs")), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        // The handle shares reading and writing but not deletion. Windows then refuses to rename
        // over or delete the file while the handle is open, which is what makes the commit fail.
        // If the open itself failed, the commit would succeed and the test would show nothing.
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_NE(0u, ThrownKind([&] { safe.Commit(); }));
        ::CloseHandle(holder);
    }
    // Checked after the block, so it covers both the failed commit and the destruction of the safe
    // file that follows it.
    EXPECT_EQ(kContent, folder.ReadFile("prefs"));
    // Counts the entries of the folder. One means that "prefs" is alone there and no file with the
    // new data was left beside it.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(NSTextPackage::AsWide(folder.FolderPath())),
                               std::filesystem::directory_iterator()))
        << "the new data is discarded";
}

TEST(FileMedia, RobustFileSpecNamesAFileThatMayNotExistYetByItsFolderOrItsURL)
{
    CScratchFolder folder;
    const CRobustFileSpec byFolder(folder.Spec(), MakeText(u"later.txt"));
    // The URL is read when the file is asked for.
    const CRobustFileSpec byURL(FileURLOfWinPath(folder.PathOf(u"later.txt")));
    // Both ways of naming the file must give the same answers. The folder exists and the file does
    // not, so the name and the folder are available while the file specification is not.
    for (const CRobustFileSpec* spec : {&byFolder, &byURL})
    {
        EXPECT_FALSE(spec->Exists());
        EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound), ThrownKind([&] { spec->GetFileSpec(); }));
        EXPECT_EQ(MakeText(u"later.txt"), spec->GetFileName());
        EXPECT_EQ(folder.FolderPath(), GetDirWinPath(spec->GetDirSpec().get()));
    }
    // The same two objects are asked again once the file exists, so an earlier "not there" must
    // not be remembered by them.
    folder.WriteFile("later.txt", kContent);
    for (const CRobustFileSpec* spec : {&byFolder, &byURL})
    {
        EXPECT_TRUE(spec->Exists());
        EXPECT_EQ(MakeText(u"later.txt"), GetName(spec->GetFileSpec().get()));
    }
}

// The name of a file reference whose URL names no file there.
void ExpectNoFileName(const CRobustFileSpec& spec)
{
    // Tests the class and the text of the exception, not just its kind. The handler for XNotFound
    // stands first because handlers are tried in order, and one for std::exception ahead of it
    // could take the same exception.
    try
    {
        spec.GetFileName();
        ADD_FAILURE() << "a name of no file";
    }
    catch (const XNotFound& e)
    {
        EXPECT_STREQ("File not found.", e.what());
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "another class: " << typeid(e).name();
    }
}

TEST(FileMedia, RobustFileSpecByURLOfAMissingFolderIsNoFile)
{
    CScratchFolder folder;
    // Here the folder "gone" is missing too, so the folder and the name are refused along with the
    // file. In the test before, where just the file was missing, both were given.
    const CRobustFileSpec spec(FileURLOfWinPath(folder.PathOf(u"gone\\later.txt")));
    EXPECT_FALSE(spec.Exists());
    EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound), ThrownKind([&] { spec.GetFileSpec(); }));
    EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound), ThrownKind([&] { spec.GetDirSpec(); }));
    ExpectNoFileName(spec);
}

// Whatever a URL holds, the accessors answer as for a file that is not there: a URL that is no
// "file://" URL names no file, nor does one holding a zero byte (the library would read it up to
// that byte, the name of another file), and a folder's URL names a folder and no file.
TEST(FileMedia, RobustFileSpecByURLThatNamesNoFileAnswersAsAMissingFile)
{
    CScratchFolder folder;
    folder.WriteFile("there.txt", kContent);
    const std::string thereURL = FileURLOfWinPath(folder.PathOf(u"there.txt"));
    struct Case
    {
        const char* fWhat;
        std::string fURL;
        bool fNamesTheFolder;
    };
    const Case kCases[] = {
        {"another scheme", "http://host/there.txt", false},
        {"half the scheme", "file:", false},
        {"the scheme alone", "file://", false},
        {"empty", "", false},
        {"no scheme", thereURL.substr(7), false},
        {"a zero byte after an existing file's name", thereURL + std::string("\0.bak", 5), false},
        {"the folder", FileURLOfWinPath(folder.FolderPath()), true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        const CRobustFileSpec spec(c.fURL);
        // Starts as true, so the later check for false fails if Exists throws before it can
        // answer.
        bool exists = true;
        EXPECT_EQ(0u, ThrownKind([&] { exists = spec.Exists(); }));
        EXPECT_FALSE(exists);
        EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound), ThrownKind([&] { spec.GetFileSpec(); }));
        if (c.fNamesTheFolder)
        {
            TDirSpecPtr named;
            // A starting value that differs from the expected one: the empty name below has to
            // come from GetFileName and cannot be a variable left untouched.
            TUTF16String name = MakeText(u"unset");
            EXPECT_EQ(0u, ThrownKind([&] { named = spec.GetDirSpec(); }));
            EXPECT_EQ(0u, ThrownKind([&] { name = spec.GetFileName(); }));
            // If GetDirSpec failed, named is still null. The comparison then fails against an
            // empty text instead of using a null pointer.
            EXPECT_EQ(folder.FolderPath(), named ? GetDirWinPath(named.get()) : TUTF16String());
            EXPECT_EQ(TUTF16String(), name);
            continue;
        }
        EXPECT_EQ(u32(kFailureCode_RuntimeError_NotFound), ThrownKind([&] { spec.GetDirSpec(); }));
        ExpectNoFileName(spec);
    }
}

// The paths the file library asks about, lists or opens while a test's calls are noted.
std::vector<std::u16string> gAskedPaths;

// Notes the path and hands it back unchanged, so it can be wrapped around the argument of a
// forwarded call. A null path is passed on without being noted, as no string can be built from it.
LPCWSTR Asked(LPCWSTR path)
{
    if (path != nullptr)
        gAskedPaths.emplace_back(reinterpret_cast<const char16_t*>(path));
    return path;
}

// The real table with four entries replaced by ones that note the path and then call the real
// function. They forward through RealWin32Calls, because a call through the replaced table would
// come back to themselves. The table takes plain function pointers, so the lambdas capture nothing
// and the paths go to a global.
TWin32Calls NotingCalls()
{
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileAttributesW = [](LPCWSTR path) { return RealWin32Calls().GetFileAttributesW(Asked(path)); };
    calls.FindFirstFileW = [](LPCWSTR path, LPWIN32_FIND_DATAW found)
    { return RealWin32Calls().FindFirstFileW(Asked(path), found); };
    calls.GetLongPathNameW = [](LPCWSTR path, LPWSTR buffer, DWORD units)
    { return RealWin32Calls().GetLongPathNameW(Asked(path), buffer, units); };
    calls.CreateFileW = [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                           DWORD creation, DWORD flags, HANDLE model)
    { return RealWin32Calls().CreateFileW(Asked(path), access, share, security, creation, flags, model); };
    return calls;
}

// A name the library refuses to make a path of names no file: Exists answers false, by the
// folder and by the URL, and throws nothing; a file beside it that the name would reach once
// Windows trims or reads it otherwise is not taken for it. The platform is never asked about the
// name: a device of that name would answer, and a read of the console waits for its input.
TEST(FileMedia, RobustFileSpecOfANameTheLibraryRefusesDoesNotExist)
{
    CScratchFolder folder;
    folder.WriteFile("there", kContent);
    struct Case
    {
        const char* fWhat;
        std::u16string fName;
    };
    const Case kCases[] = {
        {"a trailing space", u"there "},
        {"a trailing dot", u"there."},
        {"the parent folder", u".."},
        {"the folder itself", u"."},
        {"a stream of the file", u"there::$DATA"},
        {"a device", u"CON"},
        {"a device with an extension", u"nul.txt"},
        {"a printer port", u"LPT1"},
        {"the console's input", u"CONIN$"},
        {"the console's output in another case", u"conout$"},
        {"the console's input with an extension", u"CONIN$.wav"},
        {"the console's output with a blank before an extension", u"conout$ .log"},
        {"a character no name holds", u"the?e"},
        {"255 units", std::u16string(255, u'a')},
        {"256 units", std::u16string(256, u'a')},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        const TUTF16String name(c.fName.begin(), c.fName.end());
        const CRobustFileSpec byFolder(folder.Spec(), name);
        const CRobustFileSpec byURL(FileURLOfWinPath(folder.FolderPath() + name));
        // Each name is tried by both routes, because the folder form passes the name as it is
        // while the URL form has to take it out of a whole path first.
        for (const CRobustFileSpec* spec : {&byFolder, &byURL})
        {
            SCOPED_TRACE(spec == &byURL ? "by URL" : "by folder");
            bool exists = true;
            // Cleared for each specification, so a path noted for the one by folder is not blamed
            // on the one by URL.
            gAskedPaths.clear();
            {
                // The noting calls are in place for Exists alone. Calls made while setting up the
                // case or printing a failure are not noted.
                const CWin32CallsOverride noting(NotingCalls());
                EXPECT_EQ(0u, ThrownKind([&] { exists = spec->Exists(); }));
            }
            EXPECT_FALSE(exists);
            // Questions about the folder itself are allowed; just a path ending in the refused
            // name counts. For "CON", for example, asking about the folder passes, while asking
            // about the folder's path followed by "CON" fails.
            for (const std::u16string& asked : gAskedPaths)
                EXPECT_FALSE(asked.ends_with(c.fName))
                    << NSTextPackage::UTF16ToUTF8(TUTF16String(asked.begin(), asked.end()));
        }
    }
}

// The library takes at most 1023 units of a URL's file name; a longer one is cut between whole
// characters.
TEST(FileMedia, RobustFileSpecByURLCutsALongNameBetweenWholeCharacters)
{
    CScratchFolder folder;
    // The character after the run of "a" takes two UTF-16 units. After 1021 units it ends exactly
    // at 1023 and is kept, and ".txt" is cut. After 1022 units only its first half would fit, so
    // the whole character goes and 1022 units remain.
    for (std::size_t before : {1021u, 1022u})
    {
        SCOPED_TRACE(before);
        const std::u16string name = std::u16string(before, u'a') + u"\U0001F3B5.txt";
        const CRobustFileSpec spec(FileURLOfWinPath(folder.FolderPath() + TUTF16String(name.begin(), name.end())));
        const TUTF16String expected =
            before == 1021 ? TUTF16String(name.begin(), name.begin() + 1023) : TUTF16String(before, u'a');
        EXPECT_EQ(expected, spec.GetFileName());
        EXPECT_EQ(folder.FolderPath(), GetDirWinPath(spec.GetDirSpec().get()));
    }
}

// Files in the temporary folder whose names end in extension.
int CountTemporaryFiles(const std::string& extension)
{
    // Each comparison adds 0 or 1. The walk does not enter subfolders, and the extension is
    // compared with its dot and its case, so callers pass ".vt7a" and not "vt7a".
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        count += entry.path().extension() == extension;
    return count;
}

TEST(FileMedia, TemporaryFileTakesTheFirstExtensionAndIsGoneAfterClose)
{
    const SFileTypeDescriptor type = MakeFileTypeDescriptor(".vt7a;.vt7b", 0);
    // The temporary folder is shared with other programs, so the test uses an extension unlikely
    // to be found there. A file left by an earlier run would spoil the counts below, hence the
    // stop here.
    ASSERT_EQ(0, CountTemporaryFiles(".vt7a"));
    {
        COpenTemporaryFile media(type);
        EXPECT_EQ(1, CountTemporaryFiles(".vt7a"));
        EXPECT_EQ(0, CountTemporaryFiles(".vt7b"));
        EXPECT_EQ(0, media.GetSize());
        media.Write(0, i64(kContent.size()), kContent.data());
        // The content is read back through the same open file, since the file no longer exists
        // once the block ends.
        TBytes back(kContent.size());
        media.Read(0, i64(back.size()), back.data());
        EXPECT_EQ(kContent, back);
    }
    EXPECT_EQ(0, CountTemporaryFiles(".vt7a"));
}

TEST(FileMedia, ClosedTemporaryFileRefusesEveryOperation)
{
    COpenTemporaryFile media(MakeFileTypeDescriptor(".tmp", 0));
    media.Close();
    // A second Close must do nothing. The destructor also runs on this closed object at the end of
    // the test, so closing has to bear repetition.
    media.Close();
    u8 byte = 0;
    EXPECT_EQ(u32(kFailureCode_Exception), ThrownKind([&] { media.Read(0, 1, &byte); }));
    EXPECT_EQ(u32(kFailureCode_Exception), ThrownKind([&] { media.Write(0, 1, &byte); }));
    EXPECT_EQ(u32(kFailureCode_Exception), ThrownKind([&] { media.GetSize(); }));
}

// An open file with no reader or writer: the temporary file only hands them to its bridge.
class COpenFileDouble : public IOpenReadWriteFile
{
public:
    // Null is enough here because the test neither reads nor writes; it just opens the temporary
    // file and lets it go.
    IByteReader* GetByteReader() override { return nullptr; }
    IByteWriter* GetByteWriter() override { return nullptr; }
    u32 IsValid() override { return 1; }
    TFileLibStatus Keep() override { return kFileLibOK; }
};

// A library that makes temporary files and answers every delete with one status.
class CDeleteLibrary : public CFileLibDouble
{
public:
    TFileLibStatus fDeleteStatus = kFileLibOK;
    int fDeletes = 0;
    // Each specification double gets the address of this counter. The test expects 0 at the end,
    // which shows that the temporary file let go of both the folder and the file specification.
    int fAlive = 0;

    IDirSpec* GetTempDirectory(u32* status) override
    {
        *status = kFileLibOK;
        // The specification is new on each call and belongs to the caller, so one that is not
        // released shows in fAlive.
        return new CDirSpecDouble(&fAlive);
    }
    IOpenReadWriteFile* CreateTemporaryFile(IDirSpec*, u32, u32, const u16*, IFileSpec** file,
                                            u32* status) override
    {
        *file = new CFileSpecDouble(&fAlive);
        *status = kFileLibOK;
        return new COpenFileDouble;
    }
    TFileLibStatus DeleteFile(IFileSpec*) override
    {
        // Counts attempts, not files: the same file is deleted again and again while the status
        // stays "not ready".
        ++fDeletes;
        return fDeleteStatus;
    }
};

// The pauses between delete attempts, taken through the call table without spending them.
class CPauseLog
{
public:
    // The list is shared by all logs, so it is emptied here; otherwise the pauses of one case
    // would be counted in the next.
    CPauseLog() : fOverride(LoggedCalls()) { gPauses.clear(); }
    CPauseLog(const CPauseLog&) = delete;
    CPauseLog& operator=(const CPauseLog&) = delete;

    const std::vector<DWORD>& Pauses() const { return gPauses; }

private:
    static TWin32Calls LoggedCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        // Notes the length and returns at once. With real pauses the "not ready" case would take
        // 40 times 50 ms, two seconds.
        calls.Sleep = [](DWORD milliseconds) { gPauses.push_back(milliseconds); };
        return calls;
    }

    // Static because the replaced Sleep is a plain function pointer and cannot reach a particular
    // log object.
    static inline std::vector<DWORD> gPauses;
    // Keeps the logged calls in place as long as the log lives, so the log must outlast the
    // temporary file whose deletion it observes.
    CWin32CallsOverride fOverride;
};

// The attempts include the first one, so 40 retries make 41.
struct DeleteCase
{
    TFileLibStatus status;
    int attempts;
};
// "Not ready" is retried 40 times 50 ms apart; any other answer ends the attempts.
const DeleteCase kDeleteCases[] = {{kFileLibOK, 1}, {kFileLibLocked, 1}, {kFileLibNotReady, 41}};

TEST(FileMedia, TemporaryFileRetriesADeleteThatIsNotReady)
{
    for (const DeleteCase& c : kDeleteCases)
    {
        // The order matters: the library, its scope and the pause log are made before the media
        // and outlive it. The delete happens when the inner block ends, and it must still find the
        // double and the logged Sleep.
        CDeleteLibrary library;
        CFileLibDoubleScope scope(&library);
        CPauseLog pauses;
        library.fDeleteStatus = c.status;
        {
            COpenTemporaryFile media(MakeFileTypeDescriptor(".tmp", 0));
            // Nothing is deleted while the temporary file is open, so the count below belongs to
            // its closing alone.
            EXPECT_EQ(0, library.fDeletes);
        }
        EXPECT_EQ(c.attempts, library.fDeletes) << c.status;
        // Round brackets make this a count and a value: 41 attempts give 40 entries of 50, and a
        // single attempt gives an empty list. So it checks the number of pauses and the length of
        // each, and that no pause follows the last attempt.
        EXPECT_EQ(std::vector<DWORD>(std::size_t(c.attempts - 1), 50), pauses.Pauses())
            << c.status << ": a pause before each retry";
        EXPECT_EQ(0, library.fAlive) << "the specifications are released";
    }
}
} // namespace
