// How a pack reads its sources: each sample opened once, kept or opened again by its route,
// checked again from what it is packed from, coded ahead or in its turn.
#include "tests/packing/phases/PackVantleFixture.h"

namespace
{
using namespace NSPackVantleTests;

// Writes count mono WAVE samples "Long 1.wav" and on into Samples/Long of the source folder, each
// too large for the verifying phase to keep its bytes: it keeps such a file open, or lets it go.
void AddLongSamples(const fs::path& source, int count)
{
    NSTestSupport::TWAVESpec wave;
    for (i32 i = 0; i < 140000; ++i)
        wave.fSamples.push_back((i * 37) % 4001 - 2000);
    const std::string bytes = Bytes(NSTestSupport::BuildWAVE(wave));
    const fs::path folder = source / "Samples" / "Long";
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i)
        std::ofstream(folder / ("Long " + std::to_string(i) + ".wav"), std::ios::binary) << bytes;
}

// Samples are coded ahead of their turn on other threads, yet a sample that breaks between
// verifying and packing still ends the pack at its own turn, with the file error naming it: the
// files before it were reported, none after it. (A sample whose bytes the verifying phase kept is
// packed from those and never meets the break.)
TEST_F(PackVantleTest, ASampleBrokenBetweenVerifyingAndPackingEndsThePackAtItsOwnTurn)
{
    UseSource("clean");
    AddLongSamples(Scratch().Path() / "Source", 2);
    const std::vector<std::string> temporaryBefore = TemporaryFolderNames();
    CRecordingProgress progress;
    progress.fOnBeginPhase = [&](u32 phase)
    {
        if (phase == 4)
            fs::resize_file(Scratch().Path() / "Source" / "Samples" / "Long" / "Long 1.wav", 60);
    };

    EXPECT_FALSE(Pack(&progress));
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Narrow(progress.fLastItem), "Samples:Long:Long 1.wav");
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), BadFormatAlert(Narrow(FilePath("Source/Samples/Long/Long 1.wav"))));
    EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
    EXPECT_TRUE(OutputNames().empty()) << "no package and no log";
}

bool IsSampleFileName(const fs::path& file)
{
    return file.extension() == ".wav" || file.extension() == ".aif";
}

// A file that some handle still holds refuses an open that shares nothing.
bool IsClosed(const fs::path& file)
{
    const HANDLE handle = RealWin32Calls().CreateFileW(file.wstring().c_str(), GENERIC_READ, 0, nullptr,
                                                       OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    RealWin32Calls().CloseHandle(handle);
    return true;
}

// The opens of sample files by name, from any thread of the pack, and the samples still open
// when the packing log was made (which comes before any alert).
struct TSampleOpens
{
    CSlimLock fLock;
    std::map<std::wstring, u32> fCounts;
    std::vector<fs::path> fSamples;
    std::optional<std::vector<fs::path>> fOpenWhenLogged;
} gSampleOpens;

HANDLE WINAPI CountingCreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile)
{
    const fs::path file(path);
    if (IsSampleFileName(file))
    {
        const std::lock_guard lock(gSampleOpens.fLock);
        ++gSampleOpens.fCounts[file.filename().wstring()];
    }
    else if (file.extension() == ".txt" && file.filename().wstring().find(L"packing log") != std::wstring::npos)
    {
        std::vector<fs::path> open;
        for (const fs::path& sample : gSampleOpens.fSamples)
            if (!IsClosed(sample))
                open.push_back(sample);
        gSampleOpens.fOpenWhenLogged = open;
    }
    return RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
}

