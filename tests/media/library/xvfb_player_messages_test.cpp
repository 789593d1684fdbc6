// The built program on a fresh demo game in a real window (Xvfb, SDL's x11 video) played through
// xdotool: the greeting's message shows its glyphs (the name in its colour) and its two-line
// choice opens centred at x 320 with the bar on the first line; Down and Return answer it and
// the choice closes; the program ends with status 0 at the close. The window is read as the X
// server shows it, the game drawing in software; skipped where Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_on_x.h"
#include "tests/support/window_drawings.h"
#include "tests/support/x_player.h"
#include "tools/lib/demo_game_windows.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

// A key held for 400 ms and for three frames the game drew, then let go as long: the game reads
// its input once a pass, and a sanitized build on a busy machine takes its time over one (a
// frame drawn after the one in progress comes from a pass that read the key).
void Press(const std::string& display, const std::string& key, WindowDrawings& drawings, ChildProcess& program)
{
    ASSERT_EQ(Xdotool(display, "keydown " + key), 0);
    std::this_thread::sleep_for(milliseconds(400));
    ASSERT_TRUE(drawings.WaitForMore(3, program, std::chrono::minutes(1))) << "no frames drawn with " << key << " down";
    ASSERT_EQ(Xdotool(display, "keyup " + key), 0);
    std::this_thread::sleep_for(milliseconds(400));
    ASSERT_TRUE(drawings.WaitForMore(3, program, std::chrono::minutes(1))) << "no frames drawn with " << key << " up";
}

TEST(XvfbPlayer, TheGreetingsWindowsShowTheirTextAndAnswerTheKeys)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    Display* x = run.X();
    const std::string display = run.DisplayName();
    ASSERT_TRUE(WriteDemoGame(run.Game()));
    // Software drawing: the test reads exact colours, which the 3D road's filtering and blending
    // may move by a step.
    {
        std::ofstream settings(run.Game() / "Kelvarin.ini", std::ios::binary | std::ios::trunc);
        settings << "Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0";
    }
    // Everything drawn on the screen counts: the program's window is all there is.
    WindowDrawings drawings(x, DefaultRootWindow(x));
    ASSERT_TRUE(drawings.Counting()) << "the X server has no DAMAGE extension";
    const std::string failure = run.Launch();
    ASSERT_TRUE(failure.empty()) << failure;
    ChildProcess& program = run.Program();
    const std::vector<::Window>& windows = run.Windows();
    const ::Window window = windows.front();
    // The pointer rests in the window's corner, away from the choices, so the keys get there.
    ASSERT_EQ(Xdotool(display, "mousemove --window " + std::to_string(window) + " 630 470"), 0);

    // The greeting typed out and its choice open: the frame's border centred at x 320, the bar
    // (either of its two frames) over the first line.
    const auto choiceOpen = [](const WindowPicture& f) {
        return f.Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480) > 100 &&
               f.Count(toolkit::kDemoBarRgb, 0, 0, 640, 480) + f.Count(0x5070D0, 0, 0, 640, 480) > 50;
    };
    std::optional<WindowPicture> shot = WaitForWindowPicture(x, window, program, choiceOpen);
    ASSERT_TRUE(shot.has_value()) << "no choice frame with its bar: " << run.ErrorText();
    EXPECT_GT(shot->CountNear(toolkit::kDemoNameRgb, 40, 0, 140, 640, 210), 5) << "the name's glyphs in their colour";
    std::int64_t borderSum = 0, borderCount = 0, barTop = 480, frameTop = 480, frameBottom = 0;
    for (int y = 0; y < 480; ++y) {
        for (int xx = 0; xx < 640; ++xx) {
            const std::uint32_t pixel = shot->At(xx, y);
            if (pixel == toolkit::kDemoFrameBorderRgb) {
                borderSum += xx;
                ++borderCount;
                frameTop = std::min<std::int64_t>(frameTop, y);
                frameBottom = std::max<std::int64_t>(frameBottom, y);
            } else if (pixel == toolkit::kDemoBarRgb || pixel == 0x5070D0) {
                barTop = std::min<std::int64_t>(barTop, y);
            }
        }
    }
    ASSERT_GT(borderCount, 0);
    EXPECT_NEAR(static_cast<double>(borderSum) / static_cast<double>(borderCount), 320.0, 3.0);
    EXPECT_LT(barTop, (frameTop + frameBottom) / 2) << "the bar is on the first line";

    // The second line answered: the choice closes (its key-input line opens).
    Press(display, "Down", drawings, program);
    ASSERT_FALSE(HasFatalFailure());
    Press(display, "Return", drawings, program);
    ASSERT_FALSE(HasFatalFailure());
    shot = WaitForWindowPicture(x, window, program, [](const WindowPicture& f) {
        return f.Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480) == 0;
    });
    ASSERT_TRUE(shot.has_value()) << "the choice did not close: " << run.ErrorText();

    for (::Window each : ClosableWindows(x)) {
        SendDeleteWindow(x, each);
    }
    const std::optional<int> status = program.WaitFor(kLongestChildWait);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
}

}  // namespace
