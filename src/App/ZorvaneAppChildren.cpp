// The managers of the state-model application: its children, the links between them, the finders,
// the requests it answers and the messages and notifications it handles.
#include "App/ZorvaneApp.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "SmartSystem/CAppInfo.h"
#include "ErrorHandling/CSmartLog.h"
#include "Platform/LogCalls.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/FixedChild.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "StateModel/Methods/ZV_ListModeEngine.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Reports/ZV_InfoFilterWidget.h"
#include "Utilities/CFileUtils.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "StateModel/Batch/BatchRequests.h"
#include "batchsystem/BatchToolBar.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QStatusBar>

namespace {

const QString kCellTypeMapName = QStringLiteral("CT_Map");
const QString kLocalDatabaseName = QStringLiteral("Local Parameter Database");
const QString kGlobalDatabaseName = QStringLiteral("Parameter Database");
const QString kEngineName = QStringLiteral("ListModeEngine");
const QString kFileManagerName = QStringLiteral("FCS_FM");
const QString kSelectionFileManagerName = QStringLiteral("Selection FCS_FM");
const QString kBatchSystemName = QStringLiteral("Batch System");
const QString kBatchFilesName = QStringLiteral("Batch Files");
const QString kBatchColumnsName = QStringLiteral("Batch File Columns");
const QString kSelectedInformationName = QStringLiteral("FCS Selected Information");
const QString kFileInfoSection = QStringLiteral("General File Info");
constexpr qint32 kTotalEventsInFileKey = zv::KeyIdOf("TotalEventsInFile");
constexpr qint32 kLogFileFolderKey = zv::KeyIdOf("LogFileFolder");

// The child of the name as the class asked for; null when missing or of another class.
template <class T>
T* ChildAs(const CSmartObject* parent, const QString& name)
{
    return parent ? dynamic_cast<T*>(parent->GetChild(name)) : nullptr;
}

void NotDeletable(CDumbObject* object)
{
    object->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable,
                           CPropertyManager::kNotifyWhenKeyNotifies);
}

// Children made through the registry come not deletable; those the user may delete get the
// key's registered default back.
void Deletable(CDumbObject* object)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CDumbObject::kUserDeletableKey);
    const qint32 value = descriptor ? descriptor->defaultValue.toInt() : CDumbObject::kDeletable;
    object->SetIntProperty(CDumbObject::kUserDeletableKey, value, CPropertyManager::kNotifyWhenKeyNotifies);
}

// A remembered object's settings-file mark; objects of other classes have none.
void KeepSettingsFile(CDumbObject* object, bool keep)
{
    if (auto* remembered = dynamic_cast<CRemember*>(object))
        remembered->SetRememberActive(keep);
}

// Adds the child to the parent; deletes it when the parent refuses it.
template <class T>
T* Adopt(CSmartObject* parent, T* child)
{
    if (!child)
        return nullptr;
    if (!parent->AddChild(child)) {
        LogMessage(QStringLiteral("CZorvaneApp: \"%1\" could not be added to \"%2\"")
                       .arg(child->GetName(), parent->GetName()),
                   kLogBasic);
        delete child;
        return nullptr;
    }
    return child;
}

// A two-way link of priority 10, made once; a missing end is logged and the link left out.
void Link(CCommonInterface* object, CCommonInterface* partner, qint64 notification, const char* what)
{
    if (!object || !partner) {
        LogMessage(QStringLiteral("CZorvaneApp: link %1 left out, an object is missing").arg(QString::fromLatin1(what)),
                   kLogComprehensive);
        return;
    }
    // The partner keeps the link through which its notification reaches the object.
    if (!partner->HasNotify(object, notification))
        object->CIRegisterNotify(partner, notification, CCommonInterface::kAliasSameAsId,
                                 CCommonInterface::kDefaultPriority);
}

qint64 BaseOf(const char* className) { return zv::CommandBaseOf(zv::ClassIdOf(className)); }

}  // namespace

// --- Finders --------------------------------------------------------------------------------------

QString CZorvaneApp::GetMethodManagerName() { return QStringLiteral("%1 Manager").arg(GetMethodTerm()); }

