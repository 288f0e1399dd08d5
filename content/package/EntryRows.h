#pragma once
// The rows of a package's index that make entries of its tree: the listed rows. A hidden row is
// kept out of the tree (nothing lists it or finds it), so it makes nothing. They are counted over
// the whole index before the tree is gathered, so that the tree takes its room once, and a header
// that claims more rows than its index holds is refused before anything is kept.
#include "base/Types.h"
#include "base/UTF16String.h"

namespace NSFerrant
{
class CMedia;
}

struct TEntryRowCount
{
    u64 fEntries = 0;   // the listed rows
    u64 fNameUnits = 0; // the units of their names
};

// Reads rowCount rows from the index's position on and counts those that make an entry. A count
// that rows of empty names could not fit in the bytes left is XFormatViolation before any row is
// read; a row that does not fit, or a malformed one, fails as CVantleIndexRow::Read fails.
TEntryRowCount CountEntryRows(NSFerrant::CMedia& index, u32 rowCount);
