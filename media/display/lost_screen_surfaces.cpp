// Lost screen surfaces.
#include "media/display/lost_screen_surfaces.h"

#include "media/display/display_state.h"
#include "media/display/graphics_core_link.h"
#include "platform/ddraw/ddraw_surface.h"

int RestoreLostScreenSurfaces()
{
    DisplayState& state = TheDisplayState();
    if (state.directDraw == nullptr) {
        return -1;
    }
    if (LinkedDrawState() != nullptr && LinkedDrawState()->drawingSuppressed != 0) {
        return 0;
    }
    // The back and work surfaces are lost with the others: a present or a draw pass through a
    // lost one would show nothing.
    for (platform::ddraw::Surface* surface : {state.primarySurface, state.tempPrimarySurface, state.backSurface,
                                              state.workSurface1, state.workSurface2, state.zBufferSurface}) {
        if (surface != nullptr && surface->IsLost() == platform::ddraw::DDERR_SURFACELOST) {
            surface->Restore();
        }
    }
    return 0;
}
