// What the save manager reaches of the running game: its parts, the game-wide steps around a
// load that installs a saved game, the run's replay and the names saves are written under. The
// game's root implements it over the live cycle; tests may give a recording one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/game/saves/game_state_record.h"
#include "engine/game/saves/replay.h"

// What lives for the run beside the save manager, which each game cycle makes anew.
struct SaveRunState {
    ReplayPlayback replay;
    // A save slot's variable write that would have reached the running game was dropped and
    // logged: the log says it once a run.
    bool droppedWriteLogged = false;
};

class SaveLiveGame {
public:
    virtual ~SaveLiveGame() = default;

    // The running game's parts (its replay part is the run's replay record).
    virtual GameStateParts LiveParts() = 0;
    // Before a saved game is read into the running game: the graphic cache emptied, every
    // graphic deleted, the after-load flag set, the map reset, the text fonts, the pictures and
    // the current music and background sound released.
    virtual void BeginApply() = 0;
    // After it: the loaded slot in system variable 25, the has-data flag (24) 1, the map's page
    // refresh asked for, the loaded effect level the settings' one too, the hero's shadow byte
    // from the interpreter, the screen graphics made anew.
    virtual void EndApply(std::int32_t slot) = 0;
    // A replay load: the game returns to the title, and the next cycle plays the replay.
    virtual void StartReplayCycle() = 0;

    virtual SaveRunState& RunState() = 0;
    // The start directory saves are named under, and the game's name every save carries.
    virtual std::string StartDirectory() = 0;
    virtual std::string GameName() = 0;
};
