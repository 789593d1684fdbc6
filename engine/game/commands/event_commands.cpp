// The event commands: calling a map event's page or a common event as a subroutine with
// arguments, asking an event to start, giving a character a forced move route and waiting until
// every forced route has ended.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/characters/map_event_requests.h"
#include "engine/characters/move_route.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"

namespace {

// Event references of the call and start commands (argument 1): below 500000 a map event of
// the current map (-1 this interpreter's), from 500000 a common event by number, from 600000 a
// common event relative to this interpreter's (600100 is itself).
constexpr std::int32_t kThisMapEvent = -1;
constexpr std::int32_t kCommonEventReference = 500000;
constexpr std::int32_t kRelativeReference = 600000;
constexpr std::int64_t kRelativeSelf = 600100;

// A called common event's arguments land in its own self variables: integers in slots 0 to 4,
// strings from slot 5 on.
constexpr std::int32_t kCommonSelfVariables = 1500000;
constexpr std::int32_t kFirstStringSlot = 5;

// The common event a reference from 500000 up names: -1 when the list is empty (nothing
// happens then). A relative reference is clamped into the list and written back absolute into
// this interpreter's copy of the command, so the same command calls the same event ever after.
std::int32_t ResolveCommonEvent(EventInterpreter& interpreter, std::int32_t reference)
{
    const auto count = static_cast<std::int64_t>(GlobalCommonEvents().size());
    if (count == 0) {
        return -1;
    }
    if (reference < kRelativeReference) {
        return reference % kCommonEventReference;
    }
    const std::int64_t target =
        std::clamp<std::int64_t>(interpreter.commonEventId + (reference - kRelativeSelf), 0, count - 1);
    RewriteCurrentArg(interpreter, 1, static_cast<std::int32_t>(kCommonEventReference + target));
    return static_cast<std::int32_t>(target);
}

void CallCommonEvent(EventInterpreter& interpreter, std::int32_t reference)
{
    const std::int32_t id = ResolveCommonEvent(interpreter, reference);
    if (id < 0) {
        return;
    }
    SharedCommands script = CommonEventScript(id);
    if (script == nullptr) {
        return;
    }
    // Arguments are read in the caller's context, in order, before the callee exists.
    const std::int32_t counts = Arg(interpreter, 2);
    const std::int32_t integers = counts & 0x0F;
    const std::int32_t strings = (counts >> 4) & 0x0F;
    const std::int32_t slots = kCommonSelfVariables + id * 10;
    std::size_t next = 3;
    for (std::int32_t i = 0; i < integers; ++i, ++next) {
        SetInterpreterVariable(interpreter, slots + i, GetInterpreterVariable(interpreter, Arg(interpreter, next)));
    }
    for (std::int32_t j = 0; j < strings; ++j, ++next) {
        SetInterpreterString(interpreter, slots + kFirstStringSlot + j,
                             GetInterpreterString(interpreter, Arg(interpreter, next)));
    }
    interpreter.calledCommonEventId = id;
    StartChildInterpreter(interpreter, std::move(script), interpreter.mapEventId, id);
}

void CallMapEvent(EventInterpreter& interpreter, std::int32_t eventId)
{
    if (eventId == kThisMapEvent) {
        eventId = interpreter.mapEventId;
        RewriteCurrentArg(interpreter, 1, eventId);
    }
    SharedCommands script = MapEventPageScript(GetCurrentMap(), eventId, Arg(interpreter, 2));
    if (script == nullptr) {
        // No such event on the map, or no such page of it.
        ShowErrorBox(SJIS_TEXT("存在しないイベントを呼び出そうとしました"), std::string());
        return;
    }
    StartChildInterpreter(interpreter, std::move(script), eventId, -1);
}

}  // namespace

bool CallEventCommand(EventInterpreter& interpreter)
{
    const std::int32_t reference = Arg(interpreter, 1);
    if (reference >= kCommonEventReference) {
        CallCommonEvent(interpreter, reference);
    } else {
        CallMapEvent(interpreter, reference);
    }
    return true;
}

bool StartEventCommand(EventInterpreter& interpreter)
{
    const std::int32_t reference = Arg(interpreter, 1);
    if (reference >= kCommonEventReference) {
        const std::int32_t id = ResolveCommonEvent(interpreter, reference);
        if (id >= 0) {
            // 0 means none: common event 0 cannot be started this way.
            GetGameSystem().pendingCommonEvent = id;
        }
        return true;
    }
    // -1 starts this interpreter's own map event; the command is left as it is.
    const std::int32_t eventId = reference == kThisMapEvent ? interpreter.mapEventId : reference;
    RequestMapEventStart(GetCurrentMap(), eventId);
    return true;
}

bool MoveRouteCommand(EventInterpreter& interpreter)
{
    const EventCommand& command = CurrentCommand(interpreter);
    if (command.routes.empty()) {
        return true;
    }
    if (MapCharacter* character = CharacterByReference(interpreter, Arg(interpreter, 1))) {
        StartMoveRoute(GetCurrentMap(), *character, command.routes.front());
    }
    return true;
}

bool WaitForMovesCommand(EventInterpreter& interpreter)
{
    interpreter.waitMoves = 1;
    return true;
}
