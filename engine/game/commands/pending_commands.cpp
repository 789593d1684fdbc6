// The stand-in for the commands whose handlers are still to come: each code is logged the first
// time a script of the session runs it, and the script goes on.
#include "engine/data/interpreter/command_args.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "media/media.h"

bool PendingCommand(EventInterpreter& interpreter)
{
    std::bitset<kCommandCodeLimit>& logged = Session().pendingCommandsLogged;
    const std::int32_t code = Arg(interpreter, 0);
    if (code >= 0 && code < kCommandCodeLimit && !logged.test(static_cast<std::size_t>(code))) {
        logged.set(static_cast<std::size_t>(code));
        const CommandEntry* entry = FindCommand(code);
        OutputLogFormat("Event command %d (%s) is not available yet; it is skipped\n", code,
                        entry != nullptr ? entry->name : "?");
    }
    return true;
}
