// A window manager that ends under the running game, as a desktop's manager restarts or
// crashes: it had put the game's window in a frame of its own, the server puts the window back
// on the screen's root when the manager's connection goes, and the pointer barriers that hold
// the pointer in the window (the mouse lock, on from the start) are refused when the window next
// takes the focus. The display library's default for a refused request ends the process from
// inside the call; the game must play on through the focus and the lock's key (F9, off and on),
// ten times over, and then end in order at the close request: status 0, its settings written.
// The manager is twm, as a desktop runs it (scripts/install-deps.sh --tests installs it): it
// frames every window it manages. Skipped where the program and the demo writer are not built
// beside the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
#include "tests/support/start_settings.h"
#include "tests/support/temp_folder.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/program_on_x.h"

namespace xvfb_window_manager_end_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

constexpr const char* kTwm = "/usr/bin/twm";
constexpr int kManagerEnds = 10;
// The passes the game must play after each end, the focus and the lock's key.
constexpr std::int64_t kPassesAfter = 30;
constexpr int kReportEvery = 5;
// Between two looks at the X tree.
const auto kLook = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };

// The window's parent in the X tree, none when the window is gone.
std::optional<::Window> ParentOf(::Display* x, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

TEST(XvfbWindowManagerEnd, TheGamePlaysOnThroughItsWindowManagersEndAndEndsInOrder)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    ProgramOnX run({"/usr/bin/xdotool", kTwm});
    ASSERT_X_SERVER_RUNS(run.X(), run.Server());
    ASSERT_EQ(run.Start("", {{"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}}), "");
    ASSERT_FALSE(run.Windows().empty());
    const ::Window window = run.Windows().front();
    const ::Window root = DefaultRootWindow(run.X());
    const std::string display = run.DisplayName();

    // twm's fonts, the server's own: a bare server has no others.
    TempFolder folder;
    const fs::path rc = folder.Path() / "twmrc";
    std::ofstream(rc) << "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                         "IconManagerFont \"fixed\"\n";
    for (int end = 0; end < kManagerEnds; ++end) {
        SCOPED_TRACE("the window manager's end " + std::to_string(end + 1));
        {
            ChildLaunch launch;
            launch.arguments = {kTwm, "-f", rc.string()};
            launch.set = {{"DISPLAY", display}};
            // twm says what its fonts lack on its standard output, for every end.
            launch.output = (folder.Path() / "twm-output.txt").string();
            launch.errors = (folder.Path() / "twm-errors.txt").string();
            ChildProcess manager(launch);
            ASSERT_TRUE(manager.Started());
            ASSERT_TRUE(WaitUntil(
                "twm's frame around the game's window",
                [&] {
                    XSync(run.X(), False);
                    const std::optional<::Window> parent = ParentOf(run.X(), window);
                    return !manager.Running() || (parent.has_value() && *parent != root);
                },
                kLook));
            ASSERT_TRUE(manager.Running()) << ReadWholeText(folder.Path() / "twm-output.txt")
                                           << ReadWholeText(folder.Path() / "twm-errors.txt");
        }  // twm is ended by its pid here
        ASSERT_TRUE(WaitUntil(
            "the game's window back on the root after twm's end",
            [&] {
                XSync(run.X(), False);
                return ParentOf(run.X(), window) == std::optional<::Window>(root);
            },
            kLook));
        const std::int64_t before = PassesReported(run.Errors());
        // The focus as a click on the window gives it, then the lock off and on.
        ASSERT_EQ(Xdotool(display, "windowfocus --sync " + std::to_string(window)), 0);
        ASSERT_TRUE(PressKey(display, "F9"));
        ASSERT_TRUE(PressKey(display, "F9"));
        ASSERT_TRUE(WaitForLiveReport("the game's passes after the focus and the lock's key", run.Errors(),
                                      run.Program(),
                                      [&](const LiveMapReport& r) { return r.pass >= before + kPassesAfter; }))
            << run.ErrorText();
    }
    const Waited<int> status = run.Close();
    ASSERT_TRUE(status.has_value()) << status.Why();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << ": " << run.ErrorText();
    // The running program holds Start 1 in the file; the orderly end writes 0.
    const std::optional<SettingsRead> settings = ReadSettings(run.Game() / "Kelvarin.ini");
    ASSERT_TRUE(settings.has_value()) << ReadWholeText(run.Game() / "Kelvarin.ini");
    EXPECT_EQ(settings->start, 0) << "the orderly end writes the settings back";
}

}  // namespace
}  // namespace xvfb_window_manager_end_test
