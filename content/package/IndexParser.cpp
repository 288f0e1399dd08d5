/*
 * Feeds listed rows to the entry tree, which Finish sorts, checks against the folder bound and
 * hands over.
 */
#include "content/package/IndexParser.h"

#include "content/package/PackageFailures.h"
#include "content/package/VantleIndexRow.h"

void CIndexParser::Reserve(const TEntryRowCount& count)
{
    fTree.Reserve(count.fEntries, count.fNameUnits);
}

bool CIndexParser::Visit(const CVantleEntryLocation& location, const CVantleIndexRow& row)
{
    AddEntry(location, row.fName);
    return true;
}

void CIndexParser::AddEntry(const CVantleEntryLocation& location, const NSTextPackage::TUTF16String& name)
{
    if (location.fHidden)
        return;
    fTree.AddRow(name, {location.fOffset, location.fSize, location.fPackedType});
}

CEntryTree CIndexParser::Finish()
{
    // Must precede the check: the folder count stays 0 until the tree is finished, and 0 passes
    // any bound.
    fTree.Finish();
    if (fTree.GetFolderCount() > GetFolderBound(fTree.GetEntryCount()))
        ThrowPackageFormatViolation();
    // A returned member is copied unless moved explicitly.
    return std::move(fTree);
}
