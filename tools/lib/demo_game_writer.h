// Writes the demo game folder: the settings file, the three databases (map file names in system
// type 0, start place in type 7, text colours in type 12), the common events, the tile set and
// two maps: map 0, an empty 20 x 15 map, and the start map 1, a 60 x 40 field with ground,
// walls, a platform, a tree, a pond and three events (a walker, a greeter on the start cell and
// a lamp). Common event 0 runs in parallel and counts the map updates into normal variable 0,
// and sets variable 2 to (variable 0 / 120) mod 2; common event 1 runs while variable 2 is 1
// and counts into variable 4; common event 2 sets variable 6 to its argument + 100. The pictures
// the tile set and the events show are written too, with a sky and a fog in system type 13 that
// common event 0 shows (tools/lib/demo_game_images.h). Used by tools/demo_game, run.sh and the
// tests of the game start.
#pragma once

#include <filesystem>
#include <string>

namespace toolkit {

struct DemoGameOptions {
    // Pack "Kelvarin\BasicData" into "Kelvarin\BasicData.data" with the game's archive key.
    bool archive = false;
    // Leave out the fog and the other overlays over the map (for checks of the map's pixels).
    bool withoutOverlays = false;
};

// The normal variable the demo's parallel common event counts the map updates into.
inline constexpr int kDemoFrameCounterVariable = 0;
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
