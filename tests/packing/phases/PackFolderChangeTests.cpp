// The pack's own folders changed under it: moved away, replaced by a file or by a link to another
// folder, or made read-only or write-protected at any moment of the pack, and names of the files
// it writes taken by folders. Each is told by the alert that names the folder, before any work
// where it can be seen then, and the earlier package stays as it was.
#include "packing/phases/PackageFlush.h"
#include "packing/phases/PlacedFiles.h"
#include "tests/packing/phases/PackVantleFixture.h"

namespace
{
using namespace NSPackVantleTests;

enum class EFolder
{
    kSource,
    kOut
};

enum class EChange
{
    kGone,
    kFileInItsPlace,
    kLinkInItsPlace,
    kReadOnly,
    kWriteProtected, // as a drive mounted read-only: its files cannot be opened to be written either
};

// The folder stays where it was, refusing the pack's changes.
bool IsRefusing(EChange change)
{
    return change == EChange::kReadOnly || change == EChange::kWriteProtected;
}

// The moments at which the folder changes, besides the start of each phase: just before the pack
// makes its lock in the output folder, just after (the folder was there as the pack looked before
// it), as the pack makes its item of the folder, once it holds its lock, just before it makes its
// temporary package (the folder was there as it looked before it), as the package is about to
// take its name, as it moves to take it (its log written under its hidden name), and once it has,
// as its log is about to take its own.
constexpr u32 kAsTheLockIsMade = 100;
constexpr u32 kAsTheLockIsTaken = 101;
constexpr u32 kAsItsItemIsMade = 102;
constexpr u32 kAsThePackageFileIsMade = 103;
constexpr u32 kAsThePackageTakesItsName = 104;
constexpr u32 kAsTheLogTakesItsName = 105;
constexpr u32 kAsThePackageMoves = 106;

std::string MomentName(u32 moment)
{
    if (moment == kAsTheLockIsMade)
        return "as the lock is made";
    if (moment == kAsTheLockIsTaken)
        return "as the lock is taken";
    if (moment == kAsItsItemIsMade)
        return "as its item is made";
    if (moment == kAsThePackageFileIsMade)
        return "as its temporary package is made";
    if (moment == kAsThePackageTakesItsName)
        return "as the package takes its name";
    if (moment == kAsTheLogTakesItsName)
        return "as the log takes its name";
    if (moment == kAsThePackageMoves)
        return "as the package moves";
    return "as phase " + std::to_string(moment) + " begins";
}

// Runs a program of the system in the folder, as Wine starts Linux programs too, and waits until
// its work shows: a symbolic link is made from Linux (Wine's CreateSymbolicLinkW makes none), and
// a folder deleted from Linux goes at once, whatever handles of it Wine's programs hold. Wine
// reports such a program ended before it has run, so its work is waited for instead.
bool RunSystemProgram(const std::wstring& program, const std::wstring& arguments, const fs::path& folder,
                      const std::function<bool()>& done)
{
    return StartLinuxProgram(L"Z:\\bin\\" + program, program + L" " + arguments, folder) && WaitFor(done);
}

// Changes a folder when asked: moves it away (to "NAME moved", where the test finds what it held),
// moves it away and puts a file, or a link to the folder "Elsewhere" beside it, in its place, or
// lets nothing in it be made, deleted or renamed (nor, write-protected, opened to be written), as a
// folder the user may no longer write to (Wine, run as root here, lets every folder be written:
// measured, a folder given the read-only attribute keeps no such attribute and takes new files).
// Armed for the moment its item is made, it changes the folder at the first look at the folder's
// path once the lock is held: the item database's check that the folder it parsed is still there;
// armed for the moment a file is made (the lock, the temporary package), as that file is about to
// be made; armed for a move, as the file is about to be moved.
class CFolderChange
{
public:
    CFolderChange(const fs::path& folder, EChange change) : fOverride(MakeCalls())
    {
        sFolder = folder.wstring();
        sChange = change;
        sReadOnly = false;
        sArmed = false;
        sArmedForMaking.clear();
        sArmedForMoving.clear();
        sLockHeld = false;
        sLinked = false;
        sMadeThroughTheLink.clear();
    }
    ~CFolderChange() { sReadOnly = false; }
    CFolderChange(const CFolderChange&) = delete;
    CFolderChange& operator=(const CFolderChange&) = delete;

