// Resolution, DirectDraw use and GDI display-mode settings.
#include "media/display/modes/display_settings.h"

#include <cstdint>

#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/modes/draw_road_choice.h"
#include "platform/ddraw/ddraw_object.h"

namespace {

// The mode a failed change falls back to; SetScreenResolutionImpl reports -2 only when the refresh
// also reads 0.
constexpr int kFallbackWidth = 640;
constexpr int kFallbackHeight = 480;
constexpr int kFallbackDepth = 16;
// Screen sizes beyond this would overflow the surface arithmetic.
constexpr int kLargestScreenSide = 32767;

void DeleteAllGraphics()
{
    if (ActiveDisplayUpcalls().deleteAllGraphics != nullptr) {
        ActiveDisplayUpcalls().deleteAllGraphics(0);
    }
}

// Calls an optional upcall; a missing entry counts as a result of 0.
int UpcallOrZero(int (*entry)(int), int argument)
{
    return entry != nullptr ? entry(argument) : 0;
}

bool ValidSide(int side)
{
    return side >= 1 && side <= kLargestScreenSide;
}

// The four values compared before and after a mode change; == compares all four, refresh included,
// so a fallback with a non-zero refresh does not count as the 640 x 480 x 16 case.
struct ModeValues {
    int width, height, depth;
    std::uint32_t refresh;
    bool operator==(const ModeValues&) const = default;
};

ModeValues CurrentMode()
{
    const DisplayModeBlock& mode = TheDisplayState().mode;
    return {mode.width, mode.height, mode.colourDepth, mode.refreshRate};
}

}  // namespace

// Example: with 640 x 480 x 16 at 60 Hz in force, (800, -1, -1, -1) asks for 800 x 480 x 16 at 60.
// A request equal to the mode in force returns 0, because the match with wanted is tested before
// the match with before.
int SetScreenResolutionImpl(int width, int height, int depth, int refreshRate)
{
    DeleteAllGraphics();
    const ModeValues before = CurrentMode();
    // A kept value that was never set reads as the defaults: 640 x 480, 16 bits.
    int currentWidth = 0;
    int currentHeight = 0;
    GetScreenResolution(&currentWidth, &currentHeight);
    // A depth of 0 in the mode block stands for one never set and becomes 16.
    const int currentDepth = before.depth != 0 ? before.depth : kFallbackDepth;
    const ModeValues wanted{width == -1 ? currentWidth : width, height == -1 ? currentHeight : height,
                            depth == -1 ? currentDepth : depth,
                            refreshRate == -1 ? before.refresh : static_cast<std::uint32_t>(refreshRate)};
    // Sizes are checked before anything is allocated for them.
    if (!ValidSide(wanted.width) || !ValidSide(wanted.height) ||
        (wanted.depth != 8 && wanted.depth != 16 && wanted.depth != 32)) {
        return -1;
    }
    // Stored before the change, so it keeps the wanted depth whether the change succeeds or not.
    TheDisplayState().mode.requestedDepth = wanted.depth;
    ChangeScreenMode(wanted.width, wanted.height, wanted.depth, 0, static_cast<int>(wanted.refresh));
    const ModeValues now = CurrentMode();
    if (now == wanted) {
        return 0;
    }
    if (now == before) {
        return -1;
    }
    if (now == ModeValues{kFallbackWidth, kFallbackHeight, kFallbackDepth, 0}) {
        return -2;
    }
    return -1;
}

int SetUseDirectDrawImpl(int use)
{
    DisplayState& state = TheDisplayState();
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    // Nothing here clears noDirectDraw once it is 1: a later call with 1 still turns the texture
    // and creation flags off and leaves software rendering on.
    const bool wasOff = state.noDirectDraw != 0;
    if (wasOff || use == 0) {
        UpcallOrZero(upcalls.setTextureGraphics, 0);
        UpcallOrZero(upcalls.setGraphicCreationFlag, 0);
        state.noDirectDraw = 1;
    }
    state.softwareRender = use != 0 && !wasOff ? 0 : 1;
    if (state.directDraw != nullptr) {
        // The draw target is read before the graphics are deleted and the mode is rebuilt; only -4
        // and -2 are selected again afterwards, and other targets are not set again here.
        const int target = upcalls.drawTarget != nullptr ? upcalls.drawTarget() : 0;
        DeleteAllGraphics();
        ChangeScreenMode(-1, -1, -1, 1, -1);
        if (target == -4 || target == -2) {
            UpcallOrZero(upcalls.setDrawTarget, target);
        }
    }
    // Runs last so the chosen road follows the softwareRender value just set.
    ChooseDrawRoad();
    return 0;
}

int SetGDIDisplayMode(int flag)
{
    DisplayState& state = TheDisplayState();
    const DisplayUpcalls& upcalls = ActiveDisplayUpcalls();
    const int hasMenu = upcalls.windowHasMenu != nullptr ? upcalls.windowHasMenu() : 0;
    // A window menu forces the GDI mode: flag 0 with a menu still gives 1.
    const int effective = flag == 1 || hasMenu != 0 ? 1 : 0;
    // Nothing changes when the effective mode is already applied; the flag itself is then not
    // stored either.
    if (effective == state.gdiDisplayModeApplied) {
        return 0;
    }
    state.gdiDisplayMode = static_cast<std::uint32_t>(flag);
    // Without an object only the flag is kept; gdiDisplayModeApplied stays as it was, so a later
    // call made once the object exists compares again and applies it.
    if (state.directDraw == nullptr) {
        return 0;
    }
    if (effective == 1) {
        state.directDraw->FlipToGDISurface();
    }
    if (upcalls.saveDrawArea != nullptr) upcalls.saveDrawArea();
    // The draw target is cycled through -2 and -4 and back to what it was (-4 when it cannot be
    // read), between saving and restoring the draw area, so it is selected anew on the screen as
    // it now stands.
    const int target = upcalls.drawTarget != nullptr ? upcalls.drawTarget() : -4;
    UpcallOrZero(upcalls.setDrawTarget, -2);
    UpcallOrZero(upcalls.setDrawTarget, -4);
    UpcallOrZero(upcalls.setDrawTarget, target);
    if (upcalls.restoreDrawArea != nullptr) upcalls.restoreDrawArea();
    state.gdiDisplayModeApplied = effective;
    return 0;
}
