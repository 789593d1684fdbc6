// The built program on the demo game in a real window (Xvfb, SDL's x11 video) under a window
// manager whose keyboard focus follows the pointer as twm's does: the pointer leaving the window
// takes the focus to the pointer's root, and coming back it only offers the focus to a window
// that takes it itself (as SDL's windows ask). The game, paused while the pointer is out, goes
// on once the pointer is back in; the pointer moves as a hand moves it, in short steps.
//
// The test waits for states, never for times: the program prints its map report every few
// passes (KELVARIN_REPORT_MAP_EVERY), headed by the passes run, and the X server says where the
// focus is. Skipped where Xvfb or xdotool is missing or the program and the demo writer are not
// built.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/program_on_x.h"
#include "tests/support/x_player.h"
#include "tests/support/x_window_manager.h"

namespace xvfb_pointer_focus_test {
namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Passes the game runs to show it runs.
constexpr std::int64_t kPassesRunning = 30;
// The game stands still (paused) once its newest report stays the same for this long.
constexpr milliseconds kStillFor{1500};

class PointerFocus {
public:
    explicit PointerFocus(ProgramOnX& run) : run_(&run) {}

    std::int64_t Pass() const { return PassesReported(run_->Errors()); }

    ::testing::AssertionResult PassesGo(std::int64_t from, std::int64_t passes) const
    {
        return WaitForLiveReport("the game's pass " + std::to_string(from + passes), run_->Errors(), run_->Program(),
                                 [&](const LiveMapReport& r) { return r.pass >= from + passes; });
    }

    // The pass the game stands still at: its newest report unchanged for kStillFor; the failure
    // when it ran on to the limit.
    Waited<std::int64_t> StandsStill() const
    {
        std::int64_t still = Pass();
        auto since = Clock::now();
        const ::testing::AssertionResult stood = WaitWhileRunning("the game's passes to stand still", run_->Program(), [&] {
            const std::int64_t now = Pass();
            if (now != still) {
                still = now;
                since = Clock::now();
            }
            return Clock::now() - since >= kStillFor;
        });
        if (!stood) {
            return stood;
        }
        return still;
    }

    // The window the X server sends the keys to now: the window, PointerRoot or None.
    ::Window Focus() const
    {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(run_->X(), &focus, &revert);
        return focus;
    }

    // Moves the pointer in even steps from (x0, y0) to (x1, y1) on the screen, with short pauses.
    bool Move(int x0, int y0, int x1, int y1) const
    {
        constexpr int kSteps = 8;
        std::string moves;
        for (int i = 0; i <= kSteps; ++i) {
            moves += "mousemove " + std::to_string(x0 + (x1 - x0) * i / kSteps) + " " +
                     std::to_string(y0 + (y1 - y0) * i / kSteps) + " sleep 0.03 ";
        }
        return Xdotool(run_->DisplayName(), moves) == 0;
    }

private:
    ProgramOnX* run_;
};

TEST(XvfbPointerFocus, TheGamePausedWhileThePointerIsOutGoesOnWhenThePointerBringsTheFocusBack)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    MiniWindowManager manager(run.DisplayName(), MiniWindowManager::Focus::FollowsPointer);
    ASSERT_TRUE(manager.Running()) << "the window manager did not start";
    const std::string failure = run.Start(
        "--no-greeting", {{"KELVARIN_REPORT_MAP", "1"}, {"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}});
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_FALSE(run.Windows().empty());
    const ::Window window = run.Windows().front();
    PointerFocus focus(run);

    // The window's box on the screen; the pointer's place outside it is on the root, left of it.
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(run.X(), window, &attributes), 0);
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(run.X(), window, DefaultRootWindow(run.X()), 0, 0, &left, &top, &child);
    ASSERT_GT(left, 20) << "the window leaves no room on its left";
    const int insideX = left + attributes.width / 2, insideY = top + attributes.height / 2;
    const int outsideX = left / 2;

    // The pointer in and the focus on the window (a click, or the manager at the start), and the
    // game running.
    ASSERT_TRUE(focus.Move(outsideX, insideY, insideX, insideY));
    XSetInputFocus(run.X(), window, RevertToPointerRoot, CurrentTime);
    XSync(run.X(), False);
    ASSERT_TRUE(WaitWhileRunning("the focus on the window", run.Program(), [&] { return focus.Focus() == window; }));
    ASSERT_TRUE(focus.PassesGo(focus.Pass(), kPassesRunning)) << "the game did not run; " << run.ErrorText();

    // The pointer out: the focus goes to the root, and the game pauses.
    ASSERT_TRUE(focus.Move(insideX, insideY, outsideX, insideY));
    ASSERT_TRUE(WaitWhileRunning("the focus taken away with the pointer, to the pointer's root", run.Program(),
                                 [&] { return focus.Focus() == PointerRoot; }));
    const Waited<std::int64_t> paused = focus.StandsStill();
    ASSERT_TRUE(paused) << "the game did not pause without the focus";

    // The pointer back in: the manager offers the focus, the window takes it, and the game goes on.
    ASSERT_TRUE(focus.Move(outsideX, insideY, insideX, insideY));
    EXPECT_TRUE(focus.PassesGo(*paused, kPassesRunning))
        << "the game stayed paused at pass " << focus.Pass() << " (paused at " << *paused << ") with the focus on "
        << focus.Focus() << " (the window is " << window << ")";
    EXPECT_EQ(focus.Focus(), window);

    const Waited<int> status = run.Close();
    ASSERT_TRUE(status) << run.ErrorText();
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace xvfb_pointer_focus_test
