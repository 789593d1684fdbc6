// What a current map is handed by the game that owns it: the words it shares with the scripts
// and the hero control, the objects it reads, the settings of the project it uses and where it
// reports a data file it could not read. Every reference must outlive the map.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/data/common_event.h"
#include "engine/data/data_file_result.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/common_event_scripts.h"
#include "engine/data/interpreter/script_words.h"
#include "engine/map/map_words.h"

class Hero;
class MainInterpreter;
class VariableStore;
struct AnimationIntervals;
struct CollisionMemory;

// The project's settings the map reads.
struct MapSettings {
    std::int32_t tileSize = 16;    // T: a cell is T x T pixels, 64 x T precise units
    std::int32_t shakeScale = 16;  // setting byte 0 taken as a signed byte: scales the shake
    // What the characters read (setting bytes 1, 2, 7, 8 and 9).
    std::int32_t graphicDirections = 8;  // 8: sprites have diagonal graphics
    std::int32_t moveDirections = 8;     // 8 or 4: the random and toward-the-hero moves
    std::int32_t patterns = 3;           // 3 or 5 walking patterns
    std::int32_t halfCells = 0;          // 1: a step is two cells
    std::int32_t tallCharacters = 0;     // 1: every character also stands on the cell above
};

struct MapLinks {
    ScriptWords& words;                  // mapNumber, pageRefresh, frameFactor
    MapWords& mapWords;                  // restitution, landed, collided, near event
    MainInterpreter& mainInterpreter;    // its game mode halves bounces; its ceiling counter
    VariableStore& variables;            // the runners' conditions
    const GameDatabase& systemDatabase;  // map file names, loop and sound items (type 0)
    const CommonEventList& commonEvents;
    CommonEventScripts& commonEventScripts;  // their shared commands, which the runners run
    CollisionMemory& collision;          // the pixel collision's memory: lives for the run
    MapSettings settings;
    // Told each reader's result when a map is entered; empty: results are only returned.
    std::function<void(const DataFileResult&)> reportDataFile;
    // The hero the characters meet (blocks, is walked toward, starts events); null: no hero.
    Hero* hero = nullptr;
    // The animation intervals as this run has them; null: as the settings give them.
    AnimationIntervals* animationIntervals = nullptr;
};
