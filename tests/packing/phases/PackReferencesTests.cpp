// References in a pack: relocated into the package, left unresolved, lost between the phases, and
// the containers of songs that hold them.
#include "tests/packing/phases/PackVantleFixture.h"

#include "media/xml/XMLParser.h"
#include "media/xml/XMLWriter.h"
#include "tests/support/RenamedPackagePreset.h"

namespace
{
using namespace NSPackVantleTests;

TEST_F(PackVantleTest, PackedPatchReferencesPointIntoThePackageAndTheRestIsUnchanged)
{
    UseSource("clean");
    const H::TBytes patch = PatchUsingTheCleanSamples();
    AddPatch(patch);
    const NSPackingTests::TIndependentPackage package = PackClean(10);
    const NSPackingTests::TIndependentEntry* packed = FindEntry(package, "Patches:Lead.crv");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->fPackedType, 2u); // a Carvel patch, stored as it is
    std::vector<std::string> checked;
    ExpectDocumentRelocated(
        packed->fContent, patch,
        [&](const CSF10ReferenceChunk& reference)
        {
            const std::string name = Narrow(reference.fTrueName.GetText());
            checked.push_back(name);
            if (name == "kick")
                ExpectRelocated(reference, "kick", {"Samples", "Kick.aif"}, 1);
            else
                ExpectRelocated(reference, "crash", {"D\xC3\xA9j\xC3\xA0 vu", "Crash.wav"}, 1);
            EXPECT_EQ(reference.fSampleType, u32(kSampleReferenceSample));
        });
    EXPECT_EQ(checked, (std::vector<std::string>{"kick", "crash"}));
    // The targets are packed samples of the package.
    for (const char* target : {"Samples:Kick.aif", "D\xE9j\xE0 vu:Crash.wav"})
    {
        const NSPackingTests::TIndependentEntry* entry = FindEntry(package, target);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->fPackedType, NSPackingTests::kIndependentSampleType) << target;
    }
}

// A device patch (an XML document) whose one sample reference leads one step up to
// Samples/<sample>.
std::string GramolaPatchUsing(const std::string& sample)
{
    using NSPackingTests::U;
    auto root = std::make_shared<NSFerrant::CXMLElement>(U("GramolaPatch"), U(""));
    root->fAttributes.push_back(std::make_shared<NSFerrant::CXMLAttribute>(U("version"), U("1.0.0")));
    root->fAttributes.push_back(std::make_shared<NSFerrant::CXMLAttribute>(U("deviceProductID"), U("Gramola Keys")));
    auto samples = std::make_shared<NSFerrant::CXMLElement>(U("Samples"), U(""));
    NSFerrant::COwnedMemoryMedia body = NSTestSupport::MediaOf(
        H::ReferenceBodyWith(NSTestSupport::Concat({H::U8(1), H::U32(1), H::Names({"Samples", "Kick.aif"})}), 13, "kick"));
    samples->fChildren.push_back(CSF10ReferenceChunk(body).WriteXML());
    root->fChildren.push_back(samples);
    std::string text = NSFerrant::WriteXMLDocument({root});
    const std::size_t at = text.find("Kick.aif");
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? text : text.replace(at, 8, sample);
}

struct TRelocatedPatchCase
{
    const char* what;
    std::string nameText; // NAME.TXT
    std::string sample;   // the name Samples/Kick.aif is given, UTF-8
    std::string packageName;
    std::string logNameStart;
};

void PrintTo(const TRelocatedPatchCase& c, std::ostream* out)
{
    *out << c.what;
}

// The packer writes a device patch again with its reference relocated under the package's name
// and to the sample's path, and its check reads the package back: whatever characters those hold
// (a control character in NAME.TXT, U+FFFF in a sample's name, which Windows allows) the check
// must read what was written. The line break and end-of-file byte an old DOS editor leaves after
// the last line are no part of the name, nor what follows that byte (blanks, the rest of an old
// record): not in the header, the reference or the log's name.
class RelocatedDevicePatchTest : public PackVantleTest, public testing::WithParamInterface<TRelocatedPatchCase>
{
};

