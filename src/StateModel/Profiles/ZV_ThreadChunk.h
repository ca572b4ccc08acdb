#pragma once
// One chunk of a classification run: a contiguous range of packet rows with the accumulators of
// everything its events teach, one CZV_ThreadData per cell type of the analysis order, the
// current event's weight per cell type, the diagnostic cell-type matrix (only in diagnostic
// mode) and the count of events no cell type took.
//
// A run cuts the packet's rows into a fixed grid of chunks whatever the number of workers; a
// worker classifies whole consecutive chunks, and the chunks are merged in chunk order.  So the
// floating-point sums are added in one order for every worker count.  Chunks are made and
// destroyed on the GUI thread; during the run only the worker that owns a chunk touches it.  The
// chunk and its weights own their cache lines, so chunks classified side by side by two workers
// do not share one.

#include "StateModel/CellTypes/ZV_ThreadDataLines.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <memory>
#include <vector>

class CZV_CellType;
class CZV_ThreadData;

class alignas(zv::kCacheLineBytes) CZV_ThreadChunk
{
public:
    // Builds the accumulators of every cell type (GUI thread); with diagnostic a zeroed
    // cell types × cell types matrix, else none.
    CZV_ThreadChunk(const QList<CZV_CellType*>& cellTypes, qint32 firstRow, qint32 lastRow, bool diagnostic);
    // The same with the profiles' bins × states matrices left to the run (deferBinStates): it
    // adopts earlier matrices or makes new ones before the workers start.
    CZV_ThreadChunk(const QList<CZV_CellType*>& cellTypes, qint32 firstRow, qint32 lastRow, bool diagnostic,
                    bool deferBinStates);
    ~CZV_ThreadChunk();
    CZV_ThreadChunk(const CZV_ThreadChunk&) = delete;
    CZV_ThreadChunk& operator=(const CZV_ThreadChunk&) = delete;

    // Whether the chunk was made for these cell types as they are now (CZV_ThreadData::Fits) and
    // the same diagnostic mode: then Reset makes it what a new chunk (deferBinStates) would be.
    bool Fits(const QList<CZV_CellType*>& cellTypes, bool diagnostic) const;
    // The chunk as new, for the rows firstRow .. lastRow of another run (GUI thread); the
    // profiles' bins × states matrices are kept, their rows cleared as they are first counted.
    void Reset(qint32 firstRow, qint32 lastRow);

    qint32 FirstRow() const { return m_firstRow; }
    qint32 LastRow() const { return m_lastRow; }
    qint32 CellTypeCount() const { return qint32(m_accumulators.size()); }
    // The accumulator of cell type i of the analysis order.
    CZV_ThreadData& Accumulator(qint32 i) { return *m_accumulators[size_t(i)]; }
    const CZV_ThreadData& Accumulator(qint32 i) const { return *m_accumulators[size_t(i)]; }
    // One weight per cell type, written by the per-event loop.
    double* Weights() { return m_weights.data(); }
    // The diagnostic matrix; empty (0 rows) outside diagnostic mode.
    CMatrix<double>& DiagnosticMatrix() { return m_diagnostic; }
    const CMatrix<double>& DiagnosticMatrix() const { return m_diagnostic; }
    bool HasDiagnosticMatrix() const { return m_diagnostic.GetRows() > 0; }
    quint32 UnclassifiedCount() const { return m_unclassified; }
    void CountUnclassified() { ++m_unclassified; }

private:
    qint32 m_firstRow = 0;
    qint32 m_lastRow = -1;
    std::vector<std::unique_ptr<CZV_ThreadData>> m_accumulators;
    zv::LineVector<double> m_weights;
    CMatrix<double> m_diagnostic;
    quint32 m_unclassified = 0;
    bool m_diagnosticMode = false;
};
