// The project's fixed settings (tile size, frame rate, text and character settings, the game's
// name and font face) and the C runtime's random generator that picks the project's random id.
// Made with the game session; read by the game start, the map, the characters and the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The C runtime's generator: state * 214013 + 2531011, 15 bits from bit 16 on. Unseeded it
// starts at state 1.
class CRuntimeRandom {
public:
    explicit CRuntimeRandom(std::uint32_t seed = 1) : state_(seed) {}
    std::int32_t Next();

private:
    std::uint32_t state_;
};

struct ProjectSettings {
    std::int32_t randomId = 0;
    std::string firstText;
    std::string secondText;
    std::vector<std::uint8_t> settingBytes{16, 8, 8, 0, 60, 1, 0, 3, 0, 0, 0, 17, 6};
    std::vector<std::int32_t> secondContainer;
    // The game name, "0000-0000", a text of up to 12 characters, the font face (empty).
    std::vector<std::string> texts;
};

// The settings with the random id drawn from `random`.
ProjectSettings MakeProjectSettings(CRuntimeRandom& random);
// The session's settings, drawn from the unseeded generator when the session was made.
const ProjectSettings& GetProjectSettings();

// The frame factor F: 60 divided by the frame-rate byte. A byte above 60 would make F 0, so that
// no step, wait, fade or route ever ended, and 0 would divide by zero: a byte outside 1 to 60 is
// read as 60 (F = 1), with one log line.
std::int32_t FrameFactorOf(const ProjectSettings& settings);

// Byte indexes of the settings.
inline constexpr int kSettingTileSize = 0;  // also the map shake's scale, as a signed byte
inline constexpr int kSettingGraphicDirections = 1;
inline constexpr int kSettingMoveDirections = 2;
inline constexpr int kSettingMusicFileMode = 3;
inline constexpr int kSettingFrameRate = 4;
inline constexpr int kSettingShadows = 5;  // 1 draws the characters' shadows
inline constexpr int kSettingMidiMode = 6;
inline constexpr int kSettingPatterns = 7;
inline constexpr int kSettingHalfCells = 8;
inline constexpr int kSettingTallCharacters = 9;