// A sample read by the verifying phase is packed from the bytes it kept instead of being opened
// again. No sample is left open past the packing phase, nor once a pack has failed, when
// it writes its log and tells why: a held file cannot be deleted or replaced meanwhile.
TEST_F(PackVantleTest, EachSampleIsOpenedOnceAndNoneIsLeftOpen)
{
    UseSource("clean");
    const fs::path broken = Scratch().Path() / "Source" / "Samples" / "AIFF" / "Tone 16.aif";
    std::vector<fs::path> samples;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Scratch().Path() / "Source"))
        if (IsSampleFileName(entry.path()))
            samples.push_back(entry.path());
    ASSERT_EQ(samples.size(), 8u);
    gSampleOpens.fSamples = samples;
    struct TCase
    {
        const char* fName;
        std::function<void(CRecordingProgress&)> fSetUp;
        bool fPacks;
        bool fLogs;
    };
    const TCase cases[] = {
        {"stopped at the first entry packed", [](CRecordingProgress& p) { p.fStopPhase = 4, p.fStopItem = 1; }, false,
         false},
        {"every sample closed once packed",
         [&](CRecordingProgress& p) {
             p.fOnBeginPhase = [&](u32 phase) {
                 if (phase != 5)
                     return;
                 for (const fs::path& sample : samples)
                     EXPECT_TRUE(IsClosed(sample)) << sample;
             };
         },
         true, true},
        {"a sample failing its check", [&](CRecordingProgress&) { fs::resize_file(broken, 60); }, false, true},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.fName);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CRecordingProgress progress;
        test.fSetUp(progress);
        gSampleOpens.fCounts.clear();
        gSampleOpens.fOpenWhenLogged.reset();
        {
            TWin32Calls calls = RealWin32Calls();
            calls.CreateFileW = &CountingCreateFileW;
            const CWin32CallsOverride counting(calls);
            EXPECT_EQ(Pack(&progress), test.fPacks) << DescribeAlerts(HeadlessAlerts());
        }
        for (const fs::path& sample : samples)
        {
            if (test.fPacks)
            {
                EXPECT_EQ(gSampleOpens.fCounts[sample.filename().wstring()], 1u) << sample;
            }
            EXPECT_TRUE(IsClosed(sample)) << sample;
        }
        ASSERT_EQ(gSampleOpens.fOpenWhenLogged.has_value(), test.fLogs);
        if (test.fLogs)
        {
            EXPECT_TRUE(gSampleOpens.fOpenWhenLogged->empty()) << "open when the log was made: "
                                                                << gSampleOpens.fOpenWhenLogged->front();
        }
    }
}

// Sample files opened before the packing phase, whose reads fail once it has begun, as on a drive
// that went away and came back; the opens of sample files by name are counted in gSampleOpens.
struct TStaleSampleHandles
{
    CSlimLock fLock;
    std::set<HANDLE> fHandles;
    std::atomic<bool> fStale = false;
} gStaleSamples;

HANDLE WINAPI StaleSamplesCreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                      DWORD disposition, DWORD flags, HANDLE templateFile)
{
    const HANDLE file = CountingCreateFileW(path, access, sharing, security, disposition, flags, templateFile);
    if (file != INVALID_HANDLE_VALUE && IsSampleFileName(fs::path(path)) && !gStaleSamples.fStale)
    {
        const std::lock_guard lock(gStaleSamples.fLock);
        gStaleSamples.fHandles.insert(file);
    }
    return file;
}

BOOL WINAPI StaleSamplesCloseHandle(HANDLE handle)
{
    {
        const std::lock_guard lock(gStaleSamples.fLock);
        gStaleSamples.fHandles.erase(handle); // the value may come back for another file
    }
    return RealWin32Calls().CloseHandle(handle);
}

BOOL WINAPI StaleSamplesReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (gStaleSamples.fStale)
    {
        const std::lock_guard lock(gStaleSamples.fLock);
        if (gStaleSamples.fHandles.count(file) != 0)
        {
            ::SetLastError(ERROR_DEV_NOT_EXIST);
            return FALSE;
        }
    }
    return RealWin32Calls().ReadFile(file, buffer, count, read, overlapped);
}

