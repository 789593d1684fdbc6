// What a current map is handed by the game that owns it: the words it shares with the scripts
// and the hero control, the objects it reads, the settings of the project it uses and where it
// reports a data file it could not read. Every reference must outlive the map.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/data/common_event.h"
#include "engine/data/data_file_result.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/script_words.h"
#include "engine/map/map_words.h"

class MainInterpreter;
class VariableStore;
struct CollisionMemory;

// The project's settings the map reads.
struct MapSettings {
    std::int32_t tileSize = 16;    // T: a cell is T x T pixels, 64 x T precise units
    std::int32_t shakeScale = 16;  // setting byte 0 taken as a signed byte: scales the shake
};

struct MapLinks {
    ScriptWords& words;                  // mapNumber, pageRefresh, frameFactor
    MapWords& mapWords;                  // restitution, landed, collided, near event
    MainInterpreter& mainInterpreter;    // its game mode halves bounces; its ceiling counter
    VariableStore& variables;            // the runners' conditions
    const GameDatabase& systemDatabase;  // map file names, loop and sound items (type 0)
    const CommonEventList& commonEvents;
    CollisionMemory& collision;          // the pixel collision's memory: lives for the run
    MapSettings settings;
    // Told each reader's result when a map is entered; empty: results are only returned.
    std::function<void(const DataFileResult&)> reportDataFile;
};
