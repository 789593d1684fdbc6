// The demo played through by a player on a real X server (Xvfb, SDL's x11 video, the road the
// program chooses there: software drawing), with xdotool's key presses (down, held, up): the
// greeting's choice answered, the hero walked to the field's door and through it into the hall,
// then on to the save point, where X saves slot 1; the window is closed with the window
// manager's close request. Started again, the program loads slot 1 and the hero stands in the
// hall where it was saved, on the road it chooses and with the 3D mode forced (the map report at
// each close). No error box shows on the way (a file the demo lacks would hold the game).
//
// The waits between presses follow how fast the program runs here: the greeting's choice opens
// about 70 passes after the start, and the time it takes to appear gives the rate. A key is held
// for a quarter of a second: long enough for a pass to see it on a loaded machine, short of the
// 16 passes after which a held direction repeats at 60 passes a second.
//
// Skipped where Xvfb or xdotool is missing or the program and the demo writer are not built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Where the pointer rests in the window: away from the choices, as a player's hand would.
constexpr int kPointerX = 630;
constexpr int kPointerY = 470;
// The passes from the start to the greeting's choice standing open (its message typed out), and
// how long a key is held.
constexpr double kPassesToTheChoice = 70.0;
constexpr milliseconds kHold{250};

struct HeroReport {
    int map = -1;
    int x = -1;
    int y = -1;
};

// The map and the hero's cell the map report gives; map -1 when it gives none.
HeroReport ReportedHero(const std::string& report)
{
    HeroReport hero;
    std::smatch found;
    if (std::regex_search(report, found, std::regex("map report: map (-?[0-9]+),"))) {
        hero.map = std::stoi(found[1]);
    }
    if (std::regex_search(report, found, std::regex("map report: hero: cell (-?[0-9]+) (-?[0-9]+),"))) {
        hero.x = std::stoi(found[1]);
        hero.y = std::stoi(found[2]);
    }
    return hero;
}

// The greeting typed out with its choice open: the choice's frame and its bar.
bool ChoiceOpen(const WindowPicture& picture)
{
    return picture.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) > 100 &&
           picture.Count(toolkit::kDemoBarRgb, 0, 0, kWindowWidth, kWindowHeight) +
                   picture.Count(0x5070D0, 0, 0, kWindowWidth, kWindowHeight) > 50;
}

