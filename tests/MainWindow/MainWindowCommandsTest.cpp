// The main window's command slots on the running application: what each logs and queues.
//
// The golden file holds, for every slot in declaration order, the Basic log lines it wrote, the
// texts it queued and the status-bar message it left.  Set ZORVANE_UPDATE_GOLDEN=1 to write it
// anew from the program (then read the difference before committing it).

#include "MainWindowRun.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "Utilities/ScriptQuoting.h"
#include "ActionSystem/UnbuiltCommands.h"
#include "App/ZorvaneApp.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "support/FcsCorpus.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "WidgetComponents/CTabWidget.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QMetaMethod>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using zv::test::BasicLines;
using zv::test::MainWindowRun;

namespace {

const QString kGolden = QStringLiteral(ZORVANE_TEST_DATA "/MainWindow/main-window-commands.golden");

// The slots the class itself declares, in declaration order.
QList<QMetaMethod> OwnSlots()
{
    QList<QMetaMethod> found;
    const QMetaObject& meta = CZorvaneMainWindow::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public)
            found.append(method);
    }
    return found;
}

bool Invoke(CZorvaneMainWindow* window, const QMetaMethod& slot)
{
    const QByteArray signature = slot.methodSignature();
    if (signature == "SelectMethod(int)")
        return slot.invoke(window, Qt::DirectConnection, Q_ARG(int, 0));
    if (signature == "ActivateCompensationRefinement(bool)" || signature == "ReviewMode(bool)"
        || signature == "TrackStatistics(bool)" || signature == "ShowToolText(bool)")
        return slot.invoke(window, Qt::DirectConnection, Q_ARG(bool, signature != "ActivateCompensationRefinement(bool)"));
    if (signature == "OnStartPageLink(QString)")
        return slot.invoke(window, Qt::DirectConnection, Q_ARG(QString, QStringLiteral("Unknown")));
    return slot.invoke(window, Qt::DirectConnection);
}

// One golden line: slot, log lines, queued texts and the status message, quoted so that trailing
// blanks show.
QString Describe(const QByteArray& signature, const QStringList& log, const QStringList& queued, const QString& status)
{
    const auto quoted = [](const QStringList& texts) {
        QStringList out;
        for (const QString& text : texts)
            out << QLatin1Char('[') + text + QLatin1Char(']');
        return out.join(QLatin1Char(' '));
    };
    return QString::fromLatin1(signature) + QStringLiteral("\n  log: ") + quoted(log) + QStringLiteral("\n  queued: ")
           + quoted(queued) + QStringLiteral("\n  status: [") + status + QStringLiteral("]");
}

}  // namespace

