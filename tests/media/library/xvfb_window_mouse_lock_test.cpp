// The mouse lock as a player meets it: on from the demo's start, it holds the pointer inside the
// program's window wherever the window is. Moved with no window manager, moved ten times by
// requests to twm (which frames the window and puts its title bar above it), with twm ended by
// SIGTERM (it puts the window back itself) and by SIGKILL (the server does), and with twm started
// again, the pointer pushed from the window's middle stops at its four edges; with the lock off
// (F9) it leaves the window, and on again (F9) it is held once more. The game clips the pointer
// every sixth pass, so each look comes a dozen of the game's passes after the change. Skipped
// where the program and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <string>
#include <utility>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/live_map_report.h"
#include "tests/support/temp_folder.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/pointer_hold.h"
#include "tests/support/program_on_x.h"
#include "tests/support/twm_on_x.h"

namespace xvfb_window_mouse_lock_test {
namespace {

using namespace testing_support;

// Two of the game's clips of the pointer, and the report's own step.
constexpr std::int64_t kPassesToClip = 12;

// Places for the window's frame that keep the whole window on the 1024 x 768 screen.
constexpr std::pair<int, int> kMovesThroughTwm[] = {{100, 60},  {300, 200}, {20, 30},  {350, 240}, {200, 120},
                                                     {0, 0},    {370, 0},   {0, 250},  {370, 250}, {180, 90}};

class XvfbMouseLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ProgramIsBuilt()) {
            GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
        }
        ASSERT_X_SERVER_RUNS(run_.X(), run_.Server());
        // No greeting: its choice puts the pointer on its line as it opens, which a push could meet.
        ASSERT_EQ(run_.Start("--no-greeting", {{"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}}), "");
        ASSERT_FALSE(run_.Windows().empty());
        window_ = run_.Windows().front();
    }

    void ExpectHeld(const std::string& after)
    {
        SCOPED_TRACE(after);
        ASSERT_TRUE(FocusAndPlay(run_, window_, after, kPassesToClip));
        EXPECT_TRUE(HeldAtTheEdges(PushPointerToEachEdge(run_.X(), run_.DisplayName(), window_)));
    }

    // Asks for the window at (x, y), of the window manager where one runs, and waits until the
    // server has it somewhere new.
    ::testing::AssertionResult MoveWindow(int x, int y)
    {
        const ScreenPoint before = ClientOrigin(run_.X(), window_);
        if (Xdotool(run_.DisplayName(), "windowmove " + std::to_string(window_) + " " + std::to_string(x) + " " +
                                            std::to_string(y)) != 0) {
            return ::testing::AssertionFailure() << "xdotool could not move the window";
        }
        return WaitUntil("the window's move to (" + std::to_string(x) + ", " + std::to_string(y) + ")", [&] {
            XSync(run_.X(), False);
            return !(ClientOrigin(run_.X(), window_) == before);
        });
    }

    ProgramOnX run_{{"/usr/bin/xdotool", kTwm}};
    ::Window window_ = 0;
    TempFolder folder_;
};

TEST_F(XvfbMouseLock, ThePointerStopsAtTheWindowsEdgesWhereverTheWindowIs)
{
    ExpectHeld("the start");
    ASSERT_TRUE(MoveWindow(260, 150));
    ExpectHeld("a move with no window manager");
    {
        TwmOnX twm(run_.DisplayName(), folder_.Path());
        ASSERT_TRUE(twm.Frames(run_.X(), window_));
        ExpectHeld("twm's frame");
        for (const auto& [x, y] : kMovesThroughTwm) {
            ASSERT_TRUE(MoveWindow(x, y));
            ExpectHeld("a move to (" + std::to_string(x) + ", " + std::to_string(y) + ") by a request to twm");
        }
        ASSERT_TRUE(twm.End(SIGTERM, run_.X(), window_));
        ExpectHeld("twm's end by SIGTERM");
    }
    {
        TwmOnX twm(run_.DisplayName(), folder_.Path());
        ASSERT_TRUE(twm.Frames(run_.X(), window_));
        ExpectHeld("twm started again");
        ASSERT_TRUE(twm.End(SIGKILL, run_.X(), window_));
        ExpectHeld("twm's end by SIGKILL");
    }
    ASSERT_TRUE(PressKey(run_.DisplayName(), "F9"));
    ASSERT_TRUE(FocusAndPlay(run_, window_, "the lock's key", kPassesToClip));
    EXPECT_TRUE(LeftTheWindowEveryWay(PushPointerToEachEdge(run_.X(), run_.DisplayName(), window_)))
        << "with the lock off";
    ASSERT_TRUE(PressKey(run_.DisplayName(), "F9"));
    ExpectHeld("the lock's key twice");

    const Waited<int> status = run_.Close();
    ASSERT_TRUE(status.has_value()) << status.Why();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << StatusText(*status) << ": " << run_.ErrorText();
}

}  // namespace
}  // namespace xvfb_window_mouse_lock_test
