/*
 * Holds the size check and the shared throwing helpers, which keep the exception types in one
 * place.
 */
#include "dlls/imagecodec/ImageHeader.h"

#include "base/Throw.h"

#include <stdexcept>

namespace NSImageCodec
{
void CheckImageSize(u32 width, u32 height)
{
    if (width == 0 || height == 0)
        ThrowFormatViolation();
    // Both limits apply: 16384 x 8192 is exactly 2^27 pixels and passes, 16384 x 8193 does not.
    if (width > kMaxSide || height > kMaxSide || u64(width) * height > kMaxPixelCount)
        ThrowUnsupportedFormat();
}

void ThrowFormatViolation()
{
    NSQuorral::Throw<NSQuorral::XFormatViolation>();
}

void ThrowUnsupportedFormat()
{
    NSQuorral::Throw<NSQuorral::XUnsupportedFormat>();
}

void ThrowInvalidArgument()
{
    NSQuorral::Throw<std::invalid_argument>();
}
} // namespace NSImageCodec