ZV_OWN_PROCESS_TEST(MainWindowCommands, EverySlotLogsAndQueuesWhatTheGoldenFileSays)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    QStringList produced;
    for (const QMetaMethod& slot : OwnSlots()) {
        const QByteArray signature = slot.methodSignature();
        // Exit closes the window under test; its own test is below.
        if (signature == "ExitProgram()")
            continue;
        w.Clear();
        w.window->statusBar()->clearMessage();
        ASSERT_TRUE(Invoke(w.window, slot)) << signature.constData();
        produced << Describe(signature, BasicLines(w.log), w.Queued(), w.window->statusBar()->currentMessage());
    }
    const QString text = produced.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (qEnvironmentVariableIntValue("ZORVANE_UPDATE_GOLDEN") == 1) {
        QFile out(kGolden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        GTEST_SKIP() << "golden file written";
    }
    QFile in(kGolden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing " << kGolden.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
}

ZV_OWN_PROCESS_TEST(MainWindowCommands, ComposedTextsFollowTheClick)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    QComboBox* selector = w.window->GetMethodSelector();
    ASSERT_NE(selector, nullptr);

    // The method library's SelectMethod is put aside for one that does nothing, so that only the
    // texts count: the selector's text with one leading "*" removed becomes the argument, quoted so
    // that a name cannot end the statement.
    const QString manager = QStringLiteral("CZV_MethodManager");
    const QString command = QStringLiteral("SelectMethod");
    ASSERT_NE(CActionManager::FindAction(manager, command), nullptr);
    CActionManager::RemoveAction(manager, command);
    CActionManager::RegisterAction(manager, command, CRegisterAction::USER, -1, QString(),
                                   [](CActionManager*, CDataTransfer*) {}, QString());
    ASSERT_TRUE(zv::UnbuiltCommandSubsystem(manager, command).isEmpty());
    struct Case
    {
        QString text;
        QString queued;
    };
    const Case cases[] = {{QStringLiteral("*A"), QStringLiteral("SelectMethod(\"A\");")},
                          {QStringLiteral("**A"), QStringLiteral("SelectMethod(\"*A\");")},
                          {QString(), QStringLiteral("SelectMethod(\"\");")},
                          {QStringLiteral("x\");Exit(\""), QStringLiteral("SelectMethod(\"x\"\");Exit(\"\"\");")}};
    for (const Case& c : cases) {
        selector->clear();
        if (!c.text.isEmpty())
            selector->addItem(c.text);
        w.Clear();
        w.window->SelectMethod(5);  // the index is not what counts
        EXPECT_EQ(BasicLines(w.log), QStringList{QStringLiteral("Select Project")}) << c.text.toStdString();
        EXPECT_EQ(w.Queued(), QStringList{c.queued}) << c.text.toStdString();
    }

    // Without an active cell type nothing is logged or queued.
    w.Clear();
    w.window->SelectMeasurements();
    EXPECT_TRUE(BasicLines(w.log).isEmpty());
    EXPECT_TRUE(w.Queued().isEmpty());

    // The switch logs its name with the value and queues "On" or "Off"; two clicks queue two texts.
    w.Clear();
    w.window->ActivateCompensationRefinement(false);
    w.window->ActivateCompensationRefinement(true);
    EXPECT_EQ(BasicLines(w.log), (QStringList{QStringLiteral("ActivateCompensationRefinement: false"),
                                              QStringLiteral("ActivateCompensationRefinement: true")}));
    EXPECT_EQ(w.Queued(), (QStringList{QStringLiteral("CZV_ListModeEngine.ActivateCompensationRefinement(\"Off\"); AnalyzeData(); "),
                                       QStringLiteral("CZV_ListModeEngine.ActivateCompensationRefinement(\"On\"); AnalyzeData(); ")}));

    // Change Dataset switches the data set and reads the batch's current file again.
    w.Clear();
    w.window->OnChangeDataset();
    ASSERT_EQ(w.Queued().size(), 1);
    EXPECT_TRUE(w.Queued().first().startsWith(QStringLiteral("fm = GetFCSFileManager(0); fm.FCSChangeDataset(); "
                                                             "curFile = GetCurrentFile(); ")));
    EXPECT_EQ(BasicLines(w.log), QStringList{QStringLiteral("On Change Dataset")});
}

ZV_OWN_PROCESS_TEST(MainWindowCommands, ActivateTabShowsTheNamedPage)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    CTabWidget* tabs = w.window->GetMainTabWidget();
    ASSERT_NE(tabs, nullptr);
    // The Cell Types page is a page of the develop view only.
    w.window->GeneralActionTest();
    const auto run = [&](std::optional<QString> name) {
        CDataTransfer packet;
        if (name)
            packet.SetArg(CDataTransfer::ArgName(1), *name);
        CActionManager::ExecuteAction(w.window, QStringLiteral("CZorvaneMainWindow"), QStringLiteral("ActivateTab"), &packet);
        return packet;
    };

    CDataTransfer none = run(std::nullopt);
    EXPECT_EQ(none.m_errorCode, 1);
    EXPECT_EQ(none.m_errorMessage, QStringLiteral("No tab specified for ActivateTab."));

    for (const QString& name : {QStringLiteral("report"), QStringLiteral("REPORT")}) {
        tabs->SetCurrentTabWidget(w.window->GetMapsPage());
        EXPECT_EQ(run(name).m_errorCode, 0);
        EXPECT_EQ(tabs->GetCurrentTabWidget(), w.window->GetReportPage()) << name.toStdString();
    }
    EXPECT_EQ(run(QStringLiteral("CellTypes")).m_errorCode, 0);
    EXPECT_EQ(tabs->GetCurrentTabWidget(), w.window->GetCellTypesPage());

    w.run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    w.log.Clear();
    EXPECT_EQ(run(QStringLiteral("Maps")).m_errorCode, 0);
    EXPECT_EQ(tabs->GetCurrentTabWidget(), w.window->GetCellTypesPage());
    ASSERT_FALSE(w.run.prompts->Prompts().isEmpty());
    EXPECT_EQ(w.run.prompts->Prompts().last().title, QStringLiteral("Activate Tab"));
    EXPECT_EQ(w.run.prompts->Prompts().last().text, QStringLiteral("No tab was specified."));
    bool logged = false;
    for (const CTestLogSink::Line& line : w.log.Lines())
        logged = logged || (line.level == kLogComprehensive && line.text == QStringLiteral("ActivateTab: Maps"));
    EXPECT_TRUE(logged);
}

