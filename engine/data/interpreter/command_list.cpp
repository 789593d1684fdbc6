// Shared command lists with copy on write.
#include "engine/data/interpreter/command_list.h"

#include <utility>

SharedCommands ShareCommands(CommandList commands)
{
    return std::make_shared<const CommandList>(std::move(commands));
}

CommandList& ScriptCommands::Own()
{
    if (list_ == nullptr) {
        list_ = std::make_shared<const CommandList>();
    } else if (list_.use_count() > 1) {
        list_ = std::make_shared<const CommandList>(*list_);
    }
    // Only this interpreter holds the list now: changing it changes no one else's script.
    return const_cast<CommandList&>(*list_);
}

void ScriptCommands::resize(std::size_t count)
{
    Own().resize(count);
}

EventCommand& ScriptCommands::MutableAt(std::size_t index)
{
    return Own()[index];
}
