// Replacing the alpha of a cached plot image (CGraphUtils::SetImageAlpha) on a 1920 x 1080 ARGB32
// image with a third of its pixels transparent, in interleaved rounds (BenchRounds.h) beside the
// limit: a plain loop over the same number of 32-bit words doing the same test and write.  Both
// times per image, the median ratio ours / plain loop and its spread; the aim is 1.2.

#include "Graphics/Canvas/CGraphUtils.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

quint32 PixelAt(int i)
{
    // Every third pixel transparent, the others of varying colour and alpha.
    const quint32 x = quint32(i) * 2654435761u;
    return i % 3 == 0 ? (x & 0x00ffffffu) : (x | 0x01000000u);
}

void BM_SetImageAlpha(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    std::vector<quint32> plain(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            line[x] = PixelAt(y * kWidth + x);
            plain[std::size_t(y) * kWidth + std::size_t(x)] = line[x];
        }
    }
    int alpha = 0x80;
    auto ours = [&] {
        alpha ^= 0x7F;  // 0x80 and 0xFF in turn, so every call changes the bits
        CGraphUtils::SetImageAlpha(image, alpha);
        benchmark::DoNotOptimize(image.constBits());
    };
    int referenceAlpha = 0x80;
    auto reference = [&] {
        referenceAlpha ^= 0x7F;
        const quint32 top = quint32(referenceAlpha) << 24;
        quint32* bits = plain.data();
        const std::size_t count = plain.size();
        for (std::size_t i = 0; i < count; ++i) {
            const quint32 v = bits[i];
            bits[i] = v >= 0x01000000u ? (top | (v & 0x00ffffffu)) : v;
        }
        benchmark::DoNotOptimize(bits);
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.2);
}

}  // namespace

BENCHMARK(BM_SetImageAlpha)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
