// The event-command vocabulary of the game: one table of every command code the scripts use,
// with its minimum argument counts, its handler and its name. The session start installs it
// into the interpreter's dispatch (engine/data/interpreter/command_args.h).
#pragma once

#include <span>

#include "engine/data/interpreter/command_args.h"

// Every command code the scripts use, in code order.
std::span<const CommandEntry> GameCommandTable();
