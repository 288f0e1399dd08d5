// How a package takes its place: flushed, then moved over the earlier one; a pack stopped, killed,
// refused or failing in its own file leaves the earlier package and nothing else.
#include "tests/packing/phases/PackVantleFixture.h"

#include "packing/phases/PlacedFiles.h"

#include <tuple>

namespace
{
using namespace NSPackVantleTests;

// The package reaches the disk before it takes its name, so that a power loss right after the
// pack cannot leave the name over data still in the cache: flushed once it is checked and right
// before the move (a flush during its check is a head start, not the guarantee).
TEST_F(PackVantleTest, ThePackageIsFlushedBeforeItTakesItsName)
{
    UseSource("clean");
    std::ofstream(Package(), std::ios::binary) << "the earlier package";
    std::vector<std::wstring> events;
    {
        CDurabilityLog durability;
        CRecordingProgress progress;
        progress.fOnEndPhase = [&](u32 phase) {
            if (phase == 8)
                durability.Mark(L"checked");
        };
        ASSERT_TRUE(Pack(&progress)) << DescribeAlerts(HeadlessAlerts());
        events = durability.Events();
    }
    const std::wstring unchecked = UncheckedPackage().wstring();
    const auto checked = std::find(events.begin(), events.end(), L"checked");
    ASSERT_NE(checked, events.end());
    // The log goes to the disk and takes its name in between.
    const auto flushed = std::find(checked, events.end(), L"flush " + unchecked);
    ASSERT_GE(events.end() - flushed, 2);
    const std::vector<std::wstring> afterCheck(flushed, flushed + 2);
    EXPECT_EQ(afterCheck, (std::vector<std::wstring>{
                              L"flush " + unchecked,
                              L"move " + unchecked + L" -> " + Package().wstring() + L" written through"}));
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 9u);
}

// The alert of a full disk under the output folder.
std::string DiskFullAlert(const TUTF16String& folder)
{
    return "[Disk full] There is not enough space for the Vantle file in the destination folder \xE2\x80\x9C" +
           Narrow(folder) + "\xE2\x80\x9D. Packing is cancelled.\n";
}

// A package that cannot reach the disk does not take its name: the pack fails with the alert of
// the full disk, naming the destination folder, the earlier package stays as it was and nothing is
// left under the temporary name. The flush during the check counts as much as the one before the
// move: a system may drop data it failed to write, and the flush after it then finds nothing to do.
TEST_F(PackVantleTest, APackageThatCannotReachTheDiskNeverReplacesTheEarlierOne)
{
    struct TCase
    {
        const char* fName;
        u32 fAfterPhase;
        bool fEveryFlushFails;
    };
    const TCase kCases[] = {
        {"the flush during the check fails, the one before the move passes", 7, false},
        {"every flush after the check fails", 8, true},
    };
    UseSource("clean");
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(test.fName);
        std::ofstream(Package(), std::ios::binary) << "the earlier package";
        {
            CDurabilityLog durability;
            CRecordingProgress progress;
            progress.fOnEndPhase = [&](u32 phase) {
                if (phase != test.fAfterPhase)
                    return;
                if (test.fEveryFlushFails)
                    durability.FailFlushes();
                else
                    durability.FailNextFlush();
            };
            EXPECT_FALSE(Pack(&progress));
            EXPECT_TRUE(DescribeAlerts(HeadlessAlerts()).ends_with(DiskFullAlert(FolderPath("Out")))) << DescribeAlerts(HeadlessAlerts());
        }
        EXPECT_EQ(ReadAll(Package()), "the earlier package");
        EXPECT_TRUE(UncheckedPackageGoneOnceFlushed());
    }
}

TEST_F(PackVantleTest, CancelKeepsTheExistingPackageAndReplaceReplacesItOnlyWhenDone)
{
    UseSource("clean");
    std::ofstream(Package(), std::ios::binary) << "previous";
    ASSERT_EQ(TrellisHeadless_QueueAlertAnswer(kAlertAnswerNextToLastButton), kTrellisOK);
    EXPECT_FALSE(Pack(nullptr));
    std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].fMessage,
              "The file \xE2\x80\x9CTest Bank.vtl\xE2\x80\x9D already exists, do you want to replace it?");
    EXPECT_EQ(ReadAll(Package()), "previous");
    EXPECT_EQ(OutputNames().size(), 1u);

    // Stopped after the package was begun: the previous one is still there, whole.
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    CRecordingProgress stopped;
    stopped.fStopPhase = 7;
    EXPECT_FALSE(Pack(&stopped));
    EXPECT_EQ(ReadAll(Package()), "previous");
    EXPECT_EQ(OutputNames().size(), 1u);

    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    EXPECT_EQ(HeadlessAlerts().size(), 2u);
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 9u);
}

