// The built program as a player starts it, on a real X server (Xvfb) with SDL's x11 video and
// Mesa's GL: Xvfb's GL is a software rasteriser, so on the demo game it takes the software road
// of a machine without a graphics card, and the 3D mode when KELVARIN_RENDER=3d asks for it (it
// names the display road and why on the standard error when KELVARIN_REPORT_DISPLAY=1); each
// ends with status 0 when the window manager's close request reaches its window. Skipped where Xvfb cannot start or the program
// and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/built_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(XvfbPlayer, TheGameTakesTheRoadOfItsRendererAndEndsWhenTheWindowIsClosed)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    std::optional<XServer> server;
    Display* x = StartXServer(server, 1024, 768, {});
    if (x == nullptr) {
        GTEST_SKIP() << "Xvfb could not start here";
    }
    struct Connection {
        Display* x;
        ~Connection() { XCloseDisplay(x); }
    } connection{x};
    TempFolder folder;
    const fs::path game = folder.Path() / "demo";
    ASSERT_TRUE(WriteDemoGame(game));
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
        const fs::path errors = folder.Path() / (std::string("errors-") + (c.render != nullptr ? c.render : "unset") + ".txt");
        ChildLaunch launch = ProgramLaunch(game, folder.Path() / "runtime", errors);
        launch.set.push_back({"DISPLAY", *server->Display()});
        launch.set.push_back({"SDL_VIDEODRIVER", "x11"});
        launch.set.push_back({"KELVARIN_REPORT_DISPLAY", "1"});
        if (c.render != nullptr) {
            launch.set.push_back({"KELVARIN_RENDER", c.render});
        } else {
            launch.unset.push_back("KELVARIN_RENDER");
        }
        // Declared after the server and the connection: the program ends before them on every way out.
        ChildProcess program(launch);
        ASSERT_TRUE(program.Started());

        // The window, once the start has named its road (a slow machine and a sanitised build take
        // their time: up to two minutes).
        std::vector<::Window> windows;
        bool reported = false;
        std::optional<int> early;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!(reported && !windows.empty()) && !early.has_value() && std::chrono::steady_clock::now() < deadline) {
            early = program.WaitFor(milliseconds(100));
            reported = ReadWholeText(errors).find("display road:") != std::string::npos;
            windows = ClosableWindows(x);
        }
        ASSERT_FALSE(early.has_value()) << "the program ended by itself: " << ReadWholeText(errors);
        EXPECT_NE(ReadWholeText(errors).find(c.line), std::string::npos) << ReadWholeText(errors);
        if (c.render == nullptr) {
            EXPECT_NE(ReadWholeText(errors).find("is a software rasteriser"), std::string::npos) << ReadWholeText(errors);
        }
        ASSERT_FALSE(windows.empty()) << "no window appeared";
        for (::Window window : windows) {
            SendDeleteWindow(x, window);
        }
        const std::optional<int> status = program.WaitFor(kLongestChildWait);
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadWholeText(errors);
    }
}

}  // namespace
