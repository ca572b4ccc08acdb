// The batch level's per-file script run without a window: the script built from a level's
// choices, submitted to a real command processor over the engine, the FCS file manager and the
// model document, in the test program that links no widget library.  The application's own
// commands that the script calls (the batch's current file, the engine, the document, the run
// timer) are answered by a small stand-in, as the application object would.  Skipped when the
// shared FCS corpus is absent.

#include "StateModel/Document/DocumentTestTree.h"

#include "StateModel/Batch/PerFileScript.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "filesystem/CFileIOOptions.h"
#include "support/FcsCorpus.h"
#include "Utilities/ScriptQuoting.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>

namespace {

// The application's commands of the per-file script, answered from the tree the test built.
class CApplicationCommandsStandIn : public CSmartObject
{
    ZV_CLASS(CApplicationCommandsStandIn)

public:
    CApplicationCommandsStandIn() : CSmartObject(QStringLiteral("Application Commands"), QString())
    {
        for (const char* name : {"GetCurrentFile", "GetListModeEngine", "GetCellTypeMap", "ZVTimer"})
            AddActionName(QString::fromLatin1(name), QString::fromLatin1(s_className));
    }

    void DoGetCurrentFile(CDataTransfer* packet) { packet->SetArg(CDataTransfer::ReturnName(), currentFile); }
    void DoGetListModeEngine(CDataTransfer* packet)
    {
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(engine));
    }
    void DoGetCellTypeMap(CDataTransfer* packet)
    {
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(document));
    }
    void DoTimer(CDataTransfer* packet)
    {
        timerCalls << packet->GetArg(CDataTransfer::ArgName(1))->toString();
        packet->SetArg(CDataTransfer::ReturnName(), 0.0);
    }

    QString currentFile;
    CCommonInterface* engine = nullptr;
    CCommonInterface* document = nullptr;
    QStringList timerCalls;
};

}  // namespace

ZV_REGISTER_CLASS(CApplicationCommandsStandIn, CSmartObject);
ZV_REGISTER_ACTION(CApplicationCommandsStandIn, "GetCurrentFile", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CApplicationCommandsStandIn, DoGetCurrentFile));
ZV_REGISTER_ACTION(CApplicationCommandsStandIn, "GetListModeEngine", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CApplicationCommandsStandIn, DoGetListModeEngine));
ZV_REGISTER_ACTION(CApplicationCommandsStandIn, "GetCellTypeMap", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CApplicationCommandsStandIn, DoGetCellTypeMap));
ZV_REGISTER_ACTION(CApplicationCommandsStandIn, "ZVTimer", CRegisterAction::USER, QStringLiteral("test"),
                   ZV_ACTION_HANDLER(CApplicationCommandsStandIn, DoTimer));

namespace {

// Runs a script through the tree's processor as the batch does and gives its outcome.
CDataTransfer RunScript(doctest::DocumentTree& tree, const QString& script)
{
    tree.processor->runs << script;
    return tree.processor->Submit(script, false);
}

}  // namespace

