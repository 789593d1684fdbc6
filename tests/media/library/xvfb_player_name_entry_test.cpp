// A name typed by a player into the greeting's name line on a real X server (Xvfb, SDL's x11
// video, the demo drawn in software): the greeting's second answer opens the line with its prompt
// under it, sixteen letters fill it one press each (down, held, up, in one xdotool run), and
// after every press the line shows exactly the letters typed so far, as a headless run of the
// same game on the virtual clock, typing the same letters, shows them: its pixels of the line's
// colour (the cursor and the whole inside of every letter) against that run's frame after the
// same letter. A letter the line never shows was lost by the game, one that shows more was taken
// twice (the key repeat of a stretched hold, or a second press); each is said apart. Enter takes
// the name, the prompt goes and the answer's message shows the whole name. Skipped where Xvfb or
// xdotool is missing or the program and the demo writer are not built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_play_through.h"
#include "tests/support/dumped_frame.h"
#include "tests/support/kept_screenshot.h"
#include "tests/support/live_map_report.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/demo_windows_on_screen.h"
#include "tests/support/headless_frames.h"
#include "tests/support/program_on_x.h"
#include "tests/support/x_demo_player.h"
#include "tests/support/x_player.h"

namespace xvfb_name_entry_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Sixteen letters, none of them a game key: they fill the line's 16 bytes (Xvfb has no input
// method to type the eight Japanese characters that also fill it).
constexpr const char* kName = "thepilgrimofnorv";
constexpr int kLetters = 16;
// A letter of the greeting's font is at least this wide: the whole name spans 15 of them.
constexpr int kNarrowestLetter = 6;
// The headless run: Down and Return answer the greeting's choice with its second line (open and
// typed out by pass 100), the line opens some passes later; a letter every 6 passes from pass
// 200, each frame dumped 4 passes after its letter, Enter at pass 300.
constexpr int kFirstLetterPass = 200;
constexpr int kLetterEvery = 6;
constexpr int kDumpAfter = 4;
constexpr int kEnterPass = 300;

std::string HeadlessScript()
{
    std::string script = "frame 105 key down down\nframe 107 key up down\n"
                         "frame 112 key down return\nframe 114 key up return\n";
    for (int i = 0; i < kLetters; ++i) {
        script += "frame " + std::to_string(kFirstLetterPass + kLetterEvery * i) + " text " + kName[i] + "\n";
    }
    return script + "frame " + std::to_string(kEnterPass) + " text \\n\n";
}

// The pass the headless run's frame shows the line after `letters` letters.
int DumpPass(int letters)
{
    return letters == 0 ? kFirstLetterPass - 2 : kFirstLetterPass + kLetterEvery * (letters - 1) + kDumpAfter;
}

