/*
 * Chooses by size how each sample is kept, coded and checked. The functions hold no state:
 * KeptByCheck comes first, its outcome feeds PlanRoute, CodingOnceOpened settles what the plan
 * left open, and CheckOfWritten picks the check from the packed size. RouteOf runs the same steps
 * in one go.
 */
#include "packing/job/SampleRoutes.h"

namespace NSVantlePacking
{
namespace
{
// Where a sample of that size is coded that its check kept nothing of.
ECoding CodingOf(u64 size)
{
    // The lower bound is exclusive and the upper inclusive: 32,767 bytes are coded in turn, 32,768
    // bytes up to exactly 16 MiB on a worker.
    if (size < kSampleRouteLimits.fSmallestForWorkers)
        return ECoding::kInTurn;
    return size <= kSampleRouteLimits.fLargestCodedAhead ? ECoding::kOnWorker : ECoding::kStraightIntoPackage;
}

ECheck CheckOf(u64 packedSize)
{
    if (packedSize < kSampleRouteLimits.fSmallestCheckOnWorker)
        return ECheck::kInTurn;
    return packedSize < kSampleRouteLimits.fSmallestForWorkers ? ECheck::kOnWorkerInBatch
                                                               : ECheck::kBehindWriter;
}
} // namespace

EKeptByCheck KeptByCheck(u64 size, bool hasPacker)
{
    if (size > kSampleRouteLimits.fLargestKept)
        return EKeptByCheck::kNothing;
    return hasPacker && size <= kSampleRouteLimits.fLargestPackedByCheck ? EKeptByCheck::kPacked
                                                                         : EKeptByCheck::kAsRead;
}

TEntryRoute PlanRoute(const TSampleFacts& sample, EKeptByCheck kept)
{
    TEntryRoute route;
    route.fKept = kept;
    if (kept != EKeptByCheck::kNothing || (sample.fHasSampleVerifier && sample.fSizeKnownFromCheck))
        route.fPlannedSize = sample.fSize;
    if (!sample.fHasSamplePacker)
        // Packed as its type's packer packs any file, and checked in turn by its type's verifier.
        return route;
    if (kept == EKeptByCheck::kPacked)
        route.fCoding = ECoding::kKept;
    else if (kept == EKeptByCheck::kAsRead)
        route.fCoding = CodingOf(sample.fSize);
    else if (!sample.fHasSampleVerifier || !sample.fSizeKnownFromCheck)
        route.fCoding = ECoding::kByOpenedSize;
    else
    {
        route.fCoding = CodingOf(sample.fSize);
        // Bytes kept as read leave this false even when a worker codes them, as there is no file
        // left to open.
        route.fOpenedByWorker = route.fCoding == ECoding::kOnWorker;
    }
    return route;
}

ECoding CodingOnceOpened(ECoding planned, u64 openedSize)
{
    // A sample that shrank keeps its plan: one planned for a worker and found at 1,000 bytes still
    // goes to the worker.
    if (planned == ECoding::kByOpenedSize || openedSize > kSampleRouteLimits.fLargestCodedAhead)
        return CodingOf(openedSize);
    return planned;
}

std::optional<ECheck> CheckOfWritten(u64 written, bool complete)
{
    if (complete)
        return CheckOf(written);
    // The early answer agrees with the final one, since a piece of 1 MiB is already past the 32
    // KiB from which CheckOf chooses the same check.
    if (written >= kSampleRouteLimits.fCheckPiece)
        return ECheck::kBehindWriter;
    return std::nullopt;
}

TEntryRoute RouteOf(const TSampleFacts& sample)
{
    TEntryRoute route =
        PlanRoute(sample, sample.fHasSampleVerifier ? KeptByCheck(sample.fSize, sample.fHasSamplePacker)
                                                    : EKeptByCheck::kNothing);
    if (route.fCoding == ECoding::kByOpenedSize)
        route.fCoding = CodingOnceOpened(route.fCoding, sample.fSize);
    // With verifier and packer, 20,000 bytes packed to 18,000 are kept as read, coded in turn and
    // checked in a batch.
    route.fCheck = sample.fHasSamplePacker ? CheckOfWritten(sample.fPackedSize, true) : ECheck::kInTurn;
    return route;
}
} // namespace NSVantlePacking
