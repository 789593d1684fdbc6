/*
 * Tests the log file's on/off switch. Each case restarts the log, sets the switch and writes one
 * line, so only the value last given decides whether the line lands. When the switch is off before
 * the log starts, no log file is made at all.
 */
#include "media/window/log_output_setting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "media/core/log_fixture.h"
#include "media/media.h"

namespace {

using LogOutputSetting = LogFixture;

TEST_F(LogOutputSetting, LastValueGivenDecidesWhetherTheLogIsWritten)
{
    struct {
        int enabled;
        const char* logged;
    } cases[] = {
        {0, ""},
        {1, "0:x\r\n"},
        {0, ""},
        {-7, "0:x\r\n"},  // any non-zero value switches it on
    };
    // A written line ends in CR LF.
    for (const auto& c : cases) {
        InitLogFile();
        EXPECT_EQ(SetLogFileOutput(c.enabled), 0);
        OutputLogText("x\n");
        EXPECT_EQ(LogBytes(), c.logged) << c.enabled;
    }
}

TEST_F(LogOutputSetting, SwitchedOffBeforeTheLogStartsNoFileIsMade)
{
    std::filesystem::remove(folder_.Path() / "Log.txt");
    SetLogFileOutput(0);
    InitLogFile();
    AddLogFormat("%s", "never written");
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "Log.txt"));
}

}  // namespace
