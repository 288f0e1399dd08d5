/*
 * Turns a reference of a source document into one that fits the package being made. The target is
 * first looked up on disk, then the result is built from a copy whose three paths are reset, so
 * the outcome of the lookup alone decides which paths are filled in again. The class at the end
 * keeps the root, package information and shortcut set, and hands them to the free function for
 * each reference.
 */
#include "packing/references/ReferenceRelocation.h"

#include "base/Throw.h"
#include "packing/references/ReferenceOnDisk.h"
#include "packing/job/SourcePaths.h"

namespace NSVantlePacking
{
CSF10ReferenceChunk RelocateReference(const CItemPtr& sourceRoot, const CVantleInfo& info,
                                      const CItemPtr& document, const CSF10ReferenceChunk& reference,
                                      const TOutsideShortcuts& shortcuts)
{
    RequireRelocatableType(reference);
    CSF10ReferenceChunk result = reference;
    const CItemPtr item = ResolveReferenceOnDisk(sourceRoot, info.fName, document, reference, shortcuts);
    // The document's own paths are dropped before either branch runs; fields of the reference not
    // assigned here pass through from the copy.
    result.fAbsolutePath = CAbsolutePath();
    result.fAbsolutePath.fVolumeType = NSFileLib::kVolumeKindOther;
    result.fAbsolutePath.fNativeURLMode = kNativeURLNone;
    result.fRelativePath = CRelativePath();
    result.fDatabasePath = CDatabasePath();
    result.fDatabasePath.fPathKind = kDatabasePathInPackage;

    const THashedString packageName(info.fName);
    if (!item.IsEmpty())
    {
        result.fVantleName = packageName;
        result.fVantleURL = THashedString(info.fURL);
        result.fDatabasePath.fVantleName = packageName;
        result.fDatabasePath.fValid = 1;
        // In package Drums, a file Kits\Kick.wav below the source folder gets the names Drums,
        // Kits, Kick.wav.
        result.fDatabasePath.fComponents.push_back(packageName);
        const TPathComponents below = GetPathComponentsBelowRoot(sourceRoot, item, shortcuts);
        result.fDatabasePath.fComponents.insert(result.fDatabasePath.fComponents.end(), below.begin(),
                                                below.end());
        result.fRelativePath = MakeRelativePath(item, document->GetParent(), shortcuts);
        return result;
    }
    // An unfound target is acceptable only in another package, whose name and URL stay as copied.
    if (reference.fVantleName.GetText().empty() || reference.fVantleName == packageName)
        NSQuorral::Throw<NSQuorral::XResolve>();
    result.fDatabasePath = reference.fDatabasePath;
    return result;
}
} // namespace NSVantlePacking

CStandardReferenceRelocator::CStandardReferenceRelocator(const CItemPtr& sourceRoot, const CVantleInfo& info,
                                                         const TOutsideShortcuts* shortcuts)
    : fSourceRoot(sourceRoot), fInfo(info), fOutsideShortcuts(shortcuts)
{
}

CSF10ReferenceChunk CStandardReferenceRelocator::Relocate(const CItemPtr& document,
                                                          const CSF10ReferenceChunk& reference)
{
    return NSVantlePacking::RelocateReference(fSourceRoot, fInfo, document, reference, *fOutsideShortcuts);
}
