// The built program on a fresh demo game in a real window (Xvfb, SDL's x11 video) played through
// xdotool: the greeting's message shows its glyphs (the name in its colour) and its two-line
// choice opens centred at x 320 with the bar on the first line; Down and Return answer it and
// the choice closes; the program ends with status 0 at the close. With busy processes on every
// core, every one of forty presses of Up or Down moves the two-line choice's bar to the other
// line, once. Each press is one xdotool run (down, held, up), so a loaded machine cannot stretch
// its hold. The window is read as the X server shows it, the game drawing in software; skipped
// where Xvfb or xdotool is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/busy_cores.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_windows_on_screen.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"
#include "tools/lib/demo_game_windows.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

TEST(XvfbPlayer, TheGreetingsWindowsShowTheirTextAndAnswerTheKeys)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    Display* x = run.X();
    const std::string display = run.DisplayName();
    ASSERT_TRUE(WriteDemoDrawnInSoftware(run.Game()));
    // The pointer rests in the window's corner, away from the choices, so the keys get there; it
    // is there before the window opens, as a pointer that moves over the open choice takes its
    // bar away.
    ASSERT_TRUE(run.RestPointerInTheComingWindow(630, 470));
    const std::string failure = run.Launch();
    ASSERT_TRUE(failure.empty()) << failure;
    ChildProcess& program = run.Program();
    const std::vector<::Window>& windows = run.Windows();
    const ::Window window = windows.front();

    // The greeting typed out and its choice open: the frame's border centred at x 320, the bar
    // (either of its two frames) over the first line.
    Waited<WindowPicture> shot = WaitForWindowPicture("the choice's frame with its bar", x, window, program, ChoiceOpen);
    ASSERT_TRUE(shot) << run.ErrorText();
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
            } else if (pixel == toolkit::kDemoBarRgb || pixel == toolkit::kDemoBarSecondRgb) {
                barTop = std::min<std::int64_t>(barTop, y);
            }
        }
    }
    ASSERT_GT(borderCount, 0);
    EXPECT_NEAR(static_cast<double>(borderSum) / static_cast<double>(borderCount), 320.0, 3.0);
    EXPECT_LT(barTop, (frameTop + frameBottom) / 2) << "the bar is on the first line";

    // The second line answered: the bar comes to it, and at Return the choice closes (its
    // key-input line opens).
    ASSERT_TRUE(PressKey(display, "Down"));
    shot = WaitForWindowPicture("the bar on the second line", x, window, program,
                                [](const WindowPicture& f) { return BarLine(f) == 1; });
    ASSERT_TRUE(shot) << run.ErrorText();
    ASSERT_TRUE(PressKey(display, "Return"));
    shot = WaitForWindowPicture("the choice closed", x, window, program, [](const WindowPicture& f) {
        return f.Count(toolkit::kDemoFrameBorderRgb, 0, 0, 640, 480) == 0;
    });
    ASSERT_TRUE(shot) << run.ErrorText();

    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
}

// One picture of the bar after a press: the line it was on and the passes run by then.
struct BarSeen {
    int line = -1;
    std::int64_t pass = 0;
};

// The pictures as runs of one line: " line@first-last pass".
std::string Describe(const std::vector<BarSeen>& seen)
{
    std::string text;
    for (std::size_t i = 0; i < seen.size();) {
        std::size_t j = i;
        while (j + 1 < seen.size() && seen[j + 1].line == seen[i].line) {
            ++j;
        }
        text += " " + std::to_string(seen[i].line) + "@" + std::to_string(seen[i].pass) + "-" +
                std::to_string(seen[j].pass);
        i = j + 1;
    }
    return text;
}

// How a press went, from the pictures taken after it: the bar came to the line the press leads
// to and stayed (settled), came and moved on (repeated: a second press, or the key repeat of a
// hold the game saw for 16 passes), or has not come (lost, once its passes have run out; or it
// came and went between two pictures).
enum class PressOutcome { kNotYet, kSettled, kRepeated, kLost };

