#pragma once
// The engine's passes over a packet on several threads.
//
// A pass cuts the packet's rows into a grid that depends on the row count alone (blocks of about
// kEngineBlockRows consecutive rows, the last one taking the remainder) and hands the blocks to
// the workers (zv::RunBlocks).  A block's rows are written by the one worker that runs it, and
// whatever a pass gathers over the rows (ranges, sums, bins) is gathered per block into storage
// the caller set aside beforehand and added up afterwards on the calling thread, block after
// block in row order.  So every value and every sum is the same for any number of workers.
//
// The work function must touch no object of the tree (no property, no look-up by name), allocate
// nothing and take no lock: it reads and writes the rows and its own block's storage only.

#include <QtCore/QtGlobal>

#include <functional>

namespace zv::lm {

inline constexpr qint32 kEngineBlockRows = 4096;

// The number of blocks of a pass over that many rows (at least 1).
qint32 EngineBlockCount(qint32 rows);

// Runs work(block, firstRow, endRow) for every block of the grid of `rows` on `workers` threads
// (the calling thread one of them; below 2, or a single block, everything runs on it).  A pass
// whose rows cost little gives each thread at least `rowsPerWorker` rows, so that starting a
// thread does not cost more than it saves; the grid stays the same.
void RunEngineBlocks(qint32 rows, qint32 workers, const std::function<void(qint32, qint32, qint32)>& work,
                     qint32 rowsPerWorker = kEngineBlockRows);

// Adds a block's observed range to the range gathered so far, with the comparisons of the
// kernels (a value equal to the extreme keeps the earlier one), so that ranges gathered block by
// block from the same start and added in block order equal the range of one walk over the rows.
template <class T>
inline void WidenRange(T blockLow, T blockHigh, T& low, T& high)
{
    low = blockLow < low ? blockLow : low;
    high = high < blockHigh ? blockHigh : high;
}

}  // namespace zv::lm
