// One running game's state in two parts: what each game cycle makes anew (GameCycle) and what
// is loaded once at start-up (LoadedGameData). The engine's Get*() accessors forward here; a
// new cycle is one assignment of a fresh GameCycle.
#pragma once

#include "engine/base/save_buffer.h"
#include "engine/data/common_event.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/download_state.h"
#include "engine/game/game_system.h"
#include "engine/game/input_state.h"
#include "engine/map/hero.h"

// The parts a game cycle makes anew, copied member by member.
struct GameCycleParts {
    MainInterpreter mainInterpreter;
    GameSystem gameSystem;
    VariableStore variables{&mainInterpreter};
    Hero hero;
    InputState input;
    SaveBuffer saveBuffer;
    DownloadState downloads;
};

// A game cycle's state. Moving one in keeps its variable store linked to its own main
// interpreter, never to the one it came from.
class GameCycle : public GameCycleParts {
public:
    GameCycle() = default;
    GameCycle(GameCycle&& other) noexcept;
    ~GameCycle();
    GameCycle& operator=(GameCycle&& other) noexcept;
    GameCycle(const GameCycle&) = delete;
    GameCycle& operator=(const GameCycle&) = delete;
};

// What is loaded once at start-up: the three databases and the common events.
struct LoadedGameData {
    GameDatabase systemDatabase;
    GameDatabase userDatabase;
    GameDatabase changeableDatabase;
    CommonEventList commonEvents;
};

// The live state. The first use installs the game layer's link for the variable store.
GameCycle& CurrentGameCycle();
LoadedGameData& LoadedData();

// Starts a new game cycle: every part of the cycle made anew.
void StartNewGameCycle();
// Makes the whole session anew, the loaded data included (tests start each case from here).
void ResetGameSession();

// The live save buffer (one save or load at a time).
SaveBuffer& GetSaveBuffer();
