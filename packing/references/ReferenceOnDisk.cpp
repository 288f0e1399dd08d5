#include "packing/references/ReferenceOnDisk.h"

#include "base/TextConversions.h"
#include "base/Throw.h"
#include "content/paths/ItemSearch.h"
#include "content/vfs/ItemDatabase.h"
#include "packing/job/SourcePaths.h"
#include "packing/references/SourcePlaces.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace NSVantlePacking
{
namespace
{
// The database path read from the source folder's own name down, whatever lies above it.
CItemPtr FindBelowSourceFolderName(const CItemPtr& sourceRoot, const CDatabasePath& path)
{
    TPathComponents components = path.fComponents;
    if (!path.fVantleName.GetText().empty() && !components.empty())
        components.erase(components.begin());
    if (components.empty())
        return CItemPtr();
    const THashedString rootName(sourceRoot->GetName());
    while (components.front() != rootName)
    {
        components.erase(components.begin());
        if (components.size() < 2)
            return CItemPtr();
    }
    components.erase(components.begin());
    return FindItemInSubtree(sourceRoot, components);
}

// A reference that names this package: its database path starts with the package name.
CItemPtr FindInOwnPackage(const CItemPtr& sourceRoot, const THashedString& packageName,
                          const CDatabasePath& path)
{
    if (path.fComponents.size() < 2 || path.fComponents.front() != packageName)
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
    return FindItemInSubtree(sourceRoot,
                             TPathComponents(path.fComponents.begin() + 1, path.fComponents.end()));
}

bool Qualifies(const CItemPtr& candidate, const CItemPtr& sourceRoot, const TOutsideShortcuts& shortcuts)
{
    return !candidate.IsEmpty() && IsInsideSourceFolder(candidate, sourceRoot, shortcuts);
}

// A place a target may lie in (the source folder or an outside shortcut's target) and how many of
// a relative path's names lead from a folder above it down to it.
struct TPlaceReached
{
    CItemPtr fPlace;
    std::size_t fNames = 0;
};

// The place that the first names lead into from the folder, compared with the names of the
// place's own folders (ignoring case, as a folder finds a child), so nothing on disk is looked at.
std::optional<TPlaceReached> FindPlaceNamed(const CItemPtr& folder, const TPathComponents& names,
                                            const CItemPtr& sourceRoot, const TOutsideShortcuts& shortcuts)
{
    std::vector<CItemPtr> places{sourceRoot};
    for (const CSourceNode* node : shortcuts)
        if (!node->fResolvedItem.IsEmpty())
            places.push_back(node->fResolvedItem);
    for (const CItemPtr& place : places)
    {
        TPathComponents inward;
        CItemPtr current = place;
        for (; !current.IsEmpty() && !(current == folder) && inward.size() <= names.size();
             current = current->GetParent())
            inward.push_back(THashedString(current->GetName()));
        if (!current.IsEmpty() && current == folder && inward.size() <= names.size() &&
            std::equal(inward.rbegin(), inward.rend(), names.begin()))
            return TPlaceReached{place, inward.size()};
    }
    return std::nullopt;
}
} // namespace

CItemPtr ResolveReferenceOnDisk(const CItemPtr& sourceRoot, const NSTextPackage::TUTF16String& packageName,
                                const CItemPtr& document, const CSF10ReferenceChunk& reference,
                                const TOutsideShortcuts& shortcuts)
{
    if (reference.fRelativePath.fValid != 0)
    {
        const CItemPtr candidate =
            FollowRelativePath(reference.fRelativePath, document->GetParent(), sourceRoot, shortcuts);
        if (Qualifies(candidate, sourceRoot, shortcuts))
            return candidate;
    }
    if (reference.fDatabasePath.fValid != 0)
    {
        const CItemPtr candidate = FindBelowSourceFolderName(sourceRoot, reference.fDatabasePath);
        if (Qualifies(candidate, sourceRoot, shortcuts))
            return candidate;
    }
    if (reference.fAbsolutePath.fValid != 0)
    {
        // Looked for only where it could lead into the source folder: the path is foreign.
        const CItemPtr candidate = ResolveAbsolutePath(reference.fAbsolutePath, CSourcePlaces(sourceRoot, shortcuts));
        if (Qualifies(candidate, sourceRoot, shortcuts))
            return candidate;
    }
    const THashedString ownName(packageName);
    if (!reference.fVantleName.GetText().empty() && reference.fVantleName == ownName &&
        reference.fDatabasePath.fValid != 0)
    {
        const CItemPtr candidate = FindInOwnPackage(sourceRoot, ownName, reference.fDatabasePath);
        if (Qualifies(candidate, sourceRoot, shortcuts))
            return candidate;
    }
    return CItemPtr();
}

CItemPtr FollowRelativePath(const CRelativePath& path, const CItemPtr& folder, const CItemPtr& sourceRoot,
                            const TOutsideShortcuts& shortcuts)
{
    if (path.fValid == 0)
        return CItemPtr();
    const CItemDatabaseBatch batch;
    const auto [stepUp, components] = path.GetComponents();
    CItemPtr current = folder;
    for (u32 level = 0; level < stepUp && !current.IsEmpty(); ++level)
        current = current->GetParent();
    if (current.IsEmpty())
        return CItemPtr();
    std::size_t first = 0;
    if (!IsInsideSourceFolder(current, sourceRoot, shortcuts))
    {
        // Above or beside every place: only names that lead into one can qualify, and the walk
        // goes on from that place without looking at the folders on the way.
        const std::optional<TPlaceReached> reached = FindPlaceNamed(current, components, sourceRoot, shortcuts);
        if (!reached)
            return CItemPtr();
        current = reached->fPlace;
        first = reached->fNames;
    }
    for (std::size_t i = first; i < components.size() && !current.IsEmpty(); ++i)
    {
        // A shortcut on the way down leads on to its target; one named last is the answer itself.
        if (i > 0 && current->IsLink())
            current = ResolveShortcutTarget(current);
        // A shortcut may lead out of every place: nothing there can qualify.
        if (current.IsEmpty() || !IsInsideSourceFolder(current, sourceRoot, shortcuts))
            return CItemPtr();
        const NSTextPackage::TUTF16String& name = components[i].GetText();
        CItemPtr child = current->FindChild(name);
        if (child.IsEmpty())
            child = current->FindChild(name + NSTextPackage::ASCIIToUTF16(".lnk", 0));
        current = child;
    }
    return current;
}
} // namespace NSVantlePacking
