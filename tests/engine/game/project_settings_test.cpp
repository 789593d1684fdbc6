// The frame factor the project's frame-rate byte gives: 60 divided by it, and 1 with a log line
// for a byte that would stop every step, wait and fade (above 60) or divide by 0.
#include "engine/game/project_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/media/core/log_fixture.h"

namespace {

class FrameFactorTest : public LogFixture {};

TEST_F(FrameFactorTest, AFrameRateAbove60IsReadAs60WithALogLine)
{
    const std::string line = "The frame-rate setting";
    struct Case {
        int frameRate;
        std::int32_t factor;
        bool logged;
    };
    const Case cases[] = {
        {60, 1, false}, {30, 2, false}, {1, 60, false}, {61, 1, true}, {120, 1, true}, {255, 1, true}, {0, 1, true},
    };
    std::size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameRate);
        ProjectSettings settings;
        settings.settingBytes[kSettingFrameRate] = static_cast<std::uint8_t>(c.frameRate);
        EXPECT_EQ(FrameFactorOf(settings), c.factor);
        const std::string log = LogBytes();
        std::size_t found = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++found;
        }
        EXPECT_EQ(found, lines + (c.logged ? 1 : 0));
        lines = found;
    }
    EXPECT_NE(LogBytes().find("The frame-rate setting 120 is outside 1 to 60: the game runs as at 60"),
              std::string::npos)
        << LogBytes();
}

}  // namespace
