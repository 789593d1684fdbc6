// What the tests that run on a real X server share: an Xvfb of their own (started again when
// it dies while starting; a test fails with its words when it never starts, and skips only where
// it is not installed), environment variables set for a scope, the main window as X sees
// it, and the window manager's close request.
#pragma once

// GoogleTest before Xlib, whose macros (Bool among them) would break its declarations.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/native_window.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// The X server program the tests start: /usr/bin/Xvfb, or the one TEST_XVFB names
// (tests/x_server_rule.cmake names a missing one and one that cannot start, and wants every test
// under X to fail without its server).
inline std::string XvfbProgram()
{
    const char* given = std::getenv("TEST_XVFB");
    return given != nullptr && *given != '\0' ? given : "/usr/bin/Xvfb";
}

// How a server's display number is chosen.
enum class DisplayNumber {
    // The lowest free one, which the server picks itself (-displayfd), so servers started side
    // by side, by this run or another on the machine, never ask for the same one.
    kLowestFree,
    // One drawn at random from far above those: for a server a test ends under a program that
    // may still be on its way to connect. The number a server leaves is the next lowest free one,
    // and a late program found another test's new server there and played on in its window.
    kNotPassedOn,
};

// An X server of `width` x `height` in 24-bit colour for the object's life, on a display number
// chosen as `numbering` says. It never resets (-noreset): a client that comes and goes, a test's own
// or a stray one, leaves it as it was. No display when Xvfb or one of `tools` (full paths) is
// missing (Missing() names it) or the server does not answer (Failure() gives its own words; a
// number drawn at random that another server holds is one of them).
class XServer {
public:
    XServer(int width, int height, std::initializer_list<const char*> tools,
            DisplayNumber numbering = DisplayNumber::kLowestFree)
    {
        const std::string xvfb = XvfbProgram();
        if (::access(xvfb.c_str(), X_OK) != 0) {
            missing_ = "Xvfb (" + xvfb + ") is not installed";
            return;
        }
        for (const char* tool : tools) {
            if (::access(tool, X_OK) != 0) {
                missing_ = std::string(tool) + " is not installed";
                return;
            }
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            failure_ = std::string("no pipe for Xvfb's display number: ") + std::strerror(errno);
            return;
        }
        ChildLaunch launch;
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        launch.arguments = {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                            "-nolisten", "tcp", "-noreset"};
        if (numbering == DisplayNumber::kNotPassedOn) {
            // Given a number, the server still writes it to -displayfd once it listens.
            std::random_device random;
            launch.arguments.insert(launch.arguments.begin() + 1,
                                    ":" + std::to_string(kFirstDrawnNumber + random() % kDrawnNumbers));
        }
        launch.keepDescriptor = fds[1];
        launch.errors = (folder_.Path() / "xvfb.txt").string();
        const bool started = server_.Start(launch);
        ::close(fds[1]);
        // On two loaded cores the server's start has taken more than 10 s; given up on, it dies
        // with "Cannot write display number" and the next attempt starts from nothing. Xvfb
        // writes the number and its line feed in two writes: the pipe is read up to the line
        // feed, since a read end closed between the two makes the second fail, and the server
        // end, the same way.
        char number[16] = {};
        std::size_t have = 0;
        bool ended = false;  // the pipe closed, or could not be read
        const auto line = [&] { return std::memchr(number, '\n', have) != nullptr || have >= sizeof number - 1; };
        const auto readSome = [&] {
            pollfd wait{fds[0], POLLIN, 0};
            if (::poll(&wait, 1, 0) > 0) {
                const ssize_t got = ::read(fds[0], number + have, sizeof number - 1 - have);
                if (got > 0) {
                    have += static_cast<std::size_t>(got);
                } else if (got == 0 || errno != EINTR) {
                    ended = true;
                }
            }
            return ended || line();
        };
        const auto untilReadable = [&] {
            pollfd wait{fds[0], POLLIN, 0};
            ::poll(&wait, 1, 100);
        };
        ::testing::AssertionResult given = ::testing::AssertionSuccess();
        if (started) {
            given = WaitUntil("Xvfb's display number", readSome, untilReadable, kLongestChildWait);
        }
        ::close(fds[0]);
        if (std::memchr(number, '\n', have) != nullptr && number[0] >= '0' && number[0] <= '9') {
            const std::string digits(number, std::strcspn(number, "\n"));
            display_ = ":" + digits;
            return;
        }
        if (!started) {
            failure_ = "Xvfb could not be started (fork failed)";
        } else if (!given) {
            failure_ = given.message();
        } else {
            failure_ = "Xvfb ended without a display number";
        }
        const std::optional<int> status = server_.Stop();
        if (status.has_value() && WIFEXITED(*status)) {
            failure_ += " (exit status " + std::to_string(WEXITSTATUS(*status)) + ")";
        } else if (status.has_value() && WIFSIGNALED(*status)) {
            failure_ += " (signal " + std::to_string(WTERMSIG(*status)) + ")";
        }
        failure_ += "; it said:\n" + LastLines(folder_.Path() / "xvfb.txt");
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::optional<std::string>& Display() const { return display_; }
    // What is not installed here, empty when Xvfb and the tools are.
    const std::string& Missing() const { return missing_; }
    // Why the server gave no display, empty when it did (or something is missing).
    const std::string& Failure() const { return failure_; }
    void AddFailure(const std::string& why) { failure_ += (failure_.empty() ? "" : "; ") + why; }
    // Whether the server still runs; the end of what it wrote on its standard error.
    bool Running() { return server_.Running(); }
    // Ends the server (as a machine's shut-down ends it); its wait status.
    std::optional<int> Stop() { return server_.Stop(); }
    std::string Said() const { return LastLines(folder_.Path() / "xvfb.txt"); }
    void SetFailure(const std::string& why) { failure_ = why; }

private:
    // The end of what Xvfb wrote on its standard error (its keymap compiler's warnings come first).
    static std::string LastLines(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        std::string text;
        for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i) {
            text += "  " + lines[i] + "\n";
        }
        return text.empty() ? "  (nothing)\n" : text;
    }

