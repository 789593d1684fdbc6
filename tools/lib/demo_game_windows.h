// The demo game's message and choice windows: their graphics (system type 10: the key-wait
// cursor, the choice's frame and its bar, written as BMP files), fourteen text colours in type
// 12, and the script of the greeting, a touch event on the start cell that runs after the
// greeter: font size 20, a Japanese message with a colour code and a ruby group, a two-line
// choice answered by a message of a built string (first line) or of a typed-in name shown in
// its colour (second line), then it erases itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/event_script.h"
#include "engine/data/game_database.h"

namespace toolkit {

// The greeting's map event and the string variables its answers build.
inline constexpr int kDemoGreetingEvent = 3;
inline constexpr int kDemoGreetingBuiltVariable = 3000002;
inline constexpr int kDemoGreetingTypedVariable = 3000003;
// The window graphics' files under the data folder.
inline constexpr const char* kDemoMessageCursorGraphic = "Window\\MessageCursor.bmp";
inline constexpr const char* kDemoChoiceFrameGraphic = "Window\\ChoiceFrame.bmp";
inline constexpr const char* kDemoChoiceBarGraphic = "Window\\ChoiceBar.bmp";
// The choice's frame is 3 x 3 pieces of this many pixels a side.
inline constexpr int kDemoChoicePiece = 8;
// The text colour the typed-in name is shown in (a row of type 12), and its red, green, blue.
inline constexpr int kDemoTypedColour = 13;
inline constexpr std::uint32_t kDemoTypedColourRgb = 0xFFA040;
// The key-input line's text colour (row 10), the greeting's name colour (row 2), the choice
// frame's border and the bar's first row.
inline constexpr std::uint32_t kDemoKeyInputRgb = 0xFAF064;
inline constexpr std::uint32_t kDemoNameRgb = 0x78C8FF;
inline constexpr std::uint32_t kDemoFrameBorderRgb = 0xD8E0F0;
inline constexpr std::uint32_t kDemoBarRgb = 0x4060C0;

// Types 10 (the window graphics) and 12 (the text colours) of the system database; the database
// is given at least 13 types.
void AddDemoWindowTypes(GameDatabase& system);
// The window graphics' files: (name under the data folder, bytes).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoWindowPictures();
// The greeting's commands (without the list's end).
std::vector<EventCommand> DemoGreetingCommands();
// The greeting's first message, expanded as the window shows it (the codes in their coded form
// are not needed by its readers: this is the written text).
std::string DemoGreetingText();

}  // namespace toolkit
