// The source tree and what it says: information files, settings, devices, shortcuts, names and
// listings, and the logs and alerts that tell of them.
#include "tests/packing/phases/PackVantleFixture.h"
#include "tests/support/CutShellPath.h"

#include "base/TextCompare.h"
#include "content/vfs/ItemDatabase.h"
#include "packing/phases/CollectPhases.h"
#include "packing/phases/PackageFilePhases.h"

namespace
{
using namespace NSPackVantleTests;
using NSContentTests::CNamedItem;

// A patch for a prohibited device that also holds another prohibited device: by default the pack
// completes with a warning and a log line naming both; skipping leaves the patch out but still
// logs it; without the warning the pack is clean.
TEST_F(PackVantleTest, APatchUsingProhibitedDevicesIsLoggedAndLeftOutWhenAsked)
{
    struct TProhibitedCase
    {
        const char* fName;
        const char* fSettings;
        u32 fFiles;
        bool fWarned;
        bool fPatchPacked;
    };
    const TProhibitedCase cases[] = {
        {"warned by default", "", 10, true, true},
        {"skipped", "SKIP_PROHIBITED_DEVICES=\"Yes\"\r\n", 9, true, false},
        {"not warned", "WARN_ABOUT_PROHIBITED_DEVICES=\"No\"\r\n", 10, false, true},
    };
    const H::TBytes deviceList = H::CAT("DEVL", {H::FORM("DEVC", {H::DeviceDescription("Hallwick Echo")})});
    const H::TBytes patch =
        H::FORM("PTCH", {H::PatchDescription("Carvel Analog Synth"),
                         H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", "Kick.aif"})}), deviceList});
    for (const TProhibitedCase& c : cases)
    {
        SCOPED_TRACE(c.fName);
        fs::remove_all(Scratch().Path() / "Source");
        fs::remove_all(Out());
        MakeFolder("Out");
        UseSource("clean");
        AddPatch(patch);
        std::ofstream(Scratch().Path() / "Source" / "INFO.TXT", std::ios::binary)
            << "PROHIBITED_DEVICES=\"Carvel Analog Synth,Hallwick Echo\"\r\n"
            << c.fSettings;
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
        const std::string files = std::to_string(c.fFiles);
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  c.fWarned
                      ? "[Pack complete] The Vantle file has been packed sucessfully (" + files +
                            " files in the Vantle). See the generated log file in the destination folder "
                            "for more info.\n"
                      : "[Pack complete] The Vantle file has been packed successfully! " + files +
                            " files were added.\n");
        EXPECT_EQ(LogTexts(), c.fWarned
                                  ? "Files that references prohibited device types:\r\n"
                                    "    Patches/Lead.crv uses the following prohibited device type(s): "
                                    "Carvel Analog Synth, Hallwick Echo\r\n"
                                    "\r\n\r\n\r\n\r\n\r\n"
                                    "Packing complete\r\n"
                                  : "Packing complete\r\n");
        const NSPackingTests::TIndependentPackage package =
            NSPackingTests::ReadPackageIndependently(Package());
        EXPECT_EQ(package.fFileCount, c.fFiles);
        bool patchPacked = false;
        for (const auto& entry : package.fEntries)
            patchPacked = patchPacked || entry.fName == "Patches:Lead.crv";
        EXPECT_EQ(patchPacked, c.fPatchPacked);
    }
}

TEST_F(PackVantleTest, WarningsEndWithAlert6AndALogOfTheUnusedSamples)
{
    UseSource("warnings");
    ASSERT_TRUE(TrellisHeadless_QueueAlertAnswer(kAlertAnswerNextToLastButton) == kTrellisOK);
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].fMessage,
              "The Vantle file has been packed sucessfully (6 files in the Vantle). See the "
              "generated log file in the destination folder for more info.");
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(ReadAll(logs[0]), "\r\nUnreferenced samples:\r\n"
                                "    D\xC3\xA9j\xC3\xA0 vu/Crash.wav\r\n"
                                "    Samples/AIFF/Tone 16.aif\r\n"
                                "    Samples/AIFF/Tone 24.aif\r\n"
                                "    Samples/AIFF/Tone 8.aif\r\n"
                                "    Samples/Kick.aif\r\n"
                                "\r\n\r\n\r\n\r\n\r\n"
                                "Packing complete\r\n");
    EXPECT_EQ(gOpenedLogs.size(), 1u);
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fEntries.size(), 6u);
}

