/*
 * Gives the file-type processors their common ways of opening, probing and copying media. A source
 * is either copied directly or rewritten in memory and copied once complete; both paths end in
 * CopyRestOfMedia, which starts at its source's current position, so that position must be set
 * beforehand.
 */
#include "packing/processors/ProcessorSupport.h"

#include "base/ExceptionClasses.h"
#include "base/Throw.h"
#include "base/Media.h"

#include <algorithm>
#include <stdexcept>

namespace NSVantlePacking
{
namespace
{
constexpr i64 kProbeSize = 4096;
}

std::shared_ptr<NSFerrant::CMedia> OpenSourceMedia(const CItemPtr& source)
{
    std::shared_ptr<NSFerrant::CMedia> media;
    try
    {
        media = source->OpenMedia();
    }
    catch (const std::invalid_argument&)
    {
        // A path the platform cannot open as a file (its last name a device's, CON.aif, or a
        // name ending in a blank): the file cannot be opened.
    }
    // Reached with null both when the item gives no media and when the exception above was
    // swallowed, so callers handle one failure, XOpen.
    if (!media)
        NSQuorral::Throw<NSQuorral::XOpen>();
    media->fPosition = 0;
    return media;
}

void CopyRestOfMedia(NSFerrant::CMedia& source, NSFerrant::CMedia& destination)
{
    NSFerrant::CopyBytes(destination, NSFerrant::GetBytesLeft(source), source, kCopyPieceSize);
}

void ReadProbe(NSFerrant::CMedia& media)
{
    const i64 size = media.GetSize();
    if (size < 1)
        return;
    u8 buffer[kProbeSize];
    NSFerrant::ReadBytesAt(media, 0, std::min(size, kProbeSize), buffer);
    if (size > kProbeSize)
    {
        // For 5,000 bytes this reads 2,500 from offset 2,500, and the last read starts at 904: the
        // pieces may overlap, as their content is discarded.
        const i64 middle = size / 2;
        NSFerrant::ReadBytesAt(media, middle, std::min(size - middle, kProbeSize), buffer);
        NSFerrant::ReadBytesAt(media, size - kProbeSize, kProbeSize, buffer);
    }
    media.fPosition = size;
}

void CopyFileToMedia(const CItemPtr& source, NSFerrant::CMedia& destination)
{
    const std::shared_ptr<NSFerrant::CMedia> media = OpenSourceMedia(source);
    CopyRestOfMedia(*media, destination);
}

i64 GetMemoryReserve(const CItemPtr& source)
{
    constexpr u64 kLargestReserve = 64 * 1024 * 1024;
    return i64(std::min(source->GetSize(), kLargestReserve));
}

void WriteThroughMemory(i64 reserve, NSFerrant::CMedia& destination,
                        const std::function<void(NSFerrant::CMedia&)>& write)
{
    NSFerrant::COwnedMemoryMedia result(reserve);
    write(result);
    // Writing moved the position forward, and the copy takes just what lies behind it.
    result.fPosition = 0;
    CopyRestOfMedia(result, destination);
}

void NoteProhibitedDevice(const NSTextPackage::TUTF16String& device, const TDeviceNameList& prohibited,
                          TDeviceNameList& usedProhibited)
{
    // Names already noted are not looked up, so a device met twice is listed twice.
    if (std::find(prohibited.begin(), prohibited.end(), device) != prohibited.end())
        usedProhibited.push_back(device);
}
} // namespace NSVantlePacking
