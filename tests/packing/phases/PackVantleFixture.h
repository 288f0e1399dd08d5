#pragma once
// What the end-to-end tests of the pack driver share: real source folders made by the fixture
// script, the real GUI library answering alerts from a queue, a progress object that records the
// phases and can stop the pack anywhere, the fixture that packs, and the call-table hooks that
// more than one group of scenarios uses.
#include "base/Quorral.h"
#include "base/SlimLock.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "content/references/SampleReference.h"
#include "dlls/trellis/TrellisHeadless.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileLibWrappers.h"
#include "packing/phases/CreateWindowData.h"
#include "packing/phases/PackDriver.h"
#include "packing/job/PackJob.h"
#include "filelib/WinShortcuts.h"
#include "gui/TrellisInterface.h"
#include "media/bigfile/BigFileMediaWrapper.h"
#include "packing/processors/K42SongProcessors.h"
#include "tests/content/vfs/ContentTestSupport.h"
#include "tests/gui/HeadlessTrellis.h"
#include "tests/packing/IndependentPackageReader.h"
#include "tests/packing/ProcessorTestSupport.h"
#include "tests/support/AudioFileBuilder.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DurabilityLog.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/HandlePaths.h"
#include "tests/support/HostDocumentBytes.h"
#include "tests/support/LoopFiles.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cwctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string_view>

namespace NSPackVantleTests
{
using NSContentTests::Text;

using NSTextPackage::TUTF16String;

namespace fs = std::filesystem;

namespace H = NSHostDocumentBytes;

inline std::string Narrow(const TUTF16String& text)
{
    return NSTextPackage::UTF16ToUTF8(text);
}

inline std::string Narrow(const u16* text)
{
    return Narrow(TUTF16String(text));
}

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline fs::path PackFixtures()
{
    return NSTestSupport::PackFixtureFolder();
}

// The relative path of a package entry's name; the names of the fixtures keep to the characters
// that Windows-1252 and Latin-1 share.
inline fs::path EntryPath(const std::string& name)
{
    std::wstring path;
    for (const char c : name)
        path += c == ':' ? L'/' : wchar_t(u8(c));
    return fs::path(path);
}

// The frames sox decoded from a sample of the clean source folder, at the depth a packed sample
// keeps: 16 bits for sources of up to 16, else 24.
inline std::vector<i32> SourceFrames(const std::string& entryName, u8 bits)
{
    fs::path file = PackFixtures() / "pcm" / EntryPath(entryName);
    file += ".s32";
    const std::string bytes = ReadAll(file);
    EXPECT_FALSE(bytes.empty()) << file;
    std::vector<i32> frames(bytes.size() / 4);
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const u32 value = u32(u8(bytes[4 * i])) | (u32(u8(bytes[4 * i + 1])) << 8) |
                          (u32(u8(bytes[4 * i + 2])) << 16) | (u32(u8(bytes[4 * i + 3])) << 24);
        // Left-justified 32-bit values: the 24-bit scale, and for 16 bits its top 16.
        frames[i] = bits == 16 ? i32(value) >> 16 : i32(value) >> 8;
    }
    return frames;
}

// A Braider patch, which the package keeps compressed: large enough for several pieces of the
// compressor, and holding nothing the packer rewrites.
inline std::string BraiderPatch()
{
    H::TBytes parameters;
    for (u32 i = 0; i < 60000; ++i)
        parameters.push_back(u8((i * 7) ^ (i >> 5)));
    const H::TBytes embedded =
        H::FORM("EMBF", {H::Chunk("NAME", H::Text("pad.wav")), H::Chunk("DATA", H::Text("xyzw"))});
    const H::TBytes patch = H::FORM("PTCH", {H::Chunk("PRMS", parameters), H::CAT("REFS", {embedded})});
    return std::string(patch.begin(), patch.end());
}

