// The X connection's loss, taken from the display library's hooks for it.
#include "platform/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "platform/window/display_loss_at_start.h"

namespace platform {
namespace {

std::atomic<bool> g_lost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's two hooks for a lost connection: by default the first reports it and ends the process
// with status 1 from inside whatever call noticed the loss, with the game's threads still
// running. Both return here instead (once the program has started), and the connection is left
// marked dead: every later call on it does nothing. The first hook is the whole process's, the
// second the window's connection's alone; another connection SDL keeps to the same server still
// ends the process when it is used after the loss (the video's end closes it), so the video is
// not ended then.
int NoteLostConnection(Display* /*display*/)
{
    g_lost = true;
    EndIfStartingOnDisplayLoss();
    return 0;
}

void KeepProcessOnLostConnection(Display* /*display*/, void* /*data*/)
{
    g_lost = true;
    EndIfStartingOnDisplayLoss();
}

using ReportHook = int (*)(Display*);
using SetReportHook = ReportHook (*)(ReportHook);
using ExitHook = void (*)(Display*, void*);
using SetExitHook = void (*)(Display*, ExitHook, void*);

// The display library, loaded once and kept: SDL loads the same one by the same name, so the
// hooks set here are the ones its connections use. Null when it is not on the machine.
void* DisplayLibrary()
{
    static void* const library = dlopen("libX11.so.6", RTLD_NOW);
    return library;
}
#endif

}  // namespace

void WatchDisplayConnections()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = DisplayLibrary();
        const auto setReportHook =
            library != nullptr ? reinterpret_cast<SetReportHook>(dlsym(library, "XSetIOErrorHandler")) : nullptr;
        if (setReportHook != nullptr) {
            setReportHook(NoteLostConnection);
        }
    });
#endif
}

void WatchDisplayConnection(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    WatchDisplayConnections();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The per-connection hook is libX11 1.7's; an older library leaves its default in place
    // rather than failing the start.
    void* library = DisplayLibrary();
    const auto setExitHook =
        library != nullptr ? reinterpret_cast<SetExitHook>(dlsym(library, "XSetIOErrorExitHandler")) : nullptr;
    if (setExitHook != nullptr) {
        setExitHook(info.info.x11.display, KeepProcessOnLostConnection, nullptr);
    }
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