// No handle is held from a sample's check to its packing: where the handles of the verifying phase
// can no longer be read, a larger sample is opened again by its name in its turn, and a small one
// is packed from the bytes its check read, never opened again.
TEST_F(PackVantleTest, ALargeSampleIsOpenedAgainForItsPackingAndASmallOneIsPackedFromItsCheckedBytes)
{
    UseSource("clean");
    AddLongSamples(Scratch().Path() / "Source", 2);
    const NSPackingTests::TIndependentPackage expected = PackClean(11);
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    CRecordingProgress progress;
    progress.fOnBeginPhase = [](u32 phase) {
        if (phase == 4)
            gStaleSamples.fStale = true;
    };
    gSampleOpens.fCounts.clear();
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = &StaleSamplesCreateFileW;
        calls.CloseHandle = &StaleSamplesCloseHandle;
        calls.ReadFile = &StaleSamplesReadFile;
        const CWin32CallsOverride stale(calls);
        ASSERT_TRUE(Pack(&progress)) << DescribeAlerts(HeadlessAlerts());
    }
    gStaleSamples.fStale = false;
    ASSERT_EQ(gSampleOpens.fCounts.size(), 10u);
    for (const auto& [name, opens] : gSampleOpens.fCounts)
    {
        if (name.rfind(L"Long ", 0) == 0)
        {
            EXPECT_EQ(opens, 2u) << "opened once to verify, once more in its turn: " << fs::path(name);
        }
        else
        {
            EXPECT_EQ(opens, 1u) << "packed from the bytes its check read: " << fs::path(name);
        }
    }
    const NSPackingTests::TIndependentPackage packed = NSPackingTests::ReadPackageIndependently(Package());
    ASSERT_EQ(packed.fEntries.size(), expected.fEntries.size());
    for (std::size_t i = 0; i < packed.fEntries.size(); ++i)
    {
        EXPECT_EQ(packed.fEntries[i].fName, expected.fEntries[i].fName);
        EXPECT_EQ(packed.fEntries[i].fContent, expected.fEntries[i].fContent) << packed.fEntries[i].fName;
    }
}

// Sample files as a process meets them that may hold only so many files (under Wine, a limit on
// descriptors of the process and its server): while kMostOpenSamples are open, an open of one more
// fails for want of handles, or, in the other mode, a transfer on any of them does (Wine hands a
// handle's descriptor to the process at its first use).
constexpr std::size_t kMostOpenSamples = 100;

struct TScarceHandles
{
    CSlimLock fLock;
    std::set<HANDLE> fOpen;
    u32 fFailedCalls = 0;
    bool fOpensFail = true;
} gScarceHandles;

HANDLE WINAPI ScarceHandlesCreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD flags, HANDLE templateFile)
{
    const bool sample = IsSampleFileName(fs::path(path));
    if (sample)
    {
        const std::lock_guard lock(gScarceHandles.fLock);
        if (gScarceHandles.fOpensFail && gScarceHandles.fOpen.size() >= kMostOpenSamples)
        {
            ++gScarceHandles.fFailedCalls;
            ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
            return INVALID_HANDLE_VALUE;
        }
    }
    const HANDLE file = RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
    if (sample && file != INVALID_HANDLE_VALUE)
    {
        const std::lock_guard lock(gScarceHandles.fLock);
        gScarceHandles.fOpen.insert(file);
    }
    return file;
}

BOOL WINAPI ScarceHandlesCloseHandle(HANDLE handle)
{
    {
        const std::lock_guard lock(gScarceHandles.fLock);
        gScarceHandles.fOpen.erase(handle);
    }
    return RealWin32Calls().CloseHandle(handle);
}

bool FailsForWantOfHandles(HANDLE file)
{
    const std::lock_guard lock(gScarceHandles.fLock);
    if (gScarceHandles.fOpensFail || gScarceHandles.fOpen.count(file) == 0 ||
        gScarceHandles.fOpen.size() <= kMostOpenSamples)
        return false;
    ++gScarceHandles.fFailedCalls;
    ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return true;
}

BOOL WINAPI ScarceHandlesReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (FailsForWantOfHandles(file))
        return FALSE;
    return RealWin32Calls().ReadFile(file, buffer, count, read, overlapped);
}

