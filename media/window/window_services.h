// What the window needs from the services above it (display, graphics, movies, sockets):
// one table of functions that the library start (or a test) installs, so the window procedure,
// the mode switch and the key-input drawing reach them without including them. Unset entries
// answer as a library without those services would: a 640 x 480 screen, nothing to restore,
// nothing drawn.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"

struct WindowServices {
    // ---- Display ----
    // The screen size (640 x 480 while unset).
    void (*screenResolution)(int* width, int* height) = nullptr;
    // Rebuilds the screen for the current window mode (width, height, depth, force, refresh;
    // -1 keeps a value): 0 or -1. The window switch calls it with (-1, -1, -1, 1, -1).
    int (*changeScreenMode)(int width, int height, int depth, int force, int refreshRate) = nullptr;
    // The screen mode the display runs (width, height, colour bits).
    void (*queryScreenMode)(int* width, int* height, int* bits) = nullptr;
    void (*restoreGraphicsSystem)() = nullptr;
    void (*restoreAllSurfaces)() = nullptr;      // lost 2D surfaces and textures
    void (*restoreLostSurfaces)() = nullptr;     // after an inactive wait
    int (*hasGraphicsRestoreHandler)() = nullptr;
    int (*isDisplayModeChanged)() = nullptr;
    int (*isDirectDrawUsed)() = nullptr;
    void (*releaseDirectDraw)() = nullptr;
    void (*logScreenColourFormat)() = nullptr;
    int (*getGdiDisplayMode)() = nullptr;
    void (*setGdiDisplayMode)(int on) = nullptr;
    // The back screen shown in the window (WM_PAINT), vertical-blank waiting off for the call.
    void (*presentToWindow)() = nullptr;
    // Shows what was drawn straight onto the front screen since the last frame; each pump pass
    // on the window thread calls it.
    void (*showPendingFrame)() = nullptr;
    int (*drawTarget)() = nullptr;  // -4 front, -2 back screen, else a graphic handle
    void (*setWindowClientRect)(const Rect& rectangle) = nullptr;
    void (*reapplyClipArea)() = nullptr;
    int (*useTempPrimarySurface)() = nullptr;
    int (*setMaskEnabled)(int on) = nullptr;  // returns the previous value
    // The front screen's 17 ms timer, run by each pump pass: 1 when it ran.
    int (*runFrontScreenTimer)() = nullptr;

    // ---- Movies and sockets ----
    void (*pauseAllMovies)() = nullptr;
    void (*resumeAllMovies)() = nullptr;
    void (*releaseAllMovieObjects)() = nullptr;
    // The socket layer's notification message (WM_USER + 261).
    std::int64_t (*handleSocketMessage)(std::uint64_t wParam, std::int64_t lParam) = nullptr;

    // ---- Drawing of key-input text ----
    int (*defaultFontHandle)() = nullptr;
    int (*fontSize)(int font) = nullptr;
    // Width in pixels of `length` bytes of `text` in `font`.
    int (*textWidth)(const char* text, int length, int font) = nullptr;
    int (*renderText)(int x, int y, const char* text, std::uint32_t colour, int font,
                      std::uint32_t edgeColour) = nullptr;
    int (*renderBox)(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill) = nullptr;
    Rect (*clipArea)() = nullptr;
    int (*isTextureGraphicsActive)() = nullptr;
    void (*setTextureGraphics)(int on) = nullptr;
    std::uint32_t (*nearestColour)(int red, int green, int blue) = nullptr;
};

// Installs the table (a copy is kept); InstallWindowServices({}) removes every entry.
void InstallWindowServices(const WindowServices& services);
const WindowServices& ActiveWindowServices();

// The calls with their defaults for unset entries.
namespace window_services {
void ScreenResolution(int* width, int* height);
int ChangeScreenMode(int width, int height, int depth, int force, int refreshRate);
void QueryScreenMode(int* width, int* height, int* bits);
int DrawTarget();
int GetGdiDisplayMode();
int DefaultFontHandle();
int FontSize(int font);
int TextWidth(const char* text, int length, int font);
int RenderText(int x, int y, const char* text, std::uint32_t colour, int font, std::uint32_t edgeColour);
int RenderBox(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill);
Rect ClipArea();
std::uint32_t NearestColour(int red, int green, int blue);
// Switches drawing into new textures off for a scope and puts the old value back.
class TextureGraphicsOff {
public:
    TextureGraphicsOff();
    ~TextureGraphicsOff();
    TextureGraphicsOff(const TextureGraphicsOff&) = delete;
    TextureGraphicsOff& operator=(const TextureGraphicsOff&) = delete;

private:
    int previous_;
};
// Runs `entry` when it is set.
template <typename... Arguments>
void Call(void (*entry)(Arguments...), Arguments... arguments)
{
    if (entry != nullptr) {
        entry(arguments...);
    }
}
}  // namespace window_services
