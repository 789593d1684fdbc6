// The front screen of software rendering, read back from and shown in the window through the
// platform output.
#include "media/display/soft/front_screen_image.h"

#include "media/display/core/display_output.h"
#include "media/display/soft/draw_road.h"
#include "media/display/soft/soft_draw_pass.h"

int ReadWindowToFrontMemImg()
{
    DisplayState& display = TheDisplayState();
    if (!SoftwareRenderFlag() || display.frontStale == 0) {
        return 0;
    }
    MEMIMG* primary = RoadScreenImage(-4);
    const DisplayOutput& output = ActiveDisplayOutput();
    if (primary != nullptr && output.readShownFrame != nullptr) {
        output.readShownFrame(primary->pixels, primary->pitch, primary->width, primary->height,
                              primary->format->bytesPerPixel);
    }
    display.frontStale = 0;
    return 0;
}

int UpdateFrontScreenRect(Rect rect)
{
    const Rect screen{0, 0, RoadScreenWidth(), RoadScreenHeight()};
    ClipRectangleTo(&rect, screen);
    if (IsEmptyRect(rect) || !SoftwareRenderFlag()) {
        return 0;
    }
    const MEMIMG* primary = RoadScreenImage(-4);
    const DisplayOutput& output = ActiveDisplayOutput();
    if (primary == nullptr || output.showFrameRect == nullptr) {
        return 0;
    }
    // The window shows the rectangle's own rows, top to top + height, and keeps the rest.
    const DisplayFrame frame{primary->pixels, primary->width, primary->height, primary->pitch,
                             primary->format->bytesPerPixel};
    output.showFrameRect(frame, rect);
    return 0;
}

std::uint64_t GetFrameCount()
{
    return TheDisplayState().frameCount;
}