DWORD WINAPI ScarceHandlesGetFileSize(HANDLE file, LPDWORD high)
{
    if (FailsForWantOfHandles(file))
        return INVALID_FILE_SIZE;
    return RealWin32Calls().GetFileSize(file, high);
}

// A pack holds no file open from its check to its packing, only the few it reads ahead: where
// the process may hold only so many files, it packs all the same, the package the one a pack
// without the limit makes.
TEST_F(PackVantleTest, APackWhereFewFilesMayBeOpenHoldsOnlyTheFilesItReads)
{
    UseSource("clean");
    AddLongSamples(Scratch().Path() / "Source", 110);
    const NSPackingTests::TIndependentPackage expected = PackClean(119);
    for (const bool opensFail : {true, false})
    {
        SCOPED_TRACE(opensFail ? "opens fail" : "transfers fail");
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        fs::remove(Package());
        gScarceHandles.fOpensFail = opensFail;
        gScarceHandles.fFailedCalls = 0;
        {
            TWin32Calls calls = RealWin32Calls();
            calls.CreateFileW = &ScarceHandlesCreateFileW;
            calls.CloseHandle = &ScarceHandlesCloseHandle;
            calls.ReadFile = &ScarceHandlesReadFile;
            calls.GetFileSize = &ScarceHandlesGetFileSize;
            const CWin32CallsOverride scarce(calls);
            ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
        }
        EXPECT_EQ(gScarceHandles.fFailedCalls, 0u) << "calls that met the limit";
        EXPECT_TRUE(gScarceHandles.fOpen.empty()) << "sample files left open";
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Pack complete] The Vantle file has been packed successfully! 119 files "
                                      "were added.\n");
        const NSPackingTests::TIndependentPackage packed = NSPackingTests::ReadPackageIndependently(Package());
        ASSERT_EQ(packed.fEntries.size(), expected.fEntries.size());
        for (std::size_t i = 0; i < packed.fEntries.size(); ++i)
        {
            EXPECT_EQ(packed.fEntries[i].fName, expected.fEntries[i].fName);
            EXPECT_EQ(packed.fEntries[i].fContent, expected.fEntries[i].fContent) << packed.fEntries[i].fName;
        }
    }
}

// Writes bytes over the file as an editor saves: into a new file beside it, then moved over it.
void SaveByRename(const fs::path& file, const std::string& bytes)
{
    const fs::path saved = fs::path(file).concat(".saving");
    std::ofstream(saved, std::ios::binary) << bytes;
    EXPECT_TRUE(::MoveFileExW(saved.wstring().c_str(), file.wstring().c_str(), MOVEFILE_REPLACE_EXISTING))
        << "saving " << file << " failed with error " << ::GetLastError();
}

