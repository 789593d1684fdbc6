// Map events and their pages: which page is active, what a page gives the event, the fade-out
// and the erase, parallel pages, the auto triggers and the shadow figure's jumping graphic.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/characters/character_moves.h"
#include "engine/characters/move_route.h"
#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using testing_support::Add;
using testing_support::CharacterTest;
using testing_support::Cmd;
using testing_support::EventRecord;
using testing_support::RouteCmd;

// A page condition "normal variable n = value".
PageConditions VariableEquals(std::int32_t n, std::int32_t value)
{
    // Only the first condition slot is filled, and its left operand is 2000000 plus the variable
    // number, so VariableEquals(1, 1) compares 2000001 with 1.
    PageConditions conditions;
    conditions.ops[0] = 0x21;
    conditions.left[0] = 2000000 + n;
    conditions.right[0] = value;
    return conditions;
}

// Builds a page with the given chip name, facing and trigger and the fixture's solid route bits.
// Its conditions stay at their defaults, so the page holds unless a test sets some.
EventPage Page(std::string graphic, std::uint8_t direction = 2, std::uint8_t trigger = 0)
{
    EventPage page;
    page.graphicName = std::move(graphic);
    page.direction = direction;
    page.conditions.triggerKind = trigger;
    page.route.setting4 = testing_support::kSolidPageBits;
    // The list is emptied so that a page has nothing to run until a test gives it commands. The
    // last check in AutoStartAndStandOnTriggers relies on this.
    page.commands.clear();
    return page;
}

class MapEventPages : public CharacterTest {};

TEST_F(MapEventPages, TheLastPageWhoseConditionsHoldWins)
{
    MapEventRecord record(4);
    record.x = 3;
    record.y = 3;
    record.pages = {Page("zero.png"), Page("one.png"), Page("two.png")};
    record.pages[1].conditions = VariableEquals(1, 1);
    record.pages[2].conditions = VariableEquals(2, 1);
    SetEvents({record});
    EXPECT_EQ(Event(0).activePageIndex, 0);
    EXPECT_EQ(Event(0).chipName, "zero.png");
    // Page 1 now holds, so it replaces page 0.
    SetVar(1, 1);
    RefreshEventPages(map());
    EXPECT_EQ(Event(0).activePageIndex, 1);
    // Variable 1 is still 1, so pages 1 and 2 both hold, and the later one, page 2, is chosen.
    SetVar(2, 1);
    RefreshEventPages(map());
    EXPECT_EQ(Event(0).activePageIndex, 2);
    EXPECT_EQ(Event(0).chipName, "two.png");
    // With both variables cleared, only the condition-free page 0 holds, and its chip comes back
    // with it.
    SetVar(2, 0);
    SetVar(1, 0);
    RefreshEventPages(map());
    EXPECT_EQ(Event(0).chipName, "zero.png");
}

TEST_F(MapEventPages, APageGivesTheEventItsLookMovementAndTrigger)
{
    EventPage page = Page("look.png", 8, 3);
    page.headNumber = 12;
    page.pattern = 0;
    page.opacity = 200;
    page.pageByte3 = 7;
    page.route.setting0 = 1;
    page.route.setting1 = 5;
    page.route.setting2 = 2;
    page.route.setting3 = 4;
    page.route.setting4 = 0xFF;
    page.route.commands = {RouteCmd(2)};
    page.optionBytes = {3, 4};
    page.commands = {Cmd({121, 2000001, 2000001, 1, 0x08})};
    MapEventRecord record(5);
    record.pages = {page};
    SetEvents({record});
    const MapEvent& event = Event(0);
    EXPECT_EQ(event.graphicNumber, 12);
    EXPECT_EQ(event.chipName, "look.png");
    EXPECT_EQ(event.direction, 8);
    EXPECT_EQ(event.pattern, 0);
    // restPattern follows the page's pattern, which is 0 here.
    EXPECT_EQ(event.restPattern, 0);
    EXPECT_EQ(event.opacity, 200);
    EXPECT_EQ(event.pageByte3, 7);
    EXPECT_EQ(event.moveType, 1);
    EXPECT_EQ(event.animSpeed, 5);
    EXPECT_EQ(event.moveSpeed, 2);
    EXPECT_EQ(event.moveInterval, 4);
    // setting4 = 0xFF above makes each of these eight flags 1. Any flag not taken from that byte
    // would bring the sum below 8.
    EXPECT_EQ(event.stepAnim + event.walkAnim + event.directionFixed + event.passThrough + event.onTop + event.tall +
                  event.routeFlag6 + event.routeFlag7,
              8);
    EXPECT_EQ(event.route.commands.size(), 1u);
    EXPECT_EQ(event.triggerKind, 3);
    EXPECT_EQ(event.pageOptions, (std::vector<std::uint8_t>{3, 4}));
    ASSERT_NE(event.activeCommands, nullptr);
    EXPECT_EQ(event.activeCommands->size(), 1u);
    // The event points at the page script itself, so the same pointer sits in pageScripts[0].
    EXPECT_EQ(event.activeCommands, event.pageScripts[0]) << "the page's own list, shared";
    // After SetEvents the record's own list is empty while the event still reaches one command, so
    // the commands left the record for the shared page script.
    EXPECT_TRUE(event.record.pages[0].commands.empty());
}

