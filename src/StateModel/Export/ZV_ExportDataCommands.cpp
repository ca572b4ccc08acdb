// The collection of a merge of FCS files (StartToMergeFiles, AddToMergedFile, FinishMergingFiles),
// the update of its export parameters from each file, and the "Merge File Options" dialog.

#include "StateModel/Export/ZV_ExportData.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Batch/BatchRequests.h"
#include "StateModel/Export/ModelDocumentAccess.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "StateModel/Export/ZV_ExportParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <algorithm>

using Export = CZV_ExportData;
using Parameter = CZV_ExportParameter;

ZV_REGISTER_ACTION(CZV_ExportData, "StartToMergeFiles", CRegisterAction::USER,
                   QCoreApplication::translate("CZV_ExportData", "Start the file merging system."),
                   ZV_ACTION_HANDLER(CZV_ExportData, DoStartToMergeFiles));
ZV_REGISTER_ACTION(CZV_ExportData, "AddToMergedFile", CRegisterAction::USER,
                   QCoreApplication::translate("CZV_ExportData", "Add to the file merge system."),
                   ZV_ACTION_HANDLER(CZV_ExportData, DoAddToMergedFile));
ZV_REGISTER_ACTION(CZV_ExportData, "FinishMergingFiles", CRegisterAction::USER,
                   QCoreApplication::translate("CZV_ExportData", "Finish the file merging system."),
                   ZV_ACTION_HANDLER(CZV_ExportData, DoFinishMergingFiles));

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kNotifyAlways = CPropertyManager::kNotifyAlways;
constexpr qint32 kNotifyLoaded = 4;

// The file argument of a merge command, or empty.
QString FileArgument(const CDataTransfer* packet)
{
    const QVariant* value = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    return value && !value->isNull() ? value->toString() : QString();
}

bool Fail(CDataTransfer* packet, const QString& text)
{
    packet->m_errorCode = 2;
    packet->m_errorMessage = text;
    return false;
}

}  // namespace

std::unique_ptr<CModelDocumentAccess> CZV_ExportData::Model() const
{
    return CModelDocumentAccess::For(GetParentObject());
}

CListModeEngine* CZV_ExportData::Engine() const
{
    const auto model = Model();
    return model ? model->Engine() : nullptr;
}

CAllCommonParameters* CZV_ExportData::Database() const
{
    const auto model = Model();
    return model ? model->ParameterDatabase() : nullptr;
}

void CZV_ExportData::CreateAllCommunications()
{
    // The model document is the parent, reached through CModelDocumentAccess whenever it is
    // needed, so that a document replaced under the object is never held on to.
    CSmartObject::CreateAllCommunications();
}

// --- The commands ----------------------------------------------------------------------------------

void CZV_ExportData::DoStartToMergeFiles(CDataTransfer* packet)
{
    const QString file = FileArgument(packet);
    if (file.isEmpty()) {
        Fail(packet, tr("You must have a valid file name as an argument to this action."));
        return;
    }
    m_files.clear();
    if (CZV_AllExportParameters* parameters = GetAllExportParameters())
        parameters->RemoveChildren(false);
    AddMergeFile(file);
    const CListModeEngine* engine = Engine();
    SetIntProperty(kExportTotalEventsKey, engine ? engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey) : 0,
                   kNotifyWhenKeyNotifies);
    m_mergeStarted = true;
}

void CZV_ExportData::DoAddToMergedFile(CDataTransfer* packet)
{
    const QString file = FileArgument(packet);
    if (file.isEmpty()) {
        Fail(packet, tr("You must have a valid file name as an argument to this action."));
        return;
    }
    if (!m_mergeStarted) {
        Fail(packet, tr("A merge needs to be started before adding files."));
        return;
    }
    if (m_files.contains(file, Qt::CaseInsensitive))
        return;
    AddMergeFile(file);
    const CListModeEngine* engine = Engine();
    const qint32 events = engine ? engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey) : 0;
    SetIntProperty(kExportTotalEventsKey, GetIntProperty(kExportTotalEventsKey) + events, kNotifyWhenKeyNotifies);
}

