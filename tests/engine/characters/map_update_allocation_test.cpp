// A steady frame of the current map allocates nothing: twenty live runners reloading their
// scripts, a page refresh every frame and two hundred events.
#include <gtest/gtest.h>

#include "tests/engine/characters/map_fixture.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace {

using namespace testing_support;

using MapUpdateAllocationTest = MapFixture;

TEST_F(MapUpdateAllocationTest, ASteadyFrameAllocatesNothing)
{
    MakeMap(100, 100);
    CommonEventList list;
    for (int i = 0; i < 20; ++i) {
        CommonEvent event;
        event.id = i;
        event.trigger = i % 2 == 0 ? 0x03 : 0x02 | 0x10;  // always, or while variable 1 >= 0
        event.conditionVariable = NormalVar(1);
        // Ten commands to the end, one of them a variable write: the pages refresh every frame.
        event.commands.clear();
        for (int c = 0; c < 9; ++c) {
            event.commands.push_back(Cmd({0}));
        }
        event.commands.push_back(Add(i));
        list.push_back(event);
    }
    GlobalCommonEvents() = list;
    ShareCommonEventScripts();
    std::vector<CommonEventRunner> runners;
    for (int i = 0; i < 20; ++i) {
        runners.push_back(ConstructCommonEventRunner(i, map.links));
    }
    map.runners = std::move(runners);
    for (int e = 0; e < 200; ++e) {
        AddEvent(e, e % 100, e / 100 * 2, e % 2 == 0 ? 3 : -1);
    }
    for (int frame = 0; frame < 3; ++frame) {
        UpdateMap(map);
    }
    CountAllocations count;
    for (int frame = 0; frame < 100; ++frame) {
        UpdateMap(map);
    }
    EXPECT_EQ(count.Count(), 0);
    EXPECT_EQ(GetVariableStore().GetVariable(NormalVar(0)), 103);
    EXPECT_EQ(GetVariableStore().GetVariable(NormalVar(19)), 103);
}

}  // namespace
