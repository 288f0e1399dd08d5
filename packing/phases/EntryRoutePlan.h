#pragma once
// The plan of the packing phase, made once right after the check of the sources: for each file of
// the pack, in tree order, how it is read and packed (SampleRoutes.h), from the size its check
// read, what the check kept of it and its type's processors. Phase 4 adds how each packed sample
// is checked; phases 4 and 8 carry the plan out.
#include "packing/job/SampleRoutes.h"
#include "packing/job/SourceFileSizes.h"
#include "packing/job/SourceFilesKept.h"
#include "packing/processors/ProcessorRegistry.h"

#include <vector>

namespace NSVantlePacking
{
// sizes: each sample file's size as its check read it; kept: what the checks kept, by item.
std::vector<TEntryRoute> PlanEntryRoutes(const std::vector<TSourceFile>& files, const TSourceFileSizes& sizes,
                                         const CSourceFilesKept& kept);
} // namespace NSVantlePacking
