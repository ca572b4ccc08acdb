#include "Platform/HeapTuning.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>

namespace {

#if defined(__GLIBC__)
// Bytes the C library holds in blocks mapped on their own.
std::size_t MappedBytes()
{
    return mallinfo2().hblkhd;
}

// A block whose every page was written; the writes are volatile, so that the compiler can
// neither leave them out nor the allocation with them.
void* Touched(std::size_t bytes)
{
    void* block = std::malloc(bytes);
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    for (std::size_t i = 0; block && i < bytes; i += 4096)
        bytesOf[i] = 1;
    return block;
}
#endif

// After a large block was freed, the next blocks from the threshold up are still mapped on their
// own (so they go back to the system when freed), and smaller ones still come from the heap.
TEST(HeapTuning, BlocksFromTheThresholdUpAreMappedEvenAfterALargerOneWasFreed)
{
#if defined(__GLIBC__)
    if (!zv::platform::MapLargeBlocksOnTheirOwn())
        GTEST_SKIP() << "the heap is not the C library's here";
    // Freeing a mapped block of up to 32 MiB raises the library's own threshold to its size.
    std::free(Touched(std::size_t(16) << 20));

    const std::size_t before = MappedBytes();
    void* large = Touched(2 * zv::platform::kOwnMappingBytes);
    ASSERT_NE(large, nullptr);
    EXPECT_GE(MappedBytes(), before + 2 * zv::platform::kOwnMappingBytes);
    std::free(large);
    EXPECT_LT(MappedBytes(), before + zv::platform::kOwnMappingBytes);

    const std::size_t heapBefore = MappedBytes();
    void* small = Touched(zv::platform::kOwnMappingBytes / 4);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(MappedBytes(), heapBefore);
    std::free(small);
#else
    GTEST_SKIP() << "the heap is not the C library's here";
#endif
}

}  // namespace
