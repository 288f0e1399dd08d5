// A package's entry tree: the header's count of rows and the index rows, one after another as a
// package stores them, become a tree of folders and files by the program's own counting of the
// rows that make entries (CountEntryRows: a hidden row makes none) and its own builder
// (TEntryTreeBuilder: a folder per ":"-separated component, folders found through the name index
// ignoring case, a file not hiding its namesake folder, paths no deeper than the bound, folders
// bounded by the entries); the tree is then walked and released. The program's tree items are
// Windows items, so a plain node stands in for them. What must hold: a refused row is deeper than the bound, would make a folder beyond
// the budget or names a file its folder holds, and the tree never holds more folders than the
// budget; no level holds two folders or two files of one name; every listed row's file is found
// again through lookups of its upper-cased path.
#include "base/ByteOrder.h"
#include "base/Media.h"
#include "base/TextCase.h"
#include "content/package/EntryRows.h"
#include "content/package/EntryTreeBuilder.h"
#include "content/package/VantleIndexRow.h"
#include "tests/fuzz/support/FuzzChecks.h"

#include <algorithm>
#include <memory>
#include <vector>

using NSTextPackage::TUTF16String;

namespace
{
struct TNode
{
    TNode(const TUTF16String& name, bool folder) : fName(name), fFolder(folder) {}
    const TUTF16String& GetName() const { return fName; }

    TUTF16String fName;
    bool fFolder;
    TNamedEntries<TNode> fChildren;
};
using TNodePtr = std::shared_ptr<TNode>;

bool IsFolder(const TNode& node)
{
    return node.fFolder;
}

bool IsFile(const TNode& node)
{
    return !node.fFolder;
}

struct TNoData
{
};

// The root is a folder node of its own; the program's root holds its folders in an index just
// like a folder does.
class CTree
{
public:
    CTree() : fRoot(std::make_shared<TNode>(TUTF16String(), true)) {}

    ~CTree()
    {
        // As the program's folders go: each gives up its children first, so nothing nests.
        std::vector<TNodePtr> pending{std::move(fRoot)};
        while (!pending.empty())
        {
            TNodePtr node = std::move(pending.back());
            pending.pop_back();
            for (TNodePtr& child : node->fChildren.Take())
                pending.push_back(std::move(child));
        }
    }

    // The builder's side.
    TNodePtr FindFolder(const TNodePtr& parent, const TUTF16String& name, u32 hash)
    {
        return Level(parent).fChildren.Find(name, hash, IsFolder);
    }
    TNodePtr MakeFolder(const TNodePtr& parent, const TUTF16String& name, u32 hash)
    {
        auto folder = std::make_shared<TNode>(name, true);
        Level(parent).fChildren.Add(folder, hash);
        ++fFolders;
        return folder;
    }
    bool HoldsFile(const TNodePtr& folder, const TUTF16String& name, u32 hash)
    {
        return Level(folder).fChildren.Find(name, hash, IsFile) != nullptr;
    }
    void AddFile(const TNodePtr& folder, const TUTF16String& name, u32 hash, TNoData)
    {
        Level(folder).fChildren.Add(std::make_shared<TNode>(name, false), hash);
    }

    u64 GetFolders() const { return fFolders; }

    // Every folder once, without recursing.
    template <class TVisit> void Walk(TVisit visit) const
    {
        std::vector<const TNode*> pending{fRoot.get()};
        while (!pending.empty())
        {
            const TNode* folder = pending.back();
            pending.pop_back();
            visit(*folder);
            for (const TNodePtr& child : folder->fChildren.InOrder())
                if (child->fFolder)
                    pending.push_back(child.get());
        }
    }

    // The file of a listed row's name, every component looked up upper-cased.
    bool FindsFile(const TUTF16String& name) const
    {
        const TUTF16String wanted = NSTextPackage::ToUpper(name);
        const TNode* folder = fRoot.get();
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t end = wanted.find(kEntryPathSeparator, start);
            const TUTF16String component = wanted.substr(start, end == TUTF16String::npos ? end : end - start);
            const u32 hash = HashEntryName(component);
            if (end == TUTF16String::npos)
                return folder->fChildren.Find(component, hash, IsFile) != nullptr;
            const TNodePtr next = folder->fChildren.Find(component, hash, IsFolder);
            if (!next)
                return false;
            folder = next.get();
            start = end + 1;
        }
    }

private:
    TNode& Level(const TNodePtr& folder) { return folder ? *folder : *fRoot; }

    TNodePtr fRoot;
    u64 fFolders = 0;
};

void CheckTree(const CTree& tree, const std::vector<TUTF16String>& listed)
{
    tree.Walk([](const TNode& folder) {
        for (const TNodePtr& child : folder.fChildren.InOrder())
            NSFuzz::Require(folder.fChildren.Find(child->fName, HashEntryName(child->fName),
                                                  child->fFolder ? IsFolder : IsFile) == child,
                            child->fFolder ? "one folder per name" : "one file per name");
    });
    for (const TUTF16String& name : listed)
        NSFuzz::Require(tree.FindsFile(name), "a listed row's file is found");
}

// A row's folder path (the name before its last ":") names more folders than the bound.
bool IsTooDeep(const TUTF16String& name)
{
    const std::size_t separator = name.rfind(kEntryPathSeparator);
    return separator != TUTF16String::npos &&
           std::size_t(std::count(name.begin(), name.begin() + separator, kEntryPathSeparator)) + 1 > kDeepestEntryPath;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    // As a package holds them: the header's count of rows (big-endian), then the index.
    if (size < 4)
        return 0;
    const u32 count = NSByteOrder::ReadBE32(data);
    NSFerrant::COwnedMemoryMedia media(i64(size - 4), data + 4);
    // The program counts the rows that make entries before it builds anything: a count the index
    // cannot hold is refused there.
    u64 entries = 0;
    if (!NSFuzz::ReadsOrRefuses([&] { entries = CountEntryRows(media, count); }))
        return 0;
    std::vector<CVantleIndexRow> rows(count);
    media.fPosition = 0;
    for (CVantleIndexRow& row : rows)
        row.Read(media);
    NSFuzz::Require(entries == u64(std::count_if(rows.begin(), rows.end(),
                                                 [](const CVantleIndexRow& row) { return !row.fHidden; })),
                    "entries counted");
    CTree tree;
    TEntryTreeBuilder<TNodePtr> builder(entries);
    const u64 budget = builder.GetFoldersLeft();
    NSFuzz::Require(budget == GetFolderBound(entries), "folder bound");
    std::vector<TUTF16String> listed;
    for (const CVantleIndexRow& row : rows)
    {
        const bool namesake = !row.fHidden && !IsTooDeep(row.fName) && tree.FindsFile(row.fName);
        // A refused row refuses the whole index: the tree built so far goes.
        if (!NSFuzz::ReadsOrRefuses([&] { builder.AddRow(tree, row.fName, row.fHidden, TNoData()); }))
        {
            NSFuzz::Require(IsTooDeep(row.fName) || tree.GetFolders() == budget || namesake,
                            "a refused row breaks a bound");
            return 0;
        }
        NSFuzz::Require(!namesake, "a row naming a file its folder holds is refused");
        NSFuzz::Require(row.fHidden || !IsTooDeep(row.fName), "depth bound");
        NSFuzz::Require(tree.GetFolders() + builder.GetFoldersLeft() == budget, "folder budget");
        // Hidden rows are no part of the tree.
        if (!row.fHidden)
            listed.push_back(row.fName);
    }
    CheckTree(tree, listed);
    return 0;
}
