// Sets the bits that no colour channel covers in a rectangle of pixels, for the DirectDraw
// capture, whose copies from the screen may leave those bits as the screen had them.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"
#include "media/image/image_api.h"

// ORs `value` into the no-mask bits of every pixel of `area` (its corners in either order).
// Four-byte pixels whose no-mask bits are the top byte take `value` there; other 2- and
// 4-byte pixels take it shifted to the no-mask position; other sizes are left alone. The
// caller keeps the rectangle inside the pixels. 0.
int FillUnusedPixelBits(Rect area, std::uint8_t* pixels, std::int64_t pitch, const PixelFormat& format,
                        std::uint32_t value);