CSmartObject* CZorvaneApp::FindCellTypeMap() const { return ChildAs<CSmartObject>(this, kCellTypeMapName); }

CAllCommonParameters* CZorvaneApp::FindLocalParameterDatabase() const
{
    return ChildAs<CAllCommonParameters>(FindCellTypeMap(), kLocalDatabaseName);
}

CAllCommonParameters* CZorvaneApp::FindGlobalParameterDatabase() const
{
    return ChildAs<CAllCommonParameters>(this, kGlobalDatabaseName);
}

CFCSFileManager* CZorvaneApp::FindFCSFileManager() const { return ChildAs<CFCSFileManager>(this, kFileManagerName); }

CFCSFileManager* CZorvaneApp::FindSelectionFCSFileManager() const
{
    return ChildAs<CFCSFileManager>(this, kSelectionFileManagerName);
}

CSmartObject* CZorvaneApp::FindMethodManager() const { return ChildAs<CSmartObject>(this, GetMethodManagerName()); }

CAllInformation* CZorvaneApp::FindAllInformation() const
{
    return ChildAs<CAllInformation>(this, QStringLiteral("All Information"));
}

CListModeEngine* CZorvaneApp::GetListModeEngine() const { return ChildAs<CListModeEngine>(this, kEngineName); }

CSmartObject* CZorvaneApp::GetBatchSystem() const { return ChildAs<CSmartObject>(this, kBatchSystemName); }

CSmartObject* CZorvaneApp::GetBatchFiles() const { return ChildAs<CSmartObject>(GetBatchSystem(), kBatchFilesName); }

CSmartObject* CZorvaneApp::GetBatchFileColumns() const
{
    return ChildAs<CSmartObject>(GetBatchSystem(), kBatchColumnsName);
}

CZorvaneMainWindow* CZorvaneApp::GetZorvaneMainWindow() const
{
    return dynamic_cast<CZorvaneMainWindow*>(GetSmartMainWindow());
}

QString CZorvaneApp::GetWorkspaceFolder() const
{
    const QVariant* workspace = GetApplicationInfo() ? GetApplicationInfo()->GetArg(kWorkspaceLabel) : nullptr;
    return workspace ? workspace->toString() : QString();
}

// --- Children -------------------------------------------------------------------------------------

CSmartObject* CZorvaneApp::MakeChildOfClass(const char* className, const QString& name, const QString& description)
{
    CIdentificationSystem* made = ::MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
    auto* object = dynamic_cast<CSmartObject*>(made);
    if (!object)
        delete made;
    return object;
}

