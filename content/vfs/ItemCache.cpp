#include "content/vfs/ItemCache.h"

#include "base/HashedString.h"
#include "base/TextCompare.h"
#include "content/vfs/ShellFile.h"
#include "filelib/ShellIDLists.h"
#include "filelib/ShellItem.h"

namespace
{
constexpr std::size_t kInitialBuckets = 1381;

bool AskShell(const NSFerrant::CShellItem& a, const NSFerrant::CShellItem& b)
{
    return a == b;
}

CItemCache::TShellItemEquality gShellItemEquality = AskShell;

// What the shell's comparison answers too, without asking it: same kind, flag and bytes.
bool HaveSameIDList(const NSFerrant::CShellItem& a, const NSFerrant::CShellItem& b)
{
    return a.GetKind() == b.GetKind() && a.IsShortcut() == b.IsShortcut() && a.HasSameIDList(b);
}

// What the shell's comparison answers too, without asking it: two items on disk whose paths
// differ in more than case are two items, as the shell compares them by their names a level at a
// time. Files of one name in sibling folders are told apart so, not through the shell.
bool HaveOtherPaths(const NSFerrant::CShellItem& a, const NSFerrant::CShellItem& b)
{
    const NSTextPackage::TUTF16String& pathA = a.GetPathIfKnown();
    const NSTextPackage::TUTF16String& pathB = b.GetPathIfKnown();
    return !pathA.empty() && !pathB.empty() && !NSTextPackage::EqualIgnoringCase(pathA, pathB);
}
} // namespace

CItemCache::CItemCache() : fBuckets(kInitialBuckets)
{
}

CItemCache::~CItemCache() = default;

u32 CItemCache::HashName(const NSTextPackage::TUTF16String& name)
{
    return HashIgnoringCase(name);
}

void CItemCache::Insert(const TShellItemPtr& key, NSVirtualFS::CShellFile* item)
{
    GrowIfFull();
    const u32 hash = HashName(item->GetName());
    BucketOf(hash).push_back({key, item, hash});
    ++fCount;
}

void CItemCache::InsertItem(NSVirtualFS::CShellFile* item)
{
    Insert(item->GetShellItem(), item);
}

NSVirtualFS::CShellFile* CItemCache::Find(const TShellItemPtr& key) const
{
    NSTextPackage::TUTF16String name;
    key->GetDisplayName(name);
    const u32 hash = HashName(name);
    const TBucket& bucket = BucketOf(hash);
    for (auto node = bucket.rbegin(); node != bucket.rend(); ++node)
        if (node->fKey == key)
            return node->fItem;
    for (auto node = bucket.rbegin(); node != bucket.rend(); ++node)
        if (node->fHash == hash && HaveSameIDList(*node->fKey, *key))
            return node->fItem;
    // The shell compares id lists a level at a time, binding each folder on the way: lists of
    // other lengths are never the same item, and items of one name at other depths of a deep
    // folder, or in other folders on disk, are passed over without asking it.
    const u32 levels = key->GetLevelCount();
    for (auto node = bucket.rbegin(); node != bucket.rend(); ++node)
        if (node->fHash == hash && node->fKey->GetLevelCount() == levels &&
            !HaveOtherPaths(*node->fKey, *key) && gShellItemEquality(*node->fKey, *key))
            return node->fItem;
    return nullptr;
}

void CItemCache::Remove(NSVirtualFS::CShellFile* item)
{
    if (RemoveFrom(BucketOf(HashName(item->GetName())), item))
        return;
    // The item's name may have changed since it was entered; it must not stay behind.
    for (TBucket& bucket : fBuckets)
        if (RemoveFrom(bucket, item))
            return;
}

bool CItemCache::RemoveFrom(TBucket& bucket, NSVirtualFS::CShellFile* item)
{
    for (auto node = bucket.rbegin(); node != bucket.rend(); ++node)
    {
        if (node->fItem == item)
        {
            bucket.erase(std::next(node).base());
            --fCount;
            return true;
        }
    }
    return false;
}

void CItemCache::Clear()
{
    for (TBucket& bucket : fBuckets)
        bucket.clear();
    fCount = 0;
}

void CItemCache::GrowIfFull()
{
    if (fCount < fBuckets.size())
        return;
    std::vector<TBucket> grown(fBuckets.size() * 2 + 1);
    // Entries of one hash share an old bucket, so they keep their order.
    for (TBucket& bucket : fBuckets)
        for (SNode& node : bucket)
            grown[node.fHash % grown.size()].push_back(std::move(node));
    fBuckets.swap(grown);
}

CItemCache::TShellItemEquality CItemCache::ExchangeShellItemEquality(TShellItemEquality equality)
{
    const TShellItemEquality previous = gShellItemEquality;
    gShellItemEquality = equality;
    return previous;
}
