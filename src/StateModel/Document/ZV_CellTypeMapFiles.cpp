// The model document's four document commands (open and save of model documents and templates),
// the accessors they use and their registration under the command table's positions.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "InformationSystem/CAllInfoEquations.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Document/ModelDocumentArchive.h"
#include "StateModel/Document/ModelDocumentPaths.h"
#include "StateModel/Document/ModelOstrelMaps.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

using Map = CZV_CellTypeMap;
using namespace zv::modeldoc;

enum CommandPosition : qint32 {
    kOpenDocument = 15,
    kOpenTemplateDocument = 16,
    kSaveDocument = 20,
    kSaveTemplateDocument = 21,
};

qint64 Register(const char* name, qint32 position, const char* help, ActionHandler handler)
{
    return CActionManager::RegisterAction(QString::fromLatin1(Map::s_className), QString::fromLatin1(name),
                                          CRegisterAction::USER, Map::CommandIdAt(position),
                                          QCoreApplication::translate("CZV_CellTypeMap", help), handler, QString());
}

[[maybe_unused]] const qint64 kRegistered[] = {
    Register("OpenDocument", kOpenDocument, "Open a saved document.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, OpenModelDocument)),
    Register("OpenTemplateDocument", kOpenTemplateDocument, "Open a template document.",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, OpenTemplateModelDocument)),
    Register("SaveDocument", kSaveDocument,
             "Save a document. SaveDocument(\"c:\\temp\\modelxyz.zv\",\"NoShow\",\"Replace\" ",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, SaveModelDocument)),
    Register("SaveTemplateDocument", kSaveTemplateDocument,
             "Save a template document. SaveTemplateDocument(\"c:\\temp\\modelxyz.zv\",\"NoShow\",\"Replace\" ",
             ZV_ACTION_HANDLER(CZV_CellTypeMap, SaveTemplateModelDocument)),
};

const QVariant* Arg(CDataTransfer* packet, qint32 index)
{
    return packet->GetArg(CDataTransfer::ArgName(index));
}

QString ArgText(CDataTransfer* packet, qint32 index)
{
    const QVariant* argument = Arg(packet, index);
    return IsPresent(argument) ? argument->toString() : QString();
}

// The main window's updates are held while a document is read, so that the half-read model is
// never painted.
class HeldUpdates
{
public:
    explicit HeldUpdates(QWidget* window)
        : m_window(window), m_wasEnabled(CWidgetServices::SetUpdatesEnabled(window, false))
    {
    }
    ~HeldUpdates() { CWidgetServices::SetUpdatesEnabled(m_window, m_wasEnabled); }
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;

private:
    QWidget* m_window = nullptr;
    bool m_wasEnabled = true;
};

// Raises the process-wide template-reading flag for the time of a read: every definition-point
// value read takes its current value as its initial value.
class TemplateReading
{
public:
    TemplateReading() { CZV_Value::SetUpdateInitialValues(true); }
    ~TemplateReading() { CZV_Value::SetUpdateInitialValues(false); }
    TemplateReading(const TemplateReading&) = delete;
    TemplateReading& operator=(const TemplateReading&) = delete;
};

// The name of the copy of the model kept aside while a document is read through the dialog:
// that of the document it stands for, so that its read says what comes back.
QString CopyNameOf(const CZV_CellTypeMap& model, int format)
{
    QString name = FileNamePart(model.GetStringProperty(Map::kOpenProtocolNameKey));
    CFileUtils::ReplaceInvalidFileNameChars(name, true, QLatin1Char('_'));
    return WithExtension(name.isEmpty() ? QStringLiteral("Model") : name,
                         model.GetStringProperty(format != 0 ? Map::kXMLExtensionKey : Map::kBinaryExtensionKey));
}

CFCSFileManager* FileManagerOf(CSmartObject* object)
{
    return dynamic_cast<CFCSFileManager*>(object);
}

}  // namespace

// --- Accessors ---------------------------------------------------------------------------------

CZV_CellType* CZV_CellTypeMap::GetFirstCellType() const
{
    const CZV_AllCellTypes* list = GetAllCellTypes();
    return list ? dynamic_cast<CZV_CellType*>(list->GetChildAt(0)) : nullptr;
}

CSmartObject* CZV_CellTypeMap::GetReport() const
{
    return AsTree(GetChild(QStringLiteral("Report")));
}

CSmartObject* CZV_CellTypeMap::GetTreeManager() const
{
    return AsTree(GetChild(QStringLiteral("Zorvane Tree")));
}

