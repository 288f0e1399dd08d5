// Every route a sample takes through the pack, by its size, how its size is known and the
// processors of its file type, at each threshold and on either side of it.
#include "packing/job/SampleRoutes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace
{
using namespace NSVantlePacking;

constexpr u64 KiB = 1024;
constexpr u64 MiB = 1024 * KiB;

enum class EKind
{
    kDiskFile,  // its check read its size
    kOtherItem, // a sample inside a package, say: its size is read when its coding is planned
};

enum class EProcessors
{
    kSampleVerifierAndPacker,
    kSamplePackerOnly,
    kSampleVerifierOnly,
};

struct TCase
{
    u64 fSize;
    EKind fKind;
    EProcessors fProcessors;
    EKeptByCheck fKept;
    ECoding fCoding;
    bool fOpenedByWorker;
    ECheck fCheck;
};

std::ostream& operator<<(std::ostream& out, const TCase& c)
{
    return out << "size " << c.fSize << ", kind " << int(c.fKind) << ", processors " << int(c.fProcessors);
}

constexpr EKind kDisk = EKind::kDiskFile;
constexpr EKind kOther = EKind::kOtherItem;
constexpr EProcessors kBoth = EProcessors::kSampleVerifierAndPacker;
constexpr EProcessors kPacker = EProcessors::kSamplePackerOnly;
constexpr EProcessors kVerifier = EProcessors::kSampleVerifierOnly;
constexpr EKeptByCheck kNone = EKeptByCheck::kNothing;
constexpr EKeptByCheck kRead = EKeptByCheck::kAsRead;
constexpr EKeptByCheck kPacked = EKeptByCheck::kPacked;
constexpr ECoding kKept = ECoding::kKept;
constexpr ECoding kInTurn = ECoding::kInTurn;
constexpr ECoding kWorker = ECoding::kOnWorker;
constexpr ECoding kStraight = ECoding::kStraightIntoPackage;
constexpr ECheck kCheckInTurn = ECheck::kInTurn;
constexpr ECheck kBatch = ECheck::kOnWorkerInBatch;
constexpr ECheck kBehind = ECheck::kBehindWriter;

// The packed form is taken to be as large as its source, as it about is.
const TCase kCases[] = {
    // size            kind    processors kept    coding     by worker check
    {0, kDisk, kBoth, kPacked, kKept, false, kCheckInTurn},
    {4 * KiB - 1, kDisk, kBoth, kPacked, kKept, false, kCheckInTurn},
    {4 * KiB, kDisk, kBoth, kPacked, kKept, false, kBatch},
    {4 * KiB + 1, kDisk, kBoth, kRead, kInTurn, false, kBatch},
    {32 * KiB - 1, kDisk, kBoth, kRead, kInTurn, false, kBatch},
    {32 * KiB, kDisk, kBoth, kRead, kWorker, false, kBehind},
    {32 * KiB + 1, kDisk, kBoth, kNone, kWorker, true, kBehind},
    {1 * MiB, kDisk, kBoth, kNone, kWorker, true, kBehind},
    {16 * MiB, kDisk, kBoth, kNone, kWorker, true, kBehind},
    {16 * MiB + 1, kDisk, kBoth, kNone, kStraight, false, kBehind},
    {1024 * MiB, kDisk, kBoth, kNone, kStraight, false, kBehind},

    // Never checked ahead, so nothing is kept and its size is read when its coding is planned.
    {0, kOther, kPacker, kNone, kInTurn, false, kCheckInTurn},
    {4 * KiB, kOther, kPacker, kNone, kInTurn, false, kBatch},
    {32 * KiB - 1, kOther, kPacker, kNone, kInTurn, false, kBatch},
    {32 * KiB, kOther, kPacker, kNone, kWorker, false, kBehind},
    {16 * MiB, kOther, kPacker, kNone, kWorker, false, kBehind},
    {16 * MiB + 1, kOther, kPacker, kNone, kStraight, false, kBehind},
    {32 * KiB, kDisk, kPacker, kNone, kWorker, false, kBehind},

    // A sample of another item is opened where its coding is planned, whatever its check read.
    {4 * KiB, kOther, kBoth, kPacked, kKept, false, kBatch},
    {32 * KiB + 1, kOther, kBoth, kNone, kWorker, false, kBehind},
    {16 * MiB + 1, kOther, kBoth, kNone, kStraight, false, kBehind},

    // Checked, never coded: its bytes are kept as read, and it is packed and checked in turn.
    {4 * KiB, kDisk, kVerifier, kRead, kStraight, false, kCheckInTurn},
    {32 * KiB, kDisk, kVerifier, kRead, kStraight, false, kCheckInTurn},
    {32 * KiB + 1, kDisk, kVerifier, kNone, kStraight, false, kCheckInTurn},
};

class SampleRoutesTest : public testing::TestWithParam<TCase>
{
};

TEST_P(SampleRoutesTest, EachSampleTakesTheRouteOfItsSizeKindAndProcessors)
{
    const TCase& c = GetParam();
    const TEntryRoute route = RouteOf({.fSize = c.fSize,
                                       .fPackedSize = c.fSize,
                                       .fHasSampleVerifier = c.fProcessors != EProcessors::kSamplePackerOnly,
                                       .fHasSamplePacker = c.fProcessors != EProcessors::kSampleVerifierOnly,
                                       .fSizeKnownFromCheck = c.fKind == EKind::kDiskFile});
    EXPECT_EQ(route.fKept, c.fKept);
    EXPECT_EQ(route.fCoding, c.fCoding);
    EXPECT_EQ(route.fOpenedByWorker, c.fOpenedByWorker);
    EXPECT_EQ(route.fCheck, c.fCheck);
}

INSTANTIATE_TEST_SUITE_P(EveryThreshold, SampleRoutesTest, testing::ValuesIn(kCases));

// A sample opened in phase 4 to be coded into memory takes the planned route, unless its size was
// not read by its check (then its size decides) or it has grown past what is coded ahead.
TEST(SampleRouteStepsTest, ASampleOpenedToBeCodedTakesThePlannedRouteUnlessItsSizeDecides)
{
    struct TOpened
    {
        ECoding fPlanned;
        u64 fOpenedSize;
        ECoding fCoding;
    };
    const TOpened cases[] = {
        {ECoding::kByOpenedSize, 0, kInTurn},
        {ECoding::kByOpenedSize, 32 * KiB - 1, kInTurn},
        {ECoding::kByOpenedSize, 32 * KiB, kWorker},
        {ECoding::kByOpenedSize, 16 * MiB, kWorker},
        {ECoding::kByOpenedSize, 16 * MiB + 1, kStraight},
        {kInTurn, 1 * MiB, kInTurn}, // grown, but still held in memory
        {kInTurn, 16 * MiB + 1, kStraight},
        {kWorker, 100, kWorker}, // shrunk
        {kWorker, 16 * MiB, kWorker},
        {kWorker, 16 * MiB + 1, kStraight},
    };
    for (const TOpened& c : cases)
        EXPECT_EQ(CodingOnceOpened(c.fPlanned, c.fOpenedSize), c.fCoding)
            << "planned " << int(c.fPlanned) << ", opened at " << c.fOpenedSize;
}

// How a packed sample is checked is known once a piece of it is written, or else when it is complete.
TEST(SampleRouteStepsTest, TheCheckOfAPackedSampleIsKnownOnceAPieceIsWrittenOrItIsComplete)
{
    struct TWritten
    {
        u64 fWritten;
        bool fComplete;
        std::optional<ECheck> fCheck;
    };
    const TWritten cases[] = {
        {0, false, std::nullopt},     {32 * KiB, false, std::nullopt},   {1 * MiB - 1, false, std::nullopt},
        {1 * MiB, false, kBehind},    {4 * KiB - 1, true, kCheckInTurn}, {4 * KiB, true, kBatch},
        {32 * KiB - 1, true, kBatch}, {32 * KiB, true, kBehind},         {1 * MiB, true, kBehind},
    };
    for (const TWritten& c : cases)
        EXPECT_EQ(CheckOfWritten(c.fWritten, c.fComplete), c.fCheck)
            << c.fWritten << (c.fComplete ? " bytes, complete" : " bytes written");
}

// The thresholds that must agree with each other do.
TEST(SampleRouteLimitsTest, TheThresholdsAgree)
{
    constexpr TSampleRouteLimits limits = kSampleRouteLimits;
    // What is kept packed is within what is kept, and is all checked before the workers take over.
    static_assert(limits.fLargestPackedByCheck <= limits.fLargestKept);
    static_assert(limits.fSmallestCheckOnWorker < limits.fSmallestForWorkers);
    // A kept sample is coded no further than the workers' range, and a sample coded ahead fits the budget.
    static_assert(limits.fLargestKept <= limits.fSmallestForWorkers);
    static_assert(limits.fLargestCodedAhead <= limits.fMostBytesCodedAhead);
    static_assert(limits.fLargestKept <= limits.fMostBytesKept);
    static_assert(limits.fLargestEntryInRun <= limits.fEntryRun);
    EXPECT_LE(limits.fSmallestForWorkers, limits.fCheckPiece);
}
} // namespace
