// The properties block of archives and the exchange of remembered values with the application
// settings.
#include "SmartSystem/CPropertyManager.h"

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CScramble.h"
#include "SmartSystem/StreamValueBytes.h"

#include <QtCore/QDataStream>
#include <QtCore/QVarLengthArray>

namespace {

// The request that the application answers with its settings object.
constexpr qint64 kAppInfoRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 7;

const QString kPropertiesOpen = QStringLiteral("<Properties>");
const QString kPropertiesClose = QStringLiteral("</Properties>");
const QString kPropertyOpen = QStringLiteral("<Property>");
const QString kPropertyClose = QStringLiteral("</Property>");
const QString kNumProperties = QStringLiteral("NumProperties");
const QString kKeyItem = QStringLiteral("Key");
const QString kPropertyNameItem = QStringLiteral("PropertyName");
const QString kTypeItem = QStringLiteral("Type");
const QString kValueItem = QStringLiteral("Value");

// The longest byte-array value gathered with the rest of its properties block.
constexpr qsizetype kLargestGatheredArray = 4096;

bool IsPassword(const CPropertyRegisterItem* descriptor)
{
    return descriptor && descriptor->typeCode == PropertyType::Password;
}

// An empty value of the variant type a block names; no value for a number that names no type.
QVariant EmptyValueOfType(qint32 variantType)
{
    const QMetaType type(variantType);
    return type.isValid() ? QVariant(type) : QVariant();
}

// The source the archive holds for an owner's stored byte-array value (taken out of it), which
// the block writes in the value's place; empty when there is none.
CArchive::ByteSource TakeValueSource(CArchive& archive, const CPropertyManager* owner, qint32 key,
                                     const QVariant& value)
{
    if (!archive.HasPropertySources() || value.typeId() != QMetaType::QByteArray)
        return {};
    return archive.TakePropertySource(owner, key);
}

}  // namespace

// --- Properties block ------------------------------------------------------------------------------

QString CPropertyManager::EscapeLineBreaks(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1String("[n]"));
    text.replace(QLatin1Char('\r'), QLatin1String("[r]"));
    return text;
}

QString CPropertyManager::UnescapeLineBreaks(QString text)
{
    text.replace(QLatin1String("[n]"), QLatin1String("\n"));
    text.replace(QLatin1String("[r]"), QLatin1String("\r"));
    return text;
}

void CPropertyManager::SerializeProperties(CArchive& archive)
{
    if (archive.IsStoring())
        WritePropertiesBlock(archive);
    else
        ReadPropertiesBlock(archive);
}

