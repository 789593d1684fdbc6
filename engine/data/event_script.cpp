// The accessors of the event-script records.
#include "engine/data/event_script.h"

std::int32_t RouteArg(const RouteCommand& command, std::size_t index)
{
    return index < command.args.size() ? command.args[index] : 0;
}

bool TestRouteOptionBit(const MoveRoute& route, RouteOption bit)
{
    // Tests setting4 only. The default 11 (0x0B) has StepAnim, WalkAnim and PassThrough set.
    return (route.setting4 & static_cast<std::uint8_t>(bit)) != 0;
}

std::int32_t CommandCode(const EventCommand& command)
{
    return command.args.empty() ? 0 : command.args[0];
}
