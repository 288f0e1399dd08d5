#pragma once
// The first three pack phases: they turn the source folder into the job's tree of entries.
// Phase 0 lists the top-level items, phase 1 takes the information files and the splash out of
// that list and reads the package information and settings from them, phase 2 walks the folders
// and keeps the files a packer takes. Phases 0 and 1 also run alone, without a progress object,
// when the user picks a source folder.
#include "base/Types.h"
#include "content/vfs/VirtualFileItem.h"
#include "packing/job/PackJob.h"
#include "packing/processors/ProcessorRegistry.h"
#include "packing/progress/PackingProgress.h"

namespace NSVantlePacking
{
void CollectSourceEntries(TPackJobHandle& job, IVantlePackingProgress* progress);
void ReadPackageSettings(TPackJobHandle& job, IVantlePackingProgress* progress);
void FilterEntries(TPackJobHandle& job, IVantlePackingProgress* progress);
// Builds the subtree of one folder entry, adding the files kept to count.
void ScanSourceTree(TPackJobHandle& job, CSourceNode& folder, u32& count, IVantlePackingProgress* progress);

// The log path of the first file of the source folder's own that the walk could not read (its
// name ends in a blank or a dot) and that the platform names as an information file (NAME.TXT for
// "NAME.TXT "); empty when none is. Its text is lost to the pack as that of an information file
// that could not be opened is.
NSTextPackage::TUTF16String FindUnreadInformationFile(const CPackJob& job);

// Whether the walk up from the item (the item itself included) never meets the folder.
bool IsOutsideFolder(const CItemPtr& item, const CItemPtr& folder);
// The processors of the node's resolved item's type, found once; null when it is of no
// registered type.
const TFileTypeProcessors* GetProcessorsOfNode(const CSourceNode& node);
// The packed type of the packer of the node's resolved item; 0 when no packer takes it.
u32 GetPackedTypeOfNode(const CSourceNode& node);
} // namespace NSVantlePacking
