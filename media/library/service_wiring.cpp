// The graphics core's answers to the window, and the window's close flag for the network.
#include "media/library/service_wiring.h"

#include "media/display/display_state.h"
#include "media/display/present_back_screen.h"
#include "media/display/window_picture.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/window/main_window.h"
#include "media/window/network_sockets.h"
#include "media/window/window_services.h"

namespace {

void RestoreLostSurfacesForWindow()
{
    RestoreLostSurfaces();
}

void RestoreAllSurfacesForWindow()
{
    RestoreAllSurfaces2D();
}

Rect ClipAreaForWindow()
{
    Rect area{};
    GetClipArea(&area);
    return area;
}

void SetTextureGraphicsForWindow(int on)
{
    SetTextureGraphicsImpl(on);
}

// The window's paint: the back screen copied in without waiting for the vertical blank.
void PresentToWindow()
{
    DisplayState& state = TheDisplayState();
    const std::uint32_t wait = state.flipWaitVSync;
    state.flipWaitVSync = 0;
    FlipScreenToWindow();
    state.flipWaitVSync = wait;
}

}  // namespace

void WireServicesTogether()
{
    WindowServices services = ActiveWindowServices();
    services.restoreLostSurfaces = RestoreLostSurfacesForWindow;
    services.restoreAllSurfaces = RestoreAllSurfacesForWindow;
    services.presentToWindow = PresentToWindow;
    services.showPendingFrame = ShowPendingFrame;
    services.hasGraphicsRestoreHandler = HasGraphicsRestoreHandler;
    services.drawTarget = GetDrawTarget;
    services.clipArea = ClipAreaForWindow;
    services.renderBox = RenderBoxImpl;
    services.isTextureGraphicsActive = IsTextureGraphicsActive;
    services.setTextureGraphics = SetTextureGraphicsForWindow;
    InstallWindowServices(services);
    SetCloseMessagePostedQuery(IsCloseMessagePosted);
}
