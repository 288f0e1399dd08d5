// The pack job, its source nodes and the rules that change its tree at the end of verification.
#include "base/Quorral.h"
#include "packing/information/InfoText.h"
#include "packing/information/InformationFiles.h"
#include "packing/phases/PackFailures.h"
#include "packing/phases/TreeRules.h"
#include "tests/packing/SourceFolderFixture.h"
#include "tests/support/ExpectThrown.h"

#include <gtest/gtest.h>

namespace
{
using namespace NSPackingTests;
using namespace NSVantlePacking;

using PackJobTest = CSourceFolderTest;

TEST_F(PackJobTest, AJobStartsWithTheDefaultSettings)
{
    // A folder tree made by the fixture is behind each job: Samples/Kick.aif,
    // Samples/Old/Snare.aif, Song.sng and Extra.lnk, which leads to Elsewhere/Hat.aif. That makes
    // four files, the number from which the file counts further down are worked out.
    const TPackJobHandle job = MakeJob();
    EXPECT_EQ(job->fWarnAboutProhibitedDevices, 1);
    // One sum covers four flags: with flags that are 0 or 1 it is 0 only when all four are off.
    EXPECT_EQ(job->fSkipProhibitedDevices + job->fWarnAboutUnusedSamples + job->fSkipUnusedSamples +
                  job->fPropagateSampleSkipping,
              0);
    // This job gets nothing but the source folder, so the output fields stay empty and, unlike in
    // the job of MakeJob, external references give no warning until someone asks for it.
    const TPackJobHandle light = MakeLightPackJob(Root());
    EXPECT_TRUE(light->fOutputFolder.IsEmpty());
    EXPECT_TRUE(light->fOutputFileName.empty());
    EXPECT_EQ(light->fWarnExternalReferences, 0);
    EXPECT_FALSE(light->HasProblems());
    EXPECT_FALSE(light->HasWarnings());
}

TEST_F(PackJobTest, NodesAreSortedAndNamedFromTheTopLevel)
{
    const TPackJobHandle job = MakeJob();
    std::vector<std::string> topLevel;
    for (const auto& node : job->fEntries)
        topLevel.push_back(TextOf(node->GetDisplayName()));
    // The shortcut Extra.lnk appears under its name without the extension, and it is sorted among
    // the real folders and files by that name.
    EXPECT_EQ(topLevel, (std::vector<std::string>{"Extra", "Samples", "Song.sng"}));
    // NodeAt takes slashes, but a relative path joins its components with colons. An item behind
    // the shortcut is named through it, so Hat.aif is in Extra and its real folder Elsewhere
    // doesn't show.
    EXPECT_EQ(TextOf(NodeAt(*job, "Samples/Old/Snare.aif")->GetRelativePath()), "Samples:Old:Snare.aif");
    EXPECT_EQ(TextOf(NodeAt(*job, "Extra/Hat.aif")->GetRelativePath()), "Extra:Hat.aif");
    // The display path of a folder ends in a backslash.
    EXPECT_EQ(NodeAt(*job, "Samples/Old")->GetDisplayPath().back(), u'\\');
    EXPECT_EQ(TextOf(NodeAt(*job, "Extra")->GetDisplayName()), "Extra");
}

TEST_F(PackJobTest, ABrokenShortcutNamesItsFile)
{
    MakeFile("Gone.aif");
    // The target has to exist while the shortcut is made and is deleted only afterwards. The
    // shortcut file itself is therefore intact, and it is the resolving of its target in the
    // node's constructor that fails.
    MakeShortcut("Gone.aif", "Source/Broken.lnk");
    std::filesystem::remove(Scratch().Path() / "Gone.aif");
    const auto message = CatchThrown<NSQuorral::XResolve>([&] { CSourceNode node(SourceFile("Broken.lnk")); },
                                                          NSQuorral::GetFileObjectType());
    // An empty message still counts as a caught exception, so the optional is checked first;
    // reading it without a value would be undefined.
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->empty());
}

