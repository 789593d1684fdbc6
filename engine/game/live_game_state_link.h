// The game layer's side of the variable store's link: system variables and strings read from
// and written to the live game system, input, downloads and hero, and the properties of the
// hero and the current map's events. The game session installs it.
#pragma once

#include "engine/data/game_state_link.h"

// The one link over the live game state (the same object every time).
GameStateLink& LiveGameStateLink();