void CZorvaneApp::CreateChildren()
{
    CSmartApplication::CreateChildren();

    QString workspace = GetWorkspaceFolder();
    if (workspace.isEmpty())
        workspace = QFileInfo(QFileInfo(CFileUtils::GetApplicationFolder()).absolutePath()).absolutePath();
    CFileUtils::NormalizeFolderPath(workspace, true);

    QString logFolder = workspace + QStringLiteral("Logs");
    if (!QFileInfo(logFolder).isDir())
        CFileUtils::CreateFolder(logFolder);
    if (CDumbObject* log = GetLoggingSystem())
        log->SetStringProperty(kLogFileFolderKey, logFolder, kNotifyWhenKeyNotifies);

    // 1-2: the engine and the global parameter database.
    if (auto* engine = Adopt(this, new CZV_ListModeEngine(kEngineName, tr("Contains the general purpose listmode engine")))) {
        NotDeletable(engine);
        if (CTransformedParamGroup* transformed = engine->GetTransformedParamGroup())
            transformed->SetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey, 100.0,
                                           kNotifyWhenKeyNotifies);
    }
    if (auto* global = Adopt(this, new CAllCommonParameters(kGlobalDatabaseName, QString()))) {
        // The database's own set-up describes it for its editor; the application's text wins.
        global->SetStringProperty(kDescriptionKey, tr("Contains parameter database"), kNotifyWhenKeyNotifies);
        NotDeletable(global);
        global->SetRememberActive(true);
        global->SetKind(CAllCommonParameters::kGlobal);
        global->SetStringProperty(kUserNameKey, QStringLiteral("Global Parameter Database"), kNotifyWhenKeyNotifies);
    }
    // 3: proxy models.
    Adopt(this, MakeChildOfClass("CZV_ProxyModelManager", QStringLiteral("Proxy Model Manager"),
                                 tr("Manager for Proxy Models.")));
    // 4-5: the file managers; only the main one announces its files.
    if (auto* files = Adopt(this, new CFCSFileManager(kFileManagerName, tr("File management system")))) {
        NotDeletable(files);
        files->SetSendsFileMessages(true);
    }
    if (auto* selection = Adopt(this, new CFCSFileManager(kSelectionFileManagerName,
                                                          tr("Selection file management system")))) {
        NotDeletable(selection);
        selection->SetSendsFileMessages(false);
    }
    // 6: the method library, and what it needs of the layers above it.
    RegisterMethodLibraryServices();
    if (auto* methods = Adopt(this, new CZV_MethodManager(GetMethodManagerName(),
                                                          tr("%1 management system").arg(GetMethodTerm()))))
        NotDeletable(methods);
    // 7-8: the model document and its local parameter database.
    if (CSmartObject* map = Adopt(this, FindCellTypeMap() ? nullptr
                                                          : MakeChildOfClass("CZV_CellTypeMap", kCellTypeMapName,
                                                                             tr("Cell type map system")))) {
        Deletable(map);
        // Made by its class name, the document was named "CT_Map" for the user too; the file
        // dialogs call it by the application's name instead.
        if (auto* document = dynamic_cast<CZV_CellTypeMap*>(map))
            document->ApplyDocumentIdentity();
    }
    if (CSmartObject* map = FindCellTypeMap()) {
        auto* local = ChildAs<CAllCommonParameters>(map, kLocalDatabaseName);
        if (!local)
            local = Adopt(map, new CAllCommonParameters(kLocalDatabaseName, QString()));
        if (local) {
            local->SetStringProperty(kDescriptionKey, tr("Contains parameter database"), kNotifyWhenKeyNotifies);
            NotDeletable(local);
            local->SetRememberActive(false);
            local->SetKind(CAllCommonParameters::kLocal);
            Link(map, local, kDatabaseChanged, "model document - local parameter database");
        }
    } else {
        LogMessage(QStringLiteral("CZorvaneApp: no model document; no \"%1\"").arg(kLocalDatabaseName),
                   kLogComprehensive);
    }

    // The file information of the main file manager, as sections of the application's information.
    CAllInformation* information = FindAllInformation();
    if (information) {
        if (CFCSFileManager* files = FindFCSFileManager()) {
            if (CAllInformation* fileInformation = files->GetFCSInformation()) {
                for (CDumbObject* section : fileInformation->GetChildren())
                    information->AddLinkedSection(section, section->GetName());
            }
        }
        information->AddInformation(QStringLiteral("ZV Workspace"), GetWorkspaceFolder(), QStringLiteral("Application"),
                                    QString());
    }

    // 9-11: the batch system with its column information and its file list.
    if (!GetBatchSystem()) {
        if (CSmartObject* batch = Adopt(this, MakeChildOfClass("CZV_BatchSystem", kBatchSystemName,
                                                               tr("Contains the batch system")))) {
            Deletable(batch);
            KeepSettingsFile(batch, false);
        }
    }
    if (CSmartObject* batch = GetBatchSystem()) {
        auto* columns = Adopt(batch, new CAllDescriptiveInformation(kBatchColumnsName, information, kBatchColumnsName));
        if (columns) {
            NotDeletable(columns);
            columns->SetRememberActive(false);
        }
        if (auto* list = Adopt(batch, new CAllFileSelectedInformation(kBatchFilesName, columns, kBatchFilesName))) {
            NotDeletable(list);
            list->SetBoolProperty(kSerializeChildrenKey, true, kNotifyWhenKeyNotifies);
            list->SetRememberActive(false);
            list->SetBoolProperty(CAllFileSelectedInformation::kOutlineModeKey, true, kSilent);
            list->SetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey, true, kSilent);
        }
    } else {
        LogMessage(QStringLiteral("CZorvaneApp: no batch system; no \"%1\" and \"%2\"").arg(kBatchColumnsName, kBatchFilesName),
                   kLogComprehensive);
    }

    // 12: the main window.
    auto* window = new CZorvaneMainWindow;
    const QString version = GetApplicationInfo() ? GetApplicationInfo()->GetAppVersion() : QString();
    window->SetMainWindowTitle(tr("Untitled - Zorvane ") + version);
    if (Adopt(this, window)) {
        SetSmartMainWindow(window);
        NotDeletable(window);
    }

    SetStringProperty(kNameKey, QStringLiteral("Zorvane"), kNotifyWhenKeyNotifies);
    SetStringProperty(kDescriptionKey, QStringLiteral("Probability State Modeling and Graphics System"),
                      kNotifyWhenKeyNotifies);
}

