#include "engine/characters/page_conditions.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A variable table: ids not set read 0; every read is logged.
struct FakeVariables {
    std::map<std::int32_t, std::int32_t> values;
    std::vector<std::int32_t> reads;
    VariableReader Reader()
    {
        return [this](std::int32_t id) {
            reads.push_back(id);
            if (id < 1000000) {
                return id;  // a literal reads as itself
            }
            auto found = values.find(id);
            return found == values.end() ? 0 : found->second;
        };
    }
};

PageConditions OneCondition(int code, std::int32_t left, std::int32_t right)
{
    PageConditions conditions;
    conditions.ops[0] = static_cast<std::uint8_t>((code << 4) | 1);
    conditions.left[0] = left;
    conditions.right[0] = right;
    return conditions;
}

TEST(PageConditions, ComparisonCodes)
{
    struct Case {
        int code;
        std::int32_t a, b;
        bool holds;
    };
    const Case cases[] = {
        {0, 5, 4, true},   {0, 4, 4, false}, {1, 4, 4, true},  {1, 3, 4, false},
        {2, 4, 4, true},   {2, 3, 4, false}, {3, 4, 4, true},  {3, 5, 4, false},
        {4, 3, 4, true},   {4, 4, 4, false}, {5, 3, 4, true},  {5, 4, 4, false},
        {6, 0x7, 0x5, true}, {6, 0x4, 0x5, false}, {7, 1, 1, false}, {15, 1, 1, false},
    };
    for (const Case& c : cases) {
        FakeVariables vars;
        vars.values[2000001] = c.a;
        EXPECT_EQ(EvaluatePageConditions(OneCondition(c.code, 2000001, c.b), 0, vars.Reader()),
                  c.holds)
            << "code " << c.code << " a " << c.a << " b " << c.b;
    }
}

TEST(PageConditions, AndComparesWithTheStoredRightSide)
{
    // Right side names normal variable 2 (value 6); the stored id is what a AND b must equal.
    FakeVariables vars;
    vars.values[2000001] = 7;
    vars.values[2000002] = 6;
    EXPECT_FALSE(EvaluatePageConditions(OneCondition(6, 2000001, 2000002), 0, vars.Reader()));
}

TEST(PageConditions, DefaultPageHoldsWithoutReadingVariables)
{
    FakeVariables vars;
    EXPECT_TRUE(EvaluatePageConditions(PageConditions{}, 3, vars.Reader()));
    EXPECT_TRUE(vars.reads.empty());
}

TEST(PageConditions, ConditionsBehindOneNotInUseAreNotRead)
{
    FakeVariables vars;
    PageConditions conditions = OneCondition(2, 5, 5);
    conditions.ops[2] = 0x41;  // would fail (5 < 0 is false), but condition 1 is not in use
    EXPECT_TRUE(EvaluatePageConditions(conditions, 0, vars.Reader()));
    EXPECT_EQ(vars.reads.size(), 2u);
}

TEST(PageConditions, FourConditionsThatAllHoldLeaveThePageInactive)
{
    FakeVariables vars;
    PageConditions conditions;
    conditions.ops.fill(0x21);
    EXPECT_FALSE(EvaluatePageConditions(conditions, 0, vars.Reader()));
    // Three in use that hold, the fourth not in use: active.
    conditions.ops[3] = 0x20;
    EXPECT_TRUE(EvaluatePageConditions(conditions, 0, vars.Reader()));
    conditions.ops[3] = 0x01;  // 0 > 0 fails
    EXPECT_FALSE(EvaluatePageConditions(conditions, 0, vars.Reader()));
}

TEST(PageConditions, SelfVariableRemapIsAsymmetric)
{
    struct Case {
        std::int32_t stored;
        std::int32_t leftRead;
        std::int32_t rightRead;
    };
    // Event 12: self variable i of it is 1000000 + 120 + i.
    const Case cases[] = {
        {1000003, 1000123, 1000003},  // below 1100000: left is this event's, right unchanged
        {1099999, 1000129, 1099999},
        {1100004, 1000124, 1000124},  // the this-event range: both sides
        {1199998, 1000128, 1000128},
        {1200000, 1200000, 1200000},
        {9190002, 9100122, 9100122},  // this character: both sides
        {9180002, 9180002, 9180002},
        {999999, 999999, 999999},
    };
    for (const Case& c : cases) {
        FakeVariables vars;
        EvaluatePageConditions(OneCondition(2, c.stored, c.stored), 12, vars.Reader());
        ASSERT_EQ(vars.reads.size(), 2u);
        EXPECT_EQ(vars.reads[0], c.leftRead) << c.stored;
        EXPECT_EQ(vars.reads[1], c.rightRead) << c.stored;
    }
}

}  // namespace
