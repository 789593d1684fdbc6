// The built program as a player starts it, on a real X server (Xvfb) with SDL's x11 video and
// Mesa's GL: Xvfb's GL is a software rasteriser, so on the demo game it takes the software road
// of a machine without a graphics card, and the 3D mode when KELVARIN_RENDER=3d asks for it (it
// names the display road and why on the standard error when KELVARIN_REPORT_DISPLAY=1). It ends
// in order, with status 0 and the settings file's effect level written back, whichever way it is
// ended: the window manager's close request reaching its window, a stop signal (SIGTERM) while
// an error box waits for the player, or its X server going away under it. Skipped where Xvfb is
// not installed or the program and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_end.h"
#include "tests/support/program_on_x.h"
#include "tests/support/start_settings.h"
#include "tests/support/x_player.h"

namespace {

using namespace testing_support;

// The game starts with effect level 3 (kStartSettings): the program holds level 0 in the file
// while it runs and writes the level back at its orderly end.
void WriteSettings(const ProgramOnX& run)
{
    WriteStartSettings(run.Game());
}

bool EffectLevelWrittenBack(const ProgramOnX& run)
{
    const std::optional<SettingsRead> settings = ReadSettings(run.Game() / "Kelvarin.ini");
    return settings.has_value() && settings->effectLevel == 3;
}

TEST(XvfbPlayer, TheGameTakesTheRoadOfItsRendererAndEndsInOrderHoweverItIsEnded)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run;
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    ASSERT_TRUE(WriteDemoGame(run.Game()));
    struct Case {
        const char* render;  // KELVARIN_RENDER, null: unset
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "display road: software (sdl driver): GL renderer \""},
        {"3d", "display road: 3d (sdl driver): KELVARIN_RENDER=3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.render != nullptr ? c.render : "unset");
        std::vector<std::pair<std::string, std::string>> environment;
        if (c.render != nullptr) {
            environment.push_back({"KELVARIN_RENDER", c.render});
        }
        // The window, once the start has named its road.
        const std::string failure = run.Launch(environment);
        ASSERT_TRUE(failure.empty()) << failure;
        EXPECT_NE(run.ErrorText().find(c.line), std::string::npos) << run.ErrorText();
        if (c.render == nullptr) {
            EXPECT_NE(run.ErrorText().find("is a software rasteriser"), std::string::npos) << run.ErrorText();
        }
        const Waited<int> status = run.Close();
        ASSERT_TRUE(status) << run.ErrorText();
        ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
    }

    // The demo that downloads shows its text variable's number in an error box at the first
    // frame, which waits for the player: a stop signal then ends the program, in order.
    ASSERT_TRUE(WriteDemoGame(run.Game(), "--download http://127.0.0.1:9/news.txt"));
    WriteSettings(run);
    std::string failure = run.Launch();
    ASSERT_TRUE(failure.empty()) << failure;
    const auto boxShown = [](const WindowPicture& picture) {
        return picture.Count(0xFFFFFF, 100, 96, 220, 128) > 5;  // the number's glyphs
    };
    ASSERT_TRUE(WaitForWindowPicture("the error box", run.X(), run.Windows().front(), run.Program(), boxShown))
        << run.ErrorText();
    EXPECT_FALSE(EffectLevelWrittenBack(run)) << "the running program holds level 0 in the file";
    ASSERT_TRUE(run.Program().Signal(SIGTERM));
    Waited<int> status = WaitForEnd(run.Program(), "the program's end after SIGTERM at the error box");
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
    EXPECT_TRUE(EffectLevelWrittenBack(run)) << ReadWholeText(run.Game() / "Kelvarin.ini");

    // Its X server ends under it (the box waiting again): the program ends as at a close, not
    // through std::terminate (status 134).
    failure = run.Launch();
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(WaitForWindowPicture("the error box", run.X(), run.Windows().front(), run.Program(), boxShown))
        << run.ErrorText();
    EXPECT_FALSE(EffectLevelWrittenBack(run));
    run.EndServer();
    status = WaitForEnd(run.Program(), "the program's end without its display");
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status) << ": " << run.ErrorText();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
    EXPECT_TRUE(EffectLevelWrittenBack(run)) << ReadWholeText(run.Game() / "Kelvarin.ini");
}

// A logout: the stop signal and the server's end in the same instant while the game runs and
// draws its frames. A frame swapped while the server went away made GL's software rasteriser
// draw past its buffer (a crash, and no settings written); every run must end in order. The
// race is run several times, each on a fresh server once the game has reported a few passes.
TEST(XvfbLogout, AStopSignalAndTheServerGoingAtOnceEndTheRunningGameInOrder)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    for (int race = 0; race < 8; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        ProgramOnX run;
        ASSERT_X_SERVER_RUNS(run.X(), run.Server());
        ASSERT_TRUE(WriteDemoGame(run.Game()));
        WriteSettings(run);
        const std::string failure = run.Launch({{"KELVARIN_REPORT_MAP_EVERY", "5"}});
        ASSERT_TRUE(failure.empty()) << failure;
        // Running: the game's own passes, 10 of them reported.
        ASSERT_TRUE(WaitForLiveReport("the game's tenth pass", run.Errors(), run.Program(),
                                      [](const LiveMapReport& r) { return r.pass >= 10; }))
            << run.ErrorText();
        ASSERT_TRUE(run.Program().Signal(SIGTERM));
        run.EndServer();
        const Waited<int> status =
            WaitForEnd(run.Program(), "the program's end after the stop signal and its server's end");
        ASSERT_TRUE(status) << run.ErrorText();
        ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status) << ": " << run.ErrorText();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
        EXPECT_TRUE(EffectLevelWrittenBack(run)) << ReadWholeText(run.Game() / "Kelvarin.ini");
    }
}

}  // namespace