// No pack holds a source file in a way that stops another program from saving, renaming or
// deleting it, and a sample changed between its check and its packing is never packed from bytes
// that were not checked. A sample whose bytes the verifying phase kept is packed from exactly
// those (a very small one is kept in the packed form its check made), whatever became of its
// file; a larger one is opened again in its turn and checked again from what is packed: it packs
// as it is now, or, moved or deleted, fails at its own file with the alert that says it is no
// longer there. (One cut short fails its check again:
// ASampleBrokenBetweenVerifyingAndPackingEndsThePackAtItsOwnTurn.)
TEST_F(PackVantleTest, ASampleChangedBetweenItsCheckAndItsPackingIsPackedOnlyFromCheckedBytes)
{
    UseSource("clean");
    const fs::path source = Scratch().Path() / "Source";
    AddLongSamples(source, 1);
    const NSPackingTests::TIndependentPackage expected = PackClean(10);
    const std::string otherSample = ReadAll(source / "Samples" / "WAVE" / "Tone 16.wav");
    const auto saveOther = [&](const fs::path& file) { SaveByRename(file, otherSample); };
    const auto cut = [](const fs::path& file) { fs::resize_file(file, 60); };
    const auto remove = [](const fs::path& file) {
        EXPECT_TRUE(::DeleteFileW(file.wstring().c_str())) << "error " << ::GetLastError();
    };
    const auto rename = [](const fs::path& file)
    {
        EXPECT_TRUE(::MoveFileExW(file.wstring().c_str(),
                                  fs::path(file).replace_filename("Renamed.wav").wstring().c_str(), 0))
            << "error " << ::GetLastError();
    };
    struct TCase
    {
        const char* fName;
        const char* fSample;
        std::function<void(const fs::path&)> fChange;
        // The entry of the unchanged pack that the sample's entry must equal; none when the pack
        // fails at the sample.
        const char* fPackedAs;
    };
    const TCase cases[] = {
        {"a small sample saved over", "Samples/WAVE/Tone 8.wav", saveOther, "Samples:WAVE:Tone 8.wav"},
        {"a small sample cut short", "Samples/WAVE/Tone 8.wav", cut, "Samples:WAVE:Tone 8.wav"},
        {"a small sample deleted", "Samples/WAVE/Tone 8.wav", remove, "Samples:WAVE:Tone 8.wav"},
        // Under 4 KiB: kept in the packed form its check made.
        {"a very small sample saved over", "Samples/AIFF/Tone 8.aif", saveOther, "Samples:AIFF:Tone 8.aif"},
        {"a very small sample deleted", "Samples/AIFF/Tone 8.aif", remove, "Samples:AIFF:Tone 8.aif"},
        {"a long sample saved over", "Samples/Long/Long 1.wav", saveOther, "Samples:WAVE:Tone 16.wav"},
        {"a long sample deleted", "Samples/Long/Long 1.wav", remove, nullptr},
        {"a long sample renamed", "Samples/Long/Long 1.wav", rename, nullptr},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.fName);
        const fs::path sample = source / test.fSample;
        const std::string original = ReadAll(sample);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        fs::remove(Package());
        CRecordingProgress progress;
        progress.fOnBeginPhase = [&](u32 phase) {
            if (phase == 4)
                test.fChange(sample);
        };
        const bool packed = Pack(&progress);
        const std::string entryName = std::string(test.fSample);
        if (test.fPackedAs == nullptr)
        {
            EXPECT_FALSE(packed);
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                      "[File no longer there] The file \xE2\x80\x9C" +
                          Narrow(FilePath("Source/" + entryName)) +
                          "\xE2\x80\x9D is no longer where it was found: it was moved, renamed or deleted "
                          "while the Vantle was being packed. Packing is cancelled.\n");
        }
        else
        {
            ASSERT_TRUE(packed) << DescribeAlerts(HeadlessAlerts());
            const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
            std::string name = entryName;
            std::replace(name.begin(), name.end(), '/', ':');
            const NSPackingTests::TIndependentEntry* entry = FindEntry(package, name);
            const NSPackingTests::TIndependentEntry* as = FindEntry(expected, test.fPackedAs);
            ASSERT_TRUE(entry != nullptr && as != nullptr);
            EXPECT_EQ(entry->fContent, as->fContent);
        }
        fs::remove(fs::path(sample).replace_filename("Renamed.wav"));
        std::ofstream(sample, std::ios::binary) << original;
    }
}

// Copies a small sample of the fixture into Samples/Many as "Copy 10.wav" and on, enough files
// for several batches of samples checked ahead of their turn.
void AddManySamples(const fs::path& source)
{
    const fs::path many = source / "Samples" / "Many";
    fs::create_directories(many);
    for (int i = 0; i < 80; ++i)
        fs::copy_file(source / "Samples" / "WAVE" / "Tone 8.wav", many / ("Copy " + std::to_string(10 + i) + ".wav"));
}

