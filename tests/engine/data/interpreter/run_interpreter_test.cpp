// The run loop: children first, the per-frame command limit, the map change, the pause, what
// the idle main interpreter takes up, the end of a text input, waiters and the nesting guard.
#include <memory>

#include "engine/data/common_event.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_system.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

using RunInterpreterTest = ScriptTest;

TEST_F(RunInterpreterTest, AChildRunsFirstAndItsParentGoesOnInTheFrameTheChildEnds)
{
    Load({Add(1), Cmd({121, NormalVar(2), NormalVar(1), 0, 0x08 | (6 << 12)})});
    // The child gets nesting level 1 and keeps the common event id it was started with.
    EventInterpreter& child =
        StartChildInterpreter(it, ShareCommands({Set(1, 10), Cmd({180, 1})}), -1, 3);
    EXPECT_EQ(child.nestingLevel, 1);
    EXPECT_EQ(child.commonEventId, 3);

    Frames(1);  // the child sets 10 and waits; the parent waits for it
    EXPECT_EQ(Var(1), 10);
    // Neither parent command has run yet: variable 1 holds the child's 10, not 11.
    EXPECT_EQ(Var(2), 0);
    ASSERT_EQ(it.children.size(), 1u);

    Frames(1);  // the child ends; the parent runs on in the same frame
    EXPECT_TRUE(it.children.empty());
    // The child's 10 plus the parent's Add(1), run after the child ended within this same frame.
    EXPECT_EQ(Var(1), 11);
    EXPECT_EQ(Var(2), 11);
}

TEST_F(RunInterpreterTest, TenThousandCommandsAFrameThenTheBoxAndAWaitOf120Frames)
{
    // There are 10001 commands, one more than a frame may dispatch, so exactly one is left for
    // after the wait.
    Load(CommandList(10001, Add(0)));
    Frames(1);
    EXPECT_EQ(Var(0), 10000);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"1フレームあたりの処理が10000個を越えました！ イベント-1 (コモン-1) index=10000"});
    // The wait starts in the frame of the box: that frame and 119 more dispatch nothing.
    EXPECT_EQ(it.waitFrames, 119);
    Frames(119);
    EXPECT_EQ(Var(0), 10000);
    EXPECT_TRUE(IsInterpreterBusy(it));
    Frames(1);
    // The 121st frame after the box runs the last command, and the interpreter becomes idle.
    EXPECT_EQ(Var(0), 10001);
    EXPECT_FALSE(IsInterpreterBusy(it));
    // The limit box is shown once, not again when the run resumes.
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(RunInterpreterTest, AfterAMapChangeTheRunningEventIsMapEventZero)
{
    // The list is loaded on map 3 as map event 5 and run after the map number changes to 4.
    host.words.mapNumber = 3;
    Load({Cmd({121, 1100002, 7, 0, 0x0C | (6 << 12)})}, 5, -1);
    host.words.mapNumber = 4;
    Frames(1);
    EXPECT_EQ(it.mapEventId, 0);
    // The write lands under map 4, event 0, not under event 5 of map 3.
    EXPECT_EQ(GetVariableStore().mapEventSelf.at(4).at(0).at(2), 7);
}

TEST_F(RunInterpreterTest, APausedGameRunsNothing)
{
    Load({Add(0)});
    host.words.paused = 1;
    Frames(3);
    EXPECT_EQ(Var(0), 0);
    host.words.paused = 0;
    Frames(1);
    EXPECT_EQ(Var(0), 1);
}

TEST_F(RunInterpreterTest, BackAtTheTitleNothingIsDispatched)
{
    Load({Add(0)});
    host.words.state = 0;
    Frames(1);
    EXPECT_EQ(Var(0), 0);
}

