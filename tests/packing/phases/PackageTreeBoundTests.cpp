// A source whose files lie in more folders than a package's reader builds for them: the pack is
// refused before any file is verified or packed, with an alert that says why, and leaves nothing
// in the destination folder; a source just within the bound packs and reads back.
#include "base/ExceptionClasses.h"
#include "base/TextConversions.h"
#include "content/package/EntryTree.h"
#include "dlls/trellis/TrellisHeadless.h"
#include "filelib/FileLibWrappers.h"
#include "packing/phases/PackDriver.h"
#include "packing/progress/PackingProgress.h"
#include "tests/content/vfs/ContentTestSupport.h"
#include "tests/gui/HeadlessTrellis.h"
#include "tests/packing/IndependentPackageReader.h"
#include "tests/support/FixtureFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using NSContentTests::Text;
using NSTextPackage::TUTF16String;
namespace fs = std::filesystem;

// Records the phases a pack begins.
class CPhaseRecorder final : public NSVantlePacking::IVantlePackingProgress
{
public:
    void BeginPhase(TPackJobHandle&, u32 phase, u64) override { fPhases.push_back(phase); }
    void Item(TPackJobHandle&, u64, const CSourceNode*,
              const TUTF16String&) override
    {
    }
    void EndPhase(TPackJobHandle&, u32) override {}
    void Continue(TPackJobHandle&, u64, u64) override {}

    std::vector<u32> fPhases;
};

class PackageTreeBoundTest : public NSContentTests::CItemTest
{
protected:
    void SetUp() override
    {
        CItemTest::SetUp();
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        MakeFolder("Out");
    }
    void TearDown() override
    {
        TrellisHeadless_Enable(0);
        CItemTest::TearDown();
    }

    // The alerts the pack of the fixture source showed, "[title] message" each, one a line.
    std::string Pack(const std::string& source, CPhaseRecorder& progress)
    {
        fs::path folder = NSTestSupport::PackFixtureFolder() / source;
        const std::wstring sourcePath = folder.make_preferred().wstring() + L"\\";
        const auto output = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
            NSFileLibSupport::DirSpecFromWinPath(FolderPath("Out")).get(), Text("Test Bank.vtl"));
        CVantleInfo info;
        std::shared_ptr<NSFerrant::CVRAMBitmap> splash;
        try
        {
            NSVantlePacking::PackVantle(
                NSFileLibSupport::DirSpecFromWinPath(TUTF16String(sourcePath.begin(), sourcePath.end())),
                output, info, splash, 0, &progress);
        }
        catch (const NSQuorral::XSilentAbort&)
        {
        }
        return DescribeAlerts(HeadlessAlerts());
    }

    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Scratch().Path() / "Out"))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// The fixture sources chains-72 and chains-80: 60 files, each below its own chain of folders, and
// the splash, whose row is hidden and allows no folders. 60 entries allow 4,336 folders, so chains
// of 72 folders (4,320) pack and read back, and chains of 80 (4,800) are refused after the source
// is listed, before a file is verified.
constexpr std::size_t kChains = 60;
static_assert(kChains * 72 <= GetFolderBound(kChains) && kChains * 73 > GetFolderBound(kChains));

TEST_F(PackageTreeBoundTest, FilesInMoreFoldersThanTheirEntriesAllowAreRefusedBeforeTheWork)
{
    CPhaseRecorder progress;
    EXPECT_EQ(Pack("chains-80", progress),
              "[Too many folders] The files of the input folder lie in 4,800 folders, more than a "
              "Vantle of 61 files can hold (4,336). Please put them into fewer folders and try "
              "again. Packing is cancelled.\n");
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2}));
    EXPECT_EQ(OutputNames(), std::vector<std::string>());
}

TEST_F(PackageTreeBoundTest, FilesInAsManyFoldersAsTheirEntriesAllowPack)
{
    CPhaseRecorder progress;
    EXPECT_EQ(Pack("chains-72", progress),
              "[Pack complete] The Vantle file has been packed successfully! 61 files were added.\n");
    EXPECT_EQ(progress.fPhases, (std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Scratch().Path() / "Out" / "Test Bank.vtl").fEntries.size(),
              kChains + 1); // and the splash
}
} // namespace
