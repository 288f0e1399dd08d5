/*
 * Turns the job's source tree into the rows its files will have in the package, has
 * MeasureEntryTree size the tree they make, and raises XFormatViolation with the folder count,
 * file count and folder bound when that size is out of bounds. Whether a Lumen patch is present
 * must be settled over all entries before the first row is collected, because it makes every row
 * hidden.
 */
#include "packing/phases/PackageTreeBound.h"

#include "base/HashedString.h"
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "content/package/EntryTree.h"
#include "content/package/EntryTreeSize.h"
#include "content/package/PackedFileTypes.h"
#include "packing/phases/CollectPhases.h"
#include "packing/phases/PackFailures.h"

namespace NSVantlePacking
{
namespace
{
void CollectRows(const CSourceNode& node, bool hasLumenPatch, std::vector<TTreeRow>& rows)
{
    if (node.fIsFolder != 0)
    {
        // A folder gives no row of its own, so an empty one adds nothing to the measured tree.
        for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
            CollectRows(*child, hasLumenPatch, rows);
        return;
    }
    const NSTextPackage::TUTF16String name = node.GetRelativePath();
    rows.push_back({name, IsHiddenRow(hasLumenPatch, name, GetPackedTypeOfNode(node))});
}

bool HoldsLumenPatch(const CSourceNode& node)
{
    if (node.fIsFolder == 0)
        return GetPackedTypeOfNode(node) == kPackedTypeLumenPatch;
    for (const std::unique_ptr<CSourceNode>& child : node.fChildren)
        if (HoldsLumenPatch(*child))
            return true;
    return false;
}
} // namespace

bool IsHiddenRow(bool hasLumenPatch, const NSTextPackage::TUTF16String& rowName, u32 packedType)
{
    static const THashedString kSplash(NSTextPackage::FromUTF8("SPLASH.JPG"));
    // The whole row name is compared, so a splash inside a subfolder is not hidden on this ground.
    return hasLumenPatch || THashedString(rowName) == kSplash || packedType == kPackedTypeRaw;
}

void ThrowIfTreeBeyondBounds(const CPackJob& job)
{
    // Phase 3 notes the Lumen patch; before it, the tree tells.
    bool hasLumenPatch = job.fHasLumenPatch != 0;
    // Once the flag is true, the short circuit spares the remaining entries their walk.
    for (const std::unique_ptr<CSourceNode>& entry : job.fEntries)
        hasLumenPatch = hasLumenPatch || HoldsLumenPatch(*entry);
    std::vector<TTreeRow> rows;
    for (const std::unique_ptr<CSourceNode>& entry : job.fEntries)
        CollectRows(*entry, hasLumenPatch, rows);
    const TEntryTreeSize size = MeasureEntryTree(rows);
    if (IsWithinTreeBounds(size))
        return;
    NSQuorral::CThrowContext context{NSQuorral::TThrowSite{}};
    context << NSQuorral::XFormatViolation("");
    context.SetTargetObjectType(GetVantleTreeObjectType());
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetTreeFoldersKey(), u32(size.fFolders)));
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetTreeFilesKey(), u32(rows.size())));
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetTreeBoundKey(), u32(GetFolderBound(size.fEntries))));
    NSQuorral::ThrowException(context);
}
} // namespace NSVantlePacking