TEST(XvfbPlayThrough, APlayerWalksTalksChoosesAndSavesAndTheRestartLoadsWhereTheHeroStood)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    if (run.X() == nullptr) {
        GTEST_SKIP() << "Xvfb or xdotool is not available here";
    }
    ::Display* x = run.X();
    const std::string display = run.DisplayName();
    ASSERT_TRUE(WriteDemoGame(run.Game()));
    const std::vector<std::pair<std::string, std::string>> report{{"KELVARIN_REPORT_MAP", "1"}};
    // An error box (a file the demo lacks, say) holds the game until a player answers it.
    const auto noBox = [&] { return run.ErrorText().find("エラー") == std::string::npos; };
    const auto restPointer = [&](::Window window) {
        return Xdotool(display, "mousemove --window " + std::to_string(window) + " " + std::to_string(kPointerX) + " " +
                                    std::to_string(kPointerY)) == 0;
    };

    // The first run: the greeting's choice opens once its message is typed out.
    std::string failure = run.Launch(report);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_NE(run.ErrorText().find("display road: software"), std::string::npos) << run.ErrorText();
    const auto started = Clock::now();
    const ::Window window = run.Windows().front();
    ASSERT_TRUE(restPointer(window));
    const std::optional<WindowPicture> choice = WaitForWindowPicture(x, window, run.Program(), ChoiceOpen);
    ASSERT_TRUE(choice.has_value()) << "the greeting's choice did not open: " << run.ErrorText();
    const double passesPerSecond =
        kPassesToTheChoice / std::max(0.5, std::chrono::duration<double>(Clock::now() - started).count());
    std::printf("the program ran about %.1f passes a second up to the choice\n", passesPerSecond);
    // A step of one cell takes about 14 passes and a door's change of map about 70; the waits
    // allow three times that at the rate measured.
    const auto waitPasses = [&](int passes) {
        return milliseconds(std::max<std::int64_t>(300, static_cast<std::int64_t>(3000.0 * passes / passesPerSecond)));
    };
    const auto press = [&](const std::string& key, int passesAfter) {
        return PressKey(display, key, kHold, waitPasses(passesAfter));
    };

    // The first answer, then its message closed.
    ASSERT_TRUE(press("Return", 10));
    ASSERT_TRUE(WaitForWindowPicture(x, window, run.Program(), [](const WindowPicture& p) {
        return p.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) == 0;
    }).has_value()) << "the choice did not close: " << run.ErrorText();
    ASSERT_TRUE(press("Return", 30));

    // Left to the field's door, which opens beside it: the hall.
    for (int step = toolkit::kDemoStartX; step > toolkit::kDemoFieldDoorX + 1; --step) {
        ASSERT_TRUE(press("Left", 14));
    }
    std::this_thread::sleep_for(waitPasses(70));
    ASSERT_TRUE(noBox()) << run.ErrorText();
    // Right to the save point, past the sign's reach, and X: slot 1 is saved. Should presses have
    // been lost under load, a few more steps and X again.
    const fs::path slot = run.Game() / "Save" / "SaveData01.sav";
    for (int step = toolkit::kDemoHallArrivalX; step < toolkit::kDemoSavePointX - 2; ++step) {
        ASSERT_TRUE(press("Right", 14));
    }
    for (int attempt = 0; attempt < 4 && !fs::exists(slot) && noBox(); ++attempt) {
        ASSERT_TRUE(press("x", 20));
        const auto deadline = Clock::now() + waitPasses(200);
        while (!fs::exists(slot) && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(100));
        }
        for (int step = 0; step < 3 && !fs::exists(slot); ++step) {
            ASSERT_TRUE(press("Right", 14));
        }
    }
    ASSERT_TRUE(noBox()) << run.ErrorText();
    ASSERT_TRUE(fs::exists(slot)) << "the save point did not save: " << run.ErrorText();
    // "セーブしました。" closed; the hero has not moved since the save.
    std::this_thread::sleep_for(waitPasses(40));
    ASSERT_TRUE(press("Return", 20));
    std::optional<int> status = run.Close();
    ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << ": " << run.ErrorText();
    const HeroReport saved = ReportedHero(run.ErrorText());
    ASSERT_EQ(saved.map, toolkit::kDemoHallMap) << run.ErrorText();
    EXPECT_EQ(saved.y, toolkit::kDemoHallWalkRow);
    EXPECT_GE(saved.x, toolkit::kDemoSavePointX - 5);
    EXPECT_LE(saved.x, toolkit::kDemoSavePointX + 5);

    // Started again, on the road it chooses and with the 3D mode forced: the load puts the hero
    // where it was saved.
    struct Road {
        const char* render;  // KELVARIN_RENDER, null: unset
        const char* line;
    };
    for (const Road road : {Road{nullptr, "display road: software"}, Road{"3d", "display road: 3d"}}) {
        SCOPED_TRACE(road.line);
        std::vector<std::pair<std::string, std::string>> environment = report;
        if (road.render != nullptr) {
            environment.push_back({"KELVARIN_RENDER", road.render});
        }
        failure = run.Launch(environment);
        ASSERT_TRUE(failure.empty()) << failure;
        EXPECT_NE(run.ErrorText().find(road.line), std::string::npos) << run.ErrorText();
        ASSERT_TRUE(restPointer(run.Windows().front()));
        ASSERT_FALSE(run.Program().WaitFor(waitPasses(60)).has_value()) << "the program ended by itself: "
                                                                         << run.ErrorText();
        status = run.Close();
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << ": " << run.ErrorText();
        EXPECT_TRUE(noBox()) << run.ErrorText();
        const HeroReport restarted = ReportedHero(run.ErrorText());
        EXPECT_EQ(restarted.map, saved.map) << run.ErrorText();
        EXPECT_EQ(restarted.x, saved.x) << run.ErrorText();
        EXPECT_EQ(restarted.y, saved.y) << run.ErrorText();
    }
}

}  // namespace
