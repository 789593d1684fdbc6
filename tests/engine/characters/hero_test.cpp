// The hero: construction, placement with the view centred, the followers' reset, the trail,
// the steps that bump into events, the touch rows, and the save segment read back, cut at
// every offset and with impossible counts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/save_buffer.h"
#include "engine/characters/character_segment.h"
#include "engine/characters/hero.h"
#include "engine/characters/hero_trail.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using testing_support::Add;
using testing_support::CharacterTest;
using testing_support::EventRecord;

// The fixture's helpers write and read one hero segment through a SaveBuffer and plant raw values
// into saved bytes.
class HeroTest : public CharacterTest {
protected:
    std::vector<std::uint8_t> Save(const Hero& from)
    {
        SaveBuffer buffer;
        buffer.BeginWrite();
        EXPECT_TRUE(SaveHero(from, buffer));
        EXPECT_FALSE(buffer.Overflow());
        return buffer.Written();
    }
    // A load is expected to fail exactly when the buffer read past its end, so every failure the
    // tests see is an overflow the loader reported.
    bool Load(Hero& into, const std::vector<std::uint8_t>& bytes)
    {
        SaveBuffer buffer;
        buffer.BeginRead(bytes);
        const bool loaded = LoadHero(into, buffer, map());
        EXPECT_EQ(loaded, !buffer.Overflow());
        return loaded;
    }
    // Overwrites four bytes at `at` in host byte order; the tests use it to plant counts into a
    // saved segment.
    static void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
    }
    // Makes the main interpreter busy with an event.
    static void RunAnEvent()
    {
        // Two commands keep the main interpreter busy, so "an event runs" for the code under test.
        LoadInterpreterCommands(GetMainInterpreter(), ShareCommands({Add(1), Add(2)}), -1, -1);
    }
};

TEST_F(HeroTest, ConstructionGivesThePlayerAndItsFollowers)
{
    MapSettings settings;
    settings.tallCharacters = 1;
    settings.halfCells = 1;
    // Old values are set first so the construction below can be seen to clear them.
    hero.chipName = "old";
    hero.trailList = {4, 4};
    hero.pairA = 7;
    hero.route.commands = {RouteCommand{1, {}, ""}};
    // tallCharacters gives tall = 1 and halfCells gives stepLength = 2. Of 0x1FE, only the low
    // byte 0xFE reaches pageOptions.
    ConstructHero(hero, settings, 0x1FE);
    EXPECT_TRUE(hero.chipName.empty());
    EXPECT_EQ(hero.isPlayer, 1);
    EXPECT_EQ(hero.slideOnDiagonal, 1);
    ASSERT_EQ(hero.pageOptions.size(), 1u);
    EXPECT_EQ(hero.pageOptions[0], 0xFE);
    EXPECT_EQ(hero.shownShadow, -1);
    EXPECT_TRUE(hero.trailList.empty());
    EXPECT_TRUE(hero.route.commands.empty());
    EXPECT_EQ(hero.pairA, 0);
    EXPECT_EQ(hero.tall, 1);
    EXPECT_EQ(hero.stepLength, 2);
    ASSERT_EQ(hero.followers.size(), 5u);
    for (const MapCharacter& follower : hero.followers) {
        EXPECT_EQ(follower.passThrough, 1);
        EXPECT_EQ(follower.ignoresMap, 1);
        EXPECT_EQ(follower.tall, 1);
    }
}

TEST_F(HeroTest, PlacingCentresTheViewHeldInsideTheMap)
{
    struct Case {
        std::int32_t width, height;
        bool loopX, loopY;
        std::int32_t x, y;
        std::int32_t scrollX, scrollY;
    };
    // The view is placed at (x - 20, y - 15) cells and held between 0 and the map size minus the
    // screen (40 by 30 cells) unless that axis loops. For example, x = 99 on a width of 100 gives
    // 79 cells, held to 60.
    const Case cases[] = {
        {100, 80, false, false, 50, 40, (50 - 20) * 1024, (40 - 15) * 1024},
        {100, 80, false, false, 3, 2, 0, 0},
        {100, 80, false, false, 99, 79, (100 - 40) * 1024, (80 - 30) * 1024},
        {100, 80, true, true, 3, 2, (3 - 20) * 1024, (2 - 15) * 1024},
        // Smaller than the screen: the bound falls below 0, and 0 wins.
        {20, 10, false, false, 15, 8, 0, 0},
        {20, 10, true, false, 15, 8, (15 - 20) * 1024, 0},
    };
    for (const Case& c : cases) {
        MakeMap(c.width, c.height);
        map().loopX = c.loopX ? 1 : 0;
        map().loopY = c.loopY ? 1 : 0;
        // The velocities are nonzero so the placement can be seen to zero them.
        hero.velocityX = 40;
        hero.velocityY = -3;
        PlaceHero(map(), hero, c.x, c.y);
        EXPECT_EQ(hero.cellX, c.x);
        EXPECT_EQ(hero.cellY, c.y);
        EXPECT_EQ(hero.preciseX, c.x * 1024);
        // The hero rests 448 units below the top of its cell, not on the cell's origin.
        EXPECT_EQ(hero.preciseY, c.y * 1024 + 448);
        EXPECT_EQ(hero.velocityX, 0);
        EXPECT_EQ(hero.velocityY, 0);
        EXPECT_EQ(map().scrollX, c.scrollX) << c.width << " " << c.x;
        EXPECT_EQ(map().scrollY, c.scrollY) << c.height << " " << c.y;
    }
}

