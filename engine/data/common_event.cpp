// Common-event records and their start condition.
#include "engine/data/common_event.h"

#include <algorithm>

#include "engine/data/variable_store.h"

// resize keeps existing records and appends default ones; every id, old or new, is then reset to
// its index.
void ResizeCommonEventList(CommonEventList& list, std::int32_t count)
{
    list.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = static_cast<std::int32_t>(i);
    }
}

CommonEventStart StartKind(const CommonEvent& record)
{
    return static_cast<CommonEventStart>(record.trigger & 0x0F);
}

// Example: trigger 0x21 compares with code 2, so the condition holds only when v equals c; the
// default trigger 0x20 likewise tests equality.
bool CompareStartCondition(std::uint8_t trigger, std::int32_t v, std::int32_t c)
{
    switch (trigger >> 4) {
    case 0: return v > c;
    case 1: return v >= c;
    case 2: return v == c;
    case 3: return v <= c;
    case 4: return v < c;
    case 5: return (v & c) != 0;
    default: return false;
    }
}

bool CheckCommonEventCondition(const CommonEvent& record, const VariableReader& getVariable)
{
    return CompareStartCondition(record.trigger, getVariable(record.conditionVariable), record.conditionValue);
}

bool CheckCommonEventCondition(const CommonEvent& record, VariableStore& store)
{
    return CheckCommonEventCondition(record, [&store](std::int32_t id) { return store.GetVariable(id); });
}

// The commands are copied, so later changes to out do not reach the list.
bool GetCommonEventCommands(const CommonEventList& list, std::int32_t id,
                            std::vector<EventCommand>& out)
{
    if (id < 0 || static_cast<std::size_t>(id) >= list.size()) {
        out.clear();
        return false;
    }
    out = list[static_cast<std::size_t>(id)].commands;
    return true;
}

// The 64-bit clamp lets a negative position insert at the front and one past the end append: with
// 3 commands, position 10 inserts at index 3.
void InsertEmptyCommand(CommonEvent& record, std::int32_t position)
{
    const std::int64_t at =
        std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(record.commands.size()));
    record.commands.insert(record.commands.begin() + at, EventCommand{});
}
