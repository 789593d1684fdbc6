// The map's three tile layers on the screen: pass 0 draws the chips below the characters, pass 1
// the upper chips (flag 0x10) above them, plain chips as cells of the chip graphic and autotiles
// as four animated quarters. Only the 42 x 32 cells in view are visited; the map repeats on the
// screen whether it loops or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game/drawing/map_draw_links.h"

class TileLayerDrawer {
public:
    // A copy of the map's tiles and upper-chip flags as they are now (the map view is made anew
    // when the map changes); the graphics' names start empty, so the first pass loads them.
    explicit TileLayerDrawer(const CurrentMap& map);

    // The copy of the tiles, layer by layer, column by column: tile (layer, x, y) at
    // (layer x width + x) x height + y.
    std::int32_t width = 0, height = 0;
    std::vector<std::int32_t> tiles;
    std::string chipGraphicName;
    std::array<std::string, kAutotileGraphicCount> autotileGraphicNames;
    std::int32_t chipGroup = -1;
    std::array<std::int32_t, kAutotileGraphicCount> autotileGroups{-1, -1, -1, -1, -1, -1, -1};
    std::array<std::int32_t, kAutotileGraphicCount> autotileFrames{};  // the graphic's width / T
    std::vector<std::uint8_t> upperChip;  // per chip index: drawn in pass 1
    std::array<std::uint8_t, kAutotileGraphicCount> autotileLoaded{};
    std::int32_t animStep = 0;
    std::int32_t viewX = 0, viewY = 0;  // the view's top-left corner in pixels, set each frame
};

// Draws pass 0 or 1 (pass 1 sees the shake taken off the view twice, as the view keeps pass 0's).
// Loads the chip and autotile graphics first when the map's names differ from the drawer's. A
// negative tile number in view shows its message box ("Error!") and ends the library and then
// the program with status 1, as a missing map does.
void DrawTileLayer(TileLayerDrawer& drawer, const MapDrawLinks& links, int pass);
