// Every script text the program builds, read statement by statement: the per-file script of the
// state-model batch level for every combination of its options and every way its file options
// name their targets, and the lines that the model, its cell types and profiles and the
// application hand to the command processor.  Each command must be registered under the class
// the script reaches it by.  Commands whose subsystem is not part of the program yet are
// registered with a handler that refuses them; they are listed once below, with the subsystem,
// and the list shrinks as they land.

#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/ScriptParser.h"
#include "Utilities/ScriptQuoting.h"
#include "ActionSystem/UnbuiltCommands.h"
#include "App/ZorvaneFunction.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "Utilities/CFileUtils.h"
#include "filesystem/CFileIOOptions.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtWidgets/QDialog>

#include <algorithm>
#include <array>
#include <vector>

using zv::test::ZorvaneAppRun;

namespace {

// The commands of subsystems that are not built yet: the command, the class the script reaches
// it by, and the subsystem that will answer it.
struct NotYetBuilt
{
    const char* className;
    const char* command;
    const char* subsystem;
};
// Every subsystem is built: none is left to refuse its commands.
constexpr std::array<NotYetBuilt, 0> kNotYetBuilt{};

// The statements of a script text: (class, command) as the interpreter resolves them.
struct Call
{
    QString className;
    QString command;
};

std::vector<Call> CallsOf(const QString& script)
{
    std::vector<Call> calls;
    const QStringView text = ScriptSyntax::ScriptView(script);
    qsizetype pos = ScriptSyntax::SkipBlanks(text, 0);
    while (pos < text.size()) {
        const CScriptStatement statement = ScriptSyntax::ParseStatement(text, pos);
        calls.push_back({statement.hasClassQualifier ? statement.classQualifier
                                                     : CActionManager::GlobalActionClass(statement.command),
                         statement.command});
        pos = ScriptSyntax::SkipBlanks(text, statement.semicolon + 1);
    }
    return calls;
}

// Every script text seen, with where it came from.
struct Texts
{
    QMap<QString, QString> origins;  // text -> first origin
    void Add(const QString& text, const QString& origin)
    {
        if (!text.trimmed().isEmpty() && !origins.contains(text))
            origins.insert(text, origin);
    }
};

// The per-file script for every combination of the options that shape it.
void AddLevelScripts(CZorvaneFunction* level, Texts& texts)
{
    using F = CZorvaneFunction;
    const qint32 switches[] = {F::kInitializeAllCellTypesKey, F::kCompactFCSFileKey, F::kShowRarePopulationsKey,
                               F::kReplayAllDataKey,          F::kCreateMapKey,       F::kNormalizeDataKey,
                               F::kPauseAndContinueKey,       F::kPrintReportKey,     F::kSaveDocumentKey,
                               F::kSavePDFKey,                F::kSaveSelectedImagesKey, F::kSaveDatabaseKey,
                               F::kSynthesizeDataKey,         F::kExportFCSKey};
    const QList<CFileIOOptions*> files = {level->GetOpenDocumentOptions(), level->GetSaveDocumentOptions(),
                                          level->GetSavePDFOptions(), level->GetSaveSelectedImagesOptions(),
                                          level->GetSaveDatabaseOptions()};
    for (const qint32 location : {CFileIOOptions::DataFileNameAndPath, CFileIOOptions::DataFileNameInTargetPath,
                                  CFileIOOptions::TargetFile, CFileIOOptions::CustomPath}) {
        for (CFileIOOptions* options : files) {
            if (options)
                options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, location, CPropertyManager::kSilent);
        }
        for (const bool on : {false, true}) {
            for (const qint32 key : switches)
                level->SetBoolProperty(key, on, CPropertyManager::kSilent);
            for (qint32 open = 0; open <= 2; ++open)
                for (const bool read : {false, true})
                    for (qint32 tube = 0; tube <= 2; ++tube)
                        for (const bool autoAnalyze : {false, true})
                            for (qint32 exportData = 0; exportData <= 3; ++exportData)
                                for (const bool stop : {false, true}) {
                                    level->SetIntProperty(F::kOpenDocumentKey, open, CPropertyManager::kSilent);
                                    level->SetBoolProperty(F::kReadFileKey, read, CPropertyManager::kSilent);
                                    level->SetIntProperty(F::kPanelTubeOptionsKey, tube, CPropertyManager::kSilent);
                                    level->SetBoolProperty(F::kAutoAnalyzeDataKey, autoAnalyze, CPropertyManager::kSilent);
                                    level->SetIntProperty(F::kExportDataKey, exportData, CPropertyManager::kSilent);
                                    level->SetBoolProperty(F::kStopAutoAdvanceKey, stop, CPropertyManager::kSilent);
                                    level->RefreshLevelActionCommand();
                                    texts.Add(CGroupLevelFunction::WrapForSubmission(
                                                  level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey)),
                                              QStringLiteral("the per-file script"));
                                }
        }
    }
}

