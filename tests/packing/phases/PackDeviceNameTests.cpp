// Names the platform takes for devices, in source folders made on the Linux side: a folder so
// named is a folder (the platform takes such a name for the device only as the last name of a
// path), and a file so named is the device, which the pack names among the files it cannot read.
// Wine's shell parses no path through such a folder: a source folder below one is refused with an
// alert that names both.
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

std::string Quoted(const TUTF16String& text)
{
    return "\xE2\x80\x9C" + NSTextPackage::UTF16ToUTF8(text) + "\xE2\x80\x9D";
}

TEST_F(PackVantleTest, ASourceFolderBelowAFolderNamedAsADeviceIsRefusedNamingBoth)
{
    for (const char* folder : {"Aux", "com3.d", "nul.x"})
    {
        SCOPED_TRACE(folder);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        const TUTF16String source = FixturePath(fs::path("device-paths") / folder / "Drums");
        EXPECT_FALSE(PackFolder(source, nullptr));
        const TUTF16String drums = source.substr(0, source.size() - 1);
        const TUTF16String named = drums.substr(0, drums.rfind(u'\\'));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  "[Input folder cannot be opened] The input folder " + Quoted(drums) + " cannot be opened: the folder " +
                      Quoted(named) +
                      " on its path has the name of a device. Please rename that folder or choose another input "
                      "folder and try again.\n");
        EXPECT_TRUE(OutputNames().empty());
    }
}
} // namespace