TEST(PerFileScriptRoad, TheLevelsScriptReadsClassifiesAndSavesAFileWithoutAWindow)
{
    ZV_REQUIRE_FCS_CORPUS();
    const zvtest::FcsCorpusRow row = zvtest::SmallestInstrumentListModeFile();
    ASSERT_FALSE(row.Value(QStringLiteral("file")).isEmpty()) << "the corpus has no list-mode file";
    const QString path = zvtest::FcsCorpusPath(row.Value(QStringLiteral("file")));
    const qint32 events = row.Value(QStringLiteral("$TOT")).toInt();

    doctest::DocumentTree tree;
    tree.engine->SetHoldReprocessing(false);
    tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, std::max(events, 1000), CPropertyManager::kSilent);
    auto* commands = new CApplicationCommandsStandIn;
    ASSERT_NE(tree.root->AddChild(commands), nullptr);
    commands->currentFile = path;
    commands->engine = tree.engine;
    commands->document = tree.document;

    // The file is read once to learn its measurements; two cell types measure the first two.
    const CDataTransfer read = RunScript(
        tree, QStringLiteral("FCSOpen(") + ScriptQuote(path)
                  + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                                   "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);"));
    ASSERT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();
    ASSERT_NE(tree.document->GetCurrentPacket(), nullptr);
    CRCGroup* transformed = tree.document->GetCurrentPacket()->GetTransformed();
    ASSERT_NE(transformed, nullptr);
    ASSERT_GE(transformed->GetChildCount(), 2);
    const QStringList measurements = {transformed->GetChildAt(0)->GetName(), transformed->GetChildAt(1)->GetName()};
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        CZV_CellType* cellType = tree.AddCellType(name);
        ASSERT_NE(cellType, nullptr);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);  // competitive
        for (const QString& measurement : measurements)
            ASSERT_NE(cellType->AddNamedParameter(measurement, 1), nullptr) << measurement.toStdString();
    }
    tree.processor->GetDelayedCommands()->RunDelayedCommandsNow();

    // The level reads the file, analyses it and saves the document into a folder not made yet.
    const QString saved = tree.folder.path() + QStringLiteral("/Method/Fitted Models/Analysed.zv");
    CFileIOOptions saveOptions(false, QStringLiteral("Save Zorvane Document"), true, nullptr);
    saveOptions.SetIntProperty(CFileIOOptions::kFileIOOptionsKey, CFileIOOptions::TargetFile, CPropertyManager::kSilent);
    saveOptions.SetBoolProperty(CFileIOOptions::kFileIORelativePathModeKey, false, CPropertyManager::kSilent);
    saveOptions.SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, saved, CPropertyManager::kSilent);
    saveOptions.SetBoolProperty(CFileIOOptions::kFileIOValidateSelectionKey, false, CPropertyManager::kSilent);
    zv::batch::PerFileChoices choices;
    choices.saveDocumentOptions = &saveOptions;
    const QString script = zv::batch::BuildPerFileScript(choices);
    ASSERT_TRUE(script.contains(QStringLiteral("curFile = GetCurrentFile(); "))) << script.toStdString();
    ASSERT_TRUE(script.contains(QStringLiteral("SaveDocument("))) << script.toStdString();

    const CDataTransfer outcome = RunScript(tree, script);
    EXPECT_EQ(outcome.m_errorCode, CDataTransfer::kSuccess) << outcome.m_errorMessage.toStdString();
    EXPECT_EQ(tree.prompts->UnansweredReport(), QString());
    EXPECT_EQ(commands->timerCalls, (QStringList{QStringLiteral("Start"), QStringLiteral("RunTime")}));

    // Every event of the file is counted once: in one of the cell types or among the unclassified.
    EXPECT_EQ(tree.document->GetCurrentPacket()->GetUsedRows(), events);
    EXPECT_EQ(tree.document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), events);
    qint64 counted = tree.document->GetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey);
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const auto* cellType = dynamic_cast<const CZV_CellType*>(tree.document->GetAllCellTypes()->GetChild(name));
        ASSERT_NE(cellType, nullptr) << name.toStdString();
        counted += cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    }
    EXPECT_EQ(counted, events);

    // The saved document opens again with its cell types and their profiles.
    ASSERT_TRUE(QFileInfo(saved).isFile()) << saved.toStdString();
    ASSERT_EQ(RunScript(tree, QStringLiteral("InitializeCellTypeMap();")).m_errorCode, CDataTransfer::kSuccess);
    ASSERT_EQ(tree.document->GetAllCellTypes()->GetChild(QStringLiteral("First")), nullptr);
    const CDataTransfer reopened =
        RunScript(tree, QStringLiteral("OpenDocument(") + ScriptQuote(saved) + QStringLiteral(",\"NoShow\");"));
    EXPECT_EQ(reopened.m_errorCode, CDataTransfer::kSuccess) << reopened.m_errorMessage.toStdString();
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const auto* cellType = dynamic_cast<const CZV_CellType*>(tree.document->GetAllCellTypes()->GetChild(name));
        ASSERT_NE(cellType, nullptr) << name.toStdString();
        QStringList profiles;
        for (const CZV_CellTypeParameter* profile : cellType->GetProfiles())
            profiles << profile->GetName();
        EXPECT_EQ(profiles, measurements) << name.toStdString();
    }
}

// Where the optional statements go in the line: a subsequent panel tube is prepared before its
// analysis and the first tube after it; a level that opens a template but reads no file
// synchronises the model's packets with the engine instead; a stopped level only stops.
TEST(PerFileScript, OptionalStatementsTakeTheirPlaceAroundTheAnalysis)
{
    struct Case
    {
        const char* what;
        zv::batch::PerFileChoices choices;
        QStringList inOrder;  // each found after the one before
        QStringList absent;
    };
    zv::batch::PerFileChoices firstTube;
    firstTube.panelTube = 1;
    zv::batch::PerFileChoices laterTube;
    laterTube.panelTube = 2;
    laterTube.autoAnalyzeData = true;
    zv::batch::PerFileChoices templateOnly;
    templateOnly.openDocument = zv::batch::kResetDocument;
    templateOnly.readFile = false;
    zv::batch::PerFileChoices stopped;
    stopped.stopAutoAdvance = true;
    stopped.createMap = true;
    zv::batch::PerFileChoices merging;
    merging.exportData = 2;
    merging.createMap = true;
    const Case cases[] = {
        {"first tube", firstTube, {"AnalyzeData(0); ", "PanelTubeOptions(1); ", "ZVTimer(\"RunTime\"); "}, {}},
        {"later tube", laterTube, {"SetListModePacket(packet); ", "PanelTubeOptions(2); ", "AutoAnalyzeData(); "},
         {"AnalyzeData(0)"}},
        {"template only", templateOnly,
         {"ResetDocument();", "curFile = GetCurrentFile(); ", "FCSOpen(curFile,openDataSet); ",
          "SynchronizeListModePackets(\"Model\"); ", "AnalyzeData(0); "},
         {"ProcessFile", "SetListModePacket"}},
        {"stopped", stopped, {"ProcessBatchToolBarCommand(\"Stop\"); "}, {"ZVTimer", "CreateZorvaneMap", "FCSOpen"}},
        {"merging", merging,
         {"AnalyzeData(0); ", "CreateZorvaneMap();", "BuildOstrelMaps(", "AddToMergedFile(curFile); ",
          "ZVTimer(\"RunTime\"); "},
         {"StartToMergeFiles", "FinishMergingFiles", "SaveDocument"}},
    };
    for (const Case& c : cases) {
        const QString script = zv::batch::BuildPerFileScript(c.choices);
        qsizetype from = 0;
        for (const QString& statement : c.inOrder) {
            const qsizetype at = script.indexOf(statement, from);
            EXPECT_GE(at, 0) << c.what << ": " << statement.toStdString() << " in " << script.toStdString();
            if (at >= 0)
                from = at + statement.size();
        }
        for (const QString& statement : c.absent)
            EXPECT_FALSE(script.contains(statement)) << c.what << ": " << statement.toStdString();
    }
}