TEST_F(PackVantleTest, AFailedFileAbortsWithAlert7AndALogAndLeavesNoPackage)
{
    UseSource("broken");
    EXPECT_EQ(PackAborted(),
              "Failed validating:\r\n    Samples/Cut.aif\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
    EXPECT_TRUE(gOpenedLogs.empty());
}

// Windows lets a name hold a surrogate that is half of no pair (Wine does not make such a file):
// the listing of Samples on disk shows one more file, Odd<D800>.wav, which the walk does not see.
// It is named among the failed files with U+FFFD in its surrogate's place, as any other name is.
HANDLE gSamplesListing = INVALID_HANDLE_VALUE;

bool gOddFileShown = false;

HANDLE WINAPI ListSamplesWithOddName(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found,
                                     FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags)
{
    const HANDLE listing = RealWin32Calls().FindFirstFileExW(pattern, level, found, search, filter, flags);
    const std::wstring asked(pattern);
    if (asked.size() >= 10 && asked.compare(asked.size() - 10, 10, L"\\Samples\\*") == 0)
    {
        gSamplesListing = listing;
        gOddFileShown = false;
    }
    return listing;
}

BOOL WINAPI NextWithOddName(HANDLE listing, LPWIN32_FIND_DATAW found)
{
    if (RealWin32Calls().FindNextFileW(listing, found))
        return TRUE;
    if (listing != gSamplesListing || gOddFileShown || GetLastError() != ERROR_NO_MORE_FILES)
        return FALSE;
    gOddFileShown = true;
    *found = WIN32_FIND_DATAW{};
    found->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    const wchar_t name[] = {L'O', L'd', L'd', wchar_t(0xD800), L'.', L'w', L'a', L'v', 0};
    std::copy(std::begin(name), std::end(name), found->cFileName);
    return TRUE;
}

TEST_F(PackVantleTest, AFileWhoseNameHoldsAnUnpairedSurrogateIsNamedAsAnyOther)
{
    UseSource("clean");
    TWin32Calls calls = RealWin32Calls();
    calls.FindFirstFileExW = ListSamplesWithOddName;
    calls.FindNextFileW = NextWithOddName;
    const CWin32CallsOverride oddName(calls);
    EXPECT_EQ(PackAborted(), "Failed validating:\r\n    Samples/Odd\xEF\xBF\xBD.wav\r\n\r\n\r\n\r\n\r\n\r\n"
                             "Packing aborted\r\n");
    EXPECT_TRUE(gOddFileShown);
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
}

// The shell hands over the path of Samples/Kick.aif as a path longer than a path may be, whose
// first 259 units are the path of a sibling of another sound: Kick.aif is named as a file that
// cannot be packed, and the sibling's sound is in no entry of its name.
TEST_F(PackVantleTest, AFileWhosePathComesCutIsNamedAndNoOtherFileIsPackedInItsPlace)
{
    UseSource("clean");
    const fs::path samples = Scratch().Path() / "Source" / "Samples";
    const TUTF16String samplesPath = FolderPath("Source") + Text("Samples\\");
    const std::size_t longestPath = MAX_PATH - 1;
    const std::string sibling = std::string(longestPath - samplesPath.size() - 8, 'K') + "Kick.aif";
    fs::copy_file(samples / "AIFF" / "Tone 16.aif", samples / sibling);
    ASSERT_EQ((samplesPath + Text(sibling)).size(), longestPath);
    const NSTestSupport::CCutShellPath cut(samplesPath + Text("Kick.aif"), samplesPath + Text(sibling + "f"));
    EXPECT_EQ(PackAborted(), "Failed validating:\r\n    Samples/Kick.aif\r\n\r\n\r\n\r\n\r\n\r\n"
                             "Packing aborted\r\n");
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
}

// Answers the output folder's names after the pack, which must have ended silently after the
// one alert expected.
struct TSetupCase
{
    const char* fName;
    void (*fPrepare)(const fs::path& source);
    const char* fTitle;
    const char* fMessage;
};

TEST_F(PackVantleTest, SetupFailuresShowTheirAlertAndLeaveNothing)
{
    const TSetupCase cases[] = {
        {"no name", [](const fs::path& source) { fs::remove(source / "NAME.TXT"); }, "No name for Vantle",
         nullptr},
        // Lines of blanks alone after the first line are no part of the text: nothing is left.
        {"a NAME.TXT of an empty line and a line of blanks",
         [](const fs::path& source) { std::ofstream(source / "NAME.TXT", std::ios::binary) << "\r\n  \r\n"; },
         "No name for Vantle", nullptr},
        {"no splash", [](const fs::path& source) { fs::remove(source / "SPLASH.JPG"); },
         "No splash for Vantle", nullptr},
        {"splash of the wrong size",
         [](const fs::path& source)
         {
             fs::copy_file(PackFixtures() / "splash-64x48.jpg", source / "SPLASH.JPG",
                           fs::copy_options::overwrite_existing);
         },
         "Bad format for Vantle splash",
         "The splash image (Splash.jpg) must be a JPEG with the size 64x64 pixels. Cancelling."},
        {"splash of the wrong size whose data is cut short",
         [](const fs::path& source)
         {
             // Cut two bytes into its scan: its size is refused before its rows are decoded.
             std::ifstream fixture(PackFixtures() / "splash-64x48.jpg", std::ios::binary);
             std::string splash((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
             const size_t scan = splash.find("\xFF\xDA");
             ASSERT_NE(scan, std::string::npos);
             splash.resize(scan + 2 + (u8(splash[scan + 2]) << 8 | u8(splash[scan + 3])) + 2);
             std::ofstream(source / "SPLASH.JPG", std::ios::binary) << splash;
         },
         "Bad format for Vantle splash",
         "The splash image (Splash.jpg) must be a JPEG with the size 64x64 pixels. Cancelling."},
        {"splash that is no JPEG",
         [](const fs::path& source)
         { std::ofstream(source / "SPLASH.JPG", std::ios::binary) << "not a jpeg"; },
         "Bad format for Vantle splash",
         "The splash image (Splash.jpg) must be a JPEG with the size 64x64 pixels. Cancelling."},
        // Its SKIP_ITEM past the largest size an information file may have would be lost.
        {"INFO.TXT over the largest size",
         [](const fs::path& source)
         {
             std::ofstream(source / "INFO.TXT", std::ios::binary)
                 << "NAME=\"Test Bank\"\r\n" << std::string(1050000, ' ') << "\r\nSKIP_ITEM=\"Samples\"\r\n";
         },
         "Information file too large", nullptr},
    };
    for (const TSetupCase& c : cases)
    {
        SCOPED_TRACE(c.fName);
        fs::remove_all(Scratch().Path() / "Source");
        UseSource("clean");
        c.fPrepare(Scratch().Path() / "Source");
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        EXPECT_FALSE(Pack(nullptr));
        const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].fTitle, c.fTitle);
        if (c.fMessage != nullptr)
        {
            EXPECT_EQ(alerts[0].fMessage, c.fMessage);
        }
        else if (std::string(c.fTitle) == "Information file too large")
        {
            EXPECT_NE(alerts[0].fMessage.find("INFO.TXT"), std::string::npos) << alerts[0].fMessage;
        }
        EXPECT_TRUE(OutputNames().empty());

        // The same folder chosen in the window tells the same.
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CCreateWindowData data;
        EXPECT_THROW(
            NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Source"))),
            NSQuorral::XSilentAbort);
        const std::vector<THeadlessAlert> chosen = HeadlessAlerts();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].fTitle, c.fTitle);
        if (c.fMessage != nullptr)
        {
            EXPECT_EQ(chosen[0].fMessage, c.fMessage);
        }
    }
}

