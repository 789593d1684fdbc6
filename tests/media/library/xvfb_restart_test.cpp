// A saved game started again by a player on a real X server (Xvfb, the road the program chooses
// there, and once more with the 3D mode forced): the load puts the hero back on the cell it was
// saved on and drops it onto the ground there, and once the load's fade is over the screen shows,
// pixel for pixel (on the 3D road within 3 a channel inside shapes), what a headless run of the
// same saved game on the virtual clock shows in the passes the screenshot may show. The save is
// the headless play-through's (the demo played by an input script on the virtual clock up to
// its save point's message), so this suite starts from the saved game without a player's play
// before it (that play, and a restart from the save it makes, are the play-through suite's).
//
// Skipped where Xvfb is missing or the program and the demo writer are not built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_end.h"
#include "tools/lib/demo_game_writer.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/headless_frames.h"
#include "tests/support/program_on_x.h"
#include "tests/support/x_demo_player.h"
#include "tests/support/x_player.h"

namespace xvfb_restart_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// A restart's screenshot is taken from this pass on: the fade-in after the load (its first 20
// passes or so) is over and the screen shows the loaded hall under its steady tone.
constexpr std::int64_t kRestartSteadyPass = 30;
// The headless play ends with the save's message up: slot 1 is saved and the hero held on the
// cell it was saved on.
constexpr int kPlayedPasses = DemoPlayMoments::kSavedMessage;

TEST(XvfbRestart, ASavedGameStartedAgainShowsTheHeroWhereItWasSavedOnEitherRoad)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run;
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    const fs::path work = run.Game().parent_path();
    const fs::path played = work / "played";
    ASSERT_TRUE(WriteDemoGame(played, kComparableDemoOptions));

    // The headless play to the save point's message: slot 1 saved, the hero held where it saved.
    const fs::path script = work / "play.txt";
    std::ofstream(script) << DemoPlayScript();
    const fs::path playErrors = work / "play-errors.txt";
    ChildProcess play(
        HeadlessPlayLaunch(played, work / "runtime-play", playErrors, script, kPlayedPasses, work / "play-frames", "1"));
    const Waited<int> playEnded = WaitForEnd(play, "the headless play's end at its save", kLongestRunWait);
    ASSERT_TRUE(playEnded) << ReadWholeText(playErrors);
    ASSERT_TRUE(WIFEXITED(*playEnded) && WEXITSTATUS(*playEnded) == 0) << StatusText(*playEnded) << ": "
                                                                       << ReadWholeText(playErrors);
    ASSERT_TRUE(fs::exists(played / "Save" / "SaveData01.sav")) << ReadWholeText(playErrors);
    const std::optional<MapReport> saved = ParseMapReport(ReadWholeText(playErrors));
    ASSERT_TRUE(saved.has_value()) << ReadWholeText(playErrors);
    EXPECT_EQ(saved->map, toolkit::kDemoHallMap);
    fs::copy(played, run.Game(), fs::copy_options::recursive);

    // The saved game on the virtual clock, for the frames both restarts may show (both load the
    // same save, so one run shows the frames of both).
    const fs::path noKeys = work / "no-keys.txt";
    std::ofstream(noKeys) << "# no keys\n";
    HeadlessFrames restarted{work / "headless-restart", work / "headless-restart-frames",
                             work / "headless-restart-errors.txt", {}, std::nullopt, std::nullopt};
    fs::copy(played, restarted.game, fs::copy_options::recursive);

    struct Restart {
        const char* render;  // KELVARIN_RENDER, null: unset
        const char* moment;
        bool on3d = false;
        std::optional<LiveMapReport> loaded;
        std::optional<PassesShot> shot;
    };
    std::vector<Restart> restarts{Restart{nullptr, "restart", false, std::nullopt, std::nullopt},
                                  Restart{"3d", "restart-3d", false, std::nullopt, std::nullopt}};
    for (Restart& restart : restarts) {
        SCOPED_TRACE(restart.moment);
        std::vector<std::pair<std::string, std::string>> environment{
            {"KELVARIN_REPORT_MAP", "1"}, {"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}};
        if (restart.render != nullptr) {
            environment.push_back({"KELVARIN_RENDER", restart.render});
        }
        std::optional<Player> player = LaunchPlayer(run, environment);
        ASSERT_TRUE(player.has_value());
        restart.on3d = run.ErrorText().find("display road: 3d") != std::string::npos;
        if (restart.render != nullptr) {
            EXPECT_TRUE(restart.on3d) << run.ErrorText();
        }
        const Waited<LiveMapReport> loaded = player->WaitForLoadedHeroLanded(saved->map);
        ASSERT_TRUE(loaded) << run.ErrorText();
        restart.loaded = loaded.Value();
        EXPECT_EQ(restart.loaded->map.heroX, saved->heroX) << run.ErrorText();
        EXPECT_EQ(restart.loaded->map.heroY, saved->heroY) << run.ErrorText();
        // The screen once the load's fade and tone have run their course.
        ASSERT_TRUE(player->WaitForReport("the pass the screen is steady by",
                                          [](const LiveMapReport& r) { return r.pass >= kRestartSteadyPass; }))
            << run.ErrorText();
        const Waited<PassesShot> shot = player->WaitForShot("a screenshot", [](const WindowPicture&) { return true; });
        ASSERT_TRUE(shot) << run.ErrorText();
        restart.shot = shot.Value();
        // The next start only after an orderly end: it would meet a program that did not end.
        ASSERT_NO_FATAL_FAILURE(ExpectClosedInOrder(run));
        EXPECT_EQ(run.ErrorText().find("エラー"), std::string::npos) << run.ErrorText();
        const std::vector<std::int64_t> passes = PassesOf(*restart.shot);
        restarted.passes.insert(restarted.passes.end(), passes.begin(), passes.end());
    }
    StartHeadless(restarted, work / "runtime-restart", noKeys);
    for (const Restart& restart : restarts) {
        ExpectShownByTheHeadlessRun(*restart.shot, restarted, restart.on3d, restart.moment);
    }
    // The same saved game loaded headless puts the hero on the same cell.
    const std::optional<MapReport> headlessLoaded = ParseMapReport(ReadWholeText(restarted.errors));
    ASSERT_TRUE(headlessLoaded.has_value()) << ReadWholeText(restarted.errors);
    for (const Restart& restart : restarts) {
        EXPECT_EQ(headlessLoaded->map, restart.loaded->map.map) << restart.moment;
        EXPECT_EQ(headlessLoaded->heroX, restart.loaded->map.heroX) << restart.moment;
        EXPECT_EQ(headlessLoaded->heroY, restart.loaded->map.heroY) << restart.moment;
    }
}

}  // namespace
}  // namespace xvfb_restart_test
