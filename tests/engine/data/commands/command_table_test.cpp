// The command table: every code of the vocabulary has one row with a name, the dispatch finds
// it by code, short commands read zeros, and codes without a handler do nothing.
#include <set>

#include "engine/data/commands/command_handlers.h"
#include "engine/data/interpreter/command_args.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

TEST(CommandTableTest, EveryCodeHasOneNamedRowFoundByItsCode)
{
    ResetGameState();  // the session's start installs the game's table
    const std::set<std::int32_t> codes = {101, 102, 104, 111, 112, 121, 122, 123, 124, 130, 140, 150,
                                          151, 160, 161, 162, 170, 171, 172, 173, 174, 175, 176, 177,
                                          178, 180, 201, 202, 210, 211, 212, 213, 220, 221, 222, 230,
                                          231, 240, 250, 260, 270, 280, 281, 401, 402, 420, 421, 498};
    std::set<std::int32_t> seen;
    for (const CommandEntry& entry : CommandTable()) {
        SCOPED_TRACE(entry.code);
        EXPECT_TRUE(seen.insert(entry.code).second);
        EXPECT_NE(entry.handler, nullptr);
        ASSERT_NE(entry.name, nullptr);
        EXPECT_NE(std::string(entry.name), "");
        EXPECT_EQ(FindCommand(entry.code), &entry);
        EXPECT_GE(entry.minimumIntegers, 1);
    }
    EXPECT_EQ(seen, codes);
    for (const std::int32_t code : {-1, 0, 103, 499, 500, 100000}) {
        EXPECT_EQ(FindCommand(code), nullptr) << code;
    }
}

using DispatchTest = ScriptTest;

TEST_F(DispatchTest, CodesWithoutAHandlerAndEmptyCommandsDoNothing)
{
    Load({Cmd({103, NormalVar(0), 5}), Cmd({499}), Cmd({}), Cmd({0}), Add(1)});
    Frames(1);
    EXPECT_EQ(Var(0), 0);
    EXPECT_EQ(Var(1), 1);
    EXPECT_FALSE(IsInterpreterBusy(it));
}

TEST_F(DispatchTest, AShortCommandReadsZerosPastItsEnd)
{
    // Normal variable 0 = 0 (operand 1) + 0 (operand 2): no flags, both operands read as 0.
    SetVar(0, 9);
    Load({Cmd({121, NormalVar(0)}), Cmd({180}), Add(1)});
    Frames(1);
    EXPECT_EQ(Var(0), 0);
    EXPECT_EQ(Var(1), 1);  // the short wait waited for no frame
}

TEST_F(DispatchTest, AListEndsOnThePassAfterItsLastCommand)
{
    Load({Add(0)});
    Frames(1);
    EXPECT_FALSE(IsInterpreterBusy(it));
    EXPECT_EQ(it.line, 2);
}

// A table is taken only as the dispatch can index it: rows in code order and in range. The rest
// are left out, and their codes do nothing.
TEST_F(DispatchTest, AnInstalledTableLeavesOutRowsOutOfOrderOrRange)
{
    static constexpr CommandEntry kRows[] = {
        {121, 5, 0, VariableOperationCommand, "variable operation"},
        {120, 1, 0, LoopBreakCommand, "out of order"},
        {180, 2, 0, WaitFramesCommand, "wait frames"},
        {180, 2, 0, LoopBreakCommand, "twice"},
        {500, 1, 0, LoopBreakCommand, "out of range"},
    };
    SetCommandTable(kRows);
    EXPECT_EQ(FindCommand(121), &kRows[0]);
    EXPECT_EQ(FindCommand(120), nullptr);
    EXPECT_EQ(FindCommand(180), &kRows[2]);
    EXPECT_EQ(FindCommand(500), nullptr);
    // A code of the game's table that this one lacks does nothing.
    Load({Cmd({170}), Add(0), Cmd({498})});
    Frames(1);
    EXPECT_EQ(Var(0), 1);
}

// The copy on write a call makes when it rewrites its own command: the shared list and its
// other holders keep the old value.
TEST_F(DispatchTest, ARewrittenArgumentChangesOnlyThisInterpretersList)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> args;  // the 180 command as stored
    };
    const Case cases[] = {{"long command", {180, 600100, 9}}, {"short, padded command", {180}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedCommands shared = ShareCommands({Cmd(c.args)});
        EventInterpreter other;
        LoadInterpreterCommands(other, shared, -1, -1);
        LoadInterpreterCommands(it, shared, -1, -1);
        ASSERT_TRUE(DispatchCommand(it));
        RewriteCurrentArg(it, 1, 500007);
        EXPECT_EQ(Arg(it, 1), 500007);
        EXPECT_EQ(it.commands[0].args.size(), c.args.size());
        if (c.args.size() > 1) {
            EXPECT_EQ(it.commands[0].args[1], 500007);
            EXPECT_EQ(Arg(it, 2), 9);
        }
        EXPECT_EQ((*shared)[0].args, c.args);
        EXPECT_EQ(other.commands[0].args, c.args);
    }
}

}  // namespace
