// The map's background under the tiles and its fog above everything: an image from the system
// database (type 13, data = the id: item 0 the file, items 1 and 2 the scroll speeds, items 3 to
// 5 a plain colour) scrolling at its speeds, tiled twice each way over the screen. The ids, speeds
// and the fog's blend are the main interpreter's (system variables 61 to 68); an id below 0 shows
// nothing.
#pragma once

#include <cstdint>

#include "engine/game/drawing/map_draw_links.h"

struct BackgroundDrawer {
    std::int32_t loadedId = -1;
    std::int32_t group = -1;  // -1: no image
    std::int32_t width = 2, height = 2;
    std::int32_t colourRed = 0, colourGreen = 0, colourBlue = 0;
    std::int32_t colourId = -1;
    std::int32_t phaseX = 0, phaseY = 0;  // 1/8 pixel
    bool imageFreed = false;  // the cache was emptied since the image was taken from it
};

struct FogDrawer {
    std::int32_t loadedId = -1;
    std::int32_t group = -1;
    std::int32_t width = 2, height = 2;
    std::int32_t phaseX = 0, phaseY = 0;
    bool imageFreed = false;
};

// The graphic cache was emptied (a map entered, a load): the next draw loads the same image
// again and goes on at its phase, leaving the speeds as they are (a script's, which a save
// keeps, included). Only a new id starts over with the database's speeds.
void ForgetBackgroundImage(BackgroundDrawer& drawer);
void ForgetFogImage(FogDrawer& drawer);

// Takes up background id `id`. The image branch (`plainColour` false) loads the image, takes its
// speeds into the main interpreter's background speeds and sets loadedId; the plain-colour branch
// takes items 3 to 5 (black for an id below 0) and sets colourId.
void LoadBackground(BackgroundDrawer& drawer, const MapDrawLinks& links, bool plainColour);
// With effects on (level 1 or more) and the background detail at 0, a screen of the plain colour;
// otherwise the image, its phase moved by its speeds times the frame factor and by the shake.
void DrawBackground(BackgroundDrawer& drawer, const MapDrawLinks& links);

// Takes up the fog id: its image, and its speeds into the main interpreter's fog speeds.
void LoadFog(FogDrawer& drawer, const MapDrawLinks& links);
// Below effect level 2: the fog image with its blend (system variable 64: below 1 alpha, 1 add,
// 2 subtract, 3 and up multiply; 65 the parameter, taken into 0 to 255), its phase moved by its
// speeds divided by the frame factor and by the shake, placed against the map's scroll.
void DrawFog(FogDrawer& drawer, const MapDrawLinks& links);
