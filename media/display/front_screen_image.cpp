// The front screen of software rendering, read back from and shown in the window through the
// display driver's frame entries.
#include "media/display/front_screen_image.h"

#include "media/display/draw_road.h"
#include "media/display/soft_draw_pass.h"

int ReadWindowToFrontMemImg()
{
    DisplayState& display = TheDisplayState();
    if (!SoftwareRenderFlag() || display.frontStale == 0) {
        return 0;
    }
    MEMIMG* primary = RoadScreenImage(-4);
    const DisplayDriver& driver = ActiveDisplayDriver();
    if (primary != nullptr && driver.readShownFrame != nullptr) {
        driver.readShownFrame(primary->pixels, primary->pitch, primary->width, primary->height,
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
    const DisplayDriver& driver = ActiveDisplayDriver();
    if (primary == nullptr || driver.showFrameRect == nullptr) {
        return 0;
    }
    // The window shows the rectangle's own rows, top to top + height, and keeps the rest.
    const DisplayFrame frame{primary->pixels, primary->width, primary->height, primary->pitch,
                             primary->format->bytesPerPixel};
    driver.showFrameRect(frame, rect);
    return 0;
}

int IsFrontImageStale()
{
    return TheDisplayState().frontStale != 0 ? 1 : 0;
}

std::uint64_t GetFrameCount()
{
    return TheDisplayState().frameCount;
}