TEST_F(HeroTest, FollowersResetOnTheHeroWithAHundredEmptySteps)
{
    PlaceHeroAt(6, 9);
    // The 33-unit offset shows that followers copy the exact position, not the cell's origin.
    hero.preciseX += 33;
    hero.trailList = {1, 2, 3};
    ResetFollowers(hero);
    // The old three steps are replaced by 100 zero steps.
    ASSERT_EQ(hero.trailList.size(), 100u);
    for (std::int32_t d : hero.trailList) {
        EXPECT_EQ(d, 0);
    }
    for (const MapCharacter& follower : hero.followers) {
        EXPECT_EQ(follower.cellX, 6);
        EXPECT_EQ(follower.cellY, 9);
        EXPECT_EQ(follower.preciseX, hero.preciseX);
        EXPECT_EQ(follower.preciseY, hero.preciseY);
    }
}

TEST_F(HeroTest, TheTrailKeepsEveryStepAndAPausedTrailKeepsOneAside)
{
    // 100 + 150 = 250 entries, newest at the front: index 0 holds 1 + 149 % 9 = 6.
    hero.trailList.assign(100, 0);
    for (int i = 0; i < 150; ++i) {
        PushHeroTrail(hero, 1 + i % 9);
    }
    EXPECT_EQ(hero.trailList.size(), 250u);
    EXPECT_EQ(hero.trailList[0], 1 + 149 % 9);
    hero.trailPushed = 0;
    // When paused, the list keeps its size; the direction goes to pausedDirection and trailPushed
    // is still set.
    hero.trailPaused = 1;
    PushHeroTrail(hero, 7);
    EXPECT_EQ(hero.trailList.size(), 250u);
    EXPECT_EQ(hero.pausedDirection, 7);
    EXPECT_EQ(hero.trailPushed, 1);
}

TEST_F(HeroTest, FollowersAndTheDragPassWhereTheMapStopsTheHero)
{
    MakeMap(10, 10);
    Wall(5, 4);
    hero.passThrough = 0;
    EXPECT_FALSE(CanHeroMoveFrom(map(), hero, 5, 5, kFaceUp, false));
    EXPECT_TRUE(CanHeroMoveFrom(map(), hero, 5, 5, kFaceUp, true));       // dragging
    EXPECT_FALSE(CanHeroMoveFrom(map(), hero, 5, 0, kFaceUp, true));      // never off the map
    EXPECT_FALSE(CanHeroMoveFrom(map(), hero, 18, 5, kFaceRight, true));  // x below 2 x width - 1
    MapCharacter follower = hero.followers[0];
    // With ignoresMap, a follower passes both the wall and the right-hand bound that stop the
    // hero.
    follower.ignoresMap = 1;
    EXPECT_TRUE(CanHeroMoveFrom(map(), follower, 5, 5, kFaceUp, false));
    EXPECT_TRUE(CanHeroMoveFrom(map(), follower, 18, 5, kFaceRight, false));  // followers go anywhere
}

