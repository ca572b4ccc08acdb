// The state-model application in a process of its own: the start-up answers (identity, work
// space, settings, logs), the managers it creates and links, the requests it answers, its script
// commands, the file and engine messages, the batch notification and the command line.

#include "App/ZorvaneAppTestSupport.h"
#include "StateModel/Batch/ZV_BatchSystem.h"
#include "ActionSystem/UnbuiltCommands.h"

#include "Utilities/ScriptQuoting.h"
#include "Platform/ParallelProcessing.h"
#include "SmartSystem/ApplicationExiting.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "SmartSystem/CAppInfo.h"
#include "Configuration/CConfiguration.h"
#include "Configuration/CImportExportSettings.h"
#include "ErrorHandling/CSmartLog.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "StateModel/Reports/ZV_InfoFilterWidget.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "filesystem/CFCSFileManager.h"
#include "support/FailingWrites.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"
#include "support/StandInEditors.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>

ZV_REGISTER_CLASS(CTestModelDocument, CSmartObject);

using zv::test::ReturnAddress;
using zv::test::WorkspaceRoot;
using zv::test::ZorvaneAppRun;

namespace {

// Records the notifications that reach it as a child of the application.
class CLockProbe : public CSmartObject
{
    ZV_CLASS(CLockProbe)

public:
    CLockProbe() = default;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == SYSTEM_LOCKED || id == SYSTEM_UNLOCKED)
            received.append(id);
        return CSmartObject::OnNotify(sender, id, code, packet);
    }
    QList<qint64> received;
};

QString ValueOf(CAllInformation* information, const QString& section, const QString& name)
{
    CInformationUnit* unit = information ? information->FindUnitInSection(section, name) : nullptr;
    return unit ? unit->GetPropertyValue(CDumbObject::kValueKey).toString() : QStringLiteral("<missing>");
}

bool HasPromptTitled(const CScriptedPromptService& service, const QString& title)
{
    for (const CScriptedPromptService::Prompt& prompt : service.Prompts()) {
        if (prompt.title == title)
            return true;
    }
    return false;
}

void WriteAppFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

}  // namespace

ZV_REGISTER_CLASS(CLockProbe, CSmartObject);

