// The event-script records the whole engine shares: commands, move routes and their steps.
// Map pages, common events, the interpreter and saves hold them; event_command_io.h stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One step of a move route. Route commands may carry fewer arguments than their code reads;
// read them through RouteArg so a missing one counts as 0.
struct RouteCommand {
    std::uint8_t code = 0;
    std::vector<std::int32_t> args;
    std::string bytes;  // zero-terminated text in the file; kept without the zero here

    bool operator==(const RouteCommand&) const = default;
};

// Argument `index` of a route command, 0 when the command stores fewer.
std::int32_t RouteArg(const RouteCommand& command, std::size_t index);

// Bits of MoveRoute::setting4, one per character flag.
enum class RouteOption : std::uint8_t {
    StepAnim = 0x01,
    WalkAnim = 0x02,
    DirectionFixed = 0x04,
    PassThrough = 0x08,
    OnTop = 0x10,
    Tall = 0x20,
    Flag6 = 0x40,
    Flag7 = 0x80,
};

struct MoveRoute {
    std::uint8_t setting0 = 0;   // move type
    std::uint8_t setting1 = 3;   // animation speed
    std::uint8_t setting2 = 3;   // move speed
    std::uint8_t setting3 = 0;   // move interval level
    std::uint8_t setting4 = 11;  // behaviour bits (RouteOption)
    std::uint8_t setting5 = 3;   // route bits: 1 repeat, 2 skip a step that cannot be made
    std::vector<RouteCommand> commands;

    bool operator==(const MoveRoute&) const = default;
};

bool TestRouteOptionBit(const MoveRoute& route, RouteOption bit);

// One command of an event script. args[0] is the command code (0 in an empty command).
struct EventCommand {
    std::vector<std::int32_t> args{0};
    std::uint8_t indent = 0;
    std::vector<std::string> strings;
    std::vector<MoveRoute> routes;  // 0 or 1 element: the route of the move-route command

    bool operator==(const EventCommand&) const = default;
};

// The command code, 0 for a command that holds no arguments at all.
std::int32_t CommandCode(const EventCommand& command);

// The records with their defaults: the default route, the empty command (code 0) and an
// empty route step.
inline MoveRoute ConstructMoveRoute() { return MoveRoute{}; }
inline EventCommand ConstructCommandRecord() { return EventCommand{}; }
inline RouteCommand ConstructRouteCommand() { return RouteCommand{}; }
