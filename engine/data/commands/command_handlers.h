// The command handlers the table points to, one file per family of commands.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/data/interpreter/event_interpreter.h"

// Flow: loops, branch cases, labels and jumps, ending and erasing events, the title, the end of
// the game, the sound reset and waits.
bool LoopStartCommand(EventInterpreter& interpreter);
bool LoopBreakCommand(EventInterpreter& interpreter);
bool EndEventCommand(EventInterpreter& interpreter);
bool EraseMapEventCommand(EventInterpreter& interpreter);
bool BackToTitleCommand(EventInterpreter& interpreter);
bool EndGameCommand(EventInterpreter& interpreter);
bool LoopContinueCommand(EventInterpreter& interpreter);
bool NoOperationCommand(EventInterpreter& interpreter);
bool ResetSoundCommand(EventInterpreter& interpreter);
bool WaitFramesCommand(EventInterpreter& interpreter);
bool LabelCommand(EventInterpreter& interpreter);
bool JumpToLabelCommand(EventInterpreter& interpreter);
bool BranchCaseCommand(EventInterpreter& interpreter);
bool LoopEndCommand(EventInterpreter& interpreter);

// Variables.
bool VariableOperationCommand(EventInterpreter& interpreter);
// The integer assignment of the variable operation (and of the special-value command): the
// target's value `c` combined with `r` by assignment 0-8, a zero divisor shown and taken as 1;
// nothing to store for a code above 8.
std::optional<std::int32_t> AssignIntegers(const EventInterpreter& interpreter, int assignment, std::int32_t c,
                                           std::int32_t r);

// Databases.
bool DatabaseCommand(EventInterpreter& interpreter);

// A command whose handler is not built yet: logs its code once and goes on.
bool PendingCommand(EventInterpreter& interpreter);