TEST_F(PackVantleTest, AStopInAnyPhaseLeavesNoPackageNoTemporaryFileAndNoLog)
{
    UseSource("clean");
    for (u32 phase = 0; phase <= 8; ++phase)
    {
        for (u64 item : {u64(0), u64(1)})
        {
            SCOPED_TRACE(testing::Message() << "phase " << phase << " item " << item);
            ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
            CRecordingProgress progress;
            progress.fStopPhase = phase;
            progress.fStopItem = item;
            EXPECT_FALSE(Pack(&progress));
            EXPECT_TRUE(HeadlessAlerts().empty());
            EXPECT_TRUE(OutputEmptyOnceFlushed()) << testing::PrintToString(OutputNames());
        }
    }
}

// What tells a file from another, for as long as it keeps its content (a move keeps it too).
std::tuple<DWORD, u64, u64> IdentityOf(const fs::path& file)
{
    const HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    if (!read)
        return {};
    return {information.dwVolumeSerialNumber, u64(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
            u64(information.nFileSizeHigh) << 32 | information.nFileSizeLow};
}

// Whoever waits elsewhere for the pack hears of each file it puts in place in the output folder,
// by the file that holds the name once the pack has ended: the package and its log before they take
// their names, an aborted pack's log once written; a stopped pack puts nothing in place and tells
// nothing. Before all of them, whatever becomes of the pack, it hears of the lock the pack holds
// in the output folder, by the lock itself, and of no other file.
TEST_F(PackVantleTest, TheListenerHearsOfEachFileThePackPutsInPlaceByTheFileThatTakesTheName)
{
    struct TCase
    {
        const char* fSource;
        std::optional<u32> fStopPhase;
        bool fPackage; // the package is told, before the log
    };
    const TCase kCases[] = {{"clean", std::nullopt, true}, {"broken", std::nullopt, false}, {"clean", 8, false}};
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(std::string(test.fSource) + (test.fStopPhase ? ", stopped" : ""));
        fs::remove_all(Scratch().Path() / "Source");
        fs::remove_all(Out());
        fs::create_directories(Out());
        UseSource(test.fSource);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        std::vector<std::pair<std::wstring, std::tuple<DWORD, u64, u64>>> heard;
        struct TLockHeard
        {
            std::wstring fName;
            bool fInOutputFolder;
            bool fHeld; // the lock was there to be read when told
            bool fBeforePlacedFiles;
        };
        std::vector<TLockHeard> locks;
        CRecordingProgress progress;
        progress.fStopPhase = test.fStopPhase;
        {
            const NSVantlePacking::CPlacedFileListening listening(
                [&](const TUTF16String& file, const TUTF16String& name)
                { heard.emplace_back(NSTextPackage::AsWide(name), IdentityOf(NSTextPackage::AsWide(file))); },
                [&](const TUTF16String& file, const TUTF16String& name)
                {
                    const fs::path path(NSTextPackage::AsWide(file));
                    std::error_code ignored;
                    locks.push_back({NSTextPackage::AsWide(name),
                                     path.filename() == NSTextPackage::AsWide(name) &&
                                         fs::equivalent(path.parent_path(), Out(), ignored),
                                     std::get<1>(IdentityOf(path)) != 0, heard.empty()});
                });
            Pack(&progress);
        }
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_EQ(locks[0].fName, L"~Test Bank.vtl.packing.lock");
        EXPECT_TRUE(locks[0].fInOutputFolder);
        EXPECT_TRUE(locks[0].fHeld);
        EXPECT_TRUE(locks[0].fBeforePlacedFiles);
        const std::vector<fs::path> logs = Logs();
        std::vector<std::wstring> expected;
        if (test.fPackage)
            expected.push_back(Package().filename().wstring());
        if (!test.fStopPhase)
        {
            ASSERT_EQ(logs.size(), 1u) << DescribeAlerts(HeadlessAlerts());
            expected.push_back(logs[0].filename().wstring());
        }
        std::vector<std::wstring> names;
        for (const auto& [name, identity] : heard)
        {
            names.push_back(name);
            EXPECT_EQ(identity, IdentityOf(Out() / name)) << "told of another file than the one in place";
        }
        EXPECT_EQ(names, expected);
    }
}

// A moment of a pack at which the killed-pack test ends it: a progress call of a phase, counted
// from 0 at the phase's start (its last call ends the phase). Held, the pack waits there for the
// kill; else it runs on, and the kill lands somewhere in the work that follows.
struct TKillMoment
{
    u32 fPhase = 0;
    u64 fCall = 0;
    bool fHeld = false;
};

// The text on its standard output with which the pack tells that it reached its moment.
constexpr const char* kMomentReached = "VANTLE PACK AT ITS MOMENT";

constexpr UINT kKilledExitCode = 3;

