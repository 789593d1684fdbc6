// Copies between the screen and the temporary primary surface.
#include "media/display/core/temp_primary_copy.h"

#include "media/display/core/display_state.h"
#include "media/window/window_queries.h"
#include "platform/ddraw/ddraw_surface.h"

namespace {

namespace dd = platform::ddraw;

// The window's client area on the primary, the screen's size from its top-left corner.
dd::Rect ClientAreaOnPrimary()
{
    // The client rectangle's top-left corner in screen coordinates. Width and height come from the
    // screen resolution, not from the client rectangle.
    Rect client{};
    GetClientRectOnScreen(&client);
    int width = 0, height = 0;
    GetScreenResolution(&width, &height);
    return {client.left, client.top, client.left + width, client.top + height};
}

}  // namespace

int CopyScreenToTempPrimary()
{
    DisplayState& state = TheDisplayState();
    if (state.primarySurface != nullptr && state.tempPrimarySurface != nullptr) {
        const dd::Rect source = ClientAreaOnPrimary();
        const dd::Rect target{0, 0, source.Width(), source.Height()};
        // The temporary primary receives the area at its own origin. Blt's result is not checked,
        // so the function returns 0 either way.
        state.tempPrimarySurface->Blt(&target, state.primarySurface, &source, dd::kBltWait, 0);
    }
    return 0;
}

int CopyTempPrimaryToScreen()
{
    DisplayState& state = TheDisplayState();
    if (state.primarySurface != nullptr && state.tempPrimarySurface != nullptr) {
        const dd::Rect target = ClientAreaOnPrimary();
        const dd::Rect source{0, 0, target.Width(), target.Height()};
        // The same two rectangles as CopyScreenToTempPrimary, with source and target swapped.
        state.primarySurface->Blt(&target, state.tempPrimarySurface, &source, dd::kBltWait, 0);
    }
    return 0;
}