TEST_F(PackVantleTest, ShortcutsThatCannotBeFollowedAreBrokenShortcuts)
{
    UseSource("clean");
    MakeFolder("Gone");
    WinShortcut(FolderPath("Gone"), FilePath("Source/Samples/Gone.lnk"));
    fs::remove(Scratch().Path() / "Gone");
    EXPECT_FALSE(Pack(nullptr));
    std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].fTitle, "Broken shortcut");

    // A shortcut back up would be walked forever: to the source folder, to the folder it lies in,
    // to a folder between them, or to a folder the source folder lies in.
    fs::remove(Scratch().Path() / "Source" / "Samples" / "Gone.lnk");
    fs::create_directories(Scratch().Path() / "Source" / "Samples" / "Deep");
    for (const char* target : {"Source", "Source/Samples/Deep", "Source/Samples", ""})
    {
        SCOPED_TRACE(std::string("to \"") + target + "\"");
        const fs::path loop = Scratch().Path() / "Source" / "Samples" / "Deep" / "Loop.lnk";
        WinShortcut(FolderPath(target), FilePath("Source/Samples/Deep/Loop.lnk"));
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        EXPECT_FALSE(Pack(nullptr));
        alerts = HeadlessAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].fTitle, "Broken shortcut");
        EXPECT_NE(alerts[0].fMessage.find("Loop"), std::string::npos) << alerts[0].fMessage;
        EXPECT_TRUE(OutputNames().empty());
        fs::remove(loop);
    }
}