// Counts the progress calls of each phase and, in the child of the killed-pack test, tells when
// the pack reaches the moment.
class CMomentProgress final : public NSVantlePacking::IVantlePackingProgress
{
public:
    explicit CMomentProgress(std::optional<TKillMoment> moment) : fMoment(moment) {}
    void BeginPhase(TPackJobHandle&, u32 phase, u64) override
    {
        fCalls.resize(phase + 1, 0);
        Count(phase);
    }
    void Item(TPackJobHandle&, u64, const CSourceNode*, const TUTF16String&) override { Count(u32(fCalls.size() - 1)); }
    void EndPhase(TPackJobHandle&, u32 phase) override { Count(phase); }
    void Continue(TPackJobHandle&, u64, u64) override {}

    // The progress calls of each phase so far, its start included.
    std::vector<u64> fCalls;

private:
    void Count(u32 phase)
    {
        const u64 call = fCalls[phase]++;
        if (!fMoment || fMoment->fPhase != phase || fMoment->fCall != call)
            return;
        std::printf("%s\n", kMomentReached);
        std::fflush(stdout);
        // The parent never writes to the child's input: the read lasts until the kill.
        char never = 0;
        if (fMoment->fHeld)
            std::fread(&never, 1, 1, stdin);
    }
    std::optional<TKillMoment> fMoment;
};

// The child of the killed-pack test: packs the parent's folders as the program does, until it
// is killed. It makes nothing of its own, so that all it leaves is the pack's.
TEST(KilledPack, Child)
{
    const std::string phase = EnvironmentValue("VANTLE_KILL_PHASE");
    if (phase.empty())
        GTEST_SKIP() << "runs only as the child of the killed-pack test";
    CreateTrellisInterface();
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    CItemDatabase database;
    gItemDatabase = &database;
    const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
        NSFileLibSupport::DirSpecFromWinPath(NSTextPackage::FromUTF8(EnvironmentValue("VANTLE_KILL_OUT"))).get(),
        Text("Test Bank.vtl"));
    CMomentProgress progress(TKillMoment{u32(std::stoul(phase)), std::stoull(EnvironmentValue("VANTLE_KILL_CALL")),
                                         EnvironmentValue("VANTLE_KILL_HELD") == "1"});
    CVantleInfo info;
    std::shared_ptr<NSFerrant::CVRAMBitmap> splash;
    NSVantlePacking::PackVantle(
        NSFileLibSupport::DirSpecFromWinPath(NSTextPackage::FromUTF8(EnvironmentValue("VANTLE_KILL_SOURCE"))),
        output, info, splash, 0, &progress);
    ADD_FAILURE() << "the pack ended before its moment";
    gItemDatabase = nullptr;
    ReleaseTrellisInterface();
}

// Starts this test program as the child that packs, waits until its pack reaches the moment,
// runs atMoment, if given, and kills it from outside, as a person ending the program would.
// Answers whether the moment was reached.
bool PackAndKillAt(const TKillMoment& moment, const TUTF16String& source, const TUTF16String& out,
                   const std::function<void()>& atMoment = {})
{
    SetEnvironmentVariableA("VANTLE_KILL_PHASE", std::to_string(moment.fPhase).c_str());
    SetEnvironmentVariableA("VANTLE_KILL_CALL", std::to_string(moment.fCall).c_str());
    SetEnvironmentVariableA("VANTLE_KILL_HELD", moment.fHeld ? "1" : "0");
    SetEnvironmentVariableA("VANTLE_KILL_SOURCE", Narrow(source).c_str());
    SetEnvironmentVariableA("VANTLE_KILL_OUT", Narrow(out).c_str());
    bool reached = false;
    {
        const CChildCase child(L"KilledPack.Child", kMomentReached, kKilledExitCode);
        reached = child.Ready();
        if (reached && atMoment)
            atMoment();
        EXPECT_TRUE(reached) << child.Said();
    }
    SetEnvironmentVariableA("VANTLE_KILL_PHASE", nullptr);
    return reached;
}

