// The command table, its index by code, and the dispatch.
#include "engine/data/commands/command_table.h"

#include <algorithm>
#include <array>

#include "engine/data/commands/command_handlers.h"

namespace {

// {code, minimum integers (the code included), minimum strings, handler, name}. A condition
// branch reads up to 15 conditions, a call up to 15 + 15 arguments.
constexpr CommandEntry kCommands[] = {
    {101, 1, 1, PendingCommand, "show message"},
    {102, 2, 0, PendingCommand, "show choices"},
    {104, 1, 0, PendingCommand, "end the open choice"},
    {111, 47, 0, PendingCommand, "variable condition branch"},
    {112, 32, 15, PendingCommand, "string condition branch"},
    {121, 5, 0, VariableOperationCommand, "variable operation"},
    {122, 4, 1, PendingCommand, "string operation"},
    {123, 3, 0, PendingCommand, "key input"},
    {124, 5, 0, PendingCommand, "special-value operation"},
    {130, 5, 0, PendingCommand, "place a character"},
    {140, 3, 0, PendingCommand, "sound"},
    {150, 13, 1, PendingCommand, "picture"},
    {151, 3, 0, PendingCommand, "screen tone or flash"},
    {160, 3, 0, PendingCommand, "set transition"},
    {161, 1, 0, PendingCommand, "prepare transition"},
    {162, 1, 0, PendingCommand, "start transition"},
    {170, 1, 0, LoopStartCommand, "loop start"},
    {171, 1, 0, LoopBreakCommand, "loop break"},
    {172, 1, 0, EndEventCommand, "end event"},
    {173, 3, 0, EraseMapEventCommand, "erase a map event"},
    {174, 1, 0, BackToTitleCommand, "back to the title"},
    {175, 1, 0, EndGameCommand, "end the game"},
    {176, 1, 0, LoopContinueCommand, "loop continue"},
    {177, 1, 0, NoOperationCommand, "no operation"},
    {178, 1, 0, ResetSoundCommand, "reset sound"},
    {180, 2, 0, WaitFramesCommand, "wait frames"},
    {201, 2, 0, PendingCommand, "move route"},
    {202, 1, 0, PendingCommand, "wait for moves"},
    {210, 33, 0, PendingCommand, "call event"},
    {211, 2, 0, PendingCommand, "start event"},
    {212, 1, 1, LabelCommand, "label"},
    {213, 1, 1, JumpToLabelCommand, "jump to label"},
    {220, 3, 0, PendingCommand, "save, load or replay"},
    {221, 4, 0, PendingCommand, "read a variable from a save slot"},
    {222, 4, 0, PendingCommand, "write a variable into a save slot"},
    {230, 1, 0, PendingCommand, "allow movement during events"},
    {231, 1, 0, PendingCommand, "forbid movement during events"},
    {240, 3, 0, PendingCommand, "set a passability flag byte"},
    {250, 6, 1, DatabaseCommand, "database read and write"},
    {260, 3, 2, PendingCommand, "download"},
    {270, 4, 1, PendingCommand, "party"},
    {280, 3, 0, PendingCommand, "map effect"},
    {281, 4, 0, PendingCommand, "scroll"},
    {401, 2, 0, BranchCaseCommand, "branch case"},
    {402, 2, 0, BranchCaseCommand, "branch case"},
    {420, 2, 0, BranchCaseCommand, "branch case"},
    {421, 2, 0, BranchCaseCommand, "branch case"},
    {498, 1, 0, LoopEndCommand, "loop end"},
};

// Codes run from 0 to 499; the highest in the table is 498.
constexpr std::int32_t kCodeLimit = 500;

// Code -> 1 + its place in kCommands, 0 for a code without a handler.
constexpr std::array<std::uint8_t, kCodeLimit> BuildIndex()
{
    std::array<std::uint8_t, kCodeLimit> index{};
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        index[static_cast<std::size_t>(kCommands[i].code)] = static_cast<std::uint8_t>(i + 1);
    }
    return index;
}

constexpr std::array<std::uint8_t, kCodeLimit> kIndex = BuildIndex();

static_assert(std::size(kCommands) == 48);
// Each minimum fits kPaddedArgCount, so the padded copy in DispatchCommand stays within it.
static_assert(std::ranges::all_of(kCommands, [](const CommandEntry& e) { return e.minimumIntegers <= kPaddedArgCount; }));

