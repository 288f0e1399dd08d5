// The check of the finished package: every entry read back and checked, a broken one failing the
// check at its own entry, and a package that fails never replacing the earlier one.
#include "tests/packing/phases/PackVantleFixture.h"

namespace
{
using namespace NSPackVantleTests;

// The packed samples of the finished package are checked ahead of their turn as well; an entry
// broken on disk fails the check at that entry.
// Overwrites the entry's bytes in the package file with ones, as a disk that fails would.
void DamageEntry(const fs::path& packageFile, const std::string& name)
{
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(packageFile);
    const NSPackingTests::TIndependentEntry* entry = FindEntry(package, name);
    ASSERT_NE(entry, nullptr);
    std::fstream file(packageFile, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(package.fDataStart) + entry->fOffset);
    const std::string ones(entry->fSize, '\xFF');
    file.write(ones.data(), std::streamsize(ones.size()));
    ASSERT_TRUE(file.good());
}

// Gives the entry another name of the same length in the package's index, so that what refers
// to it inside the package no longer finds it.
void RenameEntry(const fs::path& packageFile, const std::string& name, const std::string& newName)
{
    ASSERT_EQ(name.size(), newName.size());
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(packageFile);
    std::string bytes = ReadAll(packageFile);
    const std::size_t at = bytes.find(name, package.fIndexStart);
    ASSERT_LT(at + name.size(), std::size_t(package.fDataStart));
    std::fstream file(packageFile, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(at));
    file.write(newName.data(), std::streamsize(newName.size()));
    ASSERT_TRUE(file.good());
}

// The packed samples of the finished package are checked ahead of their turn as well; an entry
// broken on disk fails the check at that entry, and the broken package never takes its name.
TEST_F(PackVantleTest, APackedSampleBrokenInTheFinishedPackageFailsTheCheckAtThatEntry)
{
    UseSource("clean");
    CRecordingProgress progress;
    progress.fOnBeginPhase = [&](u32 phase)
    {
        if (phase == 8)
            DamageEntry(UncheckedPackage(), "Samples:AIFF:Tone 16.aif");
    };

    EXPECT_FALSE(Pack(&progress));
    ExpectFailedInTheCheckAt(progress, "Samples:AIFF:Tone 16.aif");
}

// Entries of one name in the finished package (a shortcut named as its sibling): one broken fails
// the check at its own entry, whichever of them it is, named as its row spells it.
TEST_F(PackVantleTest, AnEntryBrokenBesideItsNamesakeFailsTheCheckAtThatEntry)
{
    for (const char* broken : {"Samples:Kick.aif", "Samples:KICK.AIF"})
    {
        SCOPED_TRACE(broken);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        for (const char* folder : {"Source", "Elsewhere"})
            fs::remove_all(Scratch().Path() / folder);
        UseSource("clean");
        AddShortcutsNamedAsSiblings("KICK.AIF");
        CRecordingProgress progress;
        progress.fOnBeginPhase = [&](u32 phase)
        {
            if (phase == 8)
                DamageEntry(UncheckedPackage(), broken);
        };

        EXPECT_FALSE(Pack(&progress));
        ExpectFailedInTheCheckAt(progress, broken);
    }
}

// The package file as a disk that gives back other bytes than were written gives it back: every
// read of it holds a 0 at one offset (fChannelsAt), the channel count of one entry's KORB header.
struct TDamagedReadBack
{
    std::atomic<i64> fChannelsAt{-1};
    std::atomic<u32> fDamagedReads{0};
} gDamagedReadBack;

BOOL WINAPI DamagedReadBackReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read,
                                    LPOVERLAPPED overlapped)
{
    bool package = CTrackedFiles::Tracks(file);
    LARGE_INTEGER at{};
    if (package && (overlapped != nullptr || !RealWin32Calls().SetFilePointerEx(file, {}, &at, FILE_CURRENT)))
    {
        ADD_FAILURE() << "the package file is read at an offset the test cannot see";
        package = false;
    }
    const BOOL result = RealWin32Calls().ReadFile(file, buffer, count, read, overlapped);
    const i64 channelsAt = gDamagedReadBack.fChannelsAt;
    if (package && result && at.QuadPart <= channelsAt && channelsAt < at.QuadPart + i64(*read))
    {
        static_cast<u8*>(buffer)[channelsAt - at.QuadPart] = 0;
        ++gDamagedReadBack.fDamagedReads;
    }
    return result;
}

