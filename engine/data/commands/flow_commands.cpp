// The flow commands: loops, branch cases, labels and jumps, ending and erasing events, the
// title and the end of the game, and waits.
#include <string>

#include "engine/data/commands/command_handlers.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/message_text_store.h"

namespace {

std::uint8_t IndentAt(const EventInterpreter& interpreter, std::int32_t index)
{
    return interpreter.commands[static_cast<std::size_t>(index)].indent;
}

std::int32_t CodeAt(const EventInterpreter& interpreter, std::int32_t index)
{
    return CommandCode(interpreter.commands[static_cast<std::size_t>(index)]);
}

std::int32_t CommandCount(const EventInterpreter& interpreter)
{
    return static_cast<std::int32_t>(interpreter.commands.size());
}

// Moves line back to the nearest earlier command of indent `indent`. A broken list, or an
// indent left behind by a jump, may have none: then nothing moves.
void BackToIndent(EventInterpreter& interpreter, std::int32_t indent)
{
    for (std::int32_t i = interpreter.line - 1; i >= 0; --i) {
        if (IndentAt(interpreter, i) == indent) {
            interpreter.line = i;
            return;
        }
    }
}

std::string ExpandLabel(const EventInterpreter& interpreter, const std::string& text)
{
    return ExpandMessageText(text, interpreter.mapEventId, interpreter.commonEventId, 0);
}

// A label text that expands to itself: no code, no carriage return, no "@" page mark.
bool IsPlainLabel(const std::string& text)
{
    return text.find_first_of("\\\r@") == std::string::npos;
}

// The labels of the running list, taken once per list. The last command is never a target.
const LabelIndex& Labels(EventInterpreter& interpreter)
{
    LabelIndex& labels = interpreter.labels;
    if (labels.list == interpreter.commands.Shared()) {
        return labels;
    }
    labels.list = interpreter.commands.Shared();
    labels.plain.clear();
    labels.coded.clear();
    for (std::int32_t i = 0; i + 1 < CommandCount(interpreter); ++i) {
        const EventCommand& command = interpreter.commands[static_cast<std::size_t>(i)];
        if (CommandCode(command) != 212) {
            continue;
        }
        const std::string text = command.strings.empty() ? std::string() : command.strings.front();
        if (IsPlainLabel(text)) {
            labels.plain.emplace_back(text, i);
        } else {
            labels.coded.push_back(i);
        }
    }
    return labels;
}

}  // namespace

bool LoopStartCommand(EventInterpreter& interpreter)
{
    interpreter.loopIndents.push_back(CurrentCommand(interpreter).indent);
    return true;
}

bool LoopBreakCommand(EventInterpreter& interpreter)
{
    if (interpreter.loopIndents.empty()) {
        return true;
    }
    const std::int32_t top = interpreter.loopIndents.back();
    // The last command of the list is never looked at.
    for (std::int32_t i = interpreter.line + 1; i < CommandCount(interpreter) - 1; ++i) {
        if (CodeAt(interpreter, i) == 498 && IndentAt(interpreter, i) <= top) {
            interpreter.line = i;
            interpreter.loopIndents.pop_back();
            return true;
        }
    }
    return true;
}

bool LoopContinueCommand(EventInterpreter& interpreter)
{
    if (!interpreter.loopIndents.empty()) {
        BackToIndent(interpreter, interpreter.loopIndents.back());
    }
    return true;
}

bool LoopEndCommand(EventInterpreter& interpreter)
{
    BackToIndent(interpreter, CurrentCommand(interpreter).indent);
    return true;
}

bool BranchCaseCommand(EventInterpreter& interpreter)
{
    std::int32_t& result = interpreter.branchResults[CurrentCommand(interpreter).indent];
    if (result == Arg(interpreter, 1)) {
        result = -100;  // every later case of this branch fails
        return true;
    }
    return SkipToIndentEnd(interpreter);
}

bool LabelCommand(EventInterpreter&)
{
    return true;
}

bool JumpToLabelCommand(EventInterpreter& interpreter)
{
    const std::string target = ExpandLabel(interpreter, StringArg(interpreter, 0));
    const LabelIndex& labels = Labels(interpreter);
    std::int32_t found = -1;
    for (const auto& [text, index] : labels.plain) {
        if (text == target) {
            found = index;
            break;
        }
    }
    // The first label from the top wins: coded labels above a plain match are tried first.
    for (const std::int32_t index : labels.coded) {
        if (found >= 0 && index > found) {
            break;
        }
        const EventCommand& command = interpreter.commands[static_cast<std::size_t>(index)];
        if (ExpandLabel(interpreter, command.strings.empty() ? std::string() : command.strings.front()) == target) {
            found = index;
            break;
        }
    }
    if (found >= 0) {
        interpreter.line = found;
    }
    return true;
}

bool NoOperationCommand(EventInterpreter&)
{
    return true;
}

bool EndEventCommand(EventInterpreter& interpreter)
{
    EndOfCommandList(interpreter);
    return true;
}

bool EraseMapEventCommand(EventInterpreter& interpreter)
{
    ScriptHost& host = GetScriptHost();
    const std::int32_t eventId = Arg(interpreter, 1);
    const std::int32_t frames = Arg(interpreter, 2);
    if (eventId >= 0) {
        if (host.FindMapEvent(eventId) != nullptr) {
            host.SetEventCountdown(eventId, frames);
        }
        if (eventId == interpreter.mapEventId) {
            EndOfCommandList(interpreter);
        }
        // The frame ends here: this stands in for the run loop's step to the next command.
        ++interpreter.line;
    } else {
        host.SetEventCountdown(interpreter.mapEventId, frames);
        EndOfCommandList(interpreter);
    }
    return false;
}

bool BackToTitleCommand(EventInterpreter& interpreter)
{
    GetScriptHost().Words().state = 0;
    EndOfCommandList(interpreter);
    return true;
}

bool EndGameCommand(EventInterpreter& interpreter)
{
    GetScriptHost().Words().state = -1;
    EndOfCommandList(interpreter);
    return true;
}

bool WaitFramesCommand(EventInterpreter& interpreter)
{
    const std::int32_t frames = GetInterpreterVariable(interpreter, Arg(interpreter, 1));
    interpreter.waitFrames = frames >= 0 ? frames : 0;
    return true;
}
