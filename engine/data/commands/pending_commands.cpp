// The stand-in for the commands whose handlers are still to come: each code is logged the first
// time a script runs it, and the script goes on.
#include <bitset>

#include "engine/data/commands/command_handlers.h"
#include "engine/data/commands/command_table.h"
#include "media/media.h"

bool PendingCommand(EventInterpreter& interpreter)
{
    static std::bitset<500> logged;
    const std::int32_t code = Arg(interpreter, 0);
    if (code >= 0 && code < 500 && !logged.test(static_cast<std::size_t>(code))) {
        logged.set(static_cast<std::size_t>(code));
        const CommandEntry* entry = FindCommand(code);
        OutputLogFormat("Event command %d (%s) is not available yet; it is skipped\n", code,
                        entry != nullptr ? entry->name : "?");
    }
    return true;
}
