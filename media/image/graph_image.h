// The decoded-image record that image loaders fill and that transfers read and write: a pixel
// format followed by the size, the row pitch and the rows (top row first).
#pragma once

#include <cstdint>

#include "media/image/image_api.h"

// The format comes first, so the record can stand wherever a PixelFormat is wanted.
struct GraphImage {
    PixelFormat format;
    std::int32_t width;
    std::int32_t height;
    std::int32_t pitch;     // bytes from one row to the next
    std::uint8_t* pixels;   // row 0, column 0
};
