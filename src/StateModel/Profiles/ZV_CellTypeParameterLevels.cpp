// An expression profile's insertion of one more phenotype into a phenotype layout.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "Utilities/ScriptQuoting.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"

namespace {

constexpr qint32 kLessThan = zv::layouts::kLessThan;
constexpr qint32 kEqualTo = zv::layouts::kEqualTo;

}  // namespace

qint32 CZV_CellTypeParameter::AddLevelOrPhenotypePoints(qint32 index)
{
    if (index == -1)
        return -1;
    const auto warn = [this](const QString& text) { CPromptService::Warning(GetMainWindow(), tr("Warning"), text); };
    if (GetIntProperty(kProfileTypeKey) != zv::layouts::kPhenotypeProfile) {
        warn(tr("Function not implemented yet"));
        return -1;
    }
    CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    if (!list)
        return -1;
    const qint32 count = GetPointCount();
    if (index == count - 1) {
        warn(tr("Cannot add a level after the last point."));
        return -1;
    }
    CZV_ParameterDefinitionPoint* end = GetDefinitionPointAt(index);
    if (!end)
        return -1;
    const QString kEnd = QStringLiteral("End");
    qint32 at = index;
    if (!end->GetName().contains(kEnd, Qt::CaseSensitive)) {
        at = index - 1;
        end = GetDefinitionPointAt(at);
        if (!end || !end->GetName().contains(kEnd, Qt::CaseSensitive)) {
            warn(tr("Must be the end of a level."));
            return -1;
        }
    }
    const qint32 result = at;

    // The phenotype that follows: its begin B and its end E.
    CZV_ParameterDefinitionPoint* begin = GetDefinitionPointAt(at + 1);
    CZV_ParameterDefinitionPoint* next = GetDefinitionPointAt(at + 2);
    if (!begin || !next || !end->GetState() || !begin->GetState() || !next->GetState() || !begin->GetParam() ||
        !begin->GetSD())
        return result;

    end->GetState()->RemoveRelation(begin->GetState(), kEqualTo, true);
    const double b = begin->GetState()->GetCurrentValue();
    const double e = next->GetState()->GetCurrentValue();
    begin->GetState()->SetDoubleProperty(CZV_Value::kCurrentValueKey, b + (e - b) * 0.5, kNotifyAlways);

    // Every point from B on moves up by one phenotype number; from the last one down, so that no
    // new name is still taken.
    const qint32 j = at + 1;
    for (qint32 i = count - 1; i >= j; --i) {
        CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        if (!point)
            continue;
        const QString name =
            (i % 2 == 1 ? QStringLiteral("EndPhenotype%1") : QStringLiteral("BeginPhenotype%1")).arg((i + 4) / 2);
        list->RenameChild(point, name);
        point->SetStringProperty(kUserNameKey, name, kNotifyAlways);
    }

    const qint32 m = (j + 2) / 2;
    const double intensity = begin->GetParam()->GetCurrentValue();
    const double spread = begin->GetSD()->GetCurrentValue();
    auto* newBegin = new CZV_ParameterDefinitionPoint(QStringLiteral("BeginPhenotype%1").arg(m), intensity,
                                                      end->GetState()->GetCurrentValue(), spread, 50.0);
    auto* newEnd = new CZV_ParameterDefinitionPoint(QStringLiteral("EndPhenotype%1").arg(m), intensity,
                                                    begin->GetState()->GetCurrentValue(), spread, 50.0);
    list->AddChild(newBegin, begin);
    list->AddChild(newEnd, begin);

    newEnd->GetState()->SetBoolProperty(CZV_Value::kFitStatusKey, true, kNotifyAlways);
    newBegin->GetParam()->SetRelation(newEnd->GetParam(), kEqualTo, 1.0, 0.0, true);
    newBegin->GetState()->SetRelation(newEnd->GetState(), kLessThan, 1.0, 0.0, true);
    newBegin->GetSD()->SetRelation(newEnd->GetSD(), kEqualTo, 1.0, 0.0, true);
    newBegin->GetState()->SetRelation(end->GetState(), kEqualTo, 1.0, 0.0, true);
    newEnd->GetState()->SetRelation(begin->GetState(), kEqualTo, 1.0, 0.0, true);

    // The graph makes its handles again once the current event is over.
    const CZV_CellType* cellType = GetCellType();
    const QString cellTypeName = cellType ? cellType->GetName() : QString();
    DelayedSubmit(QStringLiteral("cellType = GetCellType(%1); parameter = cellType.GetParameter(%2); "
                                 "parameter.UpdateDragDefinitionPoints();")
                      .arg(ScriptQuote(cellTypeName), ScriptQuote(GetName())));
    return result;
}