    static fs::path Moved(const fs::path& folder) { return folder.wstring() + L" moved"; }
    static fs::path Elsewhere(const fs::path& folder) { return folder.parent_path() / "Elsewhere"; }
    void Make() { MakeNow(); }
    void MakeAsItsItemIsMade() { sArmed = true; }
    // As the file whose name ends so is about to be made.
    void MakeAsAFileIsMade(const std::wstring& nameEnd) { sArmedForMaking = nameEnd; }
    // As a file is about to be moved to the path whose end is given.
    void MakeAsAFileMovesTo(const std::wstring& pathEnd) { sArmedForMoving = pathEnd; }
    // The names of the files made in the folder's path while a link stood in its place.
    static const std::vector<std::wstring>& MadeThroughTheLink() { return sMadeThroughTheLink; }

private:
    static void MakeNow()
    {
        if (IsRefusing(sChange))
        {
            sReadOnly = true;
            return;
        }
        fs::rename(sFolder, Moved(sFolder));
        sLinked = sChange == EChange::kLinkInItsPlace;
        if (sChange == EChange::kFileInItsPlace)
            std::ofstream(fs::path(sFolder), std::ios::binary) << "a file in its place";
        const fs::path folder(sFolder);
        if (sChange == EChange::kLinkInItsPlace)
        {
            EXPECT_TRUE(RunSystemProgram(L"ln", L"-s Elsewhere \"" + folder.filename().wstring() + L"\"",
                                         folder.parent_path(), [&] { return fs::is_directory(folder); }))
                << "no link made";
        }
    }
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.GetFileAttributesW = &GetFileAttributesW;
        calls.CreateFileW = &CreateFileW;
        calls.DeleteFileW = &DeleteFileW;
        calls.MoveFileExW = &MoveFileExW;
        calls.GetTempFileNameW = &GetTempFileNameW;
        return calls;
    }
    // The folder itself too, as a temporary file's folder is given.
    static bool IsIn(LPCWSTR path)
    {
        const std::wstring_view asked(path);
        return asked.size() >= sFolder.size() && _wcsnicmp(path, sFolder.c_str(), sFolder.size()) == 0 &&
               (asked.size() == sFolder.size() || asked[sFolder.size()] == L'\\');
    }
    static bool Refuses(LPCWSTR path)
    {
        if (!sReadOnly || !IsIn(path))
            return false;
        ::SetLastError(ERROR_ACCESS_DENIED);
        return true;
    }
    static DWORD WINAPI GetFileAttributesW(LPCWSTR path)
    {
        if (sArmed && sLockHeld && _wcsicmp(path, sFolder.c_str()) == 0)
        {
            sArmed = false;
            MakeNow();
        }
        return RealWin32Calls().GetFileAttributesW(path);
    }
    static HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD sharing,
                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                     HANDLE templateFile)
    {
        // A read-only folder keeps its files writable, but takes no new one and lets none go; a
        // write-protected one lets none be written either.
        const bool lock = std::wstring_view(path).ends_with(L".packing.lock");
        const bool asksToMake =
            disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
        if (asksToMake && !sArmedForMaking.empty() && std::wstring_view(path).ends_with(sArmedForMaking))
        {
            sArmedForMaking.clear();
            MakeNow();
        }
        const bool makes = disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
                           (disposition == OPEN_ALWAYS &&
                            RealWin32Calls().GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES);
        const bool writes = (access & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
        if ((makes || (access & DELETE) != 0 || (writes && sChange == EChange::kWriteProtected)) &&
            Refuses(path))
            return INVALID_HANDLE_VALUE;
        if (makes && sLinked && IsIn(path))
            sMadeThroughTheLink.push_back(fs::path(path).filename().wstring());
        const HANDLE file =
            RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
        if (file != INVALID_HANDLE_VALUE && lock)
            sLockHeld = true;
        return file;
    }
    static BOOL WINAPI DeleteFileW(LPCWSTR path)
    {
        return !Refuses(path) && RealWin32Calls().DeleteFileW(path);
    }
    static BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
    {
        if (!sArmedForMoving.empty() && std::wstring_view(to).ends_with(sArmedForMoving))
        {
            sArmedForMoving.clear();
            MakeNow();
        }
        return !Refuses(from) && !Refuses(to) && RealWin32Calls().MoveFileExW(from, to, flags);
    }
    static UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name)
    {
        if (Refuses(folder))
            return 0;
        const UINT made = RealWin32Calls().GetTempFileNameW(folder, prefix, unique, name);
        if (made != 0 && sLinked && IsIn(folder))
            sMadeThroughTheLink.push_back(fs::path(name).filename().wstring());
        return made;
    }

    static inline std::wstring sFolder;
    static inline EChange sChange = EChange::kGone;
    static inline std::atomic<bool> sReadOnly = false;
    static inline bool sArmed = false;
    static inline std::wstring sArmedForMaking;
    static inline std::wstring sArmedForMoving;
    static inline bool sLockHeld = false;
    static inline bool sLinked = false;
    static inline std::vector<std::wstring> sMadeThroughTheLink;
    CWin32CallsOverride fOverride;
};

