// Glisk's own reading of a JPEG file's header, before the imaging component sees the file: the
// size of the first frame. What must hold for a header that reads: its size is within the
// decoders' limits and no larger than the file can hold (512 pixels a byte), its rows are RGB, and
// the size is the one the frame header stores.
#include "base/ByteOrder.h"
#include "dlls/glisk/JPEGHeader.h"
#include "tests/fuzz/support/FuzzChecks.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    const std::vector<u8> file(data, data + size);
    NSImageCodec::TImageHeader header{};
    if (!NSFuzz::ReadsOrRefuses([&] { header = NSGliskLibrary::ReadJPEGHeader(file); }))
        return 0;
    NSFuzz::Require(header.fWidth > 0 && header.fHeight > 0 && header.fWidth <= NSImageCodec::kMaxSide &&
                        header.fHeight <= NSImageCodec::kMaxSide &&
                        u64(header.fWidth) * header.fHeight <= NSImageCodec::kMaxPixelCount,
                    "size within the limits");
    NSFuzz::Require(u64(header.fWidth) * header.fHeight <= u64(512) * size, "size the file can hold");
    NSFuzz::Require(header.fPixelFormat == NSImageCodec::kPixelFormatRGB, "RGB rows");
    // Some frame header in the file stores this size: height, then width, after the precision.
    bool stored = false;
    for (size_t i = 0; i + 9 <= size && !stored; ++i)
        stored = data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF &&
                 NSByteOrder::ReadBE16(data + i + 5) == header.fHeight &&
                 NSByteOrder::ReadBE16(data + i + 7) == header.fWidth;
    NSFuzz::Require(stored, "the size a frame header stores");
    return 0;
}
