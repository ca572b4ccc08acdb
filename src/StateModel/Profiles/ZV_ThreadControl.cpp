#include "StateModel/Profiles/ZV_ThreadControl.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_Thread.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "Utilities/ParallelBlocks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

CZV_ThreadControl::CZV_ThreadControl() = default;

CZV_ThreadControl::~CZV_ThreadControl() = default;

void CZV_ThreadControl::SplitRange(qint32 items, qint32 count, qint32 index, qint32& first, qint32& last)
{
    const qint32 n = std::max(1, count);
    const qint32 rows = std::max(0, items);
    const qint32 per = rows / n;
    first = index * per;
    last = index == n - 1 ? rows - 1 : first + per - 1;
}

qint32 CZV_ThreadControl::WorkerCount(qint32 requested)
{
    return std::clamp(requested, 1, kMaxWorkers);
}

qint32 CZV_ThreadControl::ThreadsFor(qint32 rows, qint32 workers) const
{
    const qint32 rowsPerThread = std::max(1, m_rowsPerThread);
    const qint64 wanted = (qint64(std::max(0, rows)) + rowsPerThread - 1) / rowsPerThread;
    return qint32(std::clamp<qint64>(wanted, 1, WorkerCount(workers)));
}

qint32 CZV_ThreadControl::Run(CZV_EventRangeClassifier* classifier, qint32 rows, qint32 count)
{
    const qint32 workers = WorkerCount(count);
    if (!classifier)
        return workers;
    const QList<CZV_CellType*>& cellTypes = classifier->ClassificationCellTypes();
    const bool diagnostic = classifier->ClassificationDiagnostic();
    m_lastRunRows = rows;

    // The fixed grid of chunks, each with its own accumulators, prepared here on the GUI thread.
    // The chunks of the last run are reset for this one when they were made for the same cell
    // types and shapes; otherwise new ones are made, which take over the last run's bins × states
    // matrices where their shapes still fit and make only the others, their storage left
    // unwritten until the rows are used.
    bool reuse = m_chunks.size() == size_t(kChunkCount);
    for (size_t c = 0; reuse && c < m_chunks.size(); ++c)
        reuse = m_chunks[c]->Fits(cellTypes, diagnostic);
    std::vector<std::unique_ptr<CMatrix<double>>> spares;
    if (!reuse) {
        for (const auto& chunk : m_chunks) {
            for (qint32 k = 0; k < chunk->CellTypeCount(); ++k) {
                for (const auto& profile : chunk->Accumulator(k).profiles) {
                    spares.push_back(std::make_unique<CMatrix<double>>());
                    spares.back()->Swap(profile->binState);
                }
            }
        }
        m_chunks.clear();
    }
    std::vector<CZV_ThreadChunk*> chunkTable;
    size_t spare = 0;
    for (qint32 c = 0; c < kChunkCount; ++c) {
        qint32 first = 0;
        qint32 last = -1;
        SplitRange(rows, kChunkCount, c, first, last);
        if (reuse) {
            m_chunks[size_t(c)]->Reset(first, last);
            chunkTable.push_back(m_chunks[size_t(c)].get());
            continue;
        }
        m_chunks.push_back(std::make_unique<CZV_ThreadChunk>(cellTypes, first, last, diagnostic, true));
        chunkTable.push_back(m_chunks.back().get());
        for (qint32 k = 0; k < m_chunks.back()->CellTypeCount(); ++k) {
            for (const auto& profile : m_chunks.back()->Accumulator(k).profiles) {
                if (!(spare < spares.size() && profile->AdoptBinState(*spares[spare])))
                    profile->MakeBinState();
                profile->SetHistogramMarksRows(true);
                ++spare;
            }
        }
    }
    spares.clear();

    // The workers take the chunks one at a time, in chunk order, as they become free.  Rows too
    // few to pay for the threads' start are classified by fewer of them, by the calling thread
    // alone when one is enough: the grid is the same, and so are the results.
    const qint32 started = ThreadsFor(rows, workers);
    m_startedThreads = started;
    std::atomic<qint32> next{0};
    if (started == 1) {
        CZV_Thread(classifier, chunkTable.data(), kChunkCount, &next).ClassifyChunks();
    } else {
        std::vector<std::unique_ptr<CZV_Thread>> threads;
        threads.reserve(size_t(started));
        for (qint32 w = 0; w < started; ++w)
            threads.push_back(std::make_unique<CZV_Thread>(classifier, chunkTable.data(), kChunkCount, &next));
        for (auto& thread : threads)
            thread->start(QThread::InheritPriority);
        for (auto& thread : threads)
            thread->wait();
    }

    // The profiles' bins × states matrices, the bulk of the merge, are merged by the workers: each
    // takes blocks of bins of one profile and adds the chunks into them in chunk order, so that
    // every element is summed in the same order as by a merge on one thread.
    MergeBinStates(cellTypes, chunkTable, started);

    // The rest in chunk order, cell type by cell type, so that every sum is added in one order.
    CMatrix<double>* modelMatrix = diagnostic ? classifier->ClassificationCellTypeMatrix() : nullptr;
    CZV_OtherCellType* waste = classifier->ClassificationWaste();
    for (CZV_ThreadChunk* chunk : chunkTable) {
        for (qint32 k = 0; k < chunk->CellTypeCount() && k < cellTypes.size(); ++k) {
            if (CZV_CellTypeTable* table = cellTypes[k] ? cellTypes[k]->GetTable() : nullptr)
                table->MergeThreadData(chunk->Accumulator(k), false);
        }
        if (modelMatrix && chunk->HasDiagnosticMatrix()) {
            const CMatrix<double>& m = chunk->DiagnosticMatrix();
            const qint32 r = std::min(m.GetRows(), modelMatrix->GetRows());
            const qint32 c = std::min(m.GetCols(), modelMatrix->GetCols());
            for (qint32 i = 0; i < r; ++i)
                for (qint32 j = 0; j < c; ++j)
                    (*modelMatrix)[i][j] += m[i][j];
        }
        if (waste)
            waste->AddUnclassified(chunk->UnclassifiedCount());
    }
    // The chunks and their matrices wait for the next run.
    return workers;
}

