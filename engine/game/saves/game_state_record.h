// One whole game state and its serialisation: the parts a save body holds, in body order (the
// current map, the main interpreter's saved values, the variables, the hero, the pictures, the
// changeable database, the replay section), as the live game holds them or as a save slot's
// record keeps them. The save manager writes and reads them; nothing here opens a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/base/save_buffer.h"
#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/precise_collision.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/common_event_scripts.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/interpreter/script_words.h"
#include "engine/data/variable_store.h"
#include "engine/game/pictures/picture_list.h"
#include "engine/game/saves/replay.h"
#include "engine/map/map_words.h"

// The parts of one game state, by reference: the live game's or a record's. `replay` is where a
// read puts the replay section (the writer always writes an empty one).
struct GameStateParts {
    CurrentMap& map;
    MainInterpreter& interpreter;
    VariableStore& variables;
    Hero& hero;
    PictureList& pictures;
    GameDatabase& database;
    ReplayRecord& replay;
};

// A record's variables: over the game's system and user databases and the record's own
// changeable database and interpreter, dropping writes that would reach the running game. An
// assignment takes another store's values and keeps this store's links and its count of dropped
// writes; a record's copy is never made by copying these (it has parts of its own to link to).
class RecordVariables : public VariableStore {
public:
    RecordVariables(const DatabaseSet& databases, MainInterpreter& interpreter);
    RecordVariables(const RecordVariables&) = delete;
    RecordVariables& operator=(const RecordVariables& other);
};

// A record's map: what a save keeps of one (number, scroll, graphic names, flags, events, extra
// values), over words of its own; it is never entered, so it runs nothing. An assignment takes
// that part of another record's map and keeps this map's words and links.
class RecordMap {
public:
    // `interpreter`, `variables` and `systemDatabase` must outlive the map.
    RecordMap(MainInterpreter& interpreter, VariableStore& variables, const GameDatabase& systemDatabase);
    RecordMap(const RecordMap&) = delete;
    RecordMap& operator=(const RecordMap& other);

    CurrentMap& Map() { return holder_->map; }
    const CurrentMap& Map() const { return holder_->map; }

private:
    struct Holder {
        Holder(MainInterpreter& interpreter, VariableStore& variables, const GameDatabase& systemDatabase);
        ScriptWords words;
        MapWords mapWords;
        CollisionMemory collision;
        CommonEventList commonEvents;
        CommonEventScripts commonEventScripts;
        CurrentMap map;
    };
    std::unique_ptr<Holder> holder_;
};

// A game state kept apart from the running game: a save slot's. Its variables read the game's
// system and user databases and its own changeable database and interpreter; writes that would
// reach the running game (its system variables, its characters) are dropped. The assignment is
// the members' own, so a part added later travels with it: a part linked to the record's other
// parts keeps its links in its own assignment (as the variables and the map do). A copy is a fresh
// record over the same databases, then assigned, so its variables and map reach its own parts.
class GameStateRecord {
public:
    // A fresh game state, its hero made as a new game makes it; `systemDatabase` and
    // `userDatabase` must outlive it.
    GameStateRecord(GameDatabase& systemDatabase, GameDatabase& userDatabase);
    GameStateRecord(const GameStateRecord& other);
    GameStateRecord& operator=(const GameStateRecord& other) = default;

    MainInterpreter interpreter;
    GameDatabase database;
    RecordVariables variables;
    Hero hero;
    PictureList pictures;  // never shows anything
    ReplayRecord replay;

    // The record's map (RecordMap).
    CurrentMap& Map() { return map_.Map(); }
    const CurrentMap& Map() const { return map_.Map(); }

    GameStateParts Parts();
    // 1 once the record holds a game written to a file or read whole from one (the interpreter's
    // system slot 24, which travels with it).
    std::int32_t HasData() const { return interpreter.systemSlot24; }
    void SetHasData(std::int32_t value) { interpreter.systemSlot24 = value; }
    // Back to a fresh game state.
    void Reset();

private:
    RecordMap map_;
};

// Appends the game state of a body: segments 1 to 6 of `parts` and an empty replay section.
// False, with the buffer's overflow flag, when it does not fit the writable size.
bool SerializeGameState(const GameStateParts& parts, SaveBuffer& buffer);

// The whole save file of `parts` in `buffer`: the header, the first marker, the head with
// `gameName`, the game state and the end marker, scrambled with seeds drawn from
// `calendarSeconds`. False when the state does not fit the writable size.
bool BuildSaveFile(const GameStateParts& parts, std::string_view gameName, std::uint32_t calendarSeconds,
                   SaveBuffer& buffer);

// How a read state is taken.
enum class StateReading {
    kFill,   // into a record: the map not entered, the generator's state read and dropped
    kApply,  // into the live game: the map entered, the generator set to the saved state
};
// Reads segments 1 to 7 at the buffer's read cursor into `parts`. False, with the buffer's
// overflow flag, at the first segment that runs out or refuses its data; the parts read so far
// keep what they read.
bool RestoreGameState(GameStateParts& parts, SaveBuffer& buffer, StateReading reading);

// Resets the main interpreter's saved values and every value beside the running script to a new
// interpreter's, in place: the command list being run, its called child and its common events
// stay (a load from a script runs inside them; they end as the frame unwinds).
void ResetMainValuesInPlace(MainInterpreter& interpreter);
