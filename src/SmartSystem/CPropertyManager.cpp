#include "SmartSystem/CPropertyManager.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/PropertyDescriptorCache.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <atomic>

ZV_REGISTER_CLASS(CPropertyManager, CIdentificationSystem);

namespace {

const QString& pendingSeparator()
{
    static const QString separator = QStringLiteral("\t");
    return separator;
}

bool typeAnnounces(quint32 type)
{
    return type == CPropertyManager::kNotifyAlways || type == CPropertyManager::kNotifyPartnersOnly
        || type == CPropertyManager::kNotifyLoaded || type == CPropertyManager::kNotifyEdited;
}

// The last value stamp drawn (see GetValueStamp); objects are made and changed on several threads.
std::atomic<quint64> lastValueStamp{0};

quint64 NextValueStamp()
{
    return lastValueStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

CPropertyDescriptorCache& descriptorCache()
{
    static CPropertyDescriptorCache cache;
    return cache;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CPropertyManager::CPropertyManager() : m_valueStamp(NextValueStamp())
{
    // Font defaults can only be built once the application object exists, so font keys wait in
    // the queue until a property store is made.  Checking the queue on every construction, not
    // only the first, also registers a font key whose static initialiser happened to run after a
    // store was made.
    if (!PendingFontKeys().isEmpty())
        RegisterPendingFontKeys();
}

CPropertyManager::~CPropertyManager()
{
    qDeleteAll(m_items);
}

// --- Key registry ---------------------------------------------------------------------------------

QHash<qint32, CPropertyRegisterItem*>& CPropertyManager::GetKeyRegistry()
{
    // Created on first use, so keys may be registered from any source file before main.  The
    // descriptors are freed by ReleasePropertyRegistry at shutdown, not by the exit handlers: they
    // hold fonts and Qt objects that must go while the application object still exists.
    static QHash<qint32, CPropertyRegisterItem*> registry;
    return registry;
}

qint32 CPropertyManager::RegisterPropertyKey(QString keyName, qint32 typeCode, QVariant defaultValue)
{
    const qint32 id = KeyNameToId(keyName);
    auto& registry = GetKeyRegistry();
    if (!registry.contains(id))
        registry.insert(id, new CPropertyRegisterItem(keyName, typeCode, defaultValue));
    return id;
}

qint32 CPropertyManager::RegisterFontPropertyKey(QString keyName, qint32 typeCode, QString defaultText)
{
    PendingFontKeys().append(keyName + pendingSeparator() + QString::number(typeCode) + pendingSeparator() + defaultText);
    return KeyNameToId(keyName);
}

QStringList& CPropertyManager::PendingFontKeys()
{
    static QStringList pending;
    return pending;
}

QFont CPropertyManager::FontFromDefaultText(const QString& text)
{
    static const QRegularExpression expression(QStringLiteral(
        R"(^QFont\((("[^"\[\]]+(\[[^"\[\]]+\])?")(,(-?\d{1,3})(,((\d{1,2})|QFont::(Light|Normal|DemiBold|Bold|Black))(,(true|false))?)?)?)?\)$)"));
    // Blanks go outside the quotes; inside, a family name keeps its words ("Arial Black"), each
    // run of blanks read as one space and none at either end.
    QString compact;
    compact.reserve(text.size());
    bool quoted = false;
    bool pendingBlank = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            pendingBlank = false;
            compact += c;
        } else if (c.isSpace()) {
            pendingBlank = quoted && !compact.endsWith(QLatin1Char('"'));
        } else {
            if (pendingBlank)
                compact += QLatin1Char(' ');
            pendingBlank = false;
            compact += c;
        }
    }
    const QRegularExpressionMatch match = expression.match(compact);
    if (!match.hasMatch() || match.captured(0) == QLatin1String("QFont()"))
        return QFont();

    const QString quotedFamily = match.captured(2);
    const QString family = quotedFamily.mid(1, quotedFamily.size() - 2);
    bool ok = false;
    int pointSize = match.captured(5).toInt(&ok);
    if (!ok)
        pointSize = -1;
    int weight = -1;
    if (match.hasCaptured(8)) {
        weight = match.captured(8).toInt(&ok);
        if (!ok)
            weight = -1;
    } else {
        static const QHash<QString, int> named = {{QStringLiteral("Light"), QFont::Light},
                                                  {QStringLiteral("Normal"), QFont::Normal},
                                                  {QStringLiteral("DemiBold"), QFont::DemiBold},
                                                  {QStringLiteral("Bold"), QFont::Bold},
                                                  {QStringLiteral("Black"), QFont::Black}};
        weight = named.value(match.captured(9), -1);
    }
    const bool italic = match.captured(11) == QLatin1String("true");
    return QFont(family, pointSize, weight, italic);
}

