// Puts the engine's global game state (main interpreter, game system, hero, input) back to
// freshly made values, so that a test starts from a new game whatever ran before it.
#pragma once

#include "engine/data/main_interpreter.h"
#include "engine/game/game_system.h"
#include "engine/game/input_state.h"
#include "engine/map/hero.h"

namespace testing_support {

inline void ResetGameState()
{
    GetMainInterpreter() = MainInterpreter();
    GetGameSystem() = GameSystem();
    GetHero() = Hero();
    GetInputState() = InputState();
}

}  // namespace testing_support
