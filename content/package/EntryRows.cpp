#include "content/package/EntryRows.h"

#include "base/Media.h"
#include "content/package/PackageFailures.h"
#include "content/package/VantleIndexRow.h"

u64 CountEntryRows(NSFerrant::CMedia& index, u32 rowCount)
{
    if (u64(rowCount) * u64(CVantleIndexRow::GetStoredSize({})) > u64(NSFerrant::GetBytesLeft(index)))
        ThrowPackageFormatViolation();
    u64 entries = 0;
    CVantleIndexRow row;
    for (u32 i = 0; i < rowCount; ++i)
    {
        row.Read(index);
        if (!row.fHidden)
            ++entries;
    }
    return entries;
}
