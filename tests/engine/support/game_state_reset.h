// Puts the engine's whole game session (the cycle's state and the loaded data) back to freshly
// made values, so that a test starts from a new game whatever ran before it.
#pragma once

#include "engine/game/game_session.h"

namespace testing_support {

inline void ResetGameState() { ResetGameSession(); }

}  // namespace testing_support