CSmartObject* CZV_CellTypeMap::GetInfoForModel() const
{
    return AsTree(GetChild(QStringLiteral("InfoForModel")));
}

CSmartObject* CZV_CellTypeMap::GetStoredLinParamEquations() const
{
    return AsTree(GetChild(QStringLiteral("Stored Lin Param Equations")));
}

CAllCommonParameters* CZV_CellTypeMap::GetGlobalParameterDatabase()
{
    if (auto* kept = dynamic_cast<CAllCommonParameters*>(m_globalDatabase.Get()))
        return kept;
    CDataTransfer request;
    if (!SendRequest(CAllCommonParameters::GLOBAL_DATABASE_REQUEST, &request))
        return nullptr;
    const QVariant* answer = request.GetArg(QStringLiteral("Global Parameter Database"));
    auto* database = answer ? ::FindLiveObject<CAllCommonParameters>(*answer) : nullptr;
    m_globalDatabase.Set(database);
    return database;
}

QString CZV_CellTypeMap::CurrentMethodFolder() const
{
    const CSmartObject* methods = GetProjectManager();
    return methods ? methods->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey) : QString();
}

void CZV_CellTypeMap::ShowCellTypeTab(qint32 index)
{
    if (index < 0)
        return;
    QWidget* window = GetMainWindow();
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    if (layer && window && index < layer->TabCount(window))
        layer->SetCurrentTabPage(window, layer->TabPage(window, index));
}

void CZV_CellTypeMap::OverrideAllMatchStatus(bool status)
{
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (!list)
        return;
    QList<CZV_CellType*> members;
    list->CollectCellTypes(members);
    for (CZV_CellType* cellType : members)
        cellType->OverrideMatchStatus(status);
}

// --- Shared steps ------------------------------------------------------------------------------

void CZV_CellTypeMap::CopyCurrentPacketIntoBuffer()
{
    CSmartListMode* buffer = GetListModeBuffer();
    CSmartListMode* current = GetCurrentPacket();
    if (buffer && current && current != buffer)
        buffer->CopyFrom(current);
}

void CZV_CellTypeMap::SettleDelayedCommands()
{
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    if (CDelayedCommands* delayed = processor ? processor->GetDelayedCommands() : nullptr) {
        delayed->CancelCommands({QStringLiteral("AnalyzeData();")});
        delayed->RunDelayedCommandsNow();
    }
    ProcessAppEvents(QEventLoop::AllEvents, 2);
}

void CZV_CellTypeMap::FinishOpening(const QString& shownName, bool opened)
{
    m_flags.pointValueChanged = false;
    RememberSettings();
    if (GetMainWindow()) {
        ShowStatusText(opened ? tr("Finished opening ") + shownName : tr("%1 was not opened.").arg(shownName));
        ProcessAppEvents(QEventLoop::AllEvents, 1);
    }
    Submit(QStringLiteral("UpdateAllGraphics();"), true);
}

// --- Opening -----------------------------------------------------------------------------------

void CZV_CellTypeMap::WarnOfEmptyDocument(const QString& path) const
{
    if (path.isEmpty() || GetLastOpenFailure() != CSerializeError::MessageForCode(CSerializeError::kEmptyFile))
        return;
    // The box of every other failed read, over the same window.
    CPromptService::Warning(CUtils::GetMainWindow(), QCoreApplication::translate("CSmartObject", "Serialization Open Error"),
                            QCoreApplication::translate("CSmartObject", "Could not read %1").arg(path)
                                + QStringLiteral("\n\n") + GetLastOpenFailure());
}

bool CZV_CellTypeMap::OpenDocumentFile(const QString& path, bool show, bool update)
{
    m_flags.openEmptiedModel = false;
    m_flags.callerEmptiesFailedRead = true;
    const bool opened = Open(path, show, update);
    m_flags.callerEmptiesFailedRead = false;
    return opened;
}

bool CZV_CellTypeMap::Open(const QString& path, bool ask, bool remember)
{
    // The document commands empty a failed read's model themselves (OpenDocumentFile).
    if (m_flags.callerEmptiesFailedRead)
        return CSmartObject::Open(path, ask, remember);
    m_flags.openEmptiedModel = false;
    m_flags.callerEmptiesFailedRead = true;
    const bool opened = CSmartObject::Open(path, ask, remember);
    m_flags.callerEmptiesFailedRead = false;
    if (!opened && m_flags.openEmptiedModel) {
        InitializeMap();
        if (CSmartListMode* buffer = GetListModeBuffer())
            buffer->SetUsedRows(0);
    }
    return opened;
}

