/*
 * Writes one item's packed form at the destination's current position and answers how far that
 * position moved. A type stored uncompressed goes straight from its packer to the destination. For
 * a compressed type the packer first fills a memory media, because the size written ahead of the
 * compressed data is the uncompressed one and is known only after packing.
 */
#include "packing/processors/PackFile.h"

#include "base/Media.h"
#include "base/Quorral.h"
#include "base/Throw.h"
#include "content/package/CompressedEntry.h"
#include "content/package/PackedFileTypes.h"
#include "media/MediaCompression.h"

namespace NSVantlePacking
{
namespace
{
constexpr u32 kCompressionLevel = 9;
} // namespace

void ThrowPackageTooLarge()
{
    NSQuorral::ThrowException(
        (NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << NSQuorral::XFormatViolation(""))
            .SetTargetObjectType(NSQuorral::GetVantleObjectType()));
}

u64 PackFileToMedia(const CItemPtr& item, IFileTypePacker* packer, IReferenceRelocator& relocator,
                    NSFerrant::CMedia& destination)
{
    if (packer == nullptr)
        return 0;
    const i64 start = destination.fPosition;
    if (!IsCompressedEntryType(packer->GetPackedType()))
    {
        packer->Pack(item, relocator, destination);
        return u64(destination.fPosition - start);
    }
    NSFerrant::COwnedMemoryMedia packed(i64(item->GetSize()));
    packer->Pack(item, relocator, packed);
    // Checked before the mark is written, so a refused entry leaves the destination untouched;
    // cast to u32, a size of 0x100000000 would be recorded as 0.
    if (u64(packed.GetSize()) > kMaxPackageBytes)
        ThrowPackageTooLarge();
    packed.fPosition = 0;
    NSFerrant::WriteU32BE(destination, kCompressedEntryMark);
    NSFerrant::WriteU32BE(destination, u32(packed.GetSize()));
    NSFerrant::CompressMedia(packed, destination, kCompressionLevel);
    return u64(destination.fPosition - start);
}

} // namespace NSVantlePacking