inline std::string Bytes(const H::TBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline void WriteWAVE(const fs::path& file, const NSTestSupport::TWAVESpec& wave)
{
    std::ofstream(file, std::ios::binary) << Bytes(NSTestSupport::BuildWAVE(wave));
}

// The alert of a pack ended by the entry at that package path.
inline std::string BadFormatAlert(const std::string& entry)
{
    return "[Bad format] The file \xE2\x80\x9C" + entry +
           "\xE2\x80\x9D is in a bad format and could not be packed. Packing is cancelled.\n";
}

// The members of an IFF group (FORM, CAT or LIST), each whole with its pad byte; the group's
// size field must cover exactly its bytes.
inline std::vector<H::TBytes> GroupMembers(const std::vector<u8>& group)
{
    std::vector<H::TBytes> members;
    if (group.size() < 12)
    {
        ADD_FAILURE() << "no IFF group";
        return members;
    }
    EXPECT_EQ(std::size_t(NSByteOrder::ReadBE32(&group[4])) + 8, group.size()) << "the group's size field";
    std::size_t at = 12;
    while (at + 8 <= group.size())
    {
        const std::size_t size = NSByteOrder::ReadBE32(&group[at + 4]);
        const std::size_t end = at + 8 + size + size % 2;
        if (end > group.size())
        {
            ADD_FAILURE() << "a member runs past its group";
            break;
        }
        members.emplace_back(group.begin() + std::ptrdiff_t(at), group.begin() + std::ptrdiff_t(end));
        at = end;
    }
    EXPECT_EQ(at, group.size()) << "bytes left after the last member";
    return members;
}

// The reference stored in a "REFE" chunk, read with the program's own reader.
inline CSF10ReferenceChunk ReadREFE(const H::TBytes& chunk)
{
    EXPECT_EQ(Bytes(H::TBytes(chunk.begin(), chunk.begin() + 4)), "REFE");
    NSFerrant::COwnedMemoryMedia body = H::MediaOf(H::TBytes(chunk.begin() + 8, chunk.end()));
    return CSF10ReferenceChunk(body);
}

inline std::vector<std::string> ComponentTexts(const TPathComponents& components)
{
    std::vector<std::string> texts;
    for (const THashedString& component : components)
        texts.push_back(Narrow(component.GetText()));
    return texts;
}

// A reference relocated into the package "Test Bank" of the fixtures: its database path names the
// entry below the package, its relative path leads there from the referring document's folder,
// and it has no absolute path.
inline void ExpectRelocated(const CSF10ReferenceChunk& reference, const std::string& trueName,
                     const std::vector<std::string>& belowPackage, u32 stepUp)
{
    SCOPED_TRACE(trueName);
    EXPECT_EQ(Narrow(reference.fTrueName.GetText()), trueName);
    EXPECT_EQ(Narrow(reference.fVantleName.GetText()), "Test Bank");
    EXPECT_EQ(Narrow(reference.fVantleURL.GetText()), "https://example.com/bank");
    EXPECT_EQ(reference.fDatabasePath.fValid, 1);
    EXPECT_EQ(reference.fDatabasePath.fPathKind, u32(kDatabasePathInPackage));
    EXPECT_EQ(Narrow(reference.fDatabasePath.fVantleName.GetText()), "Test Bank");
    std::vector<std::string> inPackage{"Test Bank"};
    inPackage.insert(inPackage.end(), belowPackage.begin(), belowPackage.end());
    EXPECT_EQ(ComponentTexts(reference.fDatabasePath.fComponents), inPackage);
    EXPECT_EQ(reference.fRelativePath.fValid, 1);
    EXPECT_EQ(reference.fRelativePath.fStepUp, stepUp);
    EXPECT_EQ(ComponentTexts(reference.fRelativePath.fComponents), belowPackage);
    EXPECT_EQ(reference.fAbsolutePath.fValid, 0);
}

inline const NSPackingTests::TIndependentEntry* FindEntry(const NSPackingTests::TIndependentPackage& package,
                                                   const std::string& name)
{
    for (const auto& entry : package.fEntries)
        if (entry.fName == name)
            return &entry;
    ADD_FAILURE() << "no entry " << name;
    return nullptr;
}

inline bool IsGroup(const H::TBytes& member)
{
    const std::string id = Bytes(H::TBytes(member.begin(), member.begin() + 4));
    return id == "FORM" || id == "CAT " || id == "LIST";
}

// Checks a packed document (or one of its groups) against its source, member by member and down
// through nested groups: the group keeps its id and type, every plain chunk and every member of a
// references group that is no reference is unchanged, and each reference of a "CAT " "REFS" group
// is in its place, relocated as `check` expects (called with each reference in turn). Answers how
// many references were checked.
template <class TCheck>
int ExpectMembersRelocated(const H::TBytes& packed, const H::TBytes& source, TCheck& check)
{
    if (packed.size() < 12 || source.size() < 12)
    {
        ADD_FAILURE() << "no IFF group";
        return 0;
    }
    EXPECT_EQ(Bytes(H::TBytes(packed.begin(), packed.begin() + 4)),
              Bytes(H::TBytes(source.begin(), source.begin() + 4)));
    const std::string type = Bytes(H::TBytes(source.begin() + 8, source.begin() + 12));
    EXPECT_EQ(Bytes(H::TBytes(packed.begin() + 8, packed.begin() + 12)), type);
    const bool referenceGroup =
        Bytes(H::TBytes(source.begin(), source.begin() + 4)) == "CAT " && type == "REFS";
    const std::vector<H::TBytes> packedMembers = GroupMembers(packed);
    const std::vector<H::TBytes> sourceMembers = GroupMembers(source);
    EXPECT_EQ(packedMembers.size(), sourceMembers.size()) << "members of " << type;
    int references = 0;
    for (std::size_t i = 0; i < std::min(sourceMembers.size(), packedMembers.size()); ++i)
    {
        const std::string id = Bytes(H::TBytes(sourceMembers[i].begin(), sourceMembers[i].begin() + 4));
        if (referenceGroup && id == "REFE")
        {
            check(ReadREFE(packedMembers[i]));
            ++references;
        }
        else if (IsGroup(sourceMembers[i]))
        {
            references += ExpectMembersRelocated(packedMembers[i], sourceMembers[i], check);
        }
        else
        {
            EXPECT_TRUE(packedMembers[i] == sourceMembers[i])
                << "member " << i << " of " << type << " changed";
        }
    }
    return references;
}

template <class TCheck>
void ExpectDocumentRelocated(const std::vector<u8>& packed, const H::TBytes& source, TCheck check)
{
    EXPECT_GT(ExpectMembersRelocated(packed, source, check), 0);
}

// Checks every entry of the package against its file in the source folder: a sample decodes to
// the frames sox reads from it (the fixture's WAVE samples are stereo, the others mono, the 24-bit
// ones named so), a compressed entry inflates to it, any other entry is a copy of it. Answers how
// many entries each packed type has.
inline std::map<u32, int> ExpectEntriesUnpackToTheirSources(const NSPackingTests::TIndependentPackage& package,
                                                     const fs::path& source)
{
    std::map<u32, int> types;
    for (const auto& entry : package.fEntries)
    {
        SCOPED_TRACE(entry.fName);
        ++types[entry.fPackedType];
        if (!entry.fSample)
        {
            const std::string content(entry.fContent.begin(), entry.fContent.end());
            EXPECT_TRUE(content == ReadAll(source / EntryPath(entry.fName)))
                << "the entry differs from its source";
            continue;
        }
        const NSPackingTests::TIndependentSample& sample = *entry.fSample;
        const bool deep = entry.fName.find("24.") != std::string::npos;
        const u8 channels = entry.fName.rfind("Samples:WAVE:", 0) == 0 ? 2 : 1;
        EXPECT_EQ(sample.fBits, deep ? 24 : 16);
        EXPECT_EQ(sample.fChannels, channels);
        EXPECT_EQ(sample.fSampleRate, 44100u);
        EXPECT_EQ(sample.fLoopMode, 0);
        EXPECT_EQ(sample.fLoopEnd, sample.fFrameCount);
        const std::vector<i32> frames = SourceFrames(entry.fName, sample.fBits);
        EXPECT_EQ(std::size_t(sample.fFrameCount) * channels, frames.size());
        EXPECT_TRUE(sample.fSamples == frames) << "the decoded frames differ from the source's";
    }
    return types;
}

// Records the phases begun and ended; stops the pack (as the user's Stop does) at the first
// progress call of a chosen phase, or at a chosen item of it. fOnBeginPhase, when set, runs as
// each phase begins, so a test can change the source files between two phases; fOnEndPhase as
// each one ends.
class CRecordingProgress final : public NSVantlePacking::IVantlePackingProgress
{
public:
    void BeginPhase(TPackJobHandle&, u32 phase, u64) override
    {
        fPhases.push_back(phase);
        if (fOnBeginPhase)
            fOnBeginPhase(phase);
        StopIfAsked(phase, 0, true);
    }
    void Item(TPackJobHandle&, u64, const CSourceNode*, const TUTF16String& name) override
    {
        fLastItem = name;
        ++fItemsInPhase;
        StopIfAsked(fPhases.back(), fItemsInPhase, false);
    }
    void EndPhase(TPackJobHandle&, u32 phase) override
    {
        fEnded.push_back(phase);
        fItemsInPhase = 0;
        if (fOnEndPhase)
            fOnEndPhase(phase);
    }
    void Continue(TPackJobHandle&, u64 done, u64 total) override
    {
        if (fOnContinue)
            fOnContinue(fEnded.size() < fPhases.size() ? fPhases.back() : NSVantlePacking::kNoPhase, done, total);
    }

    std::vector<u32> fPhases;
    std::vector<u32> fEnded;
    // Stop at the phase's start, or at its nth item when fStopItem is not 0.
    std::optional<u32> fStopPhase;
    u64 fStopItem = 0;
    std::function<void(u32 phase)> fOnBeginPhase;
    std::function<void(u32 phase)> fOnEndPhase;
    // Runs at each report that the phase goes on (kNoPhase between phases); it may stop the pack.
    std::function<void(u32 phase, u64 done, u64 total)> fOnContinue;
    TUTF16String fLastItem;

private:
    void StopIfAsked(u32 phase, u64 item, bool atBegin)
    {
        if (!fStopPhase || *fStopPhase != phase || (atBegin != (fStopItem == 0)) ||
            (!atBegin && item != fStopItem))
            return;
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XSilentAbort("User aborted"));
    }
    u64 fItemsInPhase = 0;
};

