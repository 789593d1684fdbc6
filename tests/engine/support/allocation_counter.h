// Counts the allocations of this thread while a scope is open, for the tests that a steady
// frame or a run allocates nothing. One count at a time.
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
