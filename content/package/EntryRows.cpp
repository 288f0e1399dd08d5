/*
 * Counts a package index's listed rows and their name lengths in one pass.
 */
#include "content/package/EntryRows.h"

#include "base/Media.h"
#include "content/package/PackageFailures.h"
#include "content/package/VantleIndexRow.h"

TEntryRowCount CountEntryRows(NSFerrant::CMedia& index, u32 rowCount)
{
    // Multiplying in 64 bits keeps a huge row count from wrapping past this check.
    if (u64(rowCount) * u64(CVantleIndexRow::GetStoredSize({})) > u64(NSFerrant::GetBytesLeft(index)))
        ThrowPackageFormatViolation();
    TEntryRowCount count;
    CVantleIndexRow row;
    for (u32 i = 0; i < rowCount; ++i)
    {
        // Hidden rows must be read too, to reach the next row.
        row.Read(index);
        if (!row.fHidden)
        {
            ++count.fEntries;
            count.fNameUnits += row.fName.size();
        }
    }
    return count;
}
