// Check-value throughput: CRC-16 (reflected mode, as the log and the FCS code use it) and CRC-32
// over 256 MB fed in 64 KB chunks, each chunk continuing the previous value, beside zlib's crc32
// as the speed reference.  Compare the bytes_per_second columns.

#include "mathematics/CNRPlus.h"
#include "mathematics/Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t kTotalBytes = std::size_t(256) << 20;
constexpr std::size_t kChunkBytes = std::size_t(64) << 10;

const std::vector<unsigned char>& Buffer()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(kTotalBytes);
        quint32 x = 0x12345678u;
        for (auto& b : d) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
        return d;
    }();
    return data;
}

template <typename Value, typename Crc>
void RunChunked(benchmark::State& state, Crc crc)
{
    const auto& data = Buffer();
    for (auto _ : state) {
        Value value = 0;
        for (std::size_t offset = 0; offset < kTotalBytes; offset += kChunkBytes)
            value = crc(value, data.data() + offset, kChunkBytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTotalBytes));
}

void BM_Crc16(benchmark::State& state)
{
    RunChunked<quint16>(state, [](quint16 crc, const unsigned char* p, std::size_t n) {
        return CNRPlus::Crc16Update(crc, p, static_cast<qint64>(n), -1, -1);
    });
}

void BM_Crc16ByteAtATime(benchmark::State& state)
{
    RunChunked<quint16>(state, [](quint16 crc, const unsigned char* p, std::size_t n) {
        return zv::Crc16UpdateByteAtATime(crc, p, static_cast<qint64>(n), -1, -1);
    });
}

void BM_Crc32(benchmark::State& state)
{
    RunChunked<quint32>(state, [](quint32 crc, const unsigned char* p, std::size_t n) {
        return zv::Crc32Update(crc, p, n);
    });
}

void BM_ZlibCrc32(benchmark::State& state)
{
    RunChunked<uLong>(state, [](uLong crc, const unsigned char* p, std::size_t n) {
        return crc32(crc, p, static_cast<uInt>(n));
    });
}

}  // namespace

BENCHMARK(BM_Crc16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc16ByteAtATime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
