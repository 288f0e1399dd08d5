// Items named relative to the source folder, through outside shortcuts, and the skip-items tree.
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "packing/information/SkipItems.h"
#include "packing/job/SourcePaths.h"
#include "tests/packing/SourceFolderFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace NSPackingTests;
using namespace NSVantlePacking;

TEST(SkipItemsNodeTest, SplitsTheFirstComponent)
{
    struct TCase
    {
        const char* fPath;
        const char* fFirst;
        const char* fRest;
    };
    // The second result is an offset into the path, not a string. For "a/b/c" it is 2, and for "a"
    // and "a/" it equals the length, where substr still gives an empty string; one further and
    // substr would throw. A leading slash yields an empty first component.
    const TCase cases[] = {
        {"a", "a", ""}, {"a/b/c", "a", "b/c"}, {"a/", "a", ""}, {"/x", "", "x"}, {"", "", ""}};
    for (const TCase& c : cases)
    {
        const NSTextPackage::TUTF16String path = Text(c.fPath);
        const auto [first, rest] = SplitFirstPathComponent(path, 0);
        EXPECT_EQ(first, Text(c.fFirst)) << c.fPath;
        EXPECT_EQ(path.substr(rest), Text(c.fRest)) << c.fPath;
    }
}

TEST(SkipItemsNodeTest, AnswersAlikeInEitherInsertionOrderAndAnyCase)
{
    // A folder and a file inside it are both listed. Whichever comes first, the folder must cover
    // everything below it: the later file must not narrow it, and the later folder must not be
    // lost because its node already exists.
    const std::vector<std::vector<const char*>> orders = {{"Samples/Old/Kick.aif", "Samples/Old"},
                                                          {"Samples/Old", "Samples/Old/Kick.aif"}};
    struct TQuery
    {
        const char* fPath;
        bool fListed;
    };
    // Matching goes by whole components from the root. "Samples/Older" merely begins with a listed
    // name, "Old" lacks its parent, and "Samples" is only on the way to a listed item, so none of
    // them is listed.
    const TQuery queries[] = {{"Samples/Old", true},
                              {"samples/OLD", true},
                              {"Samples/Old/Kick.aif", true},
                              {"SAMPLES/old/x/y", true},
                              {"Samples", false},
                              {"Samples/New", false},
                              {"Old", false},
                              {"Samples/Older", false}};
    for (const auto& order : orders)
    {
        CSkipItemsNode root;
        for (const char* path : order)
            root.Insert(Text(path));
        for (const TQuery& query : queries)
            EXPECT_EQ(root.Find(Text(query.fPath)), query.fListed)
                << order.front() << " first, " << query.fPath;
    }
}

// A listed name names an item exactly when the file system takes the two names as one: not for
// ss and ß, a decomposed and a precomposed é, a fullwidth and an ASCII letter, which the user's
// collation takes as one; and for a Georgian letter and its capital, which it takes as two.
TEST(SkipItemsNodeTest, ListedNamesMatchAsTheFileSystemTakesNames)
{
    struct TCase
    {
        const char* fListed; // UTF-8
        const char* fItem;
        bool fSkipped;
    };
    // The literal is split after \x9F because the following e is a hex digit and would become part
    // of the escape.
    const TCase cases[] = {
        {"Samples/Stra\xC3\x9F" "e.aif", "Samples/Strasse.aif", false},
        {"Samples/Strasse.aif", "Samples/Stra\xC3\x9F" "e.aif", false},
        {"Caf\xC3\xA9/Kick.aif", "Cafe\xCC\x81/Kick.aif", false},
        {"\xEF\xBC\xABick.aif", "Kick.aif", false},
        {"\xE1\x83\x90/Kick.aif", "\xE1\xB2\x90/Kick.aif", true},
        {"SAMPLES/KICK.AIF", "samples/kick.aif", true},
    };
    for (const TCase& c : cases)
    {
        CSkipItemsNode root;
        // Siblings on either side, so that the name is looked up among others.
        for (const char* listed : {"A", c.fListed, "z"})
            root.Insert(NSTextPackage::UTF8ToUTF16(listed));
        EXPECT_EQ(root.Find(NSTextPackage::UTF8ToUTF16(c.fItem)), c.fSkipped) << c.fListed << " for " << c.fItem;
    }
}