void CPropertyManager::RegisterPendingFontKeys()
{
    QStringList& pending = PendingFontKeys();
    for (const QString& line : std::as_const(pending)) {
        const QStringList parts = line.split(pendingSeparator(), Qt::KeepEmptyParts);
        const QString name = parts.value(0);
        bool ok = false;
        qint32 code = parts.value(1).toInt(&ok);
        if (!ok)
            code = 0;
        QVariant defaultValue;
        if (code == PropertyType::Font)
            defaultValue = FontFromDefaultText(parts.value(2));
        RegisterPropertyKey(name, code, defaultValue);
    }
    pending.clear();
}

qint32 CPropertyManager::KeyNameToId(const QString& name)
{
    return static_cast<qint32>(Crc32OfString(name));
}

CPropertyRegisterItem* CPropertyManager::FindPropertyDescriptor(qint32 id)
{
    static QHash<qint32, CPropertyRegisterItem*>* const registry = &GetKeyRegistry();
    static CPropertyDescriptorCache& cache = descriptorCache();
    if (CPropertyRegisterItem* known = cache.Find(id))
        return known;
    CPropertyRegisterItem* descriptor = registry->value(id, nullptr);
    // Only a descriptor registered under its own key's identifier is remembered.
    if (descriptor && descriptor->keyId == id)
        cache.Remember(descriptor);
    return descriptor;
}

bool CPropertyManager::IsRegisteredKey(qint32 id)
{
    return FindPropertyDescriptor(id) != nullptr;
}

qint32 CPropertyManager::TypeCodeToVariantType(qint32 typeCode)
{
    switch (typeCode) {
    case PropertyType::Text:
    case PropertyType::FilePath:
    case PropertyType::Password:
    case PropertyType::AnyValue:
    case PropertyType::WebAddress:
        return QMetaType::QString;
    case PropertyType::Integer:
    case PropertyType::LineStyle:
    case PropertyType::FillStyle:
    case PropertyType::Choice:
        return QMetaType::Int;
    case PropertyType::Switch:
        return QMetaType::Bool;
    case PropertyType::UnsignedInteger:
    case PropertyType::Colour:
        return QMetaType::UInt;
    case PropertyType::Real:
        return QMetaType::Double;
    case PropertyType::Rectangle:
        return QMetaType::QRect;
    case PropertyType::Point:
        return QMetaType::QPoint;
    case PropertyType::RealRectangle:
        return QMetaType::QRectF;
    case PropertyType::RealPoint:
        return QMetaType::QPointF;
    case PropertyType::Font:
        return QMetaType::QFont;
    case PropertyType::RealSize:
        return QMetaType::QSizeF;
    case PropertyType::ByteArray:
        return QMetaType::QByteArray;
    case PropertyType::Integer64:
        return QMetaType::LongLong;
    case PropertyType::UnsignedInteger64:
        return QMetaType::ULongLong;
    default:
        return QMetaType::UnknownType;
    }
}

void CPropertyManager::ReleasePropertyRegistry()
{
    auto& registry = GetKeyRegistry();
    descriptorCache().Clear();
    qDeleteAll(registry);
    registry.clear();
    CIdentificationSystem::ReleaseClassRegistry();
}

// --- Reading --------------------------------------------------------------------------------------

const QVariant* CPropertyManager::FindStoredValue(qint32 id) const
{
    const qsizetype at = m_values.IndexOf(id);
    return at >= 0 ? &m_values.ValueAt(at) : nullptr;
}

const QVariant& CPropertyManager::GetPropertyValue(qint32 id) const
{
    if (const QVariant* stored = FindStoredValue(id))
        return *stored;
    if (const CEditPropertyItem* item = FindPropertyItem(id); item && item->value.isValid())
        return item->value;
    if (const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id))
        return descriptor->defaultValue;
    static const QVariant none;
    return none;
}

const QVariant& CPropertyManager::GetPropertyValueByName(const QString& keyName) const
{
    return GetPropertyValue(KeyNameToId(keyName));
}