TEST_F(MapEventPages, TheSamePageKeepsItsRouteAndANewPageKeepsAnEqualDirection)
{
    MapEventRecord record(1);
    record.x = 5;
    record.y = 5;
    EventPage walking = Page("a.png", 2);
    walking.route.setting0 = 1;
    walking.route.setting3 = 0;
    walking.route.setting5 = 3;
    walking.route.commands = {RouteCmd(2), RouteCmd(10), RouteCmd(1)};
    record.pages = {walking, Page("b.png", 2)};
    record.pages[1].conditions = VariableEquals(1, 1);
    SetEvents({record});
    // Three frames on the walking route move the index past 0.
    Frames(3);
    MapEvent& event = Event(0);
    const std::uint16_t index = event.routeIndex;
    const std::int16_t direction = event.direction;
    EXPECT_GT(index, 0);
    // The refresh is asked for while variable 1 is still 0, so the same page stays active and
    // neither its route position nor its facing is reset.
    map().links.words.pageRefresh = 1;
    RefreshEventPages(map());
    EXPECT_EQ(event.routeIndex, index);
    EXPECT_EQ(event.direction, direction);

    // The facing is changed to 6 first. Page b faces 2, as page a does, and the event keeps 6
    // rather than taking 2, while the new page's route starts again at index 0.
    event.direction = 6;
    SetVar(1, 1);
    RefreshEventPages(map());
    EXPECT_EQ(event.activePageIndex, 1);
    EXPECT_EQ(event.direction, 6) << "the new page's direction equals the old page's";
    EXPECT_EQ(event.routeIndex, 0);
}

// A cut-scene's forced route puts the walking page's route aside; the page that replaces it
// mid-route must not leave that route to be given back by the next forced route.
TEST_F(MapEventPages, ANewPageDropsTheRouteAForcedRouteHadPutAside)
{
    MapEventRecord record(1);
    record.x = 5;
    record.y = 5;
    EventPage walking = Page("a.png");
    walking.route.setting0 = 1;
    walking.route.setting2 = 6;  // a cell a frame
    walking.route.setting3 = 0;
    walking.route.setting5 = 3;
    walking.route.commands = {RouteCmd(2), RouteCmd(1)};
    EventPage standing = walking;
    standing.route.commands.clear();
    standing.conditions = VariableEquals(1, 1);
    record.pages = {walking, standing};
    SetEvents({record});
    MapEvent& walker = Event(0);
    const MoveRoute wait = [] {
        MoveRoute route;
        route.setting5 = 0;
        route.commands = {RouteCmd(47, {3})};
        return route;
    }();
    StartMoveRoute(map(), walker, wait);
    // Starting the forced route put the walking page's two commands aside in keptRoute.
    ASSERT_EQ(walker.keptRoute.commands.size(), 2u);

    SetVar(1, 1);
    RefreshEventPages(map());
    // Switching to the standing page drops the kept route and its index, so nothing of page a is
    // left to give back.
    EXPECT_TRUE(walker.keptRoute.commands.empty());
    EXPECT_EQ(walker.keptRouteIndex, 0);

    // A second forced route now puts aside only the standing page's empty route.
    StartMoveRoute(map(), walker, wait);
    std::set<std::int32_t> xs;
    // Every column the event takes over 40 frames is collected, so any step away from column 5
    // after the forced route ends would show in the set.
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        xs.insert(walker.cellX);
    }
    EXPECT_EQ(walker.routeForced, 0);
    EXPECT_TRUE(walker.route.commands.empty()) << "the standing page's own route comes back";
    EXPECT_EQ(xs, std::set<std::int32_t>{5}) << "the standing page stands";
}

