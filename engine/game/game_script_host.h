// The game session's script host: the words are the live game system's, the map answers come
// from the current map, the key-input lines are the library's. Installed with the session.
#pragma once

#include "engine/data/interpreter/script_host.h"

// The host of the live session (one for the process).
ScriptHost& GameScriptHost();
