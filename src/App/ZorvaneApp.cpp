// Registration, construction and the script commands of the state-model application.
#include "App/ZorvaneApp.h"

#include "ActionSystem/UnbuiltCommands.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CListModeEngine.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CFCSFileManager.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/FixedChild.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>

#include <optional>

// The registry knows the class for identifiers, names and derivation but makes none: the process
// has exactly one application object, built by the entry function.
const bool CZorvaneApp::s_registered =
    CIdentificationSystem::RegisterClassNamed(CZorvaneApp::s_className, "CSmartApplication", nullptr);

ZV_REGISTER_PROPERTY_KEY(CZorvaneApp::kMultipleProcessorsOptionKey, "MultipleProcessorsOption", PropertyType::Choice,
                         1);

// Registration order fixes the identifiers (command base + 0 ... 8).
ZV_REGISTER_ACTION(CZorvaneApp, "GetCellTypeMap", CRegisterAction::USER,
                   QStringLiteral("Get the cell type map. GetCellTypeMap();"),
                   ZV_ACTION_HANDLER(CZorvaneApp, DoGetCellTypeMap));
ZV_REGISTER_ACTION(CZorvaneApp, "ZVTimer", CRegisterAction::USER,
                   QStringLiteral("Start and Stop a timer (e.g. ZVTimer(\"Start\")."),
                   ZV_ACTION_HANDLER(CZorvaneApp, RunAnalysisTimer));
ZV_REGISTER_ACTION(CZorvaneApp, "GetListModeEngine", CRegisterAction::USER,
                   QStringLiteral("Return the program's listmode engine object."),
                   ZV_ACTION_HANDLER(CZorvaneApp, DoGetListModeEngine));
ZV_REGISTER_ACTION(CZorvaneApp, "GetFCSFileManager", CRegisterAction::USER,
                   QStringLiteral("Get the desired file manager. (e.g. GetFCSFileManager(0); )"),
                   ZV_ACTION_HANDLER(CZorvaneApp, DoGetFCSFileManager));
ZV_REGISTER_ACTION(CZorvaneApp, "OpenBatchSystem", CRegisterAction::USER,
                   QStringLiteral("Open a saved batch system file (*zbv)."),
                   ZV_ACTION_HANDLER(CZorvaneApp, OpenBatchSystemFile));
ZV_REGISTER_ACTION(CZorvaneApp, "ClearBatchSystem", CRegisterAction::USER,
                   QStringLiteral("Clears the current batch system file."),
                   ZV_ACTION_HANDLER(CZorvaneApp, ClearBatchSystem));
ZV_REGISTER_ACTION(CZorvaneApp, "SaveBatchSystem", CRegisterAction::USER,
                   QStringLiteral("Save the batch system. SaveBatchSystem(\"c:\\temp\\batch.zbv\",\"NoShow\",\"Replace\" "),
                   ZV_ACTION_HANDLER(CZorvaneApp, SaveBatchSystemFile));
ZV_REGISTER_ACTION(CZorvaneApp, "LockSystem", CRegisterAction::USER,
                   QStringLiteral("Lock or unlock the system for editing. LockSystem(\"Lock\" "),
                   ZV_ACTION_HANDLER(CZorvaneApp, DoLockSystem));
ZV_REGISTER_ACTION(CZorvaneApp, "GetAllCommonParameters", CRegisterAction::USER,
                   QStringLiteral("Return the program's all common parameters' object."),
                   ZV_ACTION_HANDLER(CZorvaneApp, DoGetAllCommonParameters));

const QString CZorvaneApp::kWorkspaceLabel = QStringLiteral("ZVWorkSpaceLabel");

namespace {

// The name the Qt application carries in this build.
QString BuildApplicationName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Zorvane for Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Zorvane for Mac");
#else
    return QStringLiteral("Zorvane for X11");
#endif
}

void SetUpParallelProcessingKey()
{
    CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CZorvaneApp::kMultipleProcessorsOptionKey);
    if (!descriptor)
        return;
    descriptor->notifyChanges = true;
    descriptor->alias = CZorvaneApp::tr("Parallel Processing");
    descriptor->prompt = CZorvaneApp::tr("Choose an option for parallel processing using multiple threads.  ");
    const QStringList texts{CZorvaneApp::tr("Use Single Thread"),  CZorvaneApp::tr("Auto Determine Threads"),
                            CZorvaneApp::tr("Use Two Threads"),    CZorvaneApp::tr("Use Four Threads"),
                            CZorvaneApp::tr("Use Eight Threads"),  CZorvaneApp::tr("Use Sixteen Threads")};
    auto* editor = new CPropertyStringComboBoxEditor(texts, false, true);
    editor->SetItems(texts, {0, 1, 2, 3, 4, 5});
    descriptor->SetEditor(editor);
}

