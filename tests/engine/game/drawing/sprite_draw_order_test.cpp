// The draw order of the map's characters: three groups, rows of 8 x T precise units top first,
// list order within a row, rows taken into the map's range, and a steady order that does not
// allocate once it has been built.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/game/drawing/sprite_draw_order.h"
#include "tests/engine/characters/map_fixture.h"

namespace {

using namespace testing_support;

class SpriteDrawOrderTest : public MapFixture {
protected:
    SpriteDrawOrderTest() { GetHero().followers.clear(); }
    std::vector<std::int32_t> Order()
    {
        BuildDrawOrder(order, map, GetHero());
        std::vector<std::int32_t> out;
        for (std::int32_t owner = NextDrawOwner(order); owner != kNoMoreOwners; owner = NextDrawOwner(order)) {
            out.push_back(owner);
        }
        EXPECT_EQ(NextDrawOwner(order), kNoMoreOwners) << "the end stays the end";
        return out;
    }
    MapEvent& Event(std::int32_t preciseY, bool passThrough, bool onTop)
    {
        MapEvent& event = AddEvent(static_cast<std::int32_t>(map.events.size()), 0, 0, -1, passThrough);
        event.preciseY = preciseY;
        event.onTop = onTop ? 1 : 0;
        return event;
    }

    SpriteDrawOrder order;
};

TEST_F(SpriteDrawOrderTest, GroupsThenRowsThenListOrder)
{
    MakeMap(20, 15);
    Event(2000, false, false);  // 0: group 1, row 15
    Event(5000, true, false);   // 1: group 0
    Event(0, false, true);      // 2: group 2
    Event(2000, false, false);  // 3: group 1, row 15 after event 0
    Event(100, true, true);     // 4: on top wins over pass-through: group 2
    Event(1000, false, false);  // 5: group 1, row 7
    Hero& hero = GetHero();
    hero.preciseY = 2000;  // row 15, after the events listed on it
    hero.followers.resize(2);
    hero.followers[0].preciseY = 1920;  // row 15
    hero.followers[1].preciseY = 128;   // row 1
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, kFollowerOwner - 1, 5, 0, 3, kHeroOwner, kFollowerOwner, 2, 4}));
}

TEST_F(SpriteDrawOrderTest, ARowIsEightTilesOfPreciseUnitsSoALowerEventIsDrawnAfterTheHero)
{
    MakeMap(20, 15);
    Event(2200, false, false);
    GetHero().preciseY = 2000;
    // 2200 is row 17, 2000 row 15: the event below the hero is drawn over it.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{kHeroOwner, 0}));
    EXPECT_EQ(DrawOrderRow(map, 2200), 17);
    EXPECT_EQ(DrawOrderRow(map, 127), 0);
    EXPECT_EQ(DrawOrderRow(map, 128), 1);
}

TEST_F(SpriteDrawOrderTest, RowsAboveTheMapAreTheFirstAndPastItsEndTheLast)
{
    MakeMap(20, 15);
    const std::int64_t last = 8 * 15 + 16 - 1;
    struct Case {
        std::int64_t preciseY, row;
    };
    const Case cases[] = {{-1, 0},       {-128, 0},     {INT_MIN, 0}, {last * 128, last}, {(last + 1) * 128, last},
                          {INT_MAX, last}, {64 * 16 * 14, 14 * 8}};
    for (const Case& c : cases) EXPECT_EQ(DrawOrderRow(map, c.preciseY), c.row) << c.preciseY;

    Event(INT_MAX, false, false);
    Event(-5000, false, false);
    GetHero().preciseY = INT_MIN;
    // Event 1 and the hero share row 0 (list order); event 0 is in the last row.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, kHeroOwner, 0}));
}

TEST_F(SpriteDrawOrderTest, AMapWithoutEventsDrawsTheHeroAloneAndRebuildingKeepsTheStorage)
{
    MakeMap(3, 2);
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{kHeroOwner}));
    for (int i = 0; i < 50; ++i) Event(i * 300, i % 3 == 0, i % 7 == 0);
    const std::vector<std::int32_t> first = Order();
    EXPECT_EQ(first.size(), 51u);
    const auto* storage = order.entries.data();
    EXPECT_EQ(Order(), first) << "the same characters give the same order";
    EXPECT_EQ(order.entries.data(), storage) << "a steady frame keeps the list it had";
}

}  // namespace
