// The start-condition test of an event page.
#include "engine/characters/page_conditions.h"

#include "engine/data/variable_store.h"

namespace {

std::int32_t SelfId(std::int64_t base, std::int32_t eventId, std::int32_t id)
{
    // Ids come from files; 64-bit arithmetic keeps a hostile event id from overflowing.
    return static_cast<std::int32_t>(base + static_cast<std::int64_t>(eventId) * 10 + id % 10);
}

std::int32_t RemapThisCharacter(std::int32_t id, std::int32_t eventId)
{
    if (id >= 9190000 && id < 9200000) {
        return SelfId(9100000, eventId, id);
    }
    return id;
}

bool Compare(int code, std::int32_t a, std::int32_t b, std::int32_t storedRight)
{
    switch (code) {
    case 0: return a > b;
    case 1: return a >= b;
    case 2: return a == b;
    case 3: return a <= b;
    case 4: return a < b;
    case 5: return a != b;
    case 6: return (a & b) == storedRight;
    default: return false;
    }
}

template <typename Read>
bool Evaluate(const PageConditions& conditions, std::int32_t eventId, Read&& getVariable)
{
    for (int i = 0; i < kPageConditionCount; ++i) {
        const std::uint8_t op = conditions.ops[static_cast<std::size_t>(i)];
        if ((op & 0x01) == 0) {
            return true;
        }
        std::int32_t left = conditions.left[static_cast<std::size_t>(i)];
        if (left >= 1000000 && left < 1200000) {
            left = SelfId(1000000, eventId, left);
        }
        left = RemapThisCharacter(left, eventId);

        const std::int32_t storedRight = conditions.right[static_cast<std::size_t>(i)];
        std::int32_t right = storedRight;
        if (right >= 1100000 && right < 1200000) {
            right = SelfId(1000000, eventId, right);
        }
        right = RemapThisCharacter(right, eventId);

        // Left before right: a random-number id on either side draws in this order.
        const std::int32_t a = getVariable(left);
        const std::int32_t b = getVariable(right);
        if (!Compare(op >> 4, a, b, storedRight)) {
            return false;
        }
    }
    // Four conditions in use that all hold: the test runs past its end, and the page stays
    // inactive as it always has.
    return false;
}

}  // namespace

bool EvaluatePageConditions(const PageConditions& conditions, std::int32_t eventId,
                            const VariableReader& getVariable)
{
    return Evaluate(conditions, eventId, getVariable);
}

bool EvaluatePageConditions(const PageConditions& conditions, std::int32_t eventId, VariableStore& variables)
{
    return Evaluate(conditions, eventId, [&variables](std::int32_t id) { return variables.GetVariable(id); });
}

