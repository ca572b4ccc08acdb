#pragma once
// A cell type for the Halvex tests: the classification test model with a packet of `events` rows
// whose "Transformed" group holds the measurement columns M0 .. M<k-1> followed by "StateIndex",
// "Zone IDs", "CellType IDs" and "ChiSquare"; profiles whose normal-range limits are written
// straight into their per-state data; stages with spans; and the graph's two containers.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Halvex/HalvexAnalysis.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"

#include <vector>

namespace halvextest {

// The column names after the k measurements.
inline const QStringList& ClassificationColumns()
{
    static const QStringList names{QStringLiteral("StateIndex"), QStringLiteral("Zone IDs"),
                                   QStringLiteral("CellType IDs"), QStringLiteral("ChiSquare")};
    return names;
}

struct HalvexModel
{
    // k measurement columns; `without` names classification columns the packet leaves out
    // (they are renamed to "unused").
    HalvexModel(qint32 events, qint32 measurements, qint32 states = 100, const QStringList& without = {})
        : t(events, measurements + 4), k(measurements)
    {
        t.tree.palette->GeneratePalette(16, 0);
        cellType = t.AddCellType(QStringLiteral("CT"), states);
        CRCGroup* transformed = t.packet.GetTransformed();
        t.packet.LockData();
        for (qint32 c = 0; c < 4; ++c) {
            const QString name = ClassificationColumns()[c];
            transformed->RenameColumn(measurements + c, without.contains(name) ? QStringLiteral("unused%1").arg(c) : name);
        }
        t.packet.UnlockData();
        graph = new CSmartObject(QStringLiteral("HalvexHost"), QString());
        t.tree.root->AddChild(graph);
        included = new CZV_HalvexAllIncludedParameters(QStringLiteral("Halvex All Included Parameters"), QString());
        graph->AddChild(included);
        zones = new CZV_HalvexAllZones(QStringLiteral("Halvex All Zones"), QString());
        graph->AddChild(zones);
    }

    // A profile of column c whose normal range is [low, high] at every state.
    CZV_CellTypeParameter* AddProfile(const QString& name, qint32 column, double low = 10, double high = 20)
    {
        CZV_CellTypeParameter* profile =
            classifytest::ClassifyTree::AddProfile(cellType, name, column, {{0, 15, 2}, {100, 15, 2}});
        const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
        CRowColumn* table = profile->GetParamDistributions();
        table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, states, CPropertyManager::kSilent);
        if (profile->LockDistributions()) {
            table->SetUsedRows(states);
            profile->UnlockDistributions();
        }
        SetLimits(profile, [&](qint32) { return std::pair{low, high}; });
        return profile;
    }

    template <typename F>
    static void SetLimits(CZV_CellTypeParameter* profile, F limits)
    {
        CRowColumn::RowTable rows = profile->LockDistributions();
        const qint32 group = profile->GetDoubleStateDataColumn();
        const qint32 states = profile->GetParamDistributions()->GetCurrentRows();
        for (qint32 s = 0; s < states; ++s) {
            auto* d = reinterpret_cast<double*>(rows[s][group]);
            const auto [low, high] = limits(s);
            d[18] = low;
            d[19] = high;
        }
        profile->UnlockDistributions();
    }

    // A stage of the cell type over [start, end) in state values.
    CZV_CellTypeZone* AddStage(const QString& name, double start, double end, bool active = true, bool show = true)
    {
        auto* stage = new CZV_CellTypeZone(name, QString());
        cellType->GetAllCellTypeZones()->AddChild(stage);
        stage->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, start, CPropertyManager::kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, end, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, active, CPropertyManager::kSilent);
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, show, CPropertyManager::kSilent);
        stage->UpdateStateRange();
        return stage;
    }

    CZV_CellTypeZone* Stage(qint32 i) const { return cellType->GetAllCellTypeZones()->GetZoneAt(i); }

    // One choice per profile of the cell type, in order.
    std::vector<CZV_HalvexMeasurementChoice> Choices(bool include, qint32 mode = 3, qint32 filter = 0) const
    {
        std::vector<CZV_HalvexMeasurementChoice> choices;
        const CSmartObject* profiles = cellType->GetAllCellTypeParameters();
        for (CDumbObject* child : profiles->GetChildren())
            choices.push_back({dynamic_cast<CZV_CellTypeParameter*>(child), include, mode, filter});
        return choices;
    }

    // The prepare pass as the graph runs it, keeping the keys.
    CZV_HalvexIncludeResult Prepare(std::vector<CZV_HalvexMeasurementChoice>& choices)
    {
        CZV_HalvexIncludeResult result =
            BuildHalvexIncludedParameters(cellType, included, zones, choices, options, parameterKey, filterKey);
        parameterKey = result.parameterKey;
        filterKey = result.filterKey;
        BuildHalvexZones(cellType, zones, included, result.rebuild, options.lock);
        return result;
    }

    // Writes one event: measurement values, state, stage, cell type and chi-square.
    void SetRow(qint32 r, const std::vector<double>& values, double state, double zone = 0, double id = 1,
                double chi = 100)
    {
        CRowColumn::RowTable data = t.packet.LockData();
        auto* v = reinterpret_cast<float*>(data[r][t.packet.GetTransformedIndex()]);
        for (size_t c = 0; c < values.size(); ++c)
            v[c] = float(values[c]);
        v[k] = float(state);
        v[k + 1] = float(zone);
        v[k + 2] = float(id);
        v[k + 3] = float(chi);
        t.packet.UnlockData();
    }

    quint64 Code(qint32 r, qint32 column = 0)
    {
        CRowColumn::RowTable data = t.packet.LockData();
        const quint64 code = reinterpret_cast<const quint64*>(data[r][t.packet.GetClusterIDsIndex()])[column];
        t.packet.UnlockData();
        return code;
    }
    void SetCode(qint32 r, quint64 code, qint32 column = 0)
    {
        CRowColumn::RowTable data = t.packet.LockData();
        reinterpret_cast<quint64*>(data[r][t.packet.GetClusterIDsIndex()])[column] = code;
        t.packet.UnlockData();
    }

    bool Accumulate(qint32 threads = 1, qint32 column = 0)
    {
        return AccumulateHalvexEvents(cellType, included, zones, &t.packet, column, options, threads);
    }

    // The events counted in the statistic of the key in degree d of Halvex stage s; -1 without it.
    double Events(qint32 s, qint32 d, quint64 key) const
    {
        CZV_HalvexZone* zone = zones->GetZoneAt(s);
        CZV_HalvexDegree* degree = zone ? zone->GetDegreeAt(d) : nullptr;
        auto* stat = degree ? dynamic_cast<CZV_HalvexStat*>(degree->GetChild(QString::number(key))) : nullptr;
        return stat ? stat->events : -1;
    }

    classifytest::ClassifyTree t;
    qint32 k;
    CZV_CellType* cellType = nullptr;
    CSmartObject* graph = nullptr;
    CZV_HalvexAllIncludedParameters* included = nullptr;
    CZV_HalvexAllZones* zones = nullptr;
    CZV_HalvexOptions options;
    QString parameterKey;
    QString filterKey;
};

}  // namespace halvextest
