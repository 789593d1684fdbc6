// Running scripts allocates nothing once a list is loaded: no copy of the list per load or
// start, no copy of the arguments per dispatch. Counts the allocations of this thread while a
// scope is open (the replaced operators, every unaligned form of them, forward to malloc and
// free for the whole program, so memory made by one form is never freed by another's).
#include <cstdlib>
#include <new>

#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

thread_local bool g_counting = false;
thread_local long g_allocations = 0;

class CountAllocations {
public:
    CountAllocations()
    {
        g_allocations = 0;
        g_counting = true;
    }
    ~CountAllocations() { g_counting = false; }
    long Count() const { return g_allocations; }
};

}  // namespace

void* operator new(std::size_t size)
{
    if (g_counting) {
        ++g_allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_counting) {
        ++g_allocations;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace testing_support;

using AllocationCountTest = ScriptTest;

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
    Frames(3);
    CountAllocations count;
    Frames(100);
    EXPECT_EQ(count.Count(), 0);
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
