// The game session's script host: the words are the live game system's, the map answers come
// from the current map, the key-input lines are the library's. Installed with the session.
#pragma once

#include "engine/data/interpreter/script_host.h"

// The host of the live session: one stateless object for the process, so a test that puts its
// own host in front of it can put this one back whatever sessions came and went.
ScriptHost& GameScriptHost();
