// The demo game's message and choice windows: their graphics (system type 10: the key-wait
// cursor, the choice's frame and its bar, written as BMP files), fourteen text colours in type
// 12, and the script of the greeting, a touch event on the start cell that runs after the
// greeter: font size 20, a Japanese message with a colour code and a ruby group, a two-line
// choice answered by a message of a built string (first line) or of a typed-in name shown in
// its colour (second line: the name's key-input line, with the name prompt beside it; Esc backs
// out of it with no message), then it marks itself answered and erases itself.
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
// 1 once the greeting is answered (either line, or the name's line backed out of). The save
// keeps it, and while it is 1 the greeting's second page, which starts nothing, stands on the
// start cell: the greeting comes once a game, not each time the field is entered anew or a load
// puts the hero on its cell.
inline constexpr int kDemoGreetingAnsweredVariable = 34;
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
// frame's border and the bar's colours in its two frames.
inline constexpr std::uint32_t kDemoKeyInputRgb = 0xFAF064;
inline constexpr std::uint32_t kDemoNameRgb = 0x78C8FF;
inline constexpr std::uint32_t kDemoFrameBorderRgb = 0xD8E0F0;
inline constexpr std::uint32_t kDemoBarRgb = 0x4060C0;
inline constexpr std::uint32_t kDemoBarSecondRgb = 0x5070D0;

// Where the windows stand. Every message and the key-input line stand in a band at the screen's
// foot, over the ground below the hero's row, with the message's key-wait cursor (always at
// y 460) under them; a choice stands in the open sky above, clear of the pictures, the hero and
// the map's events. The message's origin (its ruby shows some 10 pixels above it), the cursor's
// x, the choice's centre x and top, and the key-input line's origin.
inline constexpr int kDemoMessageX = 16;
inline constexpr int kDemoMessageY = 400;
inline constexpr int kDemoMessageCursorX = 320;
inline constexpr int kDemoChoiceCentreX = 320;
inline constexpr int kDemoChoiceTop = 180;
inline constexpr int kDemoKeyInputX = 40;
inline constexpr int kDemoKeyInputY = 404;

// A name's key-input line (the greeting's and the sign's) has room for this many bytes: eight
// Japanese characters. Once it is full each new key replaces the last character.
inline constexpr int kDemoNameBytes = 16;
// While the line is open the prompt stands under it, a text picture in its own colour (a row of
// type 12, and its red, green, blue) that goes when Enter takes the name.
inline constexpr int kDemoNamePromptPicture = 90;
inline constexpr int kDemoNamePromptX = kDemoKeyInputX;
inline constexpr int kDemoNamePromptY = kDemoKeyInputY + 30;
inline constexpr int kDemoNamePromptColour = 1;
inline constexpr std::uint32_t kDemoNamePromptRgb = 0xFFC878;

// Types 10 (the window graphics) and 12 (the text colours) of the system database; the database
// is given at least 13 types.
void AddDemoWindowTypes(GameDatabase& system);
// The window graphics' files: (name under the data folder, bytes).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoWindowPictures();
// The commands that put the windows in their places (system variables 1 to 5, 40 and 41); the
// frame counter runs them every frame, so a load or a new cycle keeps the places.
std::vector<EventCommand> DemoWindowPlaceCommands();
// The prompt as the player reads it, and the commands that ask for a name into string variable
// `target`: the prompt shown, the line opened (the script waits on it), the prompt erased, then
// `answer` (its indents counted from the line's) once Enter took a name. Esc closes the line as
// cancelled: the target gets back the name it held before (empty the first time) and `answer`
// is passed over.
std::string DemoNamePrompt();
std::vector<EventCommand> DemoNameEntryCommands(std::int32_t target, std::vector<EventCommand> answer,
                                                std::uint8_t indent = 0);
// The greeting's commands (without the list's end).
std::vector<EventCommand> DemoGreetingCommands();
// The greeting's first message, expanded as the window shows it (the codes in their coded form
// are not needed by its readers: this is the written text).
std::string DemoGreetingText();

}  // namespace toolkit
