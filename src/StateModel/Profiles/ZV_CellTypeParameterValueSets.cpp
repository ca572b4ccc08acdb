// The expression profile's sets of definition-point values: the values the fitter may move, all
// values, the refitting mark, and the point values taken back from the running statistics.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "mathematics/CNRPlus.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint32 kLockStateIndexFittingKey = zv::KeyIdOf("LockStateIndexFitting");
constexpr qint32 kSelectedKey = zv::KeyIdOf("Selected");
constexpr qint32 kConditionBits = CZV_CellTypeParameter::kFitFitted | CZV_CellTypeParameter::kFitSelectedHandle |
                                  CZV_CellTypeParameter::kFitMatched | CZV_CellTypeParameter::kFitPeakEstimated;

bool HandleSelected(const CZV_ParameterDefinitionPoint* point)
{
    const auto* handle = dynamic_cast<const CDumbObject*>(point->GetHandle());
    return handle && handle->GetBoolProperty(kSelectedKey);
}

}  // namespace

bool CZV_CellTypeParameter::CollectFittablePoints(QList<CZV_Value*>& list, qint32 bits, bool requireAll) const
{
    if (GetPointCount() < 2)
        return false;
    if ((bits & kFitEnabled) && !GetBoolProperty(kEnableParameterKey))
        return false;
    const CSmartObject* model = GetCellTypeMap();
    const bool statesLocked = model && model->GetBoolProperty(kLockStateIndexFittingKey);
    const bool matched = GetBoolProperty(kMatchStatusKey);
    const qsizetype before = list.size();
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        if (!point)
            continue;
        const bool handleSelected = HandleSelected(point);
        const struct
        {
            qint32 bit;
            CZV_Value* value;
        } kinds[] = {
            {kFitAsymmetry, point->GetAsymmetry()},
            {kFitFlatten, point->GetFlatten()},
            {kFitSplice1, point->GetSplice1()},
            {kFitSplice2, point->GetSplice2()},
            {kFitResponderFraction, point->GetResponderFraction()},
            {kFitParam, point->GetParam()},
            {statesLocked ? 0 : kFitState, point->GetState()},
            {kFitSD, point->GetSD()},
        };
        for (const auto& kind : kinds) {
            CZV_Value* value = kind.value;
            if (!value)
                continue;
            const bool asked = kind.bit != 0 && (bits & kind.bit);
            const bool fitted = value->GetBoolProperty(CZV_Value::kFitStatusKey) && value->CanChange();
            const bool estimated =
                value->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) > 0 && value->CanChange();
            const bool conditions = (!(bits & kFitFitted) || fitted) && (!(bits & kFitSelectedHandle) || handleSelected) &&
                                    (!(bits & kFitMatched) || matched) && (!(bits & kFitPeakEstimated) || estimated);
            bool take = false;
            if (requireAll)
                take = asked && conditions;
            else
                take = asked || ((bits & kConditionBits) && conditions) || ((bits & kFitMatched) && matched);
            if (take)
                list.append(value);
        }
    }
    return list.size() > before;
}

bool CZV_CellTypeParameter::CollectAllValues(QList<CZV_Value*>& list) const
{
    const qsizetype before = list.size();
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        if (!point)
            continue;
        for (CDumbObject* child : point->GetChildren()) {
            if (auto* value = dynamic_cast<CZV_Value*>(child))
                list.append(value);
        }
    }
    return list.size() > before;
}

void CZV_CellTypeParameter::MarkFittablePoints()
{
    QList<CZV_Value*> values;
    if (!CollectFittablePoints(values, kMarkFittableBits, true))
        return;
    for (CZV_Value* value : std::as_const(values))
        value->SetChangedMark(true);
    // Values the fitting may move change the profile's tables: the cell type builds them, and the
    // events' bins, again at its next preparation.
    if (CZV_CellType* cellType = GetCellType())
        cellType->SetRebuildRequest(true);
}

void CZV_CellTypeParameter::SetPointsFromStatistics(bool random)
{
    if (!GetAllDefinitionPoints())
        return;
    QList<CZV_Value*> values;
    CollectAllValues(values);
    double spread = 0.0;
    for (CZV_Value* value : std::as_const(values)) {
        // A value that no analysed file contributed to has no mean to take: it keeps its value
        // rather than dropping to 0.
        if (value->GetIntProperty(CZV_Value::kStatNumberKey) <= 0)
            continue;
        const double mean = value->GetDoubleProperty(CZV_Value::kStatMeanKey);
        const double v = random ? CNRPlus::GaussianRandom(mean, value->GetDoubleProperty(CZV_Value::kStatSDKey)) : mean;
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, v, kNotifyWhenKeyNotifies);
        if (value->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) > 0) {
            const double d = std::max(std::fabs(mean - value->GetDoubleProperty(CZV_Value::kStatHighestValueKey)),
                                      std::fabs(mean - value->GetDoubleProperty(CZV_Value::kStatLowestValueKey)));
            spread = std::max(spread, d);
        }
    }
    SetDoubleProperty(kEstimationRangeKey, std::max(10.0, spread), kNotifyWhenKeyNotifies);
}