struct TFolderChangeCase
{
    const char* fName;
    EFolder fFolder;
    EChange fChange;
};

class PackFolderChangeTest : public PackVantleTest, public testing::WithParamInterface<TFolderChangeCase>
{
protected:
    // The source holds a sample too large to be kept from its check to its packing, so that the
    // packing phase reads the source folder again.
    void UseSourceReadInPacking()
    {
        UseSource("clean");
        NSTestSupport::TWAVESpec wave;
        wave.fChannels = 2;
        for (u32 frame = 0; frame < 44100; ++frame)
            for (u32 channel = 0; channel < 2; ++channel)
                wave.fSamples.push_back(i32(9000.0 * std::sin(double(frame) * (0.02 + 0.01 * channel))));
        WriteWAVE(Scratch().Path() / "Source" / "Samples" / "Long.wav", wave);
    }
    // Puts the folder back as it was once its change is undone.
    static void PutBack(const fs::path& folder)
    {
        if (!fs::exists(CFolderChange::Moved(folder)))
            return;
        if (fs::is_directory(folder))
        {
            ASSERT_TRUE(RunSystemProgram(L"rm", L"\"" + folder.filename().wstring() + L"\"", folder.parent_path(),
                                         [&] { return !fs::exists(folder); }));
        }
        fs::remove(folder);
        fs::rename(CFolderChange::Moved(folder), folder);
    }
};

std::string FolderAlert(const TFolderChangeCase& test, const std::string& out, const std::string& source)
{
    if (IsRefusing(test.fChange))
        return "[Destination folder not writable] The destination folder \xE2\x80\x9C" + out +
               "\xE2\x80\x9D cannot be written to. Packing is cancelled.\n";
    if (test.fFolder == EFolder::kOut)
        return "[Destination folder not found] The destination folder \xE2\x80\x9C" + out +
               "\xE2\x80\x9D could not be found. Packing is cancelled.\n";
    return "[Input folder not found] The input folder \xE2\x80\x9C" + source +
           "\xE2\x80\x9D could not be found. Packing is cancelled.\n";
}