ZV_OWN_PROCESS_TEST(MainWindowCommands, StartPageLinksTriggerOnlyEnabledActions)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    QAction* open = w.window->GetAction(CZorvaneMainWindow::kOpenTemplateRow);
    ASSERT_NE(open, nullptr);

    w.Clear();
    w.window->OnStartPageLink(QStringLiteral("OpenTemplate"));
    EXPECT_EQ(w.Queued(), QStringList{QStringLiteral("OpenTemplateDocument();")});
    EXPECT_EQ(BasicLines(w.log), QStringList{QStringLiteral("Open Template")});

    // A disabled action, or a link whose case differs, does nothing.
    for (const QString& link : {QStringLiteral("OpenTemplate"), QStringLiteral("opentemplate"), QStringLiteral("addfiles")}) {
        open->setEnabled(link != QStringLiteral("OpenTemplate"));
        w.Clear();
        w.window->OnStartPageLink(link);
        EXPECT_TRUE(w.Queued().isEmpty()) << link.toStdString();
        EXPECT_TRUE(BasicLines(w.log).isEmpty()) << link.toStdString();
    }
}

ZV_OWN_PROCESS_TEST(MainWindowCommands, AddFCSFilesPutsTheChosenFilesInTheBatchAndAnalysesTheFirst)
{
    ZV_REQUIRE_FCS_CORPUS();
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    w.window->SetCommandProcessor(w.realProcessor);
    auto* processor = dynamic_cast<CCommandProcessor*>(w.realProcessor);
    ASSERT_NE(processor, nullptr);
    auto* list = dynamic_cast<CAllFileSelectedInformation*>(w.run.app->GetBatchFiles());
    ASSERT_NE(list, nullptr);
    QStringList files;
    CFileUtils::ListFilesRecursively(zvtest::FcsCorpusDir() + "/files/whitews__FlowKit/data", files);
    ASSERT_GE(files.size(), 3);
    files = files.mid(0, 3);

    w.Clear();
    w.run.prompts->Expect(CScriptedPromptService::Answer::Files(files));
    w.window->GetAction(CZorvaneMainWindow::kAddFCSFilesRow)->trigger();
    processor->GetDelayedCommands()->RunDelayedCommandsNow();
    const auto asked = w.run.prompts->Prompts();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first().title, "Select FCS Files");
    QStringList added;
    for (CFileSelectedInformation* item : list->GetItems())
        added << QFileInfo(list->GetItemPath(item)).fileName();
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).fileName();
    EXPECT_EQ(added, names);
    EXPECT_EQ(list->GetCurrentFileIndex(), 0);
    const QStringList log = w.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Submit: SynchronizeListModePackets(\"Model\"); AnalyzeData();")));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) {
        return line.startsWith("Submit: ") && line.endsWith("SaveBatchSystem(\"\",\"NoShow\");");
    }));
}