ZV_OWN_PROCESS_TEST(ZorvaneApp, StartupBuildsTheManagersWithTheirNamesAndMarks)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    // Before the main window exists the map-tab request is not answered.
    CDataTransfer early;
    EXPECT_FALSE(app.SendRequest(CZorvaneApp::kMapTabRequest, &early));
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());
    EXPECT_EQ(app.GetStartupExitCode(), 0);

    // The work space lay beside the program: no box was shown.
    EXPECT_FALSE(HasPromptTitled(run.prompts.Service(), "Workspace not Found"));
    const QString workspace = WorkspaceRoot();
    EXPECT_EQ(app.GetWorkspaceFolder(), workspace);

    struct Child
    {
        const char* name;
        const char* className;
        const char* description;
        bool deletable;
    };
    const Child managers[] = {
        {"ListModeEngine", "CZV_ListModeEngine", "Contains the general purpose listmode engine", false},
        {"Parameter Database", "CAllCommonParameters", "Contains parameter database", false},
        {"FCS_FM", "CFCSFileManager", "File management system", false},
        {"Selection FCS_FM", "CFCSFileManager", "Selection file management system", false},
        {"Project Manager", "CZV_MethodManager", "Project management system", false},
        {"CT_Map", nullptr, "Cell type map system", true},
        {"Batch System", nullptr, "Contains the batch system", true},
    };
    QStringList order;
    for (CDumbObject* child : app.GetChildren())
        order << child->GetName();
    qsizetype previous = -1;
    for (const Child& expected : managers) {
        CDumbObject* child = app.GetChild(QString::fromLatin1(expected.name));
        ASSERT_NE(child, nullptr) << expected.name << " among " << order.join(", ").toStdString();
        if (expected.className) {
            EXPECT_EQ(child->GetClassName(), QString::fromLatin1(expected.className)) << expected.name;
        }
        EXPECT_EQ(child->GetDescription(), QString::fromLatin1(expected.description)) << expected.name;
        EXPECT_EQ(child->GetIntProperty(CDumbObject::kUserDeletableKey) != CDumbObject::kNotDeletable,
                  expected.deletable)
            << expected.name;
        const qsizetype index = order.indexOf(QString::fromLatin1(expected.name));
        EXPECT_GT(index, previous) << expected.name << " out of order: " << order.join(", ").toStdString();
        previous = index;
    }
    // The main window comes last and is remembered as the application's main window.
    ASSERT_NE(app.GetZorvaneMainWindow(), nullptr);
    EXPECT_EQ(order.last(), "MainWindow");
    EXPECT_EQ(app.GetZorvaneMainWindow()->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    // After the layout the title names the current method (none yet) and the short name.
    EXPECT_EQ(app.GetZorvaneMainWindow()->windowTitle(), "Untitled - Zorvane");
    EXPECT_EQ(app.GetMainWindow(), static_cast<QWidget*>(app.GetZorvaneMainWindow()));
    // Children of classes not in the program are left out, not faked.
    struct Optional
    {
        const char* name;
        const char* className;
    };
    for (const Optional& optional : {Optional{"Proxy Model Manager", "CZV_ProxyModelManager"},
                                     Optional{"Manage Settings", "CImportExportSettings"}}) {
        const bool classKnown = CIdentificationSystem::FindClassEntry(zv::ClassIdOf(optional.className)) != nullptr;
        EXPECT_EQ(app.GetChild(QString::fromLatin1(optional.name)) != nullptr, classKnown) << optional.name;
    }
    // The application's settings packages carry its own extension.
    auto* manage = dynamic_cast<CImportExportSettings*>(app.GetChild(QStringLiteral("Manage Settings")));
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(manage->GetSettingsFileExtension(), "zvs");
    EXPECT_EQ(manage->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);

    // Settings of the managers.
    CListModeEngine* engine = app.GetListModeEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_DOUBLE_EQ(engine->GetTransformedParamGroup()->GetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey),
                     100.0);
    CAllCommonParameters* global = app.FindGlobalParameterDatabase();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetKind(), CAllCommonParameters::kGlobal);
    EXPECT_TRUE(global->IsRememberActive());
    EXPECT_EQ(global->GetStringProperty(CDumbObject::kUserNameKey), "Global Parameter Database");
    EXPECT_TRUE(app.FindFCSFileManager()->SendsFileMessages());
    EXPECT_FALSE(app.FindSelectionFCSFileManager()->SendsFileMessages());

    // The local database lives only under the model document, linked to it.
    EXPECT_EQ(app.GetChild("Local Parameter Database"), nullptr);
    CAllCommonParameters* local = app.FindLocalParameterDatabase();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetParentObject(), app.FindCellTypeMap());
    EXPECT_EQ(local->GetKind(), CAllCommonParameters::kLocal);
    EXPECT_EQ(local->GetStringProperty(CDumbObject::kDescriptionKey), "Contains parameter database");
    EXPECT_FALSE(local->IsRememberActive());
    EXPECT_EQ(local->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_TRUE(local->HasNotify(app.FindCellTypeMap(), CZorvaneApp::kDatabaseChanged));

    // The batch system holds its column information and its file list.
    CSmartObject* batch = app.GetBatchSystem();
    ASSERT_NE(batch, nullptr);
    auto* columns = dynamic_cast<CAllDescriptiveInformation*>(app.GetBatchFileColumns());
    auto* files = dynamic_cast<CAllFileSelectedInformation*>(app.GetBatchFiles());
    ASSERT_NE(columns, nullptr);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(columns->GetParentObject(), batch);
    EXPECT_EQ(files->GetParentObject(), batch);
    EXPECT_FALSE(columns->IsRememberActive());
    EXPECT_FALSE(files->IsRememberActive());
    EXPECT_EQ(files->GetColumnInformation(), columns);
    EXPECT_TRUE(files->GetBoolProperty(CSmartObject::kSerializeChildrenKey));
    EXPECT_TRUE(files->GetBoolProperty(CAllFileSelectedInformation::kOutlineModeKey));
    EXPECT_TRUE(files->GetBoolProperty(CAllFileSelectedInformation::kShowAllDetailsKey));
    if (auto* remembered = dynamic_cast<CRemember*>(batch)) {
        EXPECT_FALSE(remembered->IsRememberActive());
    }

    // Links among the managers whose objects exist.
    CDumbObject* selected = app.FindFCSFileManager()->GetChild("FCS Selected Information");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(dynamic_cast<CRemember*>(selected)->IsRememberActive());
    const qint64 filesBase = CAllFileSelectedInformation::s_commandBase;
    // A link of an object to a partner lets the partner's notification reach the object.
    EXPECT_TRUE(selected->HasNotify(files, filesBase + 0));
    EXPECT_TRUE(columns->HasNotify(files, CAllDescriptiveInformation::s_commandBase + 0));
    EXPECT_TRUE(columns->HasNotify(batch, CAllDescriptiveInformation::s_commandBase + 0));
    EXPECT_TRUE(files->HasNotify(app.FindFCSFileManager(), filesBase + 1));

    // Identity, work space and folders.
    const CAppInfo* info = app.GetApplicationInfo();
    EXPECT_EQ(info->GetAppName(), "Zorvane for X11");
    EXPECT_EQ(info->GetAppShortName(), "Zorvane");
    EXPECT_EQ(info->GetProgramID(), "");
    EXPECT_EQ(info->GetAppVersion(), "2.1");
    EXPECT_EQ(info->GetAppBuildVersion(), "2");
    EXPECT_EQ(info->GetAppDocumentExtension(), ".zv");
    EXPECT_EQ(info->GetAppDocumentDescription(), "Zorvane Document");
    EXPECT_TRUE(info->GetAppExtraInfo().contains("For research use only.<br>Not for use in therapeutic"));
    EXPECT_EQ(info->GetArg("ZVWorkSpaceLabel")->toString(), workspace);
    EXPECT_EQ(info->GetCrashReportPath(), workspace + "CrashReports");
    EXPECT_TRUE(QFileInfo(workspace + "CrashReports").isDir());
    EXPECT_EQ(info->GetAppSettingsPath(), workspace + "Settings/");
    EXPECT_EQ(info->GetAppSettingsPathType(), 3);
    EXPECT_EQ(info->GetAppSharedSettingsPath(), workspace + "Settings/");
    EXPECT_EQ(CSmartApplication::GetSplitterFolder(), workspace + "Settings/SplitterPartitions/");
    EXPECT_TRUE(QFileInfo(workspace + "Settings").isDir());
    EXPECT_EQ(app.GetBuildDate(), "Dec 19 2022");
    EXPECT_EQ(app.GetName(), "Zorvane");
    EXPECT_EQ(app.GetDescription(), "Probability State Modeling and Graphics System");

    // Logs in the work space.
    CDumbObject* log = app.GetLoggingSystem();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetStringProperty(CSmartLog::kLogFileFolderKey), workspace + "Logs");
    EXPECT_TRUE(QFileInfo(workspace + "Logs").isDir());
    EXPECT_TRUE(log->GetStringProperty(CSmartLog::kLogFileLocationKey).startsWith(workspace + "Logs/"))
        << log->GetStringProperty(CSmartLog::kLogFileLocationKey).toStdString();

    // The work space and the library path as information; the parallel-processing preference.
    CAllInformation* information = app.FindAllInformation();
    EXPECT_EQ(ValueOf(information, "Application", "ZV Workspace"), workspace);
    EXPECT_EQ(ValueOf(information, "Application", "Project Library Path"), workspace + "Project Library/");
    auto* methods = dynamic_cast<CZV_MethodManager*>(app.FindMethodManager());
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(methods->GetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey), workspace + "Project Library/");
    EXPECT_EQ(methods->GetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey), workspace + "Archived Projects");
    EXPECT_EQ(methods->GetDefaultMethodFile(), workspace + "Project Library/Default.zvm");
    auto* configuration = dynamic_cast<CConfiguration*>(app.GetChild("Configuration"));
    ASSERT_NE(configuration, nullptr);
    CConfigurationSection* general = configuration->GetSection("General");
    ASSERT_NE(general, nullptr);
    EXPECT_NE(general->FindItem(CZorvaneApp::kMultipleProcessorsOptionKey), nullptr);
    const CPropertyRegisterItem* choice = CPropertyManager::FindPropertyDescriptor(CZorvaneApp::kMultipleProcessorsOptionKey);
    EXPECT_EQ(choice->alias, "Parallel Processing");
    EXPECT_EQ(choice->prompt, "Choose an option for parallel processing using multiple threads.  ");
    EXPECT_NE(app.FindPropertyItem(CZorvaneApp::kMultipleProcessorsOptionKey), nullptr);

    // The thread count read by the model document follows the stored choice.
    EXPECT_EQ(app.GetIntProperty(CZorvaneApp::kMultipleProcessorsOptionKey), 1);
    EXPECT_EQ(zv::ApplicationThreadCount(), std::max(1, QThread::idealThreadCount()));
    app.SetIntProperty(CZorvaneApp::kMultipleProcessorsOptionKey, 3, CPropertyManager::kSilent);
    EXPECT_EQ(zv::ApplicationThreadCount(), 4);
    app.SetIntProperty(CZorvaneApp::kMultipleProcessorsOptionKey, 6, CPropertyManager::kSilent);
    EXPECT_EQ(zv::ApplicationThreadCount(), 1);
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, RequestsAnswerTheManagersUnderTheirReplyKeys)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());

    struct Request
    {
        qint64 id;
        const char* key;
        const CCommonInterface* object;
    };
    const Request requests[] = {
        {CZorvaneApp::kLocalDatabaseRequest, "Parameter Database", app.FindLocalParameterDatabase()},
        {CZorvaneApp::kGlobalDatabaseRequest, "Global Parameter Database", app.FindGlobalParameterDatabase()},
        {CZorvaneApp::kEngineRequest, "ListModeEnginePtr", app.GetListModeEngine()},
        {CZorvaneApp::kBatchFilesRequest, "AllBatchFilesPtr", app.GetBatchFiles()},
        {CZorvaneApp::kFileManagerRequest, "FCS File Manager", app.FindFCSFileManager()},
        {CZorvaneApp::kCellTypeMapRequest, "Return", app.FindCellTypeMap()},
        {CZorvaneApp::kCellTypeMapRequest, "CellType Map Address", app.FindCellTypeMap()},
    };
    for (const Request& request : requests) {
        ASSERT_NE(request.object, nullptr) << request.key;
        CDataTransfer packet;
        EXPECT_TRUE(app.SendRequest(request.id, &packet)) << request.key;
        const QVariant* answer = packet.GetArg(QString::fromLatin1(request.key));
        ASSERT_NE(answer, nullptr) << request.key;
        EXPECT_EQ(answer->toULongLong(), ObjectAddress(request.object)) << request.key;
    }
    // A manager below the application is answered too: the request climbs to it.
    CDataTransfer fromBelow;
    EXPECT_TRUE(app.GetListModeEngine()->SendRequest(CZorvaneApp::kGlobalDatabaseRequest, &fromBelow));
    EXPECT_EQ(fromBelow.GetArg("Global Parameter Database")->toULongLong(), ObjectAddress(app.FindGlobalParameterDatabase()));
    // With a main window the map-tab request carries its Maps page.
    CDataTransfer mapTab;
    EXPECT_TRUE(app.SendRequest(CZorvaneApp::kMapTabRequest, &mapTab));
    ASSERT_NE(mapTab.GetArg("Map Tab"), nullptr);
    ASSERT_NE(app.GetZorvaneMainWindow()->GetMapsPage(), nullptr);
    EXPECT_EQ(mapTab.GetArg("Map Tab")->toULongLong(),
              qulonglong(reinterpret_cast<quintptr>(app.GetZorvaneMainWindow()->GetMapsPage())));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, CommandsReturnTheManagersAndFailWithTheirMessages)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());

    struct Case
    {
        const char* command;
        QVariantList arguments;
        const CCommonInterface* expected;
    };
    const Case cases[] = {
        {"GetFCSFileManager", {1}, app.FindSelectionFCSFileManager()},
        {"GetFCSFileManager", {7}, app.FindSelectionFCSFileManager()},
        {"GetFCSFileManager", {0}, app.FindFCSFileManager()},
        {"GetFCSFileManager", {}, app.FindFCSFileManager()},
        {"GetAllCommonParameters", {QStringLiteral("global")}, app.FindGlobalParameterDatabase()},
        {"GetAllCommonParameters", {QStringLiteral("Local")}, app.FindLocalParameterDatabase()},
        {"GetAllCommonParameters", {}, app.FindLocalParameterDatabase()},
        {"GetListModeEngine", {}, app.GetListModeEngine()},
        {"GetCellTypeMap", {}, app.FindCellTypeMap()},
    };
    for (const Case& test : cases) {
        ASSERT_NE(test.expected, nullptr) << test.command;
        const CDataTransfer packet = run.Run(test.command, test.arguments);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess) << test.command;
        EXPECT_EQ(ReturnAddress(packet), ObjectAddress(test.expected))
            << test.command << "(" << (test.arguments.isEmpty() ? "" : test.arguments[0].toString().toStdString()) << ")";
    }

    // Missing managers.
    app.FindCellTypeMap()->RemoveChild(app.FindLocalParameterDatabase());
    CDataTransfer noDatabase = run.Run("GetAllCommonParameters", {QStringLiteral("Local")});
    EXPECT_EQ(noDatabase.m_errorCode, 2);
    EXPECT_EQ(noDatabase.m_errorMessage, "All Common Parameters Not Found.");
    EXPECT_EQ(run.Run("GetAllCommonParameters", {QStringLiteral("GLOBAL")}).m_errorCode, 0);
    app.RemoveChild(app.GetListModeEngine());
    CDataTransfer noEngine = run.Run("GetListModeEngine");
    EXPECT_EQ(noEngine.m_errorCode, 2);
    EXPECT_EQ(noEngine.m_errorMessage, "Listmode Engine Not Found.");
    app.RemoveChild(app.FindCellTypeMap());
    CDataTransfer noMap = run.Run("GetCellTypeMap");
    EXPECT_EQ(noMap.m_errorCode, 0);
    EXPECT_EQ(ReturnAddress(noMap), 0ULL);
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, TimerStartsStopsAndRecordsOnlyNamedStopsWithABatchList)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_NE(app.GetBatchFiles(), nullptr);
    CAllInformation* information = app.FindAllInformation();

    CDataTransfer start = run.Run("ZVTimer", {QStringLiteral("start")});
    EXPECT_EQ(start.GetArg("Return")->toDouble(), 0.0);
    EXPECT_EQ(start.GetArg("Return")->typeId(), QMetaType::Double);
    run.clock.Advance(2500);
    CDataTransfer stop = run.Run("ZVTimer", {QStringLiteral("Analysis")});
    EXPECT_DOUBLE_EQ(stop.GetArg("Return")->toDouble(), 2.5);
    CInformationUnit* unit = information->FindUnitInSection("General Analysis", "Analysis");
    ASSERT_NE(unit, nullptr);
    EXPECT_DOUBLE_EQ(unit->GetPropertyValue(CDumbObject::kValueKey).toDouble(), 2.5);
    EXPECT_EQ(unit->GetDescription(), "Number of seconds spent in the analysis.");

    // A stop without a word only answers; another word keeps counting from the same start.
    run.clock.Advance(500);
    CSmartObject* section = information->FindSection("General Analysis");
    const qint32 units = section->GetChildCount();
    EXPECT_DOUBLE_EQ(run.Run("ZVTimer").GetArg("Return")->toDouble(), 3.0);
    EXPECT_EQ(section->GetChildCount(), units);

    // Without the batch list nothing is recorded.
    app.GetBatchSystem()->RemoveChild(app.GetBatchFiles());
    EXPECT_DOUBLE_EQ(run.Run("ZVTimer", {QStringLiteral("Fitting")}).GetArg("Return")->toDouble(), 3.0);
    EXPECT_EQ(information->FindUnitInSection("General Analysis", "Fitting"), nullptr);
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, LockSystemTellsEveryObjectOfTheTree)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    auto* probe = new CLockProbe;
    probe->SetStringProperty(CDumbObject::kNameKey, "Probe", CPropertyManager::kSilent);
    ASSERT_NE(app.AddChild(probe), nullptr);
    CZorvaneMainWindow* window = app.GetZorvaneMainWindow();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(run.Run("LockSystem", {QStringLiteral("LOCK")}).m_errorCode, 0);
    EXPECT_EQ(probe->received, (QList<qint64>{SYSTEM_LOCKED}));
    EXPECT_TRUE(window->IsSystemLocked());
    EXPECT_EQ(run.Run("LockSystem", {QStringLiteral("Unlock")}).m_errorCode, 0);
    EXPECT_FALSE(window->IsSystemLocked());
    EXPECT_EQ(run.Run("LockSystem").m_errorCode, 0);
    EXPECT_TRUE(window->IsSystemLocked());
    EXPECT_EQ(probe->received, (QList<qint64>{SYSTEM_LOCKED, SYSTEM_UNLOCKED, SYSTEM_LOCKED}));

    CDataTransfer freeze = run.Run("LockSystem", {QStringLiteral("Freeze")});
    EXPECT_EQ(freeze.m_errorCode, 2);
    EXPECT_EQ(freeze.m_errorMessage, "Illegal command entered.");
    EXPECT_EQ(probe->received.size(), 3);
    EXPECT_TRUE(window->IsSystemLocked());
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, EditShowsTheWholeTreeWithDeleteAndWithoutResetOrCancel)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    CZorvaneMainWindow* window = app.GetZorvaneMainWindow();
    CScriptedPromptGuard prompts;
    {
        CStandInEditorsGuard editors;
        g_editorLog.Reset();
        prompts->Expect(CScriptedPromptService::Answer::DialogResult(1));
        EXPECT_EQ(app.Edit(true, window), 1);
        EXPECT_EQ(g_editorLog.made, 1);
        EXPECT_EQ(g_editorLog.object, &app);
        EXPECT_TRUE(g_editorLog.modal);
        EXPECT_EQ(g_editorLog.parent, window);
        EXPECT_FALSE(g_editorLog.offerCancel);
        auto* editor = dynamic_cast<CTreeEditProperties*>(g_editorLog.last.data());
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->IsShowReset());
        EXPECT_TRUE(editor->IsShowDelete());
        // The modal editor is closed once it answered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(g_editorLog.last.isNull());
    }
    // Without a tree editor in the factory nothing opens.
    const auto kept = CObjectEditorFactory::SetTreeEditorCreator(nullptr);
    EXPECT_EQ(app.Edit(true, window), 0);
    CObjectEditorFactory::SetTreeEditorCreator(kept);
}

