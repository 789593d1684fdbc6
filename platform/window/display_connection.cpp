// The X connection's loss, taken from the display library's hooks for it.
#include "platform/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's two hooks for a lost connection: by default the first reports it and ends the process
// with status 1 from inside whatever call noticed the loss, with the game's threads still
// running. Both return here instead, and the connection is left marked dead: every later call on
// it does nothing. The second hook is the window's connection's alone; another connection SDL
// keeps to the same server still ends the process when it is used after the loss (the video's
// end closes it), so the video is not ended then.
int NoteLostConnection(Display* /*display*/)
{
    g_lost = true;
    return 0;
}

void KeepProcessOnLostConnection(Display* /*display*/, void* /*data*/)
{
    g_lost = true;
}

using ReportHook = int (*)(Display*);
using SetReportHook = ReportHook (*)(ReportHook);
using ExitHook = void (*)(Display*, void*);
using SetExitHook = void (*)(Display*, ExitHook, void*);
#endif

}  // namespace

void WatchDisplayConnection(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // SDL loads the display library itself; the hook (libX11 1.7 and later) is looked up there,
    // so an older library leaves the default in place rather than failing the start.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return;
    }
    const auto setExitHook = reinterpret_cast<SetExitHook>(dlsym(library, "XSetIOErrorExitHandler"));
    const auto setReportHook = reinterpret_cast<SetReportHook>(dlsym(library, "XSetIOErrorHandler"));
    if (setExitHook != nullptr && setReportHook != nullptr) {
        setExitHook(info.info.x11.display, KeepProcessOnLostConnection, nullptr);
        setReportHook(NoteLostConnection);
    }
    dlclose(library);  // drops only this lookup's reference: SDL keeps the library loaded
#else
    static_cast<void>(window);
#endif
}

bool DisplayConnectionLost()
{
    return g_lost.load();
}

void ForgetDisplayConnection()
{
    g_lost = false;
}

}  // namespace platform
