// The mouse lock as a player meets it on a test's X server: the pointer pushed from the middle of
// the program's window toward each edge by relative motion, as a mouse moves it (a jump to a
// place, as a warp makes, passes any hold), and where it stopped. Used by the tests that move the
// window, or end its window manager, under the running program, and by the library's own test of
// the hold.
#pragma once

// GoogleTest before Xlib, whose macros (Bool among them) would break its declarations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/live_map_report.h"
// Last: the X headers' macros would clash with the engine's names.
#include <X11/Xlib.h>

#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"

namespace testing_support {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The window's client area's top-left corner on the screen, as the server has it now.
inline ScreenPoint ClientOrigin(::Display* x, ::Window window)
{
    ::Window child = 0;
    ScreenPoint origin;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &origin.x, &origin.y, &child);
    return origin;
}

inline ScreenPoint PointerOnScreen(::Display* x)
{
    ::Window root = 0, child = 0;
    ScreenPoint at;
    int windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(x, DefaultRootWindow(x), &root, &child, &at.x, &at.y, &windowX, &windowY, &buttons);
    return at;
}

// The part of the client area at `origin` that lies on the screen, in the client area's
// coordinates: the last column and row inside are `right` and `bottom`. What the lock holds.
struct OnScreenPart {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline OnScreenPart PartOnScreen(::Display* x, ScreenPoint origin)
{
    const int screenWidth = DisplayWidth(x, DefaultScreen(x));
    const int screenHeight = DisplayHeight(x, DefaultScreen(x));
    return {std::max(0, -origin.x), std::min(kWindowWidth, screenWidth - origin.x) - 1, std::max(0, -origin.y),
            std::min(kWindowHeight, screenHeight - origin.y) - 1};
}

// Where the pointer stopped, pushed from the middle of the window's part on the screen far to
// the left, right, top and bottom, in the client area's coordinates (the window's origin as it
// was then).
struct PointerStops {
    ScreenPoint origin;
    OnScreenPart part;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline std::string Describe(const PointerStops& stops)
{
    return "window at (" + std::to_string(stops.origin.x) + ", " + std::to_string(stops.origin.y) +
           "); the pointer stopped at x " + std::to_string(stops.left) + " and " + std::to_string(stops.right) +
           ", y " + std::to_string(stops.top) + " and " + std::to_string(stops.bottom) + " in the window";
}

// None when xdotool failed.
inline std::optional<PointerStops> PushPointerToEachEdge(::Display* x, const std::string& display, ::Window window)
{
    // Farther than any screen the tests start: the pointer stops at the screen's edge or before.
    constexpr int kFar = 3000;
    PointerStops stops;
    stops.origin = ClientOrigin(x, window);
    stops.part = PartOnScreen(x, stops.origin);
    const ScreenPoint middle{stops.origin.x + (stops.part.left + stops.part.right) / 2,
                             stops.origin.y + (stops.part.top + stops.part.bottom) / 2};
    struct Push {
        int dx;
        int dy;
        int* stop;
        bool alongX;
    };
    for (const Push& push : {Push{-kFar, 0, &stops.left, true}, Push{kFar, 0, &stops.right, true},
                             Push{0, -kFar, &stops.top, false}, Push{0, kFar, &stops.bottom, false}}) {
        if (Xdotool(display, "mousemove " + std::to_string(middle.x) + " " + std::to_string(middle.y) +
                                 " mousemove_relative -- " + std::to_string(push.dx) + " " +
                                 std::to_string(push.dy)) != 0) {
            return std::nullopt;
        }
        XSync(x, False);
        const ScreenPoint at = PointerOnScreen(x);
        *push.stop = push.alongX ? at.x - stops.origin.x : at.y - stops.origin.y;
    }
    return stops;
}

// The pointer stopped at the four edges of the client area's part on the screen (the client
// area's own, for a window wholly on it), each within two pixels.
inline ::testing::AssertionResult HeldAtTheEdges(const std::optional<PointerStops>& stops)
{
    if (!stops.has_value()) {
        return ::testing::AssertionFailure() << "xdotool could not move the pointer";
    }
    const auto near = [](int at, int edge) { return std::abs(at - edge) <= 2; };
    const OnScreenPart& part = stops->part;
    if (near(stops->left, part.left) && near(stops->right, part.right) && near(stops->top, part.top) &&
        near(stops->bottom, part.bottom)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "not held at the edges of the window's part on the screen (x "
                                         << part.left << " to " << part.right << ", y " << part.top << " to "
                                         << part.bottom << "): " << Describe(*stops);
}

// The pointer lies in the client area, where the server has both now.
inline ::testing::AssertionResult PointerInWindow(::Display* x, ::Window window)
{
    XSync(x, False);
    const ScreenPoint origin = ClientOrigin(x, window);
    const ScreenPoint at = PointerOnScreen(x);
    if (at.x >= origin.x && at.x < origin.x + kWindowWidth && at.y >= origin.y && at.y < origin.y + kWindowHeight) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the pointer at (" << at.x << ", " << at.y << ") lies outside the window at ("
                                         << origin.x << ", " << origin.y << ")";
}

// The pointer went past every edge of the client area.
inline ::testing::AssertionResult LeftTheWindowEveryWay(const std::optional<PointerStops>& stops)
{
    if (!stops.has_value()) {
        return ::testing::AssertionFailure() << "xdotool could not move the pointer";
    }
    if (stops->left < 0 && stops->right >= kWindowWidth && stops->top < 0 && stops->bottom >= kWindowHeight) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "held in the window: " << Describe(*stops);
}

// `passes` of the game's passes from now (what a look at the hold after a change waits for: the
// game clips the pointer every sixth pass). `after` names the change for a failed wait.
inline ::testing::AssertionResult PlayPasses(ProgramOnX& run, const std::string& after, std::int64_t passes)
{
    const std::int64_t before = PassesReported(run.Errors());
    const Waited<LiveMapReport> played =
        WaitForLiveReport("the game's passes after " + after, run.Errors(), run.Program(),
                          [&](const LiveMapReport& r) { return r.pass >= before + passes; });
    return played.has_value() ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << played.Why() << "\n" << run.ErrorText();
}

// The focus as a click on the window gives it, then `passes` of the game's passes.
inline ::testing::AssertionResult FocusAndPlay(ProgramOnX& run, ::Window window, const std::string& after,
                                               std::int64_t passes)
{
    if (Xdotool(run.DisplayName(), "windowfocus --sync " + std::to_string(window)) != 0) {
        return ::testing::AssertionFailure() << "xdotool could not focus the window";
    }
    return PlayPasses(run, after, passes);
}

}  // namespace testing_support
