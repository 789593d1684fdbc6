// The X connection's loss, taken from the display library's hooks for it.
#include "platform/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <mutex>

#include "platform/window/display_functions.h"
#include "platform/window/display_loss_at_start.h"
#include "platform/window/protocol_errors.h"

namespace platform {
namespace {

std::atomic<bool> g_lost{false};
// The socket of the window's connection, -1 when none is watched.
std::atomic<int> g_socket{-1};

// True when the server has hung up the window's connection. Asked before the window is drawn
// into: the display library notices the loss only at its next read, and when that read is the
// software rasteriser's query of the window's size, the size comes back unset and the rasteriser
// clears a buffer of whatever size it finds, for seconds, or past its end.
bool HungUp()
{
    const int socket = g_socket.load();
    if (socket < 0) {
        return false;
    }
    pollfd state{socket, POLLRDHUP, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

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

#endif

}  // namespace

}  // namespace platform

#if defined(SDL_VIDEO_DRIVER_X11)
// The GL driver's software rasteriser asks the window's size with this call and takes the size
// whether or not the server answered: on a connection the server has dropped (or drops while it
// asks), the size is whatever its stack held, and it cleared a buffer of that size for seconds,
// or drew past the buffer it made. The program's own definition stands in front of the display
// library's for every library that calls XGetGeometry itself (the program's link exports it;
// a test reads the built program's dynamic symbols for it): the answers are zero until the
// server gives them, and a window of no size is drawn into not at all. The xcb form of the query,
// which the GLX library also imports and the EGL library uses alone, is not covered.
extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* left, int* top,
                               unsigned int* width, unsigned int* height, unsigned int* border, unsigned int* depth)
{
    const platform::DisplayFunctions* x = platform::LoadDisplayFunctions();
    for (unsigned int* answer : {width, height, border, depth}) {
        if (answer != nullptr) {
            *answer = 0;
        }
    }
    for (int* answer : {left, top}) {
        if (answer != nullptr) {
            *answer = 0;
        }
    }
    if (root != nullptr) {
        *root = 0;
    }
    return x != nullptr ? x->XGetGeometry(display, drawable, root, left, top, width, height, border, depth) : 0;
}
#endif

namespace platform {

void WatchDisplayConnections()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    static std::once_flag once;
    std::call_once(once, [] {
        // A write to a server that has just gone raises SIGPIPE, whose default ends the process
        // before the display library can report the loss: the write fails instead, the loss is
        // reported, and the game ends in order. A handler someone else set is kept.
        struct sigaction pipe {};
        if (::sigaction(SIGPIPE, nullptr, &pipe) == 0 && (pipe.sa_flags & SA_SIGINFO) == 0 &&
            pipe.sa_handler == SIG_DFL) {
            pipe.sa_handler = SIG_IGN;
            ::sigaction(SIGPIPE, &pipe, nullptr);
        }
        if (const DisplayFunctions* x = LoadDisplayFunctions()) {
            x->XSetIOErrorHandler(NoteLostConnection);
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
    if (const DisplayExitHookFunctions* exitHook = LoadDisplayExitHook()) {
        exitHook->XSetIOErrorExitHandler(info.info.x11.display, KeepProcessOnLostConnection, nullptr);
    }
    g_socket = ConnectionNumber(info.info.x11.display);
    LearnDisplayExtensions(info.info.x11.display);
#else
    static_cast<void>(window);
#endif
}

bool DisplayConnectionLost()
{
    if (!g_lost.load() && HungUp()) {
        g_lost = true;
    }
    return g_lost.load();
}

void StopWatchingDisplaySocket()
{
    DisplayConnectionLost();  // a hang-up seen now is kept
    g_socket = -1;
}

void ForgetDisplayConnection()
{
    g_socket = -1;
    g_lost = false;
}

}  // namespace platform
