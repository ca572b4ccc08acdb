// Built with -O3 -march=native (bench/CMakeLists.txt): every loop here is written so that the
// compiler vectorises it.  Nothing but these loops is compiled with those flags.
#include "BenchLimits.h"

#include <cmath>
#include <cstring>

namespace zvbench {

void ByteSwap32Limit(const std::uint8_t* src, std::size_t values, std::uint32_t* out)
{
    // A 4-byte load and a byte swap per value: vectorised into shuffles of whole registers.
    for (std::size_t i = 0; i < values; ++i) {
        std::uint32_t x;
        std::memcpy(&x, src + 4 * i, 4);
        out[i] = __builtin_bswap32(x);
    }
}

void ByteSwap16Limit(const std::uint8_t* src, std::size_t values, std::uint32_t* out)
{
    // A 2-byte load, a swap and a widening per value: vectorised into shuffles and unpacks.
    for (std::size_t i = 0; i < values; ++i) {
        std::uint16_t x;
        std::memcpy(&x, src + 2 * i, 2);
        out[i] = std::uint32_t(__builtin_bswap16(x));
    }
}

void FloatsToUIntsLimit(const float* in, std::size_t count, std::uint32_t* out)
{
    // Clamp in double precision, add one half, truncate: selects and conversions only.
    for (std::size_t i = 0; i < count; ++i) {
        double d = double(in[i]);
        d = d >= 0.0 ? d : 0.0;  // also not a number
        d = d <= 4294967295.0 ? d : 4294967295.0;
        out[i] = std::uint32_t(std::int64_t(d + 0.5));
    }
}

void Log10Column(const double* in, std::size_t count, double* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::log10(in[i]);
}

void AsinhColumn(const double* in, std::size_t count, double* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::asinh(in[i]);
}

}  // namespace zvbench