TEST_P(RelocatedDevicePatchTest, PacksAndPassesItsCheck)
{
    const TRelocatedPatchCase& c = GetParam();
    UseSource("clean");
    const fs::path source = Scratch().Path() / "Source";
    std::ofstream(source / "NAME.TXT", std::ios::binary) << c.nameText;
    if (c.sample != "Kick.aif")
        fs::rename(source / "Samples" / "Kick.aif", source / "Samples" / fs::u8path(c.sample));
    fs::create_directories(source / "Patches");
    std::ofstream(source / "Patches" / "keys.gmpatch", std::ios::binary) << GramolaPatchUsing(c.sample);

    const NSPackingTests::TIndependentPackage package = PackClean(10);
    const NSPackingTests::TIndependentEntry* packed = FindEntry(package, "Patches:keys.gmpatch");
    ASSERT_NE(packed, nullptr);
    const std::string text(packed->fContent.begin(), packed->fContent.end());
    const NSFerrant::TXMLElementList elements = NSFerrant::ParseXMLDocument(text.data(), text.data() + text.size());
    ASSERT_EQ(elements.size(), 1u);
    const CSF10ReferenceChunk reference(elements[0]->fChildren.at(0)->fChildren.at(0));
    EXPECT_EQ(Narrow(reference.fVantleName.GetText()), c.packageName);
    EXPECT_EQ(ComponentTexts(reference.fRelativePath.fComponents), (std::vector<std::string>{"Samples", c.sample}));
    EXPECT_EQ(package.fName, c.packageName);
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string().rfind(c.logNameStart, 0), 0u) << logs[0];
}

INSTANTIATE_TEST_SUITE_P(
    AnyNameOfPackageOrSample, RelocatedDevicePatchTest,
    testing::Values(
        TRelocatedPatchCase{"BEL", "Bank\aBell\r\n", "Kick.aif", "Bank\aBell", "Bank_Bell packing log "},
        TRelocatedPatchCase{"DOSEndOfFile", "Old Bank\r\n\x1A", "Kick.aif", "Old Bank", "Old Bank packing log "},
        TRelocatedPatchCase{"BlanksAfterDOSEndOfFile", "Old Bank\r\n\x1A   ", "Kick.aif", "Old Bank",
                            "Old Bank packing log "},
        TRelocatedPatchCase{"OldRecordAfterDOSEndOfFile", "Old Bank\x1A" "JUNK", "Kick.aif", "Old Bank",
                            "Old Bank packing log "},
        TRelocatedPatchCase{"NonCharacterSample", "Test Bank", "Kick\xEF\xBF\xBF.aif", "Test Bank",
                            "Test Bank packing log "}),
    [](const testing::TestParamInfo<TRelocatedPatchCase>& info) { return std::string(info.param.what); });

// The URL the file library gives the file at that Windows path.
std::string FileURL(const TUTF16String& path)
{
    char url[NSFileLib::kFileLibURLBufferBytes] = {};
    EXPECT_EQ(
        NSFileLibSupport::GetFileLib()->GetFileURL(NSFileLibSupport::FileSpecFromWinPath(path).get(), url),
        NSFileLib::kFileLibOK);
    return url;
}

// References of a document in Songs/ to samples of the clean source folder, one of each kind the
// packer resolves: Kick.aif by a relative path; Tone 8.aif by a database path without a package
// that names the source folder ("Source") below an old root; Tone 16.wav by a database path into
// the package being built; Crash.wav by an absolute path (its file URL alone).
H::TBytes SongReferences(const std::string& crashURL)
{
    H::TReferenceFields belowSource;
    belowSource.fDatabasePath = H::DatabasePath("", {"Old Disk", "Source", "Samples", "AIFF", "Tone 8.aif"});
    belowSource.fTrueName = "tone 8";
    H::TReferenceFields inPackage;
    inPackage.fDatabasePath = H::DatabasePath("Test Bank", {"Test Bank", "Samples", "WAVE", "Tone 16.wav"});
    inPackage.fVantleName = "Test Bank";
    inPackage.fTrueName = "tone 16";
    H::TReferenceFields absolute;
    absolute.fAbsolutePath = H::AbsolutePathByURL(crashURL);
    absolute.fTrueName = "crash";
    const H::TBytes embedded =
        H::FORM("EMBF", {H::Chunk("NAME", H::Text("pad.wav")), H::Chunk("DATA", H::Text("xyz"))});
    return H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", "Kick.aif"}),
                           H::Chunk("REFE", H::ReferenceBodyOf(belowSource)), embedded,
                           H::Chunk("REFE", H::ReferenceBodyOf(inPackage)),
                           H::Chunk("REFE", H::ReferenceBodyOf(absolute))});
}