TEST_F(RunInterpreterTest, WaitsHoldTheInterpreter)
{
    struct Case {
        const char* name;
        void (*hold)(FakeScriptHost&, EventInterpreter&);
        void (*release)(FakeScriptHost&, EventInterpreter&);
    };
    // Each case sets one wait and later clears only the condition that ends it. The interpreter
    // must notice the release itself.
    const Case cases[] = {
        {"message", [](FakeScriptHost&, EventInterpreter& i) { i.waitMessage = 1; },
         [](FakeScriptHost&, EventInterpreter& i) { i.waitMessage = 0; }},
        {"transition", [](FakeScriptHost& h, EventInterpreter&) { h.words.transitionActive = h.words.transitionStarted = 1; },
         [](FakeScriptHost& h, EventInterpreter&) { h.words.transitionActive = 0; }},
        {"moves", [](FakeScriptHost& h, EventInterpreter& i) { i.waitMoves = 1; h.forcedRoute = true; },
         [](FakeScriptHost& h, EventInterpreter&) { h.forcedRoute = false; }},
        {"scroll", [](FakeScriptHost& h, EventInterpreter&) { h.words.scrollWait = 1; h.scrolling = true; },
         [](FakeScriptHost& h, EventInterpreter&) { h.scrolling = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Variables live in the shared store, so the counter is reset for every case.
        SetVar(0, 0);
        Load({Add(0)});
        c.hold(host, it);
        Frames(2);
        EXPECT_EQ(Var(0), 0);
        c.release(host, it);
        Frames(1);
        EXPECT_EQ(Var(0), 1);
        // After the release, the interpreter has cleared the move and scroll wait flags itself.
        EXPECT_EQ(it.waitMoves, 0);
        EXPECT_EQ(host.words.scrollWait, 0);
    }
}

TEST_F(RunInterpreterTest, AKeyWaitPollsOncePerFrame)
{
    Load({Add(0)});
    it.waitKey = 1;
    Frames(1);
    // The host's key step runs once in the frame, and the waiting Add(0) does not run.
    EXPECT_EQ(host.keyWaitSteps, 1);
    EXPECT_EQ(Var(0), 0);
}

// The idle main interpreter: a pending common event first, then a map event's start request,
// then the first auto-run common event whose condition holds.
TEST_F(RunInterpreterTest, TheIdleMainInterpreterTakesTheNextEventInOrder)
{
    CommonEventList& list = GlobalCommonEvents();
    ResizeCommonEventList(list, 3);
    for (std::int32_t id = 0; id < 3; ++id) {
        // Each event writes 100 plus its id into variable 5, then runs a 180 command. The chain
        // test shows that this command leaves waitFrames set, which keeps the picked event busy so
        // the test can read which one it took.
        list[static_cast<std::size_t>(id)].commands = {Set(5, 100 + id), Cmd({180, 5})};
    }
    list[1].trigger = 0x21;  // auto-run while normal variable 0 = 1
    list[1].conditionVariable = NormalVar(0);
    list[1].conditionValue = 1;

    struct Case {
        const char* name;
        std::int32_t pending;
        bool request;
        std::int32_t condition;
        std::int32_t mapEventId, commonEventId, value;  // -9: stays idle
    };
    // For example, pending 2 runs event 2 and writes 102, keeping map event 4 and common event 2.
    // Pending 9 is past the three events and is dropped, and in that frame the start request is
    // not taken either.
    const Case cases[] = {
        {"pending first", 2, true, 1, 4, 2, 102},
        {"pending past the end is dropped", 9, true, 1, -1, -1, -9},
        {"then a start request", 0, true, 1, 6, -1, 700},
        {"then a holding auto-run", 0, false, 1, 0, 1, 101},
        {"else idle", 0, false, 0, -1, -1, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainInterpreter main;
        StartMainInterpreterOfSession(main);
        main.mapEventId = 4;
        main.mapNumberAtLoad = host.words.mapNumber;
        SetVar(0, c.condition);
        // -9 is what no event writes, so it marks a frame in which nothing was taken.
        SetVar(5, -9);
        host.words.pendingCommonEvent = c.pending;
        host.requested.clear();
        if (c.request) {
            host.requested.push_back({6, ShareCommands({Set(5, 700), Cmd({180, 5})})});
        }
        RunInterpreter(main);
        // Every case clears the pending id, including the one that was dropped.
        EXPECT_EQ(host.words.pendingCommonEvent, 0);
        EXPECT_EQ(Var(5), c.value);
        EXPECT_EQ(IsInterpreterBusy(main), c.value != -9);
        if (c.value != -9) {
            EXPECT_EQ(main.mapEventId, c.mapEventId);
            EXPECT_EQ(main.commonEventId, c.commonEventId);
        }
    }
}

TEST_F(RunInterpreterTest, ThePageRefreshFlagRefreshesBeforeTheIdleMainPicks)
{
    MainInterpreter main;
    host.words.pageRefresh = 1;
    RunInterpreter(main);
    // The refresh happens even though the idle main has no event to pick.
    EXPECT_EQ(host.pageRefreshes, 1);
}

TEST_F(RunInterpreterTest, TheEndOfATextInputGoesIntoItsTarget)
{
    struct Case {
        const char* name;
        bool lineExists;
        FakeKeyInputLine line;
        const char* stored;  // not a string: GCC 12 takes the table's strings for uninitialised
        std::int32_t result;
        std::int32_t handleAfter;
    };
    // Entered text is stored with each backslash doubled. A cancel or an invalid line writes back
    // the text held before ("old") and sets the result to -1. The case names call a 0x5C after
    // 0x83 a trail byte, and it is not doubled.
    const Case cases[] = {
        {"still editing", true, {0, "abc"}, "", 0, 7},
        {"entered", true, {1, "abc"}, "abc", 0, 0},
        {"cancelled", true, {2, "abc"}, "old", -1, 0},
        {"invalid line", false, {}, "old", -1, 0},
        {"backslash doubled", true, {1, "a\\b"}, "a\\\\b", 0, 0},
        {"trail byte 5C kept", true, {1, "\x83\x5C"}, "\x83\x5C", 0, 0},
        {"trail byte then backslash", true, {1, "\x83\x5C\\"}, "\x83\x5C\\\\", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainInterpreter& main = GetMainInterpreter();
        main.textInputHandle = 7;
        main.textInputResult = 5;
        // The absolute id the text-input command stored: the form that names "this common
        // event" is not resolved again for the interpreter that sees the end.
        main.textInputTarget = 1600005;
        main.textInputText = "old";
        // The store is emptied, so "old" after a cancel can only come from textInputText.
        GetVariableStore().Clear();
        host.lines.clear();
        if (c.lineExists) {
            host.lines[7] = c.line;
        }
        EventInterpreter other;
        // Another interpreter, on common event 3, sees the end of the input that belongs to the
        // main interpreter.
        LoadInterpreterCommands(other, ShareCommands({Add(0)}), -1, 3);
        RunInterpreter(other);
        EXPECT_EQ(main.textInputHandle, c.handleAfter);
        EXPECT_EQ(GetVariableStore().GetStringVariable(1500005), c.stored);
        // Only the stored target is written; the slot 30 ids further on stays empty.
        EXPECT_EQ(GetVariableStore().GetStringVariable(1500035), "");
        if (c.handleAfter == 0) {
            EXPECT_EQ(main.textInputResult, c.result);
            EXPECT_EQ(host.lines.count(7), 0u);
            EXPECT_EQ(Var(0), 1);
        } else {
            // While the input is still open, the other interpreter dispatches nothing.
            EXPECT_EQ(Var(0), 0);
        }
    }
}

// A window closing after its interpreter was reset, emptied or destroyed writes into nobody.
TEST_F(RunInterpreterTest, AnInterpreterThatCanNoLongerWaitIsNoLongerAWaiter)
{
    struct Case {
        const char* name;
        void (*drop)(EventInterpreter& parent, std::unique_ptr<EventInterpreter>& waiter);
        bool stillWaits;
    };
    const Case cases[] = {
        {"reset", [](EventInterpreter&, std::unique_ptr<EventInterpreter>& w) { ResetInterpreter(*w); }, false},
        {"list ended", [](EventInterpreter&, std::unique_ptr<EventInterpreter>& w) { EndOfCommandList(*w); }, false},
        {"destroyed", [](EventInterpreter&, std::unique_ptr<EventInterpreter>& w) { w.reset(); }, false},
        {"reloaded", [](EventInterpreter&, std::unique_ptr<EventInterpreter>& w) {
             LoadInterpreterCommands(*w, ShareCommands({Add(0)}), -1, -1);
         }, false},
        {"another one reset", [](EventInterpreter& p, std::unique_ptr<EventInterpreter>&) { ResetInterpreter(p); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The waiter is on the heap so that the destroyed case can free it while its address is
        // still registered.
        auto waiter = std::make_unique<EventInterpreter>();
        EventInterpreter* address = waiter.get();
        SetMessageWaiter(1, address);
        SetChoiceWaiter(2, address);
        c.drop(it, waiter);
        // Only a reset of a different interpreter leaves both registrations in place.
        EXPECT_EQ(GetGameSystem().messageWaiter, c.stillWaits ? address : nullptr);
        EXPECT_EQ(GetGameSystem().choiceWaiter, c.stillWaits ? address : nullptr);
    }
}

TEST_F(RunInterpreterTest, AChildEmptiedByItsParentIsNoLongerAWaiter)
{
    Load({Add(0)});
    EventInterpreter& child = StartChildInterpreter(it, ShareCommands({Add(1)}), -1, 0);
    SetMessageWaiter(1, &child);
    SetChoiceWaiter(0, &child);
    // Resetting the parent empties its children, and that drops the child's message and choice
    // registrations.
    ResetInterpreter(it);
    EXPECT_EQ(GetGameSystem().messageWaiter, nullptr);
    EXPECT_EQ(GetGameSystem().choiceWaiter, nullptr);
}

// Calls nested without end stop at level 101: the program ends in order with status 1 and no
// stack grows with the depth of the chain.
TEST_F(RunInterpreterTest, AChainOfChildrenEndsTheProgramAtLevel101)
{
    ExitTrap trap;
    const SharedCommands script = ShareCommands({Cmd({180, 5}), Add(0)});
    EventInterpreter* current = &it;
    for (int level = 1; level <= 100; ++level) {
        // Each child is started from the deepest child so far, so the levels count from 1 to 100.
        current = &StartChildInterpreter(*current, script, -1, 0);
        ASSERT_EQ(current->nestingLevel, level);
    }
    Frames(1);  // a hundred levels run, each parent waiting on its child
    // The deepest child ran its first command, and its wait of 5 has one frame used.
    EXPECT_EQ(current->line, 1);
    EXPECT_EQ(current->waitFrames, 4);
    try {
        // Start number 101 must end the program, and that end is caught here as a ProcessExit.
        StartChildInterpreter(*current, script, -1, 0);
        FAIL() << "level 101 went on";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
}

TEST_F(RunInterpreterTest, TheDatabaseMissIsReportedAfterTheCommand)
{
    Load({Cmd({121, NormalVar(0), 1300000000 + 90 * 1000000, 0, 0x08 | (6 << 12)})}, 2, 4);
    Frames(1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Ev2 Common4 Line0 DBの存在しない部分を読みに行こうとしました"});
}

}  // namespace
