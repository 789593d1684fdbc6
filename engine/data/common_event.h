// Common events: the game-wide numbered event scripts, their start condition and the small
// operations the interpreter and the common-event runners use. The list is read once at
// start-up from "BasicData\CommonEvent.dat" (common_event_file.h) into the game's loaded data;
// its index is the id.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/event_script.h"

class VariableStore;

// Low four bits of the trigger byte: how a common event starts by itself.
enum class CommonEventStart : std::uint8_t {
    None = 0,
    AutoRun = 1,
    ParallelWhileCondition = 2,
    ParallelAlways = 3,
};

struct CommonEvent {
    std::int32_t id = 0;
    std::string name;
    // Low four bits the start kind, high four bits the comparison of the start condition.
    std::uint8_t trigger = 0x20;
    std::int32_t conditionVariable = 2000000;  // a variable id
    std::int32_t conditionValue = 0;
    std::uint8_t optionByte1 = 0;
    std::uint8_t optionByte2 = 0;
    std::vector<EventCommand> commands{EventCommand{}};
    // Kept, copied and written back; they have no effect in the game.
    std::vector<std::uint8_t> extraBytes{0};
    std::string extraText;

    bool operator==(const CommonEvent&) const = default;
};

using CommonEventList = std::vector<CommonEvent>;

// Resizes the list to `count` records (negative counts as 0) and sets each id to its index.
void ResizeCommonEventList(CommonEventList& list, std::int32_t count);

// The start kind of a record (low four bits of its trigger byte).
CommonEventStart StartKind(const CommonEvent& record);

// Reads the value of a variable id (the variable store's GetVariable).
using VariableReader = std::function<std::int32_t(std::int32_t id)>;

// The comparison of a start condition: `v` against `c` by the trigger's high four bits.
bool CompareStartCondition(std::uint8_t trigger, std::int32_t v, std::int32_t c);

// Whether the start condition holds: the condition variable v against the condition value c
// by the comparison in the trigger's high four bits (0 v > c, 1 v >= c, 2 v = c, 3 v <= c,
// 4 v < c, 5 v AND c not 0; others never).
bool CheckCommonEventCondition(const CommonEvent& record, const VariableReader& getVariable);
// The same over `store`, read directly: the this-event forms of an id are not resolved for any
// interpreter.
bool CheckCommonEventCondition(const CommonEvent& record, VariableStore& store);

// Copies the commands of common event `id` into `out`; false (and `out` emptied) when the
// list holds no such event.
bool GetCommonEventCommands(const CommonEventList& list, std::int32_t id,
                            std::vector<EventCommand>& out);

// Inserts one empty command at `position`, clamped to 0 and the list's size.
void InsertEmptyCommand(CommonEvent& record, std::int32_t position);
