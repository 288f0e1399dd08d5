// What a clean pack writes: every entry as its source packs it, in tree order, and the log of a
// pack that found nothing to tell.
#include "tests/packing/phases/PackVantleFixture.h"

namespace
{
using namespace NSPackVantleTests;

// Checks one clean pack from each side it shows itself on: the phases it reports, its single
// alert, the info and splash it hands back, and the files it leaves in the destination folder.
TEST_F(PackVantleTest, ACleanPackReportsTheFilesAddedAndWritesACompleteLog)
{
    UseSource("clean");
    CRecordingProgress progress;
    ASSERT_TRUE(Pack(&progress)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The ended phases must match the list above number for number, so a phase left without its
    // end, or ended out of turn, fails here.
    EXPECT_EQ(progress.fEnded, progress.fPhases);
    const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].fTitle, "Pack complete");
    EXPECT_EQ(alerts[0].fMessage, "The Vantle file has been packed successfully! 9 files were added.");
    // The splash counts as a file: the clean source holds eight samples and SPLASH.JPG, which
    // makes 9.
    EXPECT_EQ(fInfo.fFileCount, 9u);
    EXPECT_EQ(Narrow(fInfo.fName), "Test Bank");
    ASSERT_TRUE(fSplash);
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    // The whole log is compared, so a heading or blank line left over from an empty section would
    // fail.
    EXPECT_EQ(ReadAll(logs[0]), "Packing complete\r\n");
    // The package and its log: a temporary file left behind would make a third name.
    EXPECT_EQ(OutputNames().size(), 2u);
    EXPECT_TRUE(gOpenedLogs.empty());
}

TEST_F(PackVantleTest, ThePackageReadsBackInTreeOrderAndEveryEntryUnpacksToItsSource)
{
    UseSource("clean");
    const fs::path source = Scratch().Path() / "Source";
    fs::create_directory(source / "Patches");
    // The clean source has no document of its own, so this patch gives the package one entry that
    // is not a sample or the splash, and brings the entries from 9 to 10.
    std::ofstream(source / "Patches" / "Pad.brd", std::ios::binary) << BraiderPatch();
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    EXPECT_EQ(package.fName, "Test Bank");
    EXPECT_EQ(package.fComments, "First line\r\nSecond line");
    EXPECT_EQ(package.fURL, "https://example.com/bank");
    EXPECT_EQ(package.fCopyright, "Copyright 2026 Example");
    const std::map<u32, int> types = ExpectEntriesUnpackToTheirSources(package, source);
    std::vector<std::string> names;
    for (const auto& entry : package.fEntries)
    {
        names.push_back(entry.fName);
        EXPECT_EQ(entry.fFlag, entry.fName == "SPLASH.JPG" ? 1 : 0) << entry.fName;
    }
    // In each folder the subfolders come before the files: Samples:Kick.aif follows everything in
    // AIFF and WAVE, and SPLASH.JPG, at the root, comes last. Names compare by character, not by
    // number, so Tone 16 and Tone 24 precede Tone 8. The accented letters are one byte each in the
    // package, not UTF-8.
    EXPECT_EQ(names, (std::vector<std::string>{"D\xE9j\xE0 vu:Crash.wav", "Patches:Pad.brd",
                                               "Samples:AIFF:Tone 16.aif", "Samples:AIFF:Tone 24.aif",
                                               "Samples:AIFF:Tone 8.aif", "Samples:WAVE:Tone 16.wav",
                                               "Samples:WAVE:Tone 24.wav", "Samples:WAVE:Tone 8.wav",
                                               "Samples:Kick.aif", "SPLASH.JPG"}));
    // The counts add up to the ten names above: eight samples, the splash, and Pad.brd as the one
    // compressed entry.
    EXPECT_EQ(types, (std::map<u32, int>{{NSPackingTests::kIndependentSampleType, 8},
                                         {9, 1}, // the splash, a JPEG
                                         {NSPackingTests::kIndependentCompressedType, 1}}));
}

TEST_F(PackVantleTest, ASoundFontBankAndAMIDIFilePackCleanAndAreCopiedWhole)
{
    UseSource("music");
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    // Again the splash is counted, with the bank and the MIDI file.
    EXPECT_EQ(alerts[0].fMessage, "The Vantle file has been packed successfully! 3 files were added.");
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    std::vector<std::string> names;
    for (const auto& entry : package.fEntries)
        names.push_back(entry.fName);
    EXPECT_EQ(names, (std::vector<std::string>{"Banks:TimGM6mb.sf2", "Songs:Tune.mid", "SPLASH.JPG"}));
    // A SoundFont bank, a MIDI file and the splash, a JPEG.
    EXPECT_EQ(ExpectEntriesUnpackToTheirSources(package, Scratch().Path() / "Source"),
              (std::map<u32, int>{{16, 1}, {10, 1}, {9, 1}}));
}