// Samples are checked ahead of their turn in batches; failing files in the middle of two batches
// are listed as failed files all the same, beside the others.
TEST_F(PackVantleTest, SamplesFailingAmongSamplesCheckedAheadAreListedAsFailedFiles)
{
    UseSource("broken");
    const fs::path source = Scratch().Path() / "Source";
    AddManySamples(source);
    // Cut short, as a damaged file is.
    fs::resize_file(source / "Samples" / "Many" / "Copy 10.wav", 60);
    fs::resize_file(source / "Samples" / "Many" / "Copy 55.wav", 60);
    EXPECT_EQ(PackAborted(), "Failed validating:\r\n    Samples/Cut.aif\r\n    Samples/Many/Copy 10.wav\r\n"
                             "    Samples/Many/Copy 55.wav\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
}

// Samples rewritten between verifying and packing are packed as they are then: the work ahead is
// planned by the sizes the verifying phase read and its workers open the files, yet a sample grown
// past what is coded ahead of its turn is packed in its turn, and one grown a little or cut down
// is coded from its new bytes.
TEST_F(PackVantleTest, SamplesRewrittenBetweenVerifyingAndPackingArePackedAsTheyAreThen)
{
    UseSource("clean");
    const fs::path takes = Scratch().Path() / "Source" / "Takes";
    AddTakes(takes);
    struct TRewrite
    {
        const char* fName;
        u32 fFrames;
    };
    const TRewrite rewrites[] = {
        {"Take 3.wav", 200000},               // grown a little
        {"Take 7.wav", 17 * 1024 * 1024 / 2}, // grown past what is coded ahead
        {"Take 11.wav", 1000},                // cut down
    };
    std::map<std::string, std::vector<i32>> written;
    CRecordingProgress progress;
    progress.fOnBeginPhase = [&](u32 phase)
    {
        if (phase != 4)
            return;
        for (const TRewrite& rewrite : rewrites)
        {
            NSTestSupport::TWAVESpec wave;
            wave.fSamples.reserve(rewrite.fFrames);
            for (u32 frame = 0; frame < rewrite.fFrames; ++frame)
                wave.fSamples.push_back(i32(8000.0 * std::sin(double(frame) * 0.01)) + i32(frame % 7));
            WriteWAVE(takes / rewrite.fName, wave);
            written[rewrite.fName] = std::move(wave.fSamples);
        }
    };

    ASSERT_TRUE(Pack(&progress)) << DescribeAlerts(HeadlessAlerts());
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    for (const TRewrite& rewrite : rewrites)
    {
        SCOPED_TRACE(rewrite.fName);
        const NSPackingTests::TIndependentEntry* entry = FindEntry(package, std::string("Takes:") + rewrite.fName);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->fSample.has_value());
        EXPECT_EQ(entry->fSample->fChannels, 1);
        EXPECT_TRUE(entry->fSample->fSamples == written[rewrite.fName]) << "the entry is not the rewritten sample";
    }
}

// A stereo 16-bit WAVE sample of over 16 MiB, too large to be coded ahead: it is coded in its turn.
void AddLargeSample(const fs::path& file)
{
    constexpr u32 kFrames = 4'300'000;
    NSTestSupport::TWAVESpec wave;
    wave.fChannels = 2;
    wave.fSamples.reserve(std::size_t(kFrames) * 2);
    u32 noise = 7;
    for (u32 frame = 0; frame < kFrames; ++frame)
        for (u32 channel = 0; channel < 2; ++channel)
        {
            noise = noise * 1103515245u + 12345u;
            wave.fSamples.push_back(i32((frame * (channel + 3)) % 20000) - 10000 + i32((noise >> 16) & 0xFF));
        }
    WriteWAVE(file, wave);
}

