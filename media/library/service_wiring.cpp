// The graphics core's answers to the window, and the window's close flag for the network.
#include "media/library/service_wiring.h"

#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/movie_sound_link.h"
#include "media/graphics/movies.h"
#include "media/sound/movie_sounds.h"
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

void PauseAllMoviesForWindow()
{
    PauseAllMovies();
}

void ResumeAllMoviesForWindow()
{
    ResumeAllMovies();
}

void ReleaseAllMovieObjectsForWindow()
{
    ReleaseAllMovieObjects();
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

}  // namespace

void WireServicesTogether()
{
    WindowServices services = ActiveWindowServices();
    services.restoreLostSurfaces = RestoreLostSurfacesForWindow;
    services.restoreAllSurfaces = RestoreAllSurfacesForWindow;
    services.hasGraphicsRestoreHandler = HasGraphicsRestoreHandler;
    services.drawTarget = GetDrawTarget;
    services.clipArea = ClipAreaForWindow;
    services.renderBox = RenderBoxImpl;
    services.isTextureGraphicsActive = IsTextureGraphicsActive;
    services.setTextureGraphics = SetTextureGraphicsForWindow;
    services.pauseAllMovies = PauseAllMoviesForWindow;
    services.resumeAllMovies = ResumeAllMoviesForWindow;
    services.releaseAllMovieObjects = ReleaseAllMovieObjectsForWindow;
    InstallWindowServices(services);
    MovieSoundLink movieSound;
    movieSound.open = OpenMovieSound;
    movieSound.play = PlayMovieSound;
    movieSound.pause = PauseMovieSound;
    movieSound.close = CloseMovieSound;
    InstallMovieSoundLink(movieSound);
    SetCloseMessagePostedQuery(IsCloseMessagePosted);
}