// At every moment of the pack: its alert names the folder, the earlier package stays as it was
// (where the folder went, when it went) beside nothing new, and no log is written. The source
// folder is read for the last time in the packing phase: a pack whose source goes after that has
// all it needs, and finishes. An output folder gone from its path by the time its lock is taken is
// told before the question whether to replace the package. A link in the output folder's place
// leads to a folder that holds a package of its own: nothing of the pack is ever made there. Once
// the package has taken its name the pack is made whatever becomes of the output folder: it is
// told made, with its log left beside it under its hidden name when the log cannot take its own.
TEST_P(PackFolderChangeTest, AFolderChangedAtAnyMomentOfThePackIsToldByTheAlertThatNamesIt)
{
    const TFolderChangeCase& test = GetParam();
    UseSourceReadInPacking();
    const fs::path folder = Scratch().Path() / (test.fFolder == EFolder::kOut ? "Out" : "Source");
    const fs::path elsewhere = CFolderChange::Elsewhere(folder);
    const std::string elsewhereOwn = "the package elsewhere";
    const auto expectNothingElsewhere = [&]
    {
        if (!fs::exists(elsewhere))
            return;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(elsewhere))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Test Bank.vtl"}) << "written into the link's target";
        EXPECT_EQ(ReadAll(elsewhere / "Test Bank.vtl"), elsewhereOwn);
    };
    const TUTF16String source = FolderPath("Source");
    const std::string alert =
        FolderAlert(test, Narrow(FolderPath("Out")), Narrow(source.substr(0, source.size() - 1)));
    const std::string earlier = "the earlier package";
    // The unfinished package's path as the pack makes it, from its item of the output folder.
    const TUTF16String unfinished = NSFileLibSupport::GetDirWinPath(FolderItem("Out")->GetDirSpec().get()) +
                                    Text("~Test Bank.vtl.packing.tmp");
    std::vector<u32> moments{kAsTheLockIsMade, kAsTheLockIsTaken, kAsItsItemIsMade};
    for (u32 phase = 0; phase <= 8; ++phase)
        moments.push_back(phase);
    moments.push_back(kAsThePackageFileIsMade);
    moments.push_back(kAsThePackageTakesItsName);
    moments.push_back(kAsThePackageMoves);
    moments.push_back(kAsTheLogTakesItsName);
    for (const u32 moment : moments)
    {
        SCOPED_TRACE(MomentName(moment));
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        std::ofstream(Package(), std::ios::binary) << earlier;
        if (test.fChange == EChange::kLinkInItsPlace)
        {
            fs::create_directories(elsewhere);
            std::ofstream(elsewhere / "Test Bank.vtl", std::ios::binary) << elsewhereOwn;
        }
        const bool sourceNoLongerRead =
            test.fFolder == EFolder::kSource &&
            (moment == kAsThePackageTakesItsName || moment == kAsThePackageMoves ||
             moment == kAsTheLogTakesItsName || (moment > 4 && moment <= 8));
        const bool toldBeforeTheQuestion =
            test.fFolder == EFolder::kOut &&
            (moment == kAsTheLockIsMade || (moment == kAsTheLockIsTaken && !IsRefusing(test.fChange)));
        const bool packageInPlace = test.fFolder == EFolder::kOut && moment == kAsTheLogTakesItsName;
        {
            CFolderChange change(folder, test.fChange);
            CRecordingProgress progress;
            progress.fOnBeginPhase = [&](u32 phase)
            {
                expectNothingElsewhere();
                if (phase == moment)
                    change.Make();
            };
            progress.fOnEndPhase = [&](u32 phase)
            {
                if (phase == 8 && moment == kAsThePackageTakesItsName)
                    change.Make();
            };
            const NSVantlePacking::CPlacedFileListening listening(
                [&](const TUTF16String&, const TUTF16String& name)
                {
                    expectNothingElsewhere();
                    if (moment == kAsTheLogTakesItsName && Narrow(name).find(" packing log ") != std::string::npos)
                        change.Make();
                },
                [&](const TUTF16String&, const TUTF16String&)
                {
                    if (moment == kAsTheLockIsTaken)
                        change.Make();
                });
            if (moment == kAsItsItemIsMade)
                change.MakeAsItsItemIsMade();
            if (moment == kAsTheLockIsMade)
                change.MakeAsAFileIsMade(L".packing.lock");
            if (moment == kAsThePackageFileIsMade)
                change.MakeAsAFileIsMade(L".packing.tmp");
            if (moment == kAsThePackageMoves)
                change.MakeAsAFileMovesTo(L"\\Test Bank.vtl");
            const bool packed = Pack(&progress);
            // Nothing is made through the link but a file made as the link was put in place.
            std::vector<std::wstring> madeThroughTheLink;
            if (test.fChange == EChange::kLinkInItsPlace && moment == kAsTheLockIsMade)
                madeThroughTheLink.push_back(L"~Test Bank.vtl.packing.lock");
            if (test.fChange == EChange::kLinkInItsPlace && moment == kAsThePackageFileIsMade)
                madeThroughTheLink.push_back(L"~Test Bank.vtl.packing.tmp");
            EXPECT_EQ(CFolderChange::MadeThroughTheLink(), madeThroughTheLink) << "made through the link";
            const std::string alerts = DescribeAlerts(HeadlessAlerts());
            if (sourceNoLongerRead)
            {
                EXPECT_TRUE(packed);
                EXPECT_EQ(alerts, ReplaceAlert() +
                                      "[Pack complete] The Vantle file has been packed successfully! "
                                      "10 files were added.\n");
            }
            else if (packageInPlace)
            {
                EXPECT_TRUE(packed);
                EXPECT_EQ(alerts, ReplaceAlert() +
                                      "[Pack complete] The Vantle file has been packed successfully (10 files "
                                      "in the Vantle), but its packing log could not take its name: it was "
                                      "left beside the Vantle file as \xE2\x80\x9C~Test Bank.vtl.packing.log"
                                      "\xE2\x80\x9D.\n");
            }
            else
            {
                EXPECT_FALSE(packed);
                EXPECT_EQ(alerts, (toldBeforeTheQuestion ? std::string() : ReplaceAlert()) + alert);
            }
        }
        const fs::path out = test.fFolder == EFolder::kOut && !IsRefusing(test.fChange)
                                 ? CFolderChange::Moved(Out())
                                 : Out();
        if (sourceNoLongerRead)
        {
            EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 10u);
        }
        else if (packageInPlace)
        {
            EXPECT_EQ(NSPackingTests::ReadPackageIndependently(out / "Test Bank.vtl").fFileCount, 10u);
            EXPECT_TRUE(ReadAll(out / "~Test Bank.vtl.packing.log").ends_with("Packing complete\r\n"))
                << "the log is left beside the package";
            // A lock the pack let go of in a folder moved away stays there, as it does at every
            // moment, for the next pack of its package there to take over.
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(out))
                if (!entry.path().filename().string().ends_with(".packing.lock"))
                    names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"Test Bank.vtl", "~Test Bank.vtl.packing.log"}));
        }
        else
        {
            EXPECT_TRUE(ReadAll(out / "Test Bank.vtl") == earlier) << "the earlier package was changed";
            std::vector<std::string> visible;
            for (const auto& entry : fs::directory_iterator(out))
                if (entry.path().filename().string().front() != '~')
                    visible.push_back(entry.path().filename().string());
            EXPECT_EQ(visible, std::vector<std::string>{"Test Bank.vtl"})
                << "nothing but the earlier package";
        }
        if (test.fFolder == EFolder::kOut && test.fChange == EChange::kFileInItsPlace)
        {
            EXPECT_EQ(ReadAll(Out()), "a file in its place");
        }
        // A flush of the unfinished package may outlive the pack; what it holds goes once it ends.
        NSVantlePacking::CPackageFlush::WaitUntilNoneRuns(unfinished, {});
        expectNothingElsewhere();
        PutBack(folder);
        fs::remove_all(Out());
        fs::remove_all(elsewhere);
        fs::create_directories(Out());
    }
}