ZV_OWN_PROCESS_TEST(MainWindowCommands, OpenRunsItsLineAndTheDocumentPickedComesIn)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    // This test lets the window's line run on the program's own command processor.
    w.window->SetCommandProcessor(w.realProcessor);
    auto* processor = dynamic_cast<CCommandProcessor*>(w.realProcessor);
    ASSERT_NE(processor, nullptr);
    auto* document = dynamic_cast<CZV_CellTypeMap*>(w.run.app->FindCellTypeMap());
    ASSERT_NE(document, nullptr);

    // A document with one cell type, saved and then replaced by a new empty one.
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Two.zv");
    ASSERT_NE(document->AddNewCellType(QStringLiteral("Lymphocytes")), nullptr);
    CDataTransfer saved = processor->Submit(QStringLiteral("SaveDocument(") + ScriptQuote(path)
                                                + QStringLiteral(",\"NoShow\",\"Replace\");"),
                                            false);
    ASSERT_EQ(saved.m_errorCode, CDataTransfer::kSuccess) << saved.m_errorMessage.toStdString();
    ASSERT_TRUE(QFile::exists(path));
    w.run.prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
    const auto names = [&] { return zv::test::CellTypeNames(document); };
    ASSERT_FALSE(names().contains(QStringLiteral("Lymphocytes")));
    w.run.prompts->ClearAnswers();

    // Open: the caption, then the queued line, which asks for the file and opens it.
    w.Clear();
    w.run.prompts->Expect(CScriptedPromptService::Answer::Files({path}));
    w.window->OpenDocument();
    EXPECT_EQ(BasicLines(w.log).value(0), QStringLiteral("Open Document"));
    EXPECT_TRUE(processor->GetDelayedCommands()->PendingTexts().contains(QStringLiteral("OpenDocument();")));
    processor->GetDelayedCommands()->RunDelayedCommandsNow();
    EXPECT_TRUE(names().contains(QStringLiteral("Lymphocytes")));
}

ZV_OWN_PROCESS_TEST(MainWindowCommands, CommandsNoPartOfTheProgramOffersFailSayingSo)
{
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    auto* document = dynamic_cast<CZV_CellTypeMap*>(w.run.app->FindCellTypeMap());
    ASSERT_NE(document, nullptr);
    for (const QString& command : {QStringLiteral("RandomizeData"), QStringLiteral("AccuracyTests")}) {
        CDataTransfer packet;
        CActionManager::ExecuteAction(document, QStringLiteral("CZV_CellTypeMap"), command, &packet);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError) << command.toStdString();
        EXPECT_EQ(packet.m_errorMessage, command + QStringLiteral(" is not provided by this program."));
    }
}

// Runs in a process of its own, as ZV_OWN_PROCESS_TEST does, once a command is still refused.
static void APendingCommandIsFoundBody();
TEST(MainWindowCommands, APendingCommandIsFoundWhereverTheLineNamesIt)
{
    if (zv::UnbuiltCommands().isEmpty())
        GTEST_SKIP() << "every command of the program is built: none is refused as pending";
    if (zv::test::InOwnProcess())
        APendingCommandIsFoundBody();
    else
        zv::test::ExpectPassedInOwnProcess(QStringLiteral("MainWindowCommands.APendingCommandIsFoundWhereverTheLineNamesIt"));
}

static void APendingCommandIsFoundBody()
{
    const QList<QPair<QString, QString>> unbuilt = zv::UnbuiltCommands();
    MainWindowRun w;
    ASSERT_NE(w.window, nullptr);
    const QString className = unbuilt.front().first;
    const QString command = unbuilt.front().second;
    const QString refused = zv::UnbuiltCommandMessage(command, zv::UnbuiltCommandSubsystem(className, command));
    struct Case
    {
        QString script;
        bool pending;
    };
    const Case cases[] = {
        {command + QStringLiteral("();"), true},
        {QStringLiteral("AnalyzeData(); %1 ( );").arg(command), true},     // not first, blanks before the bracket
        {QStringLiteral("%1.%2();").arg(className, command), true},        // addressed through its class
        {QStringLiteral("x = GetCellType(\"%1()\"); x.Edit();").arg(command), false},  // only inside a quoted text
        {QStringLiteral("AnalyzeData(); SaveDocument();"), false},
        {QStringLiteral("NoSuchCommandAnywhere();"), false},  // the processor reports that one
    };
    for (const Case& c : cases) {
        const QString error = CZorvaneMainWindow::PendingCommandError(c.script);
        EXPECT_EQ(error, c.pending ? refused : QString()) << c.script.toStdString();
    }
}
