#pragma once
// Where a sample reference of a source document leads on disk, while the source folder is
// verified and packed.
#include "base/UTF16String.h"
#include "content/references/SampleReference.h"
#include "content/vfs/VirtualFileItem.h"
#include "packing/job/PackJob.h"

namespace NSVantlePacking
{
// The first of four candidates that exists and lies inside the source folder (directly or through
// an outside shortcut): the relative path from the document's folder, the database path read
// below the source folder's own name, the absolute path, and the database path of a reference
// that names this package. Empty when none qualifies. A reference that names this package by a
// database path of fewer than two names, or not starting with the package name, is
// XFormatViolation.
CItemPtr ResolveReferenceOnDisk(const CItemPtr& sourceRoot, const NSTextPackage::TUTF16String& packageName,
                                const CItemPtr& document, const CSF10ReferenceChunk& reference,
                                const TOutsideShortcuts& shortcuts);

// Up the step count through GetParent, then down by name; a name found only as a shortcut file
// (the name plus ".lnk") is taken through it. Empty for an invalid path or a name not found. A
// reference comes from a document of anywhere, so only what can lie inside the source folder or an
// outside shortcut's target is looked at: from a folder outside them the names must lead into one
// of them (decided from the names alone, and the walk goes on from there), and a folder outside
// them that a shortcut leads to is neither listed nor looked into.
CItemPtr FollowRelativePath(const CRelativePath& path, const CItemPtr& folder, const CItemPtr& sourceRoot,
                            const TOutsideShortcuts& shortcuts);
} // namespace NSVantlePacking
