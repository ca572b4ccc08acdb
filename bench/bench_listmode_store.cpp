// The compact row/column store on a list-mode packet of 310 000 rows (20 float parameters,
// 5 + 5 + 5 state bits, 10 cluster identifiers), each operation measured against the plain code
// that is its limit, in one run: interleaved rounds on the thread's processor time (BenchRounds.h),
// the counters giving both medians, the median of the per-round ratios with its spread, and the
// aim.
//
//   ColumnReadWrite   one float column read and written through the row table (data[r][g] of a
//                     CRowTable, which computes it from the groups' strides) under one lock,
//                     against a plain loop over a std::vector<float> of the same row-major shape
//                     (aim: within 1.2x); ColumnReadWriteSpan the same through the group's row-0
//                     address and stride;
//   CopyRows          CopyRowsFrom of 300 000 rows, against one memcpy of the same bytes (2x);
//   SaveGroups        the groups' stream form compressed at level 6, against qCompress of the
//                     same raw bytes (1.3x), by the wall clock (ours uses the machine's threads);
//   LoadGroups        reading the compressed groups back, against qUncompress (1.3x), by the
//                     wall clock;
//   DataCrc           GetDataCrc of the groups, against Crc32OfBytes over the stream bytes (1.5x);
//   Histogram         Compute1PHistogram of 300 000 rows into 256 bins, against a plain loop with
//                     the same affine map and increment (1.5x).

#include "CompactListModeSystem/CSmartListMode.h"
#include "CompactListModeSystem/RowColumnStream.h"
#include "CompactListModeSystem/CRowTable.h"
#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/Crc32.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr qint32 kRows = 310000;
constexpr qint32 kUsedRows = 300000;
constexpr qint32 kParameters = 20;
constexpr qint32 kBins = 256;
constexpr int kRounds = 15;

using RowTable = CRowColumn::RowTable;

// The packet, filled once: floats 0 .. 100, random state bits and identifiers.
CSmartListMode& Packet()
{
    static CSmartListMode* packet = [] {
        auto* p = new CSmartListMode(QStringLiteral("Packet"), kRows, kParameters, 5, 5, 5);
        p->CreateChildren();
        RowTable data = p->LockData();
        std::mt19937 random(20261217);
        std::uniform_real_distribution<float> value(0.0f, 100.0f);
        for (qint32 g = 0; g < p->GetChildCount(); ++g) {
            const CRCGroup* group = p->GetGroup(g);
            for (qint32 r = 0; r < kRows; ++r) {
                if (group->GetElementType() == CRCGroup::kFloat) {
                    for (qint32 c = 0; c < group->GetRequestedColumns(); ++c)
                        reinterpret_cast<float*>(data[r][g])[c] = value(random);
                } else {
                    for (qsizetype i = 0; i < group->GetBytesPerRow(); ++i)
                        data[r][g][i] = quint8(random());
                }
            }
        }
        p->SetUsedRows(kUsedRows);
        p->UnlockData();
        return p;
    }();
    return *packet;
}

// Runs the rounds and reports both medians, the median ratio with its spread, and the aim.
template <class Ours, class Reference>
void Interleave(benchmark::State& state, double aim, Ours&& ours, Reference&& reference)
{
    zvbench::RunRounds(state, ours, reference).Report(state, zvbench::TimeUnit::Millisecond, aim);
}

// The same by the wall clock, for operations that spread over threads.
template <class Ours, class Reference>
void InterleaveWall(benchmark::State& state, double aim, Ours&& ours, Reference&& reference)
{
    zvbench::RunWallRounds(state, ours, reference).Report(state, zvbench::TimeUnit::Millisecond, aim);
}

