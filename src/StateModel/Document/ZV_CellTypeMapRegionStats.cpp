// A cell type made from the events of a region: the model measures the mean and spread of the
// region's events per expression profile with temporary results of the list-mode engine, then
// copies the cell type with flat profiles at those values.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "ListModeEngine/CAllResultsData.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CResultData.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <vector>

namespace {

using EP = CZV_CellTypeParameter;

// A profile measured from the region: bound to a column, with a profile type.
bool IsMeasured(const EP* profile)
{
    return profile->GetIntProperty(EP::kAssociatedParameterKey) >= 0 && profile->GetIntProperty(EP::kProfileTypeKey) != 0;
}

// Takes the result's value and removes the result; 0 when there is none.
double TakeResult(CAllResultsData* results, const QString& name)
{
    const CResultData* result = results ? results->GetResult(name) : nullptr;
    if (!result)
        return 0.0;
    const double value = result->GetDoubleProperty(CResultData::kResultValueKey);
    results->RemoveResult(name);
    return value;
}

}  // namespace

QString CZV_CellTypeMap::RegionStatsEquation(const char* function, qint32 cellTypeNumber, const QString& region,
                                             qint32 column)
{
    return QString::fromLatin1(function) + QStringLiteral("(C%1,").arg(cellTypeNumber) + region
           + QStringLiteral(";P%1)").arg(column + 1);
}

void CZV_CellTypeMap::CreateCellTypeRegionStats(CZV_CellType* cellType, const QString& region, bool classified)
{
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (!cellType || !list)
        return;
    // Current columns and classification identifiers.
    Analyze();

    CListModeEngine* engine = GetListModeEngine();
    auto* results = engine ? dynamic_cast<CAllResultsData*>(engine->GetChild(QStringLiteral("AllResultsData"))) : nullptr;
    const QList<EP*> profiles = cellType->GetProfiles();
    const qint32 number = classified ? cellType->GetID() : 0;
    const auto meanName = [](qint32 i) { return QStringLiteral("RegionStats%1 mean").arg(i); };
    const auto sdName = [](qint32 i) { return QStringLiteral("RegionStats%1 sd").arg(i); };
    if (results) {
        for (qint32 i = 0; i < qint32(profiles.size()); ++i) {
            if (!IsMeasured(profiles[i]))
                continue;
            const qint32 column = profiles[i]->GetIntProperty(EP::kAssociatedParameterKey);
            results->AddResult(meanName(i), RegionStatsEquation("MEAN", number, region, column), true, nullptr);
            results->AddResult(sdName(i), RegionStatsEquation("SD", number, region, column), true, nullptr);
        }
        engine->ProcessCurrentPacket();
    }
    std::vector<double> means(size_t(profiles.size()), 0.0);
    std::vector<double> sds(size_t(profiles.size()), 0.0);
    for (qint32 i = 0; i < qint32(profiles.size()); ++i) {
        if (profiles[i]->GetIntProperty(EP::kAssociatedParameterKey) < 0)
            continue;
        means[size_t(i)] = TakeResult(results, meanName(i));
        sds[size_t(i)] = TakeResult(results, sdName(i));
    }

    CZV_CellType* copy = list->CopyCellType(cellType, false, true);
    if (copy) {
        copy->SetIntProperty(CZV_CellType::kStateResolutionKey, 2, kNotifyWhenKeyNotifies);
        copy->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.01, kNotifyWhenKeyNotifies);
        copy->SetDoubleProperty(CZV_CellType::kInclusionProbabilityThresholdKey, 0.0, kNotifyWhenKeyNotifies);
        const QList<EP*> copied = copy->GetProfiles();
        for (qint32 j = 0; j < qint32(copied.size()) && j < qint32(profiles.size()); ++j) {
            EP* profile = copied[j];
            if (!IsMeasured(profile))
                continue;
            profile->UpdateDragPointsForType(1);
            for (qint32 p = 0; p < profile->GetPointCount(); ++p) {
                CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(p);
                if (!point)
                    continue;
                if (CZV_Value* param = point->GetParam())
                    param->SetDoubleProperty(CZV_Value::kCurrentValueKey, means[size_t(j)], kNotifyWhenKeyNotifies);
                if (CZV_Value* sd = point->GetSD())
                    sd->SetDoubleProperty(CZV_Value::kCurrentValueKey, sds[size_t(j)], kNotifyWhenKeyNotifies);
            }
            profile->SetBoolProperty(EP::kLockFitKey, true, kNotifyWhenKeyNotifies);
            profile->SetIntProperty(EP::kVarianceSourceKey, 2, kNotifyWhenKeyNotifies);
        }
    }
    Analyze();
}
