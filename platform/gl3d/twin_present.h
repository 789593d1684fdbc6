// What the present needs of the GL twins: the texture holding a surface's newest pixels, copies
// between twins on the GPU, and bringing a twin's pixels back into memory. Used by the display's
// present roads and the window picture, so a frame the device drew reaches the window without a
// trip through memory.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw_types.h"

namespace platform::ddraw {
class Surface;
}

namespace platform::gl3d {

// A surface's newest pixels in its twin: an RGBA8 texture of the surface's size, rows in
// memory order (row 0 at GL y 0).
struct TwinTexture {
    std::uint32_t texture = 0;
    int width = 0;
    int height = 0;
};

// True, with `out` filled, when `surface`'s newest pixels are in its twin (GL drew it last)
// and the renderer's context is current; false when they are in memory.
bool NewestPixelsTexture(const ddraw::Surface& surface, TwinTexture* out);

// Copies `from` of `source` onto `to` of `destination` on the GPU, as a plain (unkeyed) Blt
// with nearest scaling would in memory: true when done, the destination's newest pixels then
// being in its twin. False, with nothing done, when the source's newest pixels are in memory,
// the two formats differ, a rectangle leaves its surface, or `to` is no whole multiple of
// `from` (GL's nearest sampling then picks other pixels than the memory copy): the caller
// copies in memory.
bool CopyTwinOnGpu(ddraw::Surface& destination, const ddraw::Rect& to, ddraw::Surface& source,
                   const ddraw::Rect& from);

// Flips `front` and its back buffer with their twins: true when done on the GPU (one of the
// two holds its newest pixels there); false, with nothing done, when both are newest in
// memory or the flip cannot be made: the caller flips in memory.
bool FlipOnGpu(ddraw::Surface& front);

// Brings `surface`'s pixels back from its twin when they are newest there (a read-back), so
// reading its rows straight sees them.
void BringBackToMemory(ddraw::Surface& surface);

// How many times GL drew or copied onto `surface`: with the surface's change count it tells
// whether the picture changed.
std::uint64_t GpuDrawCount(const ddraw::Surface& surface);

// How many read-backs from twins into memory happened since the process started.
std::uint64_t ReadBackCount();

}  // namespace platform::gl3d
