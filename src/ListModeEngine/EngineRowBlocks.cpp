#include "ListModeEngine/EngineRowBlocks.h"

#include "Utilities/ParallelBlocks.h"

#include <algorithm>

qint32 zv::lm::EngineBlockCount(qint32 rows)
{
    return std::max(1, (std::max(rows, 0) + kEngineBlockRows - 1) / kEngineBlockRows);
}

void zv::lm::RunEngineBlocks(qint32 rows, qint32 workers, const std::function<void(qint32, qint32, qint32)>& work,
                             qint32 rowsPerWorker)
{
    if (rows <= 0)
        return;
    const qint32 threads = std::clamp(rows / std::max(rowsPerWorker, 1), 1, std::max(workers, 1));
    zv::RunBlocks(rows, EngineBlockCount(rows), threads, work);
}
