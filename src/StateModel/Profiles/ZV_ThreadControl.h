#pragma once
// The controller of a classification run: cuts the packet's rows into a fixed grid of
// kChunkCount contiguous chunks, starts the workers, which take whole chunks one at a time in
// chunk order as each becomes free (a worker the machine holds back leaves the rest to the
// others), waits for all of them and merges the chunks into the cell types' per-state tables,
// chunk by chunk in chunk order and, within a chunk, cell type by cell type in analysis order.
// Because neither the grid nor the merge depends on the workers, every sum is added in the same
// order for any number of workers, and the results are bit-identical.
//
// The profiles' bins × states matrices, by far the largest accumulators, are merged by the
// workers after the run: each takes blocks of bins of one profile and adds the chunks' rows into
// them in chunk order, which gives every element the additions of a merge on one thread.  The
// chunks, with their accumulators and matrices, are kept for the next run, which resets them in
// place while the cell types and their shapes stay.  When the model finishes an analysis
// it gives them back (FinishAnalysisRuns) unless the last run was of a small file (at most
// kKeptRunRows rows): the next file's runs then take them over instead of allocating them again.
// No matrix is zeroed whole: the classification clears a row when it first counts the row's bin,
// and the merges read only counted rows (CZV_ThreadParamData), so a run writes only the rows its
// events reach, whichever file the matrices served before.
//
// The grid uses SplitRange: `count` parts of `items` each get items / count consecutive items
// and the last part also takes the remainder (10 over 4: 0-1, 2-3, 4-5, 6-9; 3 over 8: seven
// empty parts and 0-2 last).  A count below 1 is one part.
//
// The workers a run is given are its share of the machine; it starts no more threads than its
// rows need, one for every kRowsPerThread rows (SetRowsPerThread), and with one it classifies on
// the calling thread: a thread costs more to start than a few hundred events take to classify.
//
// The model owns one controller for its lifetime; a run's workers live only inside Run, its
// chunks until the next run resets them or makes new ones (or ReleaseSpareMatrices gives them
// back).  GUI thread only.

#include "mathematics/CMatrix.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>
#include <vector>

class CZV_CellType;
class CZV_EventRangeClassifier;
class CZV_ThreadChunk;

class CZV_ThreadControl : public QObject
{
public:
    static constexpr qint32 kChunkCount = 16;
    static constexpr qint32 kMaxWorkers = 16;
    // The rows that make the start of one more thread worth it.
    static constexpr qint32 kRowsPerThread = 2048;
    // The most rows of a last run whose matrices outlive the analysis (FinishAnalysisRuns).
    static constexpr qint32 kKeptRunRows = 65536;

    CZV_ThreadControl();
    ~CZV_ThreadControl() override;

    // Part `index` (0 .. count - 1) of items split into count parts: its first and last item
    // (inclusive; last < first for an empty part).  count < 1 counts as 1.
    static void SplitRange(qint32 items, qint32 count, qint32 index, qint32& first, qint32& last);
    // The worker count a requested count gives: clamped to 1 .. kMaxWorkers.
    static qint32 WorkerCount(qint32 requested);

    // Classifies rows 0 .. rows - 1 with `count` workers and merges the chunks into the tables of
    // the classifier's cell types, the diagnostic matrices into the model's, and the unclassified
    // counts into the Waste.  The number of workers the run was given (WorkerCount(count)); the
    // threads it started are StartedThreads().
    qint32 Run(CZV_EventRangeClassifier* classifier, qint32 rows, qint32 count);
    // The threads a run of `rows` rows with `workers` workers starts: one per rows-per-thread
    // rows begun, at least 1 and at most WorkerCount(workers).
    qint32 ThreadsFor(qint32 rows, qint32 workers) const;
    // The threads the last run started (1: it classified on the calling thread); 0 before any.
    qint32 StartedThreads() const { return m_startedThreads; }
    // The rows per started thread (kRowsPerThread unless set; below 1 counts as 1).
    void SetRowsPerThread(qint32 rows) { m_rowsPerThread = rows; }
    // Gives back the chunks and bins × states matrices kept from the last run.
    void ReleaseSpareMatrices();
    // The end of an analysis: gives the matrices back when the last run had more than
    // kKeptRunRows rows, keeps them for the next analysis otherwise.
    void FinishAnalysisRuns();
    // The matrices kept from the last run (chunk by chunk, cell type by cell type, profile by
    // profile).
    qint32 SpareMatrixCount() const;

private:
    void MergeBinStates(const QList<CZV_CellType*>& cellTypes, const std::vector<CZV_ThreadChunk*>& chunks,
                        qint32 workers);

    // The chunks of the last run, with their accumulators and matrices.
    std::vector<std::unique_ptr<CZV_ThreadChunk>> m_chunks;
    qint32 m_rowsPerThread = kRowsPerThread;
    qint32 m_startedThreads = 0;
    qint32 m_lastRunRows = 0;
};
