// The demo game's pictures and the game data that names them: the field's chip sheet and pond
// autotile, the walker's sprite sheet and the hero's two, a shadow (system type 9), the sky and the
// fog (system type 13, data 0 and 1), the hero's four effect images, and the commands of the frame-counter common event that
// show them. Every picture is a BMP file: the program decodes images by their bytes, whatever
// the name. Used by the demo game writer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/game_database.h"
#include "engine/data/interpreter/command_list.h"

namespace toolkit {

inline constexpr const char* kDemoChipGraphic = "MapChip\\Field.bmp";
inline constexpr const char* kDemoPondGraphic = "MapChip\\Pond.bmp";
inline constexpr const char* kDemoWalkerSheet = "CharaChip\\Walker.bmp";
// The two sheets the frame counter's party command swaps the hero between.
inline constexpr const char* kDemoHeroSheet = "CharaChip\\Hero.bmp";
inline constexpr const char* kDemoHeroSheetB = "CharaChip\\HeroB.bmp";
inline constexpr const char* kDemoShadow = "CharaChip\\Shadow.bmp";
inline constexpr const char* kDemoSky = "Picture\\Sky.bmp";
inline constexpr const char* kDemoFog = "Picture\\Fog.bmp";
// The colour of a still sky (DemoGameOptions::stillSky), 0x00RRGGBB.
inline constexpr std::uint32_t kDemoStillSkyRgb = 0x6496E6;

// The chips are 16 x 16, eight in a row of the sheet; the walker's sheet is 6 x 4 cells of
// 24 x 32, each cell keyed round its figure.
inline constexpr int kDemoTile = 16;
inline constexpr int kDemoSheetCellWidth = 24;
inline constexpr int kDemoSheetCellHeight = 32;

// The colour of the plain chip `chip` at pixel (x, y) of its cell, 0x00RRGGBB.
std::uint32_t DemoChipColour(int chip, int x, int y);
// The colour of quarter pixel (x, y) of the pond's autotile sheet (48 x 160: three frames of
// two 8-pixel columns, twenty 8-pixel rows), 0x00RRGGBB.
std::uint32_t DemoPondColour(int x, int y);
// The colour of pixel (x, y) of the sky (640 x 480, unless DemoGameOptions::stillSky), 0x00RRGGBB.
std::uint32_t DemoSkyColour(int x, int y);
// The figure colour of cell `cell` (0-based, row by row) of the walker's sheet, 0x00RRGGBB.
std::uint32_t DemoWalkerColour(int cell);

// Each picture as (path under the data folder with "\\", BMP bytes); with `stillSky` the sky is
// of one colour, kDemoStillSkyRgb.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> DemoPictures(bool stillSky = false);

// System type 9 (the shadow, data 1) and type 13 (data 0 the sky, data 1 the fog) added to `db`;
// with `stillSky` the sky's scroll speeds are 0.
void AddDemoBackdrops(GameDatabase& db, bool stillSky = false);

// The hero's shadow: data kDemoShadowNumber of system type 9, a dark band of this colour at the
// foot of each cell of its sheet.
inline constexpr int kDemoShadowNumber = 1;
inline constexpr std::uint32_t kDemoShadowRgb = 0x1E1E28;

// What the frame-counter common event sets each frame: the sky (system variable 66 = 0), the
// hero's shadow (36 = kDemoShadowNumber) and, unless left out, the fog (61 = 1) at a light
// parameter (65 = 48).
CommandList DemoBackdropCommands(bool withFog);

}  // namespace toolkit
