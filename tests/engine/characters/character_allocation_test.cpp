// A steady frame of walking map events allocates nothing: route steps, walks, faces and waits,
// a page refresh every frame that keeps every page, and parallel pages reloaded each frame.
#include <gtest/gtest.h>

#include "tests/engine/characters/character_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace {

using testing_support::Add;
using testing_support::CharacterTest;
using testing_support::CountAllocations;
using testing_support::RouteCmd;

class CharacterAllocation : public CharacterTest {};

TEST_F(CharacterAllocation, ASteadyFrameOfWalkingEventsAllocatesNothing)
{
    MakeMap(100, 100);
    std::vector<MapEventRecord> records;
    for (int e = 0; e < 200; ++e) {
        MapEventRecord record(e);
        record.x = (e % 50) * 2;
        record.y = (e / 50) * 20 + 5;
        EventPage& page = record.pages[0];
        page.commands.clear();
        if (e % 20 == 0) {
            // A parallel page whose variable write asks for a refresh every frame.
            page.conditions.triggerKind = 2;
            page.commands = {Add(e / 20)};
        } else {
            page.graphicName = e % 2 == 0 ? "CharaChip\\Walker.bmp" : "";
            page.headNumber = e % 2 == 0 ? -1 : 3;
            page.route.setting0 = 1;
            page.route.setting2 = 3;
            page.route.setting4 = 0x0B;
            page.route.setting5 = 3;
            page.route.commands = {RouteCmd(2), RouteCmd(10), RouteCmd(47, {3}), RouteCmd(1), RouteCmd(9), RouteCmd(47, {2})};
        }
        records.push_back(record);
    }
    SetEvents(records);
    Frames(60);
    CountAllocations count;
    Frames(120);
    EXPECT_EQ(count.Count(), 0);
    EXPECT_EQ(Var(0), 180);
    std::int32_t moved = 0;
    for (const MapEvent& event : map().events) {
        moved += event.routeIndex != 0 ? 1 : 0;
    }
    EXPECT_GT(moved, 0);
}

}  // namespace
