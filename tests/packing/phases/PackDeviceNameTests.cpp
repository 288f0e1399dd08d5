// Names the platform takes for devices, in source folders made on the Linux side: a folder so
// named is a folder (the platform takes such a name for the device only as the last name of a
// path), and a file so named is the device, which the pack names among the files it cannot read;
// the file system's own names are names as any other.
// Wine's shell parses no path through such a folder whole, but reaches it a name at a time: a
// source or destination folder below one, or itself so named, is packed from and into as any other.
#include "tests/packing/phases/PackVantleFixture.h"
#include "filelib/WinPaths.h"
#include "tests/support/FoldersPastDeviceNames.h"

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

std::wstring Wide(const TUTF16String& text)
{
    return NSTextPackage::AsWide(text);
}

// A package's bytes with its date, the last 8 bytes before its index, cleared: two packs of one
// source folder differ in nothing else.
std::vector<u8> BytesButTheDate(const fs::path& file)
{
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(file);
    const std::string read = ReadAll(file);
    std::vector<u8> bytes(read.begin(), read.end());
    EXPECT_TRUE(package.fIndexStart >= 8 && package.fIndexStart <= bytes.size());
    if (package.fIndexStart >= 8 && package.fIndexStart <= bytes.size())
        std::fill_n(bytes.begin() + std::ptrdiff_t(package.fIndexStart - 8), 8, u8(0));
    return bytes;
}

// The names in a folder, asked past the parse of device names: the folder may be one so named.
std::vector<std::string> NamesIn(const TUTF16String& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((L"\\\\?\\" + Wide(folder) + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::string name = NSTextPackage::UTF16ToUTF8(NSTextPackage::FromWide(entry.cFileName));
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Packs the source folder into the output folder (paths ending in "\"), as the program does;
// answers whether the pack returned normally (a failure must be a silent abort).
bool PackInto(const TUTF16String& source, const TUTF16String& output, CVantleInfo& info,
              std::shared_ptr<NSFerrant::CVRAMBitmap>& splash)
{
    try
    {
        NSVantlePacking::PackVantle(
            NSFileLibSupport::DirSpecFromWinPath(source),
            std::make_shared<NSFileLibSupport::CRobustFileSpec>(
                NSFileLibSupport::DirSpecFromWinPath(output).get(), Text("Test Bank.vtl")),
            info, splash, 0, nullptr);
        return true;
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        return false;
    }
}

// One source folder, copied below folders named as devices and into folders itself so named, and
// below one whose name only looks like a device's (a no-break space after Aux): each packs as the
// same folder does at a plain path, but for the package's date, and is chosen in the window alike.
TEST_F(PackVantleTest, ASourceFolderOnAPathThroughAFolderNamedAsADeviceIsPackedAsAnyOther)
{
    ASSERT_TRUE(PackFolder(FixturePath(fs::path("device-paths") / "Plain"), nullptr))
        << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    const std::string complete = DescribeAlerts(HeadlessAlerts());
    const std::vector<u8> plain = BytesButTheDate(Package());
    const char16_t* kSources[] = {u"Aux/Drums",  u"com3.d/Drums", u"nul.x/Drums",   u"CONIN$/Drums",
                                  u"Sends/COM1", u"Sends/CONIN$", u"Aux\u00A0/Drums"};
    for (const char16_t* folder : kSources)
    {
        const TUTF16String source = FixturePath(fs::path("device-paths") / fs::path(folder));
        SCOPED_TRACE(NSTextPackage::UTF16ToUTF8(source));
        for (const auto& entry : fs::directory_iterator(Out()))
            fs::remove(entry.path());
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        EXPECT_TRUE(PackFolder(source, nullptr));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), complete);
        EXPECT_EQ(LogTexts(), "Packing complete\r\n");
        ASSERT_TRUE(fs::exists(Package()));
        EXPECT_TRUE(BytesButTheDate(Package()) == plain);
        ExpectKickAt(NSPackingTests::ReadPackageIndependently(Package()), "Kick.aif");

        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CCreateWindowData data;
        EXPECT_NO_THROW(
            NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(source)));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "");
        EXPECT_TRUE(data.fInputFolder);
        EXPECT_EQ(data.fInfo.fName, Text("Test Bank"));
    }
}

