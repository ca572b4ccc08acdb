#include "StateModel/Profiles/ZV_ThreadControl.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_Thread.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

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

qint32 CZV_ThreadControl::Run(CZV_EventRangeClassifier* classifier, qint32 rows, qint32 count)
{
    const qint32 workers = WorkerCount(count);
    if (!classifier)
        return workers;
    const QList<CZV_CellType*>& cellTypes = classifier->ClassificationCellTypes();
    const bool diagnostic = classifier->ClassificationDiagnostic();

    // The fixed grid of chunks, each with its own accumulators, built here on the GUI thread.
    std::vector<std::unique_ptr<CZV_ThreadChunk>> chunks;
    std::vector<CZV_ThreadChunk*> chunkTable;
    chunks.reserve(kChunkCount);
    for (qint32 c = 0; c < kChunkCount; ++c) {
        qint32 first = 0;
        qint32 last = -1;
        SplitRange(rows, kChunkCount, c, first, last);
        chunks.push_back(std::make_unique<CZV_ThreadChunk>(cellTypes, first, last, diagnostic));
        chunkTable.push_back(chunks.back().get());
    }

    // The workers take the chunks one at a time, in chunk order, as they become free.
    std::atomic<qint32> next{0};
    std::vector<std::unique_ptr<CZV_Thread>> threads;
    threads.reserve(size_t(workers));
    for (qint32 w = 0; w < workers; ++w)
        threads.push_back(std::make_unique<CZV_Thread>(classifier, chunkTable.data(), kChunkCount, &next));
    for (auto& thread : threads)
        thread->start(QThread::InheritPriority);
    for (auto& thread : threads)
        thread->wait();
    threads.clear();

    // Merge in chunk order, cell type by cell type, so that every sum is added in one order.
    CMatrix<double>* modelMatrix = diagnostic ? classifier->ClassificationCellTypeMatrix() : nullptr;
    CZV_OtherCellType* waste = classifier->ClassificationWaste();
    for (auto& chunk : chunks) {
        for (qint32 k = 0; k < chunk->CellTypeCount() && k < cellTypes.size(); ++k) {
            if (CZV_CellTypeTable* table = cellTypes[k] ? cellTypes[k]->GetTable() : nullptr)
                table->MergeThreadData(chunk->Accumulator(k));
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
        chunk.reset();
    }
    return workers;
}
