// The data-set CRC over a large file, as the write road runs it after writing and the reader runs
// it to check a data set: CFCSDataSet::ComputeCRC over a 1 GiB file, read in its 200 000-byte
// pieces.  The references read the same file in the same pieces through the same device and
// compute Boost.CRC with the same parameters (polynomial 0x1021, reflected in and out, register 0,
// no final inversion; both values must agree, else the benchmark fails) and zlib's crc32.  Each
// pair runs in interleaved rounds (BenchRounds.h): the times per pass, the median ratio ours /
// reference with its spread, MB_per_s and ref_MB_per_s.  A third pair times the kernel alone on
// the pieces in memory against Boost.CRC, so that the cost of reading is seen apart.  The
// counters clmul and vclmul tell which folding kernel the processor ran.
//
// The file lives in the system's temporary folder and is made once (1 GiB of pseudo-random
// bytes); it is left there for later runs of the benchmark.

#include "filesystem/CFCSDataSet.h"
#include "mathematics/Crc16Kermit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "BenchRounds.h"

#include <benchmark/benchmark.h>
#include <boost/crc.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr qint64 kFileBytes = qint64(1) << 30;
constexpr qint64 kPiece = 200000;

using BoostCrc = boost::crc_optimal<16, 0x1021, 0, 0, true, true>;

const QString& CrcFilePath()
{
    static const QString path = QDir::temp().filePath(QStringLiteral("zorvane_bench_dataset_crc_1g.bin"));
    return path;
}

// The file, made when it is missing or of another size; false when it cannot be made.
bool EnsureFile()
{
    static const bool ready = [] {
        QFile file(CrcFilePath());
        if (file.exists() && file.size() == kFileBytes)
            return true;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        std::vector<std::uint64_t> block(std::size_t(1) << 17);
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        for (qint64 written = 0; written < kFileBytes;) {
            for (auto& v : block) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                v = x;
            }
            const qint64 bytes = std::min<qint64>(qint64(block.size() * sizeof block[0]), kFileBytes - written);
            if (file.write(reinterpret_cast<const char*>(block.data()), bytes) != bytes)
                return false;
            written += bytes;
        }
        return file.flush() && file.size() == kFileBytes;
    }();
    return ready;
}

// The file read in its pieces, each handed to the check value.
template <typename Update>
void ReadInPieces(Update&& update)
{
    QFile file(CrcFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::vector<char> buffer(kPiece);
    for (;;) {
        const qint64 got = file.read(buffer.data(), kPiece);
        if (got <= 0)
            break;
        update(buffer.data(), std::size_t(got));
    }
}

quint16 OursOverFile()
{
    QFile file(CrcFilePath());
    return CFCSDataSet::ComputeCRC(&file, 0, kFileBytes - 1, 0);
}

quint16 BoostOverFile()
{
    BoostCrc crc;
    ReadInPieces([&](const char* p, std::size_t n) { crc.process_bytes(p, n); });
    return static_cast<quint16>(crc.checksum());
}

uLong ZlibOverFile()
{
    uLong crc = crc32(0, nullptr, 0);
    ReadInPieces([&](const char* p, std::size_t n) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(n));
    });
    return crc;
}

// The value of Boost.CRC, once, to hold ours against.
quint16 BoostValue()
{
    static const quint16 value = BoostOverFile();
    return value;
}

bool Prepare(benchmark::State& state)
{
    if (!EnsureFile()) {
        state.SkipWithError("the 1 GiB file cannot be made in the temporary folder");
        return false;
    }
    const quint16 ours = OursOverFile();
    if (ours != BoostValue()) {
        state.SkipWithError("ComputeCRC and Boost.CRC disagree");
        return false;
    }
    return true;
}

void Report(benchmark::State& state, const zvbench::InterleavedRounds& rounds)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "MB_per_s", double(kFileBytes) / 1e6);
    state.counters["clmul"] = zv::Crc16KermitHasClmul() ? 1 : 0;
    state.counters["vclmul"] = zv::Crc16KermitHasVclmul() ? 1 : 0;
}

void BM_DataSetCrcAgainstBoost(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto ours = [] { benchmark::DoNotOptimize(OursOverFile()); };
    auto boost = [] { benchmark::DoNotOptimize(BoostOverFile()); };
    Report(state, zvbench::RunRounds(state, ours, boost, 0));
}

void BM_DataSetCrcAgainstZlib(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    auto ours = [] { benchmark::DoNotOptimize(OursOverFile()); };
    auto zlib = [] { benchmark::DoNotOptimize(ZlibOverFile()); };
    Report(state, zvbench::RunRounds(state, ours, zlib, 0));
}

// The kernel alone: the file's bytes in memory, in the same pieces.
void BM_DataSetCrcKernelInMemoryAgainstBoost(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    std::vector<char> bytes(static_cast<std::size_t>(kFileBytes));
    qint64 at = 0;
    ReadInPieces([&](const char* p, std::size_t n) {
        std::copy(p, p + n, bytes.data() + at);
        at += qint64(n);
    });
    const auto pieces = [&](auto&& update) {
        for (qint64 first = 0; first < kFileBytes; first += kPiece)
            update(bytes.data() + first, std::size_t(std::min(kPiece, kFileBytes - first)));
    };
    auto ours = [&] {
        quint16 crc = 0;
        pieces([&](const char* p, std::size_t n) { crc = zv::Crc16Kermit(crc, p, n); });
        benchmark::DoNotOptimize(crc);
    };
    auto boost = [&] {
        BoostCrc crc;
        pieces([&](const char* p, std::size_t n) { crc.process_bytes(p, n); });
        benchmark::DoNotOptimize(crc.checksum());
    };
    Report(state, zvbench::RunRounds(state, ours, boost, 0));
}

}  // namespace

BENCHMARK(BM_DataSetCrcAgainstBoost)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_DataSetCrcAgainstZlib)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_DataSetCrcKernelInMemoryAgainstBoost)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