// An entry reached through a shortcut is named after the shortcut without ".lnk", so a shortcut
// named as its sibling gives two entries of one name: the file shortcut Kick.aif.lnk (or
// KICK.AIF.lnk) beside Kick.aif, and the folder shortcut AIFF.lnk beside the folder AIFF, both
// holding a Tone 8.aif (AddShortcutsNamedAsSiblings). Each target holds another sound. Both
// entries of each name are packed, checked in the finished package, listed by the program's
// reader and read back with their own sounds.
TEST_F(PackVantleTest, AShortcutNamedAsItsSiblingIsPackedBesideIt)
{
    const std::string other = kOtherSound;
    for (const std::string shortcut : {"Kick.aif", "KICK.AIF"})
    {
        SCOPED_TRACE(shortcut + ".lnk");
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        for (const char* folder : {"Source", "Elsewhere", "Out"})
            fs::remove_all(Scratch().Path() / folder);
        MakeFolder("Out");
        UseSource("clean");
        AddShortcutsNamedAsSiblings(shortcut);

        ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  "[Pack complete] The Vantle file has been packed successfully! 11 files were added.\n");
        const NSPackingTests::TIndependentPackage package =
            NSPackingTests::ReadPackageIndependently(Package());
        // The entries of the names, by the source whose sound each holds.
        const auto soundsOf = [&](const std::set<std::string>& names, const std::string& own)
        {
            std::multiset<std::string> sounds;
            for (const auto& entry : package.fEntries)
            {
                if (names.count(entry.fName) == 0)
                    continue;
                if (!entry.fSample)
                    sounds.insert("not a sample");
                else if (entry.fSample->fSamples == SourceFrames(own, entry.fSample->fBits))
                    sounds.insert(own);
                else if (entry.fSample->fSamples == SourceFrames(other, entry.fSample->fBits))
                    sounds.insert(other);
                else
                    sounds.insert("another sound");
            }
            return sounds;
        };
        EXPECT_EQ(soundsOf({"Samples:Kick.aif", "Samples:" + shortcut}, "Samples:Kick.aif"),
                  (std::multiset<std::string>{"Samples:Kick.aif", other}));
        EXPECT_EQ(soundsOf({"Samples:AIFF:Tone 8.aif"}, "Samples:AIFF:Tone 8.aif"),
                  (std::multiset<std::string>{"Samples:AIFF:Tone 8.aif", other}));

        // The program's reader lists both entries of each name, each with its own bytes.
        const CItemPtr packageItem = NSVantlePacking::OpenPackageItem(
            GetItemForFolder(NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out"))), Text("Test Bank.vtl"));
        const CItemPtr samples = FindChildItem(packageItem, Text("Samples"));
        ASSERT_FALSE(samples.IsEmpty());
        const CItemPtr aiff = FindChildItem(samples, Text("AIFF"));
        ASSERT_FALSE(aiff.IsEmpty());
        for (const auto& [folder, name] :
             {std::pair{samples, Text("Kick.aif")}, std::pair{aiff, Text("Tone 8.aif")}})
        {
            std::set<u64> sizes;
            for (const CItemPtr& child : GetChildItems(folder))
                if (NSTextPackage::EqualIgnoringCase(child->GetName(), name))
                    sizes.insert(child->GetSize());
            EXPECT_EQ(sizes.size(), 2u) << Narrow(name);
        }
    }
}

// A letter beyond the first plane and its capital (Deseret U+10428 and U+10400) name two files of
// one folder, on Windows as on Linux: both are listed, packed and read back with their own sounds.
TEST_F(PackVantleTest, LettersBeyondTheFirstPlaneInTwoCasesNameTwoFiles)
{
    UseSource("clean");
    const fs::path samples = Scratch().Path() / "Source" / "Samples";
    fs::copy_file(samples / "Kick.aif", samples / std::u16string(u"\U00010428.aif"));
    fs::copy_file(samples / "AIFF" / "Tone 24.aif", samples / std::u16string(u"\U00010400.aif"));
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Pack complete] The Vantle file has been packed successfully! 11 files were added.\n");
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    for (const auto& [name, source] :
         {std::pair<std::string, std::string>{"\xF0\x90\x90\xA8", "Samples:Kick.aif"},
          {"\xF0\x90\x90\x80", "Samples:AIFF:Tone 24.aif"}})
    {
        const auto* entry = FindEntry(package, "Samples:" + name + ".aif");
        ASSERT_NE(entry, nullptr) << source;
        ASSERT_TRUE(entry->fSample.has_value()) << source;
        EXPECT_TRUE(entry->fSample->fSamples == SourceFrames(source, entry->fSample->fBits)) << source;
    }
}

