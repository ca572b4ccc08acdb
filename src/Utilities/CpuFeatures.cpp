#include "Utilities/CpuFeatures.h"

namespace zv {

bool CpuHasAvx2()
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool has = [] {
        // The features may be asked before the constructors that fill them have run (a kernel used
        // during static initialisation).
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace zv
