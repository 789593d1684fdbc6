// Writes the demo game folder: the settings file, the three databases (map file names in system
// type 0, start place in type 7, text colours in type 12), the common events, the tile set, the
// tunes and the sound effects, and three maps: map 0, an empty 20 x 15 map; the start map 1, a
// 60 x 42 field with ground, walls, a platform, a tree, a pond and its events (a walker, a greeter
// on the start cell, a lamp and the door to the hall); and map 2, the hall
// (tools/lib/demo_game_hall.h) with its door back, a sign, a save point, a show and a crowd.
// Common event 0 runs in parallel: it gives the hero its sheet and loads save slot 1 once a run,
// downloads once when asked, counts the map updates into normal variable 0, sets variable 2 to
// (variable 0 / 120) mod 2, swaps the hero's sprite and shakes the map on its phase, saves slot 1
// every 600 updates when asked (DemoGameOptions::timedSave), plays the chime every 120, and puts
// the windows in their places every frame; common event 1 runs while variable 2 is 1 and counts
// into variable 4; common event 2 sets variable 6 to its argument + 100; common events 3 and 4
// are the player's input. The pictures the tile set and the events show are written too, with a
// sky, a fog and the hero's shadow that common event 0 shows (tools/lib/demo_game_images.h), and
// a greeting on the start cell shows the message and choice windows
// (tools/lib/demo_game_windows.h). Used by tools/demo_game, run.sh and the tests of the game
// start.
#pragma once

#include <filesystem>
#include <string>

