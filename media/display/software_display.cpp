// The software road's view of the display state.
#include "media/display/software_display.h"

#include <optional>

#include "media/display/display_state.h"
#include "media/display/screen_colours.h"
#include "media/window/main_window.h"

// Takes the display state's start flag, software and no-DirectDraw flags, mode width and height,
// requested depth and both screen images when built. Later changes to the display state reach the
// view only when SoftwareDisplayState builds a new one; owner records which state it was built
// from.
SoftwareDisplay::SoftwareDisplay(DisplayState& state)
    : owner(&state),
      started(state.directDrawStarted),
      softwareRender(state.softwareRender),
      noDirectDraw(state.noDirectDraw),
      screenWidth(state.mode.width),
      screenHeight(state.mode.height),
      screenDepth(state.mode.requestedDepth),
      frontScreen(state.primaryImage),
      backScreen(state.backImage)
{
}

SoftwareDisplay& SoftwareDisplayState()
{
    // Seated again when the display state was made anew (tests reset it).
    static std::optional<SoftwareDisplay> view;
    // The view is rebuilt whenever the current display state is at another address than the one it
    // was built from, so a display state made anew gets a view with its own values instead of
    // those of the old one.
    if (!view || view->owner != &TheDisplayState()) {
        view.emplace(TheDisplayState());
    }
    return *view;
}

MEMIMG* SoftwareScreenImage(DrawTargetValue target)
{
    DisplayState& state = TheDisplayState();
    // No screen image is handed out while softwareScreens is 0, whatever the target.
    if (state.softwareScreens == 0) {
        return nullptr;
    }
    // Only -4 (the primary image) and -2 (the back image) name screens; any other target, or a
    // screen image without pixels, gives null.
    MEMIMG* image = target == -4 ? &state.primaryImage : target == -2 ? &state.backImage : nullptr;
    return image != nullptr && MemImgHasPixels(image) ? image : nullptr;
}

int SoftwareIsSoftwareRenderMode()
{
    return static_cast<int>(TheDisplayState().softwareRender);
}

int SoftwareIsNoDirectDraw()
{
    return static_cast<int>(TheDisplayState().noDirectDraw);
}

int SoftwareHasDirectDrawObject()
{
    return TheDisplayState().directDraw != nullptr ? 1 : 0;
}

int SoftwareIsDirect3DActive()
{
    return SoftwareDisplayState().direct3DActive;
}

int SoftwareIsWindowMode()
{
    return IsWindowedMode();
}

void SoftwareGetScreenSize(int* width, int* height)
{
    const DisplayModeBlock& mode = TheDisplayState().mode;
    if (width != nullptr) *width = mode.width;
    if (height != nullptr) *height = mode.height;
}

int SoftwareGetScreenDepth()
{
    // Software rendering draws in the depth asked for, whatever the desktop shows.
    const DisplayState& state = TheDisplayState();
    // For example, with softwareRender 1, requestedDepth 16 and colourDepth 32 the answer is 16;
    // with softwareRender 0 it is 32.
    return state.softwareRender != 0 ? state.mode.requestedDepth : state.mode.colourDepth;
}

std::uint32_t SoftwareGetNearestColorValue(int red, int green, int blue)
{
    return GetNearestColorValueImpl(red, green, blue);
}

void SoftwareGetColourComponents(std::uint32_t value, int* red, int* green, int* blue)
{
    GetColourComponents(value, red, green, blue);
}