bool CPropertyManager::HasProperty(qint32 id) const
{
    return FindStoredValue(id) != nullptr;
}

QList<qint32> CPropertyManager::GetStoredKeys() const
{
    QList<qint32> keys;
    keys.reserve(m_values.size());
    for (qsizetype i = 0; i < m_values.size(); ++i)
        keys.append(m_values.KeyAt(i));
    return keys;
}

QString CPropertyManager::GetStringProperty(qint32 id) const { return GetPropertyValue(id).toString(); }
QByteArray CPropertyManager::GetByteArrayProperty(qint32 id) const { return GetPropertyValue(id).toByteArray(); }
QFont CPropertyManager::GetFontProperty(qint32 id) const { return qvariant_cast<QFont>(GetPropertyValue(id)); }
QPointF CPropertyManager::GetPointFProperty(qint32 id) const { return GetPropertyValue(id).toPointF(); }
QRect CPropertyManager::GetRectProperty(qint32 id) const { return GetPropertyValue(id).toRect(); }
QSizeF CPropertyManager::GetSizeFProperty(qint32 id) const { return GetPropertyValue(id).toSizeF(); }
QVariant CPropertyManager::GetVariantProperty(qint32 id) const { return GetPropertyValue(id); }
bool CPropertyManager::GetBoolProperty(qint32 id) const { return GetPropertyValue(id).toBool(); }
double CPropertyManager::GetDoubleProperty(qint32 id) const { return GetPropertyValue(id).toDouble(); }
qint32 CPropertyManager::GetIntProperty(qint32 id) const { return GetPropertyValue(id).toInt(); }
qint64 CPropertyManager::GetLongLongProperty(qint32 id) const { return GetPropertyValue(id).toLongLong(); }
quint64 CPropertyManager::GetULongLongProperty(qint32 id) const { return GetPropertyValue(id).toULongLong(); }
quint32 CPropertyManager::GetUIntProperty(qint32 id) const { return GetPropertyValue(id).toUInt(); }

// --- Writing --------------------------------------------------------------------------------------

