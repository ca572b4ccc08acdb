#pragma once
// The numbered error a call throws, for tests of readers and writers that throw error-table codes
// as bare integers.

#include <functional>
#include <optional>

namespace zvtest {

// The code the call threw, or nothing when it returned.
inline std::optional<int> ThrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (int code) {
        return code;
    }
    return std::nullopt;
}

}  // namespace zvtest
