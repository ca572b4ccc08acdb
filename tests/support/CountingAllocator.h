#pragma once
// Counts the allocations of the calling thread while a counter is alive.  The test binary
// replaces the global operator new (CountingAllocator.cpp) with a plain malloc-based one that
// adds 1 to a per-thread count while counting is on, so a test can show that a stretch of code
// allocates nothing.  Other threads and the code outside a counter are not affected.

#include <cstdint>

namespace zvtest {

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations of this thread since the counter was made.
    std::int64_t Count() const;

private:
    std::int64_t m_start = 0;
    bool m_wasCounting = false;
};

}  // namespace zvtest
