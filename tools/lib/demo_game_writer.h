// Writes the demo game folder: the settings file, the three databases (map file name in system
// type 0, start place in type 7, text colours in type 12), the common events (one auto-run
// event that counts frames into normal variable 0, waiting one frame each time, and loads and
// saves slot 1 so the count goes on across runs), the tile sets
// and one 20 x 15 map. Used by tools/demo_game, run.sh and the tests of the game start.
#pragma once

#include <filesystem>
#include <string>

namespace toolkit {

struct DemoGameOptions {
    // Pack "Kelvarin\BasicData" into "Kelvarin\BasicData.data" with the game's archive key.
    bool archive = false;
    // When not empty: the frame counter downloads this URL once into "News\\" (under the game's
    // folder), its text into string variable kDemoDownloadTextVariable.
    std::string downloadUrl;
};

// The normal variable the demo's auto-run event counts frames into.
inline constexpr int kDemoFrameCounterVariable = 0;
// The demo's frame counter loads save slot 1 once a run and saves it every 600 frames; the guard
// (1 in every save) and the count's phase are these normal variables.
inline constexpr int kDemoSaveSlot = 1;
inline constexpr int kDemoSaveGuardVariable = 1;
inline constexpr int kDemoSavePhaseVariable = 2;
// The frame counter's party and map effects: every 120 frames, at phase 60 the hero's sprite is
// swapped, the map shakes and the view scrolls 3 cells right; at phase 0 the sprite and the view
// come back. The phase is this normal variable.
inline constexpr int kDemoEffectPhaseVariable = 4;
// The download's guard (1 once started; saves carry it) and the string variable of its text.
inline constexpr int kDemoDownloadGuardVariable = 3;
inline constexpr int kDemoDownloadTextVariable = 3000001;
inline constexpr int kDemoScrollCells = 3;
// The demo's map and start cell.
inline constexpr int kDemoStartMap = 0;
inline constexpr int kDemoStartX = 10;
inline constexpr int kDemoStartY = 7;

// Writes the game into `folder` (made when missing). False with a reason in `error` on failure.
bool WriteDemoGame(const std::filesystem::path& folder, const DemoGameOptions& options, std::string* error);

}  // namespace toolkit