// A large sample coded in its turn reports how far its coding has read it, from within the file,
// and a Stop at such a report ends the pack there, inside the file, leaving nothing.
TEST_F(PackVantleTest, ALargeSampleReportsHowFarItsCodingIsAndAStopEndsItWithinTheFile)
{
    UseSource("clean");
    const fs::path large = Scratch().Path() / "Source" / "Large.wav";
    AddLargeSample(large);
    const u64 size = fs::file_size(large);
    ASSERT_GT(size, 16u * 1024 * 1024);
    for (const bool stop : {true, false})
    {
        SCOPED_TRACE(stop ? "stopped within the file" : "packed");
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CRecordingProgress progress;
        std::vector<u64> within;
        progress.fOnContinue = [&](u32 phase, u64 done, u64 total) {
            if (phase != 4 || total != size)
                return;
            EXPECT_EQ(Narrow(progress.fLastItem), "Large.wav");
            within.push_back(done);
            if (stop && done > 0 && done < total)
                StopAsTheUserDoes();
        };
        EXPECT_EQ(Pack(&progress), !stop) << DescribeAlerts(HeadlessAlerts());
        ASSERT_FALSE(within.empty());
        EXPECT_TRUE(std::is_sorted(within.begin(), within.end()));
        if (stop)
        {
            EXPECT_LT(within.back(), size) << "the stop came at the file's end";
            EXPECT_EQ(progress.fEnded, (std::vector<u32>{0, 1, 2, 3}));
            EXPECT_TRUE(HeadlessAlerts().empty());
            EXPECT_TRUE(OutputNames().empty());
        }
        else
        {
            EXPECT_GT(std::count_if(within.begin(), within.end(), [&](u64 done) { return done > 0 && done < size; }),
                      10);
            EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 10u);
        }
    }
}

// The package's bytes with its packed date (the last field of its information, right before the
// index) left out.
std::string PackageWithoutDate(const fs::path& package)
{
    std::string bytes = ReadAll(package);
    const u32 indexStart = NSPackingTests::ReadPackageIndependently(package).fIndexStart;
    if (indexStart >= 8 && indexStart <= bytes.size())
        bytes.erase(indexStart - 8, 8);
    return bytes;
}

// Fails the first read of a file whose name ends so during one phase, as an allocation there
// would, where the read is part of a task ahead of its turn: on any thread, or only on a thread
// other than the pack's own where the pack itself reads the file in its turn as well. Or fails
// every read of it, ahead and in its turn, as memory that is gone would.
class CFailingReadAhead
{
public:
    explicit CFailingReadAhead(std::wstring nameEnd) : fTracked(std::move(nameEnd), MakeCalls()) { sSelf = this; }
    ~CFailingReadAhead() { sSelf = nullptr; }
    CFailingReadAhead(const CFailingReadAhead&) = delete;
    CFailingReadAhead& operator=(const CFailingReadAhead&) = delete;

    // Called on the pack's thread.
    void Arm(bool armed, bool onWorkersOnly, bool everyRead = false)
    {
        fPackThread = onWorkersOnly ? GetCurrentThreadId() : 0;
        fEveryRead = everyRead;
        fArmed = armed;
    }
    bool Failed() const { return fFailed; }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.ReadFile = &ReadFile;
        return calls;
    }

    static BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
    {
        if (sSelf->fArmed && GetCurrentThreadId() != sSelf->fPackThread && CTrackedFiles::Tracks(file) &&
            (!sSelf->fFailed.exchange(true) || sSelf->fEveryRead))
            throw std::bad_alloc();
        return RealWin32Calls().ReadFile(file, buffer, count, read, overlapped);
    }

    static inline CFailingReadAhead* sSelf = nullptr;
    std::atomic<DWORD> fPackThread = 0;
    std::atomic<bool> fArmed = false;
    std::atomic<bool> fEveryRead = false;
    std::atomic<bool> fFailed = false;
    CTrackedFiles fTracked;
};

