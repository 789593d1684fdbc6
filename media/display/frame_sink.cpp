// The frame sink's start and end.
#include "media/display/frame_sink.h"

#include "media/display/display_driver.h"
#include "media/display/display_state.h"
#include "platform/ddraw/ddraw_surface.h"

int StartFrameSink()
{
    const DisplayState& state = TheDisplayState();
    const DisplayDriver& driver = ActiveDisplayDriver();
    if (driver.start == nullptr) {
        return 0;
    }
    ScreenMode mode{};
    GetScreenResolution(&mode.width, &mode.height);
    // Frames come from the back screen: the software image in the depth asked for, or the
    // back surface in the screen's format.
    if (state.softwareScreens != 0) {
        mode.colourDepth = driver.screenColourDepth != nullptr ? driver.screenColourDepth() : state.mode.requestedDepth;
    } else {
        mode.colourDepth = state.backSurface != nullptr ? static_cast<int>(state.backSurface->Format().bitCount)
                                                        : state.mode.colourDepth;
    }
    return driver.start(mode) == 0 ? 0 : -1;
}

void EndFrameSink()
{
    const DisplayDriver& driver = ActiveDisplayDriver();
    if (driver.end != nullptr) {
        driver.end();
    }
}
