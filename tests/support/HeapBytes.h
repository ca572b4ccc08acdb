#pragma once
// The bytes the C library's allocator holds for the program, for tests of what a structure costs
// in memory: the heap in use plus the blocks mapped for large allocations.

#include <malloc.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace zvtest {

// Bytes the allocator has handed out and not had back, from its heap and as mapped blocks.
inline std::size_t BytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A sanitizer's allocator keeps its own books; the count is then not the program's.
inline bool AllocatorCountsBytes()
{
    const std::size_t before = BytesInUse();
    auto probe = std::make_unique<std::vector<char>>(1 << 20, 'x');
    return BytesInUse() >= before + (1 << 20);
}

}  // namespace zvtest