const TFolderChangeCase kFolderChanges[] = {
    {"SourceGone", EFolder::kSource, EChange::kGone},
    {"SourceReplacedByAFile", EFolder::kSource, EChange::kFileInItsPlace},
    {"OutGone", EFolder::kOut, EChange::kGone},
    {"OutReplacedByAFile", EFolder::kOut, EChange::kFileInItsPlace},
    {"OutReplacedByALinkToAnotherFolder", EFolder::kOut, EChange::kLinkInItsPlace},
    {"OutReadOnly", EFolder::kOut, EChange::kReadOnly},
    {"OutWriteProtected", EFolder::kOut, EChange::kWriteProtected},
};

INSTANTIATE_TEST_SUITE_P(EachFolderAndChange, PackFolderChangeTest, testing::ValuesIn(kFolderChanges),
                         [](const testing::TestParamInfo<TFolderChangeCase>& info)
                         { return info.param.fName; });

// The output folder deleted from Linux as the pack ends: its files go first, the temporary package
// just before it takes its name, the folder a moment later, as the pack tells what failed. The
// pack tells the folder gone, not the file that was not found in it.
TEST_F(PackVantleTest, AnOutputFolderDeletedAsThePackEndsIsToldAsGone)
{
    UseSource("clean");
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    const auto removed = [](const fs::path& path) { return [path] { return !fs::exists(path); }; };
    const NSVantlePacking::CPlacedFileListening deletion(
        [&](const TUTF16String&, const TUTF16String& name)
        {
            if (Narrow(name) == "Test Bank.vtl")
            {
                EXPECT_TRUE(RunSystemProgram(L"rm", L"\"~Test Bank.vtl.packing.tmp\"", Out(),
                                             removed(Out() / "~Test Bank.vtl.packing.tmp")));
            }
            else if (Narrow(name).find(" packing log ") != std::string::npos)
            {
                EXPECT_TRUE(RunSystemProgram(L"rm", L"-rf Out", Scratch().Path(), removed(Out())));
            }
        });
    CRecordingProgress progress;
    EXPECT_FALSE(Pack(&progress));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              FolderAlert({"", EFolder::kOut, EChange::kGone}, Narrow(FolderPath("Out")), ""));
    fs::create_directories(Out());
}

