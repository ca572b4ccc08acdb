// List-mode DATA decoding: events per second and bytes per second for float32 big-endian and
// int16 big-endian blocks, against a plain byte-swap loop over the same bytes (the memory limit).
// Counters: bytes_per_second (DATA bytes) and items_per_second (events).

#include "filesystem/CBuffer.h"
#include "filesystem/FcsListCodec.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace zv::fcs;

namespace {

constexpr qint32 kEvents = 20000;
constexpr qint32 kParameters = 12;

std::vector<quint8> RandomBytes(size_t n)
{
    std::mt19937 random(7);
    std::vector<quint8> bytes(n);
    for (auto& b : bytes)
        b = quint8(random());
    return bytes;
}

void Decode(benchmark::State& state, qint32 type, qint32 width)
{
    const std::array<std::array<quint8, 4>, 4> big{{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}};
    const ListLayout layout = MakeListLayout(type, std::vector<qint32>(kParameters, width),
                                             std::vector<double>(kParameters, 1024.0), big, false);
    std::vector<quint8> bytes = RandomBytes(size_t(kEvents) * layout.bytesPerEvent + 1);
    if (type == kTypeFloat)  // finite values, so the not-finite path is not the one measured
        for (size_t i = 1; i + 4 <= bytes.size(); i += 4)
            bytes[i] &= 0x3F;
    CUIntBuffer uints(kEvents, kParameters);
    CFloatBuffer floats(kEvents, kParameters);
    for (auto _ : state) {
        // From byte 1: DATA segments start at odd offsets in real files.
        benchmark::DoNotOptimize(DecodeListBlock(bytes.data() + 1, bytes.size() - 1, layout, uints, floats));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(kEvents) * layout.bytesPerEvent);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
}

void ByteSwapLimit(benchmark::State& state, qint32 width)
{
    const size_t values = size_t(kEvents) * kParameters;
    std::vector<quint8> bytes = RandomBytes(values * width + 1);
    std::vector<quint32> out(values);
    for (auto _ : state) {
        const quint8* src = bytes.data() + 1;
        if (width == 4) {
            for (size_t i = 0; i < values; ++i) {
                quint32 x;
                std::memcpy(&x, src + 4 * i, 4);
                out[i] = __builtin_bswap32(x);
            }
        } else {
            for (size_t i = 0; i < values; ++i)
                out[i] = quint32(src[2 * i + 1]) | quint32(src[2 * i]) << 8;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(values) * width);
    state.SetItemsProcessed(state.iterations() * qint64(kEvents));
}

}  // namespace

static void BM_FcsDecodeFloat32Big(benchmark::State& state) { Decode(state, kTypeFloat, 4); }
static void BM_FcsByteSwapFloat32Limit(benchmark::State& state) { ByteSwapLimit(state, 4); }
static void BM_FcsDecodeInt16Big(benchmark::State& state) { Decode(state, kTypeInteger, 2); }
static void BM_FcsByteSwapInt16Limit(benchmark::State& state) { ByteSwapLimit(state, 2); }
static void BM_FcsDecodeInt32Big(benchmark::State& state) { Decode(state, kTypeInteger, 4); }
static void BM_FcsDecodeDoubleBig(benchmark::State& state) { Decode(state, kTypeDouble, 8); }

BENCHMARK(BM_FcsDecodeFloat32Big);
BENCHMARK(BM_FcsByteSwapFloat32Limit);
BENCHMARK(BM_FcsDecodeInt16Big);
BENCHMARK(BM_FcsByteSwapInt16Limit);
BENCHMARK(BM_FcsDecodeInt32Big);
BENCHMARK(BM_FcsDecodeDoubleBig);
