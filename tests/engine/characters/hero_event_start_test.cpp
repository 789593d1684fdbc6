// The hero's start of nearby events: the touch box on the screen, once per approach, the
// lock-on reach of flagged events with the confirm press, and nothing while an event runs.
#include <gtest/gtest.h>

#include "engine/characters/character_screen.h"
#include "engine/characters/hero_event_start.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using testing_support::Add;
using testing_support::CharacterTest;

// Each call to PlaceTouchEvent rebuilds a 30 by 30 map holding one event on cell (10, 10). Cases
// in a loop therefore carry no event state from one to the next, and the reference it returns is
// to event 0 of that fresh map.
class HeroEventStart : public CharacterTest {
protected:
    // One touch event on (10, 10) and the hero placed so that the event's sprite stands
    // (dx, dy) pixels from the hero's.
    MapEvent& PlaceTouchEvent(std::int32_t dx, std::int32_t dy, std::uint8_t trigger = 3, bool tall = false, bool flag6 = false)
    {
        MakeMap(30, 30);
        EventPage page;
        page.conditions.triggerKind = trigger;
        // Bits 0x03 are always set; tall adds 0x20 and flag6 adds 0x40, the bit the flagged-event
        // test relies on for the lock-on reach.
        page.route.setting4 = static_cast<std::uint8_t>(0x03 | (tall ? 0x20 : 0) | (flag6 ? 0x40 : 0));
        page.commands = {Add(1)};
        MapEventRecord record(6);
        record.x = 10;
        record.y = 10;
        record.pages = {page};
        SetEvents({record});
        // Sixty-four precise units make one screen pixel here, so moving the hero back by dx * 64
        // leaves the event's sprite dx pixels from the hero's. For example, dx = -20 puts the hero
        // 1280 units to the right of the event's cell.
        hero.preciseX = 10 * 1024 - dx * 64;
        hero.preciseY = 10 * 1024 - dy * 64;
        MapEvent& event = Event(0);
        // These checks confirm the placement really gives (dx, dy) on the screen, so a failing
        // case points at the box and not at the setup.
        EXPECT_EQ(GetCharacterScreenX(map(), event) - GetCharacterScreenX(map(), hero), dx);
        EXPECT_EQ(GetCharacterScreenY(map(), event) - GetCharacterScreenY(map(), hero), dy);
        return event;
    }
};

TEST_F(HeroEventStart, TheTouchBox)
{
    struct Case {
        std::int32_t dx, dy;
        bool tall;
        bool starts;
    };
    // The cases sit on both sides of each edge: x from -20 to 12 and y from -27 to 24. A tall
    // event reaches up to -43, and -28 then still starts.
    const Case cases[] = {
        {0, 0, false, true},     {-20, 0, false, true},  {-21, 0, false, false}, {12, 0, false, true},
        {13, 0, false, false},   {0, -27, false, true},  {0, -28, false, false}, {0, -43, true, true},
        {0, -44, true, false},   {0, -28, true, true},   {0, 24, false, true},   {0, 25, false, false},
        {12, 24, true, true},    {-20, -27, false, true},
    };
    for (const Case& c : cases) {
        MapEvent& event = PlaceTouchEvent(c.dx, c.dy, 3, c.tall);
        // The last argument is false here, so these starts need no confirm press.
        const bool started = CheckHeroEventStart(map(), hero, false);
        EXPECT_EQ(started, c.starts) << c.dx << "," << c.dy << (c.tall ? " tall" : "");
        // A start sets the request, the touch counter and the started mark to 1 together, and a
        // miss leaves all three at 0.
        EXPECT_EQ(event.startRequest, c.starts ? 1 : 0);
        EXPECT_EQ(event.touchCounter, c.starts ? 1 : 0);
        EXPECT_EQ(event.startedMark, c.starts ? 1 : 0);
    }
}

// Trigger 4 this time. Once the counter is 1, a second check, even with confirm pressed, asks
// nothing until the hero leaves and comes back.
TEST_F(HeroEventStart, OncePerApproach)
{
    MapEvent& event = PlaceTouchEvent(0, 0, 4);
    EXPECT_TRUE(CheckHeroEventStart(map(), hero, false));
    // The request is cleared by hand so the next expectation shows that no new request was made.
    event.startRequest = 0;
    EXPECT_FALSE(CheckHeroEventStart(map(), hero, true));
    EXPECT_EQ(event.startRequest, 0);
    EXPECT_EQ(event.touchCounter, 1);
    // The event is now 40 pixels to the left of the hero, past the box's left edge at -20, so the
    // counter and the mark drop to 0.
    hero.preciseX += 40 * 64;  // out of the box
    EXPECT_FALSE(CheckHeroEventStart(map(), hero, false));
    EXPECT_EQ(event.touchCounter, 0);
    EXPECT_EQ(event.startedMark, 0);
    hero.preciseX -= 40 * 64;
    EXPECT_TRUE(CheckHeroEventStart(map(), hero, false));
    EXPECT_EQ(event.touchCounter, 1);
}

