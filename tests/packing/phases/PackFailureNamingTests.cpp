// Packs that cannot be made are refused or reported for what they are, naming the file or folder
// at fault, and leave nothing behind: output folders whose paths leave no room for the files a
// pack writes beside the package, information files past their bound, names too long for the
// file system, folders that cannot be written or are gone, empty files under a sample's name.
// And a finished pack's log stands only beside the package it describes.
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "dlls/trellis/TrellisHeadless.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/WinPaths.h"
#include "filelib/WinShortcuts.h"
#include "packing/phases/CreateWindowData.h"
#include "packing/phases/PackDriver.h"
#include "packing/phases/PackageFileNames.h"
#include "tests/content/vfs/ContentTestSupport.h"
#include "tests/gui/HeadlessTrellis.h"
#include "tests/packing/IndependentPackageReader.h"
#include "tests/support/FixtureFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

namespace
{
using NSContentTests::Text;
using NSTextPackage::TUTF16String;
namespace fs = std::filesystem;

std::string Narrow(const TUTF16String& text)
{
    return NSTextPackage::UTF16ToUTF8(text);
}

fs::path PackFixtures()
{
    return NSTestSupport::PackFixtureFolder();
}

// The folder's Windows path without its final "\".
std::wstring WithoutSeparator(const TUTF16String& folder)
{
    std::wstring path = NSTextPackage::AsWide(folder);
    if (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

void NoLogOpening(const NSFileLibSupport::TFileSpecPtr&) {}

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What a pack showed and how it ended: "packed", "refused" (a failure told by its alert) or the
// kind and message of a failure that escaped untold.
struct TPackOutcome
{
    std::string fEnd;
    std::string fAlerts; // "[title] message" a line each
};

class PackFailureNamingTest : public NSContentTests::CItemTest
{
protected:
    void SetUp() override
    {
        CItemTest::SetUp();
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        fPreviousOpener = NSVantlePacking::SetLogOpener(&NoLogOpening);
        fs::copy(PackFixtures() / "clean", Scratch().Path() / "Source", fs::copy_options::recursive);
        MakeFolder("Out");
    }
    void TearDown() override
    {
        NSVantlePacking::SetLogOpener(fPreviousOpener);
        TrellisHeadless_Enable(0);
        CItemTest::TearDown();
    }

    fs::path Source() const { return Scratch().Path() / "Source"; }

    // Packs the source into the folder under the name, as the window's Create does; whenPressed
    // runs between the choice of the folders and the pack.
    TPackOutcome Pack(const TUTF16String& outputFolder, const TUTF16String& fileName = Text("Test Bank.vtl"),
                      const std::function<void()>& whenPressed = {})
    {
        return PackFrom(FolderPath("Source"), outputFolder, fileName, whenPressed);
    }
    TPackOutcome PackFrom(const TUTF16String& source, const TUTF16String& outputFolder,
                          const TUTF16String& fileName = Text("Test Bank.vtl"),
                          const std::function<void()>& whenPressed = {})
    {
        EXPECT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        TPackOutcome outcome;
        try
        {
            const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
                NSFileLibSupport::DirSpecFromWinPath(outputFolder).get(), fileName);
            if (whenPressed)
                whenPressed();
            CVantleInfo info;
            std::shared_ptr<NSFerrant::CVRAMBitmap> splash;
            NSVantlePacking::PackVantle(NSFileLibSupport::DirSpecFromWinPath(source), output, info, splash, 0,
                                        nullptr);
            outcome.fEnd = "packed";
        }
        catch (const NSQuorral::XSilentAbort&)
        {
            outcome.fEnd = "refused";
        }
        catch (const std::exception& failure)
        {
            outcome.fEnd = "escaped " + std::to_string(NSQuorral::ClassifyException(failure).fKind) + ": " +
                           failure.what();
        }
        outcome.fAlerts = DescribeAlerts(HeadlessAlerts());
        return outcome;
    }

    // Listed by the system itself: the C++ library's listing fails on paths of MAX_PATH characters.
    static std::vector<std::string> NamesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        const HANDLE listing = FindFirstFileW((folder.wstring() + L"\\*").c_str(), &found);
        if (listing == INVALID_HANDLE_VALUE)
        {
            ADD_FAILURE() << "the folder cannot be listed";
            return names;
        }
        do
            if (std::wstring_view(found.cFileName) != L"." && std::wstring_view(found.cFileName) != L"..")
                names.push_back(Narrow(NSTextPackage::FromWide(found.cFileName)));
        while (FindNextFileW(listing, &found));
        FindClose(listing);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Packs into Out, expecting the pack aborted with its log, and nothing else left there: the log.
    std::string PackAbortedWithItsLog()
    {
        const TPackOutcome packed = Pack(FolderPath("Out"));
        EXPECT_EQ(packed.fEnd, "refused");
        EXPECT_EQ(packed.fAlerts,
                  "[Pack has been aborted] Problems were encountered during the packing of the Vantle. "
                  "See the generated log file in the destination folder for more info.\n");
        const std::vector<std::string> left = NamesIn(Scratch().Path() / "Out");
        EXPECT_EQ(left.size(), 1u) << "the log alone";
        return left.size() == 1 ? ReadAll(Scratch().Path() / "Out" / left[0]) : std::string();
    }

    NSVantlePacking::TLogOpener fPreviousOpener = nullptr;
};

// The path in the form that takes every path as it is, past MAX_PATH characters too.
std::wstring Unlimited(const std::wstring& path)
{
    return L"\\\\?\\" + path;
}

// Makes the folder (a full path) and the folders it lies in, whatever the length of its path.
void MakeFolders(const std::wstring& path)
{
    for (std::size_t end = path.find(L'\\', 3);; end = path.find(L'\\', end + 1))
    {
        const std::wstring folder = path.substr(0, end);
        if (!::CreateDirectoryW(Unlimited(folder).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            ADD_FAILURE() << "cannot make " << Narrow(NSTextPackage::FromWide(folder.c_str()));
        if (end == std::wstring::npos)
            return;
    }
}

void WriteFileOfAnyPath(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = ::CreateFileW(Unlimited(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    EXPECT_TRUE(file != INVALID_HANDLE_VALUE &&
                ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                written == bytes.size())
        << "cannot write " << Narrow(NSTextPackage::FromWide(path.c_str()));
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
}

// A folder below the given one whose Windows path, without its final "\", has that many
// characters, made whatever that length; its first folder is named by the length.
TUTF16String MakeFolderOfPathLength(const fs::path& under, std::size_t length)
{
    std::wstring path = under.wstring();
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    path += L"\\L" + std::to_wstring(length);
    EXPECT_LE(path.size(), length) << "the folder it lies in is too long for the test";
    while (path.size() < length)
    {
        // One "\" and up to 100 letters at a time, never leaving one character to make.
        std::size_t letters = std::min<std::size_t>(100, length - path.size() - 1);
        if (length - path.size() - 1 - letters == 1)
            --letters;
        path += L"\\" + std::wstring(letters, L'd');
    }
    MakeFolders(path);
    path += L"\\";
    return NSTextPackage::FromWide(path.c_str());
}

// Output folders of 200 to 259 characters: each packs whole, or is refused before any work by
// the alert that names the folder and says how long its path may be, both as a user writes and
// counts the path (without its closing "\"), and nothing is left in it. A folder of the length
// the alert gives packs, and one a character longer is refused.
// The files written beside the package (its temporary file, its lock, its numbered log) are
// longer than the package's name, so a folder short enough for the package may not be for them.
TEST_F(PackFailureNamingTest, OutputFoldersOfLongPathsPackWholeOrAreRefusedNamingTheFolder)
{
    bool refusedShorter = false;
    std::size_t mostGiven = 0;
    for (const std::size_t length : {200u, 205u, 210u, 215u, 216u, 217u, 218u, 219u, 220u, 225u, 226u, 227u,
                                     230u, 235u, 240u, 245u, 250u, 255u, 259u})
    {
        SCOPED_TRACE("an output folder of " + std::to_string(length) + " characters");
        const TUTF16String folder = MakeFolderOfPathLength(Scratch().Path(), length);
        ASSERT_EQ(WithoutSeparator(folder).size(), length);
        const TPackOutcome outcome = Pack(folder);
        std::printf("output folder of %zu characters: %s\n", length, outcome.fEnd.c_str());
        const std::vector<std::string> left = NamesIn(WithoutSeparator(folder));
        if (outcome.fEnd == "packed")
        {
            EXPECT_FALSE(refusedShorter) << "a shorter folder was refused";
            EXPECT_EQ(outcome.fAlerts.rfind("[Pack complete] ", 0), 0u) << outcome.fAlerts;
            ASSERT_EQ(left.size(), 2u);
            EXPECT_EQ(left[0].rfind("Test Bank packing log ", 0), 0u) << left[0];
            EXPECT_EQ(left[1], "Test Bank.vtl");
            continue;
        }
        refusedShorter = true;
        EXPECT_EQ(outcome.fEnd, "refused");
        const std::string opening = "[Destination folder path too long] The path of the destination folder "
                                    "\xE2\x80\x9C" +
                                    Narrow(NSTextPackage::FromWide(WithoutSeparator(folder).c_str())) +
                                    "\xE2\x80\x9D is too long for the files a "
                                    "pack writes into it: it may have at most ";
        EXPECT_EQ(outcome.fAlerts.rfind(opening, 0), 0u) << outcome.fAlerts;
        if (mostGiven == 0 && outcome.fAlerts.rfind(opening, 0) == 0)
            mostGiven = std::stoul(outcome.fAlerts.substr(opening.size()));
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_NE(length, 200u) << "a folder of 200 characters leaves room for every file of a pack";
    }
    EXPECT_TRUE(refusedShorter) << "the folder of 259 characters packed";
    ASSERT_GT(mostGiven, 200u);
    for (const std::size_t length : {mostGiven, mostGiven + 1})
    {
        SCOPED_TRACE("an output folder of " + std::to_string(length) + " characters, the most the alert gave " +
                     std::to_string(mostGiven));
        const TPackOutcome outcome = Pack(MakeFolderOfPathLength(Scratch().Path() / "Edge", length));
        EXPECT_EQ(outcome.fEnd, length == mostGiven ? "packed" : "refused") << outcome.fAlerts;
    }
}

// The logs of a NAME in a folder in a day are numbered " 2", " 3" ... in plain digits, the
// thousandth too. A folder already holding the day's first 999 logs must leave room for the next
// one's longer name: one that does not is refused before any work, the alert counting the path its
// folder may have; the bound of a folder holding fewer stays where it was.
TEST_F(PackFailureNamingTest, LogsOfADayAreNumberedInPlainDigitsWithinTheFoldersReach)
{
    const TPackOutcome first = Pack(FolderPath("Out"));
    ASSERT_EQ(first.fEnd, "packed") << first.fAlerts;
    const std::vector<std::string> firstNames = NamesIn(Scratch().Path() / "Out");
    ASSERT_EQ(firstNames.size(), 2u);
    const std::string unnumbered = firstNames[0].substr(0, firstNames[0].size() - std::string(".txt").size());
    ASSERT_EQ(unnumbered.rfind("Test Bank packing log ", 0), 0u) << unnumbered;
    // The longest path an ordinary output folder may have, as the refusal of a longer one gives it.
    const TPackOutcome beyond = Pack(MakeFolderOfPathLength(Scratch().Path() / "Beyond", 259));
    const std::size_t atMost = beyond.fAlerts.find("it may have at most ");
    ASSERT_NE(atMost, std::string::npos) << beyond.fAlerts;
    const std::size_t bound =
        std::stoul(beyond.fAlerts.substr(atMost + std::string("it may have at most ").size()));

    constexpr int kShortFolder = -1;
    const struct
    {
        const char* fWhat;
        int fLogsHeld;           // the day's unnumbered log, then " 2" up to this number
        int fUnderBound;         // characters the folder's path has fewer than the bound, or kShortFolder
        const char* fNextNumber; // of the log the pack writes; null when the folder is refused
    } kCases[] = {
        {"an empty folder", 0, kShortFolder, ""},
        {"a folder holding the day's log", 1, kShortFolder, " 2"},
        {"a folder holding the day's first 998 logs", 998, kShortFolder, " 999"},
        {"a folder holding the day's first 999 logs", 999, kShortFolder, " 1000"},
        {"a folder at the bound holding the day's first 998 logs", 998, 0, " 999"},
        {"a folder at the bound holding the day's first 999 logs", 999, 0, nullptr},
        {"a folder a character under the bound holding the day's first 999 logs", 999, 1, " 1000"},
    };
    int caseNumber = 0;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.fWhat);
        const fs::path under = Scratch().Path() / ("Case" + std::to_string(++caseNumber));
        fs::create_directories(under);
        const TUTF16String folder = c.fUnderBound == kShortFolder
                                        ? NSTextPackage::FromWide((under.wstring() + L"\\").c_str())
                                        : MakeFolderOfPathLength(under, bound - c.fUnderBound);
        const std::wstring folderPath = WithoutSeparator(folder);
        for (int number = 1; number <= c.fLogsHeld; ++number)
        {
            const std::string name = unnumbered + (number == 1 ? "" : " " + std::to_string(number)) + ".txt";
            WriteFileOfAnyPath(folderPath + L"\\" + NSTextPackage::AsWide(NSTextPackage::UTF8ToUTF16(name)), "");
        }
        const std::vector<std::string> held = NamesIn(folderPath);
        ASSERT_EQ(held.size(), std::size_t(c.fLogsHeld));

        const TPackOutcome outcome = Pack(folder);
        std::vector<std::string> added;
        const std::vector<std::string> left = NamesIn(folderPath);
        std::set_difference(left.begin(), left.end(), held.begin(), held.end(), std::back_inserter(added));
        if (!c.fNextNumber)
        {
            EXPECT_EQ(outcome.fEnd, "refused");
            EXPECT_EQ(outcome.fAlerts, "[Destination folder path too long] The path of the destination folder "
                                       "\xE2\x80\x9C" +
                                           Narrow(NSTextPackage::FromWide(folderPath.c_str())) +
                                           "\xE2\x80\x9D is too long for the files a pack writes into it: it "
                                           "may have at most " +
                                           std::to_string(bound - 1) +
                                           " characters. Please choose a folder with a shorter path and try "
                                           "again.\n");
            EXPECT_TRUE(added.empty()) << added.front();
            continue;
        }
        EXPECT_EQ(outcome.fEnd, "packed") << outcome.fAlerts;
        EXPECT_EQ(added, (std::vector<std::string>{unnumbered + c.fNextNumber + ".txt", "Test Bank.vtl"}));
    }
}

// Removes the folder and everything in it, whatever the length of their paths, when it goes.
class CTreeOfAnyPath
{
public:
    explicit CTreeOfAnyPath(std::wstring folder) : fFolder(std::move(folder)) {}
    ~CTreeOfAnyPath() { Remove(fFolder); }
    CTreeOfAnyPath(const CTreeOfAnyPath&) = delete;
    CTreeOfAnyPath& operator=(const CTreeOfAnyPath&) = delete;

private:
    static void Remove(const std::wstring& folder)
    {
        WIN32_FIND_DATAW found{};
        const HANDLE listing = ::FindFirstFileW(Unlimited(folder + L"\\*").c_str(), &found);
        if (listing != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                    Remove(folder + L"\\" + name);
                else
                    ::DeleteFileW(Unlimited(folder + L"\\" + name).c_str());
            } while (::FindNextFileW(listing, &found));
            ::FindClose(listing);
        }
        ::RemoveDirectoryW(Unlimited(folder).c_str());
    }
    std::wstring fFolder;
};

// Source folders of 246 to 262 characters. Every pack reads SPLASH.JPG in the source folder
// itself, so a folder whose path leaves no room for it holds nothing the program reaches: it is
// refused before any work, by the pack and on its choice in the window alike, with the alert that
// names the folder and says how long its path may be, both as the folder is written, without a
// closing "\\" (not "No name", "No splash" or a failure of its listing); nothing is written. A
// folder of 248 characters, whose SPLASH.JPG has 259, packs. A path of more than 260 characters
// with its "\\" makes no folder specification, so no pack can be asked for it.
TEST_F(PackFailureNamingTest, SourceFoldersOfLongPathsPackOrAreRefusedNamingTheFolder)
{
    for (std::size_t length = 246; length <= 262; ++length)
    {
        SCOPED_TRACE("a source folder of " + std::to_string(length) + " characters");
        const CTreeOfAnyPath tree(Scratch().Path().wstring() + L"\\L" + std::to_wstring(length));
        const TUTF16String folder = MakeFolderOfPathLength(Scratch().Path(), length);
        const fs::path path = WithoutSeparator(folder);
        ASSERT_EQ(path.native().size(), length);
        // No path of these files is longer than SPLASH.JPG's.
        for (const char* name : {"NAME.TXT", "SPLASH.JPG"})
            fs::copy_file(PackFixtures() / "clean" / name, path / name);
        fs::copy_file(PackFixtures() / "clean" / "Samples" / "Kick.aif", path / "Kick.aif");
        if (length >= 260)
        {
            EXPECT_ANY_THROW(NSFileLibSupport::DirSpecFromWinPath(folder));
            EXPECT_TRUE(NamesIn(Scratch().Path() / "Out").empty());
            continue;
        }
        const TPackOutcome packed = PackFrom(folder, FolderPath("Out"));
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CCreateWindowData data;
        bool chosen = false;
        try
        {
            NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(folder));
            chosen = true;
        }
        catch (const NSQuorral::XSilentAbort&)
        {
        }
        const std::vector<std::string> left = NamesIn(Scratch().Path() / "Out");
        if (length <= 248)
        {
            EXPECT_EQ(packed.fEnd, "packed");
            EXPECT_EQ(packed.fAlerts.rfind("[Pack complete] ", 0), 0u) << packed.fAlerts;
            EXPECT_EQ(left.size(), 2u);
            EXPECT_TRUE(chosen);
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "");
            EXPECT_TRUE(data.fInputFolder);
        }
        else
        {
            const std::string alert = "[Input folder path too long] The path of the input folder \xE2\x80\x9C" +
                                      Narrow(folder.substr(0, length)) +
                                      "\xE2\x80\x9D is too long for the files a pack reads from it: it may have "
                                      "at most 248 characters. Please choose a folder with a shorter path and "
                                      "try again.\n";
            EXPECT_EQ(packed.fEnd, "refused");
            EXPECT_EQ(packed.fAlerts, alert);
            EXPECT_TRUE(left.empty());
            EXPECT_FALSE(chosen);
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), alert);
            EXPECT_FALSE(data.fInputFolder);
        }
        for (const std::string& name : left)
            fs::remove(Scratch().Path() / "Out" / name);
    }
}