void CZV_ThreadControl::MergeBinStates(const QList<CZV_CellType*>& cellTypes,
                                       const std::vector<CZV_ThreadChunk*>& chunks, qint32 workers)
{
    // One item per block of bins of one profile of one cell type.
    struct Item
    {
        CZV_CellTypeTable* table;
        qint32 cellType;
        qint32 profile;
        qint32 firstBin;
        qint32 endBin;
    };
    constexpr qint32 kBinsPerItem = 8;
    std::vector<Item> items;
    for (qint32 k = 0; k < cellTypes.size(); ++k) {
        CZV_CellTypeTable* table = cellTypes[k] ? cellTypes[k]->GetTable() : nullptr;
        if (!table)
            continue;
        for (qint32 i = 0; i < table->GetEnabledProfiles().size(); ++i) {
            const qint32 bins = table->MergedBinRows(i);
            for (qint32 b = 0; b < bins; b += kBinsPerItem)
                items.push_back({table, k, i, b, std::min(bins, b + kBinsPerItem)});
        }
    }
    if (items.empty())
        return;
    const qint32 types = qint32(cellTypes.size());
    // The accumulators of each cell type in chunk order.
    std::vector<const CZV_ThreadData*> accumulators(size_t(types) * chunks.size(), nullptr);
    for (size_t c = 0; c < chunks.size(); ++c) {
        for (qint32 k = 0; k < chunks[c]->CellTypeCount() && k < types; ++k)
            accumulators[size_t(k) * chunks.size() + c] = &chunks[c]->Accumulator(k);
    }
    const qint32 count = qint32(items.size());
    zv::RunBlocks(count, count, workers, [&](qint32 part, qint32, qint32) {
        const Item& item = items[size_t(part)];
        item.table->MergeBinStates(accumulators.data() + size_t(item.cellType) * chunks.size(), qint32(chunks.size()),
                                   item.profile, item.firstBin, item.endBin);
    });
}

void CZV_ThreadControl::ReleaseSpareMatrices()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
}

qint32 CZV_ThreadControl::SpareMatrixCount() const
{
    qint32 count = 0;
    for (const auto& chunk : m_chunks) {
        for (qint32 k = 0; k < chunk->CellTypeCount(); ++k)
            count += qint32(chunk->Accumulator(k).profiles.size());
    }
    return count;
}

void CZV_ThreadControl::FinishAnalysisRuns()
{
    if (m_lastRunRows > kKeptRunRows)
        ReleaseSpareMatrices();
}