TEST_F(HeroEventStart, ARunningFadeClearsTheMarkAndOtherTriggersAreLeftAlone)
{
    MapEvent& fading = PlaceTouchEvent(0, 0);
    // While the event's countdown runs, the check starts nothing and clears the mark and the
    // counter it had.
    SetEventCountdown(fading, map(), 10);
    fading.startedMark = 1;
    fading.touchCounter = 3;
    EXPECT_FALSE(CheckHeroEventStart(map(), hero, true));
    EXPECT_EQ(fading.startedMark, 0);
    EXPECT_EQ(fading.touchCounter, 0);
    // Triggers 0, 1 and 2 are never counted as touched, even with confirm pressed.
    for (std::uint8_t trigger : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
        MapEvent& other = PlaceTouchEvent(0, 0, trigger);
        other.startRequest = 0;
        EXPECT_FALSE(CheckHeroEventStart(map(), hero, true)) << int(trigger);
        EXPECT_EQ(other.touchCounter, 0);
    }
}

TEST_F(HeroEventStart, FlaggedEventsMarkTheHeroNearAndStartOnConfirm)
{
    struct Case {
        std::int32_t dx, dy;
        bool near;
    };
    // The near reach runs from -100 to 92 pixels across and from -47 to 84 down, which is wider
    // than the touch box.
    const Case cases[] = {{0, 0, true},     {-100, 0, true}, {-101, 0, false}, {92, 0, true}, {93, 0, false},
                          {0, -47, true},   {0, -48, false}, {0, 84, true},    {0, 85, false}};
    for (const Case& c : cases) {
        MapEvent& event = PlaceTouchEvent(c.dx, c.dy, 3, false, true);
        // When the event is near, the timer steps from 14 to 15 and then holds at 15 on the
        // confirm call; when it is far, the timer stays at 14.
        event.markTimer = 14;
        // The flag starts at 1 so the far cases show the check clearing it to 0.
        mapWords.nearEvent = 1;
        EXPECT_FALSE(CheckHeroEventStart(map(), hero, false));
        EXPECT_EQ(event.markHold, c.near ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(mapWords.nearEvent, c.near ? 1 : 0);
        EXPECT_EQ(event.markTimer, c.near ? 15 : 14);
        // With confirm pressed, only the near events start, and the check returns true exactly for
        // them.
        EXPECT_EQ(CheckHeroEventStart(map(), hero, true), c.near);
        EXPECT_EQ(event.markTimer, c.near ? 15 : 14) << "held at 15";
        EXPECT_EQ(event.startRequest, c.near ? 1 : 0);
        EXPECT_EQ(event.touchCounter, c.near ? 1 : 0);
    }
}

TEST_F(HeroEventStart, NothingWhileAnEventRuns)
{
    MapEvent& event = PlaceTouchEvent(0, 0, 3, false, true);
    event.markHold = 1;
    mapWords.nearEvent = 1;
    CommandList list(1);
    // A one-command list on the main interpreter counts as a running event for the check.
    LoadInterpreterCommands(GetMainInterpreter(), ShareCommands(std::move(list)), -1, -1);
    EXPECT_FALSE(CheckHeroEventStart(map(), hero, true));
    EXPECT_EQ(event.markHold, 0);
    EXPECT_EQ(mapWords.nearEvent, 1) << "the near flag is left as it was";
    EXPECT_EQ(event.startRequest, 0);
    // Ends the loaded list, so the main interpreter no longer runs an event after this test.
    EndOfCommandList(GetMainInterpreter());
}

TEST_F(HeroEventStart, TheMarkTimerCountsDownWhenNotHeld)
{
    MapEvent& event = PlaceTouchEvent(0, 0, 3, false, true);
    event.markTimer = 3;
    event.markHold = 1;
    // A held mark keeps the timer at 3 for a frame. Once released, five frames take it from 3 to
    // 0, and the two extra frames leave it at 0.
    Frames(1);
    EXPECT_EQ(event.markTimer, 3);
    event.markHold = 0;
    Frames(5);
    EXPECT_EQ(event.markTimer, 0);
}

}  // namespace
