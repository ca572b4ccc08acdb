// Linking expression profiles: a None or Constant profile can share its point values with the
// Constant profiles of the same database parameter in the model's other cell types.  A link is a
// pair of "Equal to" relations (one each way) between the Param values, and another between the
// SD values, of every even-numbered point of the two profiles; the odd points follow through the
// profile's own relations.  The links live in the values' relation lists and are saved with them.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"

#include <utility>

namespace {

constexpr qint32 kNoneProfile = 0;
constexpr qint32 kConstantProfile = 1;

const QString kCellTypesChild = QStringLiteral("AllCellTypes");

// The "Param" and "SD" values of a point, in that order.
std::pair<CZV_Value*, CZV_Value*> LinkedValues(const CZV_ParameterDefinitionPoint* point)
{
    return point ? std::pair{point->GetParam(), point->GetSD()} : std::pair<CZV_Value*, CZV_Value*>{};
}

// The model's cell types other than the given one, in the model's order.
QList<CZV_CellType*> OtherCellTypes(CSmartObject* model, const CZV_CellType* own)
{
    QList<CZV_CellType*> others;
    const CSmartObject* list = model ? CSmartObject::AsTree(model->GetChild(kCellTypesChild)) : nullptr;
    for (CDumbObject* child : list ? list->GetChildren() : QList<CDumbObject*>()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (cellType && cellType != own)
            others.append(cellType);
    }
    return others;
}

// The profiles of the cell type bound to the database entry (or, for no entry, to none), in list
// order.
QList<CZV_CellTypeParameter*> ProfilesBoundTo(CZV_CellType* cellType, const CCommonParameter* entry)
{
    QList<CZV_CellTypeParameter*> bound;
    const CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
    for (CDumbObject* child : list ? list->GetChildren() : QList<CDumbObject*>()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (profile && profile->FindDatabaseParameter(false) == entry)
            bound.append(profile);
    }
    return bound;
}

bool IsLinkableConstant(const CZV_CellTypeParameter* profile)
{
    return profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == kConstantProfile
           && !profile->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey);
}

}  // namespace

// --- Candidates and the link test -----------------------------------------------------------------

QList<CZV_CellTypeParameter*> CZV_CellTypeParameter::GetLinkCandidates() const
{
    QList<CZV_CellTypeParameter*> candidates;
    auto* self = const_cast<CZV_CellTypeParameter*>(this);
    CSmartObject* model = GetCellTypeMap();
    if (!model)
        return candidates;
    const CCommonParameter* entry = self->FindDatabaseParameter(false);
    for (CZV_CellType* cellType : OtherCellTypes(model, GetCellType())) {
        for (CZV_CellTypeParameter* profile : ProfilesBoundTo(cellType, entry)) {
            if (IsLinkableConstant(profile))
                candidates.append(profile);
        }
    }
    return candidates;
}

// --- The link menu --------------------------------------------------------------------------------

bool CZV_CellTypeParameter::ShowLinkMenu(QWidget* parent)
{
    const qint32 type = GetIntProperty(kProfileTypeKey);
    if ((type != kNoneProfile && type != kConstantProfile) || !GetCellTypeMap())
        return false;

    CWidgetServices::PopupMenu menu;
    menu.parent = parent;
    menu.title = tr("Choose parameters to link to");
    const QList<CZV_CellTypeParameter*> candidates = GetLinkCandidates();
    // Each entry carries a check mark when the candidate is linked already.
    QList<bool>& wasLinked = menu.checked;
    for (CZV_CellTypeParameter* candidate : candidates) {
        const CZV_CellType* cellType = candidate->GetCellType();
        menu.entries << QStringLiteral("%1: %2").arg(cellType ? cellType->GetStringProperty(kUserNameKey) : QString(),
                                                     candidate->GetStringProperty(kUserNameKey));
        wasLinked.append(HasLinkedConstantPoints(candidate));
    }
    if (candidates.isEmpty())
        return false;
    const std::optional<int> chosen = CWidgetServices::ChoosePopupEntry(menu);
    if (!chosen)
        return false;
    const qint32 index = *chosen;
    LogNameValue(QStringLiteral("Link EP"), GetStringProperty(kUserNameKey) + QStringLiteral(":") + menu.entries.at(index),
                 kLogBasic);

    CZV_CellTypeParameter* target = candidates.at(index);
    // Choosing an entry flips its check mark: an unlinked entry links, a linked one unlinks.
    if (!wasLinked.at(index)) {
        LinkToProfile(target);
        return true;
    }
    if (target != this && GetAllDefinitionPoints() && target->GetAllDefinitionPoints()
        && GetPointCount() == target->GetPointCount()) {
        for (qint32 i = 0; i < GetPointCount(); i += 2) {
            const auto [param, sd] = LinkedValues(GetDefinitionPointAt(i));
            const auto [otherParam, otherSD] = LinkedValues(target->GetDefinitionPointAt(i));
            if (param && otherParam)
                param->RemoveRelation(otherParam, CZV_Relation::kEqualTo, true);
            if (sd && otherSD)
                sd->RemoveRelation(otherSD, CZV_Relation::kEqualTo, true);
        }
        UpdatePhenotype();
    }
    return true;
}

