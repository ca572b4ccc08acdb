#pragma once
// The stored rows of a document compressed at a level and search (BlockDeflate.h) and inflated
// again on the machine's threads, as a save and an open do, in interleaved rounds beside the same
// at level 6 with the default search, the form documents were first written in.  Counters: "MB"
// the compressed size at the level, "ref_MB" at level 6, "raw_MB" the rows' stream form,
// "pack_ms" and "unpack_ms" the compression and the inflation alone, and the pair's times (pack
// and unpack together) and ratio.  Header only: both benchmark programs measure with it.

#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Utilities/ParallelBlocks.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>

#include <vector>

namespace zvbench {

// The stream form of every group of a list-mode buffer that a save stores.
inline std::vector<QByteArray> StoredStreams(CSmartListMode* buffer)
{
    std::vector<QByteArray> streams;
    for (qint32 g = 0; buffer && g < buffer->GetChildCount(); ++g)
        if (CRCGroup* group = buffer->GetGroup(g); group && group->SavesColumnData())
            streams.push_back(group->SavedColumnStream());
    return streams;
}

inline void StoredRowsCodecRounds(benchmark::State& state, const std::vector<QByteArray>& streams, int level,
                                  zv::rowcolumn::DeflateSearch search)
{
    const qint32 workers = zv::MachineThreads();
    qint64 raw = 0;
    for (const QByteArray& stream : streams)
        raw += stream.size();
    std::vector<double> packSeconds;
    std::vector<double> unpackSeconds;
    const auto roundTrip = [&](bool ours, qint64& packedBytes) {
        const double start = WallSeconds();
        const std::vector<QByteArray> packed =
            ours ? zv::rowcolumn::CompressAllInBlocks(streams, level, workers, search)
                 : zv::rowcolumn::CompressAllInBlocks(streams, 6, workers, zv::rowcolumn::DeflateSearch::Default);
        const double packed_at = WallSeconds();
        packedBytes = 0;
        for (size_t i = 0; i < packed.size(); ++i) {
            packedBytes += packed[i].size();
            bool ok = false;
            const QByteArray back = zv::rowcolumn::UncompressInBlocks(packed[i], streams[i].size(), workers, &ok);
            if (!ok || back != streams[i])
                packedBytes = -1;
        }
        if (ours) {
            packSeconds.push_back(packed_at - start);
            unpackSeconds.push_back(WallSeconds() - packed_at);
        }
    };
    qint64 oursBytes = 0, referenceBytes = 0;
    const InterleavedRounds rounds =
        RunWallRounds(state, [&] { roundTrip(true, oursBytes); }, [&] { roundTrip(false, referenceBytes); }, 0);
    if (oursBytes < 0 || referenceBytes < 0) {
        state.SkipWithError("the stored rows did not come back");
        return;
    }
    rounds.Report(state, TimeUnit::Millisecond);
    state.counters["MB"] = double(oursBytes) / 1e6;
    state.counters["ref_MB"] = double(referenceBytes) / 1e6;
    state.counters["raw_MB"] = double(raw) / 1e6;
    state.counters["pack_ms"] = 1e3 * Median(packSeconds);
    state.counters["unpack_ms"] = 1e3 * Median(unpackSeconds);
}

}  // namespace zvbench
