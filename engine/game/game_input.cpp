// The game's input pass.
#include "engine/game/game_input.h"

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/input_update.h"

void UpdateGameInput()
{
    const MainInterpreter& interpreter = GetMainInterpreter();
    KeyRepeatTiming timing;
    timing.delay = interpreter.keyRepeatDelay;
    timing.interval = interpreter.keyRepeatInterval;
    timing.frameFactor = GetGameSystem().frameFactor;
    // No replay is ever recorded yet, so none plays: the live devices are read.
    UpdateInputState(GetInputState(), nullptr, timing);
}
