#pragma once
// Memory for the accumulators of classification workers in whole cache lines of its own.
//
// Chunks of one run are classified by different workers at the same time, and what their events
// write (the per-event work arrays, the counts and sums, the current weights) must not share a
// cache line with what another worker writes: every write would take the line from the other
// core.  The accumulator objects are aligned to a line and so own their lines; their arrays come
// from LineVector, whose blocks start on a line and are rounded up to whole lines.

#include <cstddef>
#include <new>
#include <vector>

namespace zv {

inline constexpr std::size_t kCacheLineBytes = 64;

template <class T>
struct CacheLineAllocator
{
    using value_type = T;

    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = (n * sizeof(T) + kCacheLineBytes - 1) / kCacheLineBytes * kCacheLineBytes;
        return static_cast<T*>(::operator new(bytes, std::align_val_t(kCacheLineBytes)));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(kCacheLineBytes)); }

    template <class U>
    bool operator==(const CacheLineAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LineVector = std::vector<T, CacheLineAllocator<T>>;

}  // namespace zv
