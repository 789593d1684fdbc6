// Starts the engine's whole game session anew (the cycle's state, the loaded data, the run's
// values, the links), so that a test starts from a new game whatever ran before it.
#pragma once

#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"

namespace testing_support {

inline void ResetGameState() { StartGameSession(); }

// A fixture's first base: the session starts before the fixture's members are made, so a fake a
// member installs (a script host) stays installed and a member linked to the session's objects
// (a variable store) links to the live ones.
class FreshGameSession {
public:
    FreshGameSession() { StartGameSession(); }
};

// A store of a test's own over the live session's databases and main interpreter.
inline VariableStore StoreOnTheSession() { return VariableStore(LoadedData().Databases(), GetMainInterpreter()); }

}  // namespace testing_support