// The "Submit: " lines of the log, which every text handed to the processor writes; it stands in
// for the application's log while it lives.
class CSubmitLog : public CLogSink
{
public:
    CSubmitLog() : m_previous(CurrentLogSink())
    {
        RemoveLogSink(m_previous);
        m_installed = InstallLogSink(this);
        EXPECT_TRUE(m_installed);
    }
    ~CSubmitLog() override
    {
        RemoveLogSink(this);
        if (m_previous)
            InstallLogSink(m_previous);
    }
    CSubmitLog(const CSubmitLog&) = delete;
    CSubmitLog& operator=(const CSubmitLog&) = delete;

    void WriteLine(const QString& text, int /*level*/) override
    {
        static const QString prefixes[] = {QStringLiteral("Submit: "), QStringLiteral("Denied Submit: ")};
        for (const QString& prefix : prefixes)
            if (text.startsWith(prefix))
                lines.append(text.mid(prefix.size()));
    }
    QStringList lines;

private:
    CLogSink* m_previous = nullptr;
    bool m_installed = false;
};

}  // namespace

ZV_OWN_PROCESS_TEST(ScriptCommandsWalk, EveryBuiltScriptCallsOnlyRegisteredCommands)
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());
    auto* document = dynamic_cast<CZV_CellTypeMap*>(app.FindCellTypeMap());
    ASSERT_NE(document, nullptr);
    Texts texts;

    auto* level = new CZorvaneFunction(QStringLiteral("Level 1"), QString());
    ASSERT_NE(app.GetBatchSystem()->AddChild(level), nullptr);
    AddLevelScripts(level, texts);

    // The lines the model and its parts queue or submit, as the user's actions on them make them.
    {
        CSubmitLog log;
        CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Walked"));
        ASSERT_NE(cellType, nullptr);
        CZV_CellTypeParameter* profile = cellType->AddNamedParameter(QStringLiteral("FL1"), 2);
        ASSERT_NE(profile, nullptr);
        // The one-shot action menus: the profile's reset and the cell type's fidelity analysis.
        profile->SetIntProperty(CZV_CellTypeParameter::kParameterUtilityActionsKey, 1, CPropertyManager::kNotifyAlways);
        cellType->SetIntProperty(CZV_CellType::kCellTypeUtilityActionsKey, 10, CPropertyManager::kNotifyAlways);
        // The cell type's context menu; each entry asked about is answered yes.
        for (const char* entry : {"Add Celltype", "Duplicate Celltype", "Reorder Celltypes"}) {
            run.prompts->Expect(CScriptedPromptService::Answer::Choice(QString::fromLatin1(entry)));
            if (QByteArray(entry) == "Duplicate Celltype")
                run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
            cellType->RunContextMenu(QPoint());
        }
        cellType->SubmitParameterSelection();
        cellType->GetAllCellTypeZones()->AutoCalculateParameterStages();
        cellType->GetAllCellTypeZones()->DeleteAllStages(true);
        cellType->GetAllCellTypeParameters()->OnEditSmartAccepted(nullptr);
        cellType->ShowRarePopulations(true);
        for (const QString& text : run.Pending())
            texts.Add(text, QStringLiteral("a queued line of the model"));
        // The fidelity analysis, when its queued line runs: its table is closed and nothing saved.
        run.prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected)
                                .ForTitle(QStringLiteral("Fidelity Analysis")));
        run.prompts->Expect(CScriptedPromptService::Answer::Cancel().ForTitle(QStringLiteral("Save Fidelity Analysis")));
        // The queued lines open the properties dialog of the cell type the menu added twice; each
        // is closed unchanged.
        for (int i = 0; i < 2; ++i)
            run.prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected)
                                    .ForTitle(QStringLiteral("Edit Properties for CellType2")));
        // The parameter selection's line opens the children editor of the parameters; it is
        // closed unchanged.
        run.prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected)
                                .ForTitle(QStringLiteral("Edit Parameters")));
        ASSERT_TRUE(run.Delayed()->RunDelayedCommandsNow());
        // A new model: the document submits its own lines at once.
        document->InitializeMap();
        for (const QString& text : log.lines)
            texts.Add(text, QStringLiteral("a line submitted by the model"));
    }
    // The lines the application queues: the auto-save of the batch, the batch's request for the
    // next file, and the restoring of an auto-saved batch into its method, which loads the method.
    const QString method = zv::test::WorkspaceRoot() + QStringLiteral("Project Library/Walked.zvm");
    {
        auto* manager = dynamic_cast<CZV_MethodManager*>(app.FindMethodManager());
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(QDir().mkpath(method + QStringLiteral("/Batch System")));
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Walked"),
                                   CPropertyManager::kSilent);
        manager->SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, method, CPropertyManager::kSilent);
        ASSERT_TRUE(app.SaveRecoveryFiles());
        app.OnNotify(nullptr, CZorvaneApp::kReadNextFileNotification, 0, nullptr);
        QString recovered = CFileUtils::GetAutoRecoverFolder(true);
        recovered = CFileUtils::NormalizeFolderPath(recovered, true) + QStringLiteral("Walked_BatchSystem_Auto_08-00-00.zbv");
        QFile saved(recovered);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly)) << recovered.toStdString();
        saved.write("batch");
        saved.close();
        app.RecoverDocuments({recovered});
        for (const QString& text : run.Pending())
            texts.Add(text, QStringLiteral("a queued line of the application"));
    }
    EXPECT_EQ(texts.origins.value(QStringLiteral("ReadFCSFile();")), QStringLiteral("a queued line of the application"));
    EXPECT_EQ(texts.origins.value(QStringLiteral("LoadMethod(") + ScriptQuote(method) + QStringLiteral(");")),
              QStringLiteral("a queued line of the application"));

    // The walk saw the model's own lines, queued and run.
    for (const QString& line : {QStringLiteral("AnalyzeData();"),
                                QStringLiteral("cellType = GetCellType(\"Walked\"); cellType.EditCellTypeParameters(); "
                                               "AnalyzeData();")})
        EXPECT_TRUE(texts.origins.contains(line)) << line.toStdString();
    for (const QString& line :
         {QStringLiteral("cellType = GetCellType(\"Walked\"); cellType.FidelityAnalysis();"),
          QStringLiteral("cellType = GetCellType(\"Walked\"); param = cellType.GetParameter(\"FL1\"); "
                         "param.ResetParameterProfile();"),
          QStringLiteral("CZV_AllCellTypes.Edit(\"Modeless\");")})
        EXPECT_TRUE(texts.origins.contains(line)) << line.toStdString();
    EXPECT_EQ(texts.origins.value(QStringLiteral("UpdateAllGraphics();")), QStringLiteral("a line submitted by the model"));

    QMap<QString, QString> expectedUnbuilt;
    for (const NotYetBuilt& entry : kNotYetBuilt)
        expectedUnbuilt.insert(CActionManager::ActionKey(QString::fromLatin1(entry.className),
                                                         QString::fromLatin1(entry.command)),
                               QString::fromLatin1(entry.subsystem));
    QSet<QString> seen;
    for (auto it = texts.origins.cbegin(); it != texts.origins.cend(); ++it) {
        for (const Call& call : CallsOf(it.key())) {
            const QString key = CActionManager::ActionKey(call.className, call.command);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            SCOPED_TRACE((it.value() + QStringLiteral(": ") + it.key()).toStdString());
            EXPECT_NE(CActionManager::FindAction(call.className, call.command), nullptr)
                << "unregistered: " << key.toStdString();
            const QString subsystem = zv::UnbuiltCommandSubsystem(call.className, call.command);
            if (!subsystem.isEmpty())
                EXPECT_EQ(expectedUnbuilt.value(key), subsystem) << key.toStdString() << " is refused as not built";
            else
                EXPECT_FALSE(expectedUnbuilt.contains(key)) << key.toStdString() << " has landed: take it off the list";
        }
    }
    EXPECT_EQ(run.prompts->UnansweredReport().toStdString(), std::string());
}

