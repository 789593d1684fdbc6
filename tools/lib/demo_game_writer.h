// Writes the demo game folder: the settings file, the three databases (map file names in system
// type 0, start place in type 7, text colours in type 12), the common events, the tile set, the
// tune and the chime, and two maps: map 0, an empty 20 x 15 map, and the start map 1, a 60 x 40
// field with ground, walls, a platform, a tree, a pond and three events (a walker, a greeter on
// the start cell and a lamp). Common event 0 runs in parallel: it loads save slot 1 once a run,
// downloads once when asked, counts the map updates into normal variable 0, sets variable 2 to
// (variable 0 / 120) mod 2, swaps the hero's sprite, shakes and scrolls on its phase, saves slot
// 1 every 600 updates and plays the chime every 120; common event 1 runs while variable 2 is 1
// and counts into variable 4; common event 2 sets variable 6 to its argument + 100; common
// events 3 and 4 are the player's input. The pictures the tile set and the events show are
// written too, with a sky and a fog in system type 13 that common event 0 shows
// (tools/lib/demo_game_images.h), and a greeting on the start cell shows the message and choice
// windows (tools/lib/demo_game_windows.h). Used by tools/demo_game, run.sh and the tests of the
// game start.
#pragma once

#include <filesystem>
#include <string>

namespace toolkit {

struct DemoGameOptions {
    // Pack "Kelvarin\BasicData" into "Kelvarin\BasicData.data" with the game's archive key.
    bool archive = false;
    // Leave out the fog and the other overlays over the map (for checks of the map's pixels).
    bool withoutOverlays = false;
    // Leave out the pictures and their images (for checks that run the frame counter without
    // the library's fonts, which its text picture needs).
    bool withoutPictures = false;
    // Leave out the greeting's touch event (its windows hold the main interpreter): for the
    // tests that count frames of the map alone.
    bool withoutGreeting = false;
    // When not empty: the frame counter downloads this URL once into "News\\" (under the game's
    // folder), its text into string variable kDemoDownloadTextVariable.
    std::string downloadUrl;
};

// The normal variable the demo's parallel common event counts the map updates into.
inline constexpr int kDemoFrameCounterVariable = 0;
// The demo's frame counter loads save slot 1 once a run and saves it every 600 frames; the guard
// (1 in every save) and the count's phase are these normal variables.
inline constexpr int kDemoSaveSlot = 1;
inline constexpr int kDemoSaveGuardVariable = 14;
inline constexpr int kDemoSavePhaseVariable = 11;
// The frame counter's party and map effects: every 120 map updates, at phase 60 the hero's sprite is
// swapped, the map shakes and the view scrolls 3 cells right; at phase 0 the sprite and the view
// come back. The phase is this normal variable.
inline constexpr int kDemoEffectPhaseVariable = 12;
// The download's guard (1 once started; saves carry it) and the string variable of its text.
inline constexpr int kDemoDownloadGuardVariable = 15;
inline constexpr int kDemoDownloadTextVariable = 3000001;
inline constexpr int kDemoScrollCells = 3;
// The demo's start map and cell.
inline constexpr int kDemoStartMap = 1;
inline constexpr int kDemoStartX = 8;
inline constexpr int kDemoStartY = 35;
// The start map's size, its events' ids and its tile set's plain chips.
inline constexpr int kFieldWidth = 60;
inline constexpr int kFieldHeight = 40;
inline constexpr int kDemoWalkerEvent = 0;
inline constexpr int kDemoGreeterEvent = 1;
inline constexpr int kDemoLampEvent = 2;
// The player's input in the demo: the hero's cell in variables 7 and 8, the last keyboard key
// pressed in 9 and the count of keys pressed in 10.
inline constexpr int kDemoHeroXVariable = 7;
inline constexpr int kDemoHeroYVariable = 8;
inline constexpr int kDemoKeyCodeVariable = 9;
inline constexpr int kDemoKeyCountVariable = 10;
inline constexpr int kFieldWallChip = 0;
inline constexpr int kFieldPlatformChip = 1;
inline constexpr int kFieldTrunkChip = 2;
inline constexpr int kFieldTreeTopChip = 3;
inline constexpr int kFieldLampOffChip = 5;
inline constexpr int kFieldLampOnChip = 6;
inline constexpr int kFieldChipCount = 8;

// Writes the game into `folder` (made when missing). False with a reason in `error` on failure.
bool WriteDemoGame(const std::filesystem::path& folder, const DemoGameOptions& options, std::string* error);

}  // namespace toolkit