// A packed sample whose header reads back with 0 channels while it is checked behind its writer
// fails that check before a frame is decoded, and fails the package's check at that entry: the
// pack ends with the entry's bad-format alert, and the process lives on.
TEST_F(PackVantleTest, APackedSampleWhoseHeaderReadsBackDamagedFailsTheCheckAtThatEntry)
{
    const std::string name = "Samples:Noise.wav";
    UseSource("clean");
    // Noise, which codes to about its own size: large enough to be checked behind its writer.
    NSTestSupport::TWAVESpec wave;
    u32 noise = 1;
    for (u32 frame = 0; frame < 40000; ++frame)
    {
        noise = noise * 1103515245u + 12345u;
        wave.fSamples.push_back(i32(i16(noise >> 16)));
    }
    WriteWAVE(Scratch().Path() / "Source" / "Samples" / "Noise.wav", wave);
    const NSPackingTests::TIndependentPackage clean = PackClean(10);
    const NSPackingTests::TIndependentEntry* entry = FindEntry(clean, name);
    ASSERT_NE(entry, nullptr);
    ASSERT_GE(entry->fSize, 32u * 1024) << "checked behind its writer";
    ASSERT_EQ(entry->fBytes.at(0), 0xBC) << "a version 1.0.0 header in its short form";
    ASSERT_EQ(entry->fBytes.at(12), 1)
        << "the channel count, after the version, frames, key, tune and loop mode";
    fs::remove_all(Out());
    fs::create_directories(Out());
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);

    gDamagedReadBack.fChannelsAt = i64(clean.fDataStart) + entry->fOffset + 12;
    gDamagedReadBack.fDamagedReads = 0;
    u32 damagedWhilePacking = 0;
    CRecordingProgress progress;
    progress.fOnBeginPhase = [&](u32 phase)
    {
        if (phase == 5)
            damagedWhilePacking = gDamagedReadBack.fDamagedReads;
    };
    {
        TWin32Calls calls = RealWin32Calls();
        calls.ReadFile = &DamagedReadBackReadFile;
        const CTrackedFiles damaged(L"\\~Test Bank.vtl.packing.tmp", calls);
        EXPECT_FALSE(Pack(&progress));
    }
    gDamagedReadBack.fChannelsAt = -1;
    EXPECT_GE(damagedWhilePacking, 1u) << "the check behind the writer read the damaged header";
    EXPECT_GT(gDamagedReadBack.fDamagedReads, damagedWhilePacking) << "the package's check read it again";
    EXPECT_EQ(Narrow(progress.fLastItem), name);
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), BadFormatAlert(name));
    EXPECT_TRUE(OutputEmptyOnceFlushed()) << "no package, no temporary file and no log";
}

// A pack whose check fails leaves the package's flush running alone (it lets go of the file in
// its own time), so a thread of the pack may still call the test's file hooks after the test has
// let go of them, between two tests or in the next one: they then track nothing, and the file
// opens.
TEST_F(PackVantleTest, FileHooksCalledAfterTheTestLetGoOfThemTrackNothing)
{
    const fs::path file = Out() / "~late.packing.tmp";
    decltype(TWin32Calls::CreateFileW) hookTakenEarlier = nullptr;
    {
        const CTrackedFiles tracked(L".packing.tmp", RealWin32Calls());
        hookTakenEarlier = Win32Calls().CreateFileW;
    }
    const HANDLE opened = hookTakenEarlier(file.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(opened, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CTrackedFiles::Tracks(opened));
    CloseHandle(opened);
    const CTrackedFiles next(L".packing.tmp", RealWin32Calls());
    EXPECT_FALSE(CTrackedFiles::Tracks(opened)) << "a handle opened before the hooks is not theirs";
}

// Reads of the package's entries that cover one offset fail, as a bad sector of the disk would;
// reads that begin before the entries (the header and the index) are left alone.
struct TFailingReadBack
{
    std::atomic<i64> fEntriesAt{-1};
    std::atomic<i64> fFailAt{-1};
} gFailingReadBack;

BOOL WINAPI FailingReadBackReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    LARGE_INTEGER at{};
    const i64 failAt = gFailingReadBack.fFailAt;
    if (CTrackedFiles::Tracks(file) && overlapped == nullptr &&
        RealWin32Calls().SetFilePointerEx(file, {}, &at, FILE_CURRENT) && at.QuadPart >= gFailingReadBack.fEntriesAt &&
        at.QuadPart <= failAt && failAt < at.QuadPart + i64(count))
    {
        SetLastError(ERROR_CRC);
        return FALSE;
    }
    return RealWin32Calls().ReadFile(file, buffer, count, read, overlapped);
}