// A batch file that could not be written fails the script's line with the file and the cause, in
// the words of the one box the save showed, and the status bar no longer says it is saving.
ZV_OWN_PROCESS_TEST(ZorvaneApp, AFailedBatchSaveFailsTheLineWithTheFileAndTheCause)
{
    ZorvaneAppRun run;
    run.Start();
    CSmartObject* batch = run.app->GetBatchSystem();
    ASSERT_NE(batch, nullptr);
    const QString folder = WorkspaceRoot() + "Batches/";
    QDir().mkpath(folder);
    const QString path = folder + "Batch.zbv";
    QStatusBar* bar = batch->GetStatusBar();
    ASSERT_NE(bar, nullptr);

    const zvtest::CFailingWrites failing(1);
    run.prompts->ClearPrompts();
    const CDataTransfer saved = run.Run("SaveBatchSystem", {path, QStringLiteral("NoShow"), QStringLiteral("Replace")});
    ASSERT_NE(saved.GetArg("Return"), nullptr);
    EXPECT_FALSE(saved.GetArg("Return")->toBool());
    EXPECT_EQ(saved.m_errorCode, CDataTransfer::kCriticalError);
    const QString cause = QDir::toNativeSeparators(path) + " could not be written: the device is full.";
    EXPECT_TRUE(saved.m_errorMessage.contains(cause)) << saved.m_errorMessage.toStdString();
    const QList<CScriptedPromptService::Prompt> prompts = run.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 1) << run.prompts->UnansweredReport().toStdString();
    EXPECT_TRUE(prompts[0].text.contains(cause)) << prompts[0].text.toStdString();
    EXPECT_FALSE(bar->currentMessage().startsWith("Saving")) << bar->currentMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, BatchSystemIsSavedOpenedAndClearedByItsFlags)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    CSmartObject* batch = app.GetBatchSystem();
    ASSERT_NE(batch, nullptr);
    const QString folder = WorkspaceRoot() + "Batches/";
    QDir().mkpath(folder);
    const QString path = folder + "Batch.zbv";

    CDataTransfer first = run.Run("SaveBatchSystem", {path, QStringLiteral("NoShow")});
    ASSERT_TRUE(first.GetArg("Return") && first.GetArg("Return")->toBool()) << first.m_errorMessage.toStdString();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(batch->GetStringProperty(CSmartObject::kFileNameKey)).fileName(), "Batch.zbv");

    // Not replacing: the first free names, "_1" then "_2".
    EXPECT_TRUE(run.Run("SaveBatchSystem", {path, QStringLiteral("NoShow"), QStringLiteral("Keep")})
                    .GetArg("Return")
                    ->toBool());
    EXPECT_TRUE(QFileInfo::exists(folder + "Batch_1.zbv"));
    EXPECT_TRUE(run.Run("SaveBatchSystem", {path, QStringLiteral("NoShow"), QStringLiteral("Keep")})
                    .GetArg("Return")
                    ->toBool());
    EXPECT_TRUE(QFileInfo::exists(folder + "Batch_2.zbv"));
    const QString storedName = batch->GetStringProperty(CSmartObject::kFileNameKey);
    EXPECT_EQ(QFileInfo(storedName).fileName(), "Batch_2.zbv");

    // Replacing without updating the stored path.
    batch->SetStringProperty(CDumbObject::kDescriptionKey, "second version", CPropertyManager::kSilent);
    EXPECT_TRUE(run.Run("SaveBatchSystem", {path, QStringLiteral("NoShow"), QStringLiteral("Replace"),
                                             QStringLiteral("DontUpdatePath")})
                    .GetArg("Return")
                    ->toBool());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(zv::test::ArchiveHoldsText(saved.readAll(), QStringLiteral("second version")));
    EXPECT_FALSE(QFileInfo::exists(folder + "Batch_3.zbv"));
    EXPECT_EQ(batch->GetStringProperty(CSmartObject::kFileNameKey), storedName);
    EXPECT_EQ(run.prompts->Prompts().size(), 0) << run.prompts->UnansweredReport().toStdString();

    // Opening with only a path updates the stored path; with "NoUpdate" it does not.
    batch->SetStringProperty(CDumbObject::kDescriptionKey, "changed", CPropertyManager::kSilent);
    CDataTransfer opened = run.Run("OpenBatchSystem", {folder + "Batch_1.zbv"});
    ASSERT_NE(opened.GetArg("Return"), nullptr);
    EXPECT_TRUE(opened.GetArg("Return")->toBool());
    EXPECT_EQ(QFileInfo(batch->GetStringProperty(CSmartObject::kFileNameKey)).fileName(), "Batch_1.zbv");
    EXPECT_TRUE(run.Run("OpenBatchSystem", {path, QStringLiteral("NoShow"), QStringLiteral("NoUpdate")})
                    .GetArg("Return")
                    ->toBool());
    EXPECT_EQ(batch->GetDescription(), "second version");
    // The stored path is the one the file holds, not the path it was opened from.
    EXPECT_EQ(QFileInfo(batch->GetStringProperty(CSmartObject::kFileNameKey)).fileName(), "Batch_2.zbv");
    EXPECT_EQ(run.prompts->Prompts().size(), 0) << run.prompts->UnansweredReport().toStdString();

    // Without a path the application's own file is opened through a file dialog.
    run.prompts->Expect(CScriptedPromptService::Answer::Cancel());
    CDataTransfer asked = run.Run("OpenBatchSystem");
    ASSERT_EQ(run.prompts->Prompts().size(), 1);
    EXPECT_EQ(run.prompts->Prompts().first().kind, CScriptedPromptService::Kind::Files);
    ASSERT_NE(asked.GetArg("Return"), nullptr);
    EXPECT_FALSE(asked.GetArg("Return")->toBool());

    // The batch list's request to save: no path, not shown, replacing.
    QFile::remove(storedName);
    batch->SetStringProperty(CSmartObject::kFileNameKey, storedName, CPropertyManager::kSilent);
    CDataTransfer message;
    EXPECT_TRUE(app.GetBatchFiles()->SendMessage(CZorvaneApp::kSaveBatchMessage, -1, &message));
    // That save is written in the background.
    auto* document = dynamic_cast<CZV_BatchSystem*>(batch);
    ASSERT_NE(document, nullptr);
    document->WaitForBackgroundSave();
    EXPECT_TRUE(QFileInfo::exists(storedName));
    EXPECT_EQ(run.prompts->Prompts().size(), 1);

    // Clearing empties the batch columns but for the fields of the file's name and path, which
    // the user cannot delete and the batch list shows its files by.
    auto* columns = app.GetBatchFileColumns();
    QStringList builtIn;
    for (qint32 i = 0; i < columns->GetChildCount(); ++i)
        builtIn << columns->GetChildAt(i)->GetName();
    EXPECT_TRUE(builtIn.contains(QStringLiteral("FileName:File Attribs"))) << builtIn.join(", ").toStdString();
    auto* field = new CSmartObject(QStringLiteral("Field"), QString());
    ASSERT_NE(columns->AddChild(field), nullptr);
    run.Run("ClearBatchSystem");
    QStringList kept;
    for (qint32 i = 0; i < columns->GetChildCount(); ++i)
        kept << columns->GetChildAt(i)->GetName();
    EXPECT_EQ(kept, builtIn);

    // Without a batch system the commands change nothing and fail, saying that it is missing.
    app.RemoveChild(batch);
    for (const char* command : {"SaveBatchSystem", "OpenBatchSystem", "ClearBatchSystem"}) {
        SCOPED_TRACE(command);
        const CDataTransfer outcome = run.Run(command, {path, QStringLiteral("NoShow")});
        EXPECT_EQ(outcome.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(outcome.m_errorMessage,
                  zv::UnbuiltCommandMessage(QString::fromLatin1(command), QStringLiteral("the batch system")));
        ASSERT_NE(outcome.GetArg("Return"), nullptr);
        EXPECT_FALSE(outcome.GetArg("Return")->toBool());
    }
}

