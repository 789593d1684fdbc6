// A window manager that ends under the running game, as a desktop's manager restarts or
// crashes: it had put the game's window in a frame of its own, and the window goes back on the
// screen's root when the manager's connection goes. The mouse lock (on from the start) must hold
// the pointer in the window where it is then, after the focus and the lock's key (F9, off and
// on), ten times over. Then a request the server refuses, as a manager can bring about: it hides
// the frame the window is in and offers the window the focus, which the window takes and the
// server refuses for a window not shown. The display library's default for a refused request
// ends the process from inside the call; the game must log the refusal, play on and hold the
// pointer again once it has the focus, and then end in order at the close request: status 0,
// its settings written. The manager is twm, as a desktop runs it (scripts/install-deps.sh
// --tests installs it). Skipped where the program and the demo writer are not built beside the
// test program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
#include "tests/support/start_settings.h"
#include "tests/support/temp_folder.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/pointer_hold.h"
#include "tests/support/program_on_x.h"
#include "tests/support/twm_on_x.h"

namespace xvfb_window_manager_end_test {
namespace {

using namespace testing_support;

constexpr int kManagerEnds = 10;
// The passes the game must play after each change: two of its clips of the pointer and more.
constexpr std::int64_t kPassesAfter = 30;

// What a window manager does when it hides a window's frame (as it does to make an icon of it)
// and offers the window the focus all the same: the window is put in a frame never shown and
// offered the focus. The frame, for the test to put the window back on the root.
::Window OfferTheFocusInAHiddenFrame(::Display* x, ::Window window)
{
    const ::Window root = DefaultRootWindow(x);
    const ::Window hidden = XCreateSimpleWindow(x, root, 0, 0, kWindowWidth, kWindowHeight, 0, 0, 0);
    XReparentWindow(x, window, hidden, 0, 0);
    SendWindowManagerMessage(x, window, "WM_TAKE_FOCUS");
    XSync(x, False);
    return hidden;
}

TEST(XvfbWindowManagerEnd, TheGamePlaysOnThroughItsWindowManagersEndAndARefusedRequestAndEndsInOrder)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool", kTwm});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    // No greeting: its choice puts the pointer on its line as it opens, which a push could meet.
    ASSERT_EQ(run.Start("--no-greeting", {{"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}}), "");
    ASSERT_FALSE(run.Windows().empty());
    const ::Window window = run.Windows().front();
    const std::string display = run.DisplayName();

    TempFolder folder;
    for (int end = 0; end < kManagerEnds; ++end) {
        SCOPED_TRACE("the window manager's end " + std::to_string(end + 1));
        TwmOnX twm(display, folder.Path());
        ASSERT_TRUE(twm.Frames(run.X(), window));
        ASSERT_TRUE(twm.End(SIGTERM, run.X(), window));
        ASSERT_TRUE(FocusAndPlay(run, window, "the focus", kPassesAfter));
        ASSERT_TRUE(PressKey(display, "F9"));
        ASSERT_TRUE(PressKey(display, "F9"));
        ASSERT_TRUE(FocusAndPlay(run, window, "the lock's key twice", kPassesAfter));
        EXPECT_TRUE(HeldAtTheEdges(PushPointerToEachEdge(run.X(), display, window)));
    }

    const ::Window hidden = OfferTheFocusInAHiddenFrame(run.X(), window);
    const std::string refusal = "display: the server refused a request, the game goes on: BadMatch";
    ASSERT_TRUE(WaitWhileRunning("the refusal of the focus in a hidden frame, in the log", run.Program(),
                                 [&] { return run.ErrorText().find(refusal) != std::string::npos; }))
        << run.ErrorText();
    XReparentWindow(run.X(), window, DefaultRootWindow(run.X()), 100, 100);
    XDestroyWindow(run.X(), hidden);
    XSync(run.X(), False);
    ASSERT_TRUE(FocusAndPlay(run, window, "the refusal", kPassesAfter));
    EXPECT_TRUE(HeldAtTheEdges(PushPointerToEachEdge(run.X(), display, window))) << "after the refusal";

    const Waited<int> status = run.Close();
    ASSERT_TRUE(status.has_value()) << status.Why();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << StatusText(*status) << ": " << run.ErrorText();
    // The running program holds Start 1 in the file; the orderly end writes 0.
    const std::optional<SettingsRead> settings = ReadSettings(run.Game() / "Kelvarin.ini");
    ASSERT_TRUE(settings.has_value()) << ReadWholeText(run.Game() / "Kelvarin.ini");
    EXPECT_EQ(settings->start, 0) << "the orderly end writes the settings back";
}

}  // namespace
}  // namespace xvfb_window_manager_end_test
