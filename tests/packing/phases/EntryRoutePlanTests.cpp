// The plan the pack makes once its sources are checked, and completes as it packs, is the route
// the table of routes gives each sample: a folder of samples at each threshold of size and on
// either side of it, packed whole.
#include "packing/job/SampleRoutes.h"
#include "tests/packing/phases/PackVantleFixture.h"

namespace NSPackVantleTests
{
namespace
{
using NSVantlePacking::ECheck;
using NSVantlePacking::TEntryRoute;

// Keeps the plan as the pack leaves it once the package is checked.
class CPlanOfThePack final : public NSVantlePacking::IVantlePackingProgress
{
public:
    void BeginPhase(TPackJobHandle&, u32, u64) override {}
    void Item(TPackJobHandle&, u64, const CSourceNode*, const TUTF16String&) override {}
    void EndPhase(TPackJobHandle& job, u32 phase) override
    {
        if (phase == 8)
            fRoutes = job->fEntryRoutes;
    }
    void Continue(TPackJobHandle&, u64, u64) override {}

    std::vector<TEntryRoute> fRoutes;
};

// 16-bit mono noise, which codes to about its own size: the file is 44 bytes and two a frame.
void WriteNoise(const fs::path& file, u32 frames)
{
    NSTestSupport::TWAVESpec wave;
    wave.fSamples.reserve(frames);
    u32 noise = frames;
    for (u32 frame = 0; frame < frames; ++frame)
    {
        noise = noise * 1103515245u + 12345u;
        wave.fSamples.push_back(i32(noise >> 16) - 32768);
    }
    WriteWAVE(file, wave);
}

TEST_F(PackVantleTest, ThePlanOfEachSampleIsTheRouteTheTableGivesItsSizes)
{
    UseSource("clean");
    const fs::path sizes = Scratch().Path() / "Source" / "Sizes";
    fs::create_directories(sizes);
    constexpr u32 KiB = 1024;
    constexpr u32 MiB = 1024 * KiB;
    for (const u32 bytes : {2 * KiB, 4 * KiB - 2, 4 * KiB, 4 * KiB + 2, 32 * KiB - 2, 32 * KiB, 32 * KiB + 2,
                            MiB, 16 * MiB, 16 * MiB + 2})
        WriteNoise(sizes / ("Noise " + std::to_string(bytes) + ".wav"), (bytes - 44) / 2);

    CPlanOfThePack plan;
    ASSERT_TRUE(Pack(&plan)) << DescribeAlerts(HeadlessAlerts());
    const NSPackingTests::TIndependentPackage package = NSPackingTests::ReadPackageIndependently(Package());
    ASSERT_EQ(plan.fRoutes.size(), package.fEntries.size());
    std::set<ECheck> checks;
    u32 samples = 0;
    for (std::size_t i = 0; i < package.fEntries.size(); ++i)
    {
        const NSPackingTests::TIndependentEntry& entry = package.fEntries[i];
        if (!entry.fName.starts_with("Sizes:"))
            continue;
        SCOPED_TRACE(entry.fName);
        ++samples;
        const u64 size = fs::file_size(sizes / entry.fName.substr(6));
        const TEntryRoute expected = NSVantlePacking::RouteOf({.fSize = size,
                                                               .fPackedSize = entry.fSize,
                                                               .fHasSampleVerifier = true,
                                                               .fHasSamplePacker = true,
                                                               .fSizeKnownFromCheck = true});
        const TEntryRoute& planned = plan.fRoutes[i];
        EXPECT_EQ(planned.fKept, expected.fKept);
        EXPECT_EQ(planned.fCoding, expected.fCoding);
        EXPECT_EQ(planned.fOpenedByWorker, expected.fOpenedByWorker);
        // What is kept packed is as large as its packed form.
        if (planned.fKept != NSVantlePacking::EKeptByCheck::kPacked)
        {
            EXPECT_EQ(planned.fPlannedSize, size);
        }
        ASSERT_TRUE(planned.fCheck.has_value());
        EXPECT_EQ(planned.fCheck, expected.fCheck);
        checks.insert(*planned.fCheck);
    }
    EXPECT_EQ(samples, 10u);
    // The folder takes every route of the check.
    EXPECT_EQ(checks.size(), 3u);
}
} // namespace
} // namespace NSPackVantleTests