// Runs in a process of its own like the others, once the parent has seen the corpus.
static void FileOpenedReadAndClosedBody();
TEST(ZorvaneApp, FileOpenedReadAndClosedUpdatesTheApplication)
{
    if (zv::test::InOwnProcess())
        return FileOpenedReadAndClosedBody();
    ZV_REQUIRE_FCS_CORPUS();
    zv::test::ExpectPassedInOwnProcess(QStringLiteral("ZorvaneApp.FileOpenedReadAndClosedUpdatesTheApplication"));
}

static void FileOpenedReadAndClosedBody()
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());
    const QString path = zvtest::FcsCorpusPath("RGLab__flowCore/inst/extdata/0877408774.B08");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    CFCSFileManager* files = app.FindFCSFileManager();
    auto* columns = dynamic_cast<CAllDescriptiveInformation*>(app.GetBatchFileColumns());
    ASSERT_NE(columns, nullptr);
    CAllInformation* information = app.FindAllInformation();
    CListModeEngine* engine = app.GetListModeEngine();

    // Opening and closing in the selection manager changes nothing at the application.
    CFCSFileManager* selection = app.FindSelectionFCSFileManager();
    ASSERT_TRUE(selection->OpenFile(path));
    EXPECT_EQ(columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey), "");
    selection->CloseFile();

    ASSERT_TRUE(files->OpenFile(path));
    EXPECT_EQ(QFileInfo(columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey)).canonicalFilePath(),
              QFileInfo(path).canonicalFilePath());
    const QString opened = columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey);
    selection->OpenFile(path);
    selection->CloseFile();
    EXPECT_EQ(columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey), opened);

    // The engine reads the file and says so.
    engine->SetDataSetObject(files->GetCurrentDataSet());
    ASSERT_TRUE(engine->ProcessAllPackets());
    const qint32 total = engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey);
    EXPECT_EQ(total, 10000);
    EXPECT_EQ(app.GetZorvaneMainWindow()->statusBar()->currentMessage(), "Finished reading 0877408774.B08");
    EXPECT_EQ(app.FindCellTypeMap()->GetIntProperty(zv::KeyIdOf("TotalEventsInFile")), total);
    const QFileInfo file(path);
    EXPECT_EQ(ValueOf(information, "General File Info", "OpenedFileName"), "0877408774.B08");
    EXPECT_EQ(ValueOf(information, "General File Info", "OpenedFilePath"), file.absolutePath());
    EXPECT_EQ(ValueOf(information, "General File Info", "OpenedCompleteFileName"), file.absoluteFilePath());
    EXPECT_EQ(ValueOf(information, "General File Info", "TotalEvents"), "10000");
    EXPECT_EQ(ValueOf(information, "General File Info", "TotalPacketEvents"),
              QString::number(engine->GetIntProperty(CListModeEngine::kNumPacketEventsKey)));
    CInformationUnit* unit = information->FindUnitInSection("General File Info", "OpenedFilePath");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetDescription(), "Pathway to the currently opened FCS file.");

    // Closing through the main manager empties what the file filled.
    QStringList fileBased;
    for (CDumbObject* section : information->GetChildren()) {
        auto* info = dynamic_cast<CInfoSection*>(section);
        if (info && info->GetBoolProperty(CInfoSection::kFileBasedInformationKey)
            && !info->GetBoolProperty(CInfoSection::kKeepInfoSectionKey))
            fileBased << info->GetName();
    }
    files->CloseFile();
    EXPECT_EQ(columns->GetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey), "");
    EXPECT_EQ(engine->GetDataSet(), nullptr);
    EXPECT_EQ(engine->GetStore()->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey), 0);
    for (const QString& name : fileBased)
        EXPECT_EQ(information->GetChild(name), nullptr) << name.toStdString();

    // The engine's message without a held file goes on to the base.
    CDataTransfer finished;
    finished.SetArg("ListModeEnginePtr", ObjectAddress(engine));
    EXPECT_FALSE(app.ProcessMessage(engine, CZorvaneApp::kEngineMessage, CListModeEngine::kRunFinished, &finished));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, AnInformationEditorGetsItsFilterOnlyWhileItIsOpen)
{
    ZorvaneAppRun run;
    run.Start();
    CTestZorvaneApp& app = *run.app;
    ASSERT_TRUE(app.GetAppHasStarted());
    CAllInformation* information = app.FindAllInformation();
    ASSERT_NE(information, nullptr);
    const auto tell = [&](qulonglong editor) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("EDITSMART"), editor);
        packet.SetArg(QStringLiteral("TREEFOLDER"), ObjectAddress(information));
        return app.ProcessMessage(nullptr, CZorvaneApp::kEditSmartTreeMessage, 0, &packet);
    };
    const auto addressOf = [](const CEditSmart* editor) { return qulonglong(reinterpret_cast<quintptr>(editor)); };

    // The filter waits for the dialog's tree panel as a window of its own.
    const auto filters = [] {
        QList<QWidget*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<CZV_InfoFilterWidget*>(window))
                found << window;
        return found;
    };
    ASSERT_TRUE(filters().isEmpty());

    auto dialog = std::make_unique<CEditSmartDialog>(information, true, nullptr);
    const qulonglong open = addressOf(dialog.get());
    EXPECT_TRUE(tell(open));
    EXPECT_EQ(filters().size(), 1);
    qDeleteAll(filters());
    // A dialog that has closed, or an address that never was one, gets nothing and breaks nothing.
    dialog.reset();
    EXPECT_FALSE(tell(open));
    EXPECT_FALSE(tell(0x10));
    EXPECT_TRUE(filters().isEmpty());
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, BatchAndFileListSignalsQueueTheirScriptLines)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_NE(run.Delayed(), nullptr);
    const QStringList before = run.Pending();

    EXPECT_TRUE(app.OnNotify(nullptr, CZorvaneApp::kReadNextFileNotification, 0, nullptr));
    QStringList after = run.Pending();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last(), "ReadFCSFile();");

    CDataTransfer packet;
    EXPECT_TRUE(app.GetListModeEngine()->SendMessage(CZorvaneApp::kOutlineFileMessage, 0, &packet));
    after = run.Pending();
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after.last(), "fm = GetFCSFileManager(0); fm.FCSSelectAndAddFiles();");

    // Other notifications are not taken.
    EXPECT_FALSE(app.OnNotify(nullptr, CZorvaneApp::kReadNextFileNotification + 1, 0, nullptr));
    EXPECT_EQ(run.Pending().size(), before.size() + 2);
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, CommandLineQueuesOnlyTheFirstExistingDocument)
{
    const QString folder = WorkspaceRoot() + "Docs/";
    const QString first = folder + "First.zv";
    const QString second = folder + "Second.zv";
    WriteAppFile(first);
    WriteAppFile(second);
    ZorvaneAppRun run({first, second});
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());
    QStringList pending = run.Pending();
    ASSERT_EQ(pending.count(CZorvaneApp::BuildOpenDocumentLine(first)), 1) << pending.join("\n").toStdString();
    EXPECT_EQ(pending.filter("OpenDocument").size(), 1);
    EXPECT_EQ(CZorvaneApp::BuildOpenDocumentLine(first),
              "CZV_CellTypeMap.OpenDocument(\"" + first + "\",\"NoShow\",\"NoUpdate\");");

    const auto queuedAfter = [&run](const QStringList& arguments) {
        const QStringList was = run.Pending();
        run.app->ProcessCommandLineArgs(arguments);
        const QStringList now = run.Pending();
        return now.size() > was.size() ? now.last() : QString();
    };
    // Backslashes of a name that does not exist as written are folder separators.
    QString windowsStyle = second;
    windowsStyle.replace('/', '\\');
    EXPECT_EQ(queuedAfter({windowsStyle}), CZorvaneApp::BuildOpenDocumentLine(second));
    // A name that exists with a backslash is taken as it is.
    const QString withBackslash = folder + "odd\\name.zv";
    WriteAppFile(withBackslash);
    EXPECT_EQ(queuedAfter({withBackslash}), CZorvaneApp::BuildOpenDocumentLine(withBackslash));
    // Folders, missing files and an empty list are ignored.
    EXPECT_EQ(queuedAfter({folder}), QString());
    EXPECT_EQ(queuedAfter({folder + "Missing.zv"}), QString());
    EXPECT_EQ(queuedAfter({}), QString());

    // A name holding quotes and brackets stays one literal of one statement.
    const QString crafted = folder + "a\"b]c[d;e).zv";
    WriteAppFile(crafted);
    const QString line = queuedAfter({crafted});
    ASSERT_TRUE(line.startsWith("CZV_CellTypeMap.OpenDocument(")) << line.toStdString();
    qsizetype position = QStringLiteral("CZV_CellTypeMap.OpenDocument(").size();
    QString literal;
    ASSERT_TRUE(ReadScriptQuotedString(line, position, literal));
    EXPECT_EQ(literal, crafted);
    EXPECT_EQ(line.mid(position), ",\"NoShow\",\"NoUpdate\");");
}