// The small entries that the package's check reads back on its own thread are read many at a
// time; a read that fails or brings back damaged bytes still ends the pack at the one entry whose
// bytes they are, with the alert a read of that entry alone gives, and the entries before it pass.
TEST_F(PackVantleTest, ASmallEntryReadBackWithOthersFailsTheCheckAtItsOwnEntry)
{
    UseSource("clean");
    const NSPackingTests::TIndependentPackage clean = PackClean(9);
    // The last small packed sample: the entries before it are read back with it.
    const NSPackingTests::TIndependentEntry* small = nullptr;
    for (const NSPackingTests::TIndependentEntry& entry : clean.fEntries)
        if (entry.fSize < 4096 && entry.fBytes.size() > 12 && entry.fBytes[0] == 0xBC && entry.fBytes[12] == 1)
            small = &entry;
    ASSERT_NE(small, nullptr);
    ASSERT_NE(small, &clean.fEntries.front());
    const i64 channelsAt = i64(clean.fDataStart) + small->fOffset + 12;
    const std::string name = small->fName;

    struct TCase
    {
        const char* fWhat;
        BOOL(WINAPI* fReadFile)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
        std::string fAlert;
    };
    const TCase cases[] = {
        {"damaged bytes", &DamagedReadBackReadFile, BadFormatAlert(name)},
        {"a failing read", &FailingReadBackReadFile,
         "[File error] There was a problem with the file \xE2\x80\x9C" + name + "\xE2\x80\x9D. Packing is cancelled.\n"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.fWhat);
        fs::remove_all(Out());
        fs::create_directories(Out());
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        gDamagedReadBack.fChannelsAt = channelsAt;
        gFailingReadBack.fEntriesAt = clean.fDataStart;
        gFailingReadBack.fFailAt = channelsAt;
        CRecordingProgress progress;
        {
            TWin32Calls calls = RealWin32Calls();
            calls.ReadFile = c.fReadFile;
            const CTrackedFiles damaged(L"\\~Test Bank.vtl.packing.tmp", calls);
            EXPECT_FALSE(Pack(&progress));
        }
        gDamagedReadBack.fChannelsAt = -1;
        gFailingReadBack.fFailAt = -1;
        EXPECT_EQ(Narrow(progress.fLastItem), name);
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), c.fAlert);
        EXPECT_TRUE(OutputEmptyOnceFlushed());
    }
}

// A package whose header or index cannot be read back for its check fails the pack with the alert
// that names the package, whichever reading fails: the header or the index as the package's reader
// takes them, or the index as it is read again for the entries' checks. Nothing is left behind.
TEST_F(PackVantleTest, APackageWhoseHeaderOrIndexCannotBeReadBackIsNamedInItsAlert)
{
    UseSource("clean");
    const NSPackingTests::TIndependentPackage clean = PackClean(9);
    struct TCase
    {
        const char* fName;
        // The reads fail once the package is complete, or only once its reader has read header
        // and index (before the check's phase begins).
        bool fAfterTheReader;
        i64 fFailAt;
    };
    const TCase cases[] = {
        {"the header", false, 300},
        {"the index, as the reader reads it", false, i64(clean.fIndexStart) + 2},
        {"the index, read again for the entries", true, i64(clean.fIndexStart) + 2},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.fName);
        fs::remove_all(Out());
        fs::create_directories(Out());
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        gFailingReadBack.fEntriesAt = 0;
        CRecordingProgress progress;
        const auto arm = [&] { gFailingReadBack.fFailAt = c.fFailAt; };
        progress.fOnEndPhase = [&](u32 phase)
        {
            if (phase == 7 && !c.fAfterTheReader)
                arm();
        };
        progress.fOnBeginPhase = [&](u32 phase)
        {
            if (phase == 8 && c.fAfterTheReader)
                arm();
        };
        {
            TWin32Calls calls = RealWin32Calls();
            calls.ReadFile = &FailingReadBackReadFile;
            const CTrackedFiles failing(L"\\~Test Bank.vtl.packing.tmp", calls);
            EXPECT_FALSE(Pack(&progress));
        }
        gFailingReadBack.fFailAt = -1;
        EXPECT_EQ(
            DescribeAlerts(HeadlessAlerts()),
            "[Vantle could not be checked] The Vantle file \xE2\x80\x9C" + Narrow(FolderPath("Out")) +
                "Test Bank.vtl\xE2\x80\x9D could not be read back to be checked. Packing is cancelled.\n");
        EXPECT_TRUE(OutputEmptyOnceFlushed()) << "no package, no temporary file and no log";
    }
    gFailingReadBack.fEntriesAt = -1;
}

