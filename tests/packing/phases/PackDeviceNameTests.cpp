// Names the platform takes for devices, in source folders made on the Linux side: a folder so
// named is a folder (the platform takes such a name for the device only as the last name of a
// path), and a file so named is the device, which the pack names among the files it cannot read;
// the file system's own names are names as any other.
// Wine's shell parses no path through such a folder: a source or destination folder below one,
// or itself so named, is refused with an alert that names both.
#include "tests/packing/phases/PackVantleFixture.h"

namespace
{
using namespace NSPackVantleTests;

TUTF16String FixturePath(const fs::path& relative)
{
    return NSTextPackage::FromWide((PackFixtures() / relative).make_preferred().c_str()) + u16('\\');
}

const std::string kAbortedAlert = "[Pack has been aborted] Problems were encountered during the packing of the "
                                  "Vantle. See the generated log file in the destination folder for more info.\n";

// Every sample of these fixtures is made as the clean source's Samples/Kick.aif is.
void ExpectKickAt(const NSPackingTests::TIndependentPackage& package, const std::string& entryName)
{
    SCOPED_TRACE(entryName);
    const auto* entry = FindEntry(package, entryName);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->fSample.has_value());
    EXPECT_TRUE(entry->fSample->fSamples == SourceFrames("Samples:Kick.aif", 16));
}

TEST_F(PackVantleTest, FoldersNamedAsDevicesArePackedWithEverythingInThem)
{
    ASSERT_TRUE(PackFolder(FixturePath("device-folders"), nullptr)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Pack complete] The Vantle file has been packed successfully! 9 files were added.\n");
    EXPECT_EQ(LogTexts(), "Packing complete\r\n");
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    for (const char* folder :
         {"Aux", "Sends:AUX", "CONIN$", "Sends:conout$", "com3.d", "nul.x", "com3.d:LPT1.x:Deep"})
        ExpectKickAt(package, std::string(folder) + ":Reverb Tail.aif");
    ExpectKickAt(package, "Samples:Kick.aif");
}

// A file named as a device is the device for the platform: it cannot be read, so it is named
// as any other file the pack cannot read, and the pack leaves its log.
TEST_F(PackVantleTest, FilesNamedAsDevicesAreNamedAsFilesThatCannotBeRead)
{
    EXPECT_FALSE(PackFolder(FixturePath("device-files"), nullptr));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), kAbortedAlert);
    EXPECT_EQ(LogTexts(), "Failed validating:\r\n    Samples/aux .aif\r\n    Samples/COM1.aif\r\n"
                          "    Samples/CON.aif\r\n    Samples/conin$.aif\r\n    Samples/CONOUT$.aif\r\n"
                          "    Samples/lpt9.aif\r\n    Samples/Nul.tar.aif\r\n\r\n\r\n\r\n\r\n\r\nPacking aborted\r\n");
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
}

// The file system's own names ($MFT, $Boot, $Secure, $Extend ...) name no device: the platform
// reads a file or folder so named as any other, below a folder and at a drive's root alike (Wine 8,
// measured). Samples so named and a folder so named are packed, from a source folder below another
// so named.
TEST_F(PackVantleTest, FilesAndFoldersNamedAsTheFileSystemsOwnArePacked)
{
    UseSource("clean");
    const fs::path source = Scratch().Path() / "Source";
    const fs::path kick = source / "Samples" / "Kick.aif";
    fs::copy_file(kick, source / "Samples" / "$Boot.aif");
    fs::copy_file(kick, source / "Samples" / "$mft.aif");
    fs::create_directories(source / "$Extend");
    fs::copy_file(kick, source / "$Extend" / "Kick.aif");
    fs::create_directories(Scratch().Path() / "$Secure");
    fs::rename(source, Scratch().Path() / "$Secure" / "Source");
    ASSERT_TRUE(PackFolder(FolderPath("$Secure/Source"), nullptr))
        << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Pack complete] The Vantle file has been packed successfully! 12 files were added.\n");
    EXPECT_EQ(LogTexts(), "Packing complete\r\n");
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    for (const char* entry :
         {"Samples:$Boot.aif", "Samples:$mft.aif", "$Extend:Kick.aif", "Samples:Kick.aif"})
        ExpectKickAt(package, entry);
}

std::string Quoted(const TUTF16String& text)
{
    return "\xE2\x80\x9C" + NSTextPackage::UTF16ToUTF8(text) + "\xE2\x80\x9D";
}

std::string ThroughDeviceAlert(const char* title, const char* role, const TUTF16String& folder,
                               const TUTF16String& named)
{
    return std::string("[") + title + "] The " + role + " folder " + Quoted(folder) + " cannot be opened: the folder " +
           Quoted(named) + " on its path has the name of a device. Please rename that folder or choose another " +
           role + " folder and try again.\n";
}

// Below such a folder, or itself so named: the source folder's own name counts too, since the
// shell takes it for the device and lists nothing of it. Packed, or chosen in the window.
TEST_F(PackVantleTest, ASourceFolderOnAPathThroughAFolderNamedAsADeviceIsRefusedNamingBoth)
{
    struct TCase
    {
        const char* fSource;     // below device-paths
        const char* fDeviceNamed; // the folder the alert names, below device-paths
    };
    const TCase kCases[] = {{"Aux/Drums", "Aux"}, {"com3.d/Drums", "com3.d"}, {"nul.x/Drums", "nul.x"}, {"Aux", "Aux"}};
    for (const TCase& test : kCases)
    {
        SCOPED_TRACE(test.fSource);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        const TUTF16String source = FixturePath(fs::path("device-paths") / test.fSource);
        EXPECT_FALSE(PackFolder(source, nullptr));
        const TUTF16String named = FixturePath(fs::path("device-paths") / test.fDeviceNamed);
        const std::string alert = ThroughDeviceAlert("Input folder cannot be opened", "input",
                                                     source.substr(0, source.size() - 1),
                                                     named.substr(0, named.size() - 1));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), alert);
        EXPECT_TRUE(OutputNames().empty());
        // Chosen in the window, the folder is refused alike and the window keeps its source.
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CCreateWindowData data;
        EXPECT_THROW(NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(source)),
                     NSQuorral::XSilentAbort);
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), alert);
        EXPECT_FALSE(data.fInputFolder);
    }
}

// Refused before the pack writes anything there, its lock included.
TEST_F(PackVantleTest, ADestinationFolderBelowAFolderNamedAsADeviceIsRefusedNamingBoth)
{
    const fs::path drums = PackFixtures() / "device-paths" / "Aux" / "Drums";
    std::vector<fs::path> before;
    for (const auto& entry : fs::directory_iterator(drums))
        before.push_back(entry.path());
    const TUTF16String destination = FixturePath(fs::path("device-paths") / "Aux" / "Drums");
    const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
        NSFileLibSupport::DirSpecFromWinPath(destination).get(), Text("Test Bank.vtl"));
    EXPECT_THROW(NSVantlePacking::PackVantle(NSFileLibSupport::DirSpecFromWinPath(FixturePath("clean")), output,
                                             fInfo, fSplash, 0, nullptr),
                 NSQuorral::XSilentAbort);
    const TUTF16String named = FixturePath(fs::path("device-paths") / "Aux");
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              ThroughDeviceAlert("Destination folder cannot be opened", "destination",
                                 destination.substr(0, destination.size() - 1), named.substr(0, named.size() - 1)));
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(drums))
        after.push_back(entry.path());
    EXPECT_EQ(after, before);
}
} // namespace