void CPropertyManager::SetByteArrayProperty(qint32 id, const QByteArray& value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetFontProperty(qint32 id, const QFont& value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetPointFProperty(qint32 id, const QPointF& value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetRectProperty(qint32 id, const QRect& value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetRectFProperty(qint32 id, const QRectF& value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetStringProperty(qint32 id, const QString& value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetVariantProperty(qint32 id, const QVariant& value, quint32 type) { SetValue(id, value, type); }
void CPropertyManager::SetIntProperty(qint32 id, qint32 value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetUIntProperty(qint32 id, quint32 value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetDoubleProperty(qint32 id, double value, quint32 type) { SetValue(id, QVariant(value), type); }
void CPropertyManager::SetLongLongProperty(qint32 id, qint64 value, quint32 type) { SetValue(id, QVariant(qlonglong(value)), type); }
void CPropertyManager::SetULongLongProperty(qint32 id, quint64 value, quint32 type) { SetValue(id, QVariant(qulonglong(value)), type); }
void CPropertyManager::SetBoolProperty(qint32 id, bool value, quint32 type) { SetValue(id, QVariant(value), type); }

void CPropertyManager::SetValue(qint32 id, const QVariant& value, quint32 type)
{
    if (type == kNotifyWhenKeyNotifies || type == kNotifyLoaded || type == kNotifyEdited) {
        if (!IsNotifying(id))
            type = kSilent;
        else if (type == kNotifyWhenKeyNotifies)
            type = kNotifyAlways;
    }
    bool changed = true;
    const qsizetype at = m_values.LowerBound(id);
    if (at < m_values.size() && m_values.KeyAt(at) == id) {
        if (m_values.ValueAt(at) == value)
            changed = false;
        else
            m_values.ValueAt(at) = value;
    } else {
        m_values.InsertAt(at, id, value);
    }
    if (changed) {
        m_modified = true;
        StoredValueChanged(id);
    }
    if (typeAnnounces(type))
        NotifyPropertyChanged(id, changed, type);
}

void CPropertyManager::StorePropertyValue(qint32 id, const QVariant& value)
{
    const qsizetype at = m_values.LowerBound(id);
    bool changed = true;
    if (at < m_values.size() && m_values.KeyAt(at) == id) {
        changed = m_values.ValueAt(at) != value;
        m_values.ValueAt(at) = value;
    } else {
        m_values.InsertAt(at, id, value);
    }
    if (changed)
        StoredValueChanged(id);
    else
        m_valueStamp = NextValueStamp();  // an equal value of another type is still another value
}

void CPropertyManager::StoredValueChanged(qint32 id)
{
    m_valueStamp = NextValueStamp();
    if (id == CLinkageSystem::kNameKey)
        OnStoredNameChanged();
}

void CPropertyManager::OnStoredNameChanged() {}

bool CPropertyManager::IsNotifying(qint32 id) const
{
    if (const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(id); descriptor && descriptor->notifyChanges)
        return true;
    const CEditPropertyItem* item = FindPropertyItem(id);
    return item && item->notifyChanges;
}

void CPropertyManager::NotifyPropertyChanged(qint32 id, bool changed, quint32 type)
{
    // A change for the partners alone reaches nobody when no partner is linked: no packet then.
    if (type == kNotifyPartnersOnly && GetNotifyItems().isEmpty())
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), id);
    packet.SetArg(QStringLiteral("PropChanged"), changed);
    packet.SetArg(QStringLiteral("NotifyControl"), qint32(type));
    packet.SetArg(QStringLiteral("PropValue"), GetPropertyValue(id));
    packet.SetArg(QStringLiteral("PropObjectName"), GetName());
    Notify(PROPERTY_CHANGED, CCommonInterface::kNotifyPlain, &packet);
    if (type != kNotifyPartnersOnly)
        OnPropertyChanged(&packet);
}

void CPropertyManager::NotifyPropertyState(qint32 id, bool enabled)
{
    NotifyItemFlag(id, &CEditPropertyItem::enabled, enabled, QStringLiteral("PropState"), PROPERTY_STATE_CHANGED);
}

void CPropertyManager::NotifyPropertyVisible(qint32 id, bool visible)
{
    NotifyItemFlag(id, &CEditPropertyItem::visible, visible, QStringLiteral("PropVisible"), PROPERTY_VISIBILITY_CHANGED);
}

void CPropertyManager::NotifyItemFlag(qint32 id, bool CEditPropertyItem::*flag, bool value, const QString& entry,
                                      qint64 notification)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("PropID"), id);
    packet.SetArg(entry, value);
    if (CEditPropertyItem* item = FindPropertyItem(id))
        item->*flag = value;
    Notify(notification, CCommonInterface::kNotifyPlain, &packet);
}

bool CPropertyManager::RemoveProperty(qint32 id)
{
    const qsizetype at = m_values.IndexOf(id);
    if (at < 0)
        return false;
    m_values.EraseAt(at);
    StoredValueChanged(id);
    return true;
}

bool CPropertyManager::RemovePropertyAnnounced(qint32 id)
{
    const qsizetype at = m_values.IndexOf(id);
    if (at < 0)
        return false;
    const bool notifies = IsNotifying(id);
    const QVariant removed = notifies ? m_values.ValueAt(at) : QVariant();
    m_values.EraseAt(at);
    StoredValueChanged(id);
    if (notifies)
        NotifyPropertyChanged(id, GetPropertyValue(id) != removed, kNotifyLoaded);
    return true;
}

void CPropertyManager::CopyPropertiesFrom(const CPropertyManager* source)
{
    if (!source)
        return;
    // A snapshot: change handlers may touch the source (or this object, when it is the source).
    std::vector<std::pair<qint32, QVariant>> values;
    values.reserve(size_t(source->m_values.size()));
    for (qsizetype i = 0; i < source->m_values.size(); ++i)
        values.emplace_back(source->m_values.KeyAt(i), source->m_values.ValueAt(i));
    for (const auto& [key, value] : values) {
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
        if (!descriptor || descriptor->systemMark || descriptor->notStored)
            continue;
        QVariant copy = value;
        // A default without type gives nothing to convert to; the value is taken as it is.
        if (descriptor->typeCode != PropertyType::AnyValue && descriptor->defaultValue.isValid()
            && copy.metaType() != descriptor->defaultValue.metaType())
            copy.convert(descriptor->defaultValue.metaType());
        SetVariantProperty(key, copy, kNotifyLoaded);
    }
}

void CPropertyManager::RestorePropertiesFrom(const CPropertyManager* savedCopy)
{
    if (!savedCopy)
        return;
    const QList<qint32> keys = GetStoredKeys();
    for (const qint32 key : keys) {
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
        if (descriptor && (descriptor->systemMark || descriptor->keepOnCancel))
            continue;
        const QVariant* saved = savedCopy->FindStoredValue(key);
        if (!saved) {
            RemovePropertyAnnounced(key);
            continue;
        }
        const QVariant* current = FindStoredValue(key);
        if (!current || *current == *saved)
            continue;
        StorePropertyValue(key, *saved);
        if (IsNotifying(key))
            NotifyPropertyChanged(key, true, kNotifyAlways);
    }
}

void CPropertyManager::StoreEffectiveValues()
{
    const QList<CEditPropertyItem*> items = m_items;
    for (const CEditPropertyItem* item : items) {
        if (item->kind != CEditPropertyItem::PropertyRow && item->kind != CEditPropertyItem::ActionRow)
            continue;
        if (HasProperty(item->propertyId))
            continue;
        const CEditPropertyItem* newest = FindPropertyItem(item->propertyId);
        if (newest && newest->value.isValid()) {
            SetVariantProperty(item->propertyId, newest->value, kSilent);
        } else {
            const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(item->propertyId);
            SetVariantProperty(item->propertyId, descriptor ? descriptor->defaultValue : QVariant(), kSilent);
        }
    }
}

void CPropertyManager::ResetItemsToRegisteredDefaults()
{
    const QList<CEditPropertyItem*> items = m_items;
    for (const CEditPropertyItem* item : items) {
        if (item->kind != CEditPropertyItem::PropertyRow)
            continue;
        if (const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(item->propertyId))
            SetVariantProperty(item->propertyId, descriptor->defaultValue, kNotifyWhenKeyNotifies);
    }
}

// --- Messages -------------------------------------------------------------------------------------

bool CPropertyManager::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == GET_PROPERTY_VALUE && packet) {
        if (const QVariant* name = packet->GetArg(QStringLiteral("PropName"))) {
            const qint32 key = KeyNameToId(name->toString());
            if (const QVariant* stored = FindStoredValue(key)) {
                packet->SetArg(QStringLiteral("Value"), *stored);
                return true;
            }
        }
    }
    return CIdentificationSystem::ProcessRequest(sender, id, packet);
}

bool CPropertyManager::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == PROPERTY_CHANGED) {
        OnPropertyChanged(packet);
        return true;
    }
    if (id == SAVE_SETTINGS || id == LOAD_SETTINGS) {
        const QVariant* other = packet ? packet->GetArg(QStringLiteral("OtherSettingsPath")) : nullptr;
        if (id == SAVE_SETTINGS)
            ExchangeSettings(false, other ? other->toString() : QString());
        else if (other)
            ExchangeSettings(true, other->toString());
        return false;
    }
    if (id == SYSTEM_LOCKED)
        ApplyLockState(true);
    else if (id == SYSTEM_UNLOCKED)
        ApplyLockState(false);
    return false;
}

