// The frame sink's start and end.
#include "media/display/core/frame_sink.h"

#include "media/display/core/display_output.h"
#include "media/display/core/display_state.h"
#include "media/display/core/screen_colours.h"
#include "platform/ddraw/ddraw_surface.h"

int StartFrameSink()
{
    const DisplayState& state = TheDisplayState();
    const DisplayOutput& output = ActiveDisplayOutput();
    if (output.start == nullptr) {
        return 0;
    }
    ScreenMode mode{};
    GetScreenResolution(&mode.width, &mode.height);
    // Frames come from the back screen: the software image in the depth asked for, or the
    // back surface in the screen's format.
    if (state.softwareScreens != 0) {
        mode.colourDepth = GetScreenColourDepth();
    } else {
        mode.colourDepth = state.backSurface != nullptr ? static_cast<int>(state.backSurface->Format().bitCount)
                                                        : state.mode.colourDepth;
    }
    return output.start(mode) == 0 ? 0 : -1;
}

void EndFrameSink()
{
    const DisplayOutput& output = ActiveDisplayOutput();
    if (output.end != nullptr) {
        output.end();
    }
}
