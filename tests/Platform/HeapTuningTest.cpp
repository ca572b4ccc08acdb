#include "Platform/HeapTuning.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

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

#if defined(__GLIBC__)
// The checks of the test below; answers 0 when all hold, else the number of the first that
// failed, having said which on the error stream.
int CheckMapping()
{
    const auto fail = [](int number, const char* what) {
        std::fprintf(stderr, "check %d failed: %s\n", number, what);
        return number;
    };
    // Freeing a mapped block of up to 32 MiB raises the library's own threshold to its size.
    std::free(Touched(std::size_t(16) << 20));

    const std::size_t before = MappedBytes();
    void* large = Touched(2 * zv::platform::kOwnMappingBytes);
    if (!large)
        return fail(1, "no large block");
    if (MappedBytes() < before + 2 * zv::platform::kOwnMappingBytes)
        return fail(2, "a block from the threshold up came from the heap");
    std::free(large);
    if (MappedBytes() >= before + zv::platform::kOwnMappingBytes)
        return fail(3, "a freed large block stayed mapped");

    const std::size_t heapBefore = MappedBytes();
    void* small = Touched(zv::platform::kOwnMappingBytes / 4);
    if (!small)
        return fail(4, "no small block");
    const bool mapped = MappedBytes() != heapBefore;
    std::free(small);
    return mapped ? fail(5, "a block below the threshold was mapped") : 0;
}
#endif

// After a large block was freed, the next blocks from the threshold up are still mapped on their
// own (so they go back to the system when freed), and smaller ones still come from the heap.
TEST(HeapTuning, BlocksFromTheThresholdUpAreMappedEvenAfterALargerOneWasFreed)
{
#if defined(__GLIBC__)
    if (!zv::platform::MapLargeBlocksOnTheirOwn())
        GTEST_SKIP() << "the heap is not the C library's here";
    // A heap that already holds a free chunk as large as the request serves it from there,
    // whatever the threshold: the tests run before this one in the same process may have left
    // one.  The checks therefore run in a new process of this test alone.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CheckMapping()), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#else
    GTEST_SKIP() << "the heap is not the C library's here";
#endif
}

}  // namespace
