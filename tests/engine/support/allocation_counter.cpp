// The engine tests' allocation count: the replaced operators, every unaligned form of them,
// forward to malloc and free for the whole test program, so memory made by one form is never
// freed by another's; while a count is open they count this thread's allocations.
#include "tests/engine/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool g_countingAllocations = false;
thread_local long g_allocationCount = 0;

}  // namespace

namespace testing_support {

CountAllocations::CountAllocations()
{
    g_allocationCount = 0;
    g_countingAllocations = true;
}

CountAllocations::~CountAllocations()
{
    g_countingAllocations = false;
}

long CountAllocations::Count() const
{
    return g_allocationCount;
}

}  // namespace testing_support

void* operator new(std::size_t size)
{
    if (g_countingAllocations) {
        ++g_allocationCount;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_countingAllocations) {
        ++g_allocationCount;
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