const std::string& EmptyText()
{
    // A function-local static, so the returned reference stays valid after the call.
    static const std::string empty;
    return empty;
}

}  // namespace

std::span<const CommandEntry> CommandTable()
{
    return kCommands;
}

const CommandEntry* FindCommand(std::int32_t code)
{
    // For example, code 121 has index 6 and finds the sixth entry, the variable operation. Codes
    // outside 0-499 and codes without an entry give null.
    if (code < 0 || code >= kCodeLimit || kIndex[static_cast<std::size_t>(code)] == 0) {
        return nullptr;
    }
    return &kCommands[kIndex[static_cast<std::size_t>(code)] - 1];
}

bool DispatchCommand(EventInterpreter& interpreter)
{
    // A line outside the command list ends the list and dispatches nothing.
    if (interpreter.line < 0 || static_cast<std::size_t>(interpreter.line) >= interpreter.commands.size()) {
        EndOfCommandList(interpreter);
        return true;
    }
    const std::vector<std::int32_t>& args = interpreter.commands[static_cast<std::size_t>(interpreter.line)].args;
    // A command without integers acts as code 0, which has no handler.
    const CommandEntry* entry = FindCommand(args.empty() ? 0 : args.front());
    if (entry == nullptr) {
        // A code with no handler is passed over: the arguments are viewed and true is returned
        // without running anything.
        interpreter.currentArgs.view = args;
        return true;
    }
    if (args.size() >= entry->minimumIntegers) {
        interpreter.currentArgs.view = args;
    } else {
        // Stored scripts may hold short commands: they read zeros past their end.
        std::ranges::copy(args, interpreter.paddedArgs.begin());
        std::fill(interpreter.paddedArgs.begin() + static_cast<std::ptrdiff_t>(args.size()),
                  interpreter.paddedArgs.begin() + entry->minimumIntegers, 0);
        interpreter.currentArgs.view = std::span<const std::int32_t>(interpreter.paddedArgs.data(), entry->minimumIntegers);
    }
    return entry->handler(interpreter);
}

bool SkipToIndentEnd(EventInterpreter& interpreter)
{
    const std::size_t count = interpreter.commands.size();
    if (interpreter.line < 0 || static_cast<std::size_t>(interpreter.line) >= count) {
        return true;
    }
    const std::uint8_t indent = interpreter.commands[static_cast<std::size_t>(interpreter.line)].indent;
    while (static_cast<std::size_t>(interpreter.line) + 1 < count &&
           interpreter.commands[static_cast<std::size_t>(interpreter.line) + 1].indent != indent) {
        ++interpreter.line;
    }
    return true;
}

const std::string& StringArg(const EventInterpreter& interpreter, std::size_t index)
{
    const std::vector<std::string>& strings = CurrentCommand(interpreter).strings;
    // An index past the stored strings reads as the empty string.
    return index < strings.size() ? strings[index] : EmptyText();
}

std::size_t StoredArgCount(const EventInterpreter& interpreter)
{
    // This counts the integers actually stored, not the padded view a short command is dispatched
    // with.
    return CurrentCommand(interpreter).args.size();
}

const EventCommand& CurrentCommand(const EventInterpreter& interpreter)
{
    // There is no range check: the current line must be a valid command.
    return interpreter.commands[static_cast<std::size_t>(interpreter.line)];
}

// An index past the stored integers changes only the padded copy, and an index past the view
// changes nothing there. Either way, the view then shows the new value wherever it lies.
void RewriteCurrentArg(EventInterpreter& interpreter, std::size_t index, std::int32_t value)
{
    const bool padded = interpreter.currentArgs.view.data() == interpreter.paddedArgs.data();
    EventCommand& command = interpreter.commands.MutableAt(static_cast<std::size_t>(interpreter.line));
    if (index < command.args.size()) {
        command.args[index] = value;
    }
    if (padded) {
        if (index < interpreter.currentArgs.view.size()) {
            interpreter.paddedArgs[index] = value;
        }
    } else {
        // The copy moved the arguments: view them where they are now.
        interpreter.currentArgs.view = command.args;
    }
}