// Where the references of SongReferences point once packed, below the package.
void ExpectSongReferenceRelocated(const CSF10ReferenceChunk& reference)
{
    static const std::map<std::string, std::vector<std::string>> kTargets = {
        {"kick", {"Samples", "Kick.aif"}},
        {"tone 8", {"Samples", "AIFF", "Tone 8.aif"}},
        {"tone 16", {"Samples", "WAVE", "Tone 16.wav"}},
        {"crash", {"D\xC3\xA9j\xC3\xA0 vu", "Crash.wav"}},
    };
    const std::string name = Narrow(reference.fTrueName.GetText());
    const auto target = kTargets.find(name);
    ASSERT_NE(target, kTargets.end()) << name;
    ExpectRelocated(reference, name, target->second, 1);
    EXPECT_EQ(reference.fSampleType, u32(kSampleReferenceSample));
}

// The zlib stream of those bytes, for a published song's compressed body.
H::TBytes Deflated(const H::TBytes& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    H::TBytes deflated(size);
    EXPECT_EQ(compress2(deflated.data(), &size, bytes.data(), uLong(bytes.size()), 9), Z_OK);
    deflated.resize(size);
    return deflated;
}

// The bytes of a zlib stream that must inflate to fewer than a mebibyte.
H::TBytes Inflated(const H::TBytes& bytes)
{
    uLongf size = 1 << 20;
    H::TBytes inflated(size);
    EXPECT_EQ(uncompress(inflated.data(), &size, bytes.data(), uLong(bytes.size())), Z_OK);
    inflated.resize(size);
    return inflated;
}

// A published song ("TNPS", or "TPS2" with its body deflated) around the song, with a chunk of
// odd size before the body and a group after it.
H::TBytes PublishedSong(const H::TBytes& song, bool deflated)
{
    return H::FORM(deflated ? "TPS2" : "TNPS",
                   {H::Chunk("INFO", H::Text("pad")), H::Chunk("BODY", deflated ? Deflated(song) : song),
                    H::FORM("ARTW", {H::Chunk("DATA", H::Text("xy"))})});
}

// Checks a packed published song against its source: the same form type, the chunks around the
// body unchanged, and the body (inflated when deflated) the song with its references relocated.
template <class TCheck>
void ExpectPublishedSongRelocated(const std::vector<u8>& packed, const H::TBytes& source,
                                  const H::TBytes& song, bool deflated, TCheck& check)
{
    ASSERT_GE(packed.size(), 12u);
    // Its size follows the relocated references; GroupMembers checks it against the bytes.
    EXPECT_EQ(Bytes(H::TBytes(packed.begin() + 8, packed.begin() + 12)),
              Bytes(H::TBytes(source.begin() + 8, source.begin() + 12)));
    const std::vector<H::TBytes> packedMembers = GroupMembers(packed);
    const std::vector<H::TBytes> sourceMembers = GroupMembers(source);
    ASSERT_EQ(packedMembers.size(), 3u);
    EXPECT_TRUE(packedMembers[0] == sourceMembers[0]) << "the chunk before the body changed";
    EXPECT_TRUE(packedMembers[2] == sourceMembers[2]) << "the group after the body changed";
    const H::TBytes& body = packedMembers[1];
    ASSERT_EQ(Bytes(H::TBytes(body.begin(), body.begin() + 4)), "BODY");
    const H::TBytes stored(body.begin() + 8, body.begin() + 8 + NSByteOrder::ReadBE32(&body[4]));
    EXPECT_EQ(ExpectMembersRelocated(deflated ? Inflated(stored) : stored, song, check), 4);
}

