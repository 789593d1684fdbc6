// The demo played through by a player on a real X server (Xvfb, the program started as a player
// starts it, on the road it chooses there, the null sound device), with xdotool's key presses
// (down, held a fifth of a second, up, in one xdotool run, so a loaded machine cannot stretch the
// hold) and drags (the pointer put in place, the left button down, moves with short pauses, the
// button up): the greeting's choice answered and its message closed, the hero thrown through the
// field's door into the hall, where it rests on the arrival cell, thrown past the sign (a short
// name typed in: the name that fills the line is the name-entry suite's), over the hall's wall
// and on to the save point, which saves slot 1; the window is closed with the window manager's
// close request, the save's message still up. Started again, the program loads slot 1 and the
// hero, dropped from its cell's top, lands in the hall below the cell it was saved on: the cell
// of the reports around the moment the save's file appeared. (A saved game's restart on both
// roads, held against the headless frames of the same save, is the restart suite's:
// xvfb_restart_test.cpp.)
//
// The test waits for states, never for times: the program prints its map report every few
// passes (KELVARIN_REPORT_MAP_EVERY), headed by the passes run. Each press or drag is followed by
// a wait for what it must cause (the hero thrown, another map, a window shown or gone in the
// screen, the save's file); when the program has run 60 passes past it without it, the press or
// drag was lost (a loaded machine can miss a short hold) and is made again. A drag moves the
// pointer by whole pixels that the frames read while the button is held, so its throw is the
// same as the headless play-through's, however the moves fall into frames.
//
// A screenshot against the headless frames of the same moment. What the program shows follows
// from the passes it ran and the keys it saw, never from the clock, so a headless run on the
// virtual clock shows the same frames at the same passes; but a few things move once per frame
// drawn, which a loaded machine skips: the sky and the fog move by their speeds and by the map's
// shake (the test's demo leaves the fog out and shows a still sky of one colour), and a
// message's ruby group shows whole as the typing reaches it only in a frame drawn, so an
// undrawn frame there holds the typing back a pass or two. The screenshot is taken where its
// state depends neither on when the keys landed nor on frames drawn, with the greeting's choice
// open and typed out before any key, and compared whole: it must equal, pixel for pixel, one of
// the headless frames of the passes it can show: from four before the report read just before it
// (at most two frames in a row go undrawn, and a frame is shown by the window's next pump) to the
// one read just after it and the report interval beyond. On the 3D road the channels may differ
// by 3 inside shapes (pixels whose eight neighbours share their colour in the headless frame),
// as between the two roads' own side-by-side test; edges are not compared there. A screenshot
// that matches none is kept, with its nearest frame, in the build's test-results/screens, and so
// is the screen where a play that went wrong stopped.
// The play's own moments (where the hero flies when a drag landed) are checked by their states:
// the report's cells and the windows in the screen.
//
// Skipped where Xvfb or xdotool is not installed (outside CI, which installs them) or the program
// and the demo writer are not built; a server that does not start fails it (ASSERT_X_SERVER_RUNS).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/live_map_report.h"
#include "tools/lib/demo_game_windows.h"
#include "tools/lib/demo_game_writer.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/demo_windows_on_screen.h"
#include "tests/support/headless_frames.h"
#include "tests/support/program_on_x.h"
#include "tests/support/x_demo_player.h"
#include "tests/support/x_player.h"