// Deletes every entry of the folder and the folder itself, deepest first, as a user would; answers
// each entry that stayed, with the reason, or nothing when all went. A file that another handle
// still holds (sharing deletion) stays until that handle closes, and so does its folder.
std::string DeleteEverythingIn(const fs::path& folder)
{
    std::vector<fs::path> entries{folder};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        entries.push_back(entry.path());
    std::string stayed;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        std::error_code error;
        fs::remove(*entry, error);
        if (error || fs::exists(*entry, error))
            stayed += entry->string() + ": " + (error ? error.message() : "still there") + "\n";
    }
    return stayed;
}

// Once a pack has returned, finished or refused for a broken shortcut, it holds nothing of the
// source: the user can delete or mend any file, shortcut or folder while the program stays open.
TEST_F(PackVantleTest, EverySourceEntryCanBeDeletedRightAfterAPackFinishedOrRefusedABrokenShortcut)
{
    for (const bool broken : {false, true})
    {
        SCOPED_TRACE(broken ? "refused" : "finished");
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        UseSource("clean");
        // A shortcut to a folder elsewhere, whose sample is packed; for the refused pack, one more to
        // a folder that has gone.
        MakeFolder("Elsewhere");
        fs::copy_file(Scratch().Path() / "Source" / "Samples" / "Kick.aif",
                      Scratch().Path() / "Elsewhere" / "Hat.aif");
        WinShortcut(FolderPath("Elsewhere"), FilePath("Source/Extra.lnk"));
        if (broken)
        {
            MakeFolder("Gone");
            WinShortcut(FolderPath("Gone"), FilePath("Source/Samples/Gone.lnk"));
            fs::remove(Scratch().Path() / "Gone");
        }
        EXPECT_EQ(Pack(nullptr), !broken);
        const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].fTitle, broken ? "Broken shortcut" : "Pack complete");

        EXPECT_EQ(DeleteEverythingIn(Scratch().Path() / "Source"), "");
        EXPECT_EQ(DeleteEverythingIn(Scratch().Path() / "Elsewhere"), "");
        std::error_code ignored;
        fs::remove(Package(), ignored);
    }
}

// The fixture's folder link Samples/Loop leads back up to its source folder: a symbolic link,
// which the shell shows as a folder of its own path. Packed in place: a copy would follow it.
TEST_F(PackVantleTest, AFolderLinkBackUpIsRefusedAsABrokenShortcut)
{
    const fs::path source = (PackFixtures() / "linked").make_preferred();
    EXPECT_FALSE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr));
    const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u) << DescribeAlerts(alerts);
    EXPECT_EQ(alerts[0].fTitle, "Broken shortcut");
    EXPECT_NE(alerts[0].fMessage.find("Loop"), std::string::npos) << alerts[0].fMessage;
    EXPECT_TRUE(OutputNames().empty());
}

// A source folder with a link to a folder of another Linux file system that Wine numbers alike
// (volume serial 0, ids that are inode numbers) and that has the source folder's inode number:
// a sample library on another drive, linked from the root of the source's own. Not a loop back
// up: it is packed. tests/support/two-file-systems mounts them.
TEST_F(PackVantleTest, DISABLED_ALinkToAFolderOfAnotherFileSystemWithTheSourcesNumberIsPacked)
{
    wchar_t one[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"VANTLE_FILE_SYSTEM_ONE", one, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH) << "run by tests/support/two-file-systems";
    const fs::path source = fs::path(one) / "Folder";
    fs::copy(PackFixtures() / "clean", source, fs::copy_options::recursive);
    EXPECT_TRUE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr));
    const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u) << DescribeAlerts(alerts);
    EXPECT_EQ(alerts[0].fTitle, "Pack complete") << DescribeAlerts(alerts);
}