// A host song, a published song (raw and deflated) and a K42 song (with two further streams) in
// Songs/, each using samples of the clean source folder by each kind of reference.
TEST_F(PackVantleTest, PackedSongReferencesOfEveryKindPointIntoThePackageAndTheRestIsUnchanged)
{
    UseSource("clean");
    const H::TBytes references = SongReferences(
        FileURL(FolderPath("Source") + NSTextPackage::FromUTF8("D\xC3\xA9j\xC3\xA0 vu\\Crash.wav")));
    const H::TBytes song = H::CAT("TS10", {H::Chunk("HEAD", H::Text("odd")), references,
                                           H::LIST("XTRA", {H::Chunk("DATA", H::Text("tail"))})});
    AddSong(song);
    const H::TBytes k42Song =
        H::FORM("K42S", {H::Chunk("HEAD", H::Text("k42")),
                         H::FORM("REMB", {references, H::Chunk("PRMS", H::Text("p"))})});
    const std::map<u32, H::TBytes> otherStreams = {{2, H::TBytes(70000, 0x5A)}, {7, H::Text("seven")}};
    NSPackingTests::MakeK42Container(FilePath("Source/Songs/Demo.tessaro"), k42Song, otherStreams);
    const H::TBytes published = PublishedSong(song, false);
    const H::TBytes publishedDeflated = PublishedSong(song, true);
    std::ofstream(Scratch().Path() / "Source" / "Songs" / "Published.tps", std::ios::binary)
        << Bytes(published);
    std::ofstream(Scratch().Path() / "Source" / "Songs" / "Deflated.tps", std::ios::binary)
        << Bytes(publishedDeflated);

    const NSPackingTests::TIndependentPackage package = PackClean(13);
    const NSPackingTests::TIndependentEntry* packedSong = FindEntry(package, "Songs:Demo.tns");
    ASSERT_NE(packedSong, nullptr);
    EXPECT_EQ(packedSong->fPackedType, 1u); // a host song
    auto check = [](const CSF10ReferenceChunk& reference) { ExpectSongReferenceRelocated(reference); };
    EXPECT_EQ(ExpectMembersRelocated(packedSong->fContent, song, check), 4);

    // Published songs are stored as they are (no compressed entry), flagged like any file but the
    // splash.
    for (const auto& [name, source] :
         {std::pair{"Songs:Published.tps", &published}, std::pair{"Songs:Deflated.tps", &publishedDeflated}})
    {
        SCOPED_TRACE(name);
        const NSPackingTests::TIndependentEntry* entry = FindEntry(package, name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->fPackedType, 13u);
        EXPECT_EQ(entry->fFlag, 0);
        ExpectPublishedSongRelocated(entry->fContent, *source, song, source == &publishedDeflated, check);
    }

    const NSPackingTests::TIndependentEntry* packedK42 = FindEntry(package, "Songs:Demo.tessaro");
    ASSERT_NE(packedK42, nullptr);
    EXPECT_EQ(packedK42->fPackedType, 34u); // a Tessaro song
    std::map<u32, H::TBytes> streams = NSPackingTests::StreamsOf(packedK42->fContent);
    ASSERT_EQ(streams.count(1), 1u);
    // Its "REMB" group holds the references alone.
    const H::TBytes k42SongPacked =
        H::FORM("K42S", {H::Chunk("HEAD", H::Text("k42")), H::FORM("REMB", {references})});
    EXPECT_EQ(ExpectMembersRelocated(streams[1], k42SongPacked, check), 4);
    streams.erase(1);
    EXPECT_TRUE(streams == otherStreams) << "the streams besides the song are copies";
}