// A pack killed at moments spread over all its phases, held at each phase's start, amid the
// packing of the entries and at the end of its check, and running on inside the phases that take
// the longest: an earlier package stays byte for byte as it was unless the pack had finished,
// nothing is left in the temporary folder, nor in the output folder until the package is complete
// (the system deletes the unfinished package with the killed program's handle of it), and the
// next pack removes what the killed one left in the output folder.
TEST_F(PackVantleTest, AKilledPackLeavesTheEarlierPackageAndNothingInTheTemporaryFolder)
{
    UseSource("clean");
    AddTakes(Scratch().Path() / "Source" / "Takes");
    CMomentProgress counting(std::nullopt);
    ASSERT_TRUE(Pack(&counting)) << DescribeAlerts(HeadlessAlerts());
    ASSERT_EQ(counting.fCalls.size(), 9u);
    const u32 files = NSPackingTests::ReadPackageIndependently(Package()).fFileCount;
    std::vector<TKillMoment> moments;
    for (u32 phase = 0; phase <= 8; ++phase)
        moments.push_back({phase, 0, true});
    moments.push_back({4, counting.fCalls[4] / 2, true});
    for (const u32 phase : {3u, 4u, 7u, 8u})
        for (const u64 quarter : {1, 2, 3})
            moments.push_back({phase, counting.fCalls[phase] * quarter / 4, false});
    moments.push_back({8, counting.fCalls[8] - 1, true});

    const std::string earlier = "the earlier package";
    for (const TKillMoment& moment : moments)
    {
        SCOPED_TRACE(testing::Message() << "killed in phase " << moment.fPhase << " at call " << moment.fCall << " of "
                                        << counting.fCalls[moment.fPhase] << (moment.fHeld ? ", held" : ""));
        std::ofstream(Package(), std::ios::binary | std::ios::trunc) << earlier;
        const std::vector<std::string> temporaryBefore = TemporaryFolderNames();
        if (!PackAndKillAt(moment, FolderPath("Source"), FolderPath("Out")))
            continue;
        const std::string after = ReadAll(Package());
        if (moment.fHeld)
        {
            EXPECT_TRUE(after == earlier) << "the earlier package was changed";
            if (moment.fPhase < 8)
            {
                EXPECT_FALSE(fs::exists(UncheckedPackage())) << "the unfinished package is left";
            }
        }
        else if (after != earlier)
        {
            EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, files) << "a finished pack";
        }
        EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
    }

    // A pack that ends early still removes what a killed one left; a whole pack leaves its
    // package and logs alone.
    std::ofstream(UncheckedPackage(), std::ios::binary) << "left by a killed pack";
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    CRecordingProgress stopped;
    stopped.fStopPhase = 0;
    EXPECT_FALSE(Pack(&stopped));
    EXPECT_FALSE(fs::exists(UncheckedPackage()));
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, files);
    for (const std::string& name : OutputNames())
        EXPECT_TRUE(name == "Test Bank.vtl" || name.find(" packing log ") != std::string::npos) << name;
}

// Flushes of the package file that block, once held, until the test lets them go, as on a slow
// volume (a flush of gigabytes to a USB stick takes minutes); other files' flushes pass. A flush
// still blocked when the test ends is let go, and waited for, before the calls are restored.
class CSlowPackageFlushes
{
public:
    CSlowPackageFlushes() : fTracked(L".packing.tmp", MakeCalls()) { sSelf = this; }
    ~CSlowPackageFlushes()
    {
        Release();
        std::unique_lock<std::mutex> lock(fMutex);
        fChanged.wait(lock, [&] { return fBlocked == 0; });
        sSelf = nullptr;
    }
    CSlowPackageFlushes(const CSlowPackageFlushes&) = delete;
    CSlowPackageFlushes& operator=(const CSlowPackageFlushes&) = delete;

    // Flushes of the package begun from now on block.
    void Hold()
    {
        const std::lock_guard<std::mutex> lock(fMutex);
        fHolding = true;
    }
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(fMutex);
            fHolding = false;
        }
        fChanged.notify_all();
    }
    u32 Blocked()
    {
        const std::lock_guard<std::mutex> lock(fMutex);
        return fBlocked;
    }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.FlushFileBuffers = &FlushFileBuffers;
        return calls;
    }

    static BOOL WINAPI FlushFileBuffers(HANDLE file)
    {
        if (CTrackedFiles::Tracks(file))
        {
            std::unique_lock<std::mutex> lock(sSelf->fMutex);
            if (sSelf->fHolding)
            {
                ++sSelf->fBlocked;
                sSelf->fChanged.wait(lock, [] { return !sSelf->fHolding; });
                --sSelf->fBlocked;
                sSelf->fChanged.notify_all();
            }
        }
        return RealWin32Calls().FlushFileBuffers(file);
    }

    static inline CSlowPackageFlushes* sSelf = nullptr;
    std::mutex fMutex;
    std::condition_variable fChanged;
    bool fHolding = false;
    u32 fBlocked = 0;
    CTrackedFiles fTracked;
};

// While the package is flushed (during its check, and once more before it takes its name) the
// pack goes on reporting, so the window handles its messages; a Stop then ends the pack while
// the flush still runs, and the earlier package stays. The next pack of the same package waits
// for that flush to let go of the name (here the flush ends at that pack's first report) and
// packs; nothing of the stopped pack is left.
TEST_F(PackVantleTest, AStopWhileThePackageIsFlushedEndsThePackWithoutWaitingForTheFlush)
{
    struct TCase
    {
        const char* fName;
        u32 fHoldAfterPhase;
    };
    const TCase kCases[] = {
        {"the flush during the check", 7},
        {"the flush before the package takes its name", 8},
    };
    UseSource("clean");
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(test.fName);
        fs::remove_all(Out());
        fs::create_directories(Out());
        std::ofstream(Package(), std::ios::binary) << "the earlier package";
        CSlowPackageFlushes flushes;
        {
            CRecordingProgress progress;
            progress.fOnEndPhase = [&](u32 phase) {
                if (phase == test.fHoldAfterPhase)
                    flushes.Hold();
            };
            u32 reportsWhileFlushing = 0;
            progress.fOnContinue = [&](u32, u64, u64) {
                if (flushes.Blocked() != 0 && ++reportsWhileFlushing == 3)
                    StopAsTheUserDoes();
            };
            EXPECT_FALSE(Pack(&progress));
            EXPECT_EQ(reportsWhileFlushing, 3u);
            EXPECT_EQ(flushes.Blocked(), 1u) << "the pack waited for the flush";
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[File already exists] The file \xE2\x80\x9CTest Bank.vtl\xE2\x80\x9D "
                                          "already exists, do you want to replace it?\n")
                << "only the question before the pack";
            EXPECT_EQ(ReadAll(Package()), "the earlier package");
        }
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CRecordingProgress next;
        next.fOnContinue = [&](u32, u64, u64) { flushes.Release(); };
        ASSERT_TRUE(Pack(&next)) << DescribeAlerts(HeadlessAlerts());
        EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 9u);
        EXPECT_FALSE(fs::exists(UncheckedPackage()));
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    }
}

