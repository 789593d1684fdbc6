// Counts the heap allocations this thread makes while a scope is open. The engine tests replace
// the global allocation operators once (allocation_counter.cpp); every form of them forwards to
// malloc and free for the whole program, so memory made by one form is never freed by another's.
#pragma once

namespace testing_support {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;
    long Count() const;
};

}  // namespace testing_support
