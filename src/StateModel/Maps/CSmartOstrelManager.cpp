#include "StateModel/Maps/CSmartOstrelManager.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "Transforms/CColorPalette.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <algorithm>

using M = CSmartOstrelManager;
using F = CSmartOstrelFile;

ZV_REGISTER_PROPERTY_KEY(M::kActivateKey, "SOM_Activate", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(M::kFileNameKey, "SOM_FileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(M::kGroupNameKey, "SOM_GroupName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(M::kFileColorKey, "SOM_FileColor", PropertyType::Colour, 0xFFFF0000u);
ZV_REGISTER_PROPERTY_KEY(M::kGroupColorKey, "SOM_GroupColor", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(M::kAddFileKey, "SOM_AddFile", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(M::kEditFilesKey, "SOM_EditFiles", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(M::kWhatIsDifferentKey, "SOM_WhatIsDifferent", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(M::kOriginalInputSizeKey, "SOM_OriginalInputSize", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(M::kFileIDKey, "SOM_FileID", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(M::kNumMeasurementsKey, "SOM_NumMeasurements", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(M::kNumInfoKey, "SOM_NumInfo", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(M::kMeasurementNamesKey, "SOM_MeasurementNames", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(M::kInputDataKey, "SOM_InputData", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(M::kEventInfoKey, "SOM_EventInfo", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(M::kMappedDataKey, "SOM_MappedData", PropertyType::ByteArray, QByteArray());

ZV_REGISTER_CLASS(CSmartOstrelManager, CSmartObject);

namespace {

#define SOM_TEXT(text) QT_TRANSLATE_NOOP("CSmartOstrelManager", text)

constexpr zv::KeyCaption kManagerTexts[] = {
    {M::kActivateKey, SOM_TEXT("Activate"), SOM_TEXT("Activate the learning system.")},
    {M::kFileNameKey, SOM_TEXT("File Name"), SOM_TEXT("Enter a short alias for the current loaded file.")},
    {M::kGroupNameKey, SOM_TEXT("Group Name"),
     SOM_TEXT("Enter a short alias for the current loaded file's group (e.g. Control or Tumor).")},
    {M::kFileColorKey, SOM_TEXT("File Color"), SOM_TEXT("Choose a color for a file.")},
    {M::kGroupColorKey, SOM_TEXT("Group Color"), SOM_TEXT("Choose a color for a group of files.")},
    {M::kAddFileKey, SOM_TEXT("Add or Replace File"),
     SOM_TEXT("Choose to add or replace a stored file in the Ostrel' mapping system.")},
    {M::kEditFilesKey, SOM_TEXT("Edit Library"), SOM_TEXT("Choose to edit one or more stored Ostrel' maps.")},
    {M::kWhatIsDifferentKey, SOM_TEXT("What's Different?"),
     SOM_TEXT("Choose to what are the differences among the stored groups of files.")},
    {M::kOriginalInputSizeKey, SOM_TEXT("Original Input Size"), SOM_TEXT("Original size of the input data.")},
    {M::kFileIDKey, SOM_TEXT("File ID"), SOM_TEXT("Unique ID for the current loaded file.")},
};

struct ActionButton
{
    qint32 key;
    const char* text;
};
constexpr ActionButton kButtons[] = {
    {M::kAddFileKey, SOM_TEXT("Add/Replace...")},
    {M::kEditFilesKey, SOM_TEXT("Edit Library...")},
    {M::kWhatIsDifferentKey, SOM_TEXT("File Differences...")},
};

void SetUpManagerDescriptors()
{
    zv::ApplyKeyCaptions("CSmartOstrelManager", kManagerTexts);
    for (const ActionButton& button : kButtons) {
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(button.key))
            item->SetEditor(CPropertyEditorFactory::CreateActionEditor(M::tr(button.text), true));
    }
}

// Gives the array rows x cols for a copy; a new block starts at 0, so rows that no build result
// reaches never hold unset values.
bool SizeFor(CArray2D<float>& array, int rows, int cols)
{
    const bool reshaped = !array.GetData() || array.GetRows() != rows || array.GetCols() != cols;
    if (!array.SetData(rows, cols) || !array.GetData())
        return false;
    if (reshaped)
        array.Zero();
    array.SetValid(true);
    return true;
}

void CopyRow(const CArray2D<float>& from, int fromRow, CArray2D<float>& to, int toRow, int cols)
{
    const float* source = from.GetData() + qint64(fromRow) * from.GetCols();
    std::copy(source, source + cols, to.GetData() + qint64(toRow) * to.GetCols());
}

}  // namespace

// --- Construction ------------------------------------------------------------------------------------

CSmartOstrelManager::CSmartOstrelManager()
{
    SetUpManager();
}

CSmartOstrelManager::CSmartOstrelManager(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpManager();
}

CSmartOstrelManager::~CSmartOstrelManager() = default;

void CSmartOstrelManager::SetUpManager()
{
    static CFirstConstruction described;
    described.Run(SetUpManagerDescriptors);

    ClearProperties();
    const QColor grey(0xA0, 0xA0, 0xA4);
    for (const qint32 key : {kActivateKey, kFileNameKey, kGroupNameKey, kFileColorKey, kGroupColorKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Action Buttons"), QColor(), grey);
    AddProperty(kAddFileKey, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
    AddProperty(kEditFilesKey, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
    AddNamedProperty(tr("Other"), QColor(), grey);
    AddProperty(kOriginalInputSizeKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kFileIDKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
}

template <class Child>
void CSmartOstrelManager::MakeFixedChild(const QString& name)
{
    if (GetChild(name))
        return;
    auto* child = new Child(name, QString());
    if (AddChild(child))
        child->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    else
        delete child;
}

void CSmartOstrelManager::CreateChildren()
{
    CSmartObject::CreateChildren();
    MakeFixedChild<CAllSmartOstrelFiles>(FilesChildName());
    MakeFixedChild<CSmartVpTree>(TreeChildName());
}

void CSmartOstrelManager::CreateAllCommunications()
{
    CDataTransfer request;
    if (SendRequest(CSmartTSNE::s_commandBase, &request)) {
        if (const QVariant* address = request.GetArg(QStringLiteral("SmartTSNE Address")))
            m_engine.Set(::FindLiveObject<CSmartTSNE>(address->toULongLong()));
    }
    CSmartObject::CreateAllCommunications();
}

CAllSmartOstrelFiles* CSmartOstrelManager::GetAllFiles() const
{
    return dynamic_cast<CAllSmartOstrelFiles*>(GetChild(FilesChildName()));
}

CSmartTSNE* CSmartOstrelManager::GetEngine() const
{
    return dynamic_cast<CSmartTSNE*>(m_engine.Get());
}

QPixmap CSmartOstrelManager::GetClassIcon()
{
    return zv::ClassIcon<CSmartOstrelManager>();
}

// --- The map graph's operations ------------------------------------------------------------------------

bool CSmartOstrelManager::ShapesFit(const CArray2D<float>& input, const CArray2D<float>& info)
{
    return input.GetData() && input.GetRows() > 0 && input.GetCols() > 0 && info.GetData()
           && info.GetRows() == input.GetRows() && info.GetCols() == F::kInfoColumns;
}

bool CSmartOstrelManager::SetCurrentData(const CArray2D<float>& input, const CArray2D<float>& info,
                                         const QStringList& names)
{
    if (!ShapesFit(input, info))
        return false;
    CArray2D<float> newInput;
    CArray2D<float> newInfo;
    if (!newInput.CopyFrom(input) || !newInfo.CopyFrom(info))
        return false;
    InputData = std::move(newInput);
    EventInfo = std::move(newInfo);
    SetIntProperty(kOriginalInputSizeKey, input.GetRows(), kNotifyWhenKeyNotifies);
    SetStringProperty(kGroupNameKey, QStringLiteral("<Enter Group Name>"), kNotifyWhenKeyNotifies);
    SetIntProperty(kNumMeasurementsKey, input.GetCols(), kNotifyWhenKeyNotifies);
    SetIntProperty(kNumInfoKey, F::kInfoColumns, kNotifyWhenKeyNotifies);
    SetStringProperty(kMeasurementNamesKey, F::JoinNames(names), kNotifyWhenKeyNotifies);
    if (const CAllSmartOstrelFiles* files = GetAllFiles()) {
        const qint32 n = files->GetChildCount();
        SetStringProperty(kFileNameKey, QStringLiteral("File%1").arg(n), kNotifyWhenKeyNotifies);
        if (const auto* palette = dynamic_cast<const CColorPalette*>(GetColorPalette()))
            SetUIntProperty(kFileColorKey, 0xFF000000u | palette->GetColor(n), kNotifyWhenKeyNotifies);
        if (const CSmartTSNE* engine = GetEngine())
            SetIntProperty(kFileIDKey, engine->CurrentFileID, kNotifyWhenKeyNotifies);
    }
    return true;
}

bool CSmartOstrelManager::AppendStoredEvents(CArray2D<float>& input, CArray2D<float>& info)
{
    if (!ShapesFit(input, info))
        return false;
    if (!GetBoolProperty(kActivateKey))
        return true;
    const CAllSmartOstrelFiles* files = GetAllFiles();
    if (!files)
        return true;
    qint32 i = input.GetRows();
    const qint32 columns = input.GetCols();
    const QString names = GetStringProperty(kMeasurementNamesKey);
    const qint32 end = files->CountEvents(i, columns, names);
    if (end <= i)
        return true;
    if (!input.ResizeData(end, columns))
        return false;
    if (!info.ResizeData(end, F::kInfoColumns)) {
        input.ResizeData(i, columns);
        return false;
    }
    for (const CSmartOstrelFile* file : files->GetFiles()) {
        if (!file->JoinsBuild(columns, names))
            continue;
        for (qint32 k = 0; k < file->GetNumEvents() && i < end; ++k, ++i) {
            CopyRow(file->InputData, k, input, i, columns);
            CopyRow(file->EventInfo, k, info, i, F::kInfoColumns);
        }
    }
    return true;
}

bool CSmartOstrelManager::StoreMapResults(const CArray2D<float>& info, const CArray2D<float>& mapped)
{
    const qint32 s = GetIntProperty(kOriginalInputSizeKey);
    const qint32 r = info.GetRows();
    if (r == 0 || r < s || !info.GetData() || info.GetCols() != EventInfo.GetCols() || s != InputData.GetRows()
        || !mapped.GetData() || mapped.GetRows() != r || mapped.GetCols() <= 0)
        return false;
    if (!GetBoolProperty(kActivateKey)) {
        CArray2D<float> newInfo;
        CArray2D<float> newMapped;
        if (!newInfo.CopyFrom(info) || !newMapped.CopyFrom(mapped))
            return false;
        EventInfo = std::move(newInfo);
        MappedData = std::move(newMapped);
        return true;
    }
    const qint32 infoColumns = info.GetCols();
    const qint32 mapColumns = mapped.GetCols();
    if (s > 0) {
        if (!SizeFor(EventInfo, s, infoColumns) || !SizeFor(MappedData, s, mapColumns))
            return false;
        std::copy(info.GetData(), info.GetData() + qint64(s) * infoColumns, EventInfo.GetData());
        std::copy(mapped.GetData(), mapped.GetData() + qint64(s) * mapColumns, MappedData.GetData());
    }
    const CAllSmartOstrelFiles* files = GetAllFiles();
    if (!files)
        return true;
    const qint32 columns = InputData.GetCols();
    const QString names = GetStringProperty(kMeasurementNamesKey);
    qint32 i = s;
    for (CSmartOstrelFile* file : files->GetFiles()) {
        if (!file->JoinsBuild(columns, names))
            continue;
        const qint32 events = file->GetNumEvents();
        if (!SizeFor(file->EventInfo, events, infoColumns) || !SizeFor(file->MappedData, events, mapColumns))
            return false;
        for (qint32 k = 0; k < events && i < r; ++k, ++i) {
            CopyRow(info, i, file->EventInfo, k, infoColumns);
            CopyRow(mapped, i, file->MappedData, k, mapColumns);
        }
    }
    return true;
}

// --- The library -------------------------------------------------------------------------------------

bool CSmartOstrelManager::AddCurrentFile()
{
    if (!ShapesFit(InputData, EventInfo))
        return false;
    CAllSmartOstrelFiles* files = GetAllFiles();
    if (!files)
        return true;
    m_saveHint = true;
    auto* file = dynamic_cast<CSmartOstrelFile*>(files->CreateChild());
    if (!file)
        return false;
    file->SetStringProperty(F::kFileNameKey, GetStringProperty(kFileNameKey), kSilent);
    file->SetStringProperty(F::kGroupNameKey, GetStringProperty(kGroupNameKey), kSilent);
    file->SetUIntProperty(F::kFileColorKey, GetUIntProperty(kFileColorKey), kSilent);
    file->SetUIntProperty(F::kGroupColorKey, GetUIntProperty(kGroupColorKey), kSilent);
    file->SetIntProperty(F::kFileIDKey, GetIntProperty(kFileIDKey), kSilent);
    file->SetStringProperty(F::kMeasurementNamesKey, GetStringProperty(kMeasurementNamesKey), kSilent);
    if (!file->InputData.CopyFrom(InputData) || !file->EventInfo.CopyFrom(EventInfo)
        || !file->MappedData.CopyFrom(MappedData)) {
        delete file;
        return false;
    }
    file->SetIntProperty(F::kNumEventsKey, InputData.GetRows(), kSilent);
    file->SetIntProperty(F::kNumMeasurementsKey, InputData.GetCols(), kSilent);
    file->SetIntProperty(F::kNumInfoKey, F::kInfoColumns, kSilent);
    if (!files->AddChild(file)) {
        delete file;
        return false;
    }
    return true;
}

void CSmartOstrelManager::ResetLibrary()
{
    if (CAllSmartOstrelFiles* files = GetAllFiles())
        files->RemoveChildren(false);
    InputData.Free();
    EventInfo.Free();
    MappedData.Free();
    SetIntProperty(kOriginalInputSizeKey, 0, kNotifyWhenKeyNotifies);
    m_saveHint = true;
}

// --- The property sheet ----------------------------------------------------------------------------------

void CSmartOstrelManager::OnActionProperty(qint32 propertyId)
{
    switch (propertyId) {
    case kAddFileKey: {
        const CAllSmartOstrelFiles* files = GetAllFiles();
        const qint32 before = files ? files->GetChildCount() : 0;
        if (AddCurrentFile() && files && files->GetChildCount() > before) {
            if (QWidget* window = GetMainWindow())
                CPromptService::TimedDialog(tr("Status"), tr("File Added."), 3, window);
        }
        break;
    }
    case kEditFilesKey:
        if (CAllSmartOstrelFiles* files = GetAllFiles()) {
            if (QWidget* window = GetMainWindow())
                files->Edit(true, window);
        }
        break;
    case kWhatIsDifferentKey:
        break;
    default:
        CSmartObject::OnActionProperty(propertyId);
        break;
    }
}

void CSmartOstrelManager::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    if (GetStringProperty(kFileNameKey).isEmpty())
        SetStringProperty(kFileNameKey, QStringLiteral("File"), kNotifyWhenKeyNotifies);
    if (GetStringProperty(kGroupNameKey).isEmpty())
        SetStringProperty(kGroupNameKey, QStringLiteral("Control"), kNotifyWhenKeyNotifies);
    m_saveHint = false;
}

void CSmartOstrelManager::OnEditFinished()
{
    CSmartObject::OnEditFinished();
    if (!m_saveHint)
        return;
    if (QWidget* window = GetMainWindow())
        CPromptService::TimedDialog(tr("Hint"), tr("Don't forget to save the template model."), 3, window);
}

// --- Saving and loading -----------------------------------------------------------------------------------

void CSmartOstrelManager::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (!archive.IsStoring())
        return;
    F::EncodeArray(*this, kInputDataKey, InputData);
    F::EncodeArray(*this, kEventInfoKey, EventInfo);
    F::EncodeArray(*this, kMappedDataKey, MappedData);
}

void CSmartOstrelManager::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsLoading()) {
        const qint64 events = GetIntProperty(kOriginalInputSizeKey);
        const QString name = GetClassName();
        F::DecodeArray(*this, kInputDataKey, events, GetIntProperty(kNumMeasurementsKey), InputData, name);
        F::DecodeArray(*this, kEventInfoKey, events, GetIntProperty(kNumInfoKey), EventInfo, name);
        F::DecodeArray(*this, kMappedDataKey, events, F::kMapColumns, MappedData, name);
    }
    RemoveProperty(kInputDataKey);
    RemoveProperty(kEventInfoKey);
    RemoveProperty(kMappedDataKey);
}
