#include "StateModel/Maps/CSmartOstrelFile.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Maps/CSmartTSNE.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <vector>

using F = CSmartOstrelFile;

ZV_REGISTER_PROPERTY_KEY(F::kActivateKey, "SOF_Activate", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(F::kFileNameKey, "SOF_FileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(F::kGroupNameKey, "SOF_GroupName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(F::kFileColorKey, "SOF_FileColor", PropertyType::Colour, 0xFFFF0000u);
ZV_REGISTER_PROPERTY_KEY(F::kGroupColorKey, "SOF_GroupColor", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(F::kFileIDKey, "SOF_FileID", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(F::kNumEventsKey, "SOF_NumEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(F::kNumMeasurementsKey, "SOF_NumMeasurements", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(F::kNumInfoKey, "SOF_NumInfo", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(F::kMeasurementNamesKey, "SOF_MeasurementNames", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(F::kInputDataKey, "SOF_InputData", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(F::kEventInfoKey, "SOF_EventInfo", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(F::kMappedDataKey, "SOF_MappedData", PropertyType::ByteArray, QByteArray());

ZV_REGISTER_CLASS(CSmartOstrelFile, CSmartObject);

namespace {

#define SOF_TEXT(text) QT_TRANSLATE_NOOP("CSmartOstrelFile", text)

constexpr zv::KeyCaption kFileTexts[] = {
    {F::kActivateKey, SOF_TEXT("Activate"), SOF_TEXT("Check to activate the Ostrel' file.")},
    {F::kFileNameKey, SOF_TEXT("File Name"), SOF_TEXT("File Name")},
    {F::kGroupNameKey, SOF_TEXT("Group Name"), SOF_TEXT("Group Name")},
    {F::kFileColorKey, SOF_TEXT("File Color"), SOF_TEXT("Color associated with a file.")},
    {F::kGroupColorKey, SOF_TEXT("Group Color"), SOF_TEXT("Color associated with a group of files.")},
    {F::kFileIDKey, SOF_TEXT("Unique File ID"), SOF_TEXT("Unique file ID for the associated listmode file.")},
    {F::kNumEventsKey, SOF_TEXT("Number of Events"), SOF_TEXT("Number of events associated with this stored file.")},
    {F::kNumMeasurementsKey, SOF_TEXT("Number of Measurements"),
     SOF_TEXT("Number of measurements associated with this stored file.")},
    {F::kNumInfoKey, SOF_TEXT("Number of Info Units"),
     SOF_TEXT("Number of information units associated with each event.")},
};

}  // namespace

CSmartOstrelFile::CSmartOstrelFile()
{
    SetUpFile();
}

CSmartOstrelFile::CSmartOstrelFile(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpFile();
}

CSmartOstrelFile::~CSmartOstrelFile() = default;

void CSmartOstrelFile::DescribeKeys()
{
    static CFirstConstruction described;
    described.Run([] { zv::ApplyKeyCaptions("CSmartOstrelFile", kFileTexts); });
}

void CSmartOstrelFile::SetUpFile()
{
    DescribeKeys();
    ClearProperties();
    for (const qint32 key : {kActivateKey, kFileNameKey, kGroupNameKey, kFileColorKey, kGroupColorKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("ReadOnly Properties"), QColor(), QColor(0xA0, 0xA0, 0xA4));
    for (const qint32 key : {kNumEventsKey, kNumMeasurementsKey, kNumInfoKey, kFileIDKey})
        AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

QPixmap CSmartOstrelFile::GetClassIcon()
{
    return zv::ClassIcon<CSmartOstrelFile>();
}

QString CSmartOstrelFile::JoinNames(const QStringList& names)
{
    return names.join(QLatin1Char('\t'));
}

bool CSmartOstrelFile::JoinsBuild(qint32 measurementCount, const QString& joinedNames) const
{
    const qint32 events = GetNumEvents();
    return GetBoolProperty(kActivateKey) && measurementCount > 0 && events > 0
           && GetIntProperty(kNumMeasurementsKey) == measurementCount
           && GetStringProperty(kMeasurementNamesKey) == joinedNames && InputData.GetData()
           && InputData.GetRows() == events && InputData.GetCols() == measurementCount && EventInfo.GetData()
           && EventInfo.GetRows() == events && EventInfo.GetCols() == kInfoColumns;
}

// --- Saving and loading -----------------------------------------------------------------------------

void CSmartOstrelFile::EncodeArray(CPropertyManager& object, qint32 key, const CArray2D<float>& array)
{
    object.SetByteArrayProperty(key, CSmartTSNE::EncodeFloats(array), kSilent);
}

void CSmartOstrelFile::DecodeArray(CPropertyManager& object, qint32 key, qint64 rows, qint32 cols,
                                   CArray2D<float>& array, const QString& className)
{
    if (!object.HasProperty(key))
        return;
    std::vector<float> values;
    const bool read = CSmartTSNE::DecodeFloats(object.GetByteArrayProperty(key), values);
    if (read && values.empty()) {
        array.Free();
        return;
    }
    CArray2D<float> filled;
    if (!read || cols <= 0 || rows <= 0 || qint64(values.size()) != rows * cols || rows > 0x7FFFFFFF
        || !filled.SetData(int(rows), cols)) {
        array.Free();
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        LogNameValue(className + QStringLiteral(": damaged array ignored"),
                     descriptor ? descriptor->keyName : QString::number(key), kLogBasic);
        return;
    }
    std::copy(values.begin(), values.end(), filled.GetData());
    filled.SetValid(true);
    array = std::move(filled);
}

void CSmartOstrelFile::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (!archive.IsStoring())
        return;
    EncodeArray(*this, kInputDataKey, InputData);
    EncodeArray(*this, kEventInfoKey, EventInfo);
    EncodeArray(*this, kMappedDataKey, MappedData);
}

void CSmartOstrelFile::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading()) {
        const qint64 events = GetNumEvents();
        const QString name = GetClassName();
        DecodeArray(*this, kInputDataKey, events, GetIntProperty(kNumMeasurementsKey), InputData, name);
        DecodeArray(*this, kEventInfoKey, events, GetIntProperty(kNumInfoKey), EventInfo, name);
        DecodeArray(*this, kMappedDataKey, events, kMapColumns, MappedData, name);
    }
    RemoveProperty(kInputDataKey);
    RemoveProperty(kEventInfoKey);
    RemoveProperty(kMappedDataKey);
}
