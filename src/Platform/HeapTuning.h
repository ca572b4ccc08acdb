#pragma once
// How the C library's heap treats large blocks.
//
// The engine's sample, the packets' column blocks and the save's buffers are blocks of megabytes
// that live for one file.  By default the C library raises its threshold for mapping a block of
// its own each time such a block is freed, so the blocks of the next file come from the heap, and
// what one file freed stays resident beside what the next one takes.  With the threshold fixed,
// every block from the threshold up is mapped on its own and goes back to the system when it is
// freed; smaller blocks stay in the heap as before.

#include <cstddef>

namespace zv::platform {

// The size from which a block is mapped on its own: 1 MiB.  The save's 256 KiB work blocks, made
// and freed many times a file, stay below it.
inline constexpr std::size_t kOwnMappingBytes = std::size_t(1) << 20;

// Fixes the threshold at kOwnMappingBytes for the rest of the process; true when the C library
// took it (false where the heap is not the C library's, as under the address sanitizer).
bool MapLargeBlocksOnTheirOwn();

}  // namespace zv::platform