void BM_ColumnReadWrite(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    const qint32 g = packet.GetTransformedIndex();
    const qint32 rows = packet.GetUsedRows();
    std::vector<float> plain(std::size_t(kRows) * kParameters, 1.0f);
    const qint32 column = 7;
    Interleave(
        state, 1.2,
        [&] {
            const CRowTable data = CRowTable::Lock(packet);
            for (qint32 r = 0; r < rows; ++r) {
                float& v = reinterpret_cast<float*>(data[r][g])[column];
                v = v * 0.5f + 1.0f;
            }
            packet.UnlockData();
            benchmark::ClobberMemory();
        },
        [&] {
            float* row = plain.data();
            for (qint32 r = 0; r < rows; ++r, row += kParameters)
                row[column] = row[column] * 0.5f + 1.0f;
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_ColumnReadWrite)->Apply(zvbench::Rounds<kRounds>)->Unit(benchmark::kMillisecond);

// The same column walked by the group's row-0 address and stride, taken once under the lock.
void BM_ColumnReadWriteSpan(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    const qint32 g = packet.GetTransformedIndex();
    const qint32 rows = packet.GetUsedRows();
    std::vector<float> plain(std::size_t(kRows) * kParameters, 1.0f);
    const qint32 column = 7;
    Interleave(
        state, 1.2,
        [&] {
            packet.LockData();
            const CRowColumn::GroupSpan span = packet.GetGroupSpan(g);
            quint8* row = span.row0 + column * sizeof(float);
            for (qint32 r = 0; r < rows; ++r, row += span.stride) {
                float& v = *reinterpret_cast<float*>(row);
                v = v * 0.5f + 1.0f;
            }
            packet.UnlockData();
            benchmark::ClobberMemory();
        },
        [&] {
            float* row = plain.data();
            for (qint32 r = 0; r < rows; ++r, row += kParameters)
                row[column] = row[column] * 0.5f + 1.0f;
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_ColumnReadWriteSpan)->Apply(zvbench::Rounds<kRounds>)->Unit(benchmark::kMillisecond);

void BM_CopyRows(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    CSmartListMode copy(QStringLiteral("Copy"), 0, 0, 0, 0, 0);
    copy.ReallocateAll(&packet);
    qint64 bytes = 0;
    for (qint32 g = 0; g < packet.GetChildCount(); ++g)
        bytes += packet.GetGroup(g)->GetBytesPerRow();
    bytes *= kUsedRows;
    std::vector<char> from(std::size_t(bytes), 1);
    std::vector<char> to(std::size_t(bytes), 0);
    Interleave(
        state, 2.0, [&] { copy.CopyRowsFrom(&packet, 0, 0, kUsedRows); },
        [&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_CopyRows)->Apply(zvbench::Rounds<kRounds>)->Unit(benchmark::kMillisecond);

// The raw bytes of the used rows of every group, bytes per row each.
std::vector<QByteArray> RawGroupBytes(CSmartListMode& packet)
{
    std::vector<QByteArray> raw;
    for (qint32 g = 0; g < packet.GetChildCount(); ++g) {
        const CRCGroup* group = packet.GetGroup(g);
        QByteArray bytes;
        for (qint32 r = 0; r < kUsedRows; ++r)
            bytes.append(reinterpret_cast<const char*>(group->GetBlock() + qsizetype(r) * group->GetStride()),
                         group->GetBytesPerRow());
        raw.push_back(bytes);
    }
    return raw;
}

void BM_SaveGroups(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    const std::vector<QByteArray> raw = RawGroupBytes(packet);
    InterleaveWall(
        state, 1.3,
        [&] {
            for (qint32 g = 0; g < packet.GetChildCount(); ++g)
                benchmark::DoNotOptimize(packet.GetGroup(g)->CompressedColumnData());
        },
        [&] {
            for (const QByteArray& bytes : raw)
                benchmark::DoNotOptimize(qCompress(bytes, 6));
        });
}
BENCHMARK(BM_SaveGroups)->Apply(zvbench::Rounds<zvbench::kMinRounds>)->Unit(benchmark::kMillisecond);

void BM_LoadGroups(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    CSmartListMode target(QStringLiteral("Target"), 0, 0, 0, 0, 0);
    target.ReallocateAll(&packet);
    target.SetUsedRows(kUsedRows);
    std::vector<QByteArray> saved;
    for (qint32 g = 0; g < packet.GetChildCount(); ++g)
        saved.push_back(packet.GetGroup(g)->CompressedColumnData());
    std::vector<QByteArray> compressedRaw;
    for (const QByteArray& bytes : RawGroupBytes(packet))
        compressedRaw.push_back(qCompress(bytes, 6));
    InterleaveWall(
        state, 1.3,
        [&] {
            for (qint32 g = 0; g < target.GetChildCount(); ++g) {
                CRCGroup* group = target.GetGroup(g);
                group->SetByteArrayProperty(CRCGroup::kSerializeColumnDataKey, saved[std::size_t(g)],
                                            CPropertyManager::kSilent);
                benchmark::DoNotOptimize(group->ReadColumnData(CRCGroup::kSavedStreamVersion));
            }
        },
        [&] {
            for (const QByteArray& bytes : compressedRaw)
                benchmark::DoNotOptimize(qUncompress(bytes));
        });
}
BENCHMARK(BM_LoadGroups)->Apply(zvbench::Rounds<zvbench::kMinRounds>)->Unit(benchmark::kMillisecond);

void BM_DataCrc(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    std::vector<QByteArray> streams;
    for (qint32 g = 0; g < packet.GetChildCount(); ++g) {
        const CRCGroup* group = packet.GetGroup(g);
        streams.push_back(zv::rowcolumn::StreamRows(group->GetBlock(), group->GetStride(), kUsedRows,
                                                    group->GetElementType(), group->GetBitsPerElement(),
                                                    group->GetRequestedColumns(),
                                                    zv::rowcolumn::CurrentStreamVersion()));
    }
    Interleave(
        state, 1.5,
        [&] {
            for (qint32 g = 0; g < packet.GetChildCount(); ++g)
                benchmark::DoNotOptimize(packet.GetGroup(g)->GetDataCrc());
        },
        [&] {
            for (const QByteArray& bytes : streams)
                benchmark::DoNotOptimize(Crc32OfBytes(bytes));
        });
}
BENCHMARK(BM_DataCrc)->Apply(zvbench::Rounds<kRounds>)->Unit(benchmark::kMillisecond);

void BM_Histogram(benchmark::State& state)
{
    CSmartListMode& packet = Packet();
    CData data(QStringLiteral("Hist"), QString());
    data.SetDimensions(kBins, 1, 1);
    data.SetIntProperty(CData::kXParameterKey, 3, CPropertyManager::kNotifyAlways);
    data.SetIntProperty(CData::kXDataResolutionKey, kBins, CPropertyManager::kNotifyAlways);
    CSmartTransform* transform = data.GetAxisTransform(0);
    transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, CPropertyManager::kNotifyAlways);
    transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, kBins, CPropertyManager::kNotifyAlways);
    const CTransformation mapping = *transform->AcquireTransformation();
    transform->ReleaseTransformation();

    std::vector<float> plain(std::size_t(kRows) * kParameters);
    {
        RowTable rows = packet.LockData();
        const qint32 t = packet.GetTransformedIndex();
        for (qint32 r = 0; r < kRows; ++r)
            std::memcpy(&plain[std::size_t(r) * kParameters], rows[r][t], kParameters * sizeof(float));
        packet.UnlockData();
    }
    std::vector<double> counts(kBins, 0.0);
    constexpr quint64 off = CSmartListMode::kTestOff;
    Interleave(
        state, 1.5,
        [&] { packet.Compute1PHistogram(&data, -1, off, -1, off, false, false, true, -1, off); },
        [&] {
            const float* row = plain.data();
            for (qint32 r = 0; r < kUsedRows; ++r, row += kParameters) {
                const double position = (double(row[3]) - mapping.transformedLow) * mapping.scaleFactor + mapping.lowScale;
                if (position >= 0.0 && position < double(kBins))
                    counts[std::size_t(position)] += 1.0;
            }
            benchmark::DoNotOptimize(counts.data());
        });
}
BENCHMARK(BM_Histogram)->Apply(zvbench::Rounds<kRounds>)->Unit(benchmark::kMillisecond);

}  // namespace