// A folder without read permission refuses its listing; the tests run with every permission, so
// the listing of the folder Locked is refused through the call table.
HANDLE WINAPI RefuseLockedListing(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found, FINDEX_SEARCH_OPS search,
                                  LPVOID filter, DWORD flags)
{
    if (std::wstring(pattern).find(L"\\Locked\\") != std::wstring::npos)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return RealWin32Calls().FindFirstFileExW(pattern, level, found, search, filter, flags);
}

// The fixture's odd/ holds a file that Windows paths do not reach, names ending in a dot or a
// space and a folder that cannot be listed. Packed in place: a copy through Windows paths would
// change those names. Each of them is named in the failure; the pack never finishes without them.
TEST_F(PackVantleTest, FilesTheWalkCannotListAreNamedAsFailedNeverLeftOut)
{
    TWin32Calls calls = RealWin32Calls();
    calls.FindFirstFileExW = RefuseLockedListing;
    const CWin32CallsOverride lockedFolder(calls);
    const fs::path source = (PackFixtures() / "odd").make_preferred();
    const std::string deep = "Deep/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/Long " +
                             std::string(80, 'c') + ".wav";
    ASSERT_GT(source.native().size() + 1 + deep.size(), 300u);
    EXPECT_FALSE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Pack has been aborted] Problems were encountered during the packing of the "
              "Vantle. See the generated log file in the destination folder for more info.\n");
    EXPECT_EQ(LogTexts(), "Failed validating:\r\n    " + deep +
                              "\r\n    Dot.wav.\r\n    Folder./In.wav\r\n    Locked\r\n    Space.wav \r\n"
                              "\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
}

// The fixture's cased/ holds Samples/Kick.wav and Samples/kick.wav, which Windows names cannot tell
// apart: the walk lists one of them, and the other is named among the failed files, never left out
// of a pack that completes. Packed in place: a copy through Windows paths would keep one.
TEST_F(PackVantleTest, NamesThatDifferOnlyInCaseAreNamedAsFailedNeverLeftOut)
{
    const fs::path source = (PackFixtures() / "cased").make_preferred();
    EXPECT_FALSE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Pack has been aborted] Problems were encountered during the packing of the "
              "Vantle. See the generated log file in the destination folder for more info.\n");
    const std::string log = LogTexts();
    const auto failedLog = [](const char* name)
    { return "Failed validating:\r\n    Samples/" + std::string(name) + "\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n"; };
    EXPECT_TRUE(log == failedLog("Kick.wav") || log == failedLog("kick.wav")) << log;
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
}

// Under Wine a Linux name that is not UTF-8 reaches the program with U+FFFD for each byte that
// cannot be mapped. The fixture's unmapped-twins/ holds Samples/Twin\xff.wav and
// Samples/Twin\xfe.wav, two sounds listed under the one name Twin\uFFFD.wav, of which that name
// opens one, and the folders Kit\xff/ and Kit\xfe/, both listed as Kit\uFFFD: each is named
// among the failed files, never packed as one entry. unmapped/ holds
// Samples/Lone\xff.wav alone: it is packed, under the name received. Packed in place: a copy
// through Windows paths would change the names.
TEST_F(PackVantleTest, NamesReceivedAsOneAreNamedAsFailedAndALoneOneIsPackedAsReceived)
{
    const std::string replaced = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
    {
        SCOPED_TRACE("two names received as one");
        const fs::path source = (PackFixtures() / "unmapped-twins").make_preferred();
        EXPECT_FALSE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  "[Pack has been aborted] Problems were encountered during the packing of the "
                  "Vantle. See the generated log file in the destination folder for more info.\n");
        const std::string kit = "    Kit" + replaced + "\r\n";
        const std::string twin = "    Samples/Twin" + replaced + ".wav\r\n";
        EXPECT_EQ(LogTexts(), "Failed validating:\r\n" + kit + kit + twin + twin +
                                  "\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
        EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
        for (const fs::path& log : Logs())
            fs::remove(log);
    }
    {
        SCOPED_TRACE("one name received with U+FFFD");
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        const fs::path source = (PackFixtures() / "unmapped").make_preferred();
        ASSERT_TRUE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr))
            << DescribeAlerts(HeadlessAlerts()) << LogTexts();
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  "[Pack complete] The Vantle file has been packed successfully! 2 files were added.\n");
        EXPECT_EQ(LogTexts(), "Packing complete\r\n");
        const NSPackingTests::TIndependentPackage package =
            NSPackingTests::ReadPackageIndependently(Package());
        // The same sound as the clean source's Samples/Kick.aif.
        const auto* lone = FindEntry(package, "Samples:Lone" + replaced + ".wav");
        ASSERT_NE(lone, nullptr);
        ASSERT_TRUE(lone->fSample.has_value());
        EXPECT_EQ(lone->fSample->fChannels, 1);
        EXPECT_TRUE(lone->fSample->fSamples == SourceFrames("Samples:Kick.aif", 16));
    }
}