// A second pack of the same package into the same folder, while a first one runs in another
// process in any of its phases, is refused at once with the alert that says so and touches
// nothing: the first one's unfinished package, an earlier package and the folder stay as they
// were. Once the first one is gone, killed, its lock does not hold up the next pack.
TEST_F(PackVantleTest, ASecondPackOfTheSameOutputIsRefusedWhileTheFirstRuns)
{
    UseSource("clean");
    const std::string earlier = "the earlier package";
    std::ofstream(Package(), std::ios::binary) << earlier;
    for (const u32 phase : {0u, 3u, 4u, 5u, 7u, 8u})
    {
        SCOPED_TRACE(testing::Message() << "the first pack held in phase " << phase);
        PackAndKillAt({phase, 0, true}, FolderPath("Source"), FolderPath("Out"), [&] {
            const std::vector<std::string> before = OutputNames();
            const bool unfinished = fs::exists(UncheckedPackage());
            const auto size = unfinished ? fs::file_size(UncheckedPackage()) : 0;
            ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
            EXPECT_FALSE(Pack(nullptr));
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Vantle being packed] The Vantle file \xE2\x80\x9CTest Bank.vtl\xE2\x80\x9D "
                                          "is being packed into this folder by another pack. Please wait until it "
                                          "has finished and try again.\n");
            EXPECT_EQ(OutputNames(), before);
            if (unfinished)
            {
                EXPECT_EQ(fs::file_size(UncheckedPackage()), size);
            }
            EXPECT_EQ(ReadAll(Package()), earlier);
        });
    }
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 9u);
}

// Fails calls on the package file under its temporary name only, as a full output volume or a
// package past the format's limit would: WriteFile with ERROR_DISK_FULL, GetFileSize with a size
// above 4 GiB.
class CFailingPackageFile
{
public:
    enum class EFailure
    {
        kDiskFull,
        kTooLarge,
    };
    explicit CFailingPackageFile(EFailure failure) : fOverride(MakeCalls())
    {
        sFailure = failure;
        sPackage = INVALID_HANDLE_VALUE;
    }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = &CreateFileW;
        calls.WriteFile = &WriteFile;
        calls.GetFileSize = &GetFileSize;
        return calls;
    }
    static HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile)
    {
        const HANDLE file =
            RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
        if (std::wstring_view(path).ends_with(L".packing.tmp") && (access & GENERIC_WRITE) != 0 &&
            disposition == CREATE_ALWAYS)
            sPackage = file;
        return file;
    }
    static BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
    {
        if (file == sPackage && sFailure == EFailure::kDiskFull)
        {
            ::SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
        return RealWin32Calls().WriteFile(file, buffer, count, written, overlapped);
    }
    static DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high)
    {
        const DWORD low = RealWin32Calls().GetFileSize(file, high);
        if (file == sPackage && sFailure == EFailure::kTooLarge && high != nullptr)
            *high += 1;
        return low;
    }
    static inline EFailure sFailure = EFailure::kDiskFull;
    static inline HANDLE sPackage = INVALID_HANDLE_VALUE;
    CWin32CallsOverride fOverride;
};

// A package that cannot be written fails as the package's failure, never as the source file being
// packed when it failed: a full volume shows the alert of a full disk that names the destination
// folder; a package past the format's 4 GiB shows the alert that says so. Either way an earlier
// package stays, and nothing else is left in the folder.
TEST_F(PackVantleTest, APackageThatCannotBeWrittenIsReportedAsThePackagesFailure)
{
    UseSource("clean");
    const std::string earlier = "the earlier package";
    {
        std::ofstream(Package(), std::ios::binary) << earlier;
        CFailingPackageFile failing(CFailingPackageFile::EFailure::kDiskFull);
        EXPECT_FALSE(Pack(nullptr));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), ReplaceAlert() + DiskFullAlert(FolderPath("Out")));
        EXPECT_EQ(ReadAll(Package()), earlier);
        EXPECT_EQ(OutputNames(), std::vector<std::string>{"Test Bank.vtl"});
    }
    {
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CFailingPackageFile failing(CFailingPackageFile::EFailure::kTooLarge);
        EXPECT_FALSE(Pack(nullptr));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), ReplaceAlert() + "[Vantle too large] The Vantle file would be larger than 4 GB, "
                                                       "the most a Vantle file can hold. Packing is cancelled.\n");
        EXPECT_EQ(ReadAll(Package()), earlier);
        EXPECT_EQ(OutputNames(), std::vector<std::string>{"Test Bank.vtl"});
    }
}

