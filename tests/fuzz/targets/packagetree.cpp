// A package's entry tree: the header's count of rows and the index rows, one after another as a
// package stores them, become the program's tree (CountEntryRows, then CEntryTree from the listed
// rows, as the package reader gathers it), which is held against a plain tree of nodes built row
// by row from the same rows: a folder per ":"-separated component found by its upper-cased name,
// a file not hiding its namesake folder, two files of one name both kept. What must hold: the
// program refuses exactly the indexes the plain tree finds a row too deep in, or more folders than
// the bound in; otherwise both trees list the same children, in the same order, under the same
// names, and every child's name, in its own and in other letter case, finds the first child of
// that name.
#include "base/ByteOrder.h"
#include "base/Media.h"
#include "base/TextCase.h"
#include "content/package/EntryRows.h"
#include "content/package/EntryTree.h"
#include "content/package/VantleIndexRow.h"
#include "tests/fuzz/support/FuzzChecks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using NSTextPackage::TUTF16String;

namespace
{
struct TNode
{
    TUTF16String fName;
    bool fFolder = false;
    u32 fRow = 0; // a file's row among the listed rows
    std::vector<std::unique_ptr<TNode>> fChildren; // in the order added
    std::map<TUTF16String, TNode*> fFolders;       // by upper-cased name
};

class CPlainTree
{
public:
    // False when the row is too deep.
    bool Add(const TUTF16String& name, u32 row)
    {
        if (std::size_t(std::count(name.begin(), name.end(), kEntryPathSeparator)) > kDeepestEntryPath)
            return false;
        TNode* folder = &fRoot;
        std::size_t start = 0;
        for (std::size_t end; (end = name.find(kEntryPathSeparator, start)) != TUTF16String::npos; start = end + 1)
        {
            const TUTF16String component = name.substr(start, end - start);
            TNode*& found = folder->fFolders[NSTextPackage::ToUpper(component)];
            if (!found)
            {
                found = AddChild(*folder, component, true, 0);
                ++fFolders;
            }
            folder = found;
        }
        AddChild(*folder, name.substr(start), false, row);
        return true;
    }

    const TNode& GetRoot() const { return fRoot; }
    u64 GetFolders() const { return fFolders; }

private:
    static TNode* AddChild(TNode& folder, const TUTF16String& name, bool isFolder, u32 row)
    {
        folder.fChildren.push_back(std::make_unique<TNode>());
        TNode* child = folder.fChildren.back().get();
        child->fName = name;
        child->fFolder = isFolder;
        child->fRow = row;
        return child;
    }

    TNode fRoot;
    u64 fFolders = 0;
};

// A name in another letter case: lower case where the upper case was given, and back.
TUTF16String OtherCase(const TUTF16String& name)
{
    const TUTF16String upper = NSTextPackage::ToUpper(name);
    return upper == name ? NSTextPackage::ToLower(name) : upper;
}

void CheckFolder(const CEntryTree& tree, const TEntryFolder& folder, const TNode& plain)
{
    const std::vector<TEntryChild> children = tree.List(folder);
    NSFuzz::Require(children.size() == plain.fChildren.size(), "as many children as the plain tree");
    // The first child of each upper-cased name.
    std::map<TUTF16String, const TNode*> firstOfName;
    for (const std::unique_ptr<TNode>& node : plain.fChildren)
        firstOfName.emplace(NSTextPackage::ToUpper(node->fName), node.get());
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        const TEntryChild& child = children[i];
        const TNode& expected = *plain.fChildren[i];
        NSFuzz::Require(child.fIsFolder == expected.fFolder, "a child of the same kind");
        NSFuzz::Require(tree.GetName(folder, child) == expected.fName, "a child of the first row's name");
        NSFuzz::Require(child.fIsFolder || child.fRow == expected.fRow, "a file of the same row");
        // The earlier of a file and a folder of the name is found, in any case.
        const TUTF16String& name = expected.fName;
        const TNode& first = *firstOfName.at(NSTextPackage::ToUpper(name));
        for (const TUTF16String& asked : {name, OtherCase(name)})
        {
            const std::optional<TEntryChild> found = tree.Find(folder, asked);
            NSFuzz::Require(found && found->fIsFolder == first.fFolder, "a child is found by its name");
            NSFuzz::Require(tree.GetName(folder, *found) == first.fName, "the first child of a name is found");
            NSFuzz::Require(found->fIsFolder || found->fRow == first.fRow,
                            "the first file of a name is found");
        }
        if (child.fIsFolder)
            CheckFolder(tree, child.fFolder, expected);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    // As a package holds them: the header's count of rows (big-endian), then the index.
    if (size < 4)
        return 0;
    const u32 count = NSByteOrder::ReadBE32(data);
    NSFerrant::COwnedMemoryMedia media(i64(size - 4), data + 4);
    // The program counts the rows that make entries before it keeps any: a count the index
    // cannot hold is refused there.
    TEntryRowCount entries;
    if (!NSFuzz::ReadsOrRefuses([&] { entries = CountEntryRows(media, count); }))
        return 0;
    std::vector<CVantleIndexRow> rows(count);
    media.fPosition = 0;
    for (CVantleIndexRow& row : rows)
        row.Read(media);

    CPlainTree plain;
    bool plainRefuses = false;
    u64 listed = 0;
    u64 nameUnits = 0;
    for (const CVantleIndexRow& row : rows)
    {
        if (row.fHidden)
            continue;
        plainRefuses = plainRefuses || !plain.Add(row.fName, u32(listed));
        ++listed;
        nameUnits += row.fName.size();
    }
    NSFuzz::Require(entries.fEntries == listed && entries.fNameUnits == nameUnits, "entries counted");
    plainRefuses = plainRefuses || plain.GetFolders() > GetFolderBound(listed);

    CEntryTree tree;
    tree.Reserve(entries.fEntries, entries.fNameUnits);
    const bool accepted = NSFuzz::ReadsOrRefuses([&] {
        for (const CVantleIndexRow& row : rows)
        {
            if (!row.fHidden)
                tree.AddRow(row.fName, {row.fOffset, row.fSize, row.fPackedType});
        }
        tree.Finish();
    });
    if (accepted)
        NSFuzz::Require(tree.GetFolderCount() == plain.GetFolders(), "the folders counted");
    const bool refused = !accepted || tree.GetFolderCount() > GetFolderBound(tree.GetEntryCount());
    NSFuzz::Require(refused == plainRefuses, "refused exactly when a rule is broken");
    if (!refused)
        CheckFolder(tree, tree.GetRoot(), plain.GetRoot());
    return 0;
}