TEST(SkipItemsNodeTest, EmptyComponentsMatchNothing)
{
    CSkipItemsNode root;
    // Empty components are kept as such and not dropped: "/x" is an empty name followed by x, so
    // it doesn't list "x", and "a//b" doesn't list "a/b".
    root.Insert(Text("/x"));
    root.Insert(Text("a//b"));
    for (const char* path : {"x", "a", "a/b", "a/x", "b"})
        EXPECT_FALSE(root.Find(Text(path))) << path;
}

TEST(SkipItemsNodeTest, AListedPathOfVeryManyComponentsIsInsertedFoundAndReleased)
{
    // The path has 300001 components. Inserting, finding or releasing it with one nested call for
    // each level could exhaust the stack, so all three have to manage without recursion of that
    // depth.
    NSTextPackage::TUTF16String deep;
    for (int i = 0; i < 300000; ++i)
        deep += Text("a/");
    deep += Text("b");
    {
        CSkipItemsNode root;
        root.Insert(deep);
        EXPECT_TRUE(root.Find(deep));
        EXPECT_TRUE(root.Find(deep + Text("/c")));
        // Cutting the last two characters, "/b", leaves the parent folder of the listed item,
        // which isn't listed itself.
        EXPECT_FALSE(root.Find(deep.substr(0, deep.size() - 2)));
    }
}

TEST(SkipItemsNodeTest, FindsEachOfManySiblingsInAnyCase)
{
    CSkipItemsNode root;
    for (int i = 0; i < 20000; ++i)
        root.Insert(Text(("Item" + std::to_string(i) + "/x").c_str()));
    // Differs from an entry already there only in letter case, so it must reuse that entry; the
    // number of children below would otherwise be 20001.
    root.Insert(Text("item7/X"));
    ASSERT_EQ(root.fChildren.size(), 20000u);
    // The index is the place in order of insertion: Item7 was the eighth to be added and stands at
    // 7. Ordered by name it would come after Item69, so any sorted lookup must not disturb these
    // positions.
    EXPECT_EQ(root.FindChild(Text("ITEM7")), std::optional<std::size_t>(7));
    EXPECT_TRUE(root.Find(Text("ITEM19999/X/y")));
    EXPECT_FALSE(root.Find(Text("Item20000/x")));
}

using SourcePathsTest = CSourceFolderTest;

TEST_F(SourcePathsTest, ShortcutsAreNamedWithoutTheirExactExtension)
{
    MakeShortcut("Source/Samples/Kick.aif", "Source/Upper.LNK");
    // Only the lower-case ".lnk" is cut off. "Upper.LNK" keeps its extension although it is a
    // shortcut as well, and the name of an ordinary file is returned whole.
    EXPECT_EQ(StripShortcutExtension(SourceFile("Extra.lnk")), Text("Extra"));
    EXPECT_EQ(StripShortcutExtension(SourceFile("Upper.LNK")), Text("Upper.LNK"));
    EXPECT_EQ(StripShortcutExtension(SourceFile("Samples/Kick.aif")), Text("Kick.aif"));
}