// Writes to the files whose names end so as a volume that fills up takes them (Wine does so): the
// write that fills it writes what fits and answers success with the bytes written, and every write
// after it fails with the error of a full disk.
class CFillingVolume
{
public:
    CFillingVolume(std::wstring nameEnd, u64 room, DWORD error) : fTracked(std::move(nameEnd), MakeCalls())
    {
        const std::lock_guard<std::mutex> lock(sMutex);
        sRoom = room;
        sError = error;
        sFilled = false;
    }
    // Whether a write found the volume full.
    static bool Filled()
    {
        const std::lock_guard<std::mutex> lock(sMutex);
        return sFilled;
    }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.WriteFile = &WriteFile;
        return calls;
    }
    static BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                                 LPOVERLAPPED overlapped)
    {
        if (!CTrackedFiles::Tracks(file))
            return RealWin32Calls().WriteFile(file, buffer, count, written, overlapped);
        const std::lock_guard<std::mutex> lock(sMutex);
        if (sRoom == 0)
        {
            sFilled = true;
            *written = 0;
            ::SetLastError(sError);
            return FALSE;
        }
        const BOOL result =
            RealWin32Calls().WriteFile(file, buffer, DWORD(std::min<u64>(count, sRoom)), written, overlapped);
        if (result)
            sRoom -= *written;
        return result;
    }
    static inline std::mutex sMutex;
    static inline u64 sRoom = 0;
    static inline DWORD sError = ERROR_DISK_FULL;
    static inline bool sFilled = false;
    CTrackedFiles fTracked;
};

// A volume that fills up while the package or its log is written is told as a full disk, with
// the alert that names the destination folder, as one full from the start is, whichever error of
// a full disk the system gives; the earlier package stays as it was and nothing else is left.
TEST_F(PackVantleTest, AVolumeThatFillsUpDuringThePackIsToldAsAFullDisk)
{
    struct TCase
    {
        const char* fName;
        const wchar_t* fFile; // how the name of the file written ends
        u64 fRoom;            // the bytes the volume takes
        DWORD fError;
    };
    const TCase kCases[] = {
        {"the package, part way through its data", L".packing.tmp", 20000, ERROR_DISK_FULL},
        {"the package, with the error of a handle", L".packing.tmp", 20000, ERROR_HANDLE_DISK_FULL},
        {"the log", L".log", 10, ERROR_DISK_FULL},
        {"the log, with the error of a handle", L".log", 10, ERROR_HANDLE_DISK_FULL},
    };
    UseSource("clean");
    const std::string earlier = "the earlier package";
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(test.fName);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        std::ofstream(Package(), std::ios::binary) << earlier;
        {
            const CFillingVolume volume(test.fFile, test.fRoom, test.fError);
            EXPECT_FALSE(Pack(nullptr));
            EXPECT_TRUE(CFillingVolume::Filled());
        }
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), ReplaceAlert() + DiskFullAlert(FolderPath("Out")));
        EXPECT_EQ(ReadAll(Package()), earlier);
        EXPECT_TRUE(UncheckedPackageGoneOnceFlushed());
        EXPECT_EQ(OutputNames(), std::vector<std::string>{"Test Bank.vtl"});
    }
}