// A user data folder that cannot be made: its parent is a file.
void BlockUserProgramData(ZorvaneAppRun& run)
{
    const QString blocker = zv::test::OwnRoot() + "/data-is-a-file";
    WriteAppFile(blocker);
    run.folders.fake().userProgramData = blocker + "/Zorvane";
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, WithoutALibraryBesideTheProgramTheWorkSpaceIsTheUsersDataFolder)
{
    // The program's parent folder (the fake machine folder) holds no library: the first start
    // makes the user's data folder with its library and asks nothing.
    const QString own = WorkspaceRoot() + "data/Zorvane/";
    ZorvaneAppRun run({}, false);
    run.Start();
    ASSERT_TRUE(run.app->GetAppHasStarted()) << run.prompts->UnansweredReport().toStdString();
    EXPECT_FALSE(HasPromptTitled(run.prompts.Service(), "Workspace not Found"));
    EXPECT_FALSE(HasPromptTitled(run.prompts.Service(), "Locate Workspace"));
    EXPECT_EQ(run.app->GetWorkspaceFolder(), own);
    EXPECT_TRUE(QFileInfo(own + "Project Library").isDir());
    EXPECT_EQ(run.app->GetApplicationInfo()->GetAppSettingsPath(), own + "Settings/");
    EXPECT_EQ(run.app->GetLoggingSystem()->GetStringProperty(CSmartLog::kLogFileFolderKey), own + "Logs");
    EXPECT_FALSE(QFileInfo::exists(WorkspaceRoot() + "Project Library"));
    EXPECT_FALSE(QFileInfo::exists(WorkspaceRoot() + "Settings"));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, ALibraryBesideTheProgramComesBeforeTheUsersDataFolder)
{
    const QString own = WorkspaceRoot() + "data/Zorvane/";
    QDir().mkpath(own + "Project Library");
    ZorvaneAppRun run;
    run.Start();
    ASSERT_TRUE(run.app->GetAppHasStarted());
    EXPECT_EQ(run.app->GetWorkspaceFolder(), WorkspaceRoot());
    EXPECT_FALSE(QFileInfo::exists(own + "Settings"));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, ChosenWorkSpaceWithoutALibraryGetsOne)
{
    const QString chosen = zv::test::OwnRoot() + "/elsewhere";
    QDir().mkpath(chosen);
    ZorvaneAppRun run({}, false);
    BlockUserProgramData(run);
    run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    run.prompts->Expect(CScriptedPromptService::Answer::Files({chosen}));
    run.Start();
    ASSERT_TRUE(run.app->GetAppHasStarted()) << run.prompts->UnansweredReport().toStdString();
    const QList<CScriptedPromptService::Prompt>& prompts = run.prompts->Prompts();
    ASSERT_GE(prompts.size(), 2);
    EXPECT_EQ(prompts[0].title, "Workspace not Found");
    EXPECT_EQ(prompts[0].text, "Please navigate to the Zorvane workspace.  ");
    EXPECT_EQ(prompts[1].title, "Locate Workspace");
    EXPECT_EQ(prompts[1].fileMode, CPromptService::FileMode::Folder);
    EXPECT_TRUE(QFileInfo(chosen + "/Project Library").isDir());
    EXPECT_EQ(run.app->GetWorkspaceFolder(), chosen + "/");
    EXPECT_EQ(run.app->GetLoggingSystem()->GetStringProperty(CSmartLog::kLogFileFolderKey), chosen + "/Logs");
    EXPECT_EQ(run.app->GetApplicationInfo()->GetAppSettingsPath(), chosen + "/Settings/");
    EXPECT_FALSE(QFileInfo::exists(WorkspaceRoot() + "Project Library"));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, CancelledWorkSpaceSearchEndsTheStartWithAnErrorCode)
{
    ZorvaneAppRun run({}, false);
    BlockUserProgramData(run);
    run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    run.prompts->Expect(CScriptedPromptService::Answer::Cancel());
    run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    run.Start();
    EXPECT_FALSE(run.app->GetAppHasStarted());
    EXPECT_NE(run.app->GetStartupExitCode(), 0);
    const QList<CScriptedPromptService::Prompt>& prompts = run.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 3) << run.prompts->UnansweredReport().toStdString();
    EXPECT_EQ(prompts[2].title, "Workspace not Found");
    EXPECT_EQ(prompts[2].text, "The Zorvane workspace was not found.  Zorvane will now close.  ");
    // Nothing was built and nothing was written into the folder.
    EXPECT_EQ(run.app->GetChild("FCS_FM"), nullptr);
    EXPECT_EQ(run.app->GetSmartMainWindow(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(WorkspaceRoot() + "Settings"));
    EXPECT_FALSE(QFileInfo::exists(WorkspaceRoot() + "CrashReports"));
}

ZV_OWN_PROCESS_TEST(ZorvaneApp, ExitRoadTellsTheTreeThatTheApplicationCloses)
{
    ZorvaneAppRun run;
    run.Start();
    ASSERT_TRUE(run.app->GetAppHasStarted());
    EXPECT_FALSE(zv::IsApplicationExiting());
    run.app->OnAppExit();
    EXPECT_TRUE(zv::IsApplicationExiting());
    EXPECT_TRUE(CSmartApplication::IsExiting());
}