// Fails the opening of a file of one folder for writing with ERROR_ACCESS_DENIED, as a folder
// that cannot be written does.
class CReadOnlyFolder
{
public:
    explicit CReadOnlyFolder(const TUTF16String& folder) : fOverride(MakeCalls())
    {
        sFolder = NSTextPackage::AsWide(folder);
    }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = &CreateFileW;
        return calls;
    }
    static HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD sharing,
                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                     HANDLE templateFile)
    {
        if (_wcsnicmp(path, sFolder.c_str(), sFolder.size()) == 0 && (access & (GENERIC_WRITE | DELETE)) != 0)
        {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        return RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags,
                                            templateFile);
    }
    static inline std::wstring sFolder;
    CWin32CallsOverride fOverride;
};

// The information file of the source made larger than an information file may be.
void MakeInformationFileTooLarge(const fs::path& source)
{
    std::ofstream(source / "INFO.TXT", std::ios::binary)
        << "NAME=\"Test Bank\"\r\n"
        << std::string(1050000, ' ') << "\r\nSKIP_ITEM=\"Samples\"\r\n";
}

// Failures that were told as something else, or escaped untold: each is refused with the alert
// that names the file or folder and says what happened, and leaves nothing in the output folder.
// (A full disk under the output folder: APackageThatCannotBeWrittenIsReportedAsThePackagesFailure.)
TEST_F(PackFailureNamingTest, FailuresNameTheFileOrFolderAndSayWhatHappened)
{
    const std::string out = Narrow(FolderPath("Out"));
    {
        SCOPED_TRACE("an information file over 1 MiB");
        MakeInformationFileTooLarge(Source());
        const std::string alert =
            "[Information file too large] The file \xE2\x80\x9C" + Narrow(FilePath("Source/INFO.TXT")) +
            "\xE2\x80\x9D is larger than 1,048,576 bytes, the most an information file may "
            "have. Packing is cancelled.\n";
        const TPackOutcome packed = Pack(FolderPath("Out"));
        EXPECT_EQ(packed.fEnd, "refused");
        EXPECT_EQ(packed.fAlerts, alert);
        // Chosen in the window, the folder is refused with the same alert.
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CCreateWindowData data;
        EXPECT_THROW(NSVantlePacking::SetInputDirectory(
                         data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Source"))),
                     NSQuorral::XSilentAbort);
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), alert);
        fs::remove(Source() / "INFO.TXT");
        EXPECT_TRUE(NamesIn(Scratch().Path() / "Out").empty());
    }
    {
        SCOPED_TRACE("a NAME whose files' names pass 255 bytes in UTF-8");
        // 80 characters of three bytes each: the package's name fits, its lock's does not.
        std::string name;
        for (int i = 0; i < 80; ++i)
            name += "\xE8\xAA\x9E";
        fs::remove(Source() / "NAME.TXT");
        std::ofstream(Source() / "INFO.TXT", std::ios::binary) << "\xEF\xBB\xBFNAME=\"" << name << "\"\r\n";
        CCreateWindowData data;
        NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Source")));
        ASSERT_EQ(Narrow(data.fInfo.fName), name);
        const TPackOutcome packed = Pack(FolderPath("Out"), NSVantlePacking::MakePackageFileName(data.fInfo));
        EXPECT_EQ(packed.fEnd, "refused");
        EXPECT_EQ(packed.fAlerts.rfind("[Name too long] The name \xE2\x80\x9C" + name +
                                           ".vtl\xE2\x80\x9D is too long for "
                                           "the files a pack writes beside it in the destination folder.",
                                       0),
                  0u)
            << packed.fAlerts;
        EXPECT_TRUE(NamesIn(Scratch().Path() / "Out").empty());
        fs::remove(Source() / "INFO.TXT");
        std::ofstream(Source() / "NAME.TXT", std::ios::binary) << "Test Bank";
    }
    {
        SCOPED_TRACE("an output folder that cannot be written");
        CReadOnlyFolder readOnly(FolderPath("Out"));
        const TPackOutcome packed = Pack(FolderPath("Out"));
        EXPECT_EQ(packed.fEnd, "refused");
        EXPECT_EQ(packed.fAlerts, "[Destination folder not writable] The destination folder \xE2\x80\x9C" +
                                      out + "\xE2\x80\x9D cannot be written to. Packing is cancelled.\n");
    }
    EXPECT_TRUE(NamesIn(Scratch().Path() / "Out").empty());
    {
        SCOPED_TRACE("an output folder gone when Create is pressed");
        const TPackOutcome packed =
            Pack(FolderPath("Out"), Text("Test Bank.vtl"), [&] { fs::remove(Scratch().Path() / "Out"); });
        EXPECT_EQ(packed.fEnd, "refused");
        EXPECT_EQ(packed.fAlerts, "[Destination folder not found] The destination folder \xE2\x80\x9C" + out +
                                      "\xE2\x80\x9D could not be found. Packing is cancelled.\n");
    }
}