// Starts a Linux program by its Windows path (Wine runs one as it runs Windows programs) in the
// folder given. Wine gives no handle of such a program: it answers with whatever its own variables
// held in their place, often handles of this process that others use (closing one took the
// registry from COM, so that no image could be decoded). None is closed: the caller waits for the
// program's work instead.
inline bool StartLinuxProgram(const std::wstring& program, std::wstring commandLine, const fs::path& folder)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION noHandles{};
    return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &noHandles);
}

inline std::vector<std::string> gOpenedLogs;

inline void WinShortcut(const TUTF16String& target, const TUTF16String& shortcut)
{
    WinCreateShortcut(target, shortcut, Text("test"));
}

inline void RecordOpenedLog(const NSFileLibSupport::TFileSpecPtr& log)
{
    gOpenedLogs.push_back(Narrow(NSFileLibSupport::GetFileWinPath(log.get())));
}

inline std::vector<std::string> TemporaryFolderNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PackVantleTest : public NSContentTests::CItemTest
{
protected:
    void SetUp() override
    {
        CItemTest::SetUp();
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        fPreviousOpener = NSVantlePacking::SetLogOpener(&RecordOpenedLog);
        gOpenedLogs.clear();
        MakeFolder("Out");
    }
    void TearDown() override
    {
        NSVantlePacking::SetLogOpener(fPreviousOpener);
        TrellisHeadless_Enable(0);
        CItemTest::TearDown();
    }

    // Copies a source folder of the fixture script into the scratch folder as "Source".
    void UseSource(const std::string& name)
    {
        fs::copy(PackFixtures() / name, Scratch().Path() / "Source", fs::copy_options::recursive);
    }
    fs::path Out() const { return Scratch().Path() / "Out"; }
    fs::path Package() const { return Out() / "Test Bank.vtl"; }
    // Where the package is written and checked until it takes its name.
    fs::path UncheckedPackage() const { return Out() / "~Test Bank.vtl.packing.tmp"; }

    // Runs the pack; answers whether it returned normally (a failure must be a silent abort).
    bool Pack(NSVantlePacking::IVantlePackingProgress* progress) { return PackFolder(FolderPath("Source"), progress); }
    // The same with the source folder given by its Windows path (ending in "\\").
    bool PackFolder(const TUTF16String& source, NSVantlePacking::IVantlePackingProgress* progress)
    {
        try
        {
            RunPack(source, progress);
            return true;
        }
        catch (const NSQuorral::XSilentAbort&)
        {
            return false;
        }
        catch (const std::exception& failure)
        {
            ADD_FAILURE() << "failure of kind " << NSQuorral::ClassifyException(failure).fKind << ": "
                          << failure.what();
            return false;
        }
    }

    // The pack as the program runs it.
    void RunPack(const TUTF16String& source, NSVantlePacking::IVantlePackingProgress* progress)
    {
        const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
            NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out")).get(), Text("Test Bank.vtl"));
        NSVantlePacking::PackVantle(NSFileLibSupport::DirSpecFromWinPath(source), output, fInfo, fSplash, 0,
                                    progress);
    }

    // Shortcuts named as their siblings in the clean source folder: Samples/<file>.lnk beside
    // Samples/Kick.aif, to Elsewhere/Snare.aif, and Samples/AIFF.lnk beside Samples/AIFF, to the
    // folder Elsewhere/AIFF holding a Tone 8.aif. Both targets are copies of kOtherSound.
    static constexpr const char* kOtherSound = "Samples:AIFF:Tone 24.aif";
    void AddShortcutsNamedAsSiblings(const std::string& file) const
    {
        MakeFolder("Elsewhere/AIFF");
        const fs::path otherSound = Scratch().Path() / "Source" / EntryPath(kOtherSound);
        fs::copy_file(otherSound, Scratch().Path() / "Elsewhere" / "Snare.aif");
        fs::copy_file(otherSound, Scratch().Path() / "Elsewhere" / "AIFF" / "Tone 8.aif");
        WinShortcut(FilePath("Elsewhere/Snare.aif"), FilePath("Source/Samples/" + file + ".lnk"));
        WinShortcut(FolderPath("Elsewhere/AIFF"), FilePath("Source/Samples/AIFF.lnk"));
    }

    // Puts the patch into the source folder as Patches/Lead.crv.
    void AddPatch(const H::TBytes& patch) const
    {
        const fs::path folder = Scratch().Path() / "Source" / "Patches";
        fs::create_directories(folder);
        std::ofstream(folder / "Lead.crv", std::ios::binary) << Bytes(patch);
    }

    // Puts a K42 song using Samples/Kick.aif into the source folder as Songs/Demo.tessaro, its
    // container holding the other streams besides.
    void AddK42Song(const std::map<u32, H::TBytes>& otherStreams) const
    {
        fs::create_directories(Scratch().Path() / "Source" / "Songs");
        const H::TBytes song = H::FORM(
            "K42S", {H::Chunk("HEAD", H::Text("k42")),
                     H::FORM("REMB", {H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", "Kick.aif"})})})});
        NSPackingTests::MakeK42Container(FilePath("Source/Songs/Demo.tessaro"), song, otherStreams);
    }

    // Puts the song into the source folder as Songs/Demo.tns.
    void AddSong(const H::TBytes& song) const
    {
        const fs::path folder = Scratch().Path() / "Source" / "Songs";
        fs::create_directories(folder);
        std::ofstream(folder / "Demo.tns", std::ios::binary) << Bytes(song);
    }

    // Packs, expecting an abort with problems (alert 7 alone and one log); answers the log.
    std::string PackAborted()
    {
        EXPECT_FALSE(Pack(nullptr));
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
                  "[Pack has been aborted] Problems were encountered during the packing of the "
                  "Vantle. See the generated log file in the destination folder for more info.\n");
        const std::vector<fs::path> logs = Logs();
        EXPECT_EQ(logs.size(), 1u);
        return logs.size() == 1 ? ReadAll(logs[0]) : std::string();
    }

    // Packs, expecting a clean pack of that many files (alert 5 and a log of its last line
    // alone), and reads the package back.
    NSPackingTests::TIndependentPackage PackClean(u32 files)
    {
        const bool packed = Pack(nullptr);
        const std::vector<THeadlessAlert> alerts = HeadlessAlerts();
        EXPECT_TRUE(packed) << DescribeAlerts(alerts) << LogTexts();
        EXPECT_EQ(DescribeAlerts(alerts), "[Pack complete] The Vantle file has been packed successfully! " +
                                        std::to_string(files) + " files were added.\n");
        EXPECT_EQ(LogTexts(), "Packing complete\r\n");
        return NSPackingTests::ReadPackageIndependently(Package());
    }

    // The one alert shown is the unresolved-references alert naming that file, and the pack left
    // nothing in the output folder: no package, no log.
    void ExpectOnlyTheUnresolvedAlert(const TUTF16String& file) const
    {
        u32 count = 0;
        ASSERT_EQ(TrellisHeadless_CountRecords(&count), kTrellisOK);
        ASSERT_EQ(count, 1u) << DescribeAlerts(HeadlessAlerts());
        TTrellisHeadlessRecord record{};
        ASSERT_EQ(TrellisHeadless_GetRecord(0, &record), kTrellisOK);
        EXPECT_EQ(record.fAlert.fIcon, kAlertIconStop);
        EXPECT_EQ(record.fAlert.fOperation, kAlertOneButton);
        EXPECT_EQ(Narrow(record.fAlert.fTitle), "Unresolved references");
        EXPECT_EQ(Narrow(record.fAlert.fMessage),
                  "The file \xE2\x80\x9C" + Narrow(file) +
                      "\xE2\x80\x9D has unresolved references to external files. Packing is cancelled.");
        EXPECT_EQ(Narrow(record.fAlert.fButtons[0]), "OK");
        EXPECT_TRUE(OutputNames().empty()) << "no package and no log";
        EXPECT_TRUE(gOpenedLogs.empty());
    }

    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Out()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A pack that fails or is stopped while its package is flushed does not wait for the flush:
    // the unfinished package it deleted leaves the folder once the flush lets go of it.
    bool OutputEmptyOnceFlushed() const
    {
        return WaitFor([&] { return OutputNames().empty(); });
    }
    // The pack went through every phase and ended in the package's check at the entry, with its
    // bad-format alert, leaving nothing in the output folder.
    void ExpectFailedInTheCheckAt(const CRecordingProgress& progress, const std::string& entry) const
    {
        EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(Narrow(progress.fLastItem), entry);
        EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), BadFormatAlert(entry));
        EXPECT_TRUE(OutputEmptyOnceFlushed()) << "no package, no temporary file and no log";
    }
    bool UncheckedPackageGoneOnceFlushed() const
    {
        return WaitFor([&] { return !fs::exists(UncheckedPackage()); });
    }
    std::vector<fs::path> Logs() const
    {
        std::vector<fs::path> logs;
        for (const auto& entry : fs::directory_iterator(Out()))
            if (entry.path().filename().string().find(" packing log ") != std::string::npos)
                logs.push_back(entry.path());
        std::sort(logs.begin(), logs.end());
        return logs;
    }

    std::string LogTexts() const
    {
        std::string text;
        for (const fs::path& log : Logs())
            text += ReadAll(log);
        return text;
    }

    CVantleInfo fInfo;
    std::shared_ptr<NSFerrant::CVRAMBitmap> fSplash;
    NSVantlePacking::TLogOpener fPreviousOpener = nullptr;
};

// A Carvel patch in Patches/ that uses two samples of the clean source folder by relative paths,
// with chunks before and after its references and an embedded file among them.
inline H::TBytes PatchUsingTheCleanSamples()
{
    const H::TBytes embedded =
        H::FORM("EMBF", {H::Chunk("NAME", H::Text("pad.wav")), H::Chunk("DATA", H::Text("xyz"))});
    return H::FORM("PTCH", {H::PatchDescription("Carvel Analog Synth"), H::Chunk("PRMS", H::Text("odd")),
                            H::CAT("REFS", {H::RelativeREFE("kick", 1, {"Samples", "Kick.aif"}), embedded,
                                            H::RelativeREFE("crash", 1, {"D\xE9j\xE0 vu", "Crash.wav"})}),
                            H::LIST("XTRA", {H::Chunk("DATA", H::Text("tail"))})});
}

// A test table whose CreateFileW notes the open handles of the files whose paths end so, for
// the test's other calls to ask about. One is in place at a time.
class CTrackedFiles
{
public:
    CTrackedFiles(std::wstring nameEnd, TWin32Calls calls) : fPaths(calls) { SetNameEnd(std::move(nameEnd)); }
    ~CTrackedFiles() { SetNameEnd({}); }
    CTrackedFiles(const CTrackedFiles&) = delete;
    CTrackedFiles& operator=(const CTrackedFiles&) = delete;

    // False once no object is in place: a thread of the pack may call a hook after the test let go.
    static bool Tracks(HANDLE file)
    {
        const std::wstring path = CHandlePaths::PathOf(file);
        TNameEnd& tracked = Tracked();
        const std::lock_guard<std::mutex> lock(tracked.fMutex);
        return !tracked.fNameEnd.empty() && path.ends_with(tracked.fNameEnd);
    }

private:
    struct TNameEnd
    {
        std::mutex fMutex;
        std::wstring fNameEnd;
    };
    // Never destroyed, as the handles' notes (CHandlePaths).
    static TNameEnd& Tracked()
    {
        static TNameEnd* const tracked = new TNameEnd;
        return *tracked;
    }
    static void SetNameEnd(std::wstring nameEnd)
    {
        TNameEnd& tracked = Tracked();
        const std::lock_guard<std::mutex> lock(tracked.fMutex);
        tracked.fNameEnd = std::move(nameEnd);
    }

    CHandlePaths fPaths;
};

// Takes of a few seconds each, stereo, a tone with noise on it: enough work for every phase of the
// pack to take a measurable time.
inline void AddTakes(const fs::path& folder)
{
    constexpr u32 kTakes = 24;
    constexpr u32 kFrames = 44100 * 2;
    fs::create_directories(folder);
    u32 noise = 1;
    for (u32 take = 0; take < kTakes; ++take)
    {
        NSTestSupport::TWAVESpec wave;
        wave.fChannels = 2;
        for (u32 frame = 0; frame < kFrames; ++frame)
            for (u32 channel = 0; channel < 2; ++channel)
            {
                noise = noise * 1103515245u + 12345u;
                const double tone = 12000.0 * std::sin(double(frame) * (0.03 + 0.001 * (take + channel)));
                wave.fSamples.push_back(i32(tone) + i32((noise >> 16) & 0x3FF) - 512);
            }
        WriteWAVE(folder / ("Take " + std::to_string(take) + ".wav"), wave);
    }
}

inline std::string EnvironmentValue(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

// This test program started again to run one case (a child that skips unless its parent set the
// environment it reads), until it has printed the text given on its standard output; it is killed
// with the exit code given when the object goes, if it has not ended. Its standard input is a pipe
// the parent never writes to, so that a child reading it waits there for the kill.
class CChildCase
{
public:
    CChildCase(const wchar_t* testCase, const char* ready, UINT killedExitCode) : fKilledExitCode(killedExitCode)
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + testCase;
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE outputWrite = nullptr;
        HANDLE inputRead = nullptr;
        EXPECT_TRUE(CreatePipe(&fOutput, &outputWrite, &inheritable, 0));
        EXPECT_TRUE(CreatePipe(&inputRead, &fInput, &inheritable, 0));
        SetHandleInformation(fOutput, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fInput, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead;
        startup.hStdOutput = outputWrite;
        startup.hStdError = outputWrite;
        // Wine was seen to fail a process's start once on a loaded machine, before the child ran a
        // line of its own: a start is tried again, each failure told if none succeeds.
        std::string failures;
        for (int attempt = 0; attempt < 3 && !fStarted; ++attempt)
        {
            fStarted = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &fChild) != FALSE;
            if (!fStarted)
                failures += " error " + std::to_string(GetLastError());
        }
        EXPECT_TRUE(fStarted) << "the child could not be started:" << failures;
        CloseHandle(outputWrite);
        CloseHandle(inputRead);
        char buffer[4096];
        DWORD count = 0;
        while (fStarted && !fReady && ReadFile(fOutput, buffer, sizeof(buffer), &count, nullptr) && count > 0)
        {
            fSaid.append(buffer, count);
            fReady = fSaid.find(ready) != std::string::npos;
        }
    }
    ~CChildCase()
    {
        if (fStarted)
        {
            TerminateProcess(fChild.hProcess, fKilledExitCode);
            WaitForSingleObject(fChild.hProcess, INFINITE);
            CloseHandle(fChild.hThread);
            CloseHandle(fChild.hProcess);
        }
        CloseHandle(fOutput);
        CloseHandle(fInput);
    }
    CChildCase(const CChildCase&) = delete;
    CChildCase& operator=(const CChildCase&) = delete;

    // Whether it printed the text; what it printed until then.
    bool Ready() const { return fReady; }
    const std::string& Said() const { return fSaid; }

private:
    UINT fKilledExitCode;
    bool fStarted = false;
    bool fReady = false;
    std::string fSaid;
    PROCESS_INFORMATION fChild{};
    HANDLE fOutput = nullptr;
    HANDLE fInput = nullptr;
};

// The question before a pack over an earlier package.
inline std::string ReplaceAlert()
{
    return "[File already exists] The file \xE2\x80\x9CTest Bank.vtl\xE2\x80\x9D already exists, do you want to replace "
           "it?\n";
}

[[noreturn]] inline void StopAsTheUserDoes()
{
    NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                              << NSQuorral::XSilentAbort("User aborted"));
}
} // namespace NSPackVantleTests
