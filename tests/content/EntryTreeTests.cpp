// A package's entry tree as sorted rows: folders are runs of rows, so what must hold is that a
// run is exactly a folder's rows wherever the sorted order puts neighbours of other names (units
// below and above ":", other letter case, runs across the blocks that keep each block's first
// row), that children come in the order their first rows do, and that the folders counted are
// the distinct ones.
#include "content/package/EntryTree.h"
#include "base/ExceptionClasses.h"
#include "base/TextConversions.h"
#include "tests/content/ContentTestSupport.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace
{
using NSTextPackage::TUTF16String;

CEntryTree TreeOf(const std::vector<std::string>& rows)
{
    CEntryTree tree;
    for (std::size_t row = 0; row < rows.size(); ++row)
        tree.AddRow(NSTextPackage::UTF8ToUTF16(rows[row]), {u32(row), 1, 0});
    tree.Finish();
    return tree;
}

// "name" for a file, "name{children}" for a folder, siblings joined by ",".
std::string Shown(const CEntryTree& tree, const TEntryFolder& folder)
{
    std::string shown;
    for (const TEntryChild& child : tree.List(folder))
    {
        if (!shown.empty())
            shown += ",";
        shown += NSTextPackage::UTF16ToUTF8(tree.GetName(folder, child));
        if (child.fIsFolder)
            shown += "{" + Shown(tree, child.fFolder) + "}";
    }
    return shown;
}

struct TSortedRowsCase
{
    const char* fWhat;
    std::vector<std::string> fRows;
    const char* fTree;
    u64 fFolders;
};

TEST(EntryTree, RunsOfSortedRowsAreExactlyTheFoldersRows)
{
    const TSortedRowsCase cases[] = {
        {"units below and above the separator between a folder's rows",
         {"b:x", "b!:y", "b;:z", "b:w", "b", "b:!"}, "b{x,w,!},b!{y},b;{z},b", 3},
        {"a file sorted between its namesake folder's rows",
         {"a:1:z", "a!:1", "a:2", "a", "a:1"}, "a{1{z},2,1},a!{1},a", 3},
        {"other letter case: the first row's spelling, one folder",
         {"Kit:Snare.wav", "KIT:kick.wav", "kit:SUB:a", "Kit:sub:b"}, "Kit{Snare.wav,kick.wav,SUB{a,b}}", 2},
        {"letters beyond ASCII", {"\xc3\x89t\xc3\xa9:a", "\xc3\xa9T\xc3\x89:b"}, "\xc3\x89t\xc3\xa9{a,b}", 1},
        {"empty names at every level", {"::x", ":y", "", "::"}, "{{x,},y},", 2},
        {"a folder path that is a longer folder's beginning", {"ab:cd:x", "ab:c:y", "ab:cd", "a:b"},
         "ab{cd{x},c{y},cd},a{b}", 4},
    };
    for (const TSortedRowsCase& sortedCase : cases)
    {
        const CEntryTree tree = TreeOf(sortedCase.fRows);
        EXPECT_EQ(Shown(tree, tree.GetRoot()), sortedCase.fTree) << sortedCase.fWhat;
        EXPECT_EQ(tree.GetFolderCount(), sortedCase.fFolders) << sortedCase.fWhat;
    }
}

struct TFindCase
{
    const char* fWhat;
    std::vector<std::string> fRows;
    const char* fFolder; // "" for the top
    const char* fName;
    const char* fFound; // the name found, "folder " before a folder's; "-" when none
};

TEST(EntryTree, AChildIsFoundInAnyCaseTheEarlierOfAFileAndAFolder)
{
    const TFindCase cases[] = {
        {"a file before its namesake folder", {"x", "X:y"}, "", "x", "x"},
        {"a folder before its namesake file", {"x:y", "X"}, "", "X", "folder x"},
        {"in a folder, other case", {"Kit:Snare.wav", "Kit:Kick.wav"}, "kit", "KICK.WAV", "Kick.wav"},
        {"a name beginning another's", {"ab", "a:b", "a!"}, "", "A", "folder a"},
        {"a name holding the separator", {"a:b"}, "", "a:b", "-"},
        {"no such name", {"a:b", "ab"}, "", "b", "-"},
        {"an empty name", {"a:", ":b"}, "a", "", ""},
        {"an empty name where none is", {"a:b"}, "a", "", "-"},
        {"an empty name at the top", {"a:", ":b"}, "", "", "folder "},
    };
    for (const TFindCase& findCase : cases)
    {
        const CEntryTree tree = TreeOf(findCase.fRows);
        TEntryFolder folder = tree.GetRoot();
        if (*findCase.fFolder != '\0')
        {
            const std::optional<TEntryChild> found = tree.Find(folder, NSTextPackage::UTF8ToUTF16(findCase.fFolder));
            ASSERT_TRUE(found && found->fIsFolder) << findCase.fWhat;
            folder = found->fFolder;
        }
        const std::optional<TEntryChild> found = tree.Find(folder, NSTextPackage::UTF8ToUTF16(findCase.fName));
        const std::string shown =
            found ? (found->fIsFolder ? "folder " : "") + NSTextPackage::UTF16ToUTF8(tree.GetName(folder, *found)) : "-";
        EXPECT_EQ(shown, findCase.fFound) << findCase.fWhat;
    }
}

struct TNamesakesCase
{
    const char* fWhat;
    std::vector<std::string> fRows;
    const char* fTree;
    const char* fName; // asked for at the top, or in the folder before ":"
    u32 fFoundRow;
};

// A folder may hold two files of one name (a shortcut named as its sibling is packed under its
// sibling's name): both are children, in the order of their rows, and a search answers the first.
TEST(EntryTree, RowsNamingOneFileTwiceInAnyCaseAreTwoEntriesTheFirstFound)
{
    const TNamesakesCase cases[] = {
        {"in a folder, in two cases", {"a:x", "A:X"}, "a{x,X}", "A:X", 0},
        {"at the top, apart", {"x", "y", "X"}, "x,y,X", "X", 0},
        {"three rows of one spelling", {"x", "x", "x"}, "x,x,x", "X", 0},
        {"letters beyond ASCII", {"\xc3\xa9", "\xc3\x89"}, "\xc3\xa9,\xc3\x89", "\xc3\x89", 0},
        {"after a folder of the name", {"x:y", "X", "x"}, "x{y},X,x", "x", 0},
        {"before a folder of the name", {"b", "B:y", "B"}, "b,B{y},B", "B", 0},
    };
    for (const TNamesakesCase& namesakes : cases)
    {
        const CEntryTree tree = TreeOf(namesakes.fRows);
        EXPECT_EQ(Shown(tree, tree.GetRoot()), namesakes.fTree) << namesakes.fWhat;
        const std::string asked = namesakes.fName;
        TEntryFolder folder = tree.GetRoot();
        const std::size_t separator = asked.find(':');
        if (separator != std::string::npos)
            folder = tree.Find(folder, NSTextPackage::UTF8ToUTF16(asked.substr(0, separator)))->fFolder;
        const std::optional<TEntryChild> found =
            tree.Find(folder, NSTextPackage::UTF8ToUTF16(asked.substr(separator + 1)));
        ASSERT_TRUE(found) << namesakes.fWhat;
        EXPECT_EQ(found->fRow, namesakes.fFoundRow) << namesakes.fWhat;
    }
    EXPECT_EQ(TreeOf({"a:x", "A:X"}).GetFolderCount(), 1u);
}

// Thousands of rows in shuffled order, folders of every run length across the blocks of sorted
// rows: each folder lists its children in the order their first rows come, each found by name.
TEST(EntryTree, ManyRowsListInTheOrderTheirFirstRowsCome)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back("d" + std::to_string(i % 97 * (i % 5)) + ":f" + std::to_string(i));
    for (int i = 0; i < 500; ++i)
        rows.push_back("F" + std::to_string(i));
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    const CEntryTree tree = TreeOf(rows);

    std::vector<std::string> expectedTop;
    std::map<std::string, std::vector<std::string>> expectedIn;
    for (const std::string& row : rows)
    {
        const std::size_t separator = row.find(':');
        if (separator == std::string::npos)
        {
            expectedTop.push_back(row);
            continue;
        }
        const std::string folder = row.substr(0, separator);
        if (!expectedIn.count(folder))
            expectedTop.push_back(folder);
        expectedIn[folder].push_back(row.substr(separator + 1));
    }
    const std::vector<TEntryChild> top = tree.List(tree.GetRoot());
    ASSERT_EQ(top.size(), expectedTop.size());
    for (std::size_t i = 0; i < top.size(); ++i)
    {
        const std::string name = NSTextPackage::UTF16ToUTF8(tree.GetName(tree.GetRoot(), top[i]));
        ASSERT_EQ(name, expectedTop[i]);
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        const std::optional<TEntryChild> found = tree.Find(tree.GetRoot(), NSTextPackage::UTF8ToUTF16(upper));
        ASSERT_TRUE(found && found->fRow == top[i].fRow) << name;
        if (!top[i].fIsFolder)
            continue;
        std::vector<std::string> listed;
        for (const TEntryChild& child : tree.List(top[i].fFolder))
            listed.push_back(NSTextPackage::UTF16ToUTF8(tree.GetName(top[i].fFolder, child)));
        EXPECT_EQ(listed, expectedIn[name]) << name;
    }
    EXPECT_EQ(tree.GetFolderCount(), expectedIn.size());
}
} // namespace