void CZorvaneApp::CreateAllCommunications()
{
    CFCSFileManager* files = FindFCSFileManager();
    CDumbObject* selected = files ? files->GetChild(kSelectedInformationName) : nullptr;
    if (selected)
        KeepSettingsFile(selected, true);

    CZorvaneMainWindow* window = GetZorvaneMainWindow();
    CDumbObject* runState = window ? window->FindBatchFiles() : nullptr;
    CDumbObject* toolBar = window ? window->GetChild(QStringLiteral("File Batch Toolbar")) : nullptr;
    CSmartObject* batch = GetBatchSystem();
    CSmartObject* batchFiles = GetBatchFiles();
    CSmartObject* columns = GetBatchFileColumns();
    const qint64 toolBarBase = BaseOf("CBatchToolBar");
    const qint64 filesBase = BaseOf("CAllFileSelectedInformation");
    const qint64 columnsBase = BaseOf("CAllDescriptiveInformation");

    Link(runState, toolBar, toolBarBase + 4097, "run state - tool bar (4097)");
    Link(toolBar, runState, toolBarBase + 4106, "tool bar - run state (4106)");
    Link(batchFiles, selected, filesBase + 0, "batch files - selected information");
    Link(batchFiles, columns, columnsBase + 0, "batch files - batch columns");
    Link(batch, columns, columnsBase + 0, "batch system - batch columns");
    Link(runState, batchFiles, REFRESH, "run state - batch files (refresh)");
    Link(runState, batchFiles, filesBase + 2, "run state - batch files (editing)");
    Link(runState, selected, filesBase + 2, "run state - selected information (editing)");
    Link(runState, selected, filesBase + 4, "run state - selected information (open current)");
    Link(this, runState, kReadNextFileNotification, "application - run state (read next file)");
    Link(files, batchFiles, filesBase + 1, "file manager - batch files (read)");

    CSmartApplication::CreateAllCommunications();
    if (batchFiles)
        batchFiles->SetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey, true, kNotifyWhenKeyNotifies);
}

// --- Requests -------------------------------------------------------------------------------------

