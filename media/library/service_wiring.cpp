// The graphics core's answers to the window, and the window's close flag for the network.
#include "media/library/service_wiring.h"

#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/draw_road_table.h"
#include "media/display/core/front_screen_timer.h"
#include "media/display/core/screen_colours.h"
#include "media/display/core/temp_primary_copy.h"
#include "media/display/core/window_picture.h"
#include "media/display/display_api.h"
#include "media/display/modes/directdraw_start.h"
#include "media/display/modes/display_settings.h"
#include "media/display/modes/graphics_restore.h"
#include "media/display/modes/present_back_screen.h"
#include "media/display/modes/screen_mode_change.h"
#include "media/graphics/draw_front_ends.h"
#include "media/graphics/draw_state.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphic_tables.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/mask_screen.h"
#include "media/graphics/movie_sound_link.h"
#include "media/graphics/movies.h"
#include "media/graphics/screen_log.h"
#include "media/graphics/text_drawing.h"
#include "media/library/library_lifecycle.h"
#include "media/network/network_sockets.h"
#include "media/sound/movie_sounds.h"
#include "media/window/main_window.h"
#include "media/window/sdl_input_devices.h"
#include "media/window/window_services.h"

namespace {

// Adapters like this one give the window plain callbacks over the graphics core's functions, so
// the window code needs none of the graphics headers.
void RestoreLostSurfacesForWindow()
{
    RestoreLostSurfaces();
}

void RestoreAllSurfacesForWindow()
{
    // Plain surfaces are restored before the textures of the active draw road; a draw road without
    // a texture restorer skips that step.
    RestoreAllSurfaces2D();
    // And every texture piece's texture.
    if (ActiveDrawRoad().restoreAllLostTextures != nullptr) {
        ActiveDrawRoad().restoreAllLostTextures();
    }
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
    // The rectangle starts zeroed, is filled by GetClipArea and is handed back by value.
    Rect area{};
    GetClipArea(&area);
    return area;
}

void SetTextureGraphicsForWindow(int on)
{
    SetTextureGraphicsImpl(on);
}

// The font slots the key-input line draws its text with.
int DefaultFontForWindow()
{
    return GetDefaultFontHandle();
}

int FontSizeForWindow(int font)
{
    return GetFontHandleSizeImpl(font);
}

int TextWidthForWindow(const char* text, int length, int font)
{
    // The text width and drawing adapters pass 0 for the trailing argument each time, so the
    // window has one fixed way to measure and draw its key-input text.
    return GetTextWidthWithFontImpl(text, length, font, 0);
}

int RenderTextForWindow(int x, int y, const char* text, std::uint32_t colour, int font, std::uint32_t edgeColour)
{
    return RenderTextWithFontImpl(x, y, text, colour, font, edgeColour, 0);
}

// ---- What the display asks of the layers above it ----

int LibraryStartingOrStarted()
{
    const LibraryState& state = CurrentLibraryState();
    // 1 while either flag of the library state is set, so a library that is still starting counts
    // as running for the display.
    return state.starting || state.started ? 1 : 0;
}

// One saved rectangle only: a second SaveDrawArea before RestoreDrawArea overwrites the first, so
// the two calls must not nest.
Rect g_savedDrawArea{};

void SaveDrawArea()
{
    // Reads the current clip area into the saved rectangle; RestoreDrawArea hands its four edges
    // back to SetClipArea in left, top, right, bottom order.
    GetClipArea(&g_savedDrawArea);
}

void RestoreDrawArea()
{
    SetClipArea(g_savedDrawArea.left, g_savedDrawArea.top, g_savedDrawArea.right, g_savedDrawArea.bottom);
}

int WindowHasMenu()
{
    // 1 when the main window has a menu handle, 0 otherwise.
    return GetWindowMenuHandle() != nullptr ? 1 : 0;
}

int NoteDefaultFont(char* face, int* size, int* thickness)
{
    const FontHandle font = GetDefaultFontHandle();
    // With no valid default font handle the outputs are left untouched, and 0 tells the display
    // there is nothing to note.
    if (IsFontHandleValid(font) == 0) {
        return 0;
    }
    GetFontHandleInfoImpl(face, size, thickness, font);
    return 1;
}

void InstallDisplayUpcallsOfTheLibrary()
{
    // Every display upcall is filled from the graphics, screen log, mask and input layers and
    // installed in one call; the front screen copy is set afterwards.
    DisplayUpcalls upcalls;
    upcalls.deleteAllGraphics = DeleteAllGraphicsImpl;
    upcalls.libraryStartingOrStarted = LibraryStartingOrStarted;
    upcalls.setTextureGraphics = SetTextureGraphicsImpl;
    upcalls.setGraphicCreationFlag = SetGraphicCreationFlag;
    upcalls.drawTarget = GetDrawTarget;
    upcalls.setDrawTarget = SetDrawTargetImpl;
    upcalls.saveDrawArea = SaveDrawArea;
    upcalls.restoreDrawArea = RestoreDrawArea;
    upcalls.windowHasMenu = WindowHasMenu;
    upcalls.clearDrawTarget = ClearDrawTargetImpl;
    upcalls.noteDefaultFont = NoteDefaultFont;
    upcalls.setDefaultFontSizeThickness = SetDefaultFontSizeThickness;
    upcalls.initScreenLog = InitScreenLog;
    // The screen log answers with a bool while the upcall wants 0 or 1.
    upcalls.isScreenLogEnabled = [] { return IsScreenLogEnabled() ? 1 : 0; };
    upcalls.drawScreenLogOverScreen = DrawScreenLogOverScreen;
    upcalls.releaseMaskScreen = ReleaseMaskScreen;
    upcalls.restoreMaskScreen = RestoreMaskScreen;
    upcalls.termInput = TermInput;
    upcalls.presentBackScreen = PresentBackScreenImpl;
    InstallDisplayUpcalls(upcalls);
    SetFrontScreenCopy(CopyTempPrimaryToScreen);
}

// ---- What the window asks of the display ----

void RestoreGraphicsSystemForWindow()
{
    RestoreGraphicsSystem();
}

void ReleaseDirectDrawForWindow()
{
    ReleaseDirectDraw();
}

void LogScreenColourFormatForWindow()
{
    LogScreenColourFormat();
}

void SetGdiDisplayModeForWindow(int on)
{
    SetGDIDisplayMode(on);
}

void QueryScreenModeForWindow(int* width, int* height, int* bits)
{
    QueryScreenMode(width, height, bits);
}

void ScreenResolutionForWindow(int* width, int* height)
{
    GetScreenResolution(width, height);
}

// The window's paint: the back screen copied in without waiting for the vertical blank.
void PresentToWindow()
{
    DisplayState& state = TheDisplayState();
    // The vsync wait setting is saved, cleared for this one flip and put back, so a window paint
    // never blocks on the vertical blank and the next normal flip waits as before.
    const std::uint32_t wait = state.flipWaitVSync;
    state.flipWaitVSync = 0;
    FlipScreenToWindow();
    state.flipWaitVSync = wait;
}

}  // namespace

