#include "Platform/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>

namespace zv::platform {

Q_NEVER_INLINE int CaptureStackFrames(void** frames, int maxFrames)
{
    if (!frames || maxFrames <= 0)
        return 0;
    // One more slot for this function's own frame, which the caller does not want.
    constexpr int kMaxSupported = 256;
    if (maxFrames > kMaxSupported - 1)
        maxFrames = kMaxSupported - 1;
    void* raw[kMaxSupported];
    const int captured = backtrace(raw, maxFrames + 1);
    int count = 0;
    for (int i = 1; i < captured; ++i)
        frames[count++] = raw[i];
    return count;
}

SymbolInfo ResolveSymbol(void* address)
{
    SymbolInfo info;
    Dl_info dl{};
    if (!dladdr(address, &dl) || !dl.dli_sname)
        return info;
    info.startAddress = reinterpret_cast<quintptr>(dl.dli_saddr);
    int status = 0;
    char* demangled = abi::__cxa_demangle(dl.dli_sname, nullptr, nullptr, &status);
    info.name = QString::fromUtf8(status == 0 && demangled ? demangled : dl.dli_sname).left(255);
    std::free(demangled);
    return info;
}

}  // namespace zv::platform