namespace xvfb_play_through_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The start's screenshot is taken from this pass on, with the greeting's choice typed out (it
// opens some 30 passes before). A message's ruby group shows whole as the typing reaches it, but
// only in a frame drawn: a frame left undrawn there holds the rest of the typing back a pass or
// two, which the headless run, drawing every frame, never does; once the typing is over the
// screen no longer shows it.
constexpr std::int64_t kChoiceTypedPass = DemoPlayMoments::kChoice;
// The name typed at the sign: none of its letters is a game key. (A name that fills the line,
// typed letter by letter, is the name-entry suite's: xvfb_player_name_entry_test.cpp.)
constexpr const char* kName = "norv";
// A letter of the greeting's font is at least this wide: the whole name spans 3 of them.
constexpr int kNarrowestLetter = 6;

TEST(XvfbPlayThrough, APlayerThrowsTalksChoosesAndSavesAndTheRestartLoadsWhereTheHeroWas)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    // Where the run's time goes, printed as it goes and kept in the test's XML report (a passing
    // run's output is not kept): each stage as "<stage>" with the seconds since the start and the
    // passes the running program has reported.
    const auto began = Clock::now();
    const auto mark = [&began, &run](const char* what) {
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        const long long passes = static_cast<long long>(PassesReported(run.Errors()));
        std::printf("%7.1f s  pass %5lld  %s\n", seconds, passes, what);
        std::fflush(stdout);
        std::string key = what;
        std::replace(key.begin(), key.end(), ' ', '-');
        ::testing::Test::RecordProperty(key, std::to_string(static_cast<int>(seconds)) + " s, pass " +
                                                 std::to_string(passes));
    };
    ASSERT_TRUE(WriteDemoGame(run.Game(), kComparableDemoOptions));
    const fs::path work = run.Game().parent_path();
    const fs::path noKeys = work / "no-keys.txt";
    std::ofstream(noKeys) << "# no keys\n";
    // The same game written again, for the headless run of the start.
    HeadlessFrames start{work / "headless-start", work / "headless-start-frames", work / "headless-start-errors.txt", {},
                         std::nullopt, std::nullopt};
    ASSERT_TRUE(WriteDemoGame(start.game, kComparableDemoOptions));
    const std::vector<std::pair<std::string, std::string>> report{
        {"KELVARIN_REPORT_MAP", "1"}, {"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}};
    // An error box (a file the demo lacks, say) holds the game until a player answers it.
    const auto noBox = [&] { return run.ErrorText().find("エラー") == std::string::npos; };

    // The first run: the greeting's choice opens once its message is typed out. The screenshot
    // before any key is the first moment compared.
    std::optional<Player> player = LaunchPlayer(run, report);
    ASSERT_TRUE(player.has_value());
    mark("started");
    const std::string road = run.ErrorText().find("display road: 3d") != std::string::npos ? "3d" : "software";
    std::printf("display road: %s\n", road.c_str());
    // Once the choice is typed out: until then what shows can trail the headless frames.
    ASSERT_TRUE(player->WaitForReport("the pass the choice is typed out by",
                                      [](const LiveMapReport& r) { return r.pass >= kChoiceTypedPass; }))
        << run.ErrorText();
    const Waited<PassesShot> choice = player->WaitForShot("the greeting's choice open", ChoiceOpen);
    ASSERT_TRUE(choice) << run.ErrorText();
    start.passes = PassesOf(*choice);
    StartHeadless(start, work / "runtime-start", noKeys);
    mark("choice open");

    // The first answer, then its message shown whole and closed: the hero is free.
    const auto noChoice = [](const WindowPicture& p) {
        return p.Count(toolkit::kDemoFrameBorderRgb, 0, 0, kWindowWidth, kWindowHeight) == 0;
    };
    // One press: a choice that is open and typed out closes at its first Return.
    ASSERT_TRUE(player->PressUntilShot("the choice closed", "Return", noChoice, 1)) << run.ErrorText();
    ASSERT_TRUE(player->PressUntilShot("the answer closed", "Return", NoMessage)) << run.ErrorText();
    mark("greeted");

    // A drag throws the hero to the field's door, which takes it into the hall, where it comes
    // to rest on the arrival cell and stays there: no key is held, and the door lies well clear.
    Waited<LiveMapReport> at = player->ThrowUntil("the hero through the field's door, in the hall",
                                                  kThrowToTheFieldDoor,
                                                  [](const LiveMapReport& r) { return r.map.map == toolkit::kDemoHallMap; });
    ASSERT_TRUE(at) << player->Where() << run.ErrorText();
    at = player->WaitForReport("the hero at rest in the hall", [](const LiveMapReport& r) {
        return r.map.map == toolkit::kDemoHallMap && r.Resting();
    });
    ASSERT_TRUE(at) << player->Where() << run.ErrorText();
    mark("in the hall");
    EXPECT_EQ(at->map.heroX, toolkit::kDemoHallArrivalX) << run.ErrorText();
    EXPECT_EQ(at->map.heroY, toolkit::kDemoHallArrivalY) << run.ErrorText();
    ASSERT_TRUE(noBox()) << run.ErrorText();

    // A throw to the right passes the sign, which holds the hero in flight with its question:
    // Return closes it, the key-input line opens with the name prompt under it, the name is
    // typed into the line (it shows in the line's colour) while the prompt stays, Return takes
    // it, the prompt goes and the sign greets the whole name in its colour; Return closes that.
    ASSERT_TRUE(player->ThrowUntil("the hero off the arrival cell, towards the sign", kThrowToTheSign,
                                   [](const LiveMapReport& r) { return r.map.heroX != toolkit::kDemoHallArrivalX; }))
        << player->Where() << run.ErrorText();
    ASSERT_TRUE(player->WaitForShot("the sign's question", [](const WindowPicture& p) { return !NoMessage(p); }))
        << player->Where() << run.ErrorText();
    mark("the sign asked");
    const auto lineShows = [](int atLeast) {
        return [atLeast](const WindowPicture& p) { return KeyInputPixels(p) >= atLeast; };
    };
    // The question closes and the key-input line opens: its cursor, a bar in the line's colour.
    const Waited<PassesShot> lineOpen =
        player->PressUntilShot("the key-input line open", "Return", lineShows(kCursorPixels));
    ASSERT_TRUE(lineOpen) << "screen "
                                      << (player->LastShown().has_value()
                                              ? KeepScreenshot(player->LastShown()->pixels, kWindowWidth, kWindowHeight, "shown-no-line").string()
                                              : std::string("none"))
                                      << ": " << player->Where() << run.ErrorText();
    ASSERT_TRUE(player->WaitForShot("the prompt under the open line", PromptShows))
        << "screen "
        << (player->LastShown().has_value() ? KeepScreenshot(player->LastShown()->pixels, kWindowWidth, kWindowHeight, "shown-no-prompt").string()
                                            : std::string("none"))
        << ": " << run.ErrorText();
    mark("line open at the sign");
    int shownInLine = KeyInputPixels(lineOpen->picture);
    for (const char* letter = kName; *letter != '\0'; ++letter) {
        const Waited<PassesShot> typed = player->PressUntilShot(
            "'" + std::string(1, *letter) + "' in the key-input line", std::string(1, *letter),
            lineShows(shownInLine + 1), 1);
        ASSERT_TRUE(typed) << run.ErrorText();
        ASSERT_TRUE(PromptShows(typed->picture)) << "the prompt went while the line was open: " << run.ErrorText();
        shownInLine = KeyInputPixels(typed->picture);
    }
    mark("the name typed");
    // The greeting's first line (the band the headless play-through reads) shows the name.
    const Waited<PassesShot> greeting = player->PressUntilShot("the sign's greeting of the name", "Return", NameGreeted);
    ASSERT_TRUE(greeting) << run.ErrorText();
    EXPECT_FALSE(PromptShows(greeting->picture)) << "the prompt outlived the line: " << run.ErrorText();
    // Once the greeting has typed the name out, all of it shows.
    ASSERT_TRUE(player->WaitForShot("the whole name in the greeting",
                                    [](const WindowPicture& p) { return NameSpan(p) >= 3 * kNarrowestLetter; }))
        << run.ErrorText();
    mark("the name greeted");
    ASSERT_TRUE(player->PressUntilShot("the greeting closed", "Return", NoMessage)) << run.ErrorText();
    mark("named");

    // Flown on and come to rest before the hall's wall, the hero is thrown over it and comes to
    // rest beyond it.
    at = player->WaitForReport("the hero at rest in the hall after the sign", [](const LiveMapReport& r) {
        return r.map.map == toolkit::kDemoHallMap && r.Resting();
    });
    ASSERT_TRUE(at) << player->Where() << run.ErrorText();
    mark("at rest after the sign");
    EXPECT_LE(at->map.heroX, toolkit::kDemoSignX) << "the hero passed the wall: " << run.ErrorText();
    at = player->ThrowUntil("the hero at rest beyond the hall's wall", kThrowOverTheWall, [](const LiveMapReport& r) {
        return r.Resting() && r.map.heroX > toolkit::kDemoHallWallX + 1;
    });
    ASSERT_TRUE(at) << player->Where() << run.ErrorText();
    mark("over the wall");

    // A low throw to the right ends at the save point, which saves slot 1 and holds the hero
    // while it saves and says so. The cell saved is the hero's in the reports around the save:
    // the newest read while its file was not there yet and the first made after the file was
    // seen (the hero is held, so they agree unless it was still moving as the report was made).
    const fs::path slot = run.Game() / "Save" / "SaveData01.sav";
    ASSERT_FALSE(fs::exists(slot));
    std::optional<LiveMapReport> beforeSave;
    const auto savedYet = [&](const LiveMapReport& r) {
        if (fs::exists(slot)) {
            return true;
        }
        beforeSave = r;
        return false;
    };
    ASSERT_TRUE(player->ThrowUntil("the save point's file", kThrowToTheSavePoint, savedYet))
        << player->Where() << run.ErrorText();
    const std::optional<LiveMapReport> seenSaved = player->Newest();
    mark("saved");
    ASSERT_TRUE(beforeSave.has_value() && seenSaved.has_value()) << run.ErrorText();
    const Waited<LiveMapReport> afterSave = player->WaitForReport(
        "the first report after the save's file", [&](const LiveMapReport& r) { return r.pass > seenSaved->pass; });
    ASSERT_TRUE(afterSave) << run.ErrorText();
    ASSERT_TRUE(noBox()) << run.ErrorText();
    EXPECT_EQ(beforeSave->map.map, toolkit::kDemoHallMap);
    EXPECT_EQ(afterSave->map.map, toolkit::kDemoHallMap);
    EXPECT_EQ(afterSave->map.heroY, toolkit::kDemoHallWalkRow);
    EXPECT_GE(afterSave->map.heroX, toolkit::kDemoSavePointX - 1);
    EXPECT_LE(afterSave->map.heroX, toolkit::kDemoSavePointX);
    const int savedFrom = std::min(beforeSave->map.heroX, afterSave->map.heroX);
    const int savedTo = std::max(beforeSave->map.heroX, afterSave->map.heroX);
    // Closed with the save's message up: the hero stays where the save point holds it.
    ExpectClosedInOrder(run);
    ASSERT_FALSE(HasFatalFailure());
    const std::string firstRun = run.ErrorText();
    const std::size_t endReport = firstRun.rfind("map report: map ");
    ASSERT_NE(endReport, std::string::npos) << firstRun;
    const std::optional<MapReport> left = ParseMapReport(firstRun.substr(endReport));
    ASSERT_TRUE(left.has_value()) << firstRun;
    EXPECT_EQ(left->heroX, afterSave->map.heroX) << "the save point's message did not hold the hero";

    // Started again, on the road it chooses: the load puts the hero where it was saved.
    player = LaunchPlayer(run, report);
    ASSERT_TRUE(player.has_value());
    mark("restart");
    const Waited<LiveMapReport> loaded = player->WaitForLoadedHeroLanded(afterSave->map.map);
    ASSERT_TRUE(loaded) << run.ErrorText();
    EXPECT_EQ(loaded->map.heroY, afterSave->map.heroY) << run.ErrorText();
    EXPECT_GE(loaded->map.heroX, savedFrom) << run.ErrorText();
    EXPECT_LE(loaded->map.heroX, savedTo) << run.ErrorText();
    ExpectClosedInOrder(run);
    EXPECT_TRUE(noBox()) << run.ErrorText();
    mark("restarted");

    ExpectShownByTheHeadlessRun(*choice, start, road == "3d", "start");
    mark("compared");
}

}  // namespace

}  // namespace xvfb_play_through_test