// A package that fails its check, in each way the check can fail, leaves an earlier package of
// its name byte for byte as it was, and without one nothing under the name; no temporary file is
// left, here or in the temporary folder, and the alert is the one of the failure.
TEST_F(PackVantleTest, APackageFailingItsCheckNeverReplacesTheEarlierOne)
{
    struct TCheckFailure
    {
        const char* fName;
        std::function<void(CRecordingProgress&)> fPrepare;
        std::string fAlerts;
        std::size_t fLogs;
    };
    const std::string badFormat = BadFormatAlert("Samples:AIFF:Tone 16.aif");
    const std::string aborted = "[Pack has been aborted] Problems were encountered during the packing of the "
                                "Vantle. See the generated log file in the destination folder for more info.\n";
    const TCheckFailure failures[] = {
        {"an entry damaged as the check begins",
         [&](CRecordingProgress& progress)
         {
             progress.fOnBeginPhase = [&](u32 phase)
             {
                 if (phase == 8)
                     DamageEntry(UncheckedPackage(), "Samples:AIFF:Tone 16.aif");
             };
         },
         badFormat, 0},
        {"a reference broken inside the package",
         [&](CRecordingProgress& progress)
         {
             AddPatch(PatchUsingTheCleanSamples());
             progress.fOnBeginPhase = [&](u32 phase)
             {
                 if (phase == 8)
                     RenameEntry(UncheckedPackage(), "Samples:Kick.aif", "Samples:Kicc.aif");
             };
         },
         aborted, 1},
        {"a stop during the check",
         [](CRecordingProgress& progress)
         {
             progress.fStopPhase = 8;
             progress.fStopItem = 2;
         },
         "", 0},
    };
    const std::string earlier = "the earlier package";
    const std::string replaceAlert = "[File already exists] The file \xE2\x80\x9CTest Bank.vtl\xE2\x80\x9D already "
                                     "exists, do you want to replace it?\n";
    for (const TCheckFailure& failure : failures)
    {
        for (const bool hasEarlier : {true, false})
        {
            SCOPED_TRACE(testing::Message() << failure.fName << (hasEarlier ? ", earlier package" : ", none before"));
            fs::remove_all(Scratch().Path() / "Source");
            fs::remove_all(Out());
            fs::create_directories(Out());
            UseSource("clean");
            if (hasEarlier)
                std::ofstream(Package(), std::ios::binary) << earlier;
            const std::vector<std::string> temporaryBefore = TemporaryFolderNames();
            ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
            CRecordingProgress progress;
            failure.fPrepare(progress);

            // Each ends as every abort does, after its alert.
            EXPECT_FALSE(Pack(&progress));
            EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
            EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), (hasEarlier ? replaceAlert : "") + failure.fAlerts);
            if (hasEarlier)
            {
                EXPECT_TRUE(ReadAll(Package()) == earlier) << "the earlier package was changed";
            }
            else
            {
                EXPECT_FALSE(fs::exists(Package()));
            }
            EXPECT_TRUE(UncheckedPackageGoneOnceFlushed());
            EXPECT_EQ(OutputNames().size(), (hasEarlier ? 1u : 0u) + failure.fLogs) << "the earlier package and the log";
            EXPECT_EQ(Logs().size(), failure.fLogs);
            // No package was kept, so no log calls the pack complete.
            for (const fs::path& log : Logs())
                EXPECT_TRUE(ReadAll(log).ends_with("\r\nPacking aborted\r\n")) << ReadAll(log);
            EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
        }
    }
}

// Damages, on its way into the package file, the packed sample whose stream begins with the
// given bytes: its writes are replaced by bytes of 0xFF, as a failing disk might.
class CDamagingPackageWrites
{
public:
    explicit CDamagingPackageWrites(std::vector<u8> streamStart)
        : fStreamStart(std::move(streamStart)), fTracked(L".packing.tmp", MakeCalls())
    {
        sSelf = this;
    }
    ~CDamagingPackageWrites() { sSelf = nullptr; }
    CDamagingPackageWrites(const CDamagingPackageWrites&) = delete;
    CDamagingPackageWrites& operator=(const CDamagingPackageWrites&) = delete;