// A song whose references resolve to nothing, one described by each rule of the log: a relative
// path, a database path (without a package, into the package being built, and into a package whose
// name differs from it only in letter case, which could not be relocated either), an absolute
// path, a reference with no valid path but its name, and a second relative path to the same
// missing file. The pack ends
// after verification with alert 7 and a log that lists the song and each reference text once.
TEST_F(PackVantleTest, UnresolvedReferencesAbortWithAlert7AndALogListingThemAndLeaveNoPackage)
{
    UseSource("clean");
    H::TReferenceFields unnamedDisk;
    unnamedDisk.fDatabasePath = H::DatabasePath("", {"Old Disk", "Source", "Samples", "Lost.aif"});
    unnamedDisk.fTrueName = "lost";
    H::TReferenceFields inPackage;
    inPackage.fDatabasePath = H::DatabasePath("Test Bank", {"Test Bank", "Samples", "Lost.aif"});
    inPackage.fVantleName = "Test Bank";
    inPackage.fTrueName = "lost too";
    H::TReferenceFields otherCase;
    otherCase.fDatabasePath = H::DatabasePath("test bank", {"test bank", "Samples", "Lost.aif"});
    otherCase.fVantleName = "test bank";
    otherCase.fTrueName = "lost as well";
    // The URL of a file that is then removed.
    const fs::path missing = Scratch().Path() / "Source" / "Samples" / "Missing.aif";
    std::ofstream(missing, std::ios::binary) << "gone";
    H::TReferenceFields absolute;
    absolute.fAbsolutePath = H::AbsolutePathByURL(FileURL(FilePath("Source/Samples/Missing.aif")));
    fs::remove(missing);
    absolute.fTrueName = "missing";
    H::TReferenceFields nameOnly;
    nameOnly.fUserFriendlyName = "Ghost";
    nameOnly.fTrueName = "ghost";
    const H::TBytes song =
        H::CAT("TS10", {H::CAT("REFS", {H::RelativeREFE("gone", 1, {"Samples", "Gone.aif"}),
                                        H::Chunk("REFE", H::ReferenceBodyOf(unnamedDisk)),
                                        H::Chunk("REFE", H::ReferenceBodyOf(inPackage)),
                                        H::Chunk("REFE", H::ReferenceBodyOf(otherCase)),
                                        H::Chunk("REFE", H::ReferenceBodyOf(absolute)),
                                        H::Chunk("REFE", H::ReferenceBodyOf(nameOnly)),
                                        H::RelativeREFE("gone again", 1, {"Samples", "Gone.aif"})})});
    AddSong(song);
    const std::vector<std::string> temporaryBefore = TemporaryFolderNames();

    const std::string log = PackAborted();
    const TUTF16String root = Database().GetDatabaseRoot()->GetName();
    // A file's references are listed in the order of their texts' UTF-16 code units.
    std::vector<TUTF16String> texts = {
        FilePath("Source/Songs/Demo.tns") + Text(" => ../Samples/Gone.aif"),
        root + Text(":Old Disk/Source/Samples/Lost.aif"),
        root + Text(":Test Bank/Samples/Lost.aif"),
        root + Text(":test bank/Samples/Lost.aif"),
        Database().GetShellRootItem()->GetName(), // an absolute path without components
        Text("Ghost"),
    };
    std::sort(texts.begin(), texts.end());
    std::string expected = "Unresolved references:\r\n"
                           "    Songs/Demo.tns\r\n"
                           "\r\n\r\n"
                           "    Songs/Demo.tns\r\n";
    for (const TUTF16String& text : texts)
        expected += "        " + Narrow(text) + "\r\n";
    expected += "\r\n"
                "\r\n\r\n\r\n\r\n\r\n"
                "Packing aborted\r\n";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(OutputNames().size(), 1u) << "the log alone";
    EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
}

// A Lumen preset makes every entry of the package one that its check reads against the package's
// own index. Its reference names another package, but its database path names this one in
// another case, as a reference saved before a package was renamed may: the check takes the name
// as the host takes a mounted package's, by the file system's fold, so the path must lead to an
// entry of this package. One that does packs; one that leads nowhere is a broken reference of the
// finished package, which the pack refuses to leave in place: it ends as every abort does, by a
// silent abort after its alert, with its log written.
TEST_F(PackVantleTest, TheCheckTakesAPackageNameInAnotherCaseForThisPackage)
{
    for (const std::string sample : {"Kick.aif", "Gone.aif"})
    {
        SCOPED_TRACE(sample);
        const bool packed = sample == "Kick.aif";
        fs::remove_all(Scratch().Path() / "Source");
        fs::remove_all(Out());
        MakeFolder("Out");
        UseSource("clean");
        NSTestSupport::AddRenamedPackagePreset(Scratch().Path() / "Source", sample);
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        EXPECT_EQ(Pack(nullptr), packed);
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  packed
                      ? "[Pack complete] The Vantle file has been packed successfully! 10 files were added.\n"
                      : "[Pack has been aborted] Problems were encountered during the packing of the "
                        "Vantle. See the generated log file in the destination folder for more info.\n");
        // Each section names the preset, then the preset with the reference's text.
        const auto section = [&](const std::string& title, const std::string& preset)
        {
            return title + ":\r\n    " + preset + "\r\n\r\n\r\n    " + preset +
                   "\r\n        Vantles:TEST BANK/Samples/" + sample + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
        };
        const std::string broken =
            section("Broken references in finished Vantle (usually due to Vantle Packer program errors)",
                    "Patches:Preset.lmn");
        EXPECT_EQ(LogTexts(), (packed ? "" : broken) +
                                  section("External Vantle references", "Patches/Preset.lmn") +
                                  (packed ? "Packing complete\r\n" : "Packing aborted\r\n"));
        EXPECT_EQ(fs::exists(Package()), packed);
    }
}