PressOutcome JudgePress(const std::vector<BarSeen>& seen, int expected, std::int64_t released, std::int64_t passesToSee,
                        std::int64_t passesToSettle)
{
    std::int64_t arrived = -1;
    for (const BarSeen& s : seen) {
        if (s.line == expected && arrived < 0) {
            arrived = s.pass;
        } else if (s.line != expected && arrived >= 0) {
            return PressOutcome::kRepeated;
        }
    }
    const std::int64_t now = seen.empty() ? released : seen.back().pass;
    if (arrived >= 0) {
        return now >= std::max(arrived, released) + passesToSettle ? PressOutcome::kSettled : PressOutcome::kNotYet;
    }
    return now >= released + passesToSee ? PressOutcome::kLost : PressOutcome::kNotYet;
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
    ASSERT_TRUE(WriteDemoDrawnInSoftware(run.Game()));
    const std::string failure = run.Launch({{"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}});
    ASSERT_TRUE(failure.empty()) << failure;
    ChildProcess& program = run.Program();
    const ::Window window = run.Windows().front();
    ASSERT_TRUE(WaitForWindowPicture("the greeting's choice open", x, window, program, ChoiceOpen)) << run.ErrorText();
    // The choice put the pointer on its first line; the player's hand takes it away from the box
    // and rests it there, so only the keys move the bar.
    ASSERT_EQ(Xdotool(display, "mousemove --window " + std::to_string(window) + " 600 60"), 0);

    // Every core busy twice over while the keys are pressed.
    const BusyCores busy(2);
    // The bar comes to the other line within kPassesToSee passes of the release (a lost press
    // never brings it) and stays there kPassesToSettle passes more (the repeat of a key held 16
    // passes, or a press taken twice, would move it on again).
    constexpr std::int64_t kPassesToSee = 60;
    constexpr std::int64_t kPassesToSettle = 20;
    const auto passesRun = [&run] { return PassesReported(run.Errors()); };
    std::mt19937 order(20261214);
    int line = -1;
    for (int press = 0; press < 40; ++press) {
        const bool down = (order() & 1) != 0;
        ASSERT_TRUE(PressKey(display, down ? "Down" : "Up", milliseconds(100), milliseconds(0)));
        const std::int64_t released = passesRun();
        // Two lines: from either, Up and Down both lead to the other; from none, Down leads to
        // the first and Up to the last.
        const int expected = line < 0 ? (down ? 0 : 1) : 1 - line;
        const std::string what = "press " + std::to_string(press) + " of " + (down ? "Down" : "Up") + " from line " +
                                 std::to_string(line) + " (released at pass " + std::to_string(released) + ", " +
                                 std::to_string(busy.Count()) + " busy processes)";
        // The bar's line in every picture until the press has settled, or shown itself lost or
        // repeated.
        std::vector<BarSeen> seen;
        std::optional<WindowPicture> shot;
        PressOutcome outcome = PressOutcome::kNotYet;
        const ::testing::AssertionResult judged = WaitWhileRunning(
            "the bar settled on line " + std::to_string(expected) + " after " + what, program,
            [&] {
                shot = TakeWindowPicture(x, window);
                if (!shot.has_value()) {
                    return true;
                }
                seen.push_back({BarLine(*shot), passesRun()});
                outcome = JudgePress(seen, expected, released, kPassesToSee, kPassesToSettle);
                return outcome != PressOutcome::kNotYet;
            },
            milliseconds(10));
        ASSERT_TRUE(judged) << "; shown (line@passes):" << Describe(seen) << "; " << run.ErrorText();
        ASSERT_TRUE(shot.has_value()) << "the window could not be read after " << what;
        if (outcome != PressOutcome::kSettled) {
            const ScreenshotKeptOnFailure keep(shot->pixels, 640, 480, "press" + std::to_string(press));
            const std::string how = outcome == PressOutcome::kLost
                                        ? "lost: the bar did not come to line " + std::to_string(expected)
                                        : "repeated: the bar came to line " + std::to_string(expected) + " and moved on";
            FAIL() << how << " after " << what << "; shown (line@passes):" << Describe(seen);
        }
        line = expected;
    }
    ASSERT_TRUE(PressKey(display, "Return", milliseconds(100), milliseconds(0)));
    ASSERT_TRUE(WaitForWindowPicture("the choice closed", x, window, program,
                                     [](const WindowPicture& f) { return BarLine(f) < 0; }))
        << run.ErrorText();
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << StatusText(*status) << ": " << run.ErrorText();
}

}  // namespace