void CZV_ExportData::DoFinishMergingFiles(CDataTransfer* packet)
{
    const bool started = m_mergeStarted;
    m_mergeStarted = false;
    const QString file = FileArgument(packet);
    if (file.isEmpty()) {
        Fail(packet, tr("You must have a valid file name as an argument to this action."));
        return;
    }
    if (!started) {
        Fail(packet, tr("A merge needs to be started before it can be finished."));
        return;
    }
    if (!m_files.contains(file, Qt::CaseInsensitive)) {
        AddMergeFile(file);
        const CListModeEngine* engine = Engine();
        const qint32 events = engine ? engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey) : 0;
        SetIntProperty(kExportTotalEventsKey, GetIntProperty(kExportTotalEventsKey) + events, kNotifyWhenKeyNotifies);
    }

    const qint32 files = qint32(m_files.size());
    if (CZV_AllExportParameters* parameters = GetAllExportParameters()) {
        parameters->SetFileCount(files);
        for (CDumbObject* child : parameters->GetChildren()) {
            auto* parameter = dynamic_cast<Parameter*>(child);
            if (!parameter)
                continue;
            const bool merging = parameter->GetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey) &&
                                 parameters->CanMergeOn(parameter->GetIntProperty(Parameter::kExportParamNumAppearancesKey));
            parameter->SetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey, merging, kSilent);
        }
    }

    QString folder = GetStringProperty(kExportDataPathKey);
    if (folder.isEmpty() || !CFileUtils::IsFolder(folder)) {
        const auto model = Model();
        folder = model ? model->MethodFolder() : QString();
        CFileUtils::NormalizeFolderPath(folder, true);
        folder += QStringLiteral("FCS Files/Merged");
        CFileUtils::NormalizeFolderPath(folder, true);
        CFileUtils::CreateFolder(folder);
        SetStringProperty(kExportDataPathKey, folder, kNotifyWhenKeyNotifies);
    }
    // Accepting the options runs the merge; one that wrote no file fails the line with its reason.
    m_runFailure.clear();
    EditProperties(true, nullptr);
    if (!m_runFailure.isEmpty())
        Fail(packet, m_runFailure);
}

void CZV_ExportData::EndMergeInProgress()
{
    if (m_mergeStarted)
        LogMessage(QStringLiteral("Merge: the collection of %1 files left open is dropped").arg(m_files.size()),
                   kLogBasic);
    m_mergeStarted = false;
}

// --- The export parameters -------------------------------------------------------------------------

void CZV_ExportData::AddMergeFile(const QString& path)
{
    m_files.append(path);
    UpdateExportParameters();
}

void CZV_ExportData::UpdateExportParameters()
{
    CZV_AllExportParameters* parameters = GetAllExportParameters();
    CAllCommonParameters* database = Database();
    CListModeEngine* engine = Engine();
    if (!parameters || !database)
        return;
    const CTransformedParamGroup* columns = engine ? engine->GetTransformedParamGroup() : nullptr;
    const qint32 columnCount = columns ? columns->GetChildCount() : 0;
    for (const QString& name : database->GetLiveParameterNames()) {
        const CCommonParameter* entry = database->FindParameterObject(name);
        const CSmartTransform* linear = entry ? entry->GetNewLinearTransform() : nullptr;
        const qint32 column = entry ? entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey) : -1;
        if (!entry || !linear || column < 0 || column >= columnCount) {
            LogMessage(QStringLiteral("Merge: the live measurement \"%1\" has no usable entry and is left out.").arg(name),
                       kLogBasic);
            continue;
        }
        const QString lookup = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        const double range = linear->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
        auto* parameter = dynamic_cast<Parameter*>(parameters->GetChild(lookup));
        if (parameter) {
            parameter->SetIntProperty(Parameter::kExportParamNumAppearancesKey,
                                      parameter->GetIntProperty(Parameter::kExportParamNumAppearancesKey) + 1, kSilent);
            if (parameter->GetDoubleProperty(Parameter::kExportParamHighestResolutionKey) < range)
                parameter->SetDoubleProperty(Parameter::kExportParamHighestResolutionKey, range, kSilent);
            if (entry->GetBoolProperty(CCommonParameter::kAutoMergeParameterKey))
                parameter->SetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey, true, kSilent);
        } else {
            parameter = new Parameter(lookup, QString());
            parameter->SetStringProperty(kUserNameKey, entry->GetStringProperty(kUserNameKey), kSilent);
            parameter->SetBoolProperty(Parameter::kExportParamSelectionOnKey,
                                       entry->GetBoolProperty(CCommonParameter::kAutoSelectParameterKey), kSilent);
            parameter->SetDoubleProperty(Parameter::kExportParamHighestResolutionKey, range, kSilent);
            if (!parameters->AddChild(parameter)) {
                delete parameter;
                continue;
            }
        }
        const CTransformedParam* transformed = columns->GetColumn(column);
        if (!transformed)
            continue;
        const double low = transformed->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey);
        const double high = transformed->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey);
        const double storedLow = parameter->GetDoubleProperty(Parameter::kExportParamLowValueKey);
        const double storedHigh = parameter->GetDoubleProperty(Parameter::kExportParamHighValueKey);
        parameter->SetDoubleProperty(Parameter::kExportParamLowValueKey, storedLow == -1.0 ? low : std::min(storedLow, low),
                                     kSilent);
        parameter->SetDoubleProperty(Parameter::kExportParamHighValueKey,
                                     storedHigh == -1.0 ? high : std::max(storedHigh, high), kSilent);
    }
}