TEST_F(SourcePathsTest, AnItemBehindAnOutsideShortcutIsNamedThroughIt)
{
    const TPackJobHandle job = MakeJob();
    ASSERT_EQ(job->fOutsideShortcuts.size(), 1u);
    const CItemPtr hat = FileItem("Elsewhere/Hat.aif");

    // Hat.aif lies outside the source folder on disk. It counts as inside only when the list of
    // outside shortcuts is passed, here the one that leads from Extra.lnk to Elsewhere.
    EXPECT_FALSE(IsInsideSourceFolder(hat, Root(), {}));
    EXPECT_TRUE(IsInsideSourceFolder(hat, Root(), job->fOutsideShortcuts));
    EXPECT_TRUE(FindShortcutForTarget(FolderItem("Elsewhere"), job->fOutsideShortcuts) ==
                SourceFile("Extra.lnk"));
    EXPECT_EQ(GetPathComponentsBelowRoot(Root(), hat, job->fOutsideShortcuts), Names({"Extra", "Hat.aif"}));
    EXPECT_EQ(TextOf(MakeRelativePath(hat, Root(), job->fOutsideShortcuts).GetDisplayText()),
              "Extra/Hat.aif");
    // Seen from Samples/Old the path climbs two levels to the source folder and then goes down
    // through the shortcut's name, never through the real location of Elsewhere.
    EXPECT_EQ(
        TextOf(MakeRelativePath(hat, SourceFolder("Samples/Old"), job->fOutsideShortcuts).GetDisplayText()),
        "../../Extra/Hat.aif");
    // Without the shortcuts no way leads from the item up to the root, and this is an exception
    // and not an empty list, which stands for the root itself.
    EXPECT_THROW(GetPathComponentsBelowRoot(Root(), hat, {}), NSQuorral::XResolve);
}

TEST_F(SourcePathsTest, ItemsInsideAreNamedBelowTheRoot)
{
    const CItemPtr snare = SourceFile("Samples/Old/Snare.aif");
    EXPECT_TRUE(IsInsideSourceFolder(snare, Root(), {}));
    // The folder that contains the source folder is not inside it; the relation holds downwards
    // only.
    EXPECT_FALSE(IsInsideSourceFolder(FolderItem(""), Root(), {}));
    EXPECT_EQ(GetPathComponentsBelowRoot(Root(), snare, {}), Names({"Samples", "Old", "Snare.aif"}));
    EXPECT_TRUE(GetPathComponentsBelowRoot(Root(), Root(), {}).empty());
    // The base is the folder Samples/Old, so a file in its parent folder is one step up.
    EXPECT_EQ(TextOf(MakeRelativePath(SourceFile("Samples/Kick.aif"), SourceFolder("Samples/Old"), {})
                         .GetDisplayText()),
              "../Kick.aif");
}

TEST_F(SourcePathsTest, SkipItemsAnswerInAnyLetterCaseAndThroughShortcuts)
{
    const TPackJobHandle job = MakeJob();
    // Listed paths are relative to the source folder and may go through a shortcut by its name, as
    // Extra/hat.aif does. IsSkipItem gets neither the root nor the shortcuts, so the tree has to
    // bring along what is needed to name an item.
    const auto tree =
        BuildSkipItemsTree(Root(), {Text("samples/OLD"), Text("Extra/hat.aif")}, &job->fOutsideShortcuts);
    struct TCase
    {
        CItemPtr fItem;
        bool fSkipped;
        const char* fWhat;
    };
    // Items are given by their real location, so Elsewhere/Hat.aif has to be translated to
    // Extra/Hat.aif before it can match. The source folder has no components below itself and so
    // matches no entry.
    const TCase cases[] = {
        {SourceFolder("Samples/Old"), true, "listed folder"},
        {SourceFile("Samples/Old/Snare.aif"), true, "below a listed folder"},
        {SourceFolder("Samples"), false, "above a listed folder"},
        {SourceFile("Samples/Kick.aif"), false, "beside a listed folder"},
        {FileItem("Elsewhere/Hat.aif"), true, "behind an outside shortcut"},
        {Root(), false, "the source folder"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsSkipItem(*tree, c.fItem), c.fSkipped) << c.fWhat;

    // An empty list still gives a usable tree, which skips nothing.
    const auto none = BuildSkipItemsTree(Root(), {}, &job->fOutsideShortcuts);
    EXPECT_FALSE(IsSkipItem(*none, SourceFile("Samples/Old/Snare.aif")));
}
} // namespace
