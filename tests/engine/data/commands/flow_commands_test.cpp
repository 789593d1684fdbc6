// The flow commands and their kept quirks: loops, break and continue, branch cases, labels,
// ending and erasing events, the title, the end of the game and waits.
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

EventCommand Label(const std::string& text, std::uint8_t indent = 0) { return Cmd({212}, indent, {text}); }
EventCommand Jump(const std::string& text, std::uint8_t indent = 0) { return Cmd({213}, indent, {text}); }
EventCommand BranchCase(std::int32_t value, std::uint8_t indent = 0) { return Cmd({401, value}, indent); }

struct FlowCase {
    const char* name;
    CommandList script;
    std::vector<std::int32_t> variables;  // normal variables 0, 1, 2 after one frame
    std::size_t boxes = 0;
};

using FlowCommandsTest = ScriptTest;

TEST_F(FlowCommandsTest, LoopsBreaksContinuesAndJumps)
{
    const FlowCase cases[] = {
        {"a break leaves the loop behind its end",
         {Cmd({170}), Add(0, 1), Cmd({171}, 1), Add(1, 1), Cmd({498}), Add(2)}, {1, 0, 1}},
        {"break without a loop", {Cmd({171}), Add(0)}, {1, 0, 0}},
        {"continue without a loop", {Cmd({176}), Add(0)}, {1, 0, 0}},
        // The last command is never examined: the break finds no end and the loop runs on
        // until the frame's 10000 commands (Add, break, Add, end per round).
        {"break whose loop end is the last command",
         {Cmd({170}), Add(0, 1), Cmd({171}, 1), Add(1, 1), Cmd({498})}, {2500, 2500, 0}, 1},
        {"continue goes back to the loop start",
         {Cmd({170}), Add(0, 1), Cmd({176}, 1), Add(1, 1), Cmd({498})}, {5000, 0, 0}, 1},
        {"a loop end with no opener does nothing", {Add(0, 1), Cmd({498}, 2), Add(1)}, {1, 1, 0}},
        // A jump out of a loop leaves its indent open; the next break uses it.
        {"a jump leaves the loop's indent to a later break",
         {Cmd({170}), Jump("x", 1), Cmd({498}), Label("x"), Cmd({171}), Add(0), Cmd({498}), Add(1), Cmd({177})},
         {0, 1, 0}},
        {"the first of two labels wins",
         {Jump("a"), Label("a"), Cmd({172}), Label("a"), Add(0)}, {0, 0, 0}},
        {"a label as the last command is never found", {Jump("z"), Add(0), Label("z")}, {1, 0, 0}},
        {"a label found below the jump", {Jump("b"), Add(0), Label("b"), Add(1)}, {0, 1, 0}},
        {"a coded label expands", {Set(2, 5), Jump("5"), Add(0), Label("\\v[2]"), Add(1)}, {0, 1, 5}},
        {"a coded label above a plain one wins",
         {Set(2, 5), Jump("5"), Label("\\v[2]"), Add(0), Cmd({172}), Label("5"), Add(1)}, {1, 0, 5}},
        {"a wait of a negative count does not wait", {Cmd({180, -5}), Add(0)}, {1, 0, 0}},
        {"no operation", {Cmd({177}), Add(0)}, {1, 0, 0}},
        {"end event", {Add(0), Cmd({172}), Add(1)}, {1, 0, 0}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        GetVariableStore().Clear();
        boxes.shown.clear();
        Load(c.script);
        Frames(1);
        EXPECT_EQ((std::vector<std::int32_t>{Var(0), Var(1), Var(2)}), c.variables);
        EXPECT_EQ(Boxes().size(), c.boxes);
    }
}

TEST_F(FlowCommandsTest, BranchCasesCompareWithTheResultAtTheirIndent)
{
    struct Case {
        const char* name;
        std::int32_t result;
        std::vector<std::int32_t> variables;
    };
    // Three cases at indent 1: 1, 2 and -100, each with a body at indent 2, and the branch's
    // end (a code without a handler) at indent 1.
    const CommandList script = {Cmd({177}), BranchCase(1, 1),    Add(0, 2), BranchCase(2, 1), Add(1, 2),
                                BranchCase(-100, 1), Add(2, 2), Cmd({499}, 1), Add(3)};
    const Case cases[] = {
        {"the first case", 1, {1, 0, 1, 1}},  // taking it makes -100, which the third matches
        {"the second case", 2, {0, 1, 1, 1}},
        {"no case", 7, {0, 0, 0, 1}},
        {"the -100 case", -100, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetVariableStore().Clear();
        Load(script);
        it.branchResults[1] = c.result;
        Frames(1);
        EXPECT_EQ((std::vector<std::int32_t>{Var(0), Var(1), Var(2), Var(3)}), c.variables);
    }
}

TEST_F(FlowCommandsTest, IndentsUpTo255HaveTheirOwnBranchResult)
{
    Load({Cmd({177}, 255), BranchCase(3, 255), Add(0, 255)});
    it.branchResults[255] = 3;
    Frames(1);
    EXPECT_EQ(Var(0), 1);
    EXPECT_EQ(it.branchResults[255], -100);
}

TEST_F(FlowCommandsTest, AContinueWhoseLoopStartIsGoneDoesNothing)
{
    Load({Add(0), Cmd({176}), Add(1)});
    it.loopIndents = {7};
    Frames(1);
    EXPECT_EQ(Var(0), 1);
    EXPECT_EQ(Var(1), 1);
}

TEST_F(FlowCommandsTest, AWaitCountsFramesDown)
{
    SetVar(4, 3);
    Load({Cmd({180, NormalVar(4)}), Add(0)});
    Frames(3);
    EXPECT_EQ(Var(0), 0);
    Frames(1);
    EXPECT_EQ(Var(0), 1);
}

TEST_F(FlowCommandsTest, EraseMapEventEndsTheFrame)
{
    struct Case {
        const char* name;
        std::int32_t eventId;
        bool onMap;
        std::vector<std::string> calls;
        bool listEnds;
    };
    const Case cases[] = {
        {"an event not on the map: only the line moves", 5, false, {}, false},
        {"an event on the map", 5, true, {"countdown 5 10"}, false},
        {"its own event", 2, true, {"countdown 2 10"}, true},
        {"a negative id erases its own event", -1, false, {"countdown 2 10"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetVariableStore().Clear();
        host.calls.clear();
        host.events.clear();
        if (c.onMap) {
            host.events[c.eventId];
        }
        Load({Cmd({173, c.eventId, 10}), Add(0)}, 2, -1);
        Frames(1);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(Var(0), 0);
        EXPECT_EQ(it.line, c.eventId >= 0 ? 1 : 0);
        EXPECT_EQ(IsInterpreterBusy(it), !c.listEnds);
        Frames(1);
        EXPECT_EQ(Var(0), c.listEnds ? 0 : 1);
    }
}

// The sound reset on the way is the game's (tests/engine/game/commands/sound_commands_test.cpp):
// it goes on to the next command and asks nothing of the script host.
TEST_F(FlowCommandsTest, TitleAndEnd)
{
    Load({Cmd({178}), Cmd({174}), Add(0)});
    Frames(1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.words.state, 0);
    EXPECT_FALSE(IsInterpreterBusy(it));
    EXPECT_EQ(Var(0), 0);

    host.words.state = 1;
    Load({Cmd({175}), Add(0)});
    Frames(1);
    EXPECT_EQ(host.words.state, -1);
    EXPECT_EQ(Var(0), 0);
}

// The end of the main interpreter's list lets its map event move again, unless a load has just
// happened.
TEST_F(FlowCommandsTest, TheEndOfTheMainListReleasesItsMapEvent)
{
    host.events[6];
    for (const std::uint8_t afterLoad : {0, 1}) {
        SCOPED_TRACE(afterLoad);
        host.calls.clear();
        host.words.afterLoad = afterLoad;
        MainInterpreter main;
        LoadInterpreterCommands(main, ShareCommands({Cmd({172})}), 6, -1);
        RunInterpreter(main);
        EXPECT_EQ(host.calls, afterLoad == 0 ? std::vector<std::string>{"resume 6"} : std::vector<std::string>{});
    }
}

}  // namespace