// The calls of the file library that name a path, each counted and failed as a server that does
// not answer fails them when the path is on the server "unreachable".
std::atomic<u32> gUnreachableCalls{0};

bool OnUnreachable(LPCWSTR path)
{
    if (path == nullptr)
        return false;
    std::wstring lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    if (lower.find(L"unreachable") == std::wstring::npos)
        return false;
    ++gUnreachableCalls;
    SetLastError(ERROR_BAD_NETPATH);
    return true;
}

TWin32Calls UnreachableServerCalls()
{
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileAttributesW = [](LPCWSTR path) -> DWORD
    { return OnUnreachable(path) ? INVALID_FILE_ATTRIBUTES : RealWin32Calls().GetFileAttributesW(path); };
    calls.FindFirstFileW = [](LPCWSTR path, LPWIN32_FIND_DATAW found) -> HANDLE
    { return OnUnreachable(path) ? INVALID_HANDLE_VALUE : RealWin32Calls().FindFirstFileW(path, found); };
    calls.FindFirstFileExW = [](LPCWSTR path, FINDEX_INFO_LEVELS level, LPVOID found, FINDEX_SEARCH_OPS search,
                                LPVOID filter, DWORD flags) -> HANDLE
    {
        return OnUnreachable(path) ? INVALID_HANDLE_VALUE
                                   : RealWin32Calls().FindFirstFileExW(path, level, found, search, filter, flags);
    };
    calls.CreateFileW = [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                           DWORD flags, HANDLE model) -> HANDLE
    {
        return OnUnreachable(path) ? INVALID_HANDLE_VALUE
                                   : RealWin32Calls().CreateFileW(path, access, share, security, creation, flags, model);
    };
    calls.GetLongPathNameW = [](LPCWSTR path, LPWSTR buffer, DWORD units) -> DWORD
    { return OnUnreachable(path) ? 0 : RealWin32Calls().GetLongPathNameW(path, buffer, units); };
    calls.GetDriveTypeW = [](LPCWSTR root) -> UINT
    { return OnUnreachable(root) ? UINT(DRIVE_NO_ROOT_DIR) : RealWin32Calls().GetDriveTypeW(root); };
    calls.GetVolumeInformationW = [](LPCWSTR root, LPWSTR name, DWORD nameUnits, LPDWORD serial, LPDWORD longest,
                                     LPDWORD flags, LPWSTR system, DWORD systemUnits) -> BOOL
    {
        return OnUnreachable(root) ? FALSE
                                   : RealWin32Calls().GetVolumeInformationW(root, name, nameUnits, serial, longest,
                                                                            flags, system, systemUnits);
    };
    calls.GetDiskFreeSpaceExW = [](LPCWSTR path, PULARGE_INTEGER available, PULARGE_INTEGER total,
                                   PULARGE_INTEGER free) -> BOOL
    { return OnUnreachable(path) ? FALSE : RealWin32Calls().GetDiskFreeSpaceExW(path, available, total, free); };
    return calls;
}

// A song may name any path, a server's included: a path that cannot lead into the source folder
// or an outside shortcut's target is never looked at, so a thousand references to a server that
// does not answer cost no wait, and stay unresolved.
TEST_F(PackVantleTest, ReferencesToAServerOutsideTheSourceFolderAreNeverLookedAt)
{
    UseSource("clean");
    H::TReferenceFields onServer;
    onServer.fAbsolutePath = H::AbsolutePathByURL("file:////unreachable/share/x.wav");
    onServer.fTrueName = "far";
    const H::TBytes reference = H::Chunk("REFE", H::ReferenceBodyOf(onServer));
    H::TBytes references;
    for (int i = 0; i < 1000; ++i)
        references.insert(references.end(), reference.begin(), reference.end());
    AddSong(H::CAT("TS10", {H::CAT("REFS", {references})}));
    gUnreachableCalls = 0;
    const CWin32CallsOverride unreachable(UnreachableServerCalls());
    const std::string log = PackAborted();
    EXPECT_EQ(gUnreachableCalls.load(), 0u);
    EXPECT_EQ(log.rfind("Unresolved references:\r\n    Songs/Demo.tns\r\n", 0), 0u) << log;
}

