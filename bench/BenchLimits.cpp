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
    // Add one half, clamp (not a number to 0), truncate: in single precision throughout (the sum
    // may round where the codec's exact rounding does not), selects and one conversion.
    for (std::size_t i = 0; i < count; ++i) {
        const float sum = in[i] + 0.5f;
        const float low = 0.0f < sum ? sum : 0.0f;
        const float clamped = 4294967040.0f < low ? 4294967040.0f : low;
        out[i] = std::uint32_t(clamped);
    }
}

void UIntsToFloatsLimit(const std::uint32_t* in, std::size_t count, float* out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = float(in[i]);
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

void PairSumsLimit(const float* values, const std::int32_t* cellTypes, const std::int32_t* states,
                   std::size_t rows, std::size_t c, const double* globalMean, const double* stateMean,
                   std::int64_t* count, double* sxx, double* syy, double* sxy)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const float* row = values + r * c;
        const double* mean = stateMean + (std::size_t(cellTypes[r]) * 100 + std::size_t(states[r])) * c;
        for (std::size_t j = 0; j < c; ++j) {
            if (!(double(row[j]) > globalMean[j]))
                continue;
            const double x = double(row[j]) - mean[j];
            for (std::size_t k = 0; k < c; ++k) {
                const double y = double(row[k]) - mean[k];
                count[j * c + k] += 1;
                sxx[j * c + k] += x * x;
                syy[j * c + k] += y * y;
                sxy[j * c + k] += x * y;
            }
        }
    }
}

}  // namespace zvbench
