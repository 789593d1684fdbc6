// The handlers of the command families that touch only the scripts, variables and databases:
// flow, variables, databases. One file per family; the game's command table
// (engine/game/commands/command_table.cpp) points to them beside the game-level families.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/data/interpreter/event_interpreter.h"

// Flow: loops, branch cases, labels and jumps, ending and erasing events, the title, the end of
// the game and waits.
bool LoopStartCommand(EventInterpreter& interpreter);
bool LoopBreakCommand(EventInterpreter& interpreter);
bool EndEventCommand(EventInterpreter& interpreter);
bool EraseMapEventCommand(EventInterpreter& interpreter);
bool BackToTitleCommand(EventInterpreter& interpreter);
bool EndGameCommand(EventInterpreter& interpreter);
bool LoopContinueCommand(EventInterpreter& interpreter);
bool NoOperationCommand(EventInterpreter& interpreter);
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
