#pragma once
// The rows of a package's index that make entries of its tree: the listed rows. A hidden row is
// kept out of the tree (nothing lists it or finds it), so it makes nothing. The tree's folders are
// bounded by the entries (TEntryTreeBuilder), so they are counted over the whole index before
// anything is built: a row that makes nothing does not raise the bound, and a header that claims
// more rows than its index holds is refused before any folder is made.
#include "base/Types.h"
#include "base/UTF16String.h"

namespace NSFerrant
{
class CMedia;
}

// Reads rowCount rows from the index's position on and answers how many make an entry. A count
// that rows of empty names could not fit in the bytes left is XFormatViolation before any row is
// read; a row that does not fit, or a malformed one, fails as CVantleIndexRow::Read fails.
u64 CountEntryRows(NSFerrant::CMedia& index, u32 rowCount);