TEST_F(PackJobTest, ANodeTakenOutStaysAliveAndIsTakenOutOnce)
{
    const TPackJobHandle job = MakeJob();
    // Both pointers are taken before the removal, because NodeAt searches the current tree and no
    // longer finds a node that was taken out.
    CSourceNode* snare = NodeAt(*job, "Samples/Old/Snare.aif");
    CSourceNode* song = NodeAt(*job, "Song.sng");
    EXPECT_TRUE(job->RemoveSourceNode(snare));
    EXPECT_TRUE(job->RemoveSourceNode(song));
    // A second removal of the same node is refused with false and must not add it to
    // fRemovedEntries again, which is why that list holds two entries and not three.
    EXPECT_FALSE(job->RemoveSourceNode(snare));
    EXPECT_EQ(NodeAt(*job, "Samples/Old/Snare.aif"), nullptr);
    // The folder stays although its only file is gone. fEntries holds just the top level, so of
    // its three nodes only Song.sng has left; Snare.aif was taken from inside Samples.
    EXPECT_NE(NodeAt(*job, "Samples/Old"), nullptr);
    EXPECT_EQ(job->fEntries.size(), 2u);
    EXPECT_EQ(job->fRemovedEntries.size(), 2u);
    EXPECT_EQ(snare->fRemoved, 1);
    // A removed node still knows its whole path, so a report written after the removal can name
    // it.
    EXPECT_EQ(TextOf(snare->GetRelativePath()), "Samples:Old:Snare.aif");
}

TEST_F(PackJobTest, ProblemsAndWarningsFollowTheResultSetsAndFlags)
{
    const TPackJobHandle job = MakeJob();
    CSourceNode* song = NodeAt(*job, "Song.sng");
    job->fFailedFiles.insert(song);
    EXPECT_TRUE(job->HasProblems());
    EXPECT_FALSE(job->HasWarnings());

    // Each part starts from a new job, since a result left over from the part before would keep
    // HasProblems or HasWarnings true.
    const TPackJobHandle skipped = MakeJob();
    skipped->fSkippedReferrers.insert(NodeAt(*skipped, "Song.sng"));
    EXPECT_TRUE(skipped->HasWarnings());
    EXPECT_FALSE(skipped->HasProblems());

    const TPackJobHandle external = MakeJob();
    external->fExternalReferences[NodeAt(*external, "Song.sng")].push_back(BlankReference());
    EXPECT_TRUE(external->HasWarnings());
    // The recorded reference stays in the map. The flag is looked at when the question is asked,
    // so a change to it after verification still takes effect.
    external->fWarnExternalReferences = 0;
    EXPECT_FALSE(external->HasWarnings());

    const TPackJobHandle devices = MakeJob();
    devices->fProhibitedDeviceUsers[NodeAt(*devices, "Song.sng")] = {Text("Lumen")};
    EXPECT_TRUE(devices->HasWarnings());
    // The getter applies the same flag as HasWarnings, so the report and the warning state agree:
    // one user while the flag is 1, an empty result once it is 0, with the map itself unchanged.
    EXPECT_EQ(devices->GetReportedProhibitedDeviceUsers().size(), 1u);
    devices->fWarnAboutProhibitedDevices = 0;
    EXPECT_FALSE(devices->HasWarnings());
    EXPECT_TRUE(devices->GetReportedProhibitedDeviceUsers().empty());
}

TEST_F(PackJobTest, InformationFilesAreFoundInAnyCaseAndReadAs1252)
{
    // The bytes C3 A9 are é in UTF-8, but code page 1252 reads them as two characters, Ã and ©.
    // Written back as UTF-8 these are C3 83 C2 A9, which is what the test expects; the closing
    // line break is dropped. The file has to be there before the job is made, as the job takes its
    // nodes from the folder.
    MakeFile("Source/name.txt", "Caf\xC3\xA9\r\n");
    const TPackJobHandle job = MakeJob();
    CSourceNode* name = NodeAt(*job, "name.txt");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ClassifyInformationFile(*name), kNameFile);
    EXPECT_EQ(ClassifyInformationFile(*NodeAt(*job, "Song.sng")), kNotInformationFile);
    EXPECT_EQ(TextOf(ReadTextFile(*name)), "Caf\xC3\x83\xC2\xA9");
    // A folder has no text to read, and this must surface as XOpen and not as an empty text.
    EXPECT_THROW(ReadTextFile(*NodeAt(*job, "Samples")), NSQuorral::XOpen);
}

