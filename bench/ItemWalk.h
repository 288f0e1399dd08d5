#pragma once
// A walk of an item tree as a pack scans it: every folder listed, every item below it made.
#include "content/vfs/VirtualFileItem.h"

namespace NSBench
{
// Calls visit(item) for every item below folder, at every depth, each folder before its
// children, and lists a folder only when descend(folder) says so; answers how many items there
// were.
template <class TVisit, class TDescend>
unsigned long long WalkItemTree(const CItemPtr& folder, TVisit&& visit, TDescend&& descend)
{
    unsigned long long count = 0;
    for (const CItemPtr& child : GetChildItems(folder))
    {
        ++count;
        visit(child);
        if (child->IsFolder() && descend(child))
            count += WalkItemTree(child, visit, descend);
    }
    return count;
}

template <class TVisit> unsigned long long WalkItemTree(const CItemPtr& folder, TVisit&& visit)
{
    return WalkItemTree(folder, visit, [](const CItemPtr&) { return true; });
}

// The items below folder, at every depth.
inline unsigned long long WalkItemTree(const CItemPtr& folder)
{
    return WalkItemTree(folder, [](const CItemPtr&) {});
}
} // namespace NSBench
