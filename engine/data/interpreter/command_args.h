// The event-command dispatch over the installed command table, and what every handler reads of
// its command. Handlers return true to go on with the next command in the same frame, false to
// end the frame (the same command runs again). The table itself is the game's
// (engine/game/commands/command_table.cpp): its session start installs it here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/data/interpreter/event_interpreter.h"

using CommandHandler = bool (*)(EventInterpreter& interpreter);

struct CommandEntry {
    std::int32_t code;
    std::uint8_t minimumIntegers;  // a shorter command is read as if padded with zeros
    std::uint8_t minimumStrings;   // a shorter command reads "" for the missing ones
    CommandHandler handler;
    const char* name;
};

// Codes of the vocabulary lie in 0 to kCommandCodeLimit - 1.
inline constexpr std::int32_t kCommandCodeLimit = 500;

// Installs the table the dispatch runs (the caller keeps it alive while installed): rows in
// code order, each code once, every code below kCommandCodeLimit. A row that breaks this is
// left out. An empty table runs no command.
void SetCommandTable(std::span<const CommandEntry> table);
// The installed table.
std::span<const CommandEntry> CommandTable();
// The installed entry of `code`, null for a code without a handler (it does nothing).
const CommandEntry* FindCommand(std::int32_t code);

// Runs the command at the interpreter's line: at or past the end of the list the list ends
// (true); a code without a handler does nothing (true).
bool DispatchCommand(EventInterpreter& interpreter);
// Moves line onto the last command before the next command of the current command's indent
// (the last command of the list when there is none); true.
bool SkipToIndentEnd(EventInterpreter& interpreter);

// The current command's integer argument `index` (0 the code), 0 past its end.
inline std::int32_t Arg(const EventInterpreter& interpreter, std::size_t index)
{
    const std::span<const std::int32_t> args = interpreter.currentArgs.view;
    return index < args.size() ? args[index] : 0;
}
// The current command's string argument `index`, "" past its end.
const std::string& StringArg(const EventInterpreter& interpreter, std::size_t index);
// The number of integer arguments the current command really holds (the code included).
std::size_t StoredArgCount(const EventInterpreter& interpreter);
// The current command.
const EventCommand& CurrentCommand(const EventInterpreter& interpreter);
// Rewrites integer argument `index` of the current command in this interpreter's own copy of
// the list (the shared list is copied first when others hold it) and in the arguments being
// dispatched; an index past what the command stores changes only the latter. For the call
// commands that make a relative reference absolute.
void RewriteCurrentArg(EventInterpreter& interpreter, std::size_t index, std::int32_t value);
