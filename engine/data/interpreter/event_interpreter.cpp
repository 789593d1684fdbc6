// Starting, loading, ending and nesting interpreters.
#include "engine/data/interpreter/event_interpreter.h"

#include "engine/base/system_services.h"
#include "engine/data/interpreter/common_event_scripts.h"
#include "engine/data/interpreter/interpreter_waiters.h"
#include "engine/data/interpreter/script_host.h"
#include "media/media.h"

namespace {

// Null until SetNestingEnd installs one.
NestingEnd g_nestingEnd = nullptr;

// Calls nested this deep come from a script that calls itself without end: the game cannot go
// on, so it ends as a fatal data error does.
[[noreturn]] void EndForNestingTooDeep()
{
    // Should the installed end return anyway, the log, EndLibrary and exit below still end the
    // program.
    if (g_nestingEnd != nullptr) {
        g_nestingEnd();
    }
    OutputLogFormat("Event calls nested deeper than %d levels\n", kDeepestNestingLevel);
    EndLibrary();
    system_services::ExitProcess(1);
}

}  // namespace

void SetNestingEnd(NestingEnd end)
{
    g_nestingEnd = end;
}

EventInterpreter::~EventInterpreter()
{
    // Release by address, so no window keeps this object's address once it is gone.
    ReleaseWaiter(this);
}

void StartInterpreter(EventInterpreter& interpreter, std::int32_t nestingLevel, bool isMain)
{
    interpreter.nestingLevel = nestingLevel;
    interpreter.isMain = isMain ? 1 : 0;
    // Level and kind are stored before the check; a child of a level-100 interpreter gets 101 and
    // ends the program before any reset.
    if (nestingLevel > kDeepestNestingLevel) {
        EndForNestingTooDeep();
    }
    ResetInterpreter(interpreter);
}

void StartMainInterpreter(EventInterpreter& interpreter, const CommonEventList& events,
                          const CommonEventScripts& scripts)
{
    // Only the pointer is kept, so `scripts` must outlive the interpreter.
    interpreter.commonEventScripts = &scripts;
    // Collected anew: a second start of the same interpreter lists each event once.
    interpreter.autoRunEvents.clear();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (StartKind(events[i]) == CommonEventStart::AutoRun) {
            // Script is asked by the event's place i, not its id, so `scripts` must have been
            // shared from this same list.
            interpreter.autoRunEvents.push_back({events[i].id, events[i].trigger, events[i].conditionVariable,
                                                 events[i].conditionValue,
                                                 scripts.Script(static_cast<std::int32_t>(i))});
        }
    }
    // The reset inside StartInterpreter leaves autoRunEvents and commonEventScripts alone, so what
    // was collected above survives it.
    StartInterpreter(interpreter, 0, true);
}

void ResetInterpreter(EventInterpreter& interpreter)
{
    // Released first, so a window that closes later cannot write into the emptied waits.
    ReleaseWaiter(&interpreter);
    interpreter.mapNumberAtLoad = 0;
    interpreter.mapEventId = -1;
    interpreter.commonEventId = -1;
    interpreter.waitMessage = 0;
    interpreter.waitMoves = 0;
    interpreter.waitKey = 0;
    interpreter.waitFrames = 0;
    interpreter.commands.clear();
    interpreter.children.clear();
    interpreter.loopIndents.clear();
    // line, nestingLevel, isMain, autoRunEvents, calledCommonEventId and labels are left as they
    // were.
    interpreter.branchResults.fill(0);
}

void LoadInterpreterCommands(EventInterpreter& interpreter, SharedCommands commands, std::int32_t mapEventId,
                             std::int32_t commonEventId)
{
    ResetInterpreter(interpreter);
    // Taken after the reset, which sets it to 0, so it records the map current at this load.
    interpreter.mapNumberAtLoad = GetScriptHost().Words().mapNumber;
    interpreter.mapEventId = mapEventId;
    interpreter.commonEventId = commonEventId;
    interpreter.commands.Assign(std::move(commands));
    // Set here because ResetInterpreter keeps the line.
    interpreter.line = 0;
}

bool IsInterpreterBusy(const EventInterpreter& interpreter)
{
    return !interpreter.commands.empty();
}

void EndOfCommandList(EventInterpreter& interpreter)
{
    ReleaseWaiter(&interpreter);
    interpreter.commands.clear();
    interpreter.loopIndents.clear();
    ScriptHost& host = GetScriptHost();
    // Only the main interpreter, not in the frame after a load, resumes its map event, and only
    // while that event still exists on the map.
    if (host.Words().afterLoad == 0 && interpreter.isMain != 0 && interpreter.mapEventId > -1 &&
        host.FindMapEvent(interpreter.mapEventId) != nullptr) {
        host.ResumeCharacterAfterEvent(interpreter.mapEventId);
    }
}

EventInterpreter& StartChildInterpreter(EventInterpreter& parent, SharedCommands commands, std::int32_t mapEventId,
                                        std::int32_t commonEventId)
{
    // An existing child is kept as an object and restarted, so children never holds more than one;
    // the returned reference lasts until children is resized.
    parent.children.resize(1);
    EventInterpreter& child = parent.children.front();
    StartInterpreter(child, parent.nestingLevel + 1, false);
    LoadInterpreterCommands(child, std::move(commands), mapEventId, commonEventId);
    return child;
}
