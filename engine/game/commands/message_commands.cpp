// The message and choice commands, which hand their expanded texts to the windows and wait, and
// the variable and string condition branches, which write the number of the first condition
// that holds into the branch result of their indent.
#include <cstdint>
#include <string>

#include "engine/data/interpreter/command_args.h"
#include "engine/data/message_text_store.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"

namespace {

constexpr std::int32_t kShowChoicesCode = 102;
constexpr std::int32_t kLiteralBit = 0x10;
// What the choice window hands over when its cursor is on no line (-1): the cursor + 2.
constexpr std::int32_t kNoLineAnswer = -1 + 2;

// A message or choices still on their way to a window: the command waits for them.
bool WindowTextPending(const WindowWords& words)
{
    return !words.pendingMessage.empty() || !words.choiceText.empty() || words.messagePending != 0;
}

void ShowMessageText(EventInterpreter& interpreter, std::string text)
{
    WindowWords& words = GetGameSystem();
    interpreter.waitMessage = 1;
    SetMessageWaiter(1, &interpreter);
    words.pendingMessage = std::move(text);
    // An empty text opens the window all the same, so the wait ends on the advance.
    words.messagePending = 1;
}

// A choice command without texts gives the window nothing to open on, so nothing would ever
// answer its interpreter: the command ends at once with the answer of a window closed on no line.
// True when the command was settled so.
bool AnswerChoicesWithoutTexts(EventInterpreter& interpreter, const EventCommand& command)
{
    if (!command.strings.empty()) {
        return false;
    }
    const auto indent = static_cast<std::size_t>(command.indent);
    if (indent < interpreter.branchResults.size()) {
        interpreter.branchResults[indent] = kNoLineAnswer;
    }
    return true;
}

// The choice part shared by the message command with an attached choice and the choice command.
void ShowChoices(EventInterpreter& interpreter, const EventCommand& command)
{
    WindowWords& words = GetGameSystem();
    const std::int32_t packed = command.args.size() > 1 ? command.args[1] : 0;
    words.choiceCount = packed & 0xF;
    words.choiceInputLock = 0;
    for (const std::string& choice : command.strings) {
        words.choiceText += ExpandMessageText(choice, interpreter.mapEventId, interpreter.commonEventId);
        words.choiceText += '\n';
    }
    interpreter.waitMessage = 1;
    words.rightClickChoice = ((packed >> 4) & 0xF) - 2;
    words.choiceCancelFlags = (packed >> 8) & 0xF;
    SetChoiceWaiter(command.indent, &interpreter);
}

bool Compare(std::int32_t comparator, std::int32_t left, std::int32_t right)
{
    switch (comparator) {
        case 0: return left > right;
        case 1: return left >= right;
        case 2: return left == right;
        case 3: return left <= right;
        case 4: return left < right;
        case 5: return left != right;
        case 6: return (left & right) == right;
        default: return false;
    }
}

void StoreBranchResult(EventInterpreter& interpreter, std::int32_t result)
{
    const auto indent = static_cast<std::size_t>(CurrentCommand(interpreter).indent);
    if (indent < interpreter.branchResults.size()) {
        interpreter.branchResults[indent] = result;
    }
}

}  // namespace

bool ShowMessageCommand(EventInterpreter& interpreter)
{
    WindowWords& words = GetGameSystem();
    if (WindowTextPending(words)) {
        return false;
    }
    ShowMessageText(interpreter,
                    ExpandMessageText(StringArg(interpreter, 0), interpreter.mapEventId, interpreter.commonEventId));
    const auto next = static_cast<std::size_t>(interpreter.line) + 1;
    if (interpreter.line >= 0 && next < interpreter.commands.size() &&
        !interpreter.commands[next].args.empty() && interpreter.commands[next].args[0] == kShowChoicesCode) {
        interpreter.line += 1;
        // Without texts the message closes on its own advance, as a message without choices does.
        if (!AnswerChoicesWithoutTexts(interpreter, interpreter.commands[next])) {
            words.messageHasChoice = 1;
            words.choiceClosed = 0;
            ShowChoices(interpreter, interpreter.commands[next]);
        }
    }
    return true;
}

bool ShowChoicesCommand(EventInterpreter& interpreter)
{
    WindowWords& words = GetGameSystem();
    if (WindowTextPending(words)) {
        return false;
    }
    words.messageHasChoice = 0;
    words.choiceClosed = 0;
    if (!AnswerChoicesWithoutTexts(interpreter, CurrentCommand(interpreter))) {
        ShowChoices(interpreter, CurrentCommand(interpreter));
    }
    return true;
}

bool EndChoiceCommand(EventInterpreter&)
{
    GetGameSystem().choiceInputLock = 1;
    return true;
}

bool VariableConditionCommand(EventInterpreter& interpreter)
{
    const std::int32_t count = Arg(interpreter, 1) & 0xF;
    std::int32_t result = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const auto base = static_cast<std::size_t>(2 + 3 * k);
        const std::int32_t flags = Arg(interpreter, base + 2);
        const std::int32_t left = GetInterpreterVariable(interpreter, Arg(interpreter, base));
        const std::int32_t rightArg = Arg(interpreter, base + 1);
        const std::int32_t right = (flags & kLiteralBit) != 0 ? rightArg : GetInterpreterVariable(interpreter, rightArg);
        if (Compare(flags & 0xF, left, right)) {
            result = k + 1;
            break;
        }
    }
    StoreBranchResult(interpreter, result);
    return true;
}

bool StringConditionCommand(EventInterpreter& interpreter)
{
    const std::int32_t count = Arg(interpreter, 1) & 0xF;
    std::int32_t result = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t packed = Arg(interpreter, static_cast<std::size_t>(2 + k));
        const std::string left = GetInterpreterString(interpreter, packed & 0xFFFFFF);
        const std::string right =
            ((packed >> 24) & 0xF) != 0
                ? GetInterpreterString(interpreter, Arg(interpreter, static_cast<std::size_t>(2 + count + k)))
                : StringArg(interpreter, static_cast<std::size_t>(k));
        const std::int32_t comparator = (packed >> 28) & 0xF;
        if ((comparator == 0 && left == right) || (comparator == 1 && left != right)) {
            result = k + 1;
            break;
        }
    }
    StoreBranchResult(interpreter, result);
    return true;
}
