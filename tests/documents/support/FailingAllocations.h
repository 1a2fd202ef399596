#pragma once

// Makes large allocations fail for as long as a scope lives, the way a file that
// declares more than there is memory for fails on a smaller machine. The test program
// replaces the global operator new for this; without a scope it allocates as usual.
// CTest runs every case in a process of its own, so no other case sees a failure.

#include <cstddef>

namespace lumigra::testing {

class FailingLargeAllocations {
public:
    // Every allocation of more than `bytes` throws std::bad_alloc, on any thread.
    explicit FailingLargeAllocations(std::size_t bytes);
    ~FailingLargeAllocations();
    FailingLargeAllocations(const FailingLargeAllocations&) = delete;
    FailingLargeAllocations& operator=(const FailingLargeAllocations&) = delete;
};

}  // namespace lumigra::testing
