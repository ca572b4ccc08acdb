#include "ErrorHandling/CSmartLogEntry.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_PROPERTY_KEY(CSmartLogEntry::kLogDateKey, "LogDate", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartLogEntry::kLogDescriptionKey, "LogDescription", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartLogEntry::kLogMatchingCRCKey, "LogMatchingCRC", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartLogEntry::kLogMemoryKey, "LogMemory", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartLogEntry::kLogTimeKey, "LogTime", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CSmartLogEntry, CDumbObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CSmartLogEntry::kLogDateKey, QT_TRANSLATE_NOOP("CSmartLogEntry", "Date"),
     QT_TRANSLATE_NOOP("CSmartLogEntry", "Date log entry was added")},
    {CSmartLogEntry::kLogDescriptionKey, QT_TRANSLATE_NOOP("CSmartLogEntry", "Description"),
     QT_TRANSLATE_NOOP("CSmartLogEntry", "Log entry")},
    {CSmartLogEntry::kLogMatchingCRCKey, QT_TRANSLATE_NOOP("CSmartLogEntry", "Matching CRC"),
     QT_TRANSLATE_NOOP("CSmartLogEntry", "Indicates the status of the CRC for this log entry")},
    {CSmartLogEntry::kLogMemoryKey, QT_TRANSLATE_NOOP("CSmartLogEntry", "Used Memory(MB)"),
     QT_TRANSLATE_NOOP("CSmartLogEntry", "Current memory usage")},
    {CSmartLogEntry::kLogTimeKey, QT_TRANSLATE_NOOP("CSmartLogEntry", "Time"),
     QT_TRANSLATE_NOOP("CSmartLogEntry", "Time log entry was added")},
};

CFirstConstruction& firstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CSmartLogEntry::CSmartLogEntry() : CDumbObject()
{
    SetUpEntry();
}

CSmartLogEntry::CSmartLogEntry(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpEntry();
}

CSmartLogEntry::~CSmartLogEntry() = default;

void CSmartLogEntry::SetUpEntry()
{
    firstConstruction().Run([] {
        zv::ApplyKeyCaptions("CSmartLogEntry", kKeyTexts);
        // The cell of the check column shows no word; the table marks the row instead.
        if (CPropertyRegisterItem* matching = FindPropertyDescriptor(kLogMatchingCRCKey))
            matching->SetTextConversion(new CPropertyTextConversion(kLogMatchingCRCKey, QString(), QString()));
    });
    ClearProperties();
    for (const qint32 key : {kLogTimeKey, kLogDateKey, kLogDescriptionKey, kLogMemoryKey, kLogMatchingCRCKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

quint16 CSmartLogEntry::GetClassVersion() const { return 0; }

QPixmap CSmartLogEntry::GetClassIcon()
{
    return zv::ClassIcon<CSmartLogEntry>();
}

QString CSmartLogEntry::GetSourceFileName() { return QStringLiteral("ErrorHandling/"); }