bool CZorvaneApp::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    const auto answer = [packet](const QString& key, const CCommonInterface* object) {
        if (packet)
            packet->SetArg(key, ObjectAddress(object));
        return true;
    };
    if (id == kLocalDatabaseRequest)
        return answer(QStringLiteral("Parameter Database"), FindLocalParameterDatabase());
    if (id == kGlobalDatabaseRequest)
        return answer(QStringLiteral("Global Parameter Database"), FindGlobalParameterDatabase());
    if (id == kEngineRequest)
        return answer(QStringLiteral("ListModeEnginePtr"), GetListModeEngine());
    if (id == kBatchFilesRequest)
        return answer(QStringLiteral("AllBatchFilesPtr"), GetBatchFiles());
    if (id == zv::batch::kAutoAdvancingRequest) {
        const CZorvaneMainWindow* window = GetZorvaneMainWindow();
        const auto* toolBar =
            window ? dynamic_cast<const CBatchToolBar*>(window->GetChild(QStringLiteral("File Batch Toolbar"))) : nullptr;
        if (packet)
            packet->SetArg(CDataTransfer::ReturnName(), toolBar && toolBar->IsAutoAdvancing());
        return true;
    }
    if (id == kProxyManagerRequest)
        return answer(CDataTransfer::ReturnName(), ChildAs<CSmartObject>(this, QStringLiteral("Proxy Model Manager")));
    if (id == kFileManagerRequest)
        return answer(QStringLiteral("FCS File Manager"), FindFCSFileManager());
    if (id == kCellTypeMapRequest) {
        answer(CDataTransfer::ReturnName(), FindCellTypeMap());
        return answer(QStringLiteral("CellType Map Address"), FindCellTypeMap());
    }
    if (AnswerMethodRequest(id, packet))
        return true;
    if (id == kMapTabRequest) {
        CZorvaneMainWindow* window = GetZorvaneMainWindow();
        if (window) {
            if (packet)
                packet->SetArg(QStringLiteral("Map Tab"),
                               qulonglong(reinterpret_cast<quintptr>(window->GetMapsPage())));
            return true;
        }
    }
    return CSmartApplication::ProcessRequest(sender, id, packet);
}

// --- Messages -------------------------------------------------------------------------------------

bool CZorvaneApp::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == kFileOpenedMessage) {
        if (CSmartObject* columns = GetBatchFileColumns()) {
            const QVariant* name = packet ? packet->GetArg(QStringLiteral("CompleteFileName")) : nullptr;
            columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey,
                                       name ? name->toString() : QString(), kNotifyWhenKeyNotifies);
        }
        return true;
    }
    if (id == kFileClosedMessage) {
        OnFileClosed();
        return true;
    }
    if (id == kEngineMessage && parameter == CListModeEngine::kRunFinished) {
        if (OnEngineFinished(packet))
            return true;
    } else if (id == kCanvasModeMessage) {
        if (CZorvaneMainWindow* window = GetZorvaneMainWindow()) {
            const QVariant* mode = packet ? packet->GetArg(QStringLiteral("CanvasMode")) : nullptr;
            const QVariant* canvas = packet ? packet->GetArg(QStringLiteral("Canvas Widget")) : nullptr;
            window->SelectCanvasTool(mode ? mode->toString() : QString(),
                                     canvas ? ::FindLiveObject<CSmartObject>(*canvas) : nullptr);
        }
        return true;
    } else if (id == kSaveBatchMessage) {
        // After every batch file: written in the background, the run goes on.
        if (auto* batch = dynamic_cast<CZV_BatchSystem*>(GetBatchSystem())) {
            batch->SaveInBackground();
            return true;
        }
        CDataTransfer save;
        save.SetArg(CDataTransfer::ArgName(1), QString());
        save.SetArg(CDataTransfer::ArgName(2), QStringLiteral("NOSHOW"));
        save.SetArg(CDataTransfer::ArgName(3), QStringLiteral("REPLACE"));
        SaveBatchSystemFile(&save);
        return true;
    } else if (id == CZV_BatchSystem::BATCH_SYSTEM_LOADED) {
        // A batch read anew starts no merge of its own: one a stopped run left open is dropped.
        if (auto* exportData = ChildAs<CZV_ExportData>(FindCellTypeMap(), QStringLiteral("ExportData")))
            exportData->EndMergeInProgress();
        return true;
    } else if (id == kEditSmartTreeMessage) {
        // An information editor is being set up: it gets the filter panel under its tree.
        const QVariant* editor = packet ? packet->GetArg(QStringLiteral("EDITSMART")) : nullptr;
        const QVariant* folder = packet ? packet->GetArg(QStringLiteral("TREEFOLDER")) : nullptr;
        CEditSmartDialog* dialog = editor ? CEditSmartDialog::FindOpenDialog(editor->toULongLong()) : nullptr;
        CDumbObject* tree = folder ? ::FindLiveObject<CDumbObject>(*folder) : nullptr;
        if (dialog && tree)
            new CZV_InfoFilterWidget(dialog, tree, dynamic_cast<CZV_CellTypeMap*>(FindCellTypeMap()));
        return dialog && tree;
    } else if (id == kOutlineFileMessage) {
        DelayedSubmit(QStringLiteral("fm = GetFCSFileManager(0); fm.FCSSelectAndAddFiles();"));
        return true;
    }
    return CSmartApplication::ProcessMessage(sender, id, parameter, packet);
}