bool CZV_CellTypeMap::FailedOpenEmptiesModel(bool show) const
{
    // Without the dialog a failed open always ends in an empty model.  Through the dialog, a
    // document that failed while it was read leaves none of what was read before the failure; a
    // cancelled dialog or a chosen file that is no model document keeps the model as it was.
    return !show || m_flags.openEmptiedModel;
}

void CZV_CellTypeMap::OpenModelDocument(CDataTransfer* packet)
{
    if (zv::modeldoc::RefuseWhileMapBuilds(this, packet))
        return;
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    if (!GetProjectManager() || !processor || !processor->GetDelayedCommands())
        return;
    SendMessage(BUSY_STATE, 1, nullptr);

    QString path = ArgText(packet, 1);
    const bool hasPath = !path.isEmpty();
    const bool show = IsPresent(Arg(packet, 2)) ? IsWord(Arg(packet, 2), "SHOW") : !hasPath;
    const bool update = IsPresent(Arg(packet, 3)) ? IsWord(Arg(packet, 3), "UPDATE") : true;

    if (!hasPath) {
        const QString folder = DocumentFolder(CurrentMethodFolder(), QString::fromLatin1(kFittedModelsFolder));
        SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
        path = folder + DefaultModelName(GetStringProperty(kSpecimenNameKey), GetStringProperty(kOpenProtocolNameKey),
                                         GetStringProperty(kBinaryExtensionKey));
        SetStringProperty(kFileNameKey, path, kNotifyWhenKeyNotifies);
    }

    // Through the dialog, a document that fails while it is read leaves the model as it was
    // before: the file is chosen first, and when it is a model document a copy of the model is
    // kept aside for the time of the read and read back after a failure.
    const int format = int(GetUIntProperty(kFileFormatKey));
    QTemporaryDir copyFolder;
    QString copy;
    bool opened = false;
    m_flags.openEmptiedModel = false;
    QString read;
    if (show) {
        const QString chosen = ChooseFileToOpen(path, true);
        if (!chosen.isEmpty()) {
            if (IsModelDocument(chosen, int(GetUIntProperty(kFileFormatKey)), GetClassID()))
                copy = WriteModelCopy(*this, copyFolder, CopyNameOf(*this, format), format);
            HeldUpdates held(GetMainWindow());
            read = chosen;
            opened = OpenDocumentFile(chosen, false, update);
        }
    } else {
        HeldUpdates held(GetMainWindow());
        read = path;
        opened = OpenDocumentFile(path, false, update);
    }
    if (!opened)
        WarnOfEmptyDocument(read);
    if (!opened && FailedOpenEmptiesModel(show)) {
        bool restored = false;
        if (!copy.isEmpty()) {
            // The failed read may have taken another file form from the dialog's filter.
            SetUIntProperty(kFileFormatKey, quint32(format), kSilent);
            HeldUpdates held(GetMainWindow());
            restored = OpenDocumentFile(copy, false, false);
        }
        if (!restored) {
            InitializeMap();
            // Half a document is no model: the events read before the failure go with its cell types.
            if (CSmartListMode* buffer = GetListModeBuffer())
                buffer->SetUsedRows(0);
        }
    }
    RestorePagesAfterReading();
    SettleDelayedCommands();
    if (opened) {
        if (auto* manager = dynamic_cast<CInfoEquationManager*>(GetInfoEquationManager()))
            if (CAllInfoEquations* equations = manager->GetAllInfoEquations())
                equations->alertsDue = true;
        Analyze();
    }
    const QString fileName = FileNamePart(GetStringProperty(kFileNameKey));
    SetStringProperty(kProtocolNameKey, fileName, kNotifyWhenKeyNotifies);
    SetStringProperty(kOpenProtocolNameKey, fileName, kNotifyWhenKeyNotifies);
    ShowCellTypeTab(GetIntProperty(kStoredCellTypeIndexKey));
    packet->SetArg(CDataTransfer::ReturnName(), opened);
    // A cancelled dialog read nothing and failed at nothing.
    const bool failed = !opened && !read.isEmpty();
    FinishOpening(failed ? FileNamePart(read) : GetStringProperty(kOpenProtocolNameKey), !failed);
    SendMessage(BUSY_STATE, 0, nullptr);
}

