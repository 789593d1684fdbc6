// The engine tests' replacement of the global allocation operators, counting this thread's
// allocations while a CountAllocations scope is open.
#include "tests/engine/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool g_counting = false;
thread_local long g_allocations = 0;

}  // namespace

namespace testing_support {

CountAllocations::CountAllocations()
{
    g_allocations = 0;
    g_counting = true;
}

CountAllocations::~CountAllocations()
{
    g_counting = false;
}

long CountAllocations::Count() const
{
    return g_allocations;
}

}  // namespace testing_support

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