namespace toolkit {

struct DemoGameOptions {
    // Pack "Kelvarin\BasicData" into "Kelvarin\BasicData.data" with the game's archive key.
    bool archive = false;
    // Leave out the fog and the other overlays over the map (for checks of the map's pixels).
    bool withoutOverlays = false;
    // Hold the sky still: its scroll speeds 0 and its picture of one colour. The sky moves once
    // per frame drawn, by its speeds and by the map's shake (the frame counter shakes the map
    // every 120 updates), so where a loaded machine leaves frames undrawn its place depends on
    // the machine's speed: tests that compare a real window with the headless frames of the same
    // passes hold it still.
    bool stillSky = false;
    // Leave out the pictures and their images (for checks that run the frame counter without
    // the library's fonts, which its text picture needs).
    bool withoutPictures = false;
    // Leave out the greeting's touch event (its windows hold the main interpreter): for the
    // tests that count frames of the map alone.
    bool withoutGreeting = false;
    // When not empty: the frame counter downloads this URL once into "News\\" (under the game's
    // folder), its text into string variable kDemoDownloadTextVariable.
    std::string downloadUrl;
    // The frame counter also saves slot 1 every 600 map updates (for the tests of saves that
    // carry a count from run to run). Off in the game as played: a player's save at the save
    // point must not be overwritten behind their back.
    bool timedSave = false;
    // When startMap is not -1: a new game starts on this map and cell instead of the start cell
    // (for tests that begin next to a door, the sign or the save point).
    int startMap = -1;
    int startX = 0;
    int startY = 0;
};

// The normal variable the demo's parallel common event counts the map updates into.
inline constexpr int kDemoFrameCounterVariable = 0;
// The demo's frame counter loads save slot 1 once a run (and, with DemoGameOptions::timedSave,
// saves it every 600 frames); the guard (1 in every save) and the count's phase are these normal
// variables.
inline constexpr int kDemoSaveSlot = 1;
inline constexpr int kDemoSaveGuardVariable = 14;
inline constexpr int kDemoSavePhaseVariable = 11;
// The frame counter's party and map effects: every 120 map updates, at phase 60 the hero's sprite is
// swapped and the map shakes; at phase 0 the sprite comes back. The phase is this normal variable.
// The view is left to follow the hero.
inline constexpr int kDemoEffectPhaseVariable = 12;
// The download's guard (1 once started; saves carry it) and the string variable of its text.
inline constexpr int kDemoDownloadGuardVariable = 15;
inline constexpr int kDemoDownloadTextVariable = 3000001;
// The demo's start map and cell.
inline constexpr int kDemoStartMap = 1;
inline constexpr int kDemoStartX = 14;
inline constexpr int kDemoStartY = 35;
// The start map's size, its events' ids and its tile set's plain chips. Its ground, rows 36 down,
// lies under the hero's row deep enough that the view, held at the map's foot, shows it below the
// hero as a band for the windows (the message's key-wait cursor shows at y 460).
inline constexpr int kFieldWidth = 60;
inline constexpr int kFieldHeight = 42;
inline constexpr int kDemoWalkerEvent = 0;
inline constexpr int kDemoGreeterEvent = 1;
inline constexpr int kDemoLampEvent = 2;
// The player's input in the demo: the hero's map cell in variables 7 and 8 (a map cell is two of
// the cells the events stand on and the map report gives, so the hero's cell divided by 2), the
// last keyboard key pressed in 9 and the count of keys pressed in 10.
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
// The chips the door, the sign and the save point show (plain chips of the field's sheet).
inline constexpr int kFieldDoorChip = 4;
inline constexpr int kFieldSignChip = 7;
inline constexpr int kFieldSavePointChip = 6;

// The second map, the hall: map 2, "MapData\\Hall.mps", 40 x 32 cells, ground on rows 26 to 31
// (deep for the windows' band, as on the field); the hero rests on row 25. It plays its own tune,
// shows ten pictures (numbers 10 to 19: one that moves, fades and turns, one that shows variable
// kDemoHallRoundVariable, eight still ones) and tints the screen, and holds twenty characters on
// platforms above the hero's row.
inline constexpr int kDemoHallMap = 2;
inline constexpr int kHallWidth = 40;
inline constexpr int kHallHeight = 32;
inline constexpr int kDemoHallWalkRow = 25;
// The doors, the sign and the save point are touch events that stand one cell above the hero's
// row (on a foot or a post of map chips): each starts as the hero comes within about a cell of it
// sideways and at most three cells above the ground, so a low throw that passes it starts it in
// flight, and a hero that comes down beside it starts it there. Each stands at the foot of a wall
// that a low throw towards it ends against. While an event runs the hero hangs where it was, and
// flies on when it ends.
// The door on the field and where it puts the hero in the hall; the door back in the hall and
// where it puts the hero on the field. Each door stands against its map's left wall (columns 0 to
// the door's column - 1), and each arrival cell lies well clear of the door the hero arrives by.
inline constexpr int kDemoFieldDoorEvent = 4;
inline constexpr int kDemoFieldDoorX = 2;
inline constexpr int kDemoFieldDoorY = kDemoStartY - 1;
inline constexpr int kDemoHallArrivalX = 9;
inline constexpr int kDemoHallArrivalY = kDemoHallWalkRow;
inline constexpr int kDemoHallDoorEvent = 0;
inline constexpr int kDemoHallDoorX = 2;
inline constexpr int kDemoHallDoorY = kDemoHallWalkRow - 1;
inline constexpr int kDemoFieldArrivalX = 9;
inline constexpr int kDemoFieldArrivalY = kDemoStartY;
// The sign and the save point in the hall. The sign stands at the foot of a wall
// kDemoHallWallHeight cells high and two wide, which a low throw to the right from the arrival
// ends against; a high throw clears the wall, and from beyond it a low throw to the right ends
// against the hall's right wall, at the save point. The sign asks for a name on the key-input
// line into string variable kDemoSignNameVariable and greets it in the next message (Esc cancels:
// the old name stays and no greeting follows); the save point saves slot kDemoSaveSlot, flashes
// the screen, plays the bell, counts the saves in normal variable kDemoSaveCountVariable and
// says "セーブしました。".
inline constexpr int kDemoSignEvent = 1;
inline constexpr int kDemoSignX = 17;
inline constexpr int kDemoSignY = kDemoHallWalkRow - 1;
inline constexpr int kDemoHallWallX = kDemoSignX + 1;
inline constexpr int kDemoHallWallHeight = 4;
inline constexpr int kDemoSavePointEvent = 2;
inline constexpr int kDemoSavePointX = 33;
inline constexpr int kDemoSavePointY = kDemoHallWalkRow - 1;
inline constexpr int kDemoSignNameVariable = 3000004;
// 1 once the sign has asked for a name, answered or cancelled: from then on the sign stands
// silent, so that a throw past it (or a hero coming to rest beside it again) is not held for its
// question once more.
inline constexpr int kDemoSignReadVariable = 33;
inline constexpr int kDemoSaveCountVariable = 31;
// 1 only inside the save the save point writes: a load puts the hero back beside the save point,
// whose touch at the load this swallows, so that loading does not save again. The save point's
// watch (an event of its own) clears it once the hero is off the save point's column, reading the
// hero's cell x into the second variable, so the next visit saves.
inline constexpr int kDemoSavePointLoadedVariable = 32;
inline constexpr int kDemoSavePointHeroXVariable = 35;
// The hall's show (a parallel event) and its round count, which picture 11 shows.
inline constexpr int kDemoHallShowEvent = 3;
inline constexpr int kDemoHallRoundVariable = 30;
// The crowd: events kDemoHallCrowdFirstEvent on, with the walker's and the hero's sheets.
inline constexpr int kDemoHallCrowdFirstEvent = 4;
inline constexpr int kDemoHallCrowdCount = 20;
// The save point's watch, after the crowd.
inline constexpr int kDemoSavePointWatchEvent = kDemoHallCrowdFirstEvent + kDemoHallCrowdCount;
// The hall's pictures.
inline constexpr int kDemoHallFirstPicture = 10;
inline constexpr int kDemoHallPictureCount = 10;
inline constexpr int kDemoHallMovingPicture = 10;
inline constexpr int kDemoHallTextPicture = 11;

// Writes the game into `folder` (made when missing). False with a reason in `error` on failure.
bool WriteDemoGame(const std::filesystem::path& folder, const DemoGameOptions& options, std::string* error);

}  // namespace toolkit