void CZV_CellTypeMap::OpenTemplateModelDocument(CDataTransfer* packet)
{
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    if (!GetProjectManager() || !processor || !processor->GetDelayedCommands())
        return;
    SendMessage(BUSY_STATE, 1, nullptr);

    QString path = ArgText(packet, 1);
    const bool hasPath = !path.isEmpty();
    if (!hasPath) {
        const QString folder = DocumentFolder(CurrentMethodFolder(), QString::fromLatin1(kModelTemplatesFolder));
        SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
        QString name = GetStringProperty(kTemplateNameKey);
        if (name.isEmpty())
            name = QString::fromLatin1(kDefaultTemplateName);
        path = folder + WithExtension(name, GetStringProperty(kBinaryExtensionKey));
        SetStringProperty(kFileNameKey, path, kNotifyWhenKeyNotifies);
    }
    const bool show = IsPresent(Arg(packet, 2)) ? IsWord(Arg(packet, 2), "SHOW") : !hasPath;
    const bool update = IsPresent(Arg(packet, 3)) ? IsWord(Arg(packet, 3), "UPDATE") : true;

    if (CFCSFileManager* manager = FileManagerOf(GetFileManager()))
        manager->CloseFile();
    bool opened = false;
    // Through the dialog, a template that fails while it is read leaves the model as it was
    // before, as a document opened through the dialog does: the read's own box has said which
    // file failed and why.
    const int format = int(GetUIntProperty(kFileFormatKey));
    QTemporaryDir copyFolder;
    QString copy;
    QString read;
    m_flags.openEmptiedModel = false;
    if (show) {
        const QString chosen = ChooseFileToOpen(path, true);
        if (!chosen.isEmpty()) {
            if (IsModelDocument(chosen, format, GetClassID()))
                copy = WriteModelCopy(*this, copyFolder, CopyNameOf(*this, format), format);
            HeldUpdates held(GetMainWindow());
            TemplateReading reading;
            read = chosen;
            opened = OpenDocumentFile(chosen, false, update);
            if (!opened)
                WarnOfEmptyDocument(chosen);
        }
    } else {
        HeldUpdates held(GetMainWindow());
        TemplateReading reading;
        read = path;
        opened = OpenDocumentFile(path, false, update);
    }
    bool restored = false;
    if (!opened && show && !copy.isEmpty() && m_flags.openEmptiedModel) {
        SetUIntProperty(kFileFormatKey, quint32(format), kSilent);
        HeldUpdates held(GetMainWindow());
        restored = OpenDocumentFile(copy, false, false);
    }
    if (restored) {
        // The model read back is the one that was open.
    } else if (!opened && !show) {
        InitializeMap();
        if (CSmartListMode* buffer = GetListModeBuffer())
            buffer->SetUsedRows(0);
        CPromptService::TimedDialog(tr("Error"),
                                    tr("The template document did not open successfully from this folder:\n") + path,
                                    20, GetMainWindow());
        SetUserAbort();
    } else if (!opened && FailedOpenEmptiesModel(show)) {
        InitializeMap();
        if (CSmartListMode* buffer = GetListModeBuffer())
            buffer->SetUsedRows(0);
    }
    RestorePagesAfterReading();
    SettleDelayedCommands();

    const QString fileName = FileNamePart(GetStringProperty(kFileNameKey));
    SetStringProperty(kTemplateNameKey, fileName, kNotifyWhenKeyNotifies);
    SetStringProperty(kProtocolNameKey, fileName, kNotifyWhenKeyNotifies);
    const CSmartObject* methods = GetProjectManager();
    SetStringProperty(kCurrentMethodNameKey,
                      methods ? methods->GetStringProperty(CZV_MethodManager::kCurrentMethodNameKey) : QString(),
                      kNotifyWhenKeyNotifies);
    SetStringProperty(kCurrentFCSFileNameKey, QString(), kNotifyWhenKeyNotifies);
    ShowCellTypeTab(GetIntProperty(kStoredCellTypeIndexKey));
    // The model read back is analysed as the one read would have been, so that its pages show it.
    if (opened || restored)
        Analyze();
    packet->SetArg(CDataTransfer::ReturnName(), opened);
    const bool failed = !opened && !read.isEmpty();
    FinishOpening(failed ? FileNamePart(read) : GetStringProperty(kTemplateNameKey), !failed);
    SendMessage(BUSY_STATE, 0, nullptr);
}