// A song whose sample is there when the files are verified, but whose reference leads nowhere by
// the time it is packed (the song was saved again in between): the pack stops at that song with
// the unresolved-references alert naming it. The failure is told by that alert alone: no package,
// no temporary file, no log.
TEST_F(PackVantleTest, AReferenceLostBetweenVerifyingAndPackingStopsThePackWithTheUnresolvedAlert)
{
    UseSource("clean");
    const auto songUsing = [](const char* sample)
    { return H::CAT("TS10", {H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", sample})})}); };
    AddSong(songUsing("Kick.aif"));
    const std::vector<std::string> temporaryBefore = TemporaryFolderNames();
    CRecordingProgress progress;
    // A name of the same length: the song changes in its reference alone.
    progress.fOnBeginPhase = [&](u32 phase)
    {
        if (phase == 4)
            AddSong(songUsing("Kicc.aif"));
    };

    EXPECT_FALSE(Pack(&progress));
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4}));
    ExpectOnlyTheUnresolvedAlert(FilePath("Source/Songs/Demo.tns"));
    EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
}

// A song in the source folder only through a shortcut to it elsewhere: its relative reference
// leads to a sample from the shortcut's folder, where the files are verified, but to nothing from
// the song's own folder, from where it is relocated when packed.
TEST_F(PackVantleTest, ASongShortcutWhoseReferenceLeadsNowhereFromTheSongStopsThePackWithTheUnresolvedAlert)
{
    UseSource("clean");
    MakeFolder("Elsewhere");
    const H::TBytes song =
        H::CAT("TS10", {H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", "Kick.aif"})})});
    std::ofstream(Scratch().Path() / "Elsewhere" / "Demo.tns", std::ios::binary) << Bytes(song);
    fs::create_directories(Scratch().Path() / "Source" / "Songs");
    WinShortcut(FilePath("Elsewhere/Demo.tns"), FilePath("Source/Songs/Demo.lnk"));
    const std::vector<std::string> temporaryBefore = TemporaryFolderNames();

    CRecordingProgress progress;
    EXPECT_FALSE(Pack(&progress));
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4}));
    ExpectOnlyTheUnresolvedAlert(FilePath("Source/Songs/Demo.lnk"));
    EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
}

// The temporary container files of K42 songs in the temporary folder.
std::size_t ContainerFilesInTheTemporaryFolder()
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        count += entry.path().extension() == ".dicta";
    return count;
}

// The temporary container of a K42 song, on disk, with one write failing the way a full disk
// would: part of its bytes reach the file first. Counts the writes.
class CFailingContainerFile final : public NSBigFilePackage::CBigFileMediaWrapper
{
public:
    explicit CFailingContainerFile(NSFerrant::CMedia& file) : CBigFileMediaWrapper(file, kReadWrite) {}

    void Write(u64 offset, i64 size, const u8* source) override
    {
        ++sWrites;
        if (sWrites != sFailingWrite)
            return CBigFileMediaWrapper::Write(offset, size, source);
        CBigFileMediaWrapper::Write(offset, size / 2, source);
        sFileWasThere = ContainerFilesInTheTemporaryFolder() == 1;
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << NSQuorral::XWrite(""));
    }

    static std::unique_ptr<NSBigFilePackage::IMedia> Make(NSFerrant::CMedia& file)
    {
        return std::make_unique<CFailingContainerFile>(file);
    }

    static inline int sWrites = 0;
    // Counted from 1; 0 fails none.
    static inline int sFailingWrite = 0;
    static inline bool sFileWasThere = false;
};