void CPropertyManager::WritePropertiesBlock(CArchive& archive) const
{
    // A value of a key that no class registers has no name to be stored under, and a reader would
    // drop it anyway: such values are left out of the block, and so are the values of keys marked
    // as not stored.
    struct Written
    {
        qint32 key;
        const QVariant* value;
        const CPropertyRegisterItem* descriptor;
    };
    // On the stack for the few values nearly every object holds: a document writes thousands.
    QVarLengthArray<Written, 32> values;
    values.reserve(m_values.size());
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const qint32 key = m_values.KeyAt(i);
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
        if (descriptor && !descriptor->notStored)
            values.append(Written{key, &m_values.ValueAt(i), descriptor});
    }
    CArchive::CheckBlockCount(qint64(values.size()));

    if (archive.IsXml()) {
        archive.WriteLine(kPropertiesOpen);
        CArchive::RaiseIndent();
        archive.WriteRawLine(CArchive::WriteIntItem(kNumProperties, qint64(values.size())));
        for (const Written& stored : values) {
            const CPropertyRegisterItem* descriptor = stored.descriptor;
            // A value made by a source is gathered whole for its line of text.
            QVariant value = *stored.value;
            if (CArchive::ByteSource source = TakeValueSource(archive, this, stored.key, *stored.value))
                value = QVariant(CArchive::GatherSource(source));
            QString text = EscapeLineBreaks(FormatPropertyValue(stored.key, value, false));
            if (IsPassword(descriptor))
                text = CScramble::Scramble(text);
            archive.WriteLine(kPropertyOpen);
            CArchive::RaiseIndent();
            archive.WriteRawLine(CArchive::WriteStringItem(kKeyItem, QString::number(stored.key)));
            archive.WriteRawLine(CArchive::WriteStringItem(kPropertyNameItem, descriptor->keyName));
            archive.WriteRawLine(CArchive::WriteIntItem(kTypeItem, stored.value->typeId()));
            archive.WriteRawLine(CArchive::WriteStringItem(kValueItem, text));
            CArchive::LowerIndent();
            archive.WriteLine(kPropertyClose);
        }
        CArchive::LowerIndent();
        archive.WriteLine(kPropertiesClose);
        return;
    }

    if (!archive.TakesValueBytes()) {
        QDataStream& stream = *archive.GetDataStream();
        stream << qint16(values.size());
        for (const Written& stored : values) {
            stream << qint32(stored.key);
            if (CArchive::ByteSource source = TakeValueSource(archive, this, stored.key, *stored.value))
                archive.WriteByteArrayFrom(source);
            else if (IsPassword(stored.descriptor))
                archive.WriteVariant(QVariant(CScramble::Scramble(stored.value->toString())));
            else
                archive.WriteVariant(*stored.value);
        }
        return;
    }
    // The same bytes gathered in memory and written a run at a time: a value made by a source, or
    // of a type the gathering does not form, goes through the stream after what came before it.
    std::string& bytes = archive.BlockBytes();
    bytes.clear();
    zv::archive::AppendInt16(bytes, qint16(values.size()));
    const auto writeGathered = [&] {
        archive.WriteValueBytes(bytes);
        bytes.clear();
    };
    const auto writeValue = [&](const QVariant& value) {
        // A large byte array (a group's compressed rows) goes to the stream as it is, not copied
        // into the gathered bytes first.
        const bool large = value.typeId() == QMetaType::QByteArray
                           && static_cast<const QByteArray*>(value.constData())->size() > kLargestGatheredArray;
        if (large || !zv::archive::AppendVariant(bytes, value)) {
            writeGathered();
            archive.WriteVariant(value);
        }
    };
    for (const Written& stored : values) {
        zv::archive::AppendInt32(bytes, qint32(stored.key));
        if (CArchive::ByteSource source = TakeValueSource(archive, this, stored.key, *stored.value)) {
            writeGathered();
            archive.WriteByteArrayFrom(source);
            continue;
        }
        if (IsPassword(stored.descriptor))
            writeValue(QVariant(CScramble::Scramble(stored.value->toString())));
        else
            writeValue(*stored.value);
    }
    writeGathered();
}

void CPropertyManager::ReadPropertiesBlock(CArchive& archive)
{
    qint16 count = 0;
    if (archive.IsXml()) {
        archive.ExpectLine(kPropertiesOpen);
        // The count field is 16 bits wide in both forms.
        count = qint16(CArchive::ReadIntItem(kNumProperties, archive.ReadLine()));
    } else {
        count = archive.ReadInt16();
    }
    if (count < 0)
        throw CSerializeError::Set(CSerializeError::kNegativePropertyCount);

    // The block replaces the stored values; those of system-marked keys belong to the object.  The
    // keys are copied first (a removal is announced, and what hears it may change the values),
    // into the stack for the few keys an object stores.
    QVarLengthArray<qint32, 32> keys;
    for (qsizetype i = 0; i < m_values.size(); ++i)
        keys.append(m_values.KeyAt(i));
    for (const qint32 key : keys) {
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
        if (!descriptor || !descriptor->systemMark)
            RemovePropertyAnnounced(key);
    }

    for (qint16 i = 0; i < count; ++i) {
        if (archive.IsXml()) {
            archive.ReadLine();  // <Property>
            archive.ReadLine();  // Key: the key is taken from the name
            const qint32 key = KeyNameToId(CArchive::ReadStringItem(kPropertyNameItem, archive.ReadLine()));
            const qint32 variantType = CArchive::ReadIntItem(kTypeItem, archive.ReadLine());
            QString text = CArchive::ReadStringItem(kValueItem, archive.ReadLine());
            archive.ReadLine();  // </Property>
            const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
            if (!descriptor)
                continue;
            if (IsPassword(descriptor))
                text = CScramble::Unscramble(text);
            QVariant value = EmptyValueOfType(variantType);
            ParsePropertyValue(key, UnescapeLineBreaks(text), variantType, value, false);
            TakeReadValue(key, value);
        } else {
            const qint32 key = archive.ReadInt32();
            QVariant value = archive.ReadVariant();
            if (IsPassword(FindPropertyDescriptor(key)))
                value = QVariant(CScramble::Unscramble(value.toString()));
            TakeReadValue(key, value);
        }
    }

    if (archive.IsXml())
        archive.ExpectLine(kPropertiesClose);
}

