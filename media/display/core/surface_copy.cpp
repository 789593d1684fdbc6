// Surface-to-surface copies.
#include "media/display/core/surface_copy.h"

#include <algorithm>
#include <cstring>

#include "media/display/core/display_state.h"
#include "platform/ddraw/ddraw_surface.h"

namespace {

using platform::ddraw::PixelView;
using platform::ddraw::Surface;

// The device-context road: both surfaces' pixels as the system's bitmap copy sees them. The
// copy is cut to both surfaces, as a bitmap copy between device contexts is.
int CopyThroughDeviceContexts(Surface* destination, Surface* source, int x, int y, const Rect& from)
{
    // If the destination's device context cannot be had, the function returns at once and holds
    // nothing.
    PixelView to{};
    if (destination->GetDC(&to) != platform::ddraw::DD_OK) {
        return -1;
    }
    PixelView in{};
    // A copy within one surface takes a single device context; the source's context is released
    // separately only when it is a different surface.
    const bool same = source == destination;
    if (same) {
        in = to;
    } else if (source->GetDC(&in) != platform::ddraw::DD_OK) {
        destination->ReleaseDC();
        return -1;
    }
    int result = -1;
    // When pixel sizes differ, result stays -1, but both contexts are still released below.
    if (in.format.BytesPerPixel() == to.format.BytesPerPixel()) {
        const std::int64_t bpp = to.format.BytesPerPixel();
        // Cut the rectangle to the source and the destination point to the destination.
        std::int64_t left = from.left, top = from.top, right = from.right, bottom = from.bottom;
        std::int64_t dx = x, dy = y;
        // A negative source corner moves the destination point by the same amount. For example,
        // from.left -3 with x 10 gives left 0 and dx 13. A negative dx likewise moves the source
        // corner forward.
        if (left < 0) { dx -= left; left = 0; }
        if (top < 0) { dy -= top; top = 0; }
        if (dx < 0) { left -= dx; dx = 0; }
        if (dy < 0) { top -= dy; dy = 0; }
        // Right is limited by the source width and by the room left in the destination. For
        // example, to.width 100, dx 90 and left 0 limit right to 10.
        right = std::min<std::int64_t>({right, in.width, left + (to.width - dx)});
        bottom = std::min<std::int64_t>({bottom, in.height, top + (to.height - dy)});
        const std::int64_t width = right - left;
        const std::int64_t height = bottom - top;
        if (width > 0 && height > 0) {
            // When a surface copies onto itself and the destination lies below the source, rows go
            // bottom-up so no source row is overwritten before it is read. memmove covers the
            // overlap within a row.
            const bool upward = same && dy > top;
            for (std::int64_t i = 0; i < height; ++i) {
                const std::int64_t row = upward ? height - 1 - i : i;
                std::memmove(to.pixels + (dy + row) * to.pitch + dx * bpp, in.pixels + (top + row) * in.pitch + left * bpp,
                             static_cast<std::size_t>(width * bpp));
            }
        }
        // An empty rectangle after cutting still counts as success.
        result = 0;
    }
    if (!same) {
        source->ReleaseDC();
    }
    destination->ReleaseDC();
    return result;
}

}  // namespace

int CopySurfaceRect(Surface* destination, Surface* source, int x, int y, const Rect& sourceRect, int method)
{
    if (destination == nullptr || source == nullptr) {
        return -1;
    }
    // kCopyByTiming follows the display's measured bitBltFaster flag. kCopyByBltFast takes
    // BltFast, and every other method takes the device contexts.
    const bool deviceContexts =
        method == kCopyByTiming ? TheDisplayState().bitBltFaster != 0 : method != kCopyByBltFast;
    if (deviceContexts) {
        return CopyThroughDeviceContexts(destination, source, x, y, sourceRect);
    }
    const platform::ddraw::Rect from{sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom};
    // Only DD_OK maps to 0; any other BltFast result gives -1.
    return destination->BltFast(x, y, source, &from, platform::ddraw::kBltFastNoColourKey) == platform::ddraw::DD_OK
               ? 0
               : -1;
}
