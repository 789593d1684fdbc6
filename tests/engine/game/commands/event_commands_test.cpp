// The event commands on the session's current map: calls of common events (absolute and
// relative, with arguments) and of map events' pages, starts, forced move routes and the wait
// for them; missing events and pages, an empty common-event list, and what a call allocates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/characters/current_map.h"
#include "engine/characters/map_event.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/allocation_counter.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"

namespace {

using namespace testing_support;

constexpr char kMissingEvent[] = "存在しないイベントを呼び出そうとしました";

// Common event `id` whose script sets normal variable `id` to its self variable 0 + 100.
CommonEvent Marker(std::int32_t id)
{
    CommonEvent event;
    event.id = id;
    event.trigger = 0;
    event.commands = {Cmd({121, NormalVar(id), 1600000, 100, 0x08})};
    return event;
}

MoveRoute Steps(std::vector<std::uint8_t> codes)
{
    MoveRoute route;
    route.setting5 = 0;
    for (std::uint8_t code : codes) {
        route.commands.push_back(RouteCommand{code, {}, {}});
    }
    return route;
}

class EventCommandsTest : public testing::Test, protected FreshGameSession {
protected:
    void SetUp() override
    {
        GetVariableStore().Clear();
        CurrentMap& map = GetCurrentMap();
        map.mapData.header.width = 20;
        map.mapData.header.height = 15;
        ResizeMapTiles(map.mapData, true, 0, 0);
        map.flags.assign(64, 0);
        map.tags.assign(64, 0);
        GetGameSystem().mapNumber = 1;
        SetCommonEvents(4);
        StartInterpreter(it, 0, false);
    }

    static void SetCommonEvents(std::int32_t count)
    {
        CommonEventList list;
        for (std::int32_t i = 0; i < count; ++i) {
            list.push_back(Marker(i));
        }
        GlobalCommonEvents() = list;
        LoadedData().commonEventScripts.Share(GlobalCommonEvents());
    }

    // Map event `id` at (x, y) with one page per script.
    static void AddEvent(std::int32_t id, std::int32_t x, std::int32_t y, std::vector<CommandList> pages)
    {
        CurrentMap& map = GetCurrentMap();
        MapEventRecord record(id);
        record.x = x;
        record.y = y;
        record.pages.clear();
        for (CommandList& commands : pages) {
            EventPage page;
            page.commands = std::move(commands);
            record.pages.push_back(page);
        }
        std::vector<MapEvent> events = map.events;
        events.push_back(ConstructMapEvent(map, 1, record));
        ReplaceMapEvents(map, std::move(events));
    }

    void Load(CommandList list, std::int32_t mapEventId = -1, std::int32_t commonEventId = -1)
    {
        LoadInterpreterCommands(it, ShareCommands(std::move(list)), mapEventId, commonEventId);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            RunInterpreter(it);
        }
    }
    static std::int32_t Var(std::int32_t n) { return GetVariableStore().GetVariable(NormalVar(n)); }

    MessageRecorder boxes;
    EventInterpreter it;
};

TEST_F(EventCommandsTest, RelativeCommonEventCallsAreClampedAndMadeAbsolute)
{
    struct Case {
        std::int32_t reference;
        std::int32_t caller;  // the running common event; -1 a map event
        std::int32_t called;
    };
    const Case cases[] = {
        {600100, 2, 2},   // itself
        {600099, 2, 1},   // the one before
        {600101, -1, 0},  // from a map event
        {600000, 1, 0},   // below the list: the first
        {600500, 1, 3},   // past its end: the last
        {699999, 3, 3},
        {500002, 0, 2},   // absolute
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        GetVariableStore().Clear();
        // The wait keeps the list, so the command can be looked at after the frame.
        const SharedCommands shared = ShareCommands({Cmd({210, c.reference, 0}), Cmd({180, 100})});
        LoadInterpreterCommands(it, shared, -1, c.caller);
        Frames(1);
        for (std::int32_t id = 0; id < 4; ++id) {
            EXPECT_EQ(Var(id), id == c.called ? 100 : 0) << "common event " << id;
        }
        EXPECT_EQ(it.calledCommonEventId, c.called);
        // This interpreter's copy now holds the absolute number; the shared list is untouched.
        EXPECT_EQ(it.commands[0].args[1], c.reference >= 600000 ? 500000 + c.called : c.reference);
        EXPECT_EQ((*shared)[0].args[1], c.reference);
    }
}