// Below a folder named as a device, or itself so named: the package and its log, nothing else, the
// package as packed into a plain folder but for its date.
TEST_F(PackVantleTest, ADestinationFolderOnAPathThroughAFolderNamedAsADeviceTakesThePackageAndItsLog)
{
    const TUTF16String source = FixturePath(fs::path("device-paths") / "Plain");
    ASSERT_TRUE(PackFolder(source, nullptr)) << DescribeAlerts(HeadlessAlerts()) << LogTexts();
    const std::string complete = DescribeAlerts(HeadlessAlerts());
    const std::vector<u8> plain = BytesButTheDate(Package());
    CFoldersPastDeviceNames folders;
    for (const char* made : {"Aux", "Aux\\Packages", "com3.d", "CONIN$", "CONIN$\\Packages"})
        ASSERT_TRUE(folders.Make(Wide(Scratch().FolderPath() + Text(made))));
    for (const char* destination : {"Aux\\Packages", "com3.d", "CONIN$\\Packages"})
    {
        SCOPED_TRACE(destination);
        const TUTF16String output = Scratch().FolderPath() + Text(destination) + u16('\\');
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        EXPECT_TRUE(PackInto(source, output, fInfo, fSplash));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), complete);
        const std::vector<std::string> names = NamesIn(output);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].rfind("Test Bank packing log ", 0), 0u) << names[0];
        EXPECT_EQ(names[1], "Test Bank.vtl");
        EXPECT_TRUE(BytesButTheDate(NSTextPackage::AsWide(output + Text("Test Bank.vtl"))) == plain);
    }
}

// Where the shell's listing shows no folder of the name, the folder named as a device is not
// reached: a pack from or into a folder below it, and its choice as the source in the window, are
// refused naming both folders, before the pack writes anything.
TEST_F(PackVantleTest, AFolderNamedAsADeviceThatTheShellDoesNotListIsRefusedNamingBoth)
{
    CFoldersPastDeviceNames folders;
    ASSERT_TRUE(folders.Make(Wide(Scratch().FolderPath() + Text("Aux"))));
    ASSERT_TRUE(folders.Make(Wide(Scratch().FolderPath() + Text("Aux\\Packages"))));
    TWin32Calls calls = RealWin32Calls();
    calls.StrRetToBufW = [](STRRET* name, PCUITEMID_CHILD id, LPWSTR buffer, UINT units) -> HRESULT
    {
        const HRESULT result = RealWin32Calls().StrRetToBufW(name, id, buffer, units);
        return SUCCEEDED(result) && std::wstring(buffer) == L"Aux" ? E_FAIL : result;
    };
    const CWin32CallsOverride unlisted(calls);

    const TUTF16String drums = FixturePath(fs::path("device-paths") / "Aux" / "Drums");
    const TUTF16String aux = FixturePath(fs::path("device-paths") / "Aux");
    const std::string inputAlert = ThroughDeviceAlert(
        "Input folder cannot be opened", "input", WinFolderPathAsWritten(drums), WinFolderPathAsWritten(aux));
    EXPECT_FALSE(PackFolder(drums, nullptr));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), inputAlert);
    EXPECT_TRUE(OutputNames().empty());

    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
    CCreateWindowData data;
    EXPECT_THROW(NSVantlePacking::SetInputDirectory(data, NSFileLibSupport::DirSpecFromWinPath(drums)),
                 NSQuorral::XSilentAbort);
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), inputAlert);
    EXPECT_FALSE(data.fInputFolder);

    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    const TUTF16String packages = Scratch().FolderPath() + Text("Aux\\Packages\\");
    EXPECT_FALSE(PackInto(FixturePath(fs::path("device-paths") / "Plain"), packages, fInfo, fSplash));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              ThroughDeviceAlert("Destination folder cannot be opened", "destination",
                                 WinFolderPathAsWritten(packages), Scratch().FolderPath() + Text("Aux")));
    EXPECT_TRUE(NamesIn(packages).empty());
}
} // namespace
