#pragma once
// Phases 3 and 4: every file of the source tree is verified, its references sorted and the tree
// rules applied; then the packed form of every remaining file is written into the data area of the
// package file, one after the other, with its references rewritten to their places in the package.
#include "packing/processors/FileTypeProcessors.h"
#include "packing/job/PackJob.h"
#include "packing/progress/PackingProgress.h"

namespace NSVantlePacking
{
// Ends the pack with XAbort after the phase when a file failed or a reference stayed unresolved,
// whatever progress object watches it: nothing broken is ever packed.
// Samples are checked ahead of their turn on worker threads.
void VerifySourceFiles(TPackJobHandle& job, IVantlePackingProgress* progress);
// Verifies the item with the verifier of its type. No verifier is XUnsupportedFormat "No verifier
// found for format"; an item that cannot be opened XOpen.
void VerifySourceFile(const CItemPtr& item, IFileTypeVerifier* verifier, const TDeviceNameList& prohibited,
                      IReferenceResolver& resolver, TReferenceList& resolved, TReferenceList& unresolved,
                      TReferenceList& external, TDeviceNameList& prohibitedFound, bool& refersToSkipped);

// The files are written in tree order; samples are coded ahead of their turn on worker threads.
void PackEntriesToDataFile(TPackJobHandle& job, IVantlePackingProgress* progress);

// Verifies one entry of a package as its packed type stores it (type 20 inflated first).
void VerifyPackedData(u32 packedType, const TDeviceNameList& prohibited, NSFerrant::CMedia& media,
                      IReferenceResolver& resolver, TReferenceList& resolved, TReferenceList& unresolved,
                      TReferenceList& external, TDeviceNameList& prohibitedFound, bool& refersToSkipped);
} // namespace NSVantlePacking
