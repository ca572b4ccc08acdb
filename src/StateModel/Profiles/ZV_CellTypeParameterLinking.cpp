// Linking expression profiles: a None or Constant profile can share its point values with the
// Constant profiles of the same database parameter in the model's other cell types.  A link is a
// pair of "Equal to" relations (one each way) between the Param values, and another between the
// SD values, of every even-numbered point of the two profiles; the odd points follow through the
// profile's own relations.  The links live in the values' relation lists and are saved with them.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "ErrorHandling/LogCalls.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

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

bool CZV_CellTypeParameter::IsLinkedTo(const CZV_CellTypeParameter* other) const
{
    if (!other || other == this || !GetAllDefinitionPoints() || !other->GetAllDefinitionPoints())
        return false;
    const qint32 count = GetPointCount();
    if (count != other->GetPointCount())
        return false;
    for (qint32 i = 0; i < count; i += 2) {
        const auto [param, sd] = LinkedValues(GetDefinitionPointAt(i));
        const auto [otherParam, otherSD] = LinkedValues(other->GetDefinitionPointAt(i));
        if (!param || !sd || !otherParam || !otherSD)
            return false;
        if (!param->FindRelation(otherParam, CZV_Relation::kEqualTo) || !sd->FindRelation(otherSD, CZV_Relation::kEqualTo))
            return false;
    }
    return true;
}

// --- The link menu --------------------------------------------------------------------------------

bool CZV_CellTypeParameter::ShowLinkMenu(QWidget* parent)
{
    const qint32 type = GetIntProperty(kProfileTypeKey);
    if ((type != kNoneProfile && type != kConstantProfile) || !GetCellTypeMap())
        return false;

    QMenu menu(parent);
    menu.setTitle(tr("Choose parameters to link to"));
    const QList<CZV_CellTypeParameter*> candidates = GetLinkCandidates();
    QList<bool> wasLinked;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        CZV_CellTypeParameter* candidate = candidates.at(i);
        const CZV_CellType* cellType = candidate->GetCellType();
        const QString text = QStringLiteral("%1: %2").arg(cellType ? cellType->GetStringProperty(kUserNameKey) : QString(),
                                                          candidate->GetStringProperty(kUserNameKey));
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        wasLinked.append(IsLinkedTo(candidate));
        action->setChecked(wasLinked.last());
        action->setData(qint32(i));
    }
    if (candidates.isEmpty())
        return false;
    const QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, QCursor::pos());
    if (!chosen)
        return false;
    const qint32 index = chosen->data().toInt();
    if (index < 0 || index >= candidates.size())
        return false;
    LogNameValue(QStringLiteral("Link EP"), GetStringProperty(kUserNameKey) + QStringLiteral(":") + chosen->text(),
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
        // The phenotype text follows the links once the automatic type choice writes it.
    }
    return true;
}

// --- Making a link --------------------------------------------------------------------------------

void CZV_CellTypeParameter::CopyPointLayoutFrom(CZV_CellTypeParameter* other)
{
    CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    if (!points || !other)
        return;
    static const QStringList kValueNames{QStringLiteral("Param"), QStringLiteral("State"), QStringLiteral("SD")};
    const qint32 count = other->GetPointCount();
    for (qint32 i = 0; i < count; ++i) {
        const CZV_ParameterDefinitionPoint* source = other->GetDefinitionPointAt(i);
        if (!source)
            continue;
        const auto current = [](const CZV_Value* value, double fallback) {
            return value ? value->GetCurrentValue() : fallback;
        };
        auto* point = new CZV_ParameterDefinitionPoint(source->GetName(), current(source->GetParam(), 0.0),
                                                       current(source->GetState(), 0.0),
                                                       current(source->GetSD(), 3.0));
        if (!points->AddChild(point))
            delete point;
    }

    // The relations between the other profile's own points, and its constant bounds, carried over
    // onto the corresponding values here.
    const auto counterpart = [this, other](const CZV_Value* value) -> CZV_Value* {
        const CZV_ParameterDefinitionPoint* point = value ? value->GetPoint() : nullptr;
        if (!point || point->GetProfile() != other)
            return nullptr;
        const CZV_ParameterDefinitionPoint* own = GetDefinitionPointAt(other->GetAllDefinitionPoints()->IndexOfChild(point));
        return own ? own->GetValue(value->GetName()) : nullptr;
    };
    for (qint32 i = 0; i < count; ++i) {
        const CZV_ParameterDefinitionPoint* source = other->GetDefinitionPointAt(i);
        for (const QString& name : kValueNames) {
            CZV_Value* from = source ? source->GetValue(name) : nullptr;
            CZV_Value* to = counterpart(from);
            const CZV_AllRelations* relations = from ? from->GetRelations() : nullptr;
            if (!to || !relations)
                continue;
            for (CZV_Relation* relation : relations->GetRelationList()) {
                const qint32 kind = relation->GetIntProperty(CZV_Relation::kRelationKey);
                const double multiplier = relation->GetDoubleProperty(CZV_Relation::kMultiplierKey);
                const double offset = relation->GetDoubleProperty(CZV_Relation::kOffsetKey);
                CZV_Relation* made = nullptr;
                if (CZV_Value* linked = relation->GetLinkedPoint()) {
                    CZV_Value* ownLinked = counterpart(linked);
                    if (!ownLinked)
                        continue;  // a link out of the other profile is not part of its layout
                    to->SetRelation(ownLinked, kind, multiplier, offset, false, nullptr, &made);
                } else if (relation->GetStringProperty(CZV_Relation::kRelationLinkPathKey).isEmpty()) {
                    to->SetRelationValue(relation->GetDoubleProperty(CZV_Relation::kRelationLinkValueKey), kind,
                                         multiplier, offset);
                    made = to->GetRelations() ? to->GetRelations()->FindConstantRelation(kind) : nullptr;
                }
                if (made)
                    made->SetBoolProperty(CZV_Relation::kEnableKey, relation->GetBoolProperty(CZV_Relation::kEnableKey),
                                          kNotifyWhenKeyNotifies);
            }
        }
    }
    // The value flags last: making an "Equal to" relation may have cleared a linked value's
    // FitStatus.
    for (qint32 i = 0; i < count; ++i) {
        const CZV_ParameterDefinitionPoint* source = other->GetDefinitionPointAt(i);
        for (const QString& name : kValueNames) {
            const CZV_Value* from = source ? source->GetValue(name) : nullptr;
            CZV_Value* to = counterpart(from);
            if (!to)
                continue;
            for (const qint32 key : {CZV_Value::kCanChangeKey, CZV_Value::kFitStatusKey,
                                     CZV_Value::kEstimateFromClosestPeakKey})
                to->SetVariantProperty(key, from->GetPropertyValue(key), kNotifyWhenKeyNotifies);
        }
    }
}

void CZV_CellTypeParameter::LinkToProfile(CZV_CellTypeParameter* target)
{
    if (!target)
        return;
    if (target == this) {
        if (QStatusBar* bar = GetStatusBar())
            bar->showMessage(tr("An expression profile cannot link to itself!"));
        return;
    }
    CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    if (!points || !target->GetAllDefinitionPoints())
        return;

    points->RemoveChildren(false);
    ClearGraphHandles();
    // The new layout is the target's own: the same points, values and inner relations.
    CopyPointLayoutFrom(target);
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
    // The phenotype text follows the links once the automatic type choice writes it.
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
                if (IsLinkableConstant(profile) && IsLinkedTo(profile))
                    profile->CommitLinkedDefinitionPoints(visited);
            }
        }
    }
    m_committing = false;
}