void CZorvaneApp::OnFileClosed()
{
    if (CSmartObject* columns = GetBatchFileColumns())
        columns->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, QString(), kNotifyWhenKeyNotifies);
    if (CAllInformation* information = FindAllInformation())
        information->DeleteFileBasedSections();
    if (CZorvaneMainWindow* window = GetZorvaneMainWindow())
        window->ShowFileInfo(nullptr);
    CListModeEngine* engine = GetListModeEngine();
    if (engine) {
        engine->SetDataSetObject(nullptr);
        if (CDumbObject* store = engine->GetChild(QStringLiteral("SmartListModeName")))
            store->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, 0, kNotifyWhenKeyNotifies);
    }
    if (CAllCommonParameters* local = FindLocalParameterDatabase())
        local->UpdateLiveParameters(engine);
}

QString CZorvaneApp::HeldFileOf(CFCSDataSet* dataSet)
{
    for (CSmartObject* owner = dataSet ? dataSet->GetParentObject() : nullptr; owner; owner = owner->GetParentObject()) {
        if (auto* manager = dynamic_cast<CFCSFileManager*>(owner)) {
            if (manager->IsOpen() && manager->GetDevice())
                return QFileInfo(manager->GetDevice()->fileName()).absoluteFilePath();
            return {};
        }
    }
    return {};
}

bool CZorvaneApp::OnEngineFinished(CDataTransfer* packet)
{
    const QVariant* address = packet ? packet->GetArg(QStringLiteral("ListModeEnginePtr")) : nullptr;
    CListModeEngine* engine = address ? ::FindLiveObject<CListModeEngine>(*address) : nullptr;
    if (!engine)
        return false;
    CAllInformation* information = FindAllInformation();
    if (information) {
        information->AddInformation(QStringLiteral("TotalPacketEvents"),
                                    QString::number(engine->GetIntProperty(CListModeEngine::kNumPacketEventsKey)),
                                    kFileInfoSection, tr("Total packet events used in the model system."));
    }
    CFCSDataSet* dataSet = engine->GetDataSet();
    const QString file = HeldFileOf(dataSet);
    if (file.isEmpty())
        return false;

    const QFileInfo fileInfo(file);
    const qint32 totalEvents = engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey);
    CZorvaneMainWindow* window = GetZorvaneMainWindow();
    if (window)
        window->statusBar()->showMessage(tr("Finished reading ") + fileInfo.fileName(), 5000);
    if (CSmartObject* map = FindCellTypeMap())
        map->SetIntProperty(kTotalEventsInFileKey, totalEvents, kNotifyWhenKeyNotifies);
    if (information) {
        information->AddInformation(QStringLiteral("OpenedFileName"), fileInfo.fileName(), kFileInfoSection,
                                    tr("Currently opened FCS file name."));
        information->AddInformation(QStringLiteral("OpenedFilePath"), fileInfo.absolutePath(), kFileInfoSection,
                                    tr("Pathway to the currently opened FCS file."));
        information->AddInformation(QStringLiteral("OpenedCompleteFileName"), fileInfo.absoluteFilePath(),
                                    kFileInfoSection, tr("Currently opened FCS complete file name."));
        information->AddInformation(QStringLiteral("TotalEvents"), QString::number(totalEvents), kFileInfoSection,
                                    tr("Total events in the currently opened file."));
    }
    if (window)
        window->ShowFileInfo(dataSet);
    return true;
}

// --- Notifications --------------------------------------------------------------------------------

bool CZorvaneApp::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kReadNextFileNotification) {
        LogMessage(QStringLiteral("Batch Read FCS File"), kLogBasic);
        DelayedSubmit(QStringLiteral("ReadFCSFile();"));
        return true;
    }
    return CSmartApplication::OnNotify(sender, id, code, packet);
}
