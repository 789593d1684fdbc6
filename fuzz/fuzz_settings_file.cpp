// Fuzzes the settings-file reader with arbitrary texts: no read past the text, and a settings
// text written from what it read reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/game/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SettingsValues read = ParseSettingsText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = FormatSettingsText(read.start, read.softMode, read.windowMode, read.seAndBgm, read.effectLevel);
    const SettingsValues again = ParseSettingsText(written);
    // The digit keys hold one digit each, so they come back whole.
    if (again.start != read.start || again.softMode != read.softMode || again.windowMode != read.windowMode ||
        again.seAndBgm != read.seAndBgm || again.effectLevel != read.effectLevel) {
        std::abort();
    }
    return 0;
}
