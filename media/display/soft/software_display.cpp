// The software road's view of the display state.
#include "media/display/soft/software_display.h"

#include <optional>

#include "media/display/core/display_state.h"

// Each member is bound to the state's own field, so the view reads and writes them live. The
// draw-target images start null.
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
    // Rebuilt whenever the display state in force is a different object. The rebuild also resets
    // targetImage and secondImage to null.
    if (!view || view->owner != &TheDisplayState()) {
        view.emplace(TheDisplayState());
    }
    return *view;
}

MEMIMG* SoftwareScreenImage(DrawTargetValue target)
{
    DisplayState& state = TheDisplayState();
    if (state.softwareScreens == 0) {
        return nullptr;
    }
    // -4 picks the front image and -2 the back. Either is returned only while it holds pixels.
    MEMIMG* image = target == -4 ? &state.primaryImage : target == -2 ? &state.backImage : nullptr;
    return image != nullptr && MemImgHasPixels(image) ? image : nullptr;
}
