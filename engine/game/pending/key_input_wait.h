// Stand-in for the poll of a waiting key-input command until the key-input command exists:
// the wait ends at once, so no script hangs on it. The key-input command replaces it.
#pragma once

class EventInterpreter;

void StepKeyInputWait(EventInterpreter& interpreter);