TEST_F(EventCommandsTest, AnAbsoluteCommandCallsTheSameEventWhoeverRunsItAgain)
{
    Load({Cmd({210, 600100, 0})}, -1, 1);
    it.line = 0;
    EXPECT_TRUE(DispatchCommand(it));
    ASSERT_EQ(it.children.size(), 1u);
    EXPECT_EQ(it.children[0].commonEventId, 1);
    // The same command again, after the running common event changed: still common event 1.
    it.children.clear();
    it.commonEventId = 3;
    EXPECT_TRUE(DispatchCommand(it));
    ASSERT_EQ(it.children.size(), 1u);
    EXPECT_EQ(it.children[0].commonEventId, 1);
    EXPECT_EQ(it.calledCommonEventId, 1);
}

TEST_F(EventCommandsTest, WithNoCommonEventsACallOrStartDoesNothingAndRewritesNothing)
{
    SetCommonEvents(0);
    GetGameSystem().pendingCommonEvent = 0;
    Load({Cmd({210, 600050, 0}), Cmd({211, 600050}), Cmd({210, 500000, 0}), Set(9, 1), Cmd({180, 100})}, -1, -1);
    Frames(1);
    EXPECT_EQ(Var(9), 1) << "the script went on";
    EXPECT_EQ(it.commands[0].args[1], 600050);
    EXPECT_EQ(it.commands[1].args[1], 600050);
    EXPECT_TRUE(it.children.empty());
    EXPECT_EQ(GetGameSystem().pendingCommonEvent, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EventCommandsTest, ArgumentsLandInTheCommonEventsSelfVariablesReadInTheCallersContext)
{
    // Common event 2 copies its integer slots 0 and 1 and its string slot 5 where the test sees
    // them.
    CommonEvent copier = Marker(2);
    copier.commands = {Cmd({121, NormalVar(10), 1600000, 0, 0x08 | (6 << 12)}),
                       Cmd({121, NormalVar(11), 1600001, 0, 0x08 | (6 << 12)})};
    GlobalCommonEvents()[2] = copier;
    LoadedData().commonEventScripts.Share(GlobalCommonEvents());
    GetVariableStore().SetVariable(NormalVar(5), 77);
    GetVariableStore().SetStringVariable(3000001, "text");
    // The caller is common event 1: its own self variable 0 (1600000) is read as its own.
    GetVariableStore().SetVariable(1500010, 55);
    Load({Cmd({210, 500002, 0x12, NormalVar(5), 1600000, 3000001})}, -1, 1);
    Frames(1);
    EXPECT_EQ(GetVariableStore().GetVariable(1500020), 77);
    EXPECT_EQ(GetVariableStore().GetVariable(1500021), 55);
    EXPECT_EQ(GetVariableStore().GetStringVariable(1500025), "text");
    EXPECT_EQ(Var(10), 77);
    EXPECT_EQ(Var(11), 55);

    // No arguments: the self variables stay as they were.
    Load({Cmd({210, 500002, 0})}, -1, 1);
    GetVariableStore().SetVariable(1500020, 5);
    Frames(1);
    EXPECT_EQ(GetVariableStore().GetVariable(1500020), 5);
    EXPECT_EQ(Var(10), 5);
}

TEST_F(EventCommandsTest, FifteenArgumentsOfEachKindIntoTheLastCommonEventStayInBounds)
{
    std::vector<std::int32_t> args{210, 500003, 0xFF};
    for (int i = 0; i < 30; ++i) {
        args.push_back(i);
    }
    Load({Cmd(args), Set(9, 1)});
    Frames(1);
    EXPECT_EQ(Var(9), 1);
    EXPECT_EQ(GetVariableStore().GetVariable(1500030), 0);
    EXPECT_EQ(GetVariableStore().GetVariable(1500031), 1);
}

TEST_F(EventCommandsTest, AMapEventCallRunsTheChosenPagesSharedListAndMissingOnesShowTheBox)
{
    AddEvent(7, 3, 3, {{Set(1, 10)}, {Set(1, 20)}});
    AddEvent(8, 5, 5, {{Set(2, 30)}});
    Load({Cmd({210, 7, 1}), Set(3, 1)}, 8);
    Frames(1);
    EXPECT_EQ(Var(1), 20);
    EXPECT_EQ(Var(3), 1);
    EXPECT_TRUE(boxes.shown.empty());

    // -1 is this interpreter's own event, written back into the command.
    Load({Cmd({210, -1, 0}), Cmd({180, 100})}, 8);
    Frames(1);
    EXPECT_EQ(Var(2), 30);
    EXPECT_EQ(it.commands[0].args[1], 8);

    // The child runs the page's list itself, not a copy.
    Load({Cmd({210, 7, 0}), Cmd({180, 5})}, 8);
    const SharedCommands page0 = GetCurrentMap().events[0].pageScripts[0];
    it.line = 0;
    DispatchCommand(it);
    ASSERT_EQ(it.children.size(), 1u);
    EXPECT_EQ(it.children[0].commands.Shared(), page0);
    EXPECT_EQ(it.children[0].nestingLevel, it.nestingLevel + 1);

    // A missing event, a page past the event's pages and a negative page: the box, then on.
    for (const std::vector<std::int32_t>& call : {std::vector<std::int32_t>{210, 99, 0}, {210, 7, 2}, {210, 7, -1}}) {
        boxes.shown.clear();
        Load({Cmd(call), Set(4, call[1] + call[2])}, 8);
        Frames(1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first, kMissingEvent);
        EXPECT_EQ(Var(4), call[1] + call[2]);
    }
}

TEST_F(EventCommandsTest, StartsAskTheMainInterpreterOrLeaveACommonEventPending)
{
    AddEvent(4, 3, 3, {{Set(1, 1)}});
    AddEvent(6, 5, 5, {{Set(2, 1)}});
    GetGameSystem().pendingCommonEvent = 0;
    Load({Cmd({211, 4}), Cmd({211, -1}), Cmd({211, 12}), Cmd({211, 500003}), Cmd({180, 100})}, 6);
    Frames(1);
    EXPECT_EQ(GetCurrentMap().events[0].startRequest, 1);
    EXPECT_EQ(GetCurrentMap().events[1].startRequest, 1) << "-1 is this interpreter's event";
    EXPECT_EQ(it.commands[1].args[1], -1) << "and the command is left as it is";
    EXPECT_EQ(GetGameSystem().pendingCommonEvent, 3);

    // 500000 names common event 0, which "pending" cannot hold: nothing.
    GetGameSystem().pendingCommonEvent = 0;
    Load({Cmd({211, 500000})});
    Frames(1);
    EXPECT_EQ(GetGameSystem().pendingCommonEvent, 0);

    // A relative start is resolved and made absolute as a call is.
    Load({Cmd({211, 600099}), Cmd({180, 100})}, -1, 2);
    Frames(1);
    EXPECT_EQ(GetGameSystem().pendingCommonEvent, 1);
    EXPECT_EQ(it.commands[0].args[1], 500001);
}

TEST_F(EventCommandsTest, AMoveRouteGoesToTheNamedCharacterAndTheWaitHoldsUntilItEnds)
{
    AddEvent(4, 3, 3, {{}});
    EventCommand walk = Cmd({201, 4});
    walk.routes = {Steps({2, 2})};  // two steps right
    EventCommand nobody = Cmd({201, 55});
    nobody.routes = {Steps({2})};
    Load({walk, nobody, Cmd({201, -2}), Cmd({202}), Set(1, 1)});
    Frames(1);
    MapEvent& event = GetCurrentMap().events[0];
    EXPECT_EQ(event.routeForced, 1);
    EXPECT_EQ(event.cellX, 4) << "the first step is taken at once";
    EXPECT_EQ(GetHero().routeForced, 0) << "a command without a route does nothing";
    EXPECT_EQ(Var(1), 0) << "the wait holds";
    int frames = 0;
    while (Var(1) == 0 && frames < 200) {
        UpdateMap(GetCurrentMap());
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(event.cellX, 5);
    EXPECT_EQ(event.routeForced, 0);
    EXPECT_GT(frames, 10) << "two steps at speed 3 take their frames";
}

TEST_F(EventCommandsTest, ACallOrAStartAllocatesNothingBeyondTheChildInterpreter)
{
    AddEvent(7, 3, 3, {{Set(1, 10)}});
    const SharedCommands script =
        ShareCommands({Cmd({210, 500002, 0x01, 5}), Cmd({210, 7, 0}), Cmd({211, 7}), Cmd({211, 500001})});
    // A first run warms what the variable store keeps for self variables.
    LoadInterpreterCommands(it, script, -1, -1);
    Frames(1);
    ASSERT_EQ(Var(2), 105);
    ASSERT_EQ(Var(1), 10);
    LoadInterpreterCommands(it, script, -1, -1);
    for (std::int32_t line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        std::vector<EventInterpreter>().swap(it.children);
        it.line = line;
        CountAllocations count;
        EXPECT_TRUE(DispatchCommand(it));
        // A call makes its child interpreter (the one slot of the child list); a start nothing.
        EXPECT_EQ(count.Count(), line < 2 ? 1 : 0);
    }
}

}  // namespace
