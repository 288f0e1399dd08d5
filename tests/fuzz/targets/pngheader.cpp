// Oriel's own reading of a PNG file's header, before the imaging component sees the file: the size
// from the header chunk and whether rows carry alpha. What must hold for a header that reads: the
// size is the header chunk's; the rows are RGBA when the colour type has alpha, and otherwise RGB
// unless the file holds a transparency chunk's type after its header chunk.
#include "base/ByteOrder.h"
#include "dlls/oriel/PNGHeader.h"
#include "tests/fuzz/support/FuzzChecks.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    const std::vector<u8> file(data, data + size);
    NSImageCodec::TImageHeader header{};
    if (!NSFuzz::ReadsOrRefuses([&] { header = NSOrielLibrary::ReadPNGHeader(file); }))
        return 0;
    // Signature (8), then the header chunk: length, "IHDR", width, height, depth, colour type.
    NSFuzz::Require(size >= 33 && std::memcmp(data + 12, "IHDR", 4) == 0, "a header chunk");
    NSFuzz::Require(header.fWidth == NSByteOrder::ReadBE32(data + 16) &&
                        header.fHeight == NSByteOrder::ReadBE32(data + 20),
                    "the header chunk's size");
    NSFuzz::Require(header.fPixelFormat == NSImageCodec::kPixelFormatRGB ||
                        header.fPixelFormat == NSImageCodec::kPixelFormatRGBA,
                    "RGB or RGBA rows");
    NSFuzz::Require(header.fPixelFormat == NSImageCodec::kPixelFormatRGBA || (data[25] & 4) == 0,
                    "alpha from the colour type");
    if (header.fPixelFormat == NSImageCodec::kPixelFormatRGBA && (data[25] & 4) == 0)
    {
        bool transparency = false;
        for (size_t i = 33; i + 4 <= size && !transparency; ++i)
            transparency = std::memcmp(data + i, "tRNS", 4) == 0;
        NSFuzz::Require(transparency, "alpha from the colour type or a transparency chunk");
    }
    return 0;
}
