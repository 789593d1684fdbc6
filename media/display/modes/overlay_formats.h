// The overlay formats the DirectDraw start tries, in order, and the one it chose: the movie
// player asks for it to make its overlay surface.
#pragma once

#include "media/image/image_api.h"
#include "platform/ddraw/ddraw_types.h"

struct OverlayFormatRow {
    const char* name;  // as the log prints it, a leading blank included
    DDPIXELFORMAT format;
    platform::ddraw::SurfaceFormat standIn;  // what the in-memory DirectDraw is asked for
};

constexpr int kOverlayFormatCount = 4;
const OverlayFormatRow& OverlayFormat(int index);

// The chosen overlay format, or null before the DirectDraw start, when none was chosen, or
// while the screen is narrower than 640 or lower than 400.
const DDPIXELFORMAT* GetOverlayPixelFormat();