// The log is written, to the disk, before the package takes its name, and takes its own name
// after: a log that cannot be written fails the pack while the earlier package still stands, a
// log never stands beside a package it does not describe, and a pack that ends "Pack complete"
// has both in place.
TEST_F(PackVantleTest, TheLogReachesTheDiskBeforeThePackageTakesItsName)
{
    UseSource("clean");
    const std::string earlier = "the earlier package";
    std::ofstream(Package(), std::ios::binary) << earlier;
    {
        CDurabilityLog durability;
        CRecordingProgress progress;
        progress.fOnEndPhase = [&](u32 phase) {
            if (phase == 8)
                durability.FailFlushes();
        };
        // The package's own flushes are made during the check; the first after it is the log's.
        EXPECT_FALSE(Pack(&progress));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), ReplaceAlert() + DiskFullAlert(FolderPath("Out")));
    }
    EXPECT_EQ(ReadAll(Package()), earlier);
    EXPECT_EQ(OutputNames(), std::vector<std::string>{"Test Bank.vtl"});

    std::vector<std::wstring> events;
    {
        CDurabilityLog durability;
        ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
        events = durability.Events();
    }
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    // Written and flushed under its hidden name before the package moves; its own name after.
    const std::wstring pending = (Out() / "~Test Bank.vtl.packing.log").wstring();
    const auto logWritten = std::find_if(events.begin(), events.end(),
                                         [&](const std::wstring& event) {
                                             return event.starts_with(L"move ") &&
                                                    event.ends_with(L" -> " + pending + L" written through");
                                         });
    const auto logMoved = std::find(events.begin(), events.end(),
                                    L"move " + pending + L" -> " + logs[0].wstring() + L" written through");
    const auto packageMoved = std::find(
        events.begin(), events.end(),
        L"move " + UncheckedPackage().wstring() + L" -> " + Package().wstring() + L" written through");
    ASSERT_NE(logWritten, events.end());
    ASSERT_NE(logMoved, events.end());
    ASSERT_NE(packageMoved, events.end());
    EXPECT_LT(logWritten, packageMoved);
    EXPECT_LT(packageMoved, logMoved);
    ASSERT_NE(logWritten, events.begin());
    const std::wstring logTemporary = logWritten->substr(
        std::wstring(L"move ").size(), logWritten->find(L" -> ") - std::wstring(L"move ").size());
    EXPECT_EQ(*(logWritten - 1), L"flush " + logTemporary);
}

// Answers, once armed, as the system does for a folder that is gone with all in it: the folder and
// every path in it are not found. The pack holds a file open in its output folder, so that no
// program can delete it meanwhile here; a share that goes away or a drive pulled out can.
class CVanishingFolder
{
public:
    explicit CVanishingFolder(const TUTF16String& folder) : fOverride(MakeCalls())
    {
        sFolder = NSTextPackage::AsWide(folder);
        sGone = false;
    }
    void Vanish() { sGone = true; }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = &CreateFileW;
        calls.GetFileAttributesW = &GetFileAttributesW;
        return calls;
    }
    // The folder's path, with or without its final "\", or a path in it.
    static bool IsGone(LPCWSTR path)
    {
        const std::wstring_view asked(path);
        return sGone && (asked.size() >= sFolder.size() - 1) &&
               _wcsnicmp(path, sFolder.c_str(), std::min(asked.size(), sFolder.size())) == 0;
    }
    static HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile)
    {
        if (IsGone(path))
        {
            ::SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        return RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
    }
    static DWORD WINAPI GetFileAttributesW(LPCWSTR path)
    {
        if (IsGone(path))
        {
            ::SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_FILE_ATTRIBUTES;
        }
        return RealWin32Calls().GetFileAttributesW(path);
    }
    static inline std::wstring sFolder;
    static inline bool sGone = false;
    CWin32CallsOverride fOverride;
};

// Refuses, with the error given, every file the pack would make in a folder but its lock and its
// temporary package: the log, above all.
class CRefusedFilesBeside
{
public:
    CRefusedFilesBeside(const TUTF16String& folder, DWORD error) : fOverride(MakeCalls())
    {
        sFolder = NSTextPackage::AsWide(folder);
        sError = error;
    }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = &CreateFileW;
        return calls;
    }
    static HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile)
    {
        const std::wstring_view asked(path);
        if (asked.starts_with(sFolder) && (access & GENERIC_WRITE) != 0 && !asked.ends_with(L".packing.tmp") &&
            !asked.ends_with(L".packing.lock"))
        {
            ::SetLastError(sError);
            return INVALID_HANDLE_VALUE;
        }
        return RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
    }
    static inline std::wstring sFolder;
    static inline DWORD sError = 0;
    CWin32CallsOverride fOverride;
};