// --- Making a link --------------------------------------------------------------------------------

void CZV_CellTypeParameter::LinkToProfile(CZV_CellTypeParameter* target)
{
    if (!target)
        return;
    if (target == this) {
        ShowStatusText(tr("An expression profile cannot link to itself!"));
        return;
    }
    CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    if (!points || !target->GetAllDefinitionPoints())
        return;

    points->RemoveChildren(false);
    ClearGraphHandles();
    // The points are laid out anew for the target's type; a target whose own layout has another
    // number of points leaves this profile with its new, unlinked layout.
    UpdateDragPointsForType(target->GetIntProperty(kProfileTypeKey));
    if (GetPointCount() != target->GetPointCount())
        return;

    for (qint32 i = 0; i < GetPointCount(); ++i) {
        const auto [param, sd] = LinkedValues(GetDefinitionPointAt(i));
        const auto [targetParam, targetSD] = LinkedValues(target->GetDefinitionPointAt(i));
        for (const auto& [own, theirs] : {std::pair{param, targetParam}, std::pair{sd, targetSD}}) {
            if (!own || !theirs)
                continue;
            own->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 0, kNotifyWhenKeyNotifies);
            own->SetBoolProperty(CZV_Value::kFitStatusKey, false, kNotifyWhenKeyNotifies);
            own->SetDoubleProperty(CZV_Value::kCurrentValueKey, theirs->GetCurrentValue(), kNotifyWhenKeyNotifies);
            own->SetDoubleProperty(CZV_Value::kInitialValueKey, theirs->GetDoubleProperty(CZV_Value::kInitialValueKey),
                                   kNotifyWhenKeyNotifies);
            if (i % 2 == 0)
                own->SetRelation(theirs, CZV_Relation::kEqualTo, 1.0, 0.0, true);
        }
    }
    ClearGraphHandles();

    SetIntProperty(kProfileTypeKey, target->GetIntProperty(kProfileTypeKey), kNotifyPartnersOnly);
    SetBoolProperty(kUseForEnrichingKey, target->GetBoolProperty(kUseForEnrichingKey), kNotifyWhenKeyNotifies);
    SetIntProperty(kInverseProfileKey, target->GetIntProperty(kInverseProfileKey), kNotifyPartnersOnly);
    UpdatePhenotype();
    SetBoolProperty(kMatchStatusKey, true, kNotifyWhenKeyNotifies);
}

// --- Committing along the links -------------------------------------------------------------------

void CZV_CellTypeParameter::CommitDefinitionPoints()
{
    if (m_committing)
        return;
    QList<const CZV_CellTypeParameter*> visited;
    CommitLinkedDefinitionPoints(visited);
}

void CZV_CellTypeParameter::CommitLinkedDefinitionPoints(QList<const CZV_CellTypeParameter*>& visited)
{
    // Linked profiles form any graph (a ring of three links each to both others): the walk keeps
    // the profiles it has committed, so that each is committed once.
    if (m_committing || visited.contains(this))
        return;
    visited.append(this);
    m_committing = true;
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        if (CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i))
            point->StoreInitialValues();
    }
    CSmartObject* model = GetCellTypeMap();
    if (GetIntProperty(kProfileTypeKey) == kConstantProfile && model) {
        const CCommonParameter* entry = FindDatabaseParameter(false);
        for (CZV_CellType* cellType : OtherCellTypes(model, GetCellType())) {
            if (!cellType->GetAllCellTypeParameters())
                continue;
            for (CZV_CellTypeParameter* profile : ProfilesBoundTo(cellType, entry)) {
                if (IsLinkableConstant(profile) && HasLinkedConstantPoints(profile))
                    profile->CommitLinkedDefinitionPoints(visited);
            }
        }
    }
    m_committing = false;
}
