// A window manager of the least kind for the tests on a bare X server (Xvfb runs none): it takes
// the redirection of the screen's top-level windows, maps what asks to be mapped, places what
// asks to be placed, and keeps the full-screen state (_NET_WM_STATE_FULLSCREEN) as the desktop's
// window managers keep it: such a window covers the screen, and leaving the state gives it back
// its place and size. It says so on the screen's root (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED),
// where SDL looks for a manager. It runs on a thread of its own with a connection of its own,
// from its construction to its destruction.
//
// It leaves the keyboard focus alone, or lets it follow the pointer as twm does: when the pointer
// comes into a window, a window that takes the focus itself (WM_TAKE_FOCUS among its
// WM_PROTOCOLS, as SDL's windows say) is offered it and nothing more, any other is given it; when
// the pointer leaves a window, the focus goes back to the pointer's root (PointerRoot).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <string>
#include <thread>

namespace testing_support {

class MiniWindowManager {
public:
    enum class Focus { Untouched, FollowsPointer };

    explicit MiniWindowManager(const std::string& display, Focus focus = Focus::Untouched) : focus_(focus)
    {
        x_ = XOpenDisplay(display.c_str());
        if (x_ == nullptr || ::pipe(stop_) != 0) {
            return;
        }
        root_ = DefaultRootWindow(x_);
        width_ = DisplayWidth(x_, DefaultScreen(x_));
        height_ = DisplayHeight(x_, DefaultScreen(x_));
        state_ = XInternAtom(x_, "_NET_WM_STATE", False);
        fullScreen_ = XInternAtom(x_, "_NET_WM_STATE_FULLSCREEN", False);
        protocols_ = XInternAtom(x_, "WM_PROTOCOLS", False);
        takeFocus_ = XInternAtom(x_, "WM_TAKE_FOCUS", False);
        XSelectInput(x_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
        check_ = XCreateSimpleWindow(x_, root_, -10, -10, 1, 1, 0, 0, 0);
        const Atom supportingCheck = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
        for (::Window window : {root_, check_}) {
            XChangeProperty(x_, window, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check_), 1);
        }
        const char name[] = "mini";
        XChangeProperty(x_, check_, XInternAtom(x_, "_NET_WM_NAME", False), XInternAtom(x_, "UTF8_STRING", False), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(name), sizeof name - 1);
        const Atom supported[] = {state_, fullScreen_};
        XChangeProperty(x_, root_, XInternAtom(x_, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(supported), 2);
        XSync(x_, False);
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }
    ~MiniWindowManager()
    {
        if (thread_.joinable()) {
            const char byte = 0;
            static_cast<void>(::write(stop_[1], &byte, 1));
            thread_.join();
        }
        if (x_ != nullptr) {
            XCloseDisplay(x_);
        }
        for (int fd : stop_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    MiniWindowManager(const MiniWindowManager&) = delete;
    MiniWindowManager& operator=(const MiniWindowManager&) = delete;

    bool Running() const { return running_; }

private:
    struct Place {
        int x = 0, y = 0;
        unsigned width = 1, height = 1;
    };

    bool FullScreen(::Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(x_, window, state_, 0, 32, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            data != nullptr) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                found = found || atoms[i] == fullScreen_;
            }
            XFree(data);
        }
        return found;
    }

    void Cover(::Window window)
    {
        ::Window root = 0;
        Place place;
        unsigned border = 0, depth = 0;
        if (XGetGeometry(x_, window, &root, &place.x, &place.y, &place.width, &place.height, &border, &depth) != 0 &&
            saved_.count(window) == 0) {
            saved_[window] = place;
        }
        XMoveResizeWindow(x_, window, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    }

    void SetFullScreen(::Window window, bool on)
    {
        if (on) {
            XChangeProperty(x_, window, state_, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&fullScreen_), 1);
            Cover(window);
            return;
        }
        XChangeProperty(x_, window, state_, XA_ATOM, 32, PropModeReplace, nullptr, 0);
        const auto saved = saved_.find(window);
        if (saved != saved_.end()) {
            XMoveResizeWindow(x_, window, saved->second.x, saved->second.y, saved->second.width, saved->second.height);
            saved_.erase(saved);
        }
    }

    bool TakesFocusItself(::Window window)
    {
        Atom* protocols = nullptr;
        int count = 0;
        bool found = false;
        if (XGetWMProtocols(x_, window, &protocols, &count) != 0) {
            for (int i = 0; i < count; ++i) {
                found = found || protocols[i] == takeFocus_;
            }
            XFree(protocols);
        }
        return found;
    }

    void FollowPointer(const XCrossingEvent& crossing)
    {
        if (crossing.type == LeaveNotify) {
            XSetInputFocus(x_, PointerRoot, RevertToPointerRoot, crossing.time);
        } else if (TakesFocusItself(crossing.window)) {
            XEvent offer{};
            offer.xclient.type = ClientMessage;
            offer.xclient.window = crossing.window;
            offer.xclient.message_type = protocols_;
            offer.xclient.format = 32;
            offer.xclient.data.l[0] = static_cast<long>(takeFocus_);
            offer.xclient.data.l[1] = static_cast<long>(crossing.time);
            XSendEvent(x_, crossing.window, False, NoEventMask, &offer);
        } else {
            XSetInputFocus(x_, crossing.window, RevertToPointerRoot, crossing.time);
        }
    }

    void Handle(XEvent& event)
    {
        if (event.type == MapRequest) {
            const ::Window window = event.xmaprequest.window;
            if (FullScreen(window)) {
                Cover(window);
            }
            if (focus_ == Focus::FollowsPointer) {
                XSelectInput(x_, window, EnterWindowMask | LeaveWindowMask);
            }
            XMapWindow(x_, window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            if (FullScreen(request.window)) {
                Cover(request.window);
                return;
            }
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(x_, request.window, static_cast<unsigned>(request.value_mask), &changes);
        } else if (event.type == ClientMessage && event.xclient.message_type == state_) {
            const long action = event.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
            if (static_cast<Atom>(event.xclient.data.l[1]) != fullScreen_ &&
                static_cast<Atom>(event.xclient.data.l[2]) != fullScreen_) {
                return;
            }
            const ::Window window = event.xclient.window;
            SetFullScreen(window, action == 2 ? !FullScreen(window) : action == 1);
        } else if ((event.type == EnterNotify || event.type == LeaveNotify) && event.xcrossing.mode == NotifyNormal &&
                   event.xcrossing.detail != NotifyInferior) {
            FollowPointer(event.xcrossing);
        } else if (event.type == DestroyNotify) {
            saved_.erase(event.xdestroywindow.window);
        }
    }

    void Run()
    {
        for (;;) {
            while (XPending(x_) > 0) {
                XEvent event;
                XNextEvent(x_, &event);
                Handle(event);
            }
            XFlush(x_);
            pollfd ready[2] = {{ConnectionNumber(x_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(ready, 2, 1000) < 0 && errno != EINTR) {
                return;
            }
            if ((ready[1].revents & POLLIN) != 0) {
                return;
            }
        }
    }

    ::Display* x_ = nullptr;
    ::Window root_ = 0;
    ::Window check_ = 0;
    int width_ = 0;
    int height_ = 0;
    Atom state_ = 0;
    Atom fullScreen_ = 0;
    Atom protocols_ = 0;
    Atom takeFocus_ = 0;
    Focus focus_;
    int stop_[2] = {-1, -1};
    std::map<::Window, Place> saved_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace testing_support
