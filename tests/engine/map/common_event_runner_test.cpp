// Common-event runners: which are live by kind and condition, their own comparison table, the
// reload of a finished script, a refresh that keeps a waiting script where it stands.
#include <gtest/gtest.h>

#include "engine/map/common_event_runner.h"
#include "tests/engine/characters/map_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

// Builds a common event from its id, trigger byte, condition variable, value and commands. In the
// trigger, the low bits give the kind and the high nibble picks the comparison code of the table
// below: 0x20 is code 2, equality, 0x60 is code 6 and 0x70 is code 7.
CommonEvent Event(std::int32_t id, std::uint8_t trigger, std::int32_t variable, std::int32_t value,
                  CommandList commands)
{
    CommonEvent event;
    event.id = id;
    event.trigger = trigger;
    event.conditionVariable = variable;
    event.conditionValue = value;
    event.commands = std::move(commands);
    return event;
}

class CommonEventRunnerTest : public MapFixture {
protected:
    void SetEvents(CommonEventList list)
    {
        GlobalCommonEvents() = std::move(list);
        ShareCommonEventScripts();
    }
    std::int32_t Var(std::int32_t n) { return GetVariableStore().GetVariable(NormalVar(n)); }
};

TEST(RunnerComparisonTest, TheRunnersOwnTableFrom0To15)
{
    // Each expected array spells out codes 0 to 7 and zero-initialises 8 to 15, so codes 7 and
    // above must never hold. Traced for 5 against 3: greater (0), at least (1) and not equal (5)
    // hold. For 7 against 3, code 6 holds as well, since 7 AND 3 = 3.
    const struct {
        std::int32_t a, b;
        bool expected[16];
    } cases[] = {
        {5, 3, {true, true, false, false, false, true, false, false}},
        {3, 3, {false, true, true, true, false, false, true, false}},
        {2, 3, {false, false, false, true, true, true, false, false}},  // 2 AND 3 = 2: not 3
        {7, 3, {true, true, false, false, false, true, true, false}},
        {-8, 0, {false, false, false, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        for (std::int32_t code = 0; code < 16; ++code) {
            EXPECT_EQ(RunnerComparisonHolds(code, c.a, c.b), c.expected[code])
                << c.a << " against " << c.b << " by " << code;
        }
    }
}

TEST_F(CommonEventRunnerTest, KindsAndConditionsDecideWhoIsLive)
{
    SetEvents({
        Event(0, 0x03 | 0x20, NormalVar(1), 5, {Add(0)}),  // always: live although 0 != 5
        Event(1, 0x02 | 0x20, NormalVar(1), 5, {Add(0)}),  // while variable 1 = 5
        Event(2, 0x02 | 0x60, NormalVar(1), 0, {Add(0)}),  // (a AND 0) = 0: always true
        Event(3, 0x02 | 0x70, NormalVar(1), 0, {Add(0)}),  // code 7: never
        Event(4, 0x01, NormalVar(1), 0, {Add(0)}),         // auto-run: not a runner's kind
        Event(5, 0x00, NormalVar(1), 0, {Add(0)}),
    });
    // While variable 1 is 0, only event 0 is live, because its always-running kind ignores its
    // condition, and event 2, because (a AND 0) = 0 always holds.
    const bool live[] = {true, false, true, false, false, false};
    for (std::int32_t id = 0; id < 6; ++id) {
        // A runner gets an interpreter only when its event is live at construction.
        const CommonEventRunner runner = ConstructCommonEventRunner(id, map.links);
        EXPECT_EQ(runner.interpreter.HasInterpreter(), live[id]) << "event " << id;
    }
    // With variable 1 at 5, event 1's equality holds and a runner built afterwards is live.
    GetVariableStore().SetVariable(NormalVar(1), 5);
    EXPECT_TRUE(ConstructCommonEventRunner(1, map.links).interpreter.HasInterpreter());
    // An id the list does not hold is idle and runs nothing.
    CommonEventRunner outside = ConstructCommonEventRunner(6, map.links);
    EXPECT_FALSE(outside.interpreter.HasInterpreter());
    EXPECT_EQ(GetRunnerTriggerKind(outside, map.links), 0);
    // Even with an interpreter made by Ensure, updating a runner for an outside id leaves variable
    // 0 at 0.
    outside.interpreter.Ensure();
    UpdateCommonEventRunner(outside, map.links);
    EXPECT_EQ(Var(0), 0);
}

TEST_F(CommonEventRunnerTest, AFinishedScriptIsLoadedAgainAndRunsFromItsStartEachFrame)
{
    // Each Add raises variable 0 by 1, so after frames 1, 2 and 3 it reads 2, 4 and 6. The
    // finished script is therefore loaded again and runs from its first command on every update.
    SetEvents({Event(0, 0x03, NormalVar(1), 0, {Add(0), Add(0), Cmd({0})})});
    CommonEventRunner runner = ConstructCommonEventRunner(0, map.links);
    for (int frame = 1; frame <= 3; ++frame) {
        UpdateCommonEventRunner(runner, map.links);
        EXPECT_EQ(Var(0), 2 * frame);
    }
    // The reloaded interpreter names common event 0 and map event 0.
    EXPECT_EQ(runner.interpreter.Interpreter().commonEventId, 0);
    EXPECT_EQ(runner.interpreter.Interpreter().mapEventId, 0);
}

TEST_F(CommonEventRunnerTest, ARefreshKeepsAWaitingScriptWhereItStandsAndAFalseConditionStopsIt)
{
    // The second command leaves the script waiting (waitFrames is above 0 after the first update),
    // so only the first Add has run.
    SetEvents({Event(0, 0x02 | 0x20, NormalVar(1), 1, {Add(0), Cmd({180, 5}), Add(2), Cmd({0})})});
    GetVariableStore().SetVariable(NormalVar(1), 1);
    CommonEventRunner runner = ConstructCommonEventRunner(0, map.links);
    UpdateCommonEventRunner(runner, map.links);
    // The runner runs the shared list, not a copy of it.
    EXPECT_EQ(runner.interpreter.Interpreter().commands.Shared(), CommonEventScript(0));
    // The line is taken before the refresh to show that the refresh leaves the waiting script on
    // the same command instead of restarting it.
    const std::int32_t line = runner.interpreter.Interpreter().line;
    RefreshCommonEventRunner(runner, map.links);
    ASSERT_TRUE(runner.interpreter.HasInterpreter());
    EXPECT_EQ(runner.interpreter.Interpreter().line, line);
    EXPECT_GT(runner.interpreter.Interpreter().waitFrames, 0);

    // A condition turned false runs on until the next refresh.
    GetVariableStore().SetVariable(NormalVar(1), 0);
    // The condition is looked at only on refresh, so this update with variable 1 at 0 keeps the
    // interpreter.
    UpdateCommonEventRunner(runner, map.links);
    EXPECT_TRUE(runner.interpreter.HasInterpreter());
    RefreshCommonEventRunner(runner, map.links);
    EXPECT_FALSE(runner.interpreter.HasInterpreter());
    // After the refresh drops the interpreter, updates run nothing: variable 0 stays 1, and the
    // Add on variable 2 behind the wait never runs.
    for (int i = 0; i < 10; ++i) {
        UpdateCommonEventRunner(runner, map.links);
    }
    EXPECT_EQ(Var(0), 1);
    EXPECT_EQ(Var(2), 0);
}

}  // namespace
