// The phenotype profiles of a profile list and the phenotype layouts they share.

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"

#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <algorithm>

using zv::layouts::kEqualTo;
using zv::layouts::kLessThan;
using zv::layouts::kPhenotypeProfile;

CZV_CellTypeParameter* CZV_AllCellTypeParameters::FindOtherPhenotypeProfile(const CZV_CellTypeParameter* profile) const
{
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

qint32 CZV_AllCellTypeParameters::AddPhenotypeLevel(CZV_CellTypeParameter* profile, qint32 position)
{
    if (!profile || profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) != kPhenotypeProfile)
        return -1;
    // Every phenotype profile splits the phenotype after the position, each at the position the
    // one before it returned, so that all of them keep one row of phenotypes.
    QList<CZV_CellTypeParameter*> phenotypes;
    for (CDumbObject* child : GetChildren()) {
        auto* member = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (member && member->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == kPhenotypeProfile)
            phenotypes.append(member);
    }
    qint32 at = position;
    for (CZV_CellTypeParameter* member : std::as_const(phenotypes))
        at = member->AddLevelOrPhenotypePoints(at);
    if (phenotypes.size() < 2 || at < 0)
        return at;
    // The new boundary of the first phenotype profile leads those of the others; the state after
    // it is theirs to fit no more.
    CZV_CellTypeParameter* first = phenotypes.first();
    CZV_ParameterDefinitionPoint* boundary = first->GetDefinitionPointAt(at);
    if (!boundary || !boundary->GetState())
        return at;
    for (qsizetype k = 1; k < phenotypes.size(); ++k) {
        CZV_CellTypeParameter* other = phenotypes.at(k);
        if (CZV_ParameterDefinitionPoint* next = other->GetDefinitionPointAt(at + 1); next && next->GetState())
            boundary->GetState()->SetRelation(next->GetState(), kEqualTo, 1.0, 0.0, true);
        if (CZV_ParameterDefinitionPoint* after = other->GetDefinitionPointAt(at + 2); after && after->GetState())
            after->GetState()->SetBoolProperty(CZV_Value::kFitStatusKey, false, kNotifyWhenKeyNotifies);
    }
    return at;
}
