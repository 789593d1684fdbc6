// The pointer held inside the window on a real X server (Xvfb) with SDL's x11 video: while the
// game confines it, a pointer pushed far past the window stops at the window's edge; once it is
// let go, it goes on to the screen's corner. The game's own moves of the pointer (a choice puts it
// on its line) reach it whether it is confined or not. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "media/core/api_lock.h"
#include "media/media.h"
#include "platform/window/native_window.h"
#include "tests/media/window/x11_video_scope.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/pointer_hold.h"
#include "tests/support/x_player.h"
#include "tests/support/x_server.h"

namespace {

using namespace testing_support;

// The library's window on the test's own X server, focused, with the pointer put at a place in
// it; the library is ended and the server's connection closed with the test.
class XvfbPointerConfine : public ::testing::Test {
protected:
    void Open(int pointerX, int pointerY)
    {
        x_ = StartXServer(server_, 1024, 768, {"/usr/bin/xdotool"});
        ASSERT_X_SERVER_RUNS(x_, *server_);
        displayName_ = *server_->Display();
        video_.emplace(displayName_);
        ASSERT_EQ(InitLibrary(), 0);
        testing_support::KeepGlDriversLoaded();
        const ::Window window = LibraryX11Window();
        ASSERT_NE(window, 0u);
        Xdotool(displayName_, "windowfocus " + std::to_string(window));
        ASSERT_TRUE(PumpUntil("the window active", [] { return IsMainWindowActive() == 1; }));
        origin_ = ClientOrigin(x_, window);
        Xdotool(displayName_, "mousemove " + std::to_string(origin_.x + pointerX) + " " +
                                  std::to_string(origin_.y + pointerY));
    }
    ~XvfbPointerConfine() override
    {
        if (video_.has_value() && !ended_) {
            EndLibrary();
        }
        video_.reset();
        if (x_ != nullptr) {
            XCloseDisplay(x_);
        }
    }

    std::optional<XServer> server_;
    Display* x_ = nullptr;
    std::string displayName_;
    std::optional<X11VideoScope> video_;
    ScreenPoint origin_;
    bool ended_ = false;
};

TEST_F(XvfbPointerConfine, TheConfinedPointerStopsAtTheWindowEdge)
{
    Open(320, 240);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    Display* x = x_;
    const std::string& displayName = displayName_;
    const ScreenPoint origin = origin_;

    ASSERT_EQ(ConfineMouseCursor(1), 0);
    int width = 0, height = 0;
    {
        ApiLockGuard lock;
        ASSERT_TRUE(platform::ReadNativePointerConfinement(&width, &height));
    }
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Pushed as a mouse pushes it: by relative motion, which the confinement holds back
    // (jumps to a place, as a warp makes, are not the player's hand and pass).
    Xdotool(displayName, "mousemove_relative 700 500");
    const ScreenPoint held = PointerOnScreen(x);
    EXPECT_GE(held.x, origin.x);
    EXPECT_LT(held.x, origin.x + 640);
    EXPECT_GE(held.y, origin.y);
    EXPECT_LT(held.y, origin.y + 480);

    ASSERT_EQ(ConfineMouseCursor(0), 0);
    {
        ApiLockGuard lock;
        EXPECT_FALSE(platform::ReadNativePointerConfinement(nullptr, nullptr));
    }
    Xdotool(displayName, "mousemove_relative 700 500");
    const ScreenPoint free = PointerOnScreen(x);
    EXPECT_EQ(free.x, 1023);
    EXPECT_EQ(free.y, 767);

    EXPECT_EQ(EndLibrary(), 0);
    ended_ = true;
}

TEST_F(XvfbPointerConfine, TheGameMovesTheConfinedPointerAndKeepsItConfined)
{
    Open(600, 60);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    Display* x = x_;
    const std::string& displayName = displayName_;
    const ScreenPoint origin = origin_;

    for (const int confine : {0, 1}) {
        SCOPED_TRACE(confine != 0 ? "confined" : "free");
        ASSERT_EQ(ConfineMouseCursor(confine), 0);
        ASSERT_EQ(MoveMouseCursor(325 - 100 * confine, 203), 0);
        const ScreenPoint moved = PointerOnScreen(x);
        EXPECT_EQ(moved.x, origin.x + 325 - 100 * confine);
        EXPECT_EQ(moved.y, origin.y + 203);
        ApiLockGuard lock;
        EXPECT_EQ(platform::ReadNativePointerConfinement(nullptr, nullptr), confine != 0);
    }
    // Still held: pushed far, it stops at the window's edge.
    Xdotool(displayName, "mousemove_relative 700 500");
    const ScreenPoint held = PointerOnScreen(x);
    EXPECT_LT(held.x, origin.x + 640);
    EXPECT_LT(held.y, origin.y + 480);

    EXPECT_EQ(EndLibrary(), 0);
    ended_ = true;
}

}  // namespace
