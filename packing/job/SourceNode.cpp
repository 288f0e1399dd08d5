#include "packing/job/SourceNode.h"

#include "base/Quorral.h"
#include "base/TextCompare.h"
#include "base/LossyTextConversions.h"
#include "filelib/FileLibWrappers.h"
#include "packing/job/SourcePaths.h"

#include <algorithm>

namespace
{
// A shortcut that leads nowhere is reported as broken, so that no node is ever left without an
// item to read.
CItemPtr ResolveShortcut(const CItemPtr& item)
{
    const CItemPtr target = NSVantlePacking::ResolveShortcutTarget(item);
    if (!target.IsEmpty())
        return target;
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << NSQuorral::XResolve("");
    context.SetTargetObjectType(NSQuorral::GetFileObjectType());
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(GetItemDisplayPath(item))));
    NSQuorral::ThrowException(context);
}
} // namespace

CSourceNode::CSourceNode(const CItemPtr& item) : CSourceNode(nullptr, item) {}

CSourceNode::CSourceNode(CSourceNode* parent, const CItemPtr& item)
    : fParent(parent), fItem(item), fResolvedItem(item)
{
    if (item->IsLink())
        fResolvedItem = ResolveShortcut(item);
    fIsFolder = fResolvedItem->IsFolder() && !fResolvedItem->IsRegularFile() ? 1 : 0;
}

NSTextPackage::TUTF16String CSourceNode::GetRelativePath() const
{
    NSTextPackage::TUTF16String path = GetDisplayName();
    for (const CSourceNode* node = fParent; node != nullptr; node = node->fParent)
        path = node->GetDisplayName() + u16(':') + path;
    return path;
}

const NSTextPackage::TUTF16String& CSourceNode::GetDisplayName() const
{
    if (!fDisplayName)
        fDisplayName = NSVantlePacking::StripShortcutExtension(fItem);
    return *fDisplayName;
}

NSTextPackage::TUTF16String CSourceNode::GetDisplayPath() const
{
    return GetItemDisplayPath(fItem);
}

void CSourceNode::SwapChildren(TSourceNodes& children)
{
    fChildren.swap(children);
}

NSTextPackage::TUTF16String GetItemDisplayPath(const CItemPtr& item)
{
    if (item->IsRegularFile())
        return NSFileLibSupport::GetFileWinPath(item->GetFileSpec().get());
    if (item->IsFileSystemFolder())
        return NSFileLibSupport::GetDirWinPath(item->GetDirSpec().get());
    return item->GetName();
}

void SortSourceNodes(TSourceNodes& nodes)
{
    // Each node's name is weighed once, into its sort key: making a name asks the item, and
    // weighing it in the user's locale costs a microsecond, while the sort compares each node many
    // times (20,000 files: 160,000 comparisons). The nodes move only once sorted, so a failure
    // leaves them as they were.
    struct TSortKey
    {
        u8 fIsFolder;
        std::vector<u8> fName;
        std::size_t fIndex;
    };
    std::vector<TSortKey> keys;
    keys.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        keys.push_back({nodes[i]->fIsFolder,
                        NSTextPackage::TextSortKey(nodes[i]->GetDisplayName(), NSTextPackage::kCompareRespectCase), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TSortKey& a, const TSortKey& b)
                     {
                         if (a.fIsFolder != b.fIsFolder)
                             return a.fIsFolder != 0;
                         return a.fName < b.fName;
                     });
    TSourceNodes sorted;
    sorted.reserve(nodes.size());
    for (const TSortKey& key : keys)
        sorted.push_back(std::move(nodes[key.fIndex]));
    nodes.swap(sorted);
}