// Runs in a process of its own, as ZV_OWN_PROCESS_TEST does, once there is a command to refuse.
static void CommandsOfMissingSubsystemsFailBody();
TEST(ScriptCommandsWalk, CommandsOfMissingSubsystemsFailSayingWhatIsMissing)
{
    if (kNotYetBuilt.empty())
        GTEST_SKIP() << "every subsystem is built: no command is refused as missing";
    if (zv::test::InOwnProcess())
        CommandsOfMissingSubsystemsFailBody();
    else
        zv::test::ExpectPassedInOwnProcess(
            QStringLiteral("ScriptCommandsWalk.CommandsOfMissingSubsystemsFailSayingWhatIsMissing"));
}

static void CommandsOfMissingSubsystemsFailBody()
{
    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());
    auto* processor = dynamic_cast<CCommandProcessor*>(app.GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    for (const NotYetBuilt& entry : kNotYetBuilt) {
        SCOPED_TRACE(entry.command);
        const QString command = QString::fromLatin1(entry.command);
        const CDataTransfer outcome = processor->Submit(command + QStringLiteral("(\"x\"); ZVTimer(\"Start\");"), false);
        EXPECT_EQ(outcome.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_TRUE(outcome.m_errorMessage.endsWith(
            zv::UnbuiltCommandMessage(command, QString::fromLatin1(entry.subsystem))))
            << outcome.m_errorMessage.toStdString();
    }

    EXPECT_EQ(run.prompts->UnansweredReport(), QString());
}
