#include "Platform/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zv::platform {

bool MapLargeBlocksOnTheirOwn()
{
#if defined(__GLIBC__)
    // Setting the threshold also ends the library's own raising of it.
    return mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes)) == 1;
#else
    return false;
#endif
}

}  // namespace zv::platform