void CPropertyManager::TakeReadValue(qint32 key, QVariant value)
{
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
    if (!descriptor || descriptor->systemMark)
        return;
    RemoveProperty(key);
    if (descriptor->typeCode != PropertyType::AnyValue && descriptor->defaultValue.isValid()
        && value.metaType() != descriptor->defaultValue.metaType()) {
        if (!value.convert(descriptor->defaultValue.metaType()))
            value = descriptor->defaultValue;
    }
    // A line or fill style no painter draws takes the default: painting casts the value to Qt's
    // enumeration of styles, which holds no other.
    const auto outside = [&value](int first, int last) { return value.toInt() < first || value.toInt() > last; };
    if ((descriptor->typeCode == PropertyType::LineStyle && outside(Qt::NoPen, Qt::CustomDashLine))
        || (descriptor->typeCode == PropertyType::FillStyle && outside(Qt::NoBrush, Qt::TexturePattern)))
        value = descriptor->defaultValue;
    StorePropertyValue(key, value);
    if (IsNotifying(key))
        NotifyPropertyChanged(key, true, kNotifyLoaded);
}

// --- Settings exchange -------------------------------------------------------------------------------

void CPropertyManager::CreateAllCommunications()
{
    ExchangeSettings(true, QString());
}

CAppInfo* CPropertyManager::GetSettingsObject()
{
    if (m_settingsObject)
        return m_settingsObject;
    CDataTransfer packet;
    if (!SendRequest(kAppInfoRequest, &packet))
        return nullptr;
    const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
    bool ok = false;
    const qulonglong address = answer ? answer->toULongLong(&ok) : 0;
    if (!ok || !address)
        return nullptr;
    // The application answers with its own settings object, which lives as long as it does.
    m_settingsObject = dynamic_cast<CAppInfo*>(reinterpret_cast<CCommonInterface*>(quintptr(address)));
    return m_settingsObject;
}

void CPropertyManager::ExchangeSettings(bool load, const QString& otherSettingsPath)
{
    const bool otherFile = !otherSettingsPath.isEmpty();
    const QList<CEditPropertyItem*> items = m_items;
    for (const CEditPropertyItem* item : items) {
        if (!m_items.contains(item) || !item->remembered)
            continue;
        const qint32 key = item->propertyId;
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
        if (!descriptor)
            continue;
        // Exported settings files are made to be passed on: passwords stay out of them.
        if (otherFile && IsPassword(descriptor))
            continue;
        CAppInfo* settings = GetSettingsObject();
        if (!settings)
            continue;
        const QString settingsKey = GetObjectPath() + QLatin1Char('_') + descriptor->keyName;
        const bool shared = item->sharedSettings;
        if (load) {
            QVariant value;
            if (otherFile) {
                settings->SetExportSettingsFolder(otherSettingsPath);
                value = settings->ImportAppSetting(settingsKey, QVariant());
            } else if (settings->ContainsAppSetting(settingsKey, CAppInfo::kKeyAsGiven, shared)) {
                value = settings->ReadAppSetting(settingsKey, QVariant(), true, CAppInfo::kKeyAsGiven, shared);
            }
            if (!value.isValid())
                continue;
            const QMetaType type(TypeCodeToVariantType(descriptor->typeCode));
            if (!type.isValid() || !value.canConvert(type) || !value.convert(type))
                continue;
            SetVariantProperty(key, value, kNotifyWhenKeyNotifies);
        } else {
            const QVariant value = GetPropertyValue(key);
            if (otherFile) {
                settings->SetExportSettingsFolder(otherSettingsPath);
                settings->ExportAppSetting(settingsKey, value);
            } else {
                settings->WriteAppSetting(settingsKey, value, true, CAppInfo::kKeyAsGiven, shared);
            }
        }
    }
}
