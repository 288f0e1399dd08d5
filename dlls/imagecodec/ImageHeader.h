#pragma once
// What both image codec libraries read of an image's header themselves, before the imaging
// component sees the image: the size and pixel format, the size limits and the failures they
// raise. Plain code without Windows calls, so that the header readers are fuzzed natively.
#include "dlls/imagecodec/ImageCodec.h"

namespace NSImageCodec
{
struct TImageHeader
{
    u32 fWidth;
    u32 fHeight;
    u32 fPixelFormat; // kPixelFormatRGB or kPixelFormatRGBA
};

// XFormatViolation for a side of 0; XUnsupportedFormat for an image beyond the size limits.
void CheckImageSize(u32 width, u32 height);

[[noreturn]] void ThrowFormatViolation();
[[noreturn]] void ThrowUnsupportedFormat();
[[noreturn]] void ThrowInvalidArgument();
} // namespace NSImageCodec
