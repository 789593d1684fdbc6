// The built program on the demo game in a real window (Xvfb, SDL's x11 video) with the map
// report on, until the screen has shown 90 of its frames (each follows at least one map update):
// when the window manager's close request ends it, its report says it played the start map with
// its four events (the walker, the greeter, the lamp and the door), that the parallel common
// events counted (variable 4 counts the updates that began with variable 2 at 1, within one of
// what variable 0 gives), that the greeter ran once and erased itself, and that the walker keeps
// to its cells.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/program_on_x.h"
#include "tests/support/window_drawings.h"

namespace xvfb_player_map_test {
namespace {

using namespace testing_support;
using std::chrono::milliseconds;

constexpr int kCell = 1024;  // one cell of the demo's field in precise units

// The report's page and precise position of map event `id`; false when it is not reported.
bool ReportedEvent(const std::string& report, int id, int& page, int& cellY, int& preciseX, int& preciseY)
{
    const std::regex line("map report: event " + std::to_string(id) +
                          ": cell (-?[0-9]+) (-?[0-9]+), precise (-?[0-9]+) (-?[0-9]+), page (-?[0-9]+),");
    std::smatch found;
    if (!std::regex_search(report, found, line)) {
        return false;
    }
    cellY = std::stoi(found[2]);
    preciseX = std::stoi(found[3]);
    preciseY = std::stoi(found[4]);
    page = std::stoi(found[5]);
    return true;
}

TEST(XvfbPlayer, TheMapReportAtTheCloseShowsTheFieldPlayed)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run;
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    // Everything drawn on the screen counts: the program's window is all there is, and SDL may
    // make it anew.
    WindowDrawings drawings(run.X(), DefaultRootWindow(run.X()));
    ASSERT_TRUE(drawings.Counting()) << "the X server has no DAMAGE extension";
    const std::string failure = run.Start("--no-greeting", {{"KELVARIN_REPORT_MAP", "1"}});
    ASSERT_TRUE(failure.empty()) << failure;
    // Play until the screen has shown 90 frames: a loaded machine draws fewer a second, and each
    // drawn frame follows at least one map update, so the count below is well past 60.
    const long shown = drawings.Seen();
    ASSERT_TRUE(drawings.WaitUntilSeen(shown + 90, run.Program()))
        << drawings.Seen() - shown << " frames shown; " << run.ErrorText();
    ASSERT_FALSE(run.Program().WaitFor(milliseconds(0)).has_value()) << "the program ended by itself: "
                                                                       << run.ErrorText();
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const std::string report = run.ErrorText();
    EXPECT_TRUE(std::regex_search(report, std::regex("map report: map 1, scroll -?[0-9]+ -?[0-9]+, 4 events\n")))
        << report;
    std::smatch variables;
    ASSERT_TRUE(std::regex_search(report, variables,
                                  std::regex("map report: variables 0-6: (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) "
                                             "(-?[0-9]+) (-?[0-9]+) (-?[0-9]+)\n")))
        << report;
    const int counted = std::stoi(variables[1]);
    EXPECT_GT(counted, 60) << report;
    const int whileOn = counted / 240 * 120 + std::max(counted % 240 - 120, 0);
    EXPECT_LE(std::abs(std::stoi(variables[5]) - whileOn), 1) << report;
    EXPECT_EQ(std::stoi(variables[2]), 1) << report;
    EXPECT_EQ(std::stoi(variables[6]), 1) << report;
    EXPECT_EQ(std::stoi(variables[7]), 101) << report;

    int page = 0, cellY = 0, preciseX = 0, preciseY = 0;
    ASSERT_TRUE(ReportedEvent(report, 1, page, cellY, preciseX, preciseY)) << report;
    EXPECT_EQ(page, -1) << "the greeter still has a page";
    ASSERT_TRUE(ReportedEvent(report, 0, page, cellY, preciseX, preciseY)) << report;
    EXPECT_EQ(cellY, 35);
    EXPECT_EQ(preciseY, 35 * kCell);
    EXPECT_GE(preciseX, 20 * kCell);
    EXPECT_LE(preciseX, 24 * kCell);
}

}  // namespace

}  // namespace xvfb_player_map_test