// What the text files give: the first DOS end-of-file byte (0x1A) ends the text wherever it stands,
// as the C runtime's text mode reads a file, so that what an old editor left after it (blanks, the
// rest of an old record) is no part of it; the line breaks and NULs that close the text are taken
// off its end, whatever their order; blanks, tabs, the start and the characters inside are the
// writer's and kept.
TEST_F(PackJobTest, AnInformationFileGivesItsTextWithoutWhatClosesTheFile)
{
    struct TTextCase
    {
        const char* file;
        // A std::string and not a pointer, because one case contains NULs. Its length is given as
        // 13: eight letters and blanks, two for the line break, one 0x1A and two NULs. Without the
        // length the literal would end at the first NUL.
        std::string bytes;
        std::string text;
    };
    // Some literals are split after \x1A because a hex escape swallows every hex digit that
    // follows: \x1ABank in one piece would be read as \x1ABa and then nk.
    const TTextCase cases[] = {
        {"NAME.TXT", "Old Bank\r\n\x1A", "Old Bank"},             // an old DOS editor's last line
        {"NAME.TXT", "Old Bank\x1A", "Old Bank"},
        {"NAME.TXT", "Old Bank\n\x1A\x1A\x1A\x1A", "Old Bank"},     // a file filled up to its record
        {"NAME.TXT", std::string("Old Bank\r\n\x1A\0\0", 13), "Old Bank"},
        {"NAME.TXT", "Old Bank\r\n\r\n", "Old Bank"},             // a second line break
        {"NAME.TXT", "Old Bank\x1A\r\n", "Old Bank"},
        {"NAME.TXT", "Old Bank \r\n", "Old Bank "},               // blanks are the writer's
        {"NAME.TXT", "Old Bank\t\x1A", "Old Bank\t"},
        {"NAME.TXT", "\r\n Old Bank", "\r\n Old Bank"},
        {"NAME.TXT", "Old Bank\r\n\x1A   ", "Old Bank"},          // blanks after the end of the file
        {"NAME.TXT", "Old Bank\x1A" "JUNK", "Old Bank"},           // the rest of an old record
        {"NAME.TXT", "Old Bank\r\n\x1A" "Older Bank\r\n", "Old Bank"},
        {"NAME.TXT", "Old\x1A" "Bank\r\n", "Old"},               // inside a line it ends the text too
        {"NAME.TXT", "\x1A" "Old Bank", ""},
        {"NAME.TXT", "Old\r\nBank", "Old\r\nBank"},
        {"NAME.TXT", "\r\n\x1A", ""},
        {"URL.TXT", "https://example.com/bank\r\n\x1A", "https://example.com/bank"},
        {"COMMENTS.TXT", "Line one\r\nLine two\r\n\x1A", "Line one\r\nLine two"},
        {"VERSION.TXT", "1.2.0\r\n\x1A", "1.2.0"},
    };
    for (const TTextCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        MakeFile(std::string("Source/") + c.file, c.bytes);
        const TPackJobHandle job = MakeJob();
        CSourceNode* node = NodeAt(*job, c.file);
        // A fatal assertion, as the node is dereferenced next; it ends the whole test, so the
        // cases after it don't run.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(TextOf(ReadTextFile(*node)), c.text);
    }
}

TEST_F(PackJobTest, AFileEntryFailureCarriesItsPaths)
{
    try
    {
        ThrowFileEntryFailure(NSQuorral::XFormatViolation("bad"), Text("C:\\a.aif"), Text("a.aif"), 7);
    }
    catch (const NSQuorral::XFormatViolation& e)
    {
        // The exception keeps its own type and its text "bad"; the file entry details travel in
        // the body attached to it, so a handler for XFormatViolation needs no knowledge of them.
        const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(e);
        EXPECT_TRUE(NSQuorral::HasTargetObjectType(body, GetVantleFileEntryObjectType()));
        EXPECT_EQ(NSQuorral::GetProperty(body, GetVantleFileEntryTypeKey()).GetValue(), 7u);
        EXPECT_STREQ(e.what(), "bad");
        return;
    }
    // Reached only when nothing was thrown, since the handler returns. An exception of another
    // type leaves the test and is reported by the test framework.
    ADD_FAILURE() << "nothing thrown";
}

// The tree rules. Song.sng refers to Kick.aif.
class TreeRulesTest : public CSourceFolderTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because MakeJob needs the source folder.
        CSourceFolderTest::SetUp();
        fJob = MakeJob();
        // The reference is entered by hand, so the rules are tested on known results whatever
        // Song.sng contains.
        fJob->fResolvedReferences[Node("Song.sng")].push_back(RelativeReference(0, {"Samples", "Kick.aif"}));
    }

    // Gives nullptr once a rule has taken the node out, so a test that needs the node afterwards
    // keeps its pointer from before.
    CSourceNode* Node(const std::string& path) const { return NodeAt(*fJob, path); }

    // Sorted by path, so that expectations don't depend on the order in which the set yields its
    // nodes.
    std::vector<std::string> Paths(const TSourceNodeSet& nodes) const
    {
        std::vector<std::string> paths;
        for (const CSourceNode* node : nodes)
            paths.push_back(TextOf(node->GetRelativePath()));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    TPackJobHandle fJob;
};

