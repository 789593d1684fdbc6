// Running scripts allocates nothing once a list is loaded: no copy of the list per load or
// start, no copy of the arguments per dispatch.
#include <vector>

#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace {

using namespace testing_support;

using AllocationCountTest = ScriptTest;

// One std::vector of one int counts as one allocation, so the zero counts below come from a
// counter that does count.
TEST_F(AllocationCountTest, TheCountSeesAnAllocation)
{
    CountAllocations count;
    std::vector<int> one(1);
    EXPECT_EQ(count.Count(), 1);
}

TEST_F(AllocationCountTest, FramesOfALoopAllocateNothing)
{
    Load({Cmd({170}), Add(0, 1), Cmd({121, NormalVar(1), NormalVar(0), 3, 0x08 | (4 << 12)}, 1), Cmd({180, 1}, 1),
          Cmd({498})});
    // Three frames run uncounted first, so allocations made by the loop's first frames stay out of
    // the count.
    Frames(3);
    CountAllocations count;
    Frames(100);
    EXPECT_EQ(count.Count(), 0);
    // Shows that the loop kept running during the counted frames.
    EXPECT_GT(Var(0), 10);
}

TEST_F(AllocationCountTest, LoadsAndStartsOfASharedListAllocateNothing)
{
    CommandList list;
    for (int i = 0; i < 19; ++i) {
        list.push_back(Add(i % 4));
    }
    list.push_back(Cmd({177}));
    const SharedCommands shared = ShareCommands(list);
    std::vector<EventInterpreter> runners(100);
    // A first round runs outside the count, so only the repeated starts and loads of the shared
    // list are measured.
    for (EventInterpreter& runner : runners) {
        StartInterpreter(runner, 0, false);
        LoadInterpreterCommands(runner, shared, -1, 0);
        RunInterpreter(runner);
    }
    CountAllocations count;
    for (int frame = 0; frame < 10; ++frame) {
        for (EventInterpreter& runner : runners) {
            StartInterpreter(runner, 0, false);
            LoadInterpreterCommands(runner, shared, -1, 0);
            RunInterpreter(runner);
        }
    }
    EXPECT_EQ(count.Count(), 0);
}

}  // namespace