// --- Saving ------------------------------------------------------------------------------------

bool CZV_CellTypeMap::PrepareSaveFolder(const QString& path, bool show, CDataTransfer* packet)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir() || (CFileUtils::CreateFolder(folder) && QFileInfo(folder).isDir()))
        return true;
    packet->SetArg(CDataTransfer::ReturnName(), false);
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = tr("The folder %1 does not exist and could not be created, so %2 was not saved.")
                                 .arg(QDir::toNativeSeparators(folder), QFileInfo(path).fileName());
    if (show)
        CPromptService::Warning(GetMainWindow(), tr("Document Not Saved"), packet->m_errorMessage);
    return false;
}

void CZV_CellTypeMap::FailSave(CDataTransfer* packet, const QString& path) const
{
    // The save itself has told the user why in its box; the packet carries the failure on, with
    // its cause where the write named one, so that a script stops or skips this file instead of
    // going on as if the document were saved.
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = GetLastSaveFailure().isEmpty()
                                 ? tr("The document could not be saved to %1.").arg(QDir::toNativeSeparators(path))
                                 : GetLastSaveFailure();
}

void CZV_CellTypeMap::SaveModelDocument(CDataTransfer* packet)
{
    if (!GetProjectManager()) {
        packet->SetArg(CDataTransfer::ReturnName(), false);
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("There is no method library to save the document in.");
        return;
    }
    // A save that may ask (a dialog, a replace question) marks the program busy for its time.  One
    // that asks nothing takes no input while it runs (the events it lets through leave user input
    // out), and marking it busy would only disable and enable the whole window again, two passes
    // over every widget of every page, for each file a batch saves.
    const bool show = IsNonEmpty(Arg(packet, 2)) ? IsWord(Arg(packet, 2), "SHOW") : true;
    if (show)
        SendMessage(BUSY_STATE, 1, nullptr);
    const QString extension = GetStringProperty(kBinaryExtensionKey);
    const QString methodFolder = CurrentMethodFolder();

    QString path = ArgText(packet, 1);
    if (!path.isEmpty()) {
        path = WithExtension(path, extension);
        // A batch names a file in the method's "Fitted Models" folder, which a new method may not
        // have yet: the folder is made as the method library makes its folders.
        if (!PrepareSaveFolder(path, show, packet)) {
            if (show)
                SendMessage(BUSY_STATE, 0, nullptr);
            return;
        }
    } else {
        const QString folder = DocumentFolder(methodFolder, QString::fromLatin1(kFittedModelsFolder));
        CFileUtils::CreateFolder(folder);
        SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
        path = folder + DefaultModelName(GetStringProperty(kSpecimenNameKey), GetStringProperty(kOpenProtocolNameKey),
                                         extension);
        SetStringProperty(kFileNameKey, path, kNotifyWhenKeyNotifies);
    }
    const bool replace = IsNonEmpty(Arg(packet, 3)) ? IsWord(Arg(packet, 3), "REPLACE") : true;
    const bool updatePath = IsWord(Arg(packet, 4), "UPDATEPATH");

    CopyCurrentPacketIntoBuffer();
    SetIntProperty(kStoredCellTypeIndexKey, m_activeCellTypeIndex, kNotifyWhenKeyNotifies);
    // The save always remembers the path it wrote (the dialog's choice or the free name it took),
    // which is what the information records; without update path the former values come back.
    const QString formerName = GetStringProperty(kFileNameKey);
    const QString formerFolder = GetStringProperty(kFilePathKey);
    const bool saved = Save(path, show, replace, true);
    const QString written = GetStringProperty(kFileNameKey);
    if (!updatePath) {
        SetStringProperty(kFileNameKey, formerName, kNotifyWhenKeyNotifies);
        SetStringProperty(kFilePathKey, formerFolder, kNotifyWhenKeyNotifies);
    }
    // Only a written document is recorded as the analysis document of the file.
    if (saved) {
        if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
            information->AddInformation(QStringLiteral("AnalysisDocument"), PathInsideFolder(written, methodFolder),
                                        QStringLiteral("General Analysis"),
                                        tr("Saved analysis document for this file."));
    }
    if (updatePath)
        SetStringProperty(kProtocolNameKey, FileNamePart(GetStringProperty(kFileNameKey)), kNotifyWhenKeyNotifies);
    packet->SetArg(CDataTransfer::ReturnName(), saved);
    if (!saved)
        FailSave(packet, path);
    if (show)
        SendMessage(BUSY_STATE, 0, nullptr);
}