    static constexpr unsigned kFirstDrawnNumber = 1000;
    static constexpr unsigned kDrawnNumbers = 59000;
    TempFolder folder_;    // Xvfb's standard error
    ChildProcess server_;  // ended and reaped with the object, before the folder goes
    std::optional<std::string> display_;
    std::string missing_;
    std::string failure_;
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
// is started again; null when none answers in three tries or Xvfb or a tool is missing, with
// `server` saying why (the words of every try's server).
inline ::Display* StartXServer(std::optional<XServer>& server, int width, int height,
                               std::initializer_list<const char*> tools,
                               DisplayNumber numbering = DisplayNumber::kLowestFree)
{
    ::Display* x = nullptr;
    if (previousXErrorHandler == nullptr) {
        previousXErrorHandler = XSetErrorHandler(PassOverVanishedWindows);
    }
    std::string failures;
    for (int attempt = 1; attempt <= 3 && x == nullptr; ++attempt) {
        server.reset();
        server.emplace(width, height, tools, numbering);
        if (!server->Missing().empty()) {
            return nullptr;
        }
        if (server->Display().has_value()) {
            // A server takes connections once it has given its number; should the first be
            // refused all the same, it gets a few more seconds while it runs, and a failure
            // quotes what it said.
            const ::testing::AssertionResult connected = WaitUntil(
                "a connection to Xvfb's display " + *server->Display(),
                [&] { return (x = XOpenDisplay(server->Display()->c_str())) != nullptr || !server->Running(); },
                [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, kFirstConnectionWait);
            if (x == nullptr) {
                server->AddFailure(std::string(connected ? "Xvfb ended before it took a connection to display " +
                                                               *server->Display()
                                                         : connected.message()) +
                                   "; it said:\n" + server->Said());
            }
        }
        if (x == nullptr) {
            failures += "try " + std::to_string(attempt) + ": " + server->Failure() + "\n";
        }
    }
    if (x == nullptr) {
        server->SetFailure(failures);
    }
    return x;
}

// For a test that needs the X server of `server` (an XServer; ProgramOnX::Server()), whose
// connection is `x`: where none runs, skips the test when Xvfb or a tool it needs is not
// installed here (outside CI, which installs them) and fails it otherwise, with the server's words.
#define ASSERT_X_SERVER_RUNS(x, server)                                                           \
    do {                                                                                          \
        if ((x) == nullptr) {                                                                     \
            if (!(server).Missing().empty()) {                                                    \
                if (!::testing_support::InContinuousIntegration()) {                              \
                    GTEST_SKIP() << (server).Missing();                                           \
                }                                                                                 \
                FAIL() << (server).Missing() << ", which CI installs (scripts/install-deps.sh --tests)"; \
            }                                                                                     \
            FAIL() << "the X server did not start:\n" << (server).Failure();                      \
        }                                                                                         \
    } while (false)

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
// A window manager's message of `protocol` (one of the window's WM_PROTOCOLS) to `window`.
inline void SendWindowManagerMessage(Display* display, ::Window window, const char* protocol)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
// The close request a window manager sends when the player clicks the close button.
inline void SendDeleteWindow(Display* display, ::Window window)
{
    SendWindowManagerMessage(display, window, "WM_DELETE_WINDOW");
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
