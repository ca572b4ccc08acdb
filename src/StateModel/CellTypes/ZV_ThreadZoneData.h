#pragma once
// One worker's accumulator of one stage of a cell type: the number of events that fell into the
// stage and, when the stage is active and keeps intensity statistics, one running median per
// enabled profile.  A median of a profile that does not classify, on a stage that counts only
// "events above normal", has per-state thresholds (model mean + ParameterNormalRange × model SD
// of the state) below which an intensity is not added.  The object owns its cache lines: its
// count is written per event.

#include "StateModel/CellTypes/ZV_ThreadDataLines.h"
#include "mathematics/CRunningMedian.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <memory>
#include <vector>

class CZV_CellType;
class CZV_CellTypeParameter;
class CZV_CellTypeZone;

class alignas(zv::kCacheLineBytes) CZV_ThreadZoneData
{
public:
    struct Entry
    {
        std::unique_ptr<CRunningMedian> median;
        CZV_CellTypeParameter* profile = nullptr;
        CZV_CellTypeZone* stage = nullptr;
        std::vector<double> thresholds;  // empty: every intensity counts
    };

    // enabled = the cell type's enabled profiles, in order.  The stage's ZoneActive and
    // ZoneParamIntensityStats are read here (GUI thread).
    CZV_ThreadZoneData(CZV_CellType* cellType, CZV_CellTypeZone* stage, const QList<CZV_CellTypeParameter*>& enabled);
    // A bare stage accumulator without intensity entries.
    explicit CZV_ThreadZoneData(CZV_CellTypeZone* stage) : m_stage(stage) {}

    CZV_CellTypeZone* Stage() const { return m_stage; }
    qint32 eventCount = 0;
    std::vector<Entry> entries;

private:
    CZV_CellTypeZone* m_stage = nullptr;
};
