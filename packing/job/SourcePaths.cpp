/*
 * Works out the names under which items are packed, with the help of the job's outside shortcuts.
 * The walks climb from an item to its parents; when a naming walk meets a shortcut's target it
 * goes on from the shortcut, so the names above come from the folder that holds the shortcut.
 * Names are gathered innermost first and reversed at the end. The shortcut set is only read here:
 * a target whose shortcut has not been entered yet is treated like any other item.
 */
#include "packing/job/SourcePaths.h"

#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "base/Throw.h"
#include "content/paths/RelativePathComputation.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/FileLibWrappers.h"

namespace NSVantlePacking
{
NSTextPackage::TUTF16String StripShortcutExtension(const CItemPtr& item)
{
    // Every phase names each entry this way, several times: the name is handed back, not copied.
    NSTextPackage::TUTF16String name = item->GetName();
    // The name alone does not decide: an item that is no link keeps an ending of ".lnk".
    if (!item->IsLink())
        return name;
    static const NSTextPackage::TUTF16String kShortcutExtension = NSTextPackage::ASCIIToUTF16(".lnk", 0);
    NSTextPackage::TUTF16String base;
    NSTextPackage::TUTF16String extension;
    NSFileLibSupport::SplitExtension(name, base, extension);
    return extension == kShortcutExtension ? base : name;
}

CItemPtr ResolveShortcutTarget(const CItemPtr& shortcut)
{
    CItemPtr target;
    try
    {
        target = shortcut->ResolveLink();
    }
    catch (const NSQuorral::XResolve&)
    {
        // Only XResolve counts as a broken shortcut; any other exception reaches the caller.
        return CItemPtr();
    }
    if (!target.IsEmpty() && target->IsFileSystemFolder())
        return GetItemForFolder(target->GetDirSpec());
    if (!target.IsEmpty() && target->IsRegularFile())
        return GetItemForFile(target->GetFileSpec());
    // A target that is neither a file-system folder nor a regular file is handed back as the
    // shortcut resolved it.
    return target;
}

// Searches the set one by one, so a walk upwards pays for one pass at each level.
CItemPtr FindShortcutForTarget(const CItemPtr& item, const TOutsideShortcuts& shortcuts)
{
    for (const CSourceNode* node : shortcuts)
        if (node->fResolvedItem == item)
            return node->fItem;
    return CItemPtr();
}

bool IsInsideSourceFolder(const CItemPtr& item, const CItemPtr& root, const TOutsideShortcuts& shortcuts)
{
    // Meeting a shortcut's target is enough; where the shortcut itself lies is not checked against
    // the root.
    for (CItemPtr current = item; !current.IsEmpty(); current = current->GetParent())
        if (current == root || !FindShortcutForTarget(current, shortcuts).IsEmpty())
            return true;
    return false;
}

TPathComponents GetPathComponentsBelowRoot(const CItemPtr& root, const CItemPtr& item,
                                           const TOutsideShortcuts& shortcuts)
{
    TPathComponents inward;
    CItemPtr current = item;
    while (!(current == root))
    {
        const CItemPtr shortcut = FindShortcutForTarget(current, shortcuts);
        // Going on from the shortcut leads the walk back to the root: with A.lnk in the root
        // pointing to D:\X, the item D:\X\f.wav gathers "f.wav", then "A", and comes out as A,
        // f.wav.
        if (!shortcut.IsEmpty())
            current = shortcut;
        inward.push_back(THashedString(StripShortcutExtension(current)));
        current = current->GetParent();
        if (current.IsEmpty())
            NSQuorral::Throw<NSQuorral::XResolve>();
    }
    return TPathComponents(inward.rbegin(), inward.rend());
}

// The set is held by reference: it must outlive the namer, and shortcuts added to it later are
// seen.
CItemPathNamer::CItemPathNamer(const TOutsideShortcuts& shortcuts) : fShortcuts(shortcuts) {}

bool CItemPathNamer::GetItemPathComponents(const CItemPtr& item, TPathComponents& components) const
{
    TPathComponents inward;
    bool inPackage = false;
    for (CItemPtr current = item; !current.IsEmpty(); current = current->GetParent())
    {
        if (current->IsVantleFile())
        {
            // The package's name goes in before the database root's, as the reversal below puts
            // the root first. The walk ends here, so nothing above the package is named.
            inward.push_back(THashedString(current->GetDisplayName()));
            inward.push_back(THashedString(GetItemDatabase().GetDatabaseRoot()->GetName()));
            inPackage = true;
            break;
        }
        const CItemPtr shortcut = FindShortcutForTarget(current, fShortcuts);
        if (!shortcut.IsEmpty())
            current = shortcut;
        // Done after the change to the shortcut, so that the loop climbs from the normalised form
        // of the item that gives the name.
        current = fWalk.Normalised(current);
        inward.push_back(THashedString(StripShortcutExtension(current)));
    }
    // Names already in the caller's list stay in front.
    components.insert(components.end(), inward.rbegin(), inward.rend());
    return inPackage;
}

CRelativePath CItemPathNamer::MakeRelativePath(const CItemPtr& item, const CItemPtr& folder) const
{
    // Both items are named by the same walk, so that ancestors they share give equal names.
    TPathComponents folderComponents;
    const bool folderInPackage = GetItemPathComponents(folder, folderComponents);
    TPathComponents itemComponents;
    const bool itemInPackage = GetItemPathComponents(item, itemComponents);
    return ComputeRelativePath(folderComponents, folderInPackage, itemComponents, itemInPackage);
}

bool GetItemPathComponents(const CItemPtr& item, const TOutsideShortcuts& shortcuts,
                           TPathComponents& components)
{
    return CItemPathNamer(shortcuts).GetItemPathComponents(item, components);
}

CRelativePath MakeRelativePath(const CItemPtr& item, const CItemPtr& folder,
                               const TOutsideShortcuts& shortcuts)
{
    return CItemPathNamer(shortcuts).MakeRelativePath(item, folder);
}
} // namespace NSVantlePacking
