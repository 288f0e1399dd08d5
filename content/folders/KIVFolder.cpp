/*
 * Shows a loop file as a folder of slices and makes each slice's bytes on demand. The loop item
 * holds a builder, the builder holds the slice items, and these send most questions back to the
 * loop item and content requests to the builder. Listing reads just the loop's information; the
 * first request for content renders all slices into one temporary file. The builder keeps that
 * file with the start offset of each block, and the two must always describe the same rendering.
 * Each slice then opens as a window onto its own block.
 */
#include "content/folders/KIVFolder.h"

#include "base/NumberText.h"
#include "base/TextConversions.h"
#include "base/VersionNumbers.h"
#include "content/folders/GeneratedItemFiles.h"
#include "content/package/PackageFailures.h"
#include "content/vfs/ItemTypeTexts.h"
#include "content/vfs/OwnedItem.h"
#include "filelib/FileMedia.h"
#include "gui/IconResourceIDs.h"
#include "gui/TrellisUtils.h"
#include "media/IFFChunk.h"
#include "base/Media.h"

namespace NSVirtualFS
{
namespace
{
constexpr u16 kSliceIcon = 53;
const NSFerrant::TVersion kRenderedSliceVersion{2, 0, 0};

const NSFileLibSupport::SFileTypeDescriptor& GetLoopSliceFileType()
{
    static const NSFileLibSupport::SFileTypeDescriptor type =
        NSFileLibSupport::MakeFileTypeDescriptor(".kivs", NSFerrant::MakeFourCC("KIVs"));
    return type;
}

// A window onto one slice's block that keeps the rendered file it reads from.
class CSliceWindow final : public NSFerrant::CPartialMedia
{
public:
    // The base class gets a plain reference to the file, so the shared pointer kept in fFile is
    // what holds the file open while the window is in use.
    CSliceWindow(const std::shared_ptr<NSFileLibSupport::COpenTemporaryFile>& file, i64 offset, i64 length)
        : NSFerrant::CPartialMedia(static_cast<const NSFerrant::CMedia&>(*file), offset, length), fFile(file)
    {
        fPosition = 0;
    }

private:
    std::shared_ptr<NSFileLibSupport::COpenTemporaryFile> fFile;
};
} // namespace

// One slice of a loop; it counts on the loop's item.
class CKIVItemSlice final : public CABCOwnedItem
{
public:
    CKIVItemSlice(CKivFSParserHelper* builder, u32 sliceIndex)
        : CABCOwnedItem(builder->GetOwner()), fBuilder(builder), fSliceIndex(sliceIndex)
    {
    }

    bool IsSameItem(const CABCVirtualFileItem* other) const override
    {
        if (other == this)
            return true;
        // Items from different builders can stand for the same slice, so the index and the loop
        // items are compared, not the addresses. Slice 3 of two items for one file is the same
        // item; slice 3 of two different loops is not.
        const auto* slice = dynamic_cast<const CKIVItemSlice*>(other);
        return slice && slice->fSliceIndex == fSliceIndex &&
               fBuilder->GetOwner()->IsSameItem(slice->fBuilder->GetOwner());
    }
    bool IsAvailable() override { return Owner()->IsAvailable(); }
    bool IsFile() override { return Owner()->IsFile(); }
    u64 GetModificationTime() override { return Owner()->GetModificationTime(); }
    CItemPtr GetParent() override { return CItemPtr(Owner()); }
    const TUTF16String& GetDisplayName() override { return GetName(); }
    const TUTF16String& GetName() override
    {
        // Built on first use and then kept. The index counts from 0, so the first slice of "beat"
        // is "beat [0]".
        if (fName.empty())
            fName = Owner()->GetName() + NSTextPackage::ASCIIToUTF16(" [", 0) + NSTextPackage::FormatInteger(fSliceIndex) +
                    NSTextPackage::ASCIIToUTF16("]", 0);
        return fName;
    }
    std::shared_ptr<NSTrellis::IIcon> GetIcon(u8) override
    {
        return NSTrellisUtils::CreateIconFromResource(NSFerrant::MakeIconResourceID(kSliceIcon));
    }
    const TUTF16String& GetTypeName() override { return GetItemTypeText(kItemTypeLoopSlice); }
    bool IsOfType(const NSFileLibSupport::SFileTypeDescriptor& type) override
    {
        // The type is the slice's own, unlike availability, time and parent, which come from the
        // loop item.
        return NSFileLibSupport::DoFileTypesMatch(GetLoopSliceFileType(), type);
    }
    // Renders the loop when it is not yet rendered.
    u64 GetSize() override { return u64(OpenMedia()->GetSize()); }
    std::shared_ptr<NSFerrant::CMedia> OpenMedia() override { return fBuilder->OpenSliceMedia(fSliceIndex); }

private:
    CABCVirtualFileItem* Owner() const { return fBuilder->GetOwner(); }