// A failure that none of the pack's alerts names, wherever it comes, ends the pack with an alert
// giving its kind and what it names, with the log of the pack as far as it came once the NAME is
// known and the log can be written; the package is left out. A Stop and a declined warning about
// other packages stay the quiet ends they are.
TEST_F(PackVantleTest, EveryWayOutOfAPackEndsWithAnAlertGivingItsCause)
{
    UseSource("clean");
    const auto throwKind = [](auto failure) { return [failure] { NSQuorral::Throw(failure); }; };
    const auto throwAt = [](const char* object)
    {
        return [object]
        {
            NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
            context << NSQuorral::XRead("");
            context.SetTargetObjectType(NSQuorral::GetFileObjectType());
            context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(), object));
            NSQuorral::ThrowException(context);
        };
    };
    const std::string stopped = "[Pack has been aborted] The packing of the Vantle was stopped by ";
    const std::string seeLog = " See the generated log file in the destination folder for more info.\n";
    const std::string abortedLog = "Packing aborted\r\n";
    std::optional<CRefusedFilesBeside> refused;
    struct TCase
    {
        const char* fWhat;
        std::optional<u32> fPhase; // the failure comes as this phase ends; none: before any phase
        std::function<void()> fFail;
        std::string fAlerts;
        std::string fLog; // none: no log
    };
    const TCase cases[] = {
        {"the lock refused by a library, before the job", std::nullopt,
         [&] { refused.emplace(FolderPath("Out"), ERROR_INVALID_PARAMETER); },
         stopped + "an internal error. Packing is cancelled.\n", ""},
        {"a failure before the NAME is read", 0, throwKind(std::invalid_argument("")),
         stopped + "an internal error. Packing is cancelled.\n", ""},
        {"a library's refusal, which names nothing", 2, throwKind(std::invalid_argument("")),
         stopped + "an internal error." + seeLog, abortedLog},
        {"a failure naming a file", 4, throwAt("Z:\\Bank\\Kick.aif"),
         stopped + "a read failure at \xE2\x80\x9CZ:\\Bank\\Kick.aif\xE2\x80\x9D." + seeLog, abortedLog},
        {"no memory", 6, [] { throw std::bad_alloc(); }, stopped + "a lack of memory." + seeLog, abortedLog},
        {"no std::exception", 8, [] { throw 7; }, stopped + "an unknown failure." + seeLog, abortedLog},
        {"a log that cannot be written", 5,
         [&]
         {
             refused.emplace(FolderPath("Out"), ERROR_ACCESS_DENIED);
             NSQuorral::Throw(std::invalid_argument(""));
         },
         stopped + "an internal error. Packing is cancelled.\n", ""},
        {"a Stop", 3, throwKind(NSQuorral::XSilentAbort("User aborted")), "", ""},
        {"a declined warning about other packages", 3, throwKind(NSQuorral::XAbort("")), "", ""},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.fWhat);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        CRecordingProgress progress;
        progress.fOnEndPhase = [&](u32 phase)
        {
            if (test.fPhase == phase)
                test.fFail();
        };
        if (!test.fPhase)
            test.fFail();
        EXPECT_FALSE(Pack(&progress));
        refused.reset();
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), test.fAlerts);
        EXPECT_EQ(LogTexts(), test.fLog);
        for (const fs::path& log : Logs())
            fs::remove(log);
        EXPECT_TRUE(OutputNames().empty());
    }
    // The log of a pack that found problems, refused: told as the folder that cannot be written.
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    {
        const CRefusedFilesBeside refusedLog(FolderPath("Out"), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(PackFolder(NSTextPackage::FromWide((PackFixtures() / "broken").make_preferred().c_str()) +
                                    u16('\\'),
                                nullptr));
    }
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Destination folder not writable] The destination folder \xE2\x80\x9C" +
                                                    Narrow(FolderPath("Out")) +
                                                    "\xE2\x80\x9D cannot be written to. Packing is cancelled.\n");
    EXPECT_TRUE(OutputNames().empty());
    // A source folder gone once chosen is named.
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    const NSFileLibSupport::TDirSpecPtr chosen = NSFileLibSupport::DirSpecFromWinPath(FolderPath("Source"));
    fs::remove_all(Scratch().Path() / "Source");
    const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
        NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out")).get(), Text("Test Bank.vtl"));
    EXPECT_THROW(NSVantlePacking::PackVantle(chosen, output, fInfo, fSplash, 0, nullptr), NSQuorral::XSilentAbort);
    const TUTF16String source = FolderPath("Source");
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Input folder not found] The input folder \xE2\x80\x9C" +
                                                    Narrow(source.substr(0, source.size() - 1)) +
                                                    "\xE2\x80\x9D could not be found. Packing is cancelled.\n");
    EXPECT_TRUE(OutputNames().empty());
}

// Causes the program knows are told by their own alerts, naming the file or folder: an output
// folder gone during the pack, a package name too long for the files written beside it.
TEST_F(PackVantleTest, AGoneOutputFolderAndATooLongNameHaveTheirOwnAlerts)
{
    UseSource("clean");
    {
        CVanishingFolder out(FolderPath("Out"));
        CRecordingProgress progress;
        progress.fOnEndPhase = [&](u32 phase) {
            if (phase == 3)
                out.Vanish();
        };
        EXPECT_FALSE(Pack(&progress));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Destination folder not found] The destination folder \xE2\x80\x9C" +
                                          Narrow(FolderPath("Out")) +
                                          "\xE2\x80\x9D could not be found. Packing is cancelled.\n");
    }
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    const std::string longName = std::string(245, 'n') + ".vtl";
    const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
        NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out")).get(), Text(longName));
    EXPECT_THROW(NSVantlePacking::PackVantle(NSFileLibSupport::DirSpecFromWinPath(FolderPath("Source")), output,
                                             fInfo, fSplash, 0, nullptr),
                 NSQuorral::XSilentAbort);
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Name too long] The name \xE2\x80\x9C" + longName +
                  "\xE2\x80\x9D is too long for the files a pack writes beside it in the destination folder. Please "
                  "specify a shorter name for the Vantle in the input folder data and then try again.\n");
    EXPECT_TRUE(OutputNames().empty());
}
} // namespace
