#pragma once
// One worker's accumulator of one cell type for a classification run (or one chunk of it).
//
// The per-event likelihood of the cell type's per-state table fills the per-state work array
// (probabilities, then posterior weights) and the picked state, its chi-square and its share; the accumulation of the event adds into the per-state sums and counts and into the
// profile and stage accumulators.  Everything is allocated at construction on the GUI thread, so
// the per-event calls allocate nothing.  The merge of the per-state table adds it into the table.
// The object and its arrays own their cache lines (ZV_ThreadDataLines.h): the accumulators of
// chunks that other workers classify at the same time never share a line with them.

#include "StateModel/CellTypes/ZV_ThreadDataLines.h"
#include "StateModel/CellTypes/ZV_ThreadParamData.h"
#include "StateModel/CellTypes/ZV_ThreadZoneData.h"

#include <QtCore/QtGlobal>

#include <memory>
#include <vector>

class CZV_CellType;

class alignas(zv::kCacheLineBytes) CZV_ThreadData
{
public:
    // N = the cell type's state count; one profile accumulator per enabled profile of the cell
    // type's last preparation and one stage accumulator per stage, both in order.
    explicit CZV_ThreadData(CZV_CellType* cellType);
    // The same with the profiles' bins × states matrices left to the run (see
    // CZV_ThreadParamData::AdoptBinState) when deferBinStates is set.
    CZV_ThreadData(CZV_CellType* cellType, bool deferBinStates);
    // The per-state arrays of N states only, without profiles and stages (tests, benchmarks).
    CZV_ThreadData(CZV_CellType* cellType, qint32 states);
    ~CZV_ThreadData();
    CZV_ThreadData(const CZV_ThreadData&) = delete;
    CZV_ThreadData& operator=(const CZV_ThreadData&) = delete;

    CZV_CellType* CellType() const { return m_cellType; }
    qint32 States() const { return m_states; }

    // Whether the accumulator was made for the cell type as it is now: its state count and its
    // enabled profiles with their shapes.  Then Reset makes it what a new one (deferBinStates)
    // would be, keeping the profiles' bins × states matrices.
    bool Fits(const CZV_CellType* cellType) const;
    // Back to the values of a new accumulator for another run; the stage accumulators are made
    // anew from the stages as they are now (GUI thread).
    void Reset();

    // Per event.
    zv::LineVector<double> stateProbabilities;
    qint32 pickedState = -1;
    double pickedChiSquare = 0.0;
    double pickedShare = 0.0;

    // Per run.
    zv::LineVector<double> pickShareSums;
    zv::LineVector<double> posteriorSums;
    zv::LineVector<qint32> stateCounts;
    qint32 eventCount = 0;
    double cellTypeShareTotal = 0.0;

    std::vector<std::unique_ptr<CZV_ThreadParamData>> profiles;
    std::vector<std::unique_ptr<CZV_ThreadZoneData>> stages;

private:
    void Allocate();
    void MakeStages();

    CZV_CellType* m_cellType = nullptr;
    qint32 m_states = 1;
};
