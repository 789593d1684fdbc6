// The settings file the tests under Xvfb that end the program every way (its X server gone, a
// stop signal, a close request) start it with, and what its end wrote back: the running program
// holds Start 1 and effect level 0 in the file, so a failed start leaves those, and an orderly
// end writes Start 0 and the level back.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/built_program.h"

namespace testing_support {

// No first-start box, drawing as the program chooses, effect level 3.
inline constexpr const char* kStartSettings =
    "Start=0\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3\r\nEffectLevel=3";

// Writes kStartSettings as the settings file of the game in `game`, over the one there.
inline void WriteStartSettings(const std::filesystem::path& game)
{
    std::ofstream(game / "Kelvarin.ini", std::ios::binary | std::ios::trunc) << kStartSettings;
}

struct SettingsRead {
    int start = 0;
    int effectLevel = 0;
};

// Start and EffectLevel of the settings file `file`; none when either is missing.
inline std::optional<SettingsRead> ReadSettings(const std::filesystem::path& file)
{
    const std::string text = ReadWholeText(file);
    std::smatch start, level;
    if (!std::regex_search(text, start, std::regex("(^|\n)Start=(-?[0-9]+)")) ||
        !std::regex_search(text, level, std::regex("EffectLevel=([0-9])"))) {
        return std::nullopt;
    }
    return SettingsRead{std::stoi(start[2]), std::stoi(level[1])};
}

}  // namespace testing_support