TEST_F(PackVantleTest, ARepeatPackNumbersItsLog)
{
    UseSource("clean");
    ASSERT_TRUE(Pack(nullptr));
    ASSERT_TRUE(Pack(nullptr)); // "Replace" is the default answer
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 2u);
    std::string first = logs[0].filename().string();
    std::string second = logs[1].filename().string();
    if (first.size() > second.size())
        std::swap(first, second);
    ASSERT_GT(first.size(), 4u);
    EXPECT_EQ(first.rfind("Test Bank packing log ", 0), 0u) << first;
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + " 2.txt");
}

TEST_F(PackVantleTest, ANameThatIsNoFileNameKeepsTheLogInTheOutputFolder)
{
    UseSource("clean");
    std::ofstream(Scratch().Path() / "Source" / "NAME.TXT", std::ios::binary) << "..\\..\\Evil:Name";
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string().rfind(".._.._Evil_Name packing log ", 0), 0u) << logs[0];
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fName, "..\\..\\Evil:Name");
    EXPECT_EQ(std::distance(fs::directory_iterator(Scratch().Path()), fs::directory_iterator()), 2)
        << "Source and Out only";
}

TEST_F(PackVantleTest, ChoosingASourceFolderReadsItsSettingsAndNamesTheOutput)
{
    UseSource("clean");
    CCreateWindowData data;
    NSVantlePacking::SetOutputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out")));
    EXPECT_EQ(Narrow(data.fOutputFile->GetFileName()), "output.vtl");
    NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Source")));
    EXPECT_EQ(Narrow(data.fInfo.fName), "Test Bank");
    EXPECT_EQ(Narrow(data.fInfo.fComments), "First line\r\nSecond line");
    EXPECT_TRUE(data.fSplashImage);
    ASSERT_TRUE(data.fOutputFile);
    EXPECT_EQ(Narrow(data.fOutputFile->GetFileName()), "Test Bank.vtl");
    EXPECT_EQ(Narrow(NSFileLibSupport::GetDirWinPath(data.fOutputFile->GetDirSpec().get())),
              Narrow(FolderPath("Source")));
    NSVantlePacking::SetOutputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out")));
    EXPECT_EQ(Narrow(data.fOutputFile->GetFileName()), "Test Bank.vtl");
    EXPECT_TRUE(HeadlessAlerts().empty());

    // A folder without a splash: alert 12, the information reset, the source folder kept.
    MakeFolder("Bare");
    MakeFile("Bare/NAME.TXT", "Bare");
    const NSFileLibSupport::TDirSpecPtr kept = data.fInputFolder;
    EXPECT_THROW(
        NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(FolderPath("Bare"))),
        NSQuorral::XSilentAbort);
    const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].fTitle, "No splash for Vantle");
    EXPECT_EQ(data.fInputFolder, kept);
    EXPECT_TRUE(data.fInfo.fName.empty());
    EXPECT_FALSE(data.fSplashImage);
}
// Windows allows a name to hold a surrogate that is half of no pair; the package stores names in
// UTF-8, which has no form for it. Such an item of a folder's listing is taken out of the walk
// and named among the files that could not be read, as a file the walk could not list is; the
// others, a character beyond the 16-bit range among them, are walked.
TEST(WalkedNames, AnItemWhoseNameHasNoUTF8FormIsSetAsideAndNamedAmongTheUnreadFiles)
{
    const TUTF16String lone = Text("Lone") + u16(0xD800) + Text(".wav");
    const TUTF16String paired = Text("Pair") + u16(0xD83D) + u16(0xDE00) + Text(".wav");
    const CItemPtr source(
        new CNamedItem(Text("Source"), {CItemPtr(new CNamedItem(Text("Kick.wav"))),
                                        CItemPtr(new CNamedItem(lone)), CItemPtr(new CNamedItem(paired))}));
    TPackJobHandle job = std::make_unique<CPackJob>(source, CItemPtr(), Text("Test Bank.vtl"), 0);
    NSVantlePacking::CollectSourceEntries(job, nullptr);
    std::vector<TUTF16String> walked;
    for (const std::unique_ptr<CSourceNode>& entry : job->fEntries)
        walked.push_back(entry->GetRelativePath());
    EXPECT_EQ(walked, (std::vector<TUTF16String>{Text("Kick.wav"), paired}));
    EXPECT_EQ(job->fUnreadFiles, std::vector<TUTF16String>{lone});
}
} // namespace

