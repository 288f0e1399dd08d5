/*
 * Builds the tree of listed paths and asks it about an item by first making the item's path
 * relative to the source folder. The root and the namer are made together, so a lookup that finds
 * a root can use the namer unchecked.
 */
#include "packing/information/SkipItems.h"

#include "packing/job/SourcePaths.h"

CSkipItemsTree::CSkipItemsTree(const CItemPtr& sourceRoot, const TOutsideShortcuts* shortcuts)
    : fSourceRoot(sourceRoot), fOutsideShortcuts(shortcuts)
{
}

// Defined here because unique_ptr needs the complete CItemPathNamer to delete it, and the header
// only declares it.
CSkipItemsTree::~CSkipItemsTree() = default;

namespace NSVantlePacking
{
std::unique_ptr<CSkipItemsTree> BuildSkipItemsTree(const CItemPtr& sourceRoot,
                                                   const std::vector<NSTextPackage::TUTF16String>& skipItems,
                                                   const TOutsideShortcuts* shortcuts)
{
    auto tree = std::make_unique<CSkipItemsTree>(sourceRoot, shortcuts);
    if (skipItems.empty())
        return tree;
    tree->fRoot = std::make_shared<CSkipItemsNode>();
    for (const NSTextPackage::TUTF16String& path : skipItems)
        tree->fRoot->Insert(path);
    // Dereferenced, so shortcuts may be null only when the list is empty.
    tree->fNamer = std::make_unique<CItemPathNamer>(*shortcuts);
    return tree;
}

bool IsSkipItem(const CSkipItemsTree& tree, const CItemPtr& item)
{
    if (!tree.fRoot)
        return false;
    const CRelativePath path = tree.fNamer->MakeRelativePath(item, tree.fSourceRoot);
    return tree.fRoot->Find(path.GetDisplayText());
}
} // namespace NSVantlePacking
