// The mouse lock as a player meets it: on from the demo's start, it holds the pointer inside the
// program's window wherever the window is. Moved with no window manager, moved ten times by
// requests to twm (which frames the window and puts its title bar above it), with twm ended by
// SIGTERM (it puts the window back itself) and by SIGKILL (the server does), and with twm started
// again, the pointer is in the window (wherever the change left it) and, pushed from the
// window's middle, stops at its four edges; with the lock off (F9) it leaves the window, and on
// again (F9) it is held once more. A pointer outside the window while the hold is on (put there by
// another program's jump) or as the hold is taken (the focus given back from the keyboard, the
// lock turned on, the window moved away from it, across the screen's edges included) is brought
// in. The game clips the pointer every sixth pass, so each look comes a dozen of the game's
// passes after the change. Skipped where the program and the demo writer are not built beside
// the test program.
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

    // Within two clips of the change the pointer is in the window (wherever the change left it)
    // and held at the edges of the window's part on the screen.
    void ExpectHeld(const std::string& after)
    {
        SCOPED_TRACE(after);
        ASSERT_TRUE(FocusAndPlay(run_, window_, after, kPassesToClip));
        EXPECT_TRUE(PointerInWindow(run_.X(), window_));
        EXPECT_TRUE(HeldAtTheEdges(PushPointerToEachEdge(run_.X(), run_.DisplayName(), window_)));
    }

    // The pointer put at (x, y) on the screen, as a jump to a place puts it: a hold does not stop it.
    ::testing::AssertionResult PutPointer(int x, int y)
    {
        if (Xdotool(run_.DisplayName(), "mousemove " + std::to_string(x) + " " + std::to_string(y)) != 0) {
            return ::testing::AssertionFailure() << "xdotool could not move the pointer";
        }
        return ::testing::AssertionSuccess();
    }

    // Asks for the window at (x, y), of the window manager where one runs, and waits until the
    // server has it somewhere new.
    ::testing::AssertionResult MoveWindow(int x, int y)
    {
        const ScreenPoint before = ClientOrigin(run_.X(), window_);
        if (Xdotool(run_.DisplayName(), "windowmove -- " + std::to_string(window_) + " " + std::to_string(x) + " " +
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

// A pointer outside the window is brought in, as a clip keeps it in, and not left outside with
// the barriers' lines around it: put there by another program's jump while the hold is on, or
// there as the hold is taken (the focus given back from the keyboard, the lock turned on, the
// window moved away from it: across the screen's right and bottom edges, and to a place above
// and left of the screen, where the part on the screen is held).
TEST_F(XvfbMouseLock, APointerOutsideTheWindowIsBroughtIn)
{
    Display* x = run_.X();
    ExpectHeld("the start");
    // The game may bring it in before a look here could see it outside: the look after is the test.
    ASSERT_TRUE(PutPointer(50, 50));
    ExpectHeld("another program's jump to (50, 50) while held");
    ASSERT_TRUE(PutPointer(1000, 700));
    ExpectHeld("another program's jump to (1000, 700) while held");
    {
        const ::Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 100, 0, 0, 0);
        XMapWindow(x, other);
        XSync(x, False);
        // The game plays no pass without the focus: nothing to wait for until it has it again.
        ASSERT_EQ(Xdotool(run_.DisplayName(), "windowfocus --sync " + std::to_string(other)), 0);
        ASSERT_TRUE(PutPointer(50, 50));
        ASSERT_FALSE(PointerInWindow(x, window_));
        ExpectHeld("the focus given back from the keyboard with the pointer at (50, 50)");
        XDestroyWindow(x, other);
        XSync(x, False);
    }
    ASSERT_TRUE(PressKey(run_.DisplayName(), "F9"));
    ASSERT_TRUE(PlayPasses(run_, "the lock's key", kPassesToClip));
    ASSERT_TRUE(PutPointer(50, 50));
    ASSERT_TRUE(PressKey(run_.DisplayName(), "F9"));
    ExpectHeld("the lock's key again with the pointer at (50, 50)");
    // The last push left the pointer on the window's bottom edge, outside both places below.
    ASSERT_TRUE(MoveWindow(700, 500));
    ExpectHeld("a move across the screen's right and bottom edges");
    ASSERT_TRUE(MoveWindow(-100, -50));
    ExpectHeld("a move above and left of the screen");

    const Waited<int> status = run_.Close();
    ASSERT_TRUE(status.has_value()) << status.Why();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << StatusText(*status) << ": " << run_.ErrorText();
}

}  // namespace
}  // namespace xvfb_window_mouse_lock_test
