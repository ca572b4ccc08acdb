#include "Information/CInfoSection.h"

#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CUtils.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

#include <cmath>
#include <limits>
#include <typeinfo>

ZV_REGISTER_PROPERTY_KEY(CInfoSection::kFileBasedInformationKey, "FileBasedInformation", PropertyType::Switch, true);
// InFilter is the unit's key, registered with it.
ZV_REGISTER_PROPERTY_KEY(CInfoSection::kKeepInfoSectionKey, "KeepInfoSection", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CInfoSection, CSmartObject);

namespace {

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

void Describe(qint32 key, const QString& alias, const QString& prompt)
{
    if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key)) {
        descriptor->alias = alias;
        descriptor->prompt = prompt;
    }
}

}  // namespace

QPixmap DrawInformationIcon(const QColor& fill)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(fill.darker(150));
    painter.setBrush(fill);
    painter.drawEllipse(1, 1, 14, 14);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("i"));
    return pixmap;
}

CInfoSection::CInfoSection()
{
    SetUpSection();
}

CInfoSection::CInfoSection(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpSection();
}

void CInfoSection::SetUpSection()
{
    if (firstConstruction()) {
        Describe(kFileBasedInformationKey, tr("File-based Information"),
                 tr("Check if section has to do with file-based information as opposed to application or user "
                    "information."));
        Describe(kKeepInfoSectionKey, tr("Keep Info Section"),
                 tr("This is an information section we wish to save.  Don't automatically delete."));
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kFileBasedInformationKey))
            descriptor->editKind = CPropertyRegisterItem::NotEditable;
        firstConstruction() = false;
    }
    ClearProperties();
    for (const qint32 key : {kNameKey, kDescriptionKey, kKeepInfoSectionKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(kValueKey, 0, 1, QString());
    // Pick lists offer the section's units rather than the section.
    SetBoolProperty(kAddInsertOnChildrenKey, true, kSilent);
}

// --- Values ---------------------------------------------------------------------------------------

QVariant CInfoSection::StoredValueOf(const QVariant& value)
{
    if (value.typeId() != QMetaType::Double)
        return value;
    const double x = value.toDouble();
    if (CUtils::HasFraction(x))
        return value;
    const double whole = std::trunc(x);
    if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
        return value;
    return QVariant(qint32(whole));
}

CInformationUnit* CInfoSection::SetInformation(const QString& name, const QVariant& value,
                                               const QString& sectionName, const QString& description)
{
    const QVariant stored = StoredValueOf(value);
    CInformationUnit* unit = nullptr;
    if (m_refillNext >= 0 && m_refillDistinct && m_distinctFoundAt == m_unitListChanges
        && m_refillNext < GetChildCount() && !AreChildrenPending() && !name.contains(QLatin1Char('/'))) {
        // The unit due next carries the name exactly and no unit before it carries it in any
        // case: it is the one the search would find.
        auto* next = dynamic_cast<CInformationUnit*>(GetChildAt(m_refillNext));
        if (next && next->GetName() == name)
            unit = next;
    }
    if (!unit)
        unit = FindUnitIn(this, name);
    if (m_refillNext >= 0 && unit != nullptr && unit == GetChildAt(m_refillNext)
        && RefillUnit(unit, name, stored, sectionName, description)) {
        ++m_refillNext;
        AnnounceUnit(unit);
        return unit;
    }
    if (m_refillNext >= 0 && (!unit || unit->GetParent() != this || IndexOfChild(unit) >= m_refillNext)) {
        // A unit a new section would not hold yet: the rest of the old units go.
        EndRefill();
        unit = FindUnitIn(this, name);
    }
    // Only the section's own units are set here; a link section's target sets its own.
    if (unit && unit->GetParent() == this) {
        SetUnitInformation(unit, stored, description);
        return unit;
    }
    unit = AppendNewChild(this, new CInformationUnit(name, stored, sectionName, description));
    AnnounceUnit(unit);
    return unit;
}

void CInfoSection::SetUnitInformation(CInformationUnit* unit, const QVariant& stored, const QString& description)
{
    unit->SetVariantProperty(kValueKey, stored, kNotifyWhenKeyNotifies);
    unit->SetStringProperty(kDescriptionKey, description, kNotifyWhenKeyNotifies);
    AnnounceUnit(unit);
}

CInformationUnit* CInfoSection::MergeInformationUnit(CInformationUnit* source)
{
    if (!source)
        return nullptr;
    CInformationUnit* unit = FindUnitIn(this, source->GetName());
    if (unit && unit->GetParent() == this) {
        if (unit != source) {
            unit->SetVariantProperty(kValueKey, source->GetPropertyValue(kValueKey), kNotifyWhenKeyNotifies);
            unit->SetStringProperty(kDescriptionKey, source->GetStringProperty(kDescriptionKey),
                                    kNotifyWhenKeyNotifies);
        }
    } else {
        auto* copy = new CInformationUnit;
        copy->CopyFrom(source);
        unit = AppendNewChild(this, copy);
    }
    AnnounceUnit(unit);
    return unit;
}

void CInfoSection::AnnounceUnit(CInformationUnit* unit)
{
    if (!unit)
        return;
    // A unit that was just set is current whether or not anybody hears of it.
    unit->SetCurrent(true);
    if (!GetParent() || !m_announce)
        return;
    CDataTransfer packet;
    unit->FillChangePacket(packet);
    Notify(INFO_UNIT_CHANGED, kNotifyPlain, &packet);
    if (CSmartObject* collection = GetParentObject(); collection && IsLiveObject(unit))
        collection->Notify(INFO_UNIT_CHANGED, kNotifyPlain, &packet);
}

// --- Standing in for a new section ----------------------------------------------------------------

namespace {

// The stored values of a unit and of a section just made, counted once.
qsizetype NewUnitValueCount()
{
    static const qsizetype count =
        CInformationUnit(QStringLiteral("n"), QVariant(0), QStringLiteral("s"), QStringLiteral("d")).StoredValueCount();
    return count;
}

qsizetype NewSectionValueCount()
{
    static const qsizetype count = CInfoSection(QStringLiteral("s"), QStringLiteral("d")).StoredValueCount();
    return count;
}

}  // namespace

bool CInfoSection::CanStandInForNewSection() const
{
    if (m_announce || GetBoolProperty(kKeepInfoSectionKey) || !GetNotifyItems().isEmpty())
        return false;
    for (CDumbObject* child : GetChildren()) {
        // Plain units, the common kind, without the cast.
        const auto* unit = child && typeid(*child) == typeid(CInformationUnit)
                               ? static_cast<const CInformationUnit*>(child)
                               : dynamic_cast<const CInformationUnit*>(child);
        if (!unit || !unit->GetNotifyItems().isEmpty() || (m_unitMayBeWatched && unit->IsWatched()))
            return false;
    }
    // Every unit was asked: none is watched.
    m_unitMayBeWatched = false;
    return true;
}

bool CInfoSection::BeginRefill()
{
    // The section's own values as a new section's: its value is set by whoever fills it.
    StorePropertyValue(kDescriptionKey, tr("Information Section"));
    if (StoredValueCount() > NewSectionValueCount())
        RemoveProperty(kValueKey);
    if (StoredValueCount() != NewSectionValueCount() || GetStringProperty(kUserNameKey) != GetName())
        return false;
    m_refillNext = 0;
    m_refillDistinct = ResolveLinkTarget(this) == this && UnitNamesDistinct();
    return true;
}

bool CInfoSection::UnitNamesDistinct()
{
    if (m_distinctFoundAt == m_unitListChanges)
        return m_unitNamesDistinct;
    // Distinct when the search ignoring case finds every unit by its own name: no unit before it
    // carries the name in another case.
    bool distinct = true;
    for (CDumbObject* child : GetChildren()) {
        const QString name = child->GetName();
        if (name.contains(QLatin1Char('/')) || FindChildIgnoringCase(name) != child) {
            distinct = false;
            break;
        }
    }
    m_unitNamesDistinct = distinct;
    m_distinctFoundAt = m_unitListChanges;
    return distinct;
}

void CInfoSection::EndRefill()
{
    if (m_refillNext < 0)
        return;
    const qint32 keep = m_refillNext;
    m_refillNext = -1;
    for (qint32 i = GetChildCount() - 1; i >= keep; --i) {
        i = qMin(i, GetChildCount() - 1);
        if (i < keep)
            break;
        RemoveChild(GetChildAt(i));
    }
}

bool CInfoSection::RefillUnit(CInformationUnit* unit, const QString& name, const QVariant& stored,
                              const QString& sectionName, const QString& description)
{
    if (unit->GetName() != name || unit->GetStringProperty(kUserNameKey) != name || (m_unitMayBeWatched && unit->IsWatched())
        || !unit->GetNotifyItems().isEmpty()
        || unit->StoredValueCount() != NewUnitValueCount())
        return false;
    // Stored as given, type included, as a new unit holds them; nobody hears of it, as of a new unit.
    unit->StorePropertyValue(kValueKey, stored);
    unit->StorePropertyValue(kDescriptionKey, description);
    unit->StorePropertyValue(CInformationUnit::kSectionNameKey, sectionName);
    return unit->StoredValueCount() == NewUnitValueCount();
}

// --- Finding --------------------------------------------------------------------------------------

CInformationUnit* CInfoSection::FindUnitIn(CLinkageSystem* holder, const QString& name)
{
    const CSmartObject* target = dynamic_cast<const CSmartObject*>(ResolveLinkTarget(holder));
    if (!target)
        return nullptr;
    // Through the target's index of names ignoring case, which reads a "/" as the "\" that child
    // names hold: a section of thousands of keywords is filled one unit at a time.
    return dynamic_cast<CInformationUnit*>(target->FindChildIgnoringCase(name));
}

CInformationUnit* CInfoSection::FindInformationUnit(const QString& name)
{
    return FindUnitIn(this, name);
}

// --- Clearing and watching ------------------------------------------------------------------------

void CInfoSection::DeleteUserDeletableUnits()
{
    RemoveChildren(true);
}

void CInfoSection::ClearValues()
{
    const bool keep = GetBoolProperty(kKeepInfoSectionKey);
    CLiveSnapshot<CDumbObject>(GetChildren())
        .ForEach([this](CDumbObject* child) { return child->GetParent() == this; },
                 [keep](CDumbObject* child) {
                     if (auto* unit = dynamic_cast<CInformationUnit*>(child)) {
                         unit->SetCurrent(false);
                         if (!keep)
                             unit->SetStringProperty(kValueKey, QString(), kNotifyWhenKeyNotifies);
                     }
                     return false;
                 });
}

void CInfoSection::WatchInformationUnit(CCommonInterface* observer, const QString& name)
{
    if (!observer)
        return;
    if (CInformationUnit* unit = FindInformationUnit(name)) {
        if (CEditPropertyItem* item = unit->FindPropertyItem(kValueKey)) {
            item->notifyChanges = true;
            // The unit may sit in the section this one links to.
            if (auto* holder = dynamic_cast<CInfoSection*>(unit->GetParent()))
                holder->m_unitMayBeWatched = true;
        }
        observer->CIRegisterNotify(unit, INFO_UNIT_CHANGED, kAliasSameAsId, kDefaultPriority);
        unit->AnnounceValue();
    }
    const auto* object = dynamic_cast<const CLinkageSystem*>(observer);
    CLinkageSystem* parent = object ? object->GetParent() : nullptr;
    if (parent && !HasNotify(parent, INFO_UNIT_ADDED))
        parent->CIRegisterNotify(this, INFO_UNIT_ADDED, kAliasSameAsId, kDefaultPriority);
}

// --- Hooks ------------------------------------------------------------------------------------------

void CInfoSection::OnChildAdded(CDumbObject* child)
{
    ++m_unitListChanges;
    // A unit watched elsewhere stays watched here.
    if (auto* unit = dynamic_cast<CInformationUnit*>(child); unit && unit->IsWatched())
        m_unitMayBeWatched = true;
    CAllInformation::ForgetUnitIndexes();
    CSmartObject::OnChildAdded(child);
    if (!GetParent() || !m_announce)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Info Unit"), ObjectAddress(child));
    Notify(INFO_UNIT_ADDED, kNotifyPlain, &packet);
}

bool CInfoSection::CanAddChild(CDumbObject* candidate)
{
    return IsKindOf(candidate, CInformationUnit::s_classId);
}

void CInfoSection::OnChildRemoved(CDumbObject* child)
{
    ++m_unitListChanges;
    CAllInformation::ForgetUnitIndexes();
    // Whoever watches the unit is left with an empty value rather than a departed one.
    if (auto* unit = dynamic_cast<CInformationUnit*>(child); unit && unit->IsWatched())
        unit->SetStringProperty(kValueKey, QString(), kNotifyWhenKeyNotifies);
    CSmartObject::OnChildRemoved(child);
}

void CInfoSection::MoveChild(CDumbObject* a, CDumbObject* b, bool notify, bool refresh)
{
    ++m_unitListChanges;
    CAllInformation::ForgetUnitIndexes();
    CSmartObject::MoveChild(a, b, notify, refresh);
}

void CInfoSection::NotifyChildrenChanged()
{
    ++m_unitListChanges;
    CAllInformation::ForgetUnitIndexes();
    CSmartObject::NotifyChildrenChanged();
}

void CInfoSection::OnStoredNameChanged()
{
    CSmartObject::OnStoredNameChanged();
    CAllInformation::ForgetUnitIndexes();
}

void CInfoSection::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    if (!editor)
        return;
    constexpr quint32 kHelpOnly = 0x80;
    editor->SetButtonStates(kHelpOnly);
    editor->SetTitle(GetStringProperty(kUserNameKey) + tr(" Information"));
}

QPixmap CInfoSection::GetClassIcon()
{
    return zv::ClassIcon<CInfoSection>([] { return DrawInformationIcon(QColor(70, 130, 180)); });
}

QString CInfoSection::GetSourceFileName()
{
    return QStringLiteral("InfoSection");
}
