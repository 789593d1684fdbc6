// What the map drawing is handed by the game that owns it: the map and the characters it draws,
// the game's words and databases it reads, the graphic cache it loads from, the table it draws
// through, and the draw of another feature it calls in its order (the pictures of the map layer). Every reference must outlive the map view that holds them.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/draw_calls.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/drawing/drawing_words.h"
#include "engine/game/drawing/graphic_cache.h"

// The other features' draws in the map's order; an empty one draws nothing.
struct MapDrawHooks {
    // The pictures of layer `layer` (0 with count 1: the map layer, the negative numbers).
    std::function<void(int layer, int count)> drawPictureLayer;
};

struct MapDrawLinks {
    CurrentMap& map;
    Hero& hero;
    MainInterpreter& interpreter;  // the effect level, the background and fog, the tone, the gauge and aim words
    const GameDatabase& systemDatabase;  // type 13: backgrounds and fogs; type 9: shadows
    GraphicCache& cache;
    const DrawCalls& calls;
    const DrawingWords& words;
    MapDrawHooks hooks;
    std::int32_t shadowSetting = 1;  // the project's shadow setting (byte 5): 1 draws shadows
};