TEST_F(MapEventPages, AFadeOutRunsThirtyFramesThenTheEventIsErased)
{
    EventPage page = Page("fade.png", 2, 3);
    page.commands = {Cmd({121, 2000001, 2000001, 1, 0x08})};
    MapEventRecord record(2);
    record.pages = {page};
    SetEvents({record});
    MapEvent& event = Event(0);
    // A countdown of 30 starts a fade: opacity falls each frame while the chip stays.
    SetEventCountdown(event, map(), 30);
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1);
        // This uses integer division: frame 1 gives 255 * 29 / 30 = 246, frame 15 gives 127 and
        // frame 30 gives 0.
        EXPECT_EQ(event.opacity, 255 * (30 - frame) / 30) << frame;
        EXPECT_EQ(event.chipName, "fade.png") << frame;
        // A start asked for during the fade is refused at once, even though the page has commands.
        RequestEventStart(event);
        EXPECT_EQ(event.startRequest, 0) << "no start while it fades";
    }
    // The erase comes one frame after opacity reaches 0, not on the 30th frame itself.
    Frames(1);
    EXPECT_EQ(event.erased, 1);
    EXPECT_EQ(event.opacity, 0);
    EXPECT_TRUE(event.chipName.empty());
    EXPECT_EQ(event.passThrough, 1);
    EXPECT_EQ(event.activeCommands, nullptr);
    // A later refresh does not bring a page back to an erased event.
    RefreshEventPages(map());
    EXPECT_EQ(event.activePageIndex, -1);
}

TEST_F(MapEventPages, AnEraseOfZeroFramesLeavesNothingAtOnce)
{
    // Both map numbers must give the same immediate erase; the number is printed with the
    // passability check so a failure shows which pass broke.
    for (std::int32_t mapNumber : {1, 0}) {
        MakeMap(20, 15);
        map().links.words.mapNumber = mapNumber;
        EventPage page = Page("solid.png", 2, 3);
        page.headNumber = 4;
        page.commands = {Cmd({121, 2000001, 2000001, 1, 0x08})};
        MapEventRecord record(2);
        record.x = 6;
        record.y = 5;
        record.pages = {page};
        SetEvents({record});
        MapEvent& event = Event(0);
        MapCharacter walker = Character(5, 5);
        // The page has a chip and solid route bits, so moving in direction 6 from (5, 5) is
        // blocked while the event stands at (6, 5).
        EXPECT_FALSE(CanMoveFrom(map(), walker, 5, 5, 6));
        // A length of 0 erases inside the call itself, before any frame runs, and sets the chip
        // number to -1.
        SetEventCountdown(event, map(), 0);
        EXPECT_EQ(event.erased, 1);
        EXPECT_TRUE(event.chipName.empty());
        EXPECT_EQ(event.graphicNumber, -1);
        EXPECT_EQ(event.passThrough, 1);
        EXPECT_EQ(event.activeCommands, nullptr);
        EXPECT_TRUE(CanMoveFrom(map(), walker, 5, 5, 6)) << "map " << mapNumber;
        // Three frames later the erase still holds and no page has been made active.
        Frames(3);
        EXPECT_TRUE(event.chipName.empty());
        EXPECT_EQ(event.activePageIndex, -1);
    }
}

TEST_F(MapEventPages, FadeLengthsFromScriptsNeverOverflow)
{
    for (std::int32_t frames : {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                                -5, 1}) {
        MakeMap(20, 15);
        MapEventRecord record(1);
        record.pages = {Page("f.png")};
        SetEvents({record});
        MapEvent& event = Event(0);
        // Starting from full opacity, the checks below catch any fade arithmetic that would leave
        // the range 0 to 255.
        event.opacity = 255;
        SetEventCountdown(event, map(), frames);
        Frames(3);
        EXPECT_GE(event.opacity, 0) << frames;
        EXPECT_LE(event.opacity, 255) << frames;
        // Only the largest length is still fading after three frames. The smallest value, -5 and 1
        // all reach the erase.
        EXPECT_EQ(event.erased, frames == std::numeric_limits<std::int32_t>::max() ? 0 : 1) << frames;
    }
}

