// Reading and writing the settings file.
#include "engine/game/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>

#include "engine/base/system_services.h"
#include "engine/game/game_session.h"

namespace {

// Both the file read and the parse stop at this many bytes.
constexpr std::size_t kTextCapacity = 511;  // a longer file is cut there

// A decimal integer as the C runtime's atoi reads it (leading blanks, a sign, digits),
// saturating instead of overflowing.
std::int32_t ReadDecimal(std::string_view text)
{
    std::size_t at = 0;
    // Plain spaces are not skipped here because ParseSettingsText removes them first; a line feed
    // stops the number like any other non-digit.
    while (at < text.size() && (text[at] == '\t' || text[at] == '\r' || text[at] == '\v' || text[at] == '\f')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t value = 0;
    // The value is capped at INT32_MAX + 1 so that a negative text like "-2147483648" negates to
    // exactly INT32_MIN. The positive overflow is then cut to INT32_MAX, so "99999999999" gives
    // 2147483647.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) {
            value = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        value = std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

// The one-digit value behind "key=", or `fallback` when the key is not in the text.
std::int32_t ReadDigitKey(std::string_view text, std::string_view key, std::int32_t fallback)
{
    // Only the first occurrence of "key=" counts, and only one digit is read: "EffectLevel=12"
    // gives 1. A key followed by no digit gives 0, not `fallback`.
    const std::string pattern = std::string(key) + "=";
    const std::size_t found = text.find(pattern);
    if (found == std::string_view::npos) {
        return fallback;
    }
    const std::size_t at = found + pattern.size();
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        return text[at] - '0';
    }
    return 0;
}

}  // namespace

void SetSettingsDirectory(std::string windowsDirectory)
{
    Session().settingsDirectory = std::move(windowsDirectory);
}

std::string SettingsFilePath()
{
    const std::string& directory = Session().settingsDirectory;
    if (directory.empty()) {
        // With no directory set, the bare name is relative to whatever the current directory is.
        return "Kelvarin.ini";
    }
    // A directory already ending in a backslash gets no second one.
    if (directory.back() == '\\') {
        return directory + "Kelvarin.ini";
    }
    return directory + "\\Kelvarin.ini";
}

SettingsValues ParseSettingsText(std::string_view bytes)
{
    // The text ends at its first zero byte or at the buffer's size; spaces do not count.
    bytes = bytes.substr(0, std::min(bytes.size(), kTextCapacity));
    // When there is no zero byte, find returns npos and the min keeps the whole size.
    bytes = bytes.substr(0, std::min(bytes.size(), bytes.find('\0')));
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Spaces are dropped anywhere, even inside values: "Start = 1 2" reads as 12.
        if (c != ' ') {
            text += c;
        }
    }
    SettingsValues values;
    const std::string_view view(text);
    const std::size_t start = view.find("Start=");
    if (start == std::string_view::npos) {
        values.start = 0;
    } else {
        // The value runs to the line feed after the key, not to the text's first one.
        const std::size_t valueAt = start + 6;
        const std::size_t lineEnd = view.find('\n', valueAt);
        values.start = ReadDecimal(view.substr(valueAt, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                                          : lineEnd - valueAt));
    }
    // Missing keys give 0, except SEandBGM, which gives 3; windowMode's struct default of 1 is not
    // used here.
    values.softMode = ReadDigitKey(view, "SoftModeFlag", 0);
    values.windowMode = ReadDigitKey(view, "WindowModeFlag", 0);
    values.seAndBgm = ReadDigitKey(view, "SEandBGM", 3);
    values.effectLevel = ReadDigitKey(view, "EffectLevel", 0);
    return values;
}

int ReadSettingsFile(SettingsValues& out)
{
    // The read is capped at the same capacity as the parse.
    const std::optional<std::string> bytes = system_services::ReadWholeFile(SettingsFilePath(), kTextCapacity);
    if (!bytes) {
        // A missing or unreadable file replaces both `out` and the live values with the defaults,
        // with start -1.
        out = SettingsValues{};
        out.start = -1;
        EngineSettings() = out;
        return -1;
    }
    out = ParseSettingsText(*bytes);
    EngineSettings() = out;
    return 1;
}

std::string FormatSettingsText(std::int32_t start, std::int32_t softMode, std::int32_t windowMode,
                               std::int32_t seAndBgm, std::int32_t effectLevel)
{
    char text[160];
    // The longest result, with five 11-character values, is 114 bytes, well inside the 160-byte
    // buffer. No line feed follows the last line.
    const int length = std::snprintf(text, sizeof text, "Start=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d\nEffectLevel=%d",
                                     start, softMode, windowMode, seAndBgm, effectLevel);
    return std::string(text, static_cast<std::size_t>(length));
}

bool WriteSettingsFile(std::int32_t start, std::int32_t softMode, std::int32_t effectLevel)
{
    const SettingsValues& live = EngineSettings();
    // Window mode and the sound switches come from the live values, not from the caller.
    const std::string text = FormatSettingsText(start, softMode, live.windowMode, live.seAndBgm, effectLevel);
    return system_services::WriteFileReplacing(
        SettingsFilePath(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
