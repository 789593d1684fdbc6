// Starting map events through the main interpreter: the request taken in list order, the halt
// and release around the run, auto-start pages asking again, parallel pages that erase or fade
// themselves, and the scripts' questions about events, followers and routes.
#include <gtest/gtest.h>

#include "engine/characters/map_event_requests.h"
#include "engine/characters/move_route.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/map_script_host.h"
#include "tests/engine/support/message_recorder.h"

namespace {

using testing_support::Add;
using testing_support::CharacterTest;
using testing_support::Cmd;
using testing_support::MapScriptHost;

MapEventRecord ScriptEvent(std::int32_t id, std::int32_t x, std::int32_t y, std::uint8_t trigger, CommandList commands,
                           std::uint8_t behaviour = 0x03)
{
    MapEventRecord record(id);
    record.x = x;
    record.y = y;
    EventPage& page = record.pages[0];
    page.conditions.triggerKind = trigger;
    page.route.setting4 = behaviour;
    page.commands = std::move(commands);
    return record;
}

class MapEventStarts : public CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        host_ = std::make_unique<MapScriptHost>(map(), hero);
    }
    void TearDown() override
    {
        host_.reset();
        CharacterTest::TearDown();
    }
    // A frame as the game runs it: the map, then the main interpreter.
    void GameFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            UpdateMap(map());
            RunInterpreter(GetMainInterpreter());
        }
    }

    testing_support::MessageRecorder boxes_;
    std::unique_ptr<MapScriptHost> host_;
};

TEST_F(MapEventStarts, ATouchedEventRunsHaltedAndIsReleasedAtItsEnd)
{
    SetEvents({ScriptEvent(1, 8, 8, 3, {Add(1)}), ScriptEvent(2, 3, 3, 3, {Add(2), Cmd({180, 3})})});
    PlaceHeroAt(3, 6);
    Event(1).direction = 6;
    RequestEventStart(Event(1));
    RequestEventStart(Event(0));
    // The first in list order runs first; once its list has ended, the next is taken up in
    // the same frame.
    GameFrames(1);
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(Var(2), 1);
    EXPECT_EQ(GetMainInterpreter().mapEventId, 2);
    EXPECT_EQ(Event(1).startRequest, 0);
    EXPECT_EQ(Event(1).haltedByEvent, 1);
    EXPECT_EQ(Event(1).direction, 2) << "it faces the hero below";
    GameFrames(4);
    EXPECT_EQ(Event(1).haltedByEvent, 0);
    EXPECT_EQ(Event(1).direction, 6) << "its direction comes back";
    EXPECT_EQ(Var(2), 1);
}

TEST_F(MapEventStarts, AnAutoStartPageRunsAgainUntilItsPageGoes)
{
    // Active while variable 1 < 3: its request stays set, so the idle main interpreter takes it
    // up again in the same frame until the refresh after its own write finds the page gone.
    MapEventRecord record = ScriptEvent(1, 8, 8, 1, {Add(1)});
    record.pages[0].conditions.ops[0] = 0x01 | (4 << 4);
    record.pages[0].conditions.left[0] = 2000001;
    record.pages[0].conditions.right[0] = 3;
    SetEvents({record});
    GameFrames(1);
    EXPECT_EQ(Var(1), 3);
    EXPECT_EQ(Event(0).activePageIndex, -1);
    EXPECT_EQ(Event(0).startRequest, 0);
    EXPECT_EQ(Event(0).haltedByEvent, 0) << "an auto-start event is never halted";
    GameFrames(3);
    EXPECT_EQ(Var(1), 3);
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(MapEventStarts, AParallelPageThatErasesItselfStopsCleanly)
{
    SetEvents({ScriptEvent(4, 2, 2, 2, {Add(1), Cmd({173, -1, 0}), Add(2)})});
    GameFrames(5);
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(Var(2), 0);
    EXPECT_EQ(Event(0).erased, 1);
    EXPECT_FALSE(Event(0).interpreter.HasInterpreter());
}

TEST_F(MapEventStarts, AFadingParallelPageDoesNotRun)
{
    SetEvents({ScriptEvent(4, 2, 2, 2, {Add(1), Cmd({173, -1, 10})})});
    GameFrames(1);
    EXPECT_EQ(Var(1), 1);
    GameFrames(5);
    EXPECT_EQ(Var(1), 1);
    GameFrames(10);
    EXPECT_EQ(Event(0).erased, 1);
    EXPECT_EQ(Var(1), 1);
}

TEST_F(MapEventStarts, ATouchEventFadingItselfRunsOnceMoreWithoutARefresh)
{
    // Map 0 is never refreshed: the request the stand-on trigger made while the script ran
    // survives the fade's start, and the event runs a second time.
    map().links.words.mapNumber = 0;
    SetEvents({ScriptEvent(5, 4, 4, 4, {Add(1), Cmd({180, 2}), Cmd({173, -1, 30})})});
    PlaceHeroAt(4, 4);
    GameFrames(60);
    EXPECT_EQ(Var(1), 2);
    EXPECT_EQ(Event(0).erased, 1);
}

TEST_F(MapEventStarts, TheScriptsQuestionsAboutEvents)
{
    EventPage second;
    second.commands = {Add(3)};
    MapEventRecord record = ScriptEvent(6, 5, 5, 3, {Add(1)});
    record.pages.push_back(second);
    SetEvents({record});
    ASSERT_NE(MapEventPageScript(map(), 6, 1), nullptr);
    EXPECT_EQ(MapEventPageScript(map(), 6, 1), Event(0).pageScripts[1]);
    EXPECT_EQ(MapEventPageScript(map(), 6, 2), nullptr);
    EXPECT_EQ(MapEventPageScript(map(), 6, -1), nullptr);
    EXPECT_EQ(MapEventPageScript(map(), 7, 0), nullptr);
    EXPECT_EQ(FindFollower(map(), 0), &hero.followers[0]);
    EXPECT_EQ(FindFollower(map(), 4), &hero.followers[4]);
    EXPECT_EQ(FindFollower(map(), 5), nullptr);
    EXPECT_EQ(FindFollower(map(), -1), nullptr);
    EXPECT_FALSE(AnyForcedRoute(map()));
    MoveRoute wait;
    wait.setting5 = 0;
    RouteCommand w;
    w.code = 47;
    w.args = {5};
    wait.commands = {w};
    StartMoveRoute(map(), hero, wait);
    EXPECT_TRUE(AnyForcedRoute(map()));
    hero.routeForced = 0;
    StartMoveRoute(map(), Event(0), wait);
    EXPECT_TRUE(AnyForcedRoute(map()));
    Event(0).touchCounter = 9;
    EXPECT_EQ(MapEventTouchCounter(map(), 6), 9);
    EXPECT_EQ(MapEventTouchCounter(map(), 7), 0);
    EXPECT_EQ(UpdateMapEventMovingFlag(map(), 6), 0);
    Event(0).preciseX += 5;
    EXPECT_EQ(UpdateMapEventMovingFlag(map(), 6), 1);
    EXPECT_EQ(UpdateMapEventMovingFlag(map(), 7), 0);
}

}  // namespace
