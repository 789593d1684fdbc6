// Surface-to-surface copies of the display: through the device-context road or BltFast, chosen
// by the copy timing the screen-mode change measured. The draw pass, the capture and the
// present use it.
#pragma once

#include "media/image/image_api.h"

namespace platform::ddraw {
class Surface;
}

constexpr int kCopyByTiming = -1;
constexpr int kCopyByBltFast = 0;
constexpr int kCopyByDeviceContext = 1;

// Copies `sourceRect` of `source` to (x, y) of `destination`. method -1 takes the display's
// faster road, 0 BltFast (no colour key), any other the device contexts. 0, or -1 when the
// copy fails (a rectangle outside a surface, a busy or lost surface, different pixel sizes).
int CopySurfaceRect(platform::ddraw::Surface* destination, platform::ddraw::Surface* source, int x, int y,
                    const Rect& sourceRect, int method);