// Files made on the Linux side that cannot be packed, of names and kinds no Windows program makes,
// are each named once among the files that could not be read, samples and information files
// alike: a sample named with a control character, which the shell lists without a path, and what
// is no file on disk (a FIFO, a link to a device) as a sample, as the NAME.TXT (the log then takes
// the package file's name) or as the SPLASH.JPG, and a NAME.TXT or SPLASH.JPG saved under a name
// ending in a blank or a dot, taken as one that could not be opened (the folder's only one, its
// absence was told naming nothing); names ending in a blank or a dot beside the names their paths
// reach instead ("Drums " beside Drums/, "Kick.aif " beside Kick.aif), and a folder "LPT1 ", whose
// path reaches the device, none read in place of another. Packed in place: a copy through Windows
// paths would change the names, and would read the FIFO.
TEST_F(PackVantleTest, FilesOfLinuxNamesAndKindsThatCannotBeReadAreEachNamedOnceInTheLog)
{
    struct TCase
    {
        const char* fSource;
        std::vector<std::string> fFailed; // as the log names them
    };
    const TCase cases[] = {
        {"control-names", {"Samples/a\x1A.aif", "Samples/b\x07.aif"}},
        {"pipe-sample", {"Samples/Pipe.aif"}},
        {"device-sample", {"Samples/Noise.aif"}},
        {"pipe-name", {"NAME.TXT"}},
        {"device-splash", {"SPLASH.JPG"}},
        {"name-blank", {"NAME.TXT "}},
        {"name-dot", {"NAME.TXT."}},
        {"splash-dot", {"SPLASH.JPG."}},
        {"ending-names",
         {"Drums /Reverb Tail.aif", "LPT1 /Reverb Tail.aif", "Samples/Kick.aif ", "Vol./Reverb Tail.aif"}},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.fSource);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        const fs::path source = (PackFixtures() / test.fSource).make_preferred();
        EXPECT_FALSE(PackFolder(NSTextPackage::FromWide(source.c_str()) + u16('\\'), nullptr));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  "[Pack has been aborted] Problems were encountered during the packing of the "
                  "Vantle. See the generated log file in the destination folder for more info.\n");
        std::string failed;
        for (const std::string& name : test.fFailed)
            failed += "    " + name + "\r\n";
        EXPECT_EQ(LogTexts(), "Failed validating:\r\n" + failed + "\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
        EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
        for (const fs::path& log : Logs())
        {
            EXPECT_EQ(log.filename().string().rfind("Test Bank packing log ", 0), 0u) << log.filename();
            fs::remove(log);
        }
        // Chosen in the window, where no log is written, a folder whose information file could
        // not be opened is refused by the failure that names that file.
        if (test.fFailed.front().find('/') != std::string::npos)
            continue;
        CCreateWindowData data;
        try
        {
            NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(
                                                         NSTextPackage::FromWide(source.c_str()) + u16('\\')));
            ADD_FAILURE() << "the folder was chosen";
        }
        catch (const NSQuorral::XNotFound& failure)
        {
            const NSQuorral::TPropertyValue file = NSQuorral::GetProperty(
                NSQuorral::GetExceptionBody(failure), NSQuorral::GetTargetObjectIDKey());
            EXPECT_EQ(std::string(file.GetText() != nullptr ? file.GetText() : ""),
                      Narrow(NSTextPackage::FromWide((source / test.fFailed.front()).c_str())));
        }
    }
}
