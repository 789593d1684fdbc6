// The built program on a fresh demo game in a real window (Xvfb, SDL's x11 video) played through
// xdotool: the greeting's message shows its glyphs (the name in its colour) and its two-line
// choice opens centred at x 320 with the bar on the first line; Down and Return answer it and
// the choice closes; the program ends with status 0 at the close. With busy processes on every
// core, every one of forty presses of Up or Down moves the two-line choice's bar to the other
// line. The window is read as the X server shows it, the game drawing in software; skipped where
// Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/busy_cores.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/live_map_report.h"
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

// The demo game for `run`, drawn in software: the tests read exact colours, which the 3D road's
// filtering and blending may move by a step. False when it could not be written.
bool WriteDemoDrawnInSoftware(const ProgramOnX& run)
{
    if (!WriteDemoGame(run.Game())) {
        return false;
    }
    std::ofstream settings(run.Game() / "Kelvarin.ini", std::ios::binary | std::ios::trunc);
    settings << "Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0";
    return static_cast<bool>(settings);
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
    ASSERT_TRUE(WriteDemoDrawnInSoftware(run));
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

// The greeting's choice open: its frame's border and its bar (either of the bar's two frames).
bool ChoiceOpen(const WindowPicture& f)
{
    return f.Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480) > 100 &&
           f.Count(toolkit::kDemoBarRgb, 0, 0, 640, 480) + f.Count(0x5070D0, 0, 0, 640, 480) > 50;
}

// The line of the two-line choice that its bar is on: 0 the first, 1 the second, -1 for none (or
// no choice).
int BarLine(const WindowPicture& f)
{
    int frameTop = 480, frameBottom = -1;
    for (int y = 0; y < 480; ++y) {
        if (f.Count(toolkit::kDemoFrameBorderRgb, 0, y, 640, y + 1) > 0) {
            frameTop = std::min(frameTop, y);
            frameBottom = std::max(frameBottom, y);
        }
    }
    if (frameBottom < frameTop) {
        return -1;
    }
    const int middle = (frameTop + frameBottom) / 2;
    const auto bar = [&f](int y0, int y1) {
        return f.Count(toolkit::kDemoBarRgb, 0, y0, 640, y1) + f.Count(0x5070D0, 0, y0, 640, y1);
    };
    const int upper = bar(frameTop, middle);
    const int lower = bar(middle, frameBottom + 1);
    if (std::max(upper, lower) < 50) {
        return -1;
    }
    return upper > lower ? 0 : 1;
}

// The passes the program has run by its newest report (0 before the first).
std::int64_t PassesRun(const ProgramOnX& run)
{
    const std::optional<LiveMapReport> report = NewestLiveReport(ReadFileTail(run.Errors()));
    return report.has_value() ? report->pass : 0;
}

TEST(XvfbBusyMachine, EveryPressOfUpOrDownMovesTheChoicesBar)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    Display* x = run.X();
    const std::string display = run.DisplayName();
    ASSERT_TRUE(WriteDemoDrawnInSoftware(run));
    constexpr int kReportEvery = 5;
    const std::string failure = run.Launch({{"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}});
    ASSERT_TRUE(failure.empty()) << failure;
    ChildProcess& program = run.Program();
    const ::Window window = run.Windows().front();
    std::optional<WindowPicture> shot = WaitForWindowPicture(x, window, program, ChoiceOpen);
    ASSERT_TRUE(shot.has_value()) << "the greeting's choice did not open: " << run.ErrorText();
    // The choice put the pointer on its first line; the player's hand takes it away from the box
    // and rests it there, so only the keys move the bar.
    ASSERT_EQ(Xdotool(display, "mousemove --window " + std::to_string(window) + " 600 60"), 0);

    // Every core busy twice over while the keys are pressed.
    const BusyCores busy(2);
    // The bar comes to the other line within kPassesToSee passes of the release (a lost press
    // never brings it) and stays there kPassesToSettle passes more (the repeat of a key held 16
    // passes, or a press seen twice, would move it on again).
    constexpr std::int64_t kPassesToSee = 60;
    constexpr std::int64_t kPassesToSettle = 20;
    std::mt19937 order(20261214);
    int line = -1;
    for (int press = 0; press < 40; ++press) {
        const bool down = (order() & 1) != 0;
        ASSERT_TRUE(PressKey(display, down ? "Down" : "Up", milliseconds(100), milliseconds(0)));
        const std::int64_t released = PassesRun(run);
        // Two lines: from either, Up and Down both lead to the other; from none, Down leads to
        // the first and Up to the last.
        const int expected = line < 0 ? (down ? 0 : 1) : 1 - line;
        const std::string what = "press " + std::to_string(press) + " of " + (down ? "Down" : "Up") + " from line " +
                                 std::to_string(line) + ", " + std::to_string(busy.Count()) + " busy processes";
        std::string lines;  // what each shot showed, for a failure
        std::int64_t arrived = -1;
        while (arrived < 0) {
            shot = TakeWindowPicture(x, window);
            ASSERT_TRUE(shot.has_value());
            const std::int64_t passes = PassesRun(run);
            const int shown = BarLine(*shot);
            lines += " " + std::to_string(shown) + "@" + std::to_string(passes);
            if (shown == expected) {
                arrived = passes;
            } else if (passes >= released + kPassesToSee) {
                const ScreenshotKeptOnFailure keep(shot->pixels, 640, 480, "press" + std::to_string(press));
                FAIL() << "the bar did not come to line " << expected << " after " << what << "; released at pass "
                       << released << ", shown:" << lines;
            }
            ASSERT_FALSE(program.WaitFor(milliseconds(20)).has_value()) << "the program ended: " << run.ErrorText();
        }
        while (PassesRun(run) < std::max(arrived, released) + kPassesToSettle) {
            ASSERT_FALSE(program.WaitFor(milliseconds(20)).has_value()) << "the program ended: " << run.ErrorText();
        }
        shot = TakeWindowPicture(x, window);
        ASSERT_TRUE(shot.has_value());
        const ScreenshotKeptOnFailure keep(shot->pixels, 640, 480, "press" + std::to_string(press));
        ASSERT_EQ(BarLine(*shot), expected) << "the bar moved on after " << what << "; released at pass " << released
                                            << ", shown:" << lines;
        line = expected;
    }
    ASSERT_TRUE(PressKey(display, "Return", milliseconds(100), milliseconds(0)));
    shot = WaitForWindowPicture(x, window, program, [](const WindowPicture& f) { return BarLine(f) < 0; });
    ASSERT_TRUE(shot.has_value()) << "the choice did not close: " << run.ErrorText();
    const std::optional<int> status = run.Close();
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << ": " << run.ErrorText();
}

}  // namespace
