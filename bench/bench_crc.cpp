// Check-value throughput: CRC-16 (reflected mode, as the log and the FCS code use it) and CRC-32
// over 256 MB fed in 64 KB chunks, each chunk continuing the previous value, in interleaved rounds
// (BenchRounds.h) beside zlib's crc32 as the speed reference: both times per pass, the median
// ratio ours / zlib and its spread, GB_per_s and ref_GB_per_s.  The byte-at-a-time CRC-16 is the
// table-free form the fast one replaced, timed beside zlib too.

#include "mathematics/CNRPlus.h"
#include "mathematics/Crc32.h"

#include "BenchRounds.h"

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

// One pass of the CRC over the buffer in chunks.
template <typename Value, typename Crc>
Value Chunked(Crc crc)
{
    const auto& data = Buffer();
    Value value = 0;
    for (std::size_t offset = 0; offset < kTotalBytes; offset += kChunkBytes)
        value = crc(value, data.data() + offset, kChunkBytes);
    return value;
}

uLong Zlib(uLong crc, const unsigned char* p, std::size_t n)
{
    return crc32(crc, p, static_cast<uInt>(n));
}

// Our CRC in rounds beside zlib's.
template <typename Value, typename Crc>
void AgainstZlib(benchmark::State& state, Crc crc)
{
    Buffer();
    auto ours = [&] { benchmark::DoNotOptimize(Chunked<Value>(crc)); };
    auto zlib = [] { benchmark::DoNotOptimize(Chunked<uLong>(Zlib)); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, zlib, 0);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTotalBytes));
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "GB_per_s", double(kTotalBytes) / 1e9);
}

void BM_Crc16(benchmark::State& state)
{
    AgainstZlib<quint16>(state, [](quint16 crc, const unsigned char* p, std::size_t n) {
        return CNRPlus::Crc16Update(crc, p, static_cast<qint64>(n), -1, -1);
    });
}

void BM_Crc16ByteAtATime(benchmark::State& state)
{
    AgainstZlib<quint16>(state, [](quint16 crc, const unsigned char* p, std::size_t n) {
        return zv::Crc16UpdateByteAtATime(crc, p, static_cast<qint64>(n), -1, -1);
    });
}

void BM_Crc32(benchmark::State& state)
{
    AgainstZlib<quint32>(state, [](quint32 crc, const unsigned char* p, std::size_t n) {
        return zv::Crc32Update(crc, p, n);
    });
}

}  // namespace

BENCHMARK(BM_Crc16)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_Crc16ByteAtATime)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
