// The handlers of the game-level command families: commands that act on the game's objects
// (windows, pictures, sound, the map's characters, saves, downloads) rather than only on the
// scripts, variables and databases. One file per family; each handler reaches the objects it
// drives through the game session (engine/game/game_session.h), never through the script host.
#pragma once

#include "engine/data/interpreter/event_interpreter.h"

// Sound: the sound reset.
bool ResetSoundCommand(EventInterpreter& interpreter);

// A command whose handler is not built yet: logs its code once a session and goes on.
bool PendingCommand(EventInterpreter& interpreter);