TEST_F(MapEventPages, AParallelPageIsReloadedOnlyWhenItHasFinished)
{
    EventPage page = Page("", 2, 2);
    page.commands = {Add(1), Cmd({180, 2})};
    MapEventRecord record(3);
    record.pages = {page};
    SetEvents({record});
    // A parallel page gets its own interpreter as soon as the events are set, before any frame
    // runs.
    ASSERT_TRUE(Event(0).interpreter.HasInterpreter());
    Frames(1);
    // Variable 1 counts how often the list has started: 1 after the first frame, then one more
    // every three frames. So the list starts again only after it has run to its end, not on every
    // frame.
    EXPECT_EQ(Var(1), 1);
    Frames(3);
    EXPECT_EQ(Var(1), 2);
    Frames(3);
    EXPECT_EQ(Var(1), 3);
    // The interpreter carries the record's id 3, not the event's index 0.
    EXPECT_EQ(Event(0).interpreter.Interpreter().mapEventId, 3);
}

TEST_F(MapEventPages, AutoStartAndStandOnTriggers)
{
    struct Case {
        std::uint8_t trigger;
        std::string graphic;
        std::uint8_t behaviour;
        std::int32_t heroX, heroY;
        bool requested;
    };
    // The event stands on (4, 4).
    const Case cases[] = {
        {1, "", testing_support::kSolidPageBits, 0, 0, true},
        {4, "", testing_support::kSolidPageBits, 4, 4, true},
        {4, "", testing_support::kSolidPageBits, 5, 4, false},
        {4, "g.png", testing_support::kSolidPageBits, 4, 4, false},  // solid with a graphic
        {4, "g.png", 0x0B, 4, 4, true},                                // passes through
        {3, "", testing_support::kSolidPageBits, 4, 4, false},
        {0, "", testing_support::kSolidPageBits, 4, 4, false},
    };
    // Trigger 1 asks even with the hero away at (0, 0). Trigger 4 asks only with the hero on the
    // event's cell, and with a chip only when the behaviour bits are 0x0B rather than the solid
    // ones. Triggers 3 and 0 do not ask when the hero stands there.
    for (const Case& c : cases) {
        MakeMap(20, 15);
        PlaceHeroAt(c.heroX, c.heroY);
        EventPage page = Page(c.graphic, 2, c.trigger);
        page.route.setting4 = c.behaviour;
        page.commands = {Add(1)};
        MapEventRecord record(1);
        record.x = 4;
        record.y = 4;
        record.pages = {page};
        SetEvents({record});
        // The request is cleared so that only the single frame below can set it.
        Event(0).startRequest = 0;
        Frames(1);
        EXPECT_EQ(Event(0).startRequest, c.requested ? 1 : 0) << int(c.trigger) << " " << c.graphic;
    }
    // A page without commands never asks.
    MakeMap(20, 15);
    // Trigger 1 asks in the first case above, but this page has no commands.
    MapEventRecord empty(1);
    empty.pages = {Page("", 2, 1)};
    SetEvents({empty});
    Frames(1);
    EXPECT_EQ(Event(0).startRequest, 0);
}

TEST_F(MapEventPages, TheShadowFigureShowsItsJumpingGraphicWhileItJumps)
{
    const std::string standing = SJIS_TEXT("CharaChip\\[NPC]影の者.png");
    const std::string jumping = SJIS_TEXT("CharaChip\\X[NPC]影の者.png");
    MapEventRecord record(1);
    record.x = 5;
    record.y = 5;
    record.pages = {Page(standing)};
    SetEvents({record});
    MapEvent& event = Event(0);
    MoveRoute jump;
    jump.setting5 = 0;
    jump.commands = {RouteCmd(47, {1}), RouteCmd(21, {1, 0})};
    // The jump route is forced onto the event, and the chip name is then checked against the two
    // names above.
    StartMoveRoute(map(), event, jump);
    // On the first frame the jump has not begun, so the standing chip still shows. By the second
    // frame the event is jumping and the name with the X shows.
    Frames(1);
    EXPECT_EQ(event.chipName, standing);
    Frames(1);
    EXPECT_TRUE(IsJumping(event));
    EXPECT_EQ(event.chipName, jumping);
    int frames = 0;
    // This runs until the jump lands, capped at 100 frames so that a jump that never ends cannot
    // hang the test. The standing chip must be back afterwards.
    while (IsJumping(event) && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(event.chipName, standing);
}

}  // namespace