HANDLE WINAPI FailToCreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Work ahead of its turn that the process cannot afford (no thread can be made; memory runs out
// in a sample's check ahead) is done in its turn instead: the pack ends as complete, with the
// package a pack with every thread and all the memory it wants makes.
TEST_F(PackVantleTest, WorkAheadThatCannotBeHadIsDoneInItsTurnWithTheSamePackage)
{
    UseSource("clean");
    AddTakes(Scratch().Path() / "Source" / "Takes");
    const u32 files = 9 + 24;
    PackClean(files);
    const std::string normal = PackageWithoutDate(Package());
    ASSERT_FALSE(normal.empty());
    const auto again = [&](const char* name, const std::function<void(CRecordingProgress&)>& fault) {
        SCOPED_TRACE(name);
        fs::remove_all(Out());
        fs::create_directories(Out());
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CRecordingProgress progress;
        fault(progress);
        ASSERT_TRUE(Pack(&progress)) << DescribeAlerts(HeadlessAlerts());
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Pack complete] The Vantle file has been packed successfully! " +
                                          std::to_string(files) + " files were added.\n");
        EXPECT_EQ(LogTexts(), "Packing complete\r\n");
        EXPECT_TRUE(PackageWithoutDate(Package()) == normal) << "the package differs from a normal pack's";
    };
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateThread = &FailToCreateThread;
        const CWin32CallsOverride noThreads(calls);
        again("no thread can be made", [](CRecordingProgress&) {});
    }
    struct TReadAhead
    {
        const char* name;
        const wchar_t* nameEnd;
        u32 phase;
        bool onWorkersOnly;
    };
    const TReadAhead readsAhead[] = {
        {"memory runs out in a sample's check ahead", L"Take 20.wav", 3, false},
        {"memory runs out in a sample's coding ahead", L"Take 20.wav", 4, true},
    };
    // Whether a worker begins the sample ahead of its turn is up to the threads' timing: on a
    // busy machine the pack can reach it first and code it in its turn. So the pack is repeated
    // until the fault met work ahead; every pack must come out complete and the same.
    constexpr int kTries = 10;
    for (const TReadAhead& readAhead : readsAhead)
    {
        bool failedAhead = false;
        for (int tries = 0; tries < kTries && !failedAhead; ++tries)
        {
            CFailingReadAhead failing(readAhead.nameEnd);
            again(readAhead.name, [&](CRecordingProgress& progress) {
                progress.fOnBeginPhase = [&](u32 phase) {
                    failing.Arm(phase == readAhead.phase, readAhead.onWorkersOnly);
                };
            });
            failedAhead = failing.Failed();
        }
        EXPECT_TRUE(failedAhead) << readAhead.name << ": no work ahead met the fault in " << kTries << " packs";
    }
}

// Memory that runs out while the pack reads a file, in whichever phase, is told as a lack of
// memory, naming no file: the file is not at fault. Once the NAME is known the log is left as far
// as the pack came. Nothing else is left, and an earlier package stays.
TEST_F(PackVantleTest, ALackOfMemoryIsToldAsOneWhicheverFileWasBeingRead)
{
    struct TCase
    {
        const char* fName;
        const wchar_t* fNameEnd;
        u32 fPhase;
        bool fNameKnown;
    };
    const TCase kCases[] = {
        {"the splash image, as the settings are read", L"\\SPLASH.JPG", 1, false},
        {"the NAME.TXT, as the settings are read", L"\\NAME.TXT", 1, false},
        {"a sample, as it is checked", L"\\Kick.aif", 3, true},
        {"a sample, as it is packed", L"\\Long 1.wav", 4, true},
    };
    UseSource("clean");
    AddLongSamples(Scratch().Path() / "Source", 1);
    const std::string stopped =
        "[Pack has been aborted] The packing of the Vantle was stopped by a lack of memory.";
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(test.fName);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        std::ofstream(Package(), std::ios::binary) << "the earlier package";
        {
            CFailingReadAhead failing(test.fNameEnd);
            CRecordingProgress progress;
            progress.fOnBeginPhase = [&](u32 phase) { failing.Arm(phase == test.fPhase, false, true); };
            EXPECT_FALSE(Pack(&progress));
            EXPECT_TRUE(failing.Failed());
        }
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  ReplaceAlert() + stopped +
                      (test.fNameKnown
                           ? " See the generated log file in the destination folder for more info.\n"
                           : " Packing is cancelled.\n"));
        EXPECT_EQ(LogTexts(), test.fNameKnown ? "Packing aborted\r\n" : "");
        EXPECT_EQ(ReadAll(Package()), "the earlier package");
        for (const fs::path& log : Logs())
            fs::remove(log);
        EXPECT_TRUE(UncheckedPackageGoneOnceFlushed());
    }
}
} // namespace
