// What the tests that run on a real X server share: an Xvfb of their own (started again when
// it dies while starting), environment variables set for a scope, the main window as X sees
// it, and the window manager's close request.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/native_window.h"
#include "tests/support/child_process.h"

namespace testing_support {

// An X server of `width` x `height` in 24-bit colour for the object's life; no display when
// Xvfb or one of `tools` (full paths) is missing or the server does not answer.
class XServer {
public:
    XServer(int width, int height, std::initializer_list<const char*> tools)
    {
        if (::access("/usr/bin/Xvfb", X_OK) != 0) {
            return;
        }
        for (const char* tool : tools) {
            if (::access(tool, X_OK) != 0) {
                return;
            }
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        ChildLaunch launch;
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        launch.arguments = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                            "-nolisten", "tcp"};
        launch.keepDescriptor = fds[1];
        const bool started = server_.Start(launch);
        ::close(fds[1]);
        // On two loaded cores the server's start has taken more than 10 s; given up on, it dies
        // with "Cannot write display number" and the next attempt starts from nothing.
        pollfd wait{fds[0], POLLIN, 0};
        char number[16] = {};
        if (started && ::poll(&wait, 1, 60000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0) {
            display_ = ":" + std::string(number, std::strcspn(number, "\n"));
        }
        ::close(fds[0]);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::optional<std::string>& Display() const { return display_; }

private:
    ChildProcess server_;  // ended and reaped with the object
    std::optional<std::string> display_;
};

// The tests look at other programs' windows, which can go between a query and the next request
// about them (the program closing, SDL remaking its window): Xlib's default handler would end the
// test's process on that BadWindow. Such errors are passed over; others go to the handler before.
inline int (*previousXErrorHandler)(::Display*, XErrorEvent*) = nullptr;

inline int PassOverVanishedWindows(::Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        return 0;
    }
    return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

// Starts a server in `server` and opens a connection to it. A server that dies while it starts
// (it loses a race for a display number with another one, say) is started again; null when none
// answers in three tries, which means Xvfb cannot run here.
inline ::Display* StartXServer(std::optional<XServer>& server, int width, int height,
                               std::initializer_list<const char*> tools)
{
    ::Display* x = nullptr;
    if (previousXErrorHandler == nullptr) {
        previousXErrorHandler = XSetErrorHandler(PassOverVanishedWindows);
    }
    for (int attempt = 0; attempt < 3 && x == nullptr; ++attempt) {
        server.reset();
        server.emplace(width, height, tools);
        if (server->Display().has_value()) {
            x = XOpenDisplay(server->Display()->c_str());
        }
    }
    return x;
}

// Sets an environment variable for a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name); old != nullptr) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (old_.has_value()) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The main window's X window, 0 when it is not on X.
inline ::Window NativeX11Window()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GetWindowFromID(platform::NativeWindowId());
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}
// The close request a window manager sends when the player clicks the close button.
inline void SendDeleteWindow(Display* display, ::Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The top-level windows of the X screen that take the window manager's close request (what a
// program shows as its main window), in stacking order.
inline std::vector<::Window> ClosableWindows(Display* display)
{
    std::vector<::Window> found;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return found;
    }
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (unsigned int i = 0; i < count; ++i) {
        Atom* protocols = nullptr;
        int protocolCount = 0;
        if (XGetWMProtocols(display, children[i], &protocols, &protocolCount) != 0) {
            for (int k = 0; k < protocolCount; ++k) {
                if (protocols[k] == deleteWindow) {
                    found.push_back(children[i]);
                    break;
                }
            }
            XFree(protocols);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The window's _NET_WM_NAME (its caption in UTF-8), empty when it has none.
inline std::string NetWmName(Display* display, ::Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string result;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        result.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return result;
}

}  // namespace testing_support
