/*
 * Sorts a reference into resolved, skipped, in another package or unresolved, using the same disk
 * lookup as relocation so that both agree on what is found.
 */
#include "packing/references/StandardReferenceResolver.h"

#include "packing/references/ReferenceOnDisk.h"
#include "packing/information/SkipItems.h"

CStandardReferenceResolver::CStandardReferenceResolver(const CItemPtr& sourceRoot,
                                                       const NSTextPackage::TUTF16String& packageName,
                                                       const CItemPtr& document,
                                                       const CSkipItemsTree* skipItems,
                                                       const TOutsideShortcuts* shortcuts)
    : fSourceRoot(sourceRoot), fPackageName(packageName), fDocument(document), fSkipItems(skipItems),
      fOutsideShortcuts(shortcuts)
{
}

EReferenceResolveResult CStandardReferenceResolver::Resolve(const CSF10ReferenceChunk& reference)
{
    // A malformed database path that names this package can leave here as XFormatViolation instead
    // of a result.
    const CItemPtr item = NSVantlePacking::ResolveReferenceOnDisk(fSourceRoot, fPackageName, fDocument,
                                                                  reference, *fOutsideShortcuts);
    if (!item.IsEmpty())
        return NSVantlePacking::IsSkipItem(*fSkipItems, item) ? kReferenceSkipped : kReferenceResolved;
    // Reached only when nothing was found. In package Drums, a reference naming Bass is in another
    // package; one naming drums, or no package, is unresolved.
    const bool namesOtherPackage =
        !reference.fVantleName.GetText().empty() && reference.fVantleName != THashedString(fPackageName);
    return namesOtherPackage ? kReferenceInOtherPackage : kReferenceUnresolved;
}
