// The parallel common events' runners.
#include "engine/map/common_event_runner.h"

#include "engine/data/variable_store.h"
#include "engine/map/map_links.h"

namespace {

// Every lookup in this file goes through here. A null result means the id is outside the
// common-event list, and callers turn that into "idle", kind 0 or "false".
const CommonEvent* FindCommonEvent(std::int32_t commonId, const MapLinks& links)
{
    if (commonId < 0 || static_cast<std::size_t>(commonId) >= links.commonEvents.size()) {
        return nullptr;
    }
    return &links.commonEvents[static_cast<std::size_t>(commonId)];
}

}  // namespace

CommonEventRunner ConstructCommonEventRunner(std::int32_t commonId, const MapLinks& links)
{
    CommonEventRunner runner;
    runner.commonId = commonId;
    // The runner is refreshed at once, so one built for an always-parallel event already holds an
    // interpreter when it is returned.
    RefreshCommonEventRunner(runner, links);
    return runner;
}

void RefreshCommonEventRunner(CommonEventRunner& runner, const MapLinks& links)
{
    const std::int32_t kind = GetRunnerTriggerKind(runner, links);
    // The condition is only evaluated for kind 2, because the || and && short-circuit. Kind 3
    // never reads the variable.
    const bool live = kind == static_cast<std::int32_t>(CommonEventStart::ParallelAlways) ||
                      (kind == static_cast<std::int32_t>(CommonEventStart::ParallelWhileCondition) &&
                       CheckRunnerCondition(runner, links));
    if (live) {
        // Ensure leaves an existing interpreter as it is, so refreshing a live runner does not
        // restart its script. Drop during the runner's own run is deferred by the slot.
        runner.interpreter.Ensure();
    } else {
        runner.interpreter.Drop();
    }
}

std::int32_t GetRunnerTriggerKind(const CommonEventRunner& runner, const MapLinks& links)
{
    const CommonEvent* event = FindCommonEvent(runner.commonId, links);
    // Example: a trigger of 0x23 gives kind 3 here, and comparison 2 (equal) in
    // CheckRunnerCondition.
    return event == nullptr ? 0 : event->trigger & 0x0F;
}

bool CheckRunnerCondition(const CommonEventRunner& runner, const MapLinks& links)
{
    const CommonEvent* event = FindCommonEvent(runner.commonId, links);
    if (event == nullptr) {
        return false;
    }
    const std::int32_t a = links.variables.GetVariable(event->conditionVariable);
    // The right side is the stored number itself, not a variable id.
    return RunnerComparisonHolds(event->trigger >> 4, a, event->conditionValue);
}

bool RunnerComparisonHolds(std::int32_t comparison, std::int32_t a, std::int32_t b)
{
    switch (comparison) {
    case 0: return a > b;
    case 1: return a >= b;
    case 2: return a == b;
    case 3: return a <= b;
    case 4: return a < b;
    case 5: return a != b;
    // All bits of b must be set in a. For a = 0b1011 and b = 0b0011 this holds; for b = 0 it
    // always holds.
    case 6: return (a & b) == b;
    default: return false;
    }
}

void UpdateCommonEventRunner(CommonEventRunner& runner, const MapLinks& links)
{
    if (!runner.interpreter.HasInterpreter()) {
        return;
    }
    EventInterpreter& interpreter = runner.interpreter.Interpreter();
    if (!IsInterpreterBusy(interpreter)) {
        // The list every runner of this event shares; an id the list does not hold runs nothing.
        if (links.commonEventScripts.size() != links.commonEvents.size()) {
            links.commonEventScripts.Share(links.commonEvents);
        }
        SharedCommands script = links.commonEventScripts.Script(runner.commonId);
        if (script == nullptr) {
            return;
        }
        // Only a finished interpreter is reloaded, so a script waiting mid-way carries on across
        // frames. The shared list is moved in, not copied.
        LoadInterpreterCommands(interpreter, std::move(script), 0, runner.commonId);
    }
    // Run goes through the slot, which does nothing if this runner is already running.
    runner.interpreter.Run();
}