// "Arg<n>" as trimmed upper-case text, or nothing when the packet has no such entry.
std::optional<QString> UpperArg(const CDataTransfer* packet, int number)
{
    const QVariant* value = packet ? packet->GetArg(CDataTransfer::ArgName(number)) : nullptr;
    if (!value)
        return std::nullopt;
    return value->toString().trimmed().toUpper();
}

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

void ReturnObject(CDataTransfer* packet, const CCommonInterface* object)
{
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(object));
}

}  // namespace

CZorvaneApp::CZorvaneApp(int& argc, char** argv, const QStringList& catalogueNames)
    : CSmartApplication(argc, argv, catalogueNames)
{
    // A stop before the first start reports the time since construction.
    m_timerStartMs = CClock::Instance().MonotonicMs();
    RegisterFirstUse();
}

CZorvaneApp::~CZorvaneApp() = default;

void CZorvaneApp::RegisterFirstUse()
{
    static CFirstConstruction first;
    first.Run([] {
        QCoreApplication::setApplicationName(BuildApplicationName());
        SetUpParallelProcessingKey();
        const QString className = QString::fromLatin1(s_className);
        for (const char* command : {"GetCellTypeMap", "ZVTimer", "GetListModeEngine", "GetFCSFileManager",
                                    "ClearBatchSystem", "OpenBatchSystem", "SaveBatchSystem", "LockSystem",
                                    "GetAllCommonParameters"})
            AddActionName(QString::fromLatin1(command), className);
        // The program's own scripts call commands of subsystems this build lacks: they fail
        // with a message that says so instead of going unanswered.
        zv::RegisterUnbuiltCommands();
    });
    if (!FindPropertyItem(kMultipleProcessorsOptionKey))
        AddProperty(kMultipleProcessorsOptionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

QPixmap CZorvaneApp::GetClassIcon()
{
    return zv::ClassIcon<CZorvaneApp>();
}

QString CZorvaneApp::GetSourceFileName() { return QString(); }

// --- Script commands ------------------------------------------------------------------------------

void CZorvaneApp::DoGetCellTypeMap(CDataTransfer* packet) { ReturnObject(packet, FindCellTypeMap()); }

void CZorvaneApp::RunAnalysisTimer(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const QString word = argument ? argument->toString() : QString();
    const qint64 now = CClock::Instance().MonotonicMs();
    if (word.toUpper() == QStringLiteral("START")) {
        m_timerStartMs = now;
        packet->SetArg(CDataTransfer::ReturnName(), 0.0);
        return;
    }
    const double seconds = double(now - m_timerStartMs) / 1000.0;
    packet->SetArg(CDataTransfer::ReturnName(), seconds);
    CAllInformation* information = FindAllInformation();
    if (information && GetBatchFiles() && !word.isEmpty()) {
        information->AddInformation(word, seconds, QStringLiteral("General Analysis"),
                                    tr("Number of seconds spent in the analysis."));
        if (auto* list = dynamic_cast<CAllFileSelectedInformation*>(GetBatchFiles()))
            list->UpdateCurrentFileInformation();
    }
}

void CZorvaneApp::DoGetListModeEngine(CDataTransfer* packet)
{
    CListModeEngine* engine = GetListModeEngine();
    if (!engine)
        return Fail(packet, tr("Listmode Engine Not Found."));
    ReturnObject(packet, engine);
}

void CZorvaneApp::DoGetFCSFileManager(CDataTransfer* packet)
{
    const QVariant* index = packet->GetArg(CDataTransfer::ArgName(1));
    if (index && index->toInt() != 0)
        ReturnObject(packet, FindSelectionFCSFileManager());
    else
        ReturnObject(packet, FindFCSFileManager());
}

void CZorvaneApp::OpenBatchSystemFile(CDataTransfer* packet)
{
    const QVariant* pathArgument = packet->GetArg(CDataTransfer::ArgName(1));
    QString path;
    bool show = false;
    if (pathArgument) {
        path = pathArgument->toString();
    } else {
        path = GetStringProperty(kFileNameKey);
        show = true;
    }
    if (const auto word = UpperArg(packet, 2))
        show = *word == QStringLiteral("SHOW");
    bool update = true;
    if (const auto word = UpperArg(packet, 3))
        update = *word == QStringLiteral("UPDATE");
    CSmartObject* batch = GetBatchSystem();
    if (!batch)
        return RefuseWithoutBatchSystem(packet, QStringLiteral("OpenBatchSystem"));
    packet->SetArg(CDataTransfer::ReturnName(), batch->Open(path, show, update));
}

void CZorvaneApp::ClearBatchSystem(CDataTransfer* packet)
{
    if (!GetBatchSystem())
        return RefuseWithoutBatchSystem(packet, QStringLiteral("ClearBatchSystem"));
    DoClearBatchSystem();
}

void CZorvaneApp::RefuseWithoutBatchSystem(CDataTransfer* packet, const QString& command)
{
    packet->SetArg(CDataTransfer::ReturnName(), false);
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = zv::UnbuiltCommandMessage(command, tr("the batch system"));
}

void CZorvaneApp::DoClearBatchSystem()
{
    CSmartObject* batch = GetBatchSystem();
    if (!batch)
        return;
    // The file keeps the batch as it was before it was cleared.
    if (auto* document = dynamic_cast<CZV_BatchSystem*>(batch))
        document->WaitForBackgroundSave();
    if (CZorvaneMainWindow* window = GetZorvaneMainWindow()) {
        if (auto* runState = dynamic_cast<CGroupSelectedFiles*>(window->FindBatchFiles()))
            runState->ClearBatch();
    }
    if (CSmartObject* columns = GetBatchFileColumns()) {
        // The fields the columns are built on (the file's name and path, which the user cannot
        // delete) stay: without them the batch lists its files without their names.
        columns->RemoveChildren(true);
        columns->NotifyChildrenChanged();
    }
}

void CZorvaneApp::SaveBatchSystemFile(CDataTransfer* packet)
{
    CSmartObject* batch = GetBatchSystem();
    if (!batch)
        return RefuseWithoutBatchSystem(packet, QStringLiteral("SaveBatchSystem"));
    QString path;
    const QVariant* pathArgument = packet->GetArg(CDataTransfer::ArgName(1));
    if (pathArgument && !pathArgument->toString().isEmpty()) {
        path = pathArgument->toString();
    } else {
        QString folder = batch->GetStringProperty(kFilePathKey);
        CFileUtils::NormalizeFolderPath(folder, true);
        batch->SetStringProperty(kFilePathKey, folder, kNotifyWhenKeyNotifies);
        path = batch->GetStringProperty(kFileNameKey);
    }
    bool show = true;
    if (const auto word = UpperArg(packet, 2))
        show = *word == QStringLiteral("SHOW");
    bool replace = true;
    if (const auto word = UpperArg(packet, 3))
        replace = *word == QStringLiteral("REPLACE");
    bool updatePath = true;
    if (const auto word = UpperArg(packet, 4))
        updatePath = *word != QStringLiteral("DONTUPDATEPATH");
    // An automatic save (after every batch file) has no one to ask for a name.
    if (!show && QFileInfo(path).fileName().isEmpty()) {
        LogMessage(QStringLiteral("SaveBatchSystem: the batch system has no file to be saved to"), kLogBasic);
        packet->SetArg(CDataTransfer::ReturnName(), false);
        return;
    }
    const bool saved = batch->Save(path, show, replace, updatePath);
    packet->SetArg(CDataTransfer::ReturnName(), saved);
    // A write that failed fails the line (its box named the file and the cause); a cancelled
    // dialog is the user's choice, no failure.
    if (!saved && !batch->GetLastSaveFailure().isEmpty()) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = batch->GetLastSaveFailure();
    }
}

void CZorvaneApp::DoLockSystem(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    const QString word = argument ? argument->toString() : QStringLiteral("Lock");
    qint64 notification = 0;
    if (word.compare(QStringLiteral("Lock"), Qt::CaseInsensitive) == 0)
        notification = SYSTEM_LOCKED;
    else if (word.compare(QStringLiteral("Unlock"), Qt::CaseInsensitive) == 0)
        notification = SYSTEM_UNLOCKED;
    else
        return Fail(packet, tr("Illegal command entered."));
    Notify(notification, kNotifyBroadcast, nullptr);
}

void CZorvaneApp::DoGetAllCommonParameters(CDataTransfer* packet)
{
    const QVariant* which = packet->GetArg(CDataTransfer::ArgName(1));
    const bool global = which && which->toString().toUpper() == QStringLiteral("GLOBAL");
    CAllCommonParameters* database = global ? FindGlobalParameterDatabase() : FindLocalParameterDatabase();
    if (!database)
        return Fail(packet, tr("All Common Parameters Not Found."));
    ReturnObject(packet, database);
}

// --- Editor ---------------------------------------------------------------------------------------

int CZorvaneApp::Edit(bool modal, QWidget* parent)
{
    if (auto* open = dynamic_cast<CTreeEditProperties*>(FindOpenEditor(TREE_EDITOR, 0))) {
        open->OnOK();
        CloseTreeEditor();
    }
    CTreeEditProperties* editor = CObjectEditorFactory::CreateTreeEditor(this, modal, parent);
    if (!editor) {
        LogMessage(tr("The tree properties editor is not available."), kLogBasic);
        return 0;
    }
    RegisterOpenEditor(editor, TREE_EDITOR);
    editor->SetShowReset(false);
    editor->SetShowDelete(true);
    const int answer = editor->Run(false);
    if (modal)
        CloseTreeEditor();
    return answer;
}
