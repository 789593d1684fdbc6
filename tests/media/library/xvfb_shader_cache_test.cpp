// The GL driver's disk cache of compiled shaders stays off in the built program unless the player
// turns it on: its thread, which the driver joins as the display closes, runs at the system's
// lowest priority, and beside busy processes it held the game's end for up to a minute. The
// cache is looked for in a folder of the test's own (MESA_SHADER_CACHE_DIR), where the driver
// makes it as it loads, before the program names its display road. Skipped where the program and
// the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/temp_folder.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/program_on_x.h"

namespace xvfb_shader_cache_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(XvfbShaderCache, TheDriverKeepsNoShaderCacheUnlessThePlayerTurnsItOn)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> player;  // the player's own switches
        bool cached;
    };
    const Case cases[] = {
        {"no switch set", {}, false},
        {"the player's switch", {{"MESA_SHADER_CACHE_DISABLE", "false"}}, true},
        {"the player's switch under its older name", {{"MESA_GLSL_CACHE_DISABLE", "false"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Before the program: it goes first, so nothing writes into the folder as it is removed.
        TempFolder cache;
        ProgramOnX run;
        ASSERT_X_SERVER_RUNS(run.X(), run.Server());
        std::vector<std::pair<std::string, std::string>> environment = c.player;
        environment.push_back({"MESA_SHADER_CACHE_DIR", cache.Path().string()});
        const std::string started = run.Start("", environment);
        ASSERT_EQ(started, "");
        EXPECT_EQ(!fs::is_empty(cache.Path()), c.cached) << run.ErrorText();
    }
}

}  // namespace
}  // namespace xvfb_shader_cache_test