    // Not owned. The loop item holds the builder, and this slice counts on the loop item, so the
    // pointer holds as long as the slice is in use.
    CKivFSParserHelper* fBuilder;
    u32 fSliceIndex;
    TUTF16String fName;
};

std::unique_ptr<CKivFSParserHelper> CKivFSParserHelper::Create(CABCVirtualFileItem* owner)
{
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CKivFSParserHelper>(new CKivFSParserHelper(owner));
}

CKivFSParserHelper::CKivFSParserHelper(CABCVirtualFileItem* owner) : fOwner(owner) {}

CKivFSParserHelper::~CKivFSParserHelper() = default;

void CKivFSParserHelper::GetChildren(std::vector<CItemPtr>& children)
{
    children.clear();
    if (!fListed)
    {
        // Set before the file is opened, so an exception on the way still uses up the one attempt;
        // later calls then return whatever fSlices holds.
        fListed = true;
        ListSlices(*OpenLoopFile());
    }
    // fSlices keeps the objects themselves. The pointers handed out count on the loop item, which
    // in turn keeps this builder and its slices.
    for (const std::shared_ptr<CKIVItemSlice>& slice : fSlices)
        children.push_back(CItemPtr(slice.get()));
}

std::shared_ptr<NSFerrant::CMedia> CKivFSParserHelper::OpenLoopFile()
{
    std::shared_ptr<NSFerrant::CMedia> media = fOwner->OpenMedia();
    // An empty file is refused in the same way as an item with no media, before the loop library
    // sees it.
    if (!media || media->GetSize() < 1)
        ThrowPackageFormatViolation();
    return media;
}

void CKivFSParserHelper::ListSlices(NSFerrant::CMedia& loopFile)
{
    // Nothing is rendered here. A slice count of zero or less gives an empty folder.
    const TKIVInfo info = GetKIVInfoFromMedia(loopFile);
    for (i32 index = 0; index < info.fSliceCount; ++index)
        fSlices.push_back(std::make_shared<CKIVItemSlice>(this, u32(index)));
}

std::shared_ptr<NSFerrant::CMedia> CKivFSParserHelper::OpenSliceMedia(u32 sliceIndex)
{
    // One rendering serves all slices, so whichever slice is opened first pays for the whole loop.
    if (!fSliceFile)
        RenderSlices();
    // Checked against the rendered blocks, not the listed items: the loop file is opened
    // separately for listing and for rendering, and the two may disagree.
    if (sliceIndex >= fSliceOffsets.size())
        ThrowPackageFormatViolation();
    const u64 start = fSliceOffsets[sliceIndex];
    // A block ends where the next begins, and the last one at the end of the file. With offsets 0,
    // 1000 and 2500 in a file of 4000 bytes, slice 1 is the 1500 bytes from 1000 and slice 2 the
    // 1500 from 2500.
    const u64 end = sliceIndex + 1 < fSliceOffsets.size() ? fSliceOffsets[sliceIndex + 1] : u64(fSliceFile->GetSize());
    return std::make_shared<CSliceWindow>(fSliceFile, i64(start), i64(end - start));
}

void CKivFSParserHelper::RenderSlices()
{
    fSliceFile.reset();
    fSliceOffsets.clear();
    // The file and offsets are built in locals, so an exception while rendering leaves both
    // members empty and the next request starts afresh.
    auto sliceFile = std::make_shared<NSFileLibSupport::COpenTemporaryFile>(GetTemporaryFileType());
    std::vector<u64> offsets;
    RenderKIVSlices(*OpenLoopFile(), [&](const TKIVInfo& info, i32 sliceIndex, u32 frameCount, const float* first,
                                         const float* second) {
        // Taken before the block is written, so it is the block's start. OpenSliceMedia looks
        // offsets up by slice index, which needs the slices to arrive in index order from 0.
        offsets.push_back(u64(sliceFile->fPosition));
        WriteRenderedSlice({sliceIndex, i32(info.fTempo), i32(info.fSampleRate), u8(info.fChannelCount),
                            i32(frameCount)},
                           first, second, *sliceFile);
    });
    // Only a complete rendering is kept; a failed one takes its file with it.
    fSliceFile = std::move(sliceFile);
    // Moving the pointer and the vector cannot throw, so the file and its offsets change together.
    fSliceOffsets = std::move(offsets);
}

void WriteRenderedSlice(const TRenderedSliceHeader& header, const float* first, const float* second,
                        NSFerrant::CMedia& media)
{
    NSFerrant::WriteVersion(kRenderedSliceVersion, media);
    NSFerrant::WriteU32BE(media, u32(header.fSliceIndex));
    NSFerrant::WriteU32BE(media, u32(header.fTempo));
    NSFerrant::WriteU32BE(media, u32(header.fSampleRate));
    NSFerrant::WriteU32BE(media, header.fChannelCount);
    NSFerrant::WriteU32BE(media, u32(header.fFrameCount));
    // 64-bit byte counts: a long slice's frames overflow 32 bits.
    const i64 channelBytes = i64(u32(header.fFrameCount)) * i64(sizeof(float));
    // The channels follow one another and are not interleaved: 1000 stereo frames give 4000 bytes
    // of the first, then 4000 of the second. The cast to u32 restores counts that turned negative
    // in the i32 field: 3,000,000,000 frames are again that many, or 12,000,000,000 bytes.
    NSFerrant::WriteBytes(media, channelBytes, first);
    if (header.fChannelCount > 1)
        NSFerrant::WriteBytes(media, channelBytes, second);
}

// The builder just stores the pointer to this item and asks nothing of it yet, so passing it
// during construction is fine.
CKIVShellFile::CKIVShellFile(const TShellItemPtr& shellItem, const TUTF16String& name, const CItemPtr& parent)
    : CShellFile(shellItem, name, parent), fBuilder(CKivFSParserHelper::Create(this))
{
}

CKIVShellFile::~CKIVShellFile()
{
    // Destroys the slices and the builder while the item they point back to is still whole.
    fBuilder.reset();
}

void CKIVShellFile::GetChildren(std::vector<CItemPtr>& children, IProgressListener*)
{
    fBuilder->GetChildren(children);
}

TUTF16String CKIVShellFile::GetSecondaryText()
{
    return fBuilder->GetName();
}
} // namespace NSVirtualFS