// Records, as the package and then its log take their names, which of the two already stand in
// the output folder: what a pack killed right then leaves there.
class CPlacingWatch
{
public:
    explicit CPlacingWatch(const fs::path& folder) : fOverride(MakeCalls())
    {
        sFolder = folder;
        sAtPackage.clear();
        sAtLog.clear();
    }
    static inline std::vector<std::string> sAtPackage; // the folder's names as the package moves
    static inline std::vector<std::string> sAtLog;     // and as the log takes its name

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.MoveFileExW = &MoveFileExW;
        return calls;
    }
    static std::vector<std::string> VisibleNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(sFolder))
            if (entry.path().filename().string().front() != '~')
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
    {
        if (std::wstring_view(from).ends_with(L".packing.tmp"))
            sAtPackage = VisibleNames();
        if (std::wstring_view(to).find(L" packing log ") != std::wstring_view::npos)
            sAtLog = VisibleNames();
        return RealWin32Calls().MoveFileExW(from, to, flags);
    }
    static inline fs::path sFolder;
    CWin32CallsOverride fOverride;
};

// Whatever the moment a pack is killed, the log beside a package describes that package or is
// absent: the log of a finished pack takes its name only once the package has taken its.
TEST_F(PackFailureNamingTest, ALogTakesItsNameOnlyBesideItsPackage)
{
    const fs::path out = Scratch().Path() / "Out";
    CPlacingWatch watch(out);
    const TPackOutcome packed = Pack(FolderPath("Out"));
    ASSERT_EQ(packed.fEnd, "packed") << packed.fAlerts;
    EXPECT_TRUE(CPlacingWatch::sAtPackage.empty())
        << "a log stood before its package: " << CPlacingWatch::sAtPackage.front();
    EXPECT_EQ(CPlacingWatch::sAtLog, std::vector<std::string>{"Test Bank.vtl"});
    const std::vector<std::string> left = NamesIn(out);
    ASSERT_EQ(left.size(), 2u) << "nothing else is left";
    EXPECT_EQ(left[0].rfind("Test Bank packing log ", 0), 0u) << left[0];
    EXPECT_EQ(left[1], "Test Bank.vtl");
}