void CZV_CellTypeMap::SaveTemplateModelDocument(CDataTransfer* packet)
{
    CSmartObject* methods = GetProjectManager();
    if (!methods)
        return;
    if (methods->GetBoolProperty(CZV_MethodManager::kIsReadOnlyMethodKey)) {
        const QString term = QStringLiteral("Project");
        CPromptService::Warning(GetMainWindow(), tr("Save Template Warning"),
                                tr("Sorry, this template is restricted and cannot be changed.\n") +
                                    tr("Use the Save %1 As to create an editable %2 and template. ")
                                        .arg(term, term.toLower()));
        return;
    }
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (list)
        list->RestoreInitialValues(true);
    SendMessage(BUSY_STATE, 1, nullptr);

    const QString methodFolder = CurrentMethodFolder();
    QString path = ArgText(packet, 1);
    QString historyFolder;
    if (!path.isEmpty()
        && !PrepareSaveFolder(path, IsPresent(Arg(packet, 2)) ? IsWord(Arg(packet, 2), "SHOW") : true, packet)) {
        if (list)
            list->RestoreInitialValues(false);
        SendMessage(BUSY_STATE, 0, nullptr);
        return;
    }
    if (path.isEmpty()) {
        const QString folder = DocumentFolder(methodFolder, QString::fromLatin1(kModelTemplatesFolder));
        CFileUtils::CreateFolder(folder);
        historyFolder = HistoryFolder(methodFolder);
        SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
        QString name = GetStringProperty(kTemplateNameKey);
        if (name.isEmpty())
            name = QString::fromLatin1(kDefaultTemplateName);
        path = folder + name;
    }
    const bool show = IsPresent(Arg(packet, 2)) ? IsWord(Arg(packet, 2), "SHOW") : true;
    const bool replace = IsPresent(Arg(packet, 3)) ? IsWord(Arg(packet, 3), "REPLACE") : true;

    // The template holds no events: the buffer's row count is put aside for the save.
    CopyCurrentPacketIntoBuffer();
    CSmartListMode* buffer = GetListModeBuffer();
    const qint32 usedRows = buffer ? buffer->GetUsedRows() : 0;
    if (buffer)
        buffer->SetUsedRows(0);
    SetIntProperty(kStoredCellTypeIndexKey, m_activeCellTypeIndex, kNotifyWhenKeyNotifies);
    OverrideAllMatchStatus(false);
    QList<CZV_CellType*> members;
    if (list)
        list->CollectCellTypes(members);
    for (CZV_CellType* cellType : members)
        cellType->ClearTableMeans(false);
    Submit(QStringLiteral("AnalyzeData();"), false);
    SetStringProperty(kTemplateVersionDateStampKey, CClock::Instance().Now().toString(DateStampFormat()),
                      kNotifyWhenKeyNotifies);
    for (const qint32 key : {kAutoAnalyzedDateAndTimeKey, kAutoAnalyzedTemplateNameKey, kAutoAnalyzedProblemEPsKey})
        SetStringProperty(key, QString(), kNotifyWhenKeyNotifies);

    const bool saved = Save(path, show, replace, true);
    if (saved && !historyFolder.isEmpty()) {
        const QString written = GetStringProperty(kFileNameKey);
        const QString name = FileNamePart(written);
        CFileUtils::CreateFolder(historyFolder);
        const bool copied = QFile::copy(written, CFileUtils::MakeUniqueFileName(historyFolder + name));
        // Only a copy that was made is announced as saved.
        const QString text = copied ? tr("Saved a copy of %1 to the template history folder.  ").arg(name)
                                    : tr("Could not save a copy of %1 to the template history folder.  ").arg(name);
        CPromptService::TimedPopup(text, 5, GetMainWindow());
    }
    RememberSettings();

    if (buffer)
        buffer->SetUsedRows(usedRows);
    if (list)
        list->RestoreInitialValues(false);
    for (CZV_CellType* cellType : members)
        cellType->RestoreMatchStatus();
    SetStringProperty(kTemplateNameKey, FileNamePart(GetStringProperty(kFileNameKey)), kNotifyWhenKeyNotifies);
    packet->SetArg(CDataTransfer::ReturnName(), saved);
    if (!saved)
        FailSave(packet, path);
    Analyze();
    m_flags.pointValueChanged = false;
    SendMessage(BUSY_STATE, 0, nullptr);
}
