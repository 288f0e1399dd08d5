// A loop file as a folder of slices: the slice items, the one rendering of the whole loop into
// blocks of a temporary file, and the failures of rendering.
#include "tests/content/folders/FolderTestSupport.h"

#include "base/ByteOrder.h"
#include "base/ExceptionClasses.h"
#include "content/package/PackedFileTypes.h"
#include "base/Media.h"
#include "media/codec/KIVCalls.h"
#include "tests/support/LoopFiles.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace NSContentTests
{
namespace
{
using NSTestSupport::LoopSample;
using NSTestSupport::MakeLoopFile;
using LoopFolderTest = CFolderTest;

// Counts the slices rendered and the library's initialisations; can report a slice of no frames or
// another channel count.
struct TRenderLog
{
    int fInitialized = 0;
    int fUninitialized = 0;
    int fRendered = 0;
    // No slice has the index -1, so by default no slice is changed.
    i32 fEmptySlice = -1;
    // While empty, the channel count that the library reports is passed on as it is.
    std::optional<u32> fReportedChannels;
};
// Global because the replacement calls below capture nothing and have no other way to reach it.
TRenderLog gRenderLog;

// Starts from a copy of the real table and replaces five calls, each of which still goes through
// to the real one. Loops are therefore really decoded, and only the counts and the two reported
// values can differ.
TKIVCalls RenderCountingCalls()
{
    TKIVCalls calls = RealKIVCalls();
    calls.KIVInitializeDLL = [] {
        ++gRenderLog.fInitialized;
        return RealKIVCalls().KIVInitializeDLL();
    };
    calls.KIVUninitializeDLL = [] {
        ++gRenderLog.fUninitialized;
        RealKIVCalls().KIVUninitializeDLL();
    };
    calls.KIVGetInfo = [](TKIVHandle handle, i32 infoSize, TKIVInfo* info) {
        // The real call comes first, as it fills the structure and would overwrite a value set
        // before it.
        const i32 result = RealKIVCalls().KIVGetInfo(handle, infoSize, info);
        if (gRenderLog.fReportedChannels)
            info->fChannelCount = *gRenderLog.fReportedChannels;
        return result;
    };
    calls.KIVGetSliceInfo = [](TKIVHandle handle, i32 index, i32 size, TKIVSliceInfo* slice) {
        const i32 result = RealKIVCalls().KIVGetSliceInfo(handle, index, size, slice);
        if (index == gRenderLog.fEmptySlice)
            slice->fFrameCount = 0;
        return result;
    };
    calls.KIVRenderSlice = [](TKIVHandle handle, i32 index, i32 frameCount, float* buffers[2]) {
        // Counted before the call, so a rendering that fails is counted as well.
        ++gRenderLog.fRendered;
        return RealKIVCalls().KIVRenderSlice(handle, index, frameCount, buffers);
    };
    return calls;
}

class CRenderCountingTest : public LoopFolderTest
{
protected:
    void SetUp() override
    {
        LoopFolderTest::SetUp();
        // The log outlives each test, so counts and faked values left by the one before are
        // dropped here.
        gRenderLog = {};
    }

private:
    CKIVCallsOverride fCalls{RenderCountingCalls()};
};

u32 BE32At(const std::string& bytes, size_t offset)
{
    return NSByteOrder::ReadBE32(reinterpret_cast<const u8*>(bytes.data()) + offset);
}

float FloatAt(const std::string& bytes, size_t offset)
{
    // Copied with memcpy because the samples start at offset 25, which is not aligned for a float.
    // They are taken in the machine's own byte order, unlike the big-endian numbers of the header.
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The temporary files of the kind the rendering makes.
size_t TemporaryFileCount()
{
    // Counts in the whole temporary folder, which other programs use too, so a test can only
    // compare the number before with the number after.
    wchar_t folder[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, folder);
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".tmp" ? 1 : 0;
    return count;
}

TEST_F(LoopFolderTest, ALoopFileIsAFolderOfItsSlicesNamedAfterIt)
{
    WriteBytes("Beat.kiv", MakeLoopFile(1, {3, 4, 5}));
    const CItemPtr loop = FileItem("Beat.kiv");
    EXPECT_TRUE(loop->IsFolder());
    EXPECT_TRUE(loop->IsBrowsableFile());
    EXPECT_EQ(loop->GetSecondaryText(), Text(""));
    const std::vector<CItemPtr> slices = GetChildItems(loop);
    EXPECT_EQ(NamesOf(slices), (std::vector<TUTF16String>{Text("Beat.kiv [0]"), Text("Beat.kiv [1]"),
                                                           Text("Beat.kiv [2]")}));
    EXPECT_EQ(slices[1]->GetDisplayName(), slices[1]->GetName());
    EXPECT_EQ(slices[1]->GetParent(), loop);
    EXPECT_TRUE(slices[1]->IsOfType(NSFileLibSupport::MakeFileTypeDescriptor(".kivs", 0)));
    EXPECT_EQ(slices[1]->GetTypeName(), Text("Kiv Slice"));
    // Listing the folder again has to give the same slice, not a second item for it.
    EXPECT_EQ(GetChildItems(loop)[1], slices[1]);

    // Same bytes and same index, but another file: its slices must not be equal to those of the
    // first loop.
    WriteBytes("Other.kiv", MakeLoopFile(1, {3, 4, 5}));
    EXPECT_NE(GetChildItems(FileItem("Other.kiv"))[1], slices[1]);
    EXPECT_NE(slices[0], slices[1]);
}

TEST_F(LoopFolderTest, ALoopWithoutSlicesIsAnEmptyFolder)
{
    WriteBytes("Empty.kiv", MakeLoopFile(2, {}));
    const CItemPtr loop = FileItem("Empty.kiv");
    EXPECT_TRUE(loop->IsFolder());
    EXPECT_TRUE(GetChildItems(loop).empty());
}

TEST_F(CRenderCountingTest, EverySliceIsRenderedOnceIntoItsBlock)
{
    struct TCase
    {
        u32 fChannels;
        std::vector<u32> fFrames;
    };
    for (const TCase& loopCase : {TCase{1, {3, 7, 2}}, TCase{2, {5, 1, 4}}})
    {
        gRenderLog = {};
        const std::string name = "loop" + std::to_string(loopCase.fChannels) + ".kiv";
        WriteBytes(name, MakeLoopFile(loopCase.fChannels, loopCase.fFrames));
        const std::vector<CItemPtr> slices = GetChildItems(FileItem(name));
        ASSERT_EQ(slices.size(), loopCase.fFrames.size());
        // Goes from the last slice to the first, so the first request is for a block at the end.
        // Each slice must find its own block whatever the order of asking.
        for (size_t index = slices.size(); index-- > 0;)
        {
            const u32 frames = loopCase.fFrames[index];
            // The header takes 25 bytes: 5 for the version and 4 each for index, tempo, sample
            // rate, channels and frames. Two channels of 5 frames add 40 bytes of floats, 65 in
            // all.
            EXPECT_EQ(slices[index]->GetSize(), 25u + 4u * loopCase.fChannels * frames);
            const std::string block = BytesOf(*OpenItemMedia(slices[index]));
            // The length is given because the text holds zero bytes and would otherwise end at the
            // first of them.
            EXPECT_EQ(block.substr(0, 5), std::string("\xBC\x02\x00\x00\x00", 5));
            EXPECT_EQ(BE32At(block, 5), index);
            EXPECT_EQ(BE32At(block, 9), 97500u); // tempo
            EXPECT_EQ(BE32At(block, 13), 48000u);
            EXPECT_EQ(BE32At(block, 17), loopCase.fChannels);
            EXPECT_EQ(BE32At(block, 21), frames);
            for (u32 channel = 0; channel < loopCase.fChannels; ++channel)
            {
                // The channels stand one after the other, not interleaved. For channel 1 of 5
                // frames the last sample is at 25 + 4 * (5 + 4) = 61, the final 4 bytes of the 65,
                // so a wrong block boundary shows here.
                EXPECT_EQ(FloatAt(block, 25 + 4 * (channel * frames + frames - 1)),
                          256.0f * LoopSample(index, frames - 1, channel));
            }
        }
        // Each slice was asked for its size and then for its media, yet the library rendered it
        // once.
        EXPECT_EQ(gRenderLog.fRendered, int(slices.size()));
    }
}

TEST_F(CRenderCountingTest, ASliceOfNoFramesFailsEveryTimeAndLeavesNoFile)
{
    WriteBytes("Beat.kiv", MakeLoopFile(1, {3, 4}));
    gRenderLog.fEmptySlice = 1;
    const std::vector<CItemPtr> slices = GetChildItems(FileItem("Beat.kiv"));
    ASSERT_EQ(slices.size(), 2u);
    const size_t filesBefore = TemporaryFileCount();
    // Slice 0 is fine by itself but fails too, because the whole loop is rendered for it: slice 0
    // is rendered, then slice 1 reports no frames.
    EXPECT_THROW(OpenItemMedia(slices[0]), NSQuorral::XUnsupportedFormat);
    EXPECT_EQ(gRenderLog.fRendered, 1);
    EXPECT_THROW(slices[0]->GetSize(), NSQuorral::XUnsupportedFormat);
    // The second request starts over and renders slice 0 again, so neither the failure nor the
    // half-finished blocks are kept.
    EXPECT_EQ(gRenderLog.fRendered, 2);
    EXPECT_EQ(TemporaryFileCount(), filesBefore);

    // With the real frame count back, the same items work: 4 frames of one channel make 41 bytes.
    gRenderLog.fEmptySlice = -1;
    EXPECT_EQ(slices[1]->GetSize(), 25u + 4u * 4u);
}

TEST_F(CRenderCountingTest, ALoopOfThreeChannelsIsRefusedBeforeRendering)
{
    WriteBytes("Beat.kiv", MakeLoopFile(2, {3}));
    const std::vector<CItemPtr> slices = GetChildItems(FileItem("Beat.kiv"));
    // Set only after the listing, so that the slices exist and the refusal comes from opening one.
    gRenderLog.fReportedChannels = 3;
    EXPECT_THROW(OpenItemMedia(slices[0]), NSQuorral::XUnsupportedFormat);
    EXPECT_EQ(gRenderLog.fRendered, 0);
}

TEST_F(LoopFolderTest, ASlicesMediaReadsAfterTheLoopIsGone)
{
    WriteBytes("Beat.kiv", MakeLoopFile(1, {3, 4}));
    std::shared_ptr<NSFerrant::CMedia> media;
    {
        const CItemPtr loop = FileItem("Beat.kiv");
        media = OpenItemMedia(GetChildItems(loop)[1]);
    }
    const std::string block = BytesOf(*media);
    ASSERT_EQ(block.size(), 25u + 16u);
    EXPECT_EQ(BE32At(block, 5), 1u);
    EXPECT_EQ(FloatAt(block, 25), 256.0f * LoopSample(1, 0, 0));
}

// A package whose folder "L" holds a loop of two slices as each loop type, then as a plain file.
NSTestSupport::TTestPackage LoopsPackage()
{
    // The four entries share the same bytes, so only the packed type can make the difference
    // between a folder and a plain file.
    const std::vector<u8> loop = MakeLoopFile(2, {3, 4});
    const std::string bytes(loop.begin(), loop.end());
    NSTestSupport::TTestPackage package;
    package.fEntries = {Entry("L:Two.kv2", kPackedTypeKIV2, bytes), Entry("L:One.kiv", kPackedTypeKIV, bytes),
                        Entry("L:Cut.cpw", kPackedTypeChopwell, bytes), Entry("L:Raw", kPackedTypeRaw, bytes)};
    return package;
}

TEST_F(LoopFolderTest, LoopEntriesOfAPackageAreFoldersOfSlices)
{
    WritePackage("a.vtl", LoopsPackage());
    const CItemPtr folder = FindChildItem(PackageItem("a.vtl"), Text("L"));
    // No braces here, since TreeOf does not go into browsable files.
    EXPECT_EQ(TreeOf(folder), "Two.kv2,One.kiv,Cut.cpw,Raw");
    const std::vector<CItemPtr> entries = GetChildItems(folder);
    for (size_t index = 0; index < 3; ++index)
    {
        EXPECT_TRUE(entries[index]->IsBrowsableFile());
        EXPECT_EQ(NamesOf(GetChildItems(entries[index])),
                  (std::vector<TUTF16String>{entries[index]->GetName() + Text(" [0]"),
                                             entries[index]->GetName() + Text(" [1]")}));
    }
    EXPECT_FALSE(entries[3]->IsFolder());
    const CItemPtr slice = GetChildItems(entries[1])[1];
    // Two channels of 4 frames: 25 + 32 = 57 bytes.
    EXPECT_EQ(slice->GetSize(), 25u + 8u * 4u);
    EXPECT_EQ(slice->GetParent()->GetParent(), folder);
}

// A loop entry makes its slices' builder, and takes the loop library with it, only when it is first
// listed as a folder: listing a package of loops costs what listing as many plain files does.
TEST_F(CRenderCountingTest, ALoopEntryTakesTheLibraryOnlyOnceListedAsAFolder)
{
    WritePackage("a.vtl", LoopsPackage());
    {
        const CItemPtr folder = FindChildItem(PackageItem("a.vtl"), Text("L"));
        const std::vector<CItemPtr> entries = GetChildItems(folder);
        ASSERT_EQ(entries.size(), 4u);
        // Found in spite of the different case. Neither the search nor asking whether the entry is
        // a folder may start the library.
        EXPECT_TRUE(FindChildItem(folder, Text("one.KIV"))->IsFolder());
        EXPECT_EQ(entries[2]->GetSecondaryText(), Text(""));
        EXPECT_EQ(gRenderLog.fInitialized, 0);

        EXPECT_EQ(GetChildItems(entries[1]).size(), 2u);
        // The second listing must reuse the builder made by the first, so the library is still
        // initialised just once.
        EXPECT_EQ(GetChildItems(entries[1]).size(), 2u);
        EXPECT_EQ(entries[1]->GetSecondaryText(), Text(""));
        EXPECT_EQ(gRenderLog.fInitialized, 1);
        EXPECT_EQ(gRenderLog.fUninitialized, 0);
    }
    // One release for the one initialisation, and only after the items are gone.
    EXPECT_EQ(gRenderLog.fUninitialized, 1);
}
} // namespace
} // namespace NSContentTests
