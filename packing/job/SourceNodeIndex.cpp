/*
 * Flattens a source tree into a single map on construction, so that a lookup steps from parent to
 * child by key without touching the tree's child lists.
 */
#include "packing/job/SourceNodeIndex.h"

#include "base/TextCase.h"

CSourceNodeIndex::CSourceNodeIndex(const TSourceNodes& entries)
{
    Add(nullptr, entries);
}

void CSourceNodeIndex::Add(const CSourceNode* parent, const TSourceNodes& nodes)
{
    for (const std::unique_ptr<CSourceNode>& node : nodes)
    {
        // An existing key is left as it is: of the siblings "Kick" and "KICK" the first stays.
        fNodes.emplace(std::make_pair(parent, NSTextPackage::ToUpper(node->GetDisplayName())), node.get());
        Add(node.get(), node->fChildren);
    }
}

CSourceNode* CSourceNodeIndex::Find(const TPathComponents& components) const
{
    // Null is also the parent key of the top level.
    CSourceNode* node = nullptr;
    for (const THashedString& component : components)
    {
        const auto found = fNodes.find(std::make_pair(node, NSTextPackage::ToUpper(component.GetText())));
        if (found == fNodes.end())
            return nullptr;
        node = found->second;
    }
    return node;
}
