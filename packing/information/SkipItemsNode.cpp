/*
 * Keeps listed paths as a tree of name components and walks a queried path down it. Insert and
 * Find cut paths with the same splitter, so both see the same components, and each node finds a
 * child's position through its name index. The walks and the release are loops, so a deep path
 * does not deepen the call stack.
 */
#include "packing/information/SkipItemsNode.h"

#include "base/TextCompare.h"

namespace NSVantlePacking
{
std::pair<NSTextPackage::TUTF16String, std::size_t> SplitFirstPathComponent(const NSTextPackage::TUTF16String& path,
                                                                          std::size_t start)
{
    const std::size_t slash = path.find(u'/', start);
    if (slash == NSTextPackage::TUTF16String::npos)
        return {path.substr(start), path.size()};
    // "a/b" from 0 gives "a" and 2, then from 2 gives "b" and 3, the path's size. "a/" ends after
    // "a" as well.
    return {path.substr(start, slash - start), slash + 1};
}
} // namespace NSVantlePacking

bool CSkipItemsNode::TNameOrder::operator()(const NSTextPackage::TUTF16String& a,
                                            const NSTextPackage::TUTF16String& b) const
{
    return NSTextPackage::LessIgnoringCase(a, b);
}

CSkipItemsNode::~CSkipItemsNode()
{
    // Each node's children move to this flat list before the node is destroyed, so the destructors
    // it runs find nothing left below them.
    std::vector<CSkipItemsNode> pending = std::move(fChildren);
    while (!pending.empty())
    {
        CSkipItemsNode node = std::move(pending.back());
        pending.pop_back();
        for (CSkipItemsNode& child : node.fChildren)
            pending.push_back(std::move(child));
        node.fChildren.clear();
    }
}

std::optional<std::size_t> CSkipItemsNode::FindChild(const NSTextPackage::TUTF16String& name) const
{
    const auto found = fChildIndex.find(name);
    if (found == fChildIndex.end())
        return std::nullopt;
    return found->second;
}

void CSkipItemsNode::Insert(const NSTextPackage::TUTF16String& path)
{
    CSkipItemsNode* node = this;
    std::size_t start = 0;
    for (;;)
    {
        auto [name, rest] = NSVantlePacking::SplitFirstPathComponent(path, start);
        start = rest;
        // The position offered is the one a new child will take. An existing name keeps its own:
        // after "Drums/Kick", "drums/Snare" goes under the same child.
        const auto [entry, added] = node->fChildIndex.emplace(name, node->fChildren.size());
        if (added)
        {
            CSkipItemsNode child;
            child.fName = std::move(name);
            node->fChildren.push_back(std::move(child));
        }
        // Looked up after push_back, which may have moved the children in memory.
        node = &node->fChildren[entry->second];
        if (start == path.size())
        {
            node->fListed = 1;
            return;
        }
    }
}

bool CSkipItemsNode::Find(const NSTextPackage::TUTF16String& path) const
{
    const CSkipItemsNode* node = this;
    std::size_t start = 0;
    for (;;)
    {
        // Tested before the next component is cut: with "a/b" listed, "a/b/c" is found on reaching
        // b, while "a" alone is not.
        if (node->fListed != 0)
            return true;
        const auto [name, rest] = NSVantlePacking::SplitFirstPathComponent(path, start);
        start = rest;
        const std::optional<std::size_t> index = node->FindChild(name);
        if (!index)
            return false;
        node = &node->fChildren[*index];
        if (start == path.size())
            return node->fListed != 0;
    }
}