    bool Damaged() const { return fDamaged; }

private:
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.WriteFile = &WriteFile;
        return calls;
    }

    static BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
    {
        const auto* bytes = static_cast<const u8*>(buffer);
        const std::vector<u8>& start = sSelf->fStreamStart;
        if (CTrackedFiles::Tracks(file) && count >= start.size() && std::equal(start.begin(), start.end(), bytes))
        {
            sSelf->fDamaged = true;
            const std::vector<u8> ones(count, 0xFF);
            return RealWin32Calls().WriteFile(file, ones.data(), count, written, overlapped);
        }
        return RealWin32Calls().WriteFile(file, buffer, count, written, overlapped);
    }

    static inline CDamagingPackageWrites* sSelf = nullptr;
    std::vector<u8> fStreamStart;
    bool fDamaged = false;
    CTrackedFiles fTracked;
};

// A sample damaged as it reaches the package, among samples that are coded and checked on
// worker threads while the pack goes on, fails the package's check at that entry, in its turn,
// with the alert of a damaged entry, after the entries before it have passed.
TEST_F(PackVantleTest, ASampleFailingItsCheckAmongSamplesCheckedAheadFailsTheCheckAtThatEntry)
{
    UseSource("clean");
    const fs::path takes = Scratch().Path() / "Source" / "Takes";
    AddTakes(takes);
    // One frame short of the others: its stream alone begins with this version and frame count.
    NSTestSupport::TWAVESpec wave;
    wave.fChannels = 2;
    for (u32 frame = 0; frame < 44100 * 2 - 1; ++frame)
        for (u32 channel = 0; channel < 2; ++channel)
            wave.fSamples.push_back(i32(9000.0 * std::sin(double(frame) * 0.02 * (channel + 1))));
    WriteWAVE(takes / "Take 12b.wav", wave);
    CRecordingProgress progress;

    CDamagingPackageWrites damage({0xBC, 1, 0, 0, 0, 0x00, 0x01, 0x58, 0x87});
    EXPECT_FALSE(Pack(&progress));
    EXPECT_TRUE(damage.Damaged());
    ExpectFailedInTheCheckAt(progress, "Takes:Take 12b.wav");
}

// Packed samples of a few KiB are checked in the package's check by workers, several to a
// hand-off; one of them broken on disk as the check begins, among the others, fails the check at
// that entry, in its turn, with the alert of a damaged entry.
TEST_F(PackVantleTest, ASmallSampleBrokenAmongSmallSamplesCheckedTogetherFailsTheCheckAtThatEntry)
{
    UseSource("clean");
    const fs::path shots = Scratch().Path() / "Source" / "Shots";
    fs::create_directories(shots);
    u32 noise = 7;
    for (u32 shot = 0; shot < 40; ++shot)
    {
        NSTestSupport::TWAVESpec wave;
        for (u32 frame = 0; frame < 3000 + 150 * shot; ++frame)
        {
            noise = noise * 1103515245u + 12345u;
            wave.fSamples.push_back(i32(9000.0 * std::sin(double(frame) * 0.05)) + i32((noise >> 16) & 0x7FF) - 1024);
        }
        WriteWAVE(shots / ("Shot " + std::to_string(10 + shot) + ".wav"), wave);
    }
    for (const char* broken : {"Shots:Shot 10.wav", "Shots:Shot 31.wav", "Shots:Shot 49.wav"})
    {
        SCOPED_TRACE(broken);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CRecordingProgress progress;
        progress.fOnBeginPhase = [&](u32 phase)
        {
            if (phase != 8)
                return;
            const NSPackingTests::TIndependentPackage package =
                NSPackingTests::ReadPackageIndependently(UncheckedPackage());
            const NSPackingTests::TIndependentEntry* entry = FindEntry(package, broken);
            ASSERT_NE(entry, nullptr);
            EXPECT_GE(entry->fSize, 4u * 1024) << "checked in its turn, not by a worker";
            EXPECT_LT(entry->fSize, 32u * 1024) << "checked alone by a worker";
            DamageEntry(UncheckedPackage(), broken);
        };
        EXPECT_FALSE(Pack(&progress));
        ExpectFailedInTheCheckAt(progress, broken);
    }
}
} // namespace