// Deletes the source folder, whole and from Linux, as the first of its files of the name is
// opened: a folder deleted while its information files are read, as the pack reads them in phase 1
// and the window as the folder is chosen.
fs::path gGoingSource;
std::wstring gOpenedFileName;
HANDLE WINAPI CreateFileDeletingSource(LPCWSTR path, DWORD access, DWORD sharing,
                                       LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                       HANDLE templateFile)
{
    if (_wcsicmp(fs::path(path).filename().c_str(), gOpenedFileName.c_str()) == 0 && fs::exists(gGoingSource))
    {
        EXPECT_TRUE(RunSystemProgram(L"rm", L"-rf \"" + gGoingSource.filename().wstring() + L"\"",
                                     gGoingSource.parent_path(), [] { return !fs::exists(gGoingSource); }));
    }
    return RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
}

// The source folder deleted while its information files are read: the pack, and the window as the
// folder is chosen, tell the folder gone, never what it held (no NAME, no splash, an information
// file that could not be opened).
TEST_F(PackVantleTest, ASourceFolderDeletedAsItsInformationFilesAreReadIsToldAsGone)
{
    const TUTF16String source = FolderPath("Source");
    const std::string alert =
        FolderAlert({"", EFolder::kSource, EChange::kGone}, "", Narrow(source.substr(0, source.size() - 1)));
    TWin32Calls calls = RealWin32Calls();
    calls.CreateFileW = &CreateFileDeletingSource;
    gGoingSource = Scratch().Path() / "Source";
    for (const wchar_t* fileName : {L"NAME.TXT", L"SPLASH.JPG", L"COMMENTS.TXT"})
    {
        SCOPED_TRACE(fs::path(fileName).string());
        gOpenedFileName = fileName;
        {
            SCOPED_TRACE("packed");
            fs::remove_all(Scratch().Path() / "Source");
            UseSource("clean");
            ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
            const CWin32CallsOverride goes(calls);
            EXPECT_FALSE(Pack(nullptr));
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), alert);
            EXPECT_TRUE(fs::is_empty(Out())) << "a log or a package was written";
        }
        {
            SCOPED_TRACE("chosen in the window");
            fs::remove_all(Scratch().Path() / "Source");
            UseSource("clean");
            ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
            const CWin32CallsOverride goes(calls);
            CCreateWindowData data;
            EXPECT_THROW(
                NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(source)),
                NSQuorral::XSilentAbort);
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), alert);
        }
    }
}

