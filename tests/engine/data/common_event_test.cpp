/*
 * Tests the CommonEvent record apart from the live store: a fresh record's defaults, its start
 * condition for each trigger byte, and the list helpers that resize, insert empty commands and
 * copy a record's commands out. The condition reads its variable through a lambda, so each case
 * sets the value and can see which id was asked for.
 */
#include "engine/data/common_event.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonEvent, NewRecordDefaults)
{
    CommonEvent record;
    EXPECT_EQ(record.trigger, 0x20);
    EXPECT_EQ(record.conditionVariable, 2000000);
    EXPECT_EQ(record.commands.size(), 1u);
    EXPECT_EQ(record.extraBytes, std::vector<std::uint8_t>{0});
    EXPECT_EQ(StartKind(record), CommonEventStart::None);
}

// The tabled outcomes: 0x01 holds for 5 against 4 but not for 4 against 4, 0x31 holds only on
// equal values, and 0x61 and 0xF1 hold for none tried. Every case must still ask for
// conditionVariable, even when the condition fails.
TEST(CommonEvent, StartConditionComparisons)
{
    struct Case {
        std::uint8_t trigger;
        std::int32_t variable, value;
        bool holds;
    };
    const Case cases[] = {
        {0x01, 5, 4, true},  {0x01, 4, 4, false}, {0x12, 4, 4, true},  {0x12, 3, 4, false},
        {0x23, 4, 4, true},  {0x23, 5, 4, false}, {0x31, 4, 4, true},  {0x31, 5, 4, false},
        {0x41, 3, 4, true},  {0x41, 4, 4, false}, {0x51, 4, 6, true},  {0x51, 1, 6, false},
        {0x61, 4, 4, false}, {0x61, 0, 0, false}, {0xF1, 1, 1, false},
    };
    for (const Case& c : cases) {
        CommonEvent record;
        record.trigger = c.trigger;
        record.conditionVariable = 2000007;
        record.conditionValue = c.value;
        std::int32_t askedFor = 0;
        const bool holds = CheckCommonEventCondition(record, [&](std::int32_t id) {
            askedFor = id;
            return c.variable;
        });
        EXPECT_EQ(holds, c.holds) << std::hex << int(c.trigger) << std::dec << " v " << c.variable;
        EXPECT_EQ(askedFor, 2000007);
    }
}

// Resizing numbers records by their index, and a negative size empties the list. An insert index
// past the end appends, and a negative one puts the command at the front. Index 2 returns false
// and clears the output, and -1 returns false too.
TEST(CommonEvent, ListOperations)
{
    CommonEventList list;
    ResizeCommonEventList(list, 4);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].id, 3);
    ResizeCommonEventList(list, -1);
    EXPECT_TRUE(list.empty());

    ResizeCommonEventList(list, 2);
    list[1].commands.assign(3, EventCommand{{101}, 0, {}, {}});
    InsertEmptyCommand(list[1], 10);
    ASSERT_EQ(list[1].commands.size(), 4u);
    EXPECT_EQ(CommandCode(list[1].commands[3]), 0);
    InsertEmptyCommand(list[1], -3);
    EXPECT_EQ(CommandCode(list[1].commands[0]), 0);

    std::vector<EventCommand> out{EventCommand{}};
    ASSERT_TRUE(GetCommonEventCommands(list, 1, out));
    EXPECT_EQ(out, list[1].commands);
    EXPECT_FALSE(GetCommonEventCommands(list, 2, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(GetCommonEventCommands(list, -1, out));
}

}  // namespace