// A K42 song whose temporary container cannot be written to the end: the pack stops at that song
// with the file-error alert naming it, and leaves neither the temporary container nor any part of
// the package (nor a log) behind. Failed at its second write and at its last, the container is
// already partly on disk.
TEST_F(PackVantleTest, AK42ContainerFailingPartWayStopsThePackAndLeavesNothingBehind)
{
    UseSource("clean");
    AddK42Song({{2, H::TBytes(300000, 0x5A)}, {7, H::Text("seven")}});
    struct TRestoreMaker
    {
        NSVantlePacking::TContainerMediumMaker fPrevious;
        ~TRestoreMaker() { NSVantlePacking::SetContainerMediumMaker(fPrevious); }
    } restore{NSVantlePacking::SetContainerMediumMaker(&CFailingContainerFile::Make)};
    const std::vector<std::string> temporaryBefore = TemporaryFolderNames();

    // Through the seam without a failure the pack is clean; this counts the container's writes.
    CFailingContainerFile::sWrites = 0;
    CFailingContainerFile::sFailingWrite = 0;
    PackClean(10);
    const int writes = CFailingContainerFile::sWrites;
    ASSERT_GE(writes, 3);
    EXPECT_EQ(TemporaryFolderNames(), temporaryBefore);

    for (const int failing : {2, writes})
    {
        SCOPED_TRACE(testing::Message() << "failing write " << failing << " of " << writes);
        for (const auto& entry : fs::directory_iterator(Out()))
            fs::remove(entry.path());
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        CFailingContainerFile::sWrites = 0;
        CFailingContainerFile::sFailingWrite = failing;
        CFailingContainerFile::sFileWasThere = false;
        EXPECT_FALSE(Pack(nullptr));
        EXPECT_TRUE(CFailingContainerFile::sFileWasThere) << "the container was not yet on disk";
        const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
        ASSERT_EQ(alerts.size(), 1u) << DescribeAlerts(alerts);
        EXPECT_EQ(alerts[0].fTitle, "File error");
        EXPECT_EQ(alerts[0].fMessage, "There was a problem with the file \xE2\x80\x9C" +
                                          Narrow(FilePath("Source/Songs/Demo.tessaro")) +
                                          "\xE2\x80\x9D. Packing is cancelled.");
        EXPECT_EQ(ContainerFilesInTheTemporaryFolder(), 0u);
        EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
        EXPECT_TRUE(OutputNames().empty()) << "no package and no log";
    }
}

// Watches the names of temporary container files: each one the pack lets go of (deletes, or
// closes when it was opened to be deleted on close), which another process may then take, and
// each one the pack opens again after letting it go.
struct TContainerNames
{
    std::map<HANDLE, std::wstring> fDeletedOnClose;
    std::set<std::wstring> fLetGo;
    std::vector<std::wstring> fOpenedAgain;
};

TContainerNames gContainerNames;

bool IsContainerName(LPCWSTR path)
{
    return fs::path(path).extension() == ".dicta";
}

HANDLE WINAPI WatchedCreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (IsContainerName(path) && gContainerNames.fLetGo.count(path) != 0)
        gContainerNames.fOpenedAgain.push_back(path);
    const HANDLE file = RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
    if (file != INVALID_HANDLE_VALUE && IsContainerName(path) && (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0)
        gContainerNames.fDeletedOnClose[file] = path;
    return file;
}

BOOL WINAPI WatchedCloseHandle(HANDLE handle)
{
    const auto deleted = gContainerNames.fDeletedOnClose.find(handle);
    if (deleted != gContainerNames.fDeletedOnClose.end())
    {
        gContainerNames.fLetGo.insert(deleted->second);
        gContainerNames.fDeletedOnClose.erase(deleted);
    }
    return RealWin32Calls().CloseHandle(handle);
}

BOOL WINAPI WatchedDeleteFileW(LPCWSTR path)
{
    const BOOL deleted = RealWin32Calls().DeleteFileW(path);
    if (deleted && IsContainerName(path))
        gContainerNames.fLetGo.insert(path);
    return deleted;
}

// The temporary file a K42 song's container is built in stays the pack's own from its making to
// its deletion: the pack never lets go of its name and opens it again, by which time another
// process could have made a file of its own there.
TEST_F(PackVantleTest, AK42ContainerFileIsNeverOutOfThePacksHands)
{
    UseSource("clean");
    AddK42Song({{2, H::Text("two")}});
    const std::vector<std::string> temporaryBefore = TemporaryFolderNames();
    gContainerNames = {};
    {
        TWin32Calls calls = RealWin32Calls();
        calls.CreateFileW = &WatchedCreateFileW;
        calls.CloseHandle = &WatchedCloseHandle;
        calls.DeleteFileW = &WatchedDeleteFileW;
        const CWin32CallsOverride watching(calls);
        PackClean(10);
    }
    EXPECT_EQ(gContainerNames.fLetGo.size(), 1u) << "one container file, let go of once done";
    EXPECT_TRUE(gContainerNames.fOpenedAgain.empty()) << "a container's name was let go of and opened again";
    EXPECT_EQ(TemporaryFolderNames(), temporaryBefore) << "a temporary file is left";
}
} // namespace
