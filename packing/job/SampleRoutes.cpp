#include "packing/job/SampleRoutes.h"

namespace NSVantlePacking
{
EKeptByCheck KeptByCheck(u64 size, bool hasPacker)
{
    if (size > kSampleRouteLimits.fLargestKept)
        return EKeptByCheck::kNothing;
    return hasPacker && size <= kSampleRouteLimits.fLargestPackedByCheck ? EKeptByCheck::kPacked
                                                                         : EKeptByCheck::kAsRead;
}

ECoding CodingOf(u64 size)
{
    if (size < kSampleRouteLimits.fSmallestForWorkers)
        return ECoding::kInTurn;
    return size <= kSampleRouteLimits.fLargestCodedAhead ? ECoding::kOnWorker : ECoding::kStraightIntoPackage;
}

ECoding CodingOfKept(EKeptByCheck kept, u64 size)
{
    return kept == EKeptByCheck::kPacked ? ECoding::kKept : CodingOf(size);
}

ECheck CheckOf(u64 packedSize)
{
    if (packedSize < kSampleRouteLimits.fSmallestCheckOnWorker)
        return ECheck::kInTurn;
    return packedSize < kSampleRouteLimits.fSmallestForWorkers ? ECheck::kOnWorkerInBatch
                                                               : ECheck::kBehindWriter;
}

TSampleRoute RouteOf(const TSampleFacts& sample)
{
    TSampleRoute route;
    if (sample.fHasSampleVerifier)
        route.fKept = KeptByCheck(sample.fSize, sample.fHasSamplePacker);
    if (!sample.fHasSamplePacker)
    {
        // Packed as its type's packer packs any file, and checked in turn by its type's verifier.
        route.fCoding = ECoding::kStraightIntoPackage;
        return route;
    }
    if (route.fKept != EKeptByCheck::kNothing)
        route.fCoding = CodingOfKept(route.fKept, sample.fSize);
    else
    {
        route.fCoding = CodingOf(sample.fSize);
        route.fOpenedByWorker =
            sample.fHasSampleVerifier && sample.fSizeKnownFromCheck && route.fCoding == ECoding::kOnWorker;
    }
    route.fCheck = CheckOf(sample.fPackedSize);
    return route;
}
} // namespace NSVantlePacking