// A folder under the name of a file the pack writes into the destination folder (the package, its
// lock, its temporary package, its pending log) would refuse that file as an access refused, once
// the work is done: it is named with the folder it is in, before any work when it is there from
// the start, and as the pack meets it when it is made during the pack. Nothing is written, and
// the earlier package stays.
TEST_F(PackVantleTest, AFolderUnderTheNameOfAFileThePackWritesIsNamed)
{
    struct TCase
    {
        const char* fName;
        std::optional<u32> fMadeAsPhaseBegins; // none: there before the pack
    };
    const TCase kCases[] = {
        {"Test Bank.vtl", std::nullopt},
        {"~Test Bank.vtl.packing.lock", std::nullopt},
        {"~Test Bank.vtl.packing.tmp", std::nullopt},
        {"~Test Bank.vtl.packing.log", std::nullopt},
        {"~Test Bank.vtl.packing.tmp", 4},
        {"~Test Bank.vtl.packing.log", 8},
    };
    UseSource("clean");
    const TUTF16String out = FolderPath("Out");
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(std::string(test.fName) +
                     (test.fMadeAsPhaseBegins
                          ? " made as phase " + std::to_string(*test.fMadeAsPhaseBegins) + " begins"
                          : " there before the pack"));
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        const bool package = std::string_view(test.fName) == "Test Bank.vtl";
        if (!package)
            std::ofstream(Package(), std::ios::binary) << "the earlier package";
        CRecordingProgress progress;
        progress.fOnBeginPhase = [&](u32 phase)
        {
            if (test.fMadeAsPhaseBegins == phase)
                fs::create_directory(Out() / test.fName);
        };
        if (!test.fMadeAsPhaseBegins)
            fs::create_directory(Out() / test.fName);
        EXPECT_FALSE(Pack(&progress));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  (test.fMadeAsPhaseBegins ? ReplaceAlert() : std::string()) +
                      "[Name taken by a folder] The destination folder \xE2\x80\x9C" +
                      Narrow(out.substr(0, out.size() - 1)) +
                      "\xE2\x80\x9D holds a folder named \xE2\x80\x9C" + test.fName +
                      "\xE2\x80\x9D, the name of a file the pack writes there. Please rename or move that "
                      "folder and try again.\n");
        if (!test.fMadeAsPhaseBegins)
        {
            EXPECT_TRUE(progress.fPhases.empty()) << "the pack did its work first";
        }
        EXPECT_TRUE(fs::is_directory(Out() / test.fName));
        if (!package)
        {
            EXPECT_EQ(ReadAll(Package()), "the earlier package");
        }
        fs::remove(Out() / test.fName);
        fs::remove(Package());
        EXPECT_TRUE(OutputEmptyOnceFlushed()) << testing::PrintToString(OutputNames());
    }
}
} // namespace
