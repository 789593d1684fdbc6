// The key-input wait ends at once: see the header.
#include "engine/game/pending/key_input_wait.h"

#include "engine/data/interpreter/event_interpreter.h"

void StepKeyInputWait(EventInterpreter& interpreter)
{
    interpreter.waitKey = 0;
}