TEST_F(TreeRulesTest, SkippedReferrersAreTakenOutWhenSkippingPropagates)
{
    fJob->fSkippedReferrers.insert(Node("Song.sng"));
    // With the flag off the skipped referrer is only recorded. The rules can then be applied to
    // the same job again, which the tests here use to compare both settings.
    ApplyTreeRules(*fJob);
    EXPECT_NE(Node("Song.sng"), nullptr);

    fJob->fPropagateSampleSkipping = 1;
    ApplyTreeRules(*fJob);
    EXPECT_EQ(Node("Song.sng"), nullptr);
    // The count is renewed by the rules: four files less Song.sng.
    EXPECT_EQ(fJob->fInfo.fFileCount, 3u);
}

TEST_F(TreeRulesTest, AProhibitedDeviceUserIsTakenOutAndStillListed)
{
    CSourceNode* song = Node("Song.sng");
    fJob->fProhibitedDeviceUsers[song] = {Text("Lumen")};
    ApplyTreeRules(*fJob);
    EXPECT_NE(Node("Song.sng"), nullptr);

    fJob->fSkipProhibitedDevices = 1;
    ApplyTreeRules(*fJob);
    EXPECT_EQ(Node("Song.sng"), nullptr);
    EXPECT_EQ(fJob->fInfo.fFileCount, 3u);
    // The map still has the removed node as its key, which is valid because the job keeps removed
    // nodes alive. The warning can therefore still say which file was left out.
    EXPECT_EQ(fJob->fProhibitedDeviceUsers.count(song), 1u);
    EXPECT_TRUE(fJob->HasWarnings());
}

TEST_F(TreeRulesTest, UnreferencedSamplesAreReportedAndSkippedAsAsked)
{
    ApplyTreeRules(*fJob);
    EXPECT_TRUE(fJob->fUnreferencedSamples.empty());

    fJob->fWarnAboutUnusedSamples = 1;
    ApplyTreeRules(*fJob);
    // Kick.aif is missing here because Song.sng refers to it, and Song.sng because it is no
    // sample. Warning alone removes nothing, so the count stays at four.
    EXPECT_EQ(Paths(fJob->fUnreferencedSamples),
              (std::vector<std::string>{"Extra:Hat.aif", "Samples:Old:Snare.aif"}));
    EXPECT_EQ(Node("Samples/Kick.aif")->fReferenced, 1);
    EXPECT_NE(Node("Samples/Old/Snare.aif"), nullptr);
    EXPECT_EQ(fJob->fInfo.fFileCount, 4u);
}

TEST_F(TreeRulesTest, SkippedUnusedSamplesLeaveTheirFolderAndNoWarning)
{
    fJob->fSkipUnusedSamples = 1;
    ApplyTreeRules(*fJob);
    EXPECT_EQ(Node("Samples/Old/Snare.aif"), nullptr);
    EXPECT_EQ(Node("Extra/Hat.aif"), nullptr);
    // Only files are taken out; Samples/Old remains as an empty folder. Song.sng and Kick.aif are
    // the two files left.
    EXPECT_NE(Node("Samples/Old"), nullptr);
    EXPECT_NE(Node("Samples/Kick.aif"), nullptr);
    EXPECT_EQ(fJob->fInfo.fFileCount, 2u);
    EXPECT_TRUE(fJob->GetReportedUnreferencedSamples().empty());
    EXPECT_FALSE(fJob->HasProblems());
}

TEST_F(TreeRulesTest, AReferenceToARemovedSampleBecomesUnresolved)
{
    // Kick.aif is marked as a device user merely to have a rule remove it while Song.sng, which
    // refers to it, stays.
    fJob->fProhibitedDeviceUsers[Node("Samples/Kick.aif")] = {Text("Lumen")};
    fJob->fSkipProhibitedDevices = 1;
    CSourceNode* song = Node("Song.sng");
    ApplyTreeRules(*fJob);
    EXPECT_EQ(Node("Samples/Kick.aif"), nullptr);
    // The entry is gone altogether, not left with an empty list, as its only reference has moved
    // to the unresolved ones.
    EXPECT_EQ(fJob->fResolvedReferences.count(song), 0u);
    // Checked with count first, since operator[] would insert an empty list for a missing key.
    ASSERT_EQ(fJob->fUnresolvedReferences.count(song), 1u);
    EXPECT_EQ(fJob->fUnresolvedReferences[song].size(), 1u);
    EXPECT_TRUE(fJob->HasProblems());
}
} // namespace