TEST(XvfbNameEntry, EveryLetterTypedShowsOnceInTheLineAndTheAnswerGreetsTheWholeName)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    ASSERT_TRUE(WriteDemoDrawnInSoftware(run.Game(), kComparableDemoOptions));

    // The headless run types the same letters on the virtual clock, beside the player.
    const fs::path work = run.Game().parent_path();
    HeadlessFrames typed{work / "headless-name", work / "headless-name-frames", work / "headless-name-errors.txt",
                         {}, std::nullopt, std::nullopt};
    ASSERT_TRUE(WriteDemoDrawnInSoftware(typed.game, kComparableDemoOptions));
    const fs::path script = work / "name-script.txt";
    std::ofstream(script) << HeadlessScript();
    for (int letters = 0; letters <= kLetters; ++letters) {
        typed.passes.push_back(DumpPass(letters));
    }
    typed.passes.push_back(kEnterPass + 10);
    StartHeadless(typed, work / "runtime-headless", script);

    std::optional<Player> player = LaunchPlayer(
        run, {{"KELVARIN_REPORT_MAP", "1"}, {"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}});
    ASSERT_TRUE(player.has_value());
    ASSERT_TRUE(player->WaitForShot("the greeting's choice open", ChoiceOpen)) << run.ErrorText();
    // The second answer: the bar to the second line, then Return.
    ASSERT_TRUE(player->Press("Down"));
    ASSERT_TRUE(player->WaitForShot("the bar on the second line", [](const WindowPicture& p) { return BarLine(p) == 1; }))
        << run.ErrorText();
    // What the line shows after each letter, from the headless run.
    ExpectHeadlessRunEnded(typed);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int> expected;
    for (int letters = 0; letters <= kLetters; ++letters) {
        const fs::path path = typed.frames / ("frame-" + std::to_string(DumpPass(letters)) + ".bmp");
        const std::optional<DumpedFrame> frame = ReadDumpedFrame(path);
        ASSERT_TRUE(frame.has_value()) << "the headless run wrote no frame " << path;
        expected.push_back(KeyInputPixels(*frame));
        if (letters > 0) {
            ASSERT_GT(expected.back(), expected[letters - 1]) << "the headless run did not type letter " << letters;
        }
    }
    // The line open and steady, empty as the headless run shows it (the frame it opens in draws
    // more of its colour), with the prompt under it.
    ASSERT_TRUE(player->Press("Return"));
    ASSERT_TRUE(player->WaitForShot("the name line open and empty with its prompt", [&](const WindowPicture& p) {
        return KeyInputPixels(p) == expected[0] && PromptShows(p);
    })) << run.ErrorText();

    for (int i = 0; i < kLetters; ++i) {
        const std::string what = "letter " + std::to_string(i + 1) + " '" + kName[i] + "'";
        SCOPED_TRACE(what);
        ASSERT_TRUE(player->Press(std::string(1, kName[i])));
        const std::optional<LiveMapReport> pressed = player->Newest();
        ASSERT_TRUE(pressed.has_value()) << "no report of the game's passes";
        // The line as the pictures show it until it changes, or the passes for the letter to show
        // have run out.
        std::optional<PassesShot> shot;
        const ::testing::AssertionResult seen = WaitWhileRunning(
            "the line changed after " + what + ", or " + std::to_string(kPassesToSee) + " passes", run.Program(), [&] {
                shot = player->Shot();
                return shot.has_value() && (KeyInputPixels(shot->picture) != expected[i] ||
                                            shot->firstPass >= pressed->pass + kPassesToSee);
            });
        ASSERT_TRUE(seen) << run.ErrorText();
        const int shown = KeyInputPixels(shot->picture);
        if (shown == expected[i]) {
            const ScreenshotKeptOnFailure keep(shot->picture.pixels, kWindowWidth, kWindowHeight, "lost-letter");
            FAIL() << "lost: " << what << " did not show in the line within " << kPassesToSee
                   << " passes of its press (pressed by pass " << pressed->pass << ")";
        }
        if (shown != expected[i + 1]) {
            const ScreenshotKeptOnFailure keep(shot->picture.pixels, kWindowWidth, kWindowHeight, "other-letter");
            FAIL() << (shown > expected[i + 1] ? "repeated: " : "wrong: ") << what << " left " << shown
                   << " pixels of the line's colour where the first " << i + 1 << " letters show " << expected[i + 1]
                   << (shown > expected[i + 1] ? " (more: a letter taken twice)" : "");
        }
        ASSERT_TRUE(PromptShows(shot->picture)) << "the prompt went while the line was open";
    }
    // Once more, a while after the last letter: nothing more came.
    const std::optional<LiveMapReport> last = player->Newest();
    ASSERT_TRUE(last.has_value());
    ASSERT_TRUE(player->WaitForReport(std::to_string(kPassesToSee) + " passes after the last letter",
                                      [&](const LiveMapReport& r) { return r.pass >= last->pass + kPassesToSee; }))
        << run.ErrorText();
    Waited<PassesShot> shot = player->WaitForShot("a screenshot", [](const WindowPicture&) { return true; });
    ASSERT_TRUE(shot) << run.ErrorText();
    EXPECT_EQ(KeyInputPixels(shot->picture), expected[kLetters]) << "the line changed after the last letter";

    // Enter takes the name: the prompt goes, and the answer's message shows all of it.
    ASSERT_TRUE(player->Press("Return"));
    shot = player->WaitForShot("the answer's message with the whole name", [](const WindowPicture& p) {
        return NameGreeted(p) && NameSpan(p) >= (kLetters - 1) * kNarrowestLetter;
    });
    ASSERT_TRUE(shot) << run.ErrorText();
    EXPECT_FALSE(PromptShows(shot->picture)) << "the prompt outlived the line";
    ExpectClosedInOrder(run);
}

}  // namespace
}  // namespace xvfb_name_entry_test
