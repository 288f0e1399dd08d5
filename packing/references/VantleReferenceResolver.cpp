/*
 * Visiting only queues each row's name and location. The first lookup after that merges the queue
 * into a map ordered without regard to case and empties it, so visits and lookups may alternate.
 */
#include "packing/references/VantleReferenceResolver.h"

#include "base/Throw.h"
#include "content/package/VantleIndexRow.h"
#include "content/references/PathComponents.h"

bool CVantleReferenceResolver::Visit(const CVantleEntryLocation& location, const CVantleIndexRow& row)
{
    fRowsToOrder.emplace_back(row.fName, location);
    return true;
}

const CVantleReferenceResolver::TEntries& CVantleReferenceResolver::GetEntries()
{
    // Rows come in the package's order, mostly that of the map: after the last name, a name is
    // placed with one comparison instead of a search.
    for (auto& [name, location] : fRowsToOrder)
        fEntries.insert_or_assign(fEntries.end(), std::move(name), location);
    // Names may have been moved out of these pairs, so the next call must not insert them again.
    fRowsToOrder.clear();
    return fEntries;
}

EReferenceResolveResult CVantleReferenceResolver::Resolve(const CSF10ReferenceChunk& reference)
{
    const CDatabasePath& path = reference.fDatabasePath;
    if (path.fVantleName.GetText().empty())
        return kReferenceUnresolved;
    if (!NSTextPackage::EqualIgnoringCase(path.fVantleName.GetText(), fInfo.fName))
        return kReferenceInOtherPackage;
    if (path.fComponents.empty() ||
        !NSTextPackage::EqualIgnoringCase(path.fComponents.front().GetText(), fInfo.fName))
        NSQuorral::Throw<NSQuorral::XFormatViolation>();
    // Drops the leading package name: the components Bank, Drums, Kick in package Bank give the
    // key Drums:Kick. The check above guarantees a first component to skip.
    const TPathComponents inside(path.fComponents.begin() + 1, path.fComponents.end());
    const NSTextPackage::TUTF16String key = NSPathComponents::JoinComponents(inside, u':');
    return GetEntries().count(key) != 0 ? kReferenceResolved : kReferenceUnresolved;
}
