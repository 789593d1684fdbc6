// The built program on the demo game in a real window (Xvfb, SDL's x11 video) played with the
// mouse and the keyboard through xdotool: a drag of the left button 160 pixels left and 80 down
// launches the hero to the right, and two presses of X reach the demo's key-input event. The map
// report at the window's close shows the hero right of its start (variable 7 agreeing with its
// cell), the last key (variable 9, X = 45) and the count of keys (variable 10 = 2).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/built_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kCell = 1024;  // one cell of the demo's field in precise units
constexpr int kStartX = 8;   // the demo's start cell (tools/lib/demo_game_writer.h)

int Xdotool(const std::string& display, const std::string& arguments)
{
    return RunShell("DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1");
}

void Pause()
{
    std::this_thread::sleep_for(milliseconds(100));
}

TEST(XvfbPlayer, ADragLaunchesTheHeroAndKeysReachTheKeyInput)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    std::optional<XServer> server;
    Display* x = StartXServer(server, 1024, 768, {"/usr/bin/xdotool"});
    if (x == nullptr) {
        GTEST_SKIP() << "Xvfb or xdotool is not available here";
    }
    struct Connection {
        Display* x;
        ~Connection() { XCloseDisplay(x); }
    } connection{x};
    const std::string display = *server->Display();
    TempFolder folder;
    const fs::path game = folder.Path() / "demo";
    // The greeting's windows would hold the main interpreter and take the keys.
    ASSERT_TRUE(WriteDemoGame(game, "--no-greeting"));
    const fs::path errors = folder.Path() / "errors.txt";
    ChildLaunch launch = ProgramLaunch(game, folder.Path() / "runtime", errors);
    launch.set.push_back({"DISPLAY", display});
    launch.set.push_back({"SDL_VIDEODRIVER", "x11"});
    launch.set.push_back({"KELVARIN_REPORT_DISPLAY", "1"});
    launch.set.push_back({"KELVARIN_REPORT_MAP", "1"});
    ChildProcess program(launch);
    ASSERT_TRUE(program.Started());

    std::vector<::Window> windows;
    bool reported = false;
    std::optional<int> early;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!(reported && !windows.empty()) && !early.has_value() && std::chrono::steady_clock::now() < deadline) {
        early = program.WaitFor(milliseconds(100));
        reported = ReadWholeText(errors).find("display road:") != std::string::npos;
        windows = ClosableWindows(x);
    }
    ASSERT_FALSE(early.has_value()) << "the program ended by itself: " << ReadWholeText(errors);
    ASSERT_FALSE(windows.empty()) << "no window appeared";
    early = program.WaitFor(milliseconds(2000));
    ASSERT_FALSE(early.has_value()) << "the program ended by itself: " << ReadWholeText(errors);

    // The drag: down in the window, 160 left and 80 down, up (held for several frames).
    const std::string window = std::to_string(windows.front());
    ASSERT_EQ(Xdotool(display, "mousemove --window " + window + " 400 200"), 0);
    Pause();
    ASSERT_EQ(Xdotool(display, "mousedown 1"), 0);
    Pause();
    ASSERT_EQ(Xdotool(display, "mousemove_relative -- -160 80"), 0);
    Pause();
    ASSERT_EQ(Xdotool(display, "mouseup 1"), 0);
    Pause();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Xdotool(display, "keydown x"), 0);
        Pause();
        ASSERT_EQ(Xdotool(display, "keyup x"), 0);
        Pause();
    }
    early = program.WaitFor(milliseconds(1000));
    ASSERT_FALSE(early.has_value()) << "the program ended by itself: " << ReadWholeText(errors);
    for (::Window each : ClosableWindows(x)) {
        SendDeleteWindow(x, each);
    }
    const std::optional<int> status = program.WaitFor(kLongestChildWait);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const std::string report = ReadWholeText(errors);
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
