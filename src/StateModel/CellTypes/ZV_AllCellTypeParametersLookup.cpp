// The profile list's members by measurement: finding a profile by its lookup name, making a new
// profile, and which profile graphs stay shown.

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QObject>

namespace {

constexpr qint32 kShowGraphKey = zv::KeyIdOf("ShowGraph");

}  // namespace

CDumbObject* CZV_AllCellTypeParameters::CreateChild()
{
    return new CZV_CellTypeParameter(QStringLiteral("Param"), QString());
}

CZV_CellTypeParameter* CZV_AllCellTypeParameters::FindParameterByLookupName(const QString& name, qint32* start) const
{
    for (qint32 i = start ? qMax(0, *start) : 0; i < GetChildCount(); ++i) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(GetChildAt(i));
        if (profile && profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey) == name) {
            if (start)
                *start = i + 1;
            return profile;
        }
    }
    return nullptr;
}

void CZV_AllCellTypeParameters::OrganizeParameterGraphs(CZV_CellTypeParameter* profile)
{
    const qint32 mode = GetIntProperty(kParameterOrganizingModeKey);
    const qint32 keep = mode >= 0 && mode <= 3 ? mode : 1;
    const qint32 n = GetChildCount();
    for (qint32 i = 0; i < n; ++i) {
        auto* member = dynamic_cast<CZV_CellTypeParameter*>(GetChildAt(i));
        // The graph is a widget of the graph framework; its ShowGraph key decides whether it is
        // drawn expanded.
        auto* graph = member ? dynamic_cast<CDumbObject*>(member->GetGraph()) : nullptr;
        if (!graph)
            continue;
        if (profile)
            graph->SetBoolProperty(kShowGraphKey, member == profile, kNotifyWhenKeyNotifies);
        else if (mode != 0)
            graph->SetBoolProperty(kShowGraphKey, i >= n - keep, kNotifyWhenKeyNotifies);
    }
}
