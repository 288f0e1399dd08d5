#pragma once
// The package's tree as its reader will build it, held against the reader's bounds before the
// pack's work: a source whose files lie in more folders than their entries allow (a few files
// each below its own long chain of folders) would pack whole and then fail its own read-back.
#include "base/UTF16String.h"
#include "packing/job/PackJob.h"

namespace NSVantlePacking
{
// Whether phase 6 writes a file's row hidden: every row of a package holding a Lumen patch, the
// splash at the top, and files stored raw.
bool IsHiddenRow(bool hasLumenPatch, const NSTextPackage::TUTF16String& rowName, u32 packedType);

// XFormatViolation about the "vantletree" (GetVantleTreeObjectType) when the package's reader
// would refuse the tree of the job's files as they stand.
void ThrowIfTreeBeyondBounds(const CPackJob& job);
} // namespace NSVantlePacking