TEST_F(HeroTest, TouchRows)
{
    // Row rules seen in the cases: the touch row asks x from 9 to 11. A tall event also counts on
    // the row below, and a tall hero on the row above. Jumping or walkable events are never asked.
    struct Case {
        bool heroTall, eventTall, jumping, walkable;
        std::int32_t eventX, eventY;
        bool asked;
    };
    // The touch is at cell (10, 10).
    const Case cases[] = {
        {false, false, false, false, 10, 10, true},  {false, false, false, false, 9, 10, true},
        {false, false, false, false, 11, 10, true},  {false, false, false, false, 12, 10, false},
        {false, false, false, false, 8, 10, false},  {false, false, false, false, 10, 11, false},
        {false, false, false, false, 10, 9, false},  {false, true, false, false, 10, 11, true},
        {false, true, false, false, 10, 9, false},   {true, false, false, false, 10, 9, true},
        {true, false, false, false, 10, 11, false},  {true, true, false, false, 10, 11, true},
        {false, false, true, false, 10, 10, false},  {false, false, false, true, 10, 10, false},
    };
    for (const Case& c : cases) {
        MakeMap(20, 20);
        // A walkable event has no graphic and passes through; a solid one shows a sprite.
        const std::uint8_t behaviour = static_cast<std::uint8_t>((c.walkable ? 0x00 : 0x03) | (c.eventTall ? 0x20 : 0));
        std::vector<MapEventRecord> records = {EventRecord(3, c.eventX, c.eventY, c.walkable ? "" : "sprite.png", behaviour, 3)};
        records[0].pages[0].commands = {Add(1)};
        SetEvents(records);
        hero.tall = c.heroTall ? 1 : 0;
        if (c.jumping) {
            // A nonzero jump counter is enough for the event to be skipped.
            Event(0).jumpCounter = 5;
        }
        const bool asked = TouchEventsAt(map(), hero, 10, 10);
        EXPECT_EQ(asked, c.asked) << c.eventX << "," << c.eventY << (c.heroTall ? " tall hero" : "")
                                  << (c.eventTall ? " tall event" : "") << (c.jumping ? " jumping" : "")
                                  << (c.walkable ? " walkable" : "");
        EXPECT_EQ(Event(0).startRequest, c.asked ? 1 : 0);
    }
    // Other triggers, and anything while an event runs, are never asked.
    MakeMap(20, 20);
    // The two records differ in their last argument, 0 and 4; only the second event is ever asked.
    std::vector<MapEventRecord> records = {EventRecord(3, 10, 10, "sprite.png", 0x03, 0),
                                           EventRecord(4, 10, 10, "sprite.png", 0x03, 4)};
    records[0].pages[0].commands = {Add(1)};
    records[1].pages[0].commands = {Add(1)};
    SetEvents(records);
    RunAnEvent();
    EXPECT_FALSE(TouchEventsAt(map(), hero, 10, 10));
    // Clearing the commands ends the event, so the touch is now allowed.
    GetMainInterpreter().commands.clear();
    EXPECT_TRUE(TouchEventsAt(map(), hero, 10, 10));
    EXPECT_EQ(Event(0).startRequest, 0);
    EXPECT_EQ(Event(1).startRequest, 1);
}

// The hero stands on row 0, so each upward step is refused and touches the cell it aimed at. A
// tall hero touches rows -2 and -3 and not -1.
TEST_F(HeroTest, ARefusedStepTouchesTheTargetCellAndATallHeroTheRowAbove)
{
    struct Case {
        bool tall;
        std::int32_t d;
        std::int32_t eventX, eventY;
        bool asked;
    };
    // The hero stands on (5, 0): every upward step leaves the map and is refused.
    const Case cases[] = {
        {false, kFaceUp, 5, -1, true},      {false, kFaceUp, 5, -2, false},
        {false, kFaceUpLeft, 4, -1, true},  {false, kFaceUpRight, 8, -1, false},
        {true, kFaceUp, 5, -2, true},       // a tall hero tests one row higher
        {true, kFaceUp, 5, -3, true},       // and the row above that (its own height)
        {true, kFaceUp, 5, -1, false},
    };
    for (const Case& c : cases) {
        MakeMap(10, 10);
        std::vector<MapEventRecord> records = {EventRecord(3, c.eventX, 0, "sprite.png", 0x03, 3)};
        records[0].pages[0].commands = {Add(1)};
        SetEvents(records);
        // The row is set after SetEvents so the event stands above the map, where the refused step
        // aims.
        Event(0).cellY = c.eventY;
        PlaceHeroAt(5, 0);
        hero.passThrough = 1;
        hero.tall = c.tall ? 1 : 0;
        // A step length of 1 makes the target exactly one cell away.
        hero.stepLength = 1;
        HeroStep(map(), hero, c.d, true, false);
        EXPECT_EQ(Event(0).startRequest, c.asked ? 1 : 0) << c.tall << " " << c.d << " " << c.eventY;
        // The refused step leaves the hero on row 0.
        EXPECT_EQ(hero.cellY, 0);
    }
    // A step the map allows touches nothing.
    MakeMap(10, 10);
    std::vector<MapEventRecord> records = {EventRecord(3, 5, 4, "sprite.png", 0x03, 3)};
    records[0].pages[0].commands = {Add(1)};
    SetEvents(records);
    PlaceHeroAt(5, 5);
    hero.passThrough = 1;
    // This step is allowed and reaches row 4, where the event stands, yet the event is not asked.
    HeroStep(map(), hero, kFaceUp, true, false);
    EXPECT_EQ(Event(0).startRequest, 0);
    EXPECT_EQ(hero.cellY, 4);
}

