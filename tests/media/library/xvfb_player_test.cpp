// The built program as a player starts it, on a real X server (Xvfb) with SDL's x11 video and
// Mesa's GL: Xvfb's GL is a software rasteriser, so on the demo game it takes the software road
// of a machine without a graphics card, and the 3D mode when KELVARIN_RENDER=3d asks for it (it
// names the display road and why on the standard error when KELVARIN_REPORT_DISPLAY=1); each
// ends with status 0 when the window manager's close request reaches its window. Skipped where Xvfb is not installed or the program
// and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_on_x.h"

namespace {

using namespace testing_support;

TEST(XvfbPlayer, TheGameTakesTheRoadOfItsRendererAndEndsWhenTheWindowIsClosed)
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
        const std::optional<int> status = run.Close();
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << run.ErrorText();
    }
}

}  // namespace
