#include "StateModel/Profiles/ZV_Relation.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CUtils.h"

#include <QtGui/QPixmap>

#include <cmath>
#include <limits>

using R = CZV_Relation;

ZV_REGISTER_PROPERTY_KEY(R::kEnableKey, "Enable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(R::kRelationKey, "Relation", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(R::kRelationLinkNameKey, "RelationLinkName", PropertyType::Text, QStringLiteral("None"));
ZV_REGISTER_PROPERTY_KEY(R::kRelationLinkValueKey, "RelationLinkValue", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(R::kMultiplierKey, "Multiplier", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(R::kOffsetKey, "Offset", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(R::kLinkCanChangeKey, "LinkCanChange", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(R::kRelationLinkPathKey, "RelationLinkPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(R::kRelationLinkAddressKey, "RelationLinkAddress", 22, qulonglong(0));
ZV_REGISTER_PROPERTY_KEY(R::kLinkOutsideCellTypeKey, "LinkOutsideCellType", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CZV_Relation, CDumbObject);

namespace {

constexpr zv::KeyCaption kRelationTexts[] = {
    {R::kRelationKey, QT_TRANSLATE_NOOP("CZV_Relation", "This CDP is"),
     QT_TRANSLATE_NOOP("CZV_Relation", "Choose the relation to the linked definition point.")},
    {R::kRelationLinkNameKey, QT_TRANSLATE_NOOP("CZV_Relation", "Linked CDP Name"),
     QT_TRANSLATE_NOOP("CZV_Relation", "Name of the linked point value.")},
    {R::kRelationLinkValueKey, QT_TRANSLATE_NOOP("CZV_Relation", "Link Value"),
     QT_TRANSLATE_NOOP("CZV_Relation", "Value of the linked point.  If not linked, constant value.")},
    {R::kMultiplierKey, QT_TRANSLATE_NOOP("CZV_Relation", "Multiplier"),
     QT_TRANSLATE_NOOP("CZV_Relation", "If Linear To, multiplier")},
    {R::kOffsetKey, QT_TRANSLATE_NOOP("CZV_Relation", "Offset"), QT_TRANSLATE_NOOP("CZV_Relation", "If Linear To, offset")},
    {R::kLinkCanChangeKey, QT_TRANSLATE_NOOP("CZV_Relation", "Permission To Change Link"),
     QT_TRANSLATE_NOOP("CZV_Relation",
                       "If true, then the CDP value can ask to change the target CDP's value if it needs to.")},
    {R::kRelationLinkPathKey, QT_TRANSLATE_NOOP("CZV_Relation", "Link Path"),
     QT_TRANSLATE_NOOP("CZV_Relation", "Full pathway to the linked point value.")},
    {R::kRelationLinkAddressKey, QT_TRANSLATE_NOOP("CZV_Relation", "Link Address"),
     QT_TRANSLATE_NOOP("CZV_Relation", "Address of the linked point value.")},
};

CPropertyChoices* g_linkNameEditor = nullptr;

void SetUpRelationDescriptors()
{
    zv::ApplyKeyCaptions("CZV_Relation", kRelationTexts);
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    if (CPropertyRegisterItem* item = d(R::kRelationKey))
        item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(R::KindTexts(), false, true));
    if (CPropertyRegisterItem* item = d(R::kRelationLinkNameKey)) {
        g_linkNameEditor = CPropertyEditorFactory::CreateChoiceEditor(QStringList{R::tr("None")}, false, false);
        item->SetEditor(g_linkNameEditor);
    }
    if (CPropertyRegisterItem* item = d(R::kRelationLinkValueKey))
        item->SetValidator(new CDoubleValidator(0.0, 0.0, 2, nullptr, true, true));
    for (const qint32 key : {R::kMultiplierKey, R::kOffsetKey}) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetValidator(new CDoubleValidator(-100.0, 100.0, 4));
    }
}

}  // namespace

CZV_Relation::CZV_Relation()
{
    SetUpRelation();
}

CZV_Relation::CZV_Relation(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpRelation();
}

CZV_Relation::~CZV_Relation()
{
    AnnounceDestruction();
}

void CZV_Relation::SetUpRelation()
{
    static CFirstConstruction described;
    described.Run(SetUpRelationDescriptors);
    SetBoolProperty(kEnableKey, true, kSilent);
    SetBoolProperty(kEditPropertiesOnAddKey, true, kSilent);
    m_previousKind = -1;

    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow)) {
        item->name = tr("Name");
        item->prompt = tr("Name of the relation.");
    }
    for (const qint32 key : {kEnableKey, kRelationKey, kRelationLinkNameKey, kRelationLinkValueKey, kMultiplierKey,
                             kOffsetKey, kLinkCanChangeKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Internal"), QColor(), QColor(0xA0, 0xA0, 0xA4));
    AddProperty(kRelationLinkPathKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kRelationLinkAddressKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

QPixmap CZV_Relation::GetClassIcon()
{
    return zv::ClassIcon<CZV_Relation>();
}

QString CZV_Relation::GetDescription()
{
    return tr("This dialog allows editing of a relationship between one control point and another.            It is "
              "accessed from the Edit Relations dialog.<br><br>            Note of caution: This is considered an "
              "advanced feature. Because any definition            point can have a relationship with any other point, "
              "relationship trees can be            very deep and even circular. Only create or edit relations when "
              "you have a clear            understanding of the existing relations of control points.");
}

QStringList CZV_Relation::KindTexts()
{
    return {tr("Less than"), tr("Less than or equal"), tr("Equal to"), tr("Greater than or equal"),
            tr("Greater than"), tr("Linear to")};
}

// --- Arithmetic -----------------------------------------------------------------------------------

bool CZV_Relation::IsViolated(double x, qint32 kind, double bound)
{
    switch (kind) {
    case kLessThan: return !(x < bound);
    case kLessThanOrEqual: return !(x <= bound);
    case kEqualTo: return !(std::isfinite(x) && std::isfinite(bound) && std::fabs(x - bound) <= kEqualityTolerance);
    case kGreaterThanOrEqual: return !(x >= bound);
    case kGreaterThan: return !(x > bound);
    default: return true;
    }
}

double CZV_Relation::BoundFromLinkValue(qint32 kind, double raw, double multiplier, double offset)
{
    switch (kind) {
    case kLessThan: return (raw - kStrictMargin) * multiplier + offset;
    case kGreaterThan: return (raw + kStrictMargin) * multiplier + offset;
    case kLessThanOrEqual:
    case kEqualTo:
    case kGreaterThanOrEqual:
    case kLinearTo: return multiplier * raw + offset;
    default: return raw;
    }
}

qint32 CZV_Relation::InverseRelationKind(qint32 kind)
{
    switch (kind) {
    case kLessThan: return kGreaterThan;
    case kLessThanOrEqual: return kGreaterThanOrEqual;
    case kEqualTo: return kEqualTo;
    case kGreaterThanOrEqual: return kLessThanOrEqual;
    case kGreaterThan: return kLessThan;
    case kLinearTo: return kLinearTo;
    default: return kEqualTo;
    }
}

std::optional<CZV_Relation::Inverse> CZV_Relation::Invert(qint32 kind, double multiplier, double offset)
{
    if (multiplier == 0.0 || !std::isfinite(multiplier))
        return std::nullopt;
    return Inverse{InverseRelationKind(kind), 1.0 / multiplier, -offset / multiplier};
}

// --- Applying -------------------------------------------------------------------------------------

double CZV_Relation::ApplyToValue(double x, bool commit)
{
    const qint32 kind = GetIntProperty(kRelationKey);
    const double m = GetDoubleProperty(kMultiplierKey);
    const double c = GetDoubleProperty(kOffsetKey);
    CZV_Value* linked = GetLinkedPoint();
    if (!linked) {
        if (!GetStringProperty(kRelationLinkPathKey).isEmpty())
            return x;  // the linked value cannot be found: no effect
        const double constant = GetDoubleProperty(kRelationLinkValueKey);
        const double bound = c + m * constant;
        return IsViolated(x, kind, bound) ? BoundFromLinkValue(kind, constant, m, c) : x;
    }
    if (linked->IsConstraining())
        return x;
    const double l = linked->GetCurrentValue();
    if (!IsViolated(x, kind, c + m * l))
        return x;
    if (GetBoolProperty(kLinkCanChangeKey) && linked->CanChange()) {
        const double divisor = m == 0.0 ? 1.0 : m;
        double w = x;
        switch (kind) {
        case kLessThan: w = (x + kStrictMargin - c) / divisor; break;
        case kGreaterThan: w = (x - kStrictMargin - c) / divisor; break;
        case kLessThanOrEqual:
        case kEqualTo:
        case kGreaterThanOrEqual:
        case kLinearTo: w = (x - c) / divisor; break;
        default: break;
        }
        const double a = linked->ConstrainValue(w, commit);
        if (a == w)
            return x;
        if (IsViolated(x, kind, c + m * a))
            return BoundFromLinkValue(kind, a, m, c);
        return c + m * a;
    }
    return BoundFromLinkValue(kind, l, m, c);
}

bool CZV_Relation::IsSameAs(CZV_Relation* other)
{
    return other && GetLinkedPoint() == other->GetLinkedPoint()
           && GetIntProperty(kRelationKey) == other->GetIntProperty(kRelationKey)
           && GetDoubleProperty(kOffsetKey) == other->GetDoubleProperty(kOffsetKey)
           && GetDoubleProperty(kMultiplierKey) == other->GetDoubleProperty(kMultiplierKey);
}

// --- Links ----------------------------------------------------------------------------------------

CZV_Value* CZV_Relation::GetOwnerValue() const
{
    const CSmartObject* list = GetParentObject();
    return list ? dynamic_cast<CZV_Value*>(list->GetParentObject()) : nullptr;
}

CSmartObject* CZV_Relation::FindCellType() const
{
    CDataTransfer packet;
    if (!const_cast<CZV_Relation*>(this)->SendRequest(CZV_CellType::s_commandBase, &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QStringLiteral("CellType Address"));
    return address ? ::FindLiveObject<CSmartObject>(*address) : nullptr;
}

CZV_Value* CZV_Relation::GetLinkedPoint()
{
    if (!m_linked) {
        if (CZV_Value* found = TryToFindLinkedPointValue())
            m_linked.Set(found);
    }
    return dynamic_cast<CZV_Value*>(m_linked.Get());
}

CZV_Value* CZV_Relation::TryToFindLinkedPointValue()
{
    const QString path = GetStringProperty(kRelationLinkPathKey);
    if (path.isEmpty() || GetAttached() != kAttached)
        return nullptr;
    const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
    if (!root)
        return nullptr;
    auto* found = dynamic_cast<CZV_Value*>(root->FindObjectUsingPath(path));
    SetULongLongProperty(kRelationLinkAddressKey, ObjectAddress(found), kSilent);
    if (!found && !CArchive::IsArchiveActive()) {
        CUtils::DebugPrintf("%s", "CZV_Relation::TryToFindLinkedPointValue\n");
        CUtils::DebugPrintf("  Def point: %s\n", qPrintable(BuildObjectPath(this)));
        CUtils::DebugPrintf("  Could not find: %s\n", qPrintable(path));
    }
    return found;
}

CZV_Relation* CZV_Relation::FindPartnerOn(CZV_Value* linked, qint32 kindOfThis) const
{
    CZV_Value* owner = GetOwnerValue();
    if (!linked || !owner)
        return nullptr;
    return linked->FindRelation(owner, InverseRelationKind(kindOfThis));
}

QString CZV_Relation::LinkLabelOf(CZV_Value* value)
{
    CZV_ParameterDefinitionPoint* point = value ? value->GetPoint() : nullptr;
    CZV_CellTypeParameter* profile = point ? point->GetProfile() : nullptr;
    CZV_CellType* cellType = profile ? profile->GetCellType() : nullptr;
    if (!cellType)
        return QString();
    return cellType->GetName() + QStringLiteral(" (") + cellType->GetStringProperty(kUserNameKey)
           + QStringLiteral("): ") + profile->GetName() + QStringLiteral(": ") + point->GetName();
}

void CZV_Relation::UnpairFromPartner()
{
    if (auto* old = dynamic_cast<CZV_Value*>(m_linked.Get())) {
        if (CZV_Relation* partner = FindPartnerOn(old, GetIntProperty(kRelationKey))) {
            RemoveNotify(partner, OBJECT_DESTROYED);
            partner->RemoveNotify(this, OBJECT_DESTROYED);
        }
    }
}

void CZV_Relation::LinkToPoint(CZV_Value* value)
{
    SetULongLongProperty(kRelationLinkAddressKey, ObjectAddress(value), kSilent);
    const qint32 kind = GetIntProperty(kRelationKey);
    UnpairFromPartner();
    if (value) {
        if (CZV_Relation* partner = FindPartnerOn(value, kind); partner && partner != this) {
            CIRegisterNotify(partner, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
            partner->CIRegisterNotify(this, OBJECT_DESTROYED, kAliasSameAsId, kDefaultPriority);
        }
        const QString path = BuildObjectPath(value);
        SetStringProperty(kRelationLinkPathKey, path, kSilent);
        if (CSmartObject* cellType = FindCellType())
            SetBoolProperty(kLinkOutsideCellTypeKey, !path.contains(cellType->GetName(), Qt::CaseSensitive), kSilent);
        const QString label = LinkLabelOf(value);
        if (!label.isEmpty())
            SetStringProperty(kRelationLinkNameKey, label, kSilent);
    } else {
        SetStringProperty(kRelationLinkPathKey, QString(), kSilent);
        SetStringProperty(kRelationLinkNameKey, QStringLiteral("None"), kSilent);
    }
    m_linked.Set(value);
    // The kind the partner was paired with; a later change of the kind is passed on to it.
    m_previousKind = kind;
}

void CZV_Relation::UpdateLinkPath()
{
    QString path = GetStringProperty(kRelationLinkPathKey);
    CSmartObject* cellType = FindCellType();
    if (cellType && !path.isEmpty()) {
        const QString name = cellType->GetName();
        if (!path.contains(name, Qt::CaseSensitive) && !GetBoolProperty(kLinkOutsideCellTypeKey)) {
            QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            if (parts.size() > 2) {
                parts[2] = name;
                path = QStringLiteral("/") + parts.join(QLatin1Char('/')) + QStringLiteral("/");
                SetStringProperty(kRelationLinkPathKey, path, kSilent);
            }
        }
    }
    if (CZV_Value* found = TryToFindLinkedPointValue()) {
        LinkToPoint(found);
    } else {
        m_linked.Set(nullptr);
        SetULongLongProperty(kRelationLinkAddressKey, 0, kSilent);
    }
}

// --- Overrides ------------------------------------------------------------------------------------

bool CZV_Relation::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == OBJECT_DESTROYED && dynamic_cast<CZV_Relation*>(sender)) {
        SetStringProperty(kRelationLinkPathKey, QString(), kSilent);
        SetObsolete(true);
        m_linked.Set(nullptr);
        SetULongLongProperty(kRelationLinkAddressKey, 0, kSilent);
        return true;
    }
    return CDumbObject::OnNotify(sender, id, code, packet);
}

void CZV_Relation::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!id || id->toInt() != kRelationKey || (control && control->toInt() == kNotifyLoaded))
        return;
    CZV_Value* linked = GetLinkedPoint();
    const qint32 kind = GetIntProperty(kRelationKey);
    if (m_previousKind < 0 || !linked || kind == m_previousKind)
        return;
    if (CZV_Relation* partner = FindPartnerOn(linked, m_previousKind))
        partner->SetIntProperty(kRelationKey, InverseRelationKind(kind), kNotifyAlways);
    m_previousKind = kind;
}

void CZV_Relation::CreateAllCommunications()
{
    CDumbObject::CreateAllCommunications();
}

void CZV_Relation::Serialize(CArchive& archive)
{
    // An address names memory of one session only: written, it would make every save of the same
    // model differ and hand the file a pointer of this process; read back, it would name memory of
    // another one.  The file keeps the link as its path, and the address shows the value this
    // relation has found, however the read or write ends.
    const quint64 address = archive.IsLoading() ? 0 : GetULongLongProperty(kRelationLinkAddressKey);
    if (address != 0)
        SetULongLongProperty(kRelationLinkAddressKey, 0, kSilent);
    const auto showLinked = [this, &archive, address] {
        const quint64 shown = archive.IsLoading() ? ObjectAddress(m_linked.Get()) : address;
        if (GetULongLongProperty(kRelationLinkAddressKey) != shown)
            SetULongLongProperty(kRelationLinkAddressKey, shown, kSilent);
    };
    try {
        CDumbObject::Serialize(archive);
    } catch (...) {
        showLinked();
        throw;
    }
    showLinked();
}

void CZV_Relation::SerializeExtraData(CArchive& archive)
{
    CDumbObject::SerializeExtraData(archive);
    if (!archive.IsLoading())
        return;
    m_previousKind = GetIntProperty(kRelationKey);
    QString path = GetStringProperty(kRelationLinkPathKey);
    if (path.contains(QStringLiteral("ZV_Doc/"), Qt::CaseSensitive)) {
        path.remove(QStringLiteral("ZV_Doc/"), Qt::CaseSensitive);
        SetStringProperty(kRelationLinkPathKey, path, kSilent);
    }
}

void CZV_Relation::PrepareEditProperties(CEditProperties* dialog)
{
    CDumbObject::PrepareEditProperties(dialog);
    m_names = QStringList{tr("None")};
    m_paths = QStringList{QStringLiteral(" ")};
    CZV_Value* owner = GetOwnerValue();
    const qint32 ownerType = owner ? owner->GetValueType() : -1;
    static const char* const valueNames[] = {"Param", "State", "SD"};
    if (CSmartObject* model = CZV_ModelDocumentMarks::FindModel(this)) {
        const auto* cellTypes = dynamic_cast<CSmartObject*>(model->GetChild(QStringLiteral("AllCellTypes")));
        for (CDumbObject* c : cellTypes ? cellTypes->GetChildren() : QList<CDumbObject*>()) {
            auto* cellType = dynamic_cast<CZV_CellType*>(c);
            CSmartObject* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
            for (CDumbObject* p : profiles ? profiles->GetChildren() : QList<CDumbObject*>()) {
                auto* profile = dynamic_cast<CZV_CellTypeParameter*>(p);
                CSmartObject* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
                for (CDumbObject* pt : points ? points->GetChildren() : QList<CDumbObject*>()) {
                    auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(pt);
                    if (!point)
                        continue;
                    m_names.append(cellType->GetName() + QStringLiteral(" (") + cellType->GetStringProperty(kUserNameKey)
                                   + QStringLiteral("): ") + profile->GetName() + QStringLiteral(": ") + point->GetName());
                    if (ownerType >= 0 && ownerType <= 2) {
                        if (CDumbObject* value = point->GetChild(QString::fromLatin1(valueNames[ownerType])))
                            m_paths.append(BuildObjectPath(value));
                        else
                            m_paths.append(QString());
                    }
                }
            }
        }
    }
    if (g_linkNameEditor)
        g_linkNameEditor->SetItems(m_names);
    m_previousKind = GetIntProperty(kRelationKey);
    m_editKind = m_previousKind;
    m_editMultiplier = GetDoubleProperty(kMultiplierKey);
    m_editOffset = GetDoubleProperty(kOffsetKey);
}

void CZV_Relation::OnEditFinished()
{
    CDumbObject::OnEditFinished();
    CZV_Value* owner = GetOwnerValue();
    if (!owner)
        return;
    const qint32 i = qint32(m_names.indexOf(GetStringProperty(kRelationLinkNameKey)));
    const qint32 kind = GetIntProperty(kRelationKey);
    const double m = GetDoubleProperty(kMultiplierKey);
    const double c = GetDoubleProperty(kOffsetKey);
    if (i > 0 && i < m_paths.size()) {
        const auto* root = dynamic_cast<const CSmartObject*>(GetRoot());
        auto* found = root ? dynamic_cast<CZV_Value*>(root->FindObjectUsingPath(m_paths.at(i))) : nullptr;
        if (!found)
            return;
        if (!Invert(kind, m, c)) {
            // A linked relation comes with its inverse, which a multiplier of 0 does not have.
            LogMessage(QStringLiteral("Relation edit refused: a multiplier of 0 has no inverse relation. [%1]")
                           .arg(BuildObjectPath(this)),
                       kLogBasic);
            SetIntProperty(kRelationKey, m_editKind, kSilent);
            SetDoubleProperty(kMultiplierKey, m_editMultiplier, kSilent);
            SetDoubleProperty(kOffsetKey, m_editOffset, kSilent);
            return;
        }
        owner->SetRelation(found, kind, m, c, true);
        owner->ConstrainValue(owner->GetCurrentValue(), true);
        SetDoubleProperty(kRelationLinkValueKey, found->GetCurrentValue(), kNotifyWhenKeyNotifies);
    } else if (i == 0) {
        owner->SetRelationValue(GetDoubleProperty(kRelationLinkValueKey), kind, m, c);
    }
}