TEST_F(HeroTest, TheSegmentReadsBackWithEveryCharacterOnItsCell)
{
    MakeMap(30, 30);
    ConstructHero(hero, MapSettings{}, 3);
    hero.cellX = 7;
    hero.cellY = 12;
    // preciseX is not saved, so the load puts the hero on its cell's origin (7 * 1024).
    hero.preciseX = 1;  // not saved: the load puts it on the cell
    hero.direction = 9;
    hero.chipName = "hero.png";
    hero.trailPaused = 1;
    hero.trailPushed = 1;
    hero.trailList = {2, 4, 6, 8, 0};
    // Three followers, unlike the constructed count, show the count is saved and read back.
    hero.followers.resize(3);
    hero.followers[1].cellX = 4;
    hero.followers[1].cellY = 5;
    hero.followers[2].chipName = "f.png";
    const std::vector<std::uint8_t> bytes = Save(hero);

    Hero loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.cellX, 7);
    EXPECT_EQ(loaded.cellY, 12);
    EXPECT_EQ(loaded.preciseX, 7 * 1024);
    EXPECT_EQ(loaded.preciseY, 12 * 1024);
    EXPECT_EQ(loaded.direction, 9);
    EXPECT_EQ(loaded.chipName, "hero.png");
    EXPECT_EQ(loaded.trailPaused, 1);
    EXPECT_EQ(loaded.trailPushed, 1);
    EXPECT_EQ(loaded.trailList, hero.trailList);
    ASSERT_EQ(loaded.followers.size(), 3u);
    EXPECT_EQ(loaded.followers[1].cellX, 4);
    EXPECT_EQ(loaded.followers[1].preciseY, 5 * 1024);
    EXPECT_EQ(loaded.followers[2].chipName, "f.png");
    // Saving the loaded hero again gives the same bytes, so nothing is lost on the round trip.
    EXPECT_EQ(Save(loaded), bytes);

    // Cut anywhere, the load fails and says so.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Hero into;
        // Every prefix shorter than the whole segment must fail.
        const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Load(into, part)) << cut;
    }
}

TEST_F(HeroTest, ImpossibleCountsAreRefusedBeforeAnythingIsAllocated)
{
    MakeMap(30, 30);
    ConstructHero(hero, MapSettings{}, 0);
    hero.trailList = {1, 2};
    const std::vector<std::uint8_t> bytes = Save(hero);
    SaveBuffer alone;
    alone.BeginWrite();
    ASSERT_TRUE(SaveCharacter(hero, alone));
    // The follower count sits right after the part SaveCharacter writes.
    const std::size_t followerCountAt = alone.Written().size();
    // The segment ends with the trail count and its two 4-byte entries, so the count starts 12
    // bytes from the end.
    const std::size_t trailCountAt = bytes.size() - 2 * 4 - 4;
    // -1 and 0x7FFFFFFF cannot be met by the data. 6 followers is refused too, and a trail count
    // of 3 is one more than the entries present. The size checks show nothing large was allocated
    // first.
    for (std::int32_t count : {-1, 0x7FFFFFFF, 6}) {
        std::vector<std::uint8_t> followers = bytes;
        PutI32(followers, followerCountAt, count);
        Hero into;
        EXPECT_FALSE(Load(into, followers)) << count;
        EXPECT_LE(into.followers.size(), 6u);
        std::vector<std::uint8_t> trail = bytes;
        PutI32(trail, trailCountAt, count == 6 ? 3 : count);
        Hero other;
        EXPECT_FALSE(Load(other, trail)) << count;
        EXPECT_LE(other.trailList.capacity(), 3u);
    }
    // A count of 0 is a hero without followers.
    std::vector<std::uint8_t> none(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(followerCountAt));
    // A follower count of 0 replaces the followers' data.
    none.insert(none.end(), {0, 0, 0, 0});
    // This keeps the last 14 bytes: the 2 bytes ahead of the trail count, the count itself and its
    // two entries.
    none.insert(none.end(), bytes.end() - 2 - 4 - 8, bytes.end());
    Hero empty;
    ASSERT_TRUE(Load(empty, none));
    EXPECT_TRUE(empty.followers.empty());
    EXPECT_EQ(empty.trailList, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