void CPropertyManager::ApplyLockState(bool locked)
{
    const QList<CEditPropertyItem*> items = m_items;
    for (CEditPropertyItem* item : items) {
        if (item->kind != CEditPropertyItem::PropertyRow || !item->takesPartInSystemLock)
            continue;
        if (locked) {
            item->savedEnabledState = item->enabled ? 1 : 0;
            NotifyPropertyState(item->propertyId, false);
        } else if (item->savedEnabledState != CEditPropertyItem::kNoSavedState) {
            NotifyPropertyState(item->propertyId, item->savedEnabledState == 1);
        }
    }
}

void CPropertyManager::OnPropertyChanged(CDataTransfer*) {}

bool CPropertyManager::CopyMarkedPropertiesTo(CPropertyManager* target)
{
    if (!target)
        return false;
    target->EnsureEditRows();
    bool anyOnTarget = false;
    for (const CEditPropertyItem* item : std::as_const(m_items)) {
        if (!item->marked)
            continue;
        const CEditPropertyItem* targetItem = target->FindPropertyItem(item->propertyId);
        if (!targetItem)
            continue;
        anyOnTarget = true;
        if (targetItem->lockState != CEditPropertyItem::Locked)
            target->SetVariantProperty(item->propertyId, GetPropertyValue(item->propertyId), kNotifyWhenKeyNotifies);
    }
    return anyOnTarget;
}