// --- The dialog ------------------------------------------------------------------------------------

void CZV_ExportData::OnActionProperty(qint32 key)
{
    if (key == kExportAllParametersKey) {
        if (CZV_AllExportParameters* parameters = GetAllExportParameters())
            parameters->Edit(true, nullptr);
        return;
    }
    CSmartObject::OnActionProperty(key);
}

void CZV_ExportData::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    if (dialog)
        dialog->SetTitle(tr("Merge File Options"));
    const auto setItems = [](qint32 key, const QStringList& items) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        if (auto* editor = descriptor ? dynamic_cast<CPropertyChoices*>(descriptor->GetEditor()) : nullptr)
            editor->SetItems(items);
    };
    setItems(kExportFilesKey, m_files);
    if (!m_files.isEmpty())
        SetStringProperty(kExportFilesKey, m_files.first(), kSilent);

    // The keywords of the open file's first data set; none when no file is open.
    QStringList keywords;
    const auto model = Model();
    const CFCSFileManager* files = model ? model->FileManager() : nullptr;
    const CAllFCSDataSets* dataSets = files && files->IsOpen() ? files->GetAllDataSets() : nullptr;
    if (dataSets && dataSets->GetDataSetCount() > 0) {
        if (const CFCSDataSet* first = dataSets->GetDataSet(0)) {
            if (const CFCSKeywords* text = first->GetTextKeywords())
                keywords = text->GetKeywordNames();
        }
    }
    std::sort(keywords.begin(), keywords.end());
    setItems(kExportKeywordKey, keywords);
}

void CZV_ExportData::OnEditFinished()
{
    CSmartObject::OnEditFinished();
    RunMerge();
}

void CZV_ExportData::OnEditCancelled(CEditProperties* dialog)
{
    CSmartObject::OnEditCancelled(dialog);
    // The batch run that collected the files stops; the collection is dropped at the next start.
    auto* window = dynamic_cast<CSmartObject*>(GetMainWindowObject());
    if (CDumbObject* toolBar = window ? window->GetChild(QStringLiteral("File Batch Toolbar")) : nullptr)
        toolBar->ProcessMessage(this, zv::batch::kStopBatchMessage, 0, nullptr);
}

void CZV_ExportData::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (!id || (control && control->toInt() == kNotifyLoaded))
        return;
    if (id->toInt() == kExportModeKey && GetIntProperty(kExportModeKey) == kTitration && !m_files.isEmpty() &&
        m_files.size() != 2) {
        CPromptService::Warning(GetMainWindow(), tr("Export Mode Warning"),
                                tr("Only two files are supported for this exportation mode.  Please redo the selected "
                                   "files."));
        SetIntProperty(kExportModeKey, kUseNoModel, kNotifyAlways);
    }
}

void CZV_ExportData::OnAbortMerge()
{
    LogMessage(QStringLiteral("Abort Merge"), kLogBasic);
    SetUserAbort();
}
