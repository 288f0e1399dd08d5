#pragma once
// Phases 5 to 8: the package file is written under a temporary name in the output folder (the
// packed data, which phase 4 wrote at its place, then header and information, the index and the
// header's final values), read back as a package and every entry verified again from it, and put
// in its place in one step only when complete and checked.
#include "base/UTF16String.h"
#include "content/vfs/VirtualFileItem.h"
#include "packing/job/PackJob.h"
#include "packing/progress/PackingProgress.h"

#include <functional>

namespace NSVantlePacking
{
// Creates the package file under its temporary name as the job's output media and answers where
// its data area begins. The information block and the index rows take the same bytes whatever the
// numbers and the date that are known only later, so their room is known once the tree is final.
// A flush of an earlier pack's unfinished package that still holds the name is waited for first,
// calling whileWaiting meanwhile.
u64 OpenPackageFile(CPackJob& job, const std::function<void()>& whileWaiting);
void WritePackageHeader(TPackJobHandle& job, IVantlePackingProgress* progress);
void WritePackageIndex(TPackJobHandle& job, IVantlePackingProgress* progress);
// Writes the rows of one subtree to the index media, advancing the data offset and the row index.
void WriteIndexTree(TPackJobHandle& job, const CSourceNode& node, u32& dataOffset, u32& index,
                    IVantlePackingProgress* progress, NSFerrant::CMedia& indexMedia);
// Completes the package under its temporary name: the header's final values and the size word.
void CompletePackageHeader(TPackJobHandle& job, IVantlePackingProgress* progress);
// Checks the package under its temporary name.
void VerifyPackageFile(TPackJobHandle& job, IVantlePackingProgress* progress);
// Puts the checked package in place of the output file, replacing an earlier package, once it is
// flushed to the disk; the progress object is told meanwhile, and the listener of placed files
// (PlacedFiles.h) just before the move. An earlier package that does not give way (read-only, or
// open elsewhere) is left as it is; any failure here is raised as a placement failure
// (PackFailures.h).
void PutPackageInPlace(TPackJobHandle& job, IVantlePackingProgress* progress);

// The package file of the folder as a browsable package item; a missing file is XNotFound.
CItemPtr OpenPackageItem(const CItemPtr& folder, const NSTextPackage::TUTF16String& fileName);
// The item at the path of names joined by ":"; a step that finds nothing is XFormatViolation.
CItemPtr FindItemByPackagePath(const CItemPtr& package, const NSTextPackage::TUTF16String& path);

// Removes the job's unfinished package file and its pending log, if any, also those left by an
// earlier pack of the same package that was killed, and closes the files the job holds open;
// never throws. A pack that ends before its package is in place leaves nothing under the
// temporary names. The package file, while it is written (phases 4 to 7), goes with its handle
// (FileMedia.h says where); once complete, it is deleted by its name in the output folder.
void DiscardUnfinishedPackage(CPackJob& job) noexcept;
} // namespace NSVantlePacking