// Samples that are no samples at all (empty files under a sample's name) fail their check in
// their turn, as a sample of a header alone does: the pack goes on to the end of the check,
// lists every failed file in its log and ends with the alert that offers it.
TEST_F(PackFailureNamingTest, EmptySamplesAreNamedAmongTheFailedFilesOfTheLog)
{
    for (const char* name : {"Empty.wav", "Empty.aif", "Samples/Empty Too.WAV"})
        std::ofstream(Source() / name, std::ios::binary);
    const std::string log = PackAbortedWithItsLog();
    EXPECT_EQ(
        log.rfind("Failed validating:\r\n    Empty.aif\r\n    Empty.wav\r\n    Samples/Empty Too.WAV\r\n", 0),
        0u)
        << log;
    EXPECT_TRUE(log.ends_with("Packing aborted\r\n")) << log;
}

// Folders of 250 to 262 characters in the source folder, each holding a.wav directly or one
// folder down, and folders of those lengths outside it reached through a shortcut in it: at every
// length the file is packed, or the pack is refused naming it in its log, never finished without
// it. Around 260 characters the shell's listing and Windows paths reach some of these folders and
// files and not others, each length in its own way. A shortcut holds a path of 259 characters at
// most.
TEST_F(PackFailureNamingTest, FilesOfFoldersOfLongPathsArePackedOrNamedInTheLog)
{
    enum EPlace
    {
        kIn,
        kOneDown,
        kThroughShortcut
    };
    const std::string sample = ReadAll(Source() / "Samples" / "WAVE" / "Tone 16.wav");
    const fs::path out = Scratch().Path() / "Out";
    for (std::size_t length = 250; length <= 262; ++length)
        for (const EPlace place : {kIn, kOneDown, kThroughShortcut})
        {
            if (place == kThroughShortcut && length >= kWinMaxPathUnits)
                continue;
            const char* placeNames[] = {"in", "one folder below", "through a shortcut to"};
            const std::string where = "a.wav " + std::string(placeNames[place]) + " a folder of " +
                                      std::to_string(length) + " characters";
            SCOPED_TRACE(where);
            const fs::path under = place == kThroughShortcut ? Scratch().Path() : Source();
            const std::wstring folder = WithoutSeparator(MakeFolderOfPathLength(under, length));
            ASSERT_EQ(folder.size(), length);
            const std::wstring top = under.wstring() + L"\\L" + std::to_wstring(length);
            const CTreeOfAnyPath tree(top);
            if (place == kOneDown)
                MakeFolders(folder + L"\\s");
            const std::wstring file = folder + (place == kOneDown ? L"\\s\\a.wav" : L"\\a.wav");
            WriteFileOfAnyPath(file, sample);
            std::wstring relative = file.substr(under.wstring().size() + 1);
            if (place == kThroughShortcut)
            {
                WinCreateShortcut(NSTextPackage::FromWide(folder.c_str()), FilePath("Source/Link.lnk"),
                                  Text("test"));
                relative = L"Link" + file.substr(folder.size());
            }
            std::string logPath = Narrow(NSTextPackage::FromWide(relative.c_str()));
            std::replace(logPath.begin(), logPath.end(), '\\', '/');
            std::string entryName = logPath;
            std::replace(entryName.begin(), entryName.end(), '/', ':');

            const TPackOutcome outcome = Pack(FolderPath("Out"));
            std::printf("%s: %s\n", where.c_str(), outcome.fEnd.c_str());
            const std::vector<std::string> left = NamesIn(out);
            if (outcome.fEnd == "packed")
            {
                EXPECT_EQ(outcome.fAlerts, "[Pack complete] The Vantle file has been packed successfully! "
                                           "10 files were added.\n");
                ASSERT_EQ(left.size(), 2u);
                const NSPackingTests::TIndependentPackage package =
                    NSPackingTests::ReadPackageIndependently(out / "Test Bank.vtl");
                EXPECT_TRUE(std::any_of(package.fEntries.begin(), package.fEntries.end(),
                                        [&](const auto& entry) { return entry.fName == entryName; }))
                    << "no entry " << entryName;
            }
            else
            {
                EXPECT_EQ(outcome.fEnd, "refused");
                EXPECT_EQ(outcome.fAlerts, "[Pack has been aborted] Problems were encountered during the "
                                           "packing of the Vantle. See the generated log file in the "
                                           "destination folder for more info.\n");
                EXPECT_EQ(left.size(), 1u) << "the log alone";
                if (left.size() == 1)
                    EXPECT_EQ(ReadAll(out / left[0]), "Failed validating:\r\n    " + logPath +
                                                          "\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
            }
            for (const std::string& name : left)
                fs::remove(out / name);
            fs::remove(Source() / "Link.lnk");
        }
}
} // namespace

