// The phenotype profiles of a profile list and the phenotype layouts they share.

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <algorithm>

namespace {

// Relation kinds of CZV_Relation.
constexpr qint32 kLessThan = 0;
constexpr qint32 kEqualTo = 2;

}  // namespace

CZV_CellTypeParameter* CZV_AllCellTypeParameters::FindOtherPhenotypeProfile(const CZV_CellTypeParameter* profile) const
{
    constexpr qint32 kPhenotypeProfile = 30;
    for (CDumbObject* child : GetChildren()) {
        auto* other = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (other && other != profile && other->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == kPhenotypeProfile)
            return other;
    }
    return nullptr;
}

void CZV_AllCellTypeParameters::SyncPhenotypeProfiles(CZV_CellTypeParameter* profile)
{
    CZV_CellTypeParameter* source = profile ? FindOtherPhenotypeProfile(profile) : nullptr;
    if (!source)
        return;
    profile->SetBoolProperty(CZV_CellTypeParameter::kParameterInterpolateKey,
                             source->GetBoolProperty(CZV_CellTypeParameter::kParameterInterpolateKey), kNotifyAlways);
    const qint32 m = source->GetPointCount();
    QList<CZV_ParameterDefinitionPoint*> made;
    for (qint32 j = 0; j < m; ++j) {
        CZV_ParameterDefinitionPoint* d = source->GetDefinitionPointAt(j);
        if (!d || !d->GetParam() || !d->GetState())
            return;
        CZV_ParameterDefinitionPoint* point =
            profile->AddDefinitionPoint(d->GetName(), d->GetParam()->GetCurrentValue(), d->GetState()->GetCurrentValue());
        if (!point)
            return;
        if (point->GetSD() && d->GetSD())
            point->GetSD()->SetDoubleProperty(CZV_Value::kCurrentValueKey, d->GetSD()->GetCurrentValue(), kNotifyAlways);
        if ((j == 0 || j == m - 1) && point->GetState())
            point->GetState()->SetBoolProperty(CZV_Value::kCanChangeKey, false, kNotifyWhenKeyNotifies);
        made.append(point);
    }
    for (qint32 j = 1; j < made.size(); ++j) {
        CZV_ParameterDefinitionPoint* a = made[j - 1];
        CZV_ParameterDefinitionPoint* b = made[j];
        if (j % 2 == 1) {
            a->GetParam()->SetRelation(b->GetParam(), kEqualTo, 1.0, 0.0, true);
            a->GetSD()->SetRelation(b->GetSD(), kEqualTo, 1.0, 0.0, true);
            a->GetState()->SetRelation(b->GetState(), kLessThan, 1.0, 0.0, true);
        } else {
            a->GetState()->SetRelation(b->GetState(), kEqualTo, 1.0, 0.0, true);
            source->GetDefinitionPointAt(j)->GetState()->SetRelation(b->GetState(), kEqualTo, 1.0, 0.0, true);
        }
    }
}
