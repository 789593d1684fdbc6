// The installed command table, its dispatch, and the argument readers of the handlers.
#include "engine/data/interpreter/command_args.h"

#include <algorithm>
#include <array>

namespace {

// The installed table and, for each code, 1 + its row's place in it (0: no handler). Both are
// what the session start installed, not state of the run.
std::span<const CommandEntry> g_table;
// Each entry is a uint16_t holding 1 + the row's place, so only rows below 65535 can be recorded;
// the loop bound in SetCommandTable keeps to that.
std::array<std::uint16_t, kCommandCodeLimit> g_index{};

const std::string kEmptyText;

}  // namespace

void SetCommandTable(std::span<const CommandEntry> table)
{
    g_table = table;
    // Cleared first so that codes of a table installed earlier no longer resolve.
    g_index.fill(0);
    std::int32_t previous = -1;
    // i + 1 must fit in a uint16_t entry, so rows from place 65535 on are never indexed.
    for (std::size_t i = 0; i < table.size() && i + 1 < 0x10000; ++i) {
        const CommandEntry& entry = table[i];
        // previous is the last accepted code, so a duplicate or out-of-order row is skipped and
        // leaves previous as it was: codes 3, 5, 4, 7 index 3, 5 and 7. A row that wants more
        // integers than paddedArgs holds is skipped too, since padding could not serve it.
        if (entry.code <= previous || entry.code >= kCommandCodeLimit || entry.handler == nullptr ||
            entry.minimumIntegers > kPaddedArgCount) {
            continue;
        }
        previous = entry.code;
        g_index[static_cast<std::size_t>(entry.code)] = static_cast<std::uint16_t>(i + 1);
    }
}

std::span<const CommandEntry> CommandTable()
{
    return g_table;
}

const CommandEntry* FindCommand(std::int32_t code)
{
    // A negative, too large or unindexed code gives null; otherwise the stored place minus one is
    // the row.
    if (code < 0 || code >= kCommandCodeLimit || g_index[static_cast<std::size_t>(code)] == 0) {
        return nullptr;
    }
    return &g_table[g_index[static_cast<std::size_t>(code)] - 1];
}

bool DispatchCommand(EventInterpreter& interpreter)
{
    // Any line outside the list, including every line of an empty list, ends the list and lets the
    // frame go on.
    if (interpreter.line < 0 || static_cast<std::size_t>(interpreter.line) >= interpreter.commands.size()) {
        EndOfCommandList(interpreter);
        return true;
    }
    const std::vector<std::int32_t>& args = interpreter.commands[static_cast<std::size_t>(interpreter.line)].args;
    // A command without integers acts as code 0, which has no handler.
    const CommandEntry* entry = FindCommand(args.empty() ? 0 : args.front());
    if (entry == nullptr) {
        // The view is still set, so the argument readers see this command even though nothing
        // runs.
        interpreter.currentArgs.view = args;
        return true;
    }
    if (args.size() >= entry->minimumIntegers) {
        interpreter.currentArgs.view = args;
    } else {
        // Stored scripts may hold short commands: they read zeros past their end.
        std::ranges::copy(args, interpreter.paddedArgs.begin());
        // With 3 stored integers and a minimum of 5, the 3 are copied, places 3 and 4 are zeroed,
        // and the view is 5 long, never kPaddedArgCount.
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
    // kEmptyText has static storage, so the reference returned past the end stays valid after the
    // call.
    return index < strings.size() ? strings[index] : kEmptyText;
}

std::size_t StoredArgCount(const EventInterpreter& interpreter)
{
    return CurrentCommand(interpreter).args.size();
}

const EventCommand& CurrentCommand(const EventInterpreter& interpreter)
{
    // Not bounds-checked: valid only while line lies inside the list, as it does during a
    // dispatch.
    return interpreter.commands[static_cast<std::size_t>(interpreter.line)];
}

void RewriteCurrentArg(EventInterpreter& interpreter, std::size_t index, std::int32_t value)
{
    // Tested before MutableAt, which may replace the list with a private copy and leave a view of
    // the stored arguments pointing at the old shared list.
    const bool padded = interpreter.currentArgs.view.data() == interpreter.paddedArgs.data();
    EventCommand& command = interpreter.commands.MutableAt(static_cast<std::size_t>(interpreter.line));
    if (index < command.args.size()) {
        command.args[index] = value;
    }
    if (padded) {
        // The padded view is only minimumIntegers long; an index beyond it changes nothing there.
        if (index < interpreter.currentArgs.view.size()) {
            interpreter.paddedArgs[index] = value;
        }
    } else {
        // The copy moved the arguments: view them where they are now.
        interpreter.currentArgs.view = command.args;
    }
}
