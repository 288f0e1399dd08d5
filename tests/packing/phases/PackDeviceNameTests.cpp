// Names the platform takes for devices, in source folders made on the Linux side: a folder so
// named is a folder, as the platform takes such a name for the device only as the last name of a
// path.
#include "tests/packing/phases/PackVantleFixture.h"

namespace
{
using namespace NSPackVantleTests;

TUTF16String FixturePath(const fs::path& relative)
{
    return NSTextPackage::FromWide((PackFixtures() / relative).make_preferred().c_str()) + u16('\\');
}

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
} // namespace
