// The built program on the demo game in a real window (Xvfb, SDL's x11 video) played with the
// mouse and the keyboard through xdotool: a drag of the left button 160 pixels left and 80 down
// launches the hero to the right, and two presses of X reach the demo's key-input event. The map
// report at the window's close shows the hero right of its start (variable 7 agreeing with half
// its cell, its map cell), the last key (variable 9, X = 45) and the count of keys (variable 10 = 2).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_on_x.h"
#include "tests/support/window_drawings.h"
#include "tests/support/x_player.h"

namespace {

using namespace testing_support;
using std::chrono::milliseconds;

constexpr int kCell = 1024;  // one cell of the demo's field in precise units
constexpr int kStartX = 8;   // the demo's start cell (tools/lib/demo_game_writer.h)

// The program reads the keys and the pointer once a frame, and under the sanitizers on a loaded
// machine a frame can take 100 ms or more: each key press, each step of the drag and each gap is
// held for 300 ms and for three frames the program drew (a frame drawn after the one in progress
// comes from a pass that read the step). A drag whose press and move fall into one frame pulls
// nothing, since the press is read where the pointer already is.
::testing::AssertionResult Pause(WindowDrawings& drawings, ChildProcess& program)
{
    std::this_thread::sleep_for(milliseconds(300));
    return drawings.WaitForMore(3, program);
}

TEST(XvfbPlayer, ADragLaunchesTheHeroAndKeysReachTheKeyInput)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    const std::string display = run.DisplayName();
    // Everything drawn on the screen counts: the program's window is all there is.
    WindowDrawings drawings(run.X(), DefaultRootWindow(run.X()));
    ASSERT_TRUE(drawings.Counting()) << "the X server has no DAMAGE extension";
    const std::string failure =
        run.Start("--no-greeting", {{"KELVARIN_REPORT_MAP", "1"}, {"KELVARIN_REPORT_MAP_EVERY", "10"}});
    ASSERT_TRUE(failure.empty()) << failure;
    // The field comes in, and the greeter's event (which holds the drag while it runs) ends with
    // the hero at rest: the game's reports say so, however long a loaded machine takes.
    ASSERT_TRUE(WaitForLiveReport("the greeter's event over and the hero at rest", run.Errors(), run.Program(),
                                  [](const LiveMapReport& r) { return GreeterDone(r) && r.Resting(); }))
        << run.ErrorText();

    // The drag: down in the window, 160 left and 80 down, up (held for several frames).
    const std::string window = std::to_string(run.Windows().front());
    ASSERT_EQ(Xdotool(display, "mousemove --window " + window + " 400 200"), 0);
    ASSERT_TRUE(Pause(drawings, run.Program())) << run.ErrorText();
    ASSERT_EQ(Xdotool(display, "mousedown 1"), 0);
    ASSERT_TRUE(Pause(drawings, run.Program())) << run.ErrorText();
    ASSERT_EQ(Xdotool(display, "mousemove_relative -- -160 80"), 0);
    ASSERT_TRUE(Pause(drawings, run.Program())) << run.ErrorText();
    ASSERT_EQ(Xdotool(display, "mouseup 1"), 0);
    ASSERT_TRUE(Pause(drawings, run.Program())) << run.ErrorText();
    // Two presses of X, each down, held and up in one xdotool run.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PressKey(display, "x"));
        ASSERT_TRUE(Pause(drawings, run.Program())) << run.ErrorText();
    }
    // Both keys counted and the thrown hero at rest again, by the game's reports.
    ASSERT_TRUE(WaitForLiveReport("both keys counted and the thrown hero at rest", run.Errors(), run.Program(),
                                  [](const LiveMapReport& r) {
                                      return r.map.variables.count(10) != 0 && r.map.variables.at(10) == 2 &&
                                             r.Resting();
                                  }))
        << run.ErrorText();
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    // The report at the close, the last of them.
    const std::string errors = run.ErrorText();
    ASSERT_NE(errors.rfind("map report: map "), std::string::npos) << errors;
    const std::string report = errors.substr(errors.rfind("map report: map "));
    std::smatch hero;
    ASSERT_TRUE(std::regex_search(report, hero,
                                  std::regex("map report: hero: cell (-?[0-9]+) (-?[0-9]+), precise (-?[0-9]+) "
                                             "(-?[0-9]+), velocity (-?[0-9]+) (-?[0-9]+)\n")))
        << report;
    const int cellX = std::stoi(hero[1]);
    EXPECT_GT(std::stoi(hero[3]), kStartX * kCell) << report;
    std::smatch variables;
    ASSERT_TRUE(std::regex_search(report, variables,
                                  std::regex("map report: variables 7-10: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)\n")))
        << report;
    // Variable 7 was taken in the last frame's map update, before the hero's last move.
    EXPECT_LE(std::abs(std::stoi(variables[1]) - cellX / 2), 1) << report;
    EXPECT_EQ(std::stoi(variables[3]), 45) << report;
    EXPECT_EQ(std::stoi(variables[4]), 2) << report;
}

}  // namespace
