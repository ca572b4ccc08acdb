#pragma once
// One worker's accumulator of one enabled expression profile of a cell type: per state the
// posterior-weighted sum and sum of squares of the profile's intensity and the smallest and
// largest intensity of the events classified into the state; a bins × states matrix of posterior
// weight per intensity bin; and a histogram of the events' intensity bins.  Built on the GUI
// thread, written by one worker, merged into the per-state table after the run; the object and
// its arrays own their cache lines (ZV_ThreadDataLines.h).
//
// The bins × states matrix is the accumulator's one large array.  A run gives it a matrix whose
// rows are not cleared (an earlier run's, AdoptBinState, or new storage left unwritten,
// MakeBinState): a row is cleared when the histogram first counts its bin (CountBin), just
// before the event's weights are added to it, and the merge reads only counted rows.  So a run
// writes only the rows its events reach: a small file's chunks touch a few rows of each matrix
// instead of zeroing them all.

#include "StateModel/CellTypes/ZV_ThreadDataLines.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <vector>

class CZV_CellTypeParameter;

class alignas(zv::kCacheLineBytes) CZV_ThreadParamData
{
public:
    // bins = the profile's MaxParamResolution (at least 1), states = its cell type's state count.
    explicit CZV_ThreadParamData(CZV_CellTypeParameter* profile);
    // The same with the bins × states matrix left empty (0 × 0) until AdoptBinState or
    // MakeBinState gives it one.
    CZV_ThreadParamData(CZV_CellTypeParameter* profile, bool deferBinState);
    // Without a profile object: the given shape (used by tests and benchmarks of the kernel).
    CZV_ThreadParamData(CZV_CellTypeParameter* profile, qint32 bins, qint32 states);

    CZV_CellTypeParameter* Profile() const { return m_profile; }
    qint32 Bins() const { return m_bins; }
    qint32 States() const { return m_states; }

    // Takes the matrix in exchange for the one held when it has Bins() rows and States() columns,
    // its rows to be cleared as they are first counted; false, with nothing changed, otherwise.
    bool AdoptBinState(CMatrix<double>& spare);
    // New storage of the accumulator's shape, its rows to be cleared as they are first counted.
    void MakeBinState();
    // Whether the accumulator has the shape a new one of the profile would have (the profile's
    // MaxParamResolution and its cell type's state count): then Reset makes it as new.
    bool Fits(const CZV_CellTypeParameter* profile) const;
    // Back to the values of a new accumulator for another run; a bins × states matrix is kept,
    // its rows to be cleared as they are first counted.
    void Reset();
    // Set when only the classification writes the accumulator (the run's chunks): every row of
    // the bins × states matrix it adds to is then counted in binHistogram, and a row of count 0
    // is all zeros, which the merge passes over.  Accumulators filled otherwise are merged whole.
    // AdoptBinState and MakeBinState set it.
    void SetHistogramMarksRows(bool marks) { m_histogramMarksRows = marks; }
    // Counts an event in bin b (0 <= b < Bins()); the first count of a bin clears its row of a
    // matrix given by AdoptBinState or MakeBinState.
    void CountBin(qint32 b)
    {
        if (binHistogram[size_t(b)]++ == 0 && m_rowsUncleared)
            std::fill_n(binState[b], m_states, 0.0);
    }
    // Whether row b of the bins × states matrix can hold anything but zeros (and, for a matrix
    // whose rows are cleared as they are counted, whether it may be read at all).
    bool BinRowWritten(qint32 b) const
    {
        return !m_histogramMarksRows || b < 0 || size_t(b) >= binHistogram.size() || binHistogram[size_t(b)] != 0;
    }

    CMatrix<double> binState;            // bins × states posterior weights, zeroed
    zv::LineVector<double> weightedSum;    // per state, 0
    zv::LineVector<double> weightedSumSq;  // per state, 0
    zv::LineVector<double> minimum;        // per state, 100
    zv::LineVector<double> maximum;        // per state, -100
    zv::LineVector<qint32> binHistogram;   // per bin, 0

private:
    void Allocate(bool withBinState = true);

    CZV_CellTypeParameter* m_profile = nullptr;
    bool m_rowsUncleared = false;  // rows of count 0 hold whatever the storage held
    bool m_histogramMarksRows = false;
    qint32 m_bins = 1;
    qint32 m_states = 1;
};
