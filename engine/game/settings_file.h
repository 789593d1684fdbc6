// The settings file "Kelvarin.ini" in the start directory: the player's display and sound
// choices between runs. Read once before the library starts; written before it starts, once it
// has started and at exit (the game start and its shut-down).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The engine-wide values the reader fills and the writer reads in part.
struct SettingsValues {
    std::int32_t start = 0;
    std::int32_t softMode = 0;
    std::int32_t windowMode = 1;
    std::int32_t seAndBgm = 3;
    std::int32_t effectLevel = 0;
};

// The live values (what the last read gave; SetEffectLevel updates effectLevel): the session's.
SettingsValues& EngineSettings();

// The start directory (Windows form) the settings file lives in; the game start sets it. The
// file is named by its absolute path, so a later change of the current directory does not move it.
void SetSettingsDirectory(std::string windowsDirectory);
std::string SettingsFilePath();

// Reads the file into `out` (and the live values): 1 when it was read, -1 when it is missing
// (out then holds the values before reading with start -1).
int ReadSettingsFile(SettingsValues& out);
// The values a settings text gives (what ReadSettingsFile does after reading the bytes).
SettingsValues ParseSettingsText(std::string_view bytes);

// Writes the five lines with `start`, `softMode` and `effectLevel` and the live window mode and
// sound switches. The file is replaced whole or left as it was: false when it could not be.
bool WriteSettingsFile(std::int32_t start, std::int32_t softMode, std::int32_t effectLevel);
// The bytes WriteSettingsFile writes.
std::string FormatSettingsText(std::int32_t start, std::int32_t softMode, std::int32_t windowMode,
                               std::int32_t seAndBgm, std::int32_t effectLevel);