namespace
{
// Lists, besides what the folder holds, a file whose name has no UTF-8 form (a surrogate that is
// half of no pair, which Windows allows in a name) in the listings of one folder through the
// file library's call table, after the folder's own entries.
class CListingWithLoneSurrogate
{
public:
    CListingWithLoneSurrogate(std::wstring folder, std::wstring name) : fOverride(MakeCalls())
    {
        const std::lock_guard<std::mutex> lock(sMutex);
        sPattern = std::move(folder) + L"*";
        sName = std::move(name);
        sSearches.clear();
    }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.FindFirstFileExW = &FindFirstFileExW;
        calls.FindNextFileW = &FindNextFileW;
        calls.FindClose = &FindClose;
        return calls;
    }
    static HANDLE WINAPI FindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found,
                                          FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags)
    {
        const HANDLE listing =
            RealWin32Calls().FindFirstFileExW(pattern, level, found, search, filter, flags);
        const std::lock_guard<std::mutex> lock(sMutex);
        const std::wstring_view asked(pattern);
        if (listing != INVALID_HANDLE_VALUE && asked.size() >= sPattern.size() &&
            _wcsicmp(pattern + asked.size() - sPattern.size(), sPattern.c_str()) == 0)
            sSearches[listing] = false;
        return listing;
    }
    static BOOL WINAPI FindNextFileW(HANDLE listing, LPWIN32_FIND_DATAW found)
    {
        if (RealWin32Calls().FindNextFileW(listing, found))
            return TRUE;
        const DWORD error = ::GetLastError();
        const std::lock_guard<std::mutex> lock(sMutex);
        const auto search = sSearches.find(listing);
        if (error != ERROR_NO_MORE_FILES || search == sSearches.end() || search->second)
        {
            ::SetLastError(error);
            return FALSE;
        }
        search->second = true;
        *found = WIN32_FIND_DATAW{};
        found->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
        found->nFileSizeLow = 44;
        wcsncpy(found->cFileName, sName.c_str(), MAX_PATH - 1);
        return TRUE;
    }
    static BOOL WINAPI FindClose(HANDLE listing)
    {
        {
            const std::lock_guard<std::mutex> lock(sMutex);
            sSearches.erase(listing);
        }
        return RealWin32Calls().FindClose(listing);
    }
    static inline std::mutex sMutex;
    static inline std::wstring sPattern;
    static inline std::wstring sName;
    // Each listing of the folder, and whether it has listed the name.
    static inline std::map<HANDLE, bool> sSearches;
    CWin32CallsOverride fOverride;
};
} // namespace

// A file whose name has no UTF-8 form cannot be packed under its name: the pack is aborted with
// the file named in the log (its lone surrogate shown as U+FFFD), as any file that cannot be
// packed is, and nothing else is left.
TEST_F(PackFailureNamingTest, AFileWhoseNameHasNoUTF8FormIsNamedInTheLog)
{
    const CListingWithLoneSurrogate listing(std::wstring(L"\\Source\\"), std::wstring(L"Lone\xD800.wav"));
    EXPECT_EQ(PackAbortedWithItsLog(),
              "Failed validating:\r\n    Lone\xEF\xBF\xBD.wav\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
}