void WireServicesTogether()
{
    // Display upcalls go in first; the window table is then copied from the active one, so any
    // field not set here keeps its current value, and is installed whole.
    InstallDisplayUpcallsOfTheLibrary();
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
    services.screenResolution = ScreenResolutionForWindow;
    services.changeScreenMode = ChangeScreenMode;
    services.queryScreenMode = QueryScreenModeForWindow;
    services.restoreGraphicsSystem = RestoreGraphicsSystemForWindow;
    services.isDisplayModeChanged = IsDisplayModeChanged;
    services.isDirectDrawUsed = IsDirectDrawUsed;
    services.releaseDirectDraw = ReleaseDirectDrawForWindow;
    services.logScreenColourFormat = LogScreenColourFormatForWindow;
    services.getGdiDisplayMode = GetGDIDisplayMode;
    services.setGdiDisplayMode = SetGdiDisplayModeForWindow;
    services.useTempPrimarySurface = GetUseTempPrimarySurface;
    services.runFrontScreenTimer = RunFrontScreenTimer;
    services.pauseAllMovies = PauseAllMoviesForWindow;
    services.resumeAllMovies = ResumeAllMoviesForWindow;
    services.releaseAllMovieObjects = ReleaseAllMovieObjectsForWindow;
    services.defaultFontHandle = DefaultFontForWindow;
    services.fontSize = FontSizeForWindow;
    services.textWidth = TextWidthForWindow;
    services.renderText = RenderTextForWindow;
    services.nearestColour = GetNearestColorValueImpl;
    InstallWindowServices(services);
    // Movies reach sound only through this link, and the network gets the window's close-posted
    // query last.
    MovieSoundLink movieSound;
    movieSound.open = OpenMovieSound;
    movieSound.play = PlayMovieSound;
    movieSound.pause = PauseMovieSound;
    movieSound.close = CloseMovieSound;
    InstallMovieSoundLink(movieSound);
    SetCloseMessagePostedQuery(IsCloseMessagePosted);
}