// A folder outside the source folder reached through the shortcut Extra.lnk in it: the folder's
// sample is packed as Extra:Hat.aif, and a patch's references to it, through the shortcut or
// straight to the outside folder, both point at that entry.
TEST_F(PackVantleTest, ASampleReachedThroughAnOutsideShortcutIsPackedUnderTheShortcutsName)
{
    UseSource("clean");
    const fs::path source = Scratch().Path() / "Source";
    MakeFolder("Elsewhere");
    // Hat.aif is a copy of Kick.aif, so the frames unpacked from it can be checked against those
    // of a sample inside the source folder.
    fs::copy_file(source / "Samples" / "Kick.aif", Scratch().Path() / "Elsewhere" / "Hat.aif");
    WinShortcut(FolderPath("Elsewhere"), FilePath("Source/Extra.lnk"));
    // The number in each reference is how many folders it climbs from the patch's own,
    // Source/Patches. One step reaches Source, and from there Extra/Hat.aif through the shortcut;
    // two steps reach the scratch folder, and from there Elsewhere/Hat.aif directly.
    const H::TBytes patch =
        H::FORM("PTCH", {H::Chunk("PRMS", H::Text("prm")),
                         H::CAT("REFS", {H::RelativeREFE("through", 1, {"Extra", "Hat.aif"}),
                                         H::RelativeREFE("outside", 2, {"Elsewhere", "Hat.aif"})})});
    AddPatch(patch);
    // The nine files of the clean source, Hat.aif and the patch make 11.
    const NSPackingTests::TIndependentPackage package = PackClean(11);
    const NSPackingTests::TIndependentEntry* hat = FindEntry(package, "Extra:Hat.aif");
    ASSERT_NE(hat, nullptr);
    ASSERT_TRUE(hat->fSample);
    EXPECT_TRUE(hat->fSample->fSamples == SourceFrames("Samples:Kick.aif", 16))
        << "the outside sample's frames";
    const NSPackingTests::TIndependentEntry* packed = FindEntry(package, "Patches:Lead.crv");
    ASSERT_NE(packed, nullptr);
    int relocated = 0;
    ExpectDocumentRelocated(
        packed->fContent, patch,
        [&](const CSF10ReferenceChunk& reference)
        {
            // Both references must end as one step up and then Extra, Hat.aif. The first already
            // reads so; the second has to change from two steps and Elsewhere. The counter tells
            // which name to expect, as the references come in document order.
            ExpectRelocated(reference, relocated == 0 ? "through" : "outside", {"Extra", "Hat.aif"}, 1);
            ++relocated;
        });
    // The checks in the callback prove nothing if it is not called, so the number of calls is
    // checked too.
    EXPECT_EQ(relocated, 2);
}

// Sliced loops of each loop extension are copied whole under their own packed types, and a patch's
// reference to a loop is relocated like a sample's and stays a loop reference. A loop without
// slices fails verification.
TEST_F(PackVantleTest, LoopFilesArePackedWholeAsTheirTypeAndLoopReferencesRelocated)
{
    struct TLoopCase
    {
        const char* fName;
        u32 fPackedType;
        // One number for each slice, its length in frames; an empty list makes a loop without
        // slices.
        std::vector<u32> fSliceFrames;
    };
    // The packed type follows the extension: kv2 and kiv2 share type 6, while kiv and cpw have
    // their own.
    const TLoopCase loops[] = {
        {"Beat.kiv", 7, {300, 200}},
        {"Groove.kv2", 6, {120}},
        {"Roll.kiv2", 6, {64, 64, 64}},
        {"Chop.cpw", 12, {90, 10}},
    };
    UseSource("clean");
    const fs::path folder = Scratch().Path() / "Source" / "Loops";
    fs::create_directory(folder);
    for (const TLoopCase& loop : loops)
    {
        const std::vector<u8> bytes = NSTestSupport::MakeLoopFile(2, loop.fSliceFrames);
        std::ofstream(folder / loop.fName, std::ios::binary) << Bytes(bytes);
    }
    const H::TBytes patch = H::FORM(
        "PTCH", {H::CAT("REFS", {H::RelativeREFE("beat", 1, {"Loops", "Beat.kiv"}, kSampleReferenceLoop)})});
    AddPatch(patch);
    // Nine files of the clean source, four loops and the patch make 14.
    const NSPackingTests::TIndependentPackage package = PackClean(14);
    for (const TLoopCase& loop : loops)
    {
        SCOPED_TRACE(loop.fName);
        const NSPackingTests::TIndependentEntry* entry =
            FindEntry(package, std::string("Loops:") + loop.fName);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->fPackedType, loop.fPackedType);
        EXPECT_TRUE(Bytes(entry->fContent) == ReadAll(folder / loop.fName))
            << "the entry differs from its source";
    }
    const NSPackingTests::TIndependentEntry* packed = FindEntry(package, "Patches:Lead.crv");
    ASSERT_NE(packed, nullptr);
    ExpectDocumentRelocated(packed->fContent, patch,
                            [](const CSF10ReferenceChunk& reference)
                            {
                                ExpectRelocated(reference, "beat", {"Loops", "Beat.kiv"}, 1);
                                // Relocation rewrites the path only; a reference that came back as
                                // a plain sample's would fail here.
                                EXPECT_EQ(reference.fSampleType, u32(kSampleReferenceLoop));
                            });

    // Added only after the clean pack above, so this loop is the one thing in the source that can
    // fail the second pack.
    std::ofstream(folder / "Empty.kiv", std::ios::binary) << Bytes(NSTestSupport::MakeLoopFile(2, {}));
    // The first pack left its package and log here; emptying the folder leaves the aborted pack's
    // log as the only one to read.
    fs::remove_all(Out());
    MakeFolder("Out");
    // Starts the record of alerts anew, so the first pack's completion alert is not taken for one
    // of the second's.
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    // The log names the file by its path with slashes, where an entry's name in the package has
    // colons.
    EXPECT_EQ(PackAborted(),
              "Failed validating:\r\n    Loops/Empty.kiv\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
}
} // namespace
