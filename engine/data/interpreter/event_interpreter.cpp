// Starting, loading, ending and nesting interpreters, and the shared common-event scripts.
#include "engine/data/interpreter/event_interpreter.h"

#include "engine/base/system_services.h"
#include "engine/data/common_event.h"
#include "engine/data/interpreter/interpreter_waiters.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/variable_store.h"
#include "media/media.h"

namespace {

std::vector<SharedCommands>& SharedScripts()
{
    static std::vector<SharedCommands> scripts;
    return scripts;
}

// Calls nested this deep come from a script that calls itself without end: the game cannot go
// on, so it says where in the log and ends as a fatal data error does.
[[noreturn]] void EndForNestingTooDeep()
{
    OutputLogFormat("Event calls nested deeper than %d levels at %s\n", kDeepestNestingLevel,
                    DescribeRunningPlace(GetMainInterpreter()).c_str());
    EndLibrary();
    system_services::ExitProcess(1);
}

}  // namespace

EventInterpreter::~EventInterpreter()
{
    ReleaseWaiter(this);
}

void StartInterpreter(EventInterpreter& interpreter, std::int32_t nestingLevel, bool isMain)
{
    interpreter.nestingLevel = nestingLevel;
    interpreter.isMain = isMain ? 1 : 0;
    if (nestingLevel > kDeepestNestingLevel) {
        EndForNestingTooDeep();
    }
    if (isMain) {
        ShareCommonEventScripts();
        const CommonEventList& list = GlobalCommonEvents();
        // Collected anew: a second start of the same interpreter lists each event once.
        interpreter.autoRunEvents.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (StartKind(list[i]) == CommonEventStart::AutoRun) {
                interpreter.autoRunEvents.push_back({list[i].id, list[i].trigger, list[i].conditionVariable,
                                                     list[i].conditionValue, SharedScripts()[i]});
            }
        }
    }
    ResetInterpreter(interpreter);
}

void ResetInterpreter(EventInterpreter& interpreter)
{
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
    interpreter.branchResults.fill(0);
}

void LoadInterpreterCommands(EventInterpreter& interpreter, SharedCommands commands, std::int32_t mapEventId,
                             std::int32_t commonEventId)
{
    ResetInterpreter(interpreter);
    interpreter.mapNumberAtLoad = GetScriptHost().Words().mapNumber;
    interpreter.mapEventId = mapEventId;
    interpreter.commonEventId = commonEventId;
    interpreter.commands.Assign(std::move(commands));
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
    if (host.Words().afterLoad == 0 && interpreter.isMain != 0 && interpreter.mapEventId > -1 &&
        host.FindMapEvent(interpreter.mapEventId) != nullptr) {
        host.ResumeCharacterAfterEvent(interpreter.mapEventId);
    }
}

EventInterpreter& StartChildInterpreter(EventInterpreter& parent, SharedCommands commands, std::int32_t mapEventId,
                                        std::int32_t commonEventId)
{
    parent.children.resize(1);
    EventInterpreter& child = parent.children.front();
    StartInterpreter(child, parent.nestingLevel + 1, false);
    LoadInterpreterCommands(child, std::move(commands), mapEventId, commonEventId);
    return child;
}

SharedCommands CommonEventScript(std::int32_t id)
{
    std::vector<SharedCommands>& scripts = SharedScripts();
    if (scripts.size() != GlobalCommonEvents().size()) {
        ShareCommonEventScripts();
    }
    if (id < 0 || static_cast<std::size_t>(id) >= scripts.size()) {
        return nullptr;
    }
    return scripts[static_cast<std::size_t>(id)];
}

void ShareCommonEventScripts()
{
    const CommonEventList& list = GlobalCommonEvents();
    std::vector<SharedCommands>& scripts = SharedScripts();
    scripts.clear();
    scripts.reserve(list.size());
    for (const CommonEvent& record : list) {
        scripts.push_back(ShareCommands(record.commands));
    }
}
