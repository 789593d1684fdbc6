// The settings file: the reader's rules on the texts a player or the settings program leaves,
// and the writer's exact bytes, written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/game/settings_file.h"
#include "platform/paths/windows_paths.h"
#include "tests/engine/support/game_state_reset.h"

namespace {

struct ParseCase {
    const char* text;
    SettingsValues expected;
};

TEST(SettingsFileTest, ParsesTheTextsAsTheRulesSay)
{
    const ParseCase cases[] = {
        // Spaces around the equals sign read as if they were not there.
        {"Start = 1\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0", {1, 0, 1, 3, 0}},
        // One character only after the other keys.
        {"Start=0\nSoftModeFlag=12\nWindowModeFlag=1\nSEandBGM=7\nEffectLevel=2", {0, 1, 1, 7, 2}},
        // Only EffectLevel: the defaults of a file that exists.
        {"EffectLevel=3", {0, 0, 0, 3, 3}},
        // Start's value runs to the line feed after it, not the text's first one.
        {"EffectLevel=4\nStart=25\nSoftModeFlag=1", {25, 1, 0, 3, 4}},
        // A non-digit behind a key reads as 0; a negative and a huge Start stay in range.
        {"Start=-1\nSoftModeFlag=x\nSEandBGM=", {-1, 0, 0, 0, 0}},
        {"Start=99999999999999\n", {2147483647, 0, 0, 3, 0}},
        // The text ends at a zero byte.
        {"EffectLevel=1\0EffectLevel=5", {0, 0, 0, 3, 1}},
        {"", {0, 0, 0, 3, 0}},
    };
    for (const ParseCase& c : cases) {
        const SettingsValues got = ParseSettingsText(c.text);
        EXPECT_EQ(got.start, c.expected.start) << c.text;
        EXPECT_EQ(got.softMode, c.expected.softMode) << c.text;
        EXPECT_EQ(got.windowMode, c.expected.windowMode) << c.text;
        EXPECT_EQ(got.seAndBgm, c.expected.seAndBgm) << c.text;
        EXPECT_EQ(got.effectLevel, c.expected.effectLevel) << c.text;
    }
}

TEST(SettingsFileTest, ReadsOnlyTheFirst511Bytes)
{
    const std::string text = std::string(505, '#').append("EffectLevel=4");
    EXPECT_EQ(ParseSettingsText(text).effectLevel, 0);
    EXPECT_EQ(ParseSettingsText(std::string(498, '#').append("EffectLevel=4")).effectLevel, 4);
}

class SettingsFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetGameState();
        folder_ = std::filesystem::temp_directory_path() / ("settings_file_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetSettingsDirectory(*platform::NativePathToWindows(folder_.string()));
        EngineSettings() = SettingsValues{};
    }
    void TearDown() override
    {
        SetSettingsDirectory("");
        EngineSettings() = SettingsValues{};
        std::filesystem::remove_all(folder_);
    }
    std::string FileBytes() const
    {
        std::ifstream in(folder_ / "Kelvarin.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder_;
};

TEST_F(SettingsFileOnDisk, AMissingFileIsTheFirstStartWithTheDefaults)
{
    SettingsValues values;
    EXPECT_EQ(ReadSettingsFile(values), -1);
    EXPECT_EQ(values.start, -1);
    EXPECT_EQ(values.softMode, 0);
    EXPECT_EQ(values.windowMode, 1);
    EXPECT_EQ(values.seAndBgm, 3);
    EXPECT_EQ(values.effectLevel, 0);
}

TEST_F(SettingsFileOnDisk, TheFirstWriteHoldsTheFiveLinesAndReadsBack)
{
    SettingsValues values;
    ReadSettingsFile(values);
    ASSERT_TRUE(WriteSettingsFile(1, 0, 0));
    EXPECT_EQ(FileBytes(), "Start=1\nSoftModeFlag=0\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0");
    EXPECT_EQ(ReadSettingsFile(values), 1);
    EXPECT_EQ(values.start, 1);
    EXPECT_EQ(values.windowMode, 1);
}

TEST_F(SettingsFileOnDisk, AWriteThatCannotBeDoneLeavesTheOldFile)
{
    ASSERT_TRUE(WriteSettingsFile(0, 1, 4));
    SetSettingsDirectory(*platform::NativePathToWindows((folder_ / "missing_folder").string()));
    EXPECT_FALSE(WriteSettingsFile(1, 0, 0));
    EXPECT_EQ(FileBytes(), "Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=4");
}

}  // namespace
