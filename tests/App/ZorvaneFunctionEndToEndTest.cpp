// The state-model batch level's script run by the application on a real list-mode file, without a
// window on screen: the level builds its script, the file is the batch's current file, and the
// level submits the script as it does for every file of a batch.  Skipped when the
// shared FCS corpus is absent.

#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "Utilities/ScriptQuoting.h"
#include "App/ZorvaneFunction.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "Information/CAllInformation.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "filesystem/CFileIOOptions.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

using zv::test::ZorvaneAppRun;

namespace {

// The application started for the corpus file, its engine holding the whole file in one packet.
struct FileRun
{
    QString path;
    qint32 events = 0;
    ZorvaneAppRun run;
    CZV_CellTypeMap* document = nullptr;
    CCommandProcessor* processor = nullptr;

    void Start()
    {
        const zvtest::FcsCorpusRow row = zvtest::SmallestInstrumentListModeFile();
        ASSERT_FALSE(row.Value(QStringLiteral("file")).isEmpty()) << "the corpus has no list-mode file";
        path = zvtest::FcsCorpusPath(row.Value(QStringLiteral("file")));
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        events = row.Value(QStringLiteral("$TOT")).toInt();
        run.Start();
        ASSERT_TRUE(run.app->GetAppHasStarted());
        CListModeEngine* engine = run.app->GetListModeEngine();
        ASSERT_NE(engine, nullptr);
        engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, std::max(events, 1000), CPropertyManager::kSilent);
        document = dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap());
        ASSERT_NE(document, nullptr);
        processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
    }

    // The file made the batch's current file, and the level's script submitted as the batch
    // submits it for every file; the text submitted.
    QString SubmitForFile(CZorvaneFunction* level)
    {
        auto* list = dynamic_cast<CAllFileSelectedInformation*>(run.app->GetBatchFiles());
        EXPECT_NE(list, nullptr);
        QString added = path;
        EXPECT_TRUE(list && list->CheckFile(added, true, false, 0, false));
        if (list)
            list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, list->GetChildCount() - 1,
                                 CPropertyManager::kSilent);
        level->RefreshLevelActionCommand();
        const QString script = level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey);
        EXPECT_TRUE(script.contains(QStringLiteral("curFile = GetCurrentFile(); "))) << script.toStdString();
        level->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
        level->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, script, CPropertyManager::kSilent);
        level->SubmitLevelActions(nullptr);
        return script;
    }
};

QStringList ProfileNames(const CZV_CellType* cellType)
{
    QStringList names;
    for (const CZV_CellTypeParameter* profile : cellType->GetProfiles())
        names << profile->GetName();
    return names;
}

}  // namespace

ZV_OWN_PROCESS_TEST(ZorvaneFunctionEndToEnd, TheLevelsScriptReadsAndAnalysesAListModeFile)
{
    ZV_REQUIRE_FCS_CORPUS();
    FileRun f;
    ASSERT_NO_FATAL_FAILURE(f.Start());

    auto* level = new CZorvaneFunction(QStringLiteral("Level 1"), QString());
    ASSERT_NE(f.run.app->GetBatchSystem()->AddChild(level), nullptr);
    level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);
    const QString script = f.SubmitForFile(level);
    EXPECT_FALSE(script.contains(QStringLiteral("CreateZorvaneMap")));

    const CDataTransfer& outcome = f.processor->SubmitPacket();
    EXPECT_EQ(outcome.m_errorCode, CDataTransfer::kSuccess) << outcome.m_errorMessage.toStdString();
    EXPECT_EQ(outcome.m_errorMessage, QString());
    EXPECT_EQ(outcome.GetArg(CDataTransfer::ArgName(1))->toString(),
              CGroupLevelFunction::WrapForSubmission(script).trimmed());
    EXPECT_EQ(f.run.prompts->UnansweredReport(), QString());

    // The model holds the packet of the file's events.
    CSmartListMode* packet = f.document->GetCurrentPacket();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetUsedRows(), f.events);
    EXPECT_NE(outcome.GetArg(QStringLiteral("packet")), nullptr);
}

ZV_OWN_PROCESS_TEST(ZorvaneFunctionEndToEnd, ATwoCellTypeModelCountsEveryEventOnceAndSavesIntoAMissingFolder)
{
    ZV_REQUIRE_FCS_CORPUS();
    FileRun f;
    ASSERT_NO_FATAL_FAILURE(f.Start());
    const QString& path = f.path;
    const qint32 events = f.events;
    CZV_CellTypeMap* document = f.document;
    CCommandProcessor* processor = f.processor;

    // The file is read once to learn its measurements; the model measures the first two.
    const CDataTransfer read = processor->Submit(
        QStringLiteral("FCSOpen(") + ScriptQuote(path) + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); "
                                                       "riDizuvi.SetDataSet(openDataSet); packet = riDizuvi.ProcessFile(); "
                                                       "SetListModePacket(packet);"),
        false);
    ASSERT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();
    CSmartListMode* packet = document->GetCurrentPacket();
    ASSERT_NE(packet, nullptr);
    CRCGroup* transformed = packet->GetTransformed();
    ASSERT_NE(transformed, nullptr);
    ASSERT_GE(transformed->GetChildCount(), 2);
    const QStringList measurements = {transformed->GetChildAt(0)->GetName(), transformed->GetChildAt(1)->GetName()};

    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        CZV_CellType* cellType = document->AddNewCellType(name);
        ASSERT_NE(cellType, nullptr);
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);  // Competitive
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        for (const QString& measurement : measurements) {
            CZV_CellTypeParameter* profile = cellType->AddNamedParameter(measurement, 1);  // Constant
            ASSERT_NE(profile, nullptr) << measurement.toStdString();
            EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 1);
        }
    }

    // The document is saved into a method folder that has no "Fitted Models" yet.
    QTemporaryDir method;
    ASSERT_TRUE(method.isValid());
    const QString saved = method.path() + QStringLiteral("/Method/Fitted Models/Analysed.zv");
    auto* level = new CZorvaneFunction(QStringLiteral("Level 1"), QString());
    ASSERT_NE(f.run.app->GetBatchSystem()->AddChild(level), nullptr);
    level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);
    level->SetBoolProperty(CZorvaneFunction::kSaveDocumentKey, true, CPropertyManager::kSilent);
    CFileIOOptions* options = level->GetSaveDocumentOptions();
    ASSERT_NE(options, nullptr);
    options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, CFileIOOptions::TargetFile, CPropertyManager::kSilent);
    options->SetBoolProperty(CFileIOOptions::kFileIORelativePathModeKey, false, CPropertyManager::kSilent);
    options->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, saved, CPropertyManager::kSilent);
    options->SetBoolProperty(CFileIOOptions::kFileIOValidateSelectionKey, false, CPropertyManager::kSilent);
    const QString script = f.SubmitForFile(level);
    ASSERT_TRUE(script.contains(QStringLiteral("SaveDocument("))) << script.toStdString();

    // Every statement succeeded, the stamp lines of the analysis included: the outcome is the
    // script's own.
    const CDataTransfer& outcome = processor->SubmitPacket();
    EXPECT_EQ(outcome.m_errorCode, CDataTransfer::kSuccess) << outcome.m_errorMessage.toStdString();
    EXPECT_EQ(outcome.m_errorMessage, QString());
    EXPECT_EQ(outcome.GetArg(CDataTransfer::ArgName(1))->toString(),
              CGroupLevelFunction::WrapForSubmission(script).trimmed());
    EXPECT_EQ(f.run.prompts->UnansweredReport(), QString());

    // The analysis stamped its date and time in the information.
    auto* information = dynamic_cast<CAllInformation*>(document->GetAllInformation());
    ASSERT_NE(information, nullptr);
    for (const char* stamp : {"AnalysisDate", "AnalysisTime"})
        EXPECT_NE(information->FindUnitInSection(QStringLiteral("General Analysis"), QString::fromLatin1(stamp)), nullptr)
            << stamp;

    // Every event is counted once: in one of the cell types or among the unclassified.
    qint64 counted = document->GetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey);
    const CZV_AllCellTypes* cellTypes = document->GetAllCellTypes();
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const auto* cellType = dynamic_cast<const CZV_CellType*>(cellTypes->GetChild(name));
        ASSERT_NE(cellType, nullptr) << name.toStdString();
        counted += cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    }
    EXPECT_EQ(counted, events);
    EXPECT_EQ(document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), events);

    // The saved document reopens with its cell types and their profiles.
    ASSERT_TRUE(QFileInfo(saved).isFile()) << saved.toStdString();
    const CDataTransfer reset = processor->Submit(QStringLiteral("InitializeCellTypeMap();"), false);
    ASSERT_EQ(reset.m_errorCode, CDataTransfer::kSuccess) << reset.m_errorMessage.toStdString();
    ASSERT_EQ(document->GetAllCellTypes()->GetChild(QStringLiteral("First")), nullptr);
    const CDataTransfer reopened =
        processor->Submit(QStringLiteral("OpenDocument(") + ScriptQuote(saved) + QStringLiteral(",\"NoShow\");"), false);
    EXPECT_EQ(reopened.m_errorCode, CDataTransfer::kSuccess) << reopened.m_errorMessage.toStdString();
    for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const auto* cellType = dynamic_cast<const CZV_CellType*>(document->GetAllCellTypes()->GetChild(name));
        ASSERT_NE(cellType, nullptr) << name.toStdString();
        EXPECT_EQ(ProfileNames(cellType), measurements);
    }
}

ZV_OWN_PROCESS_TEST(ZorvaneFunctionEndToEnd, TheAnalysisTakesOverTheAnalysesThatTheFilesTransformsAskedFor)
{
    ZV_REQUIRE_FCS_CORPUS();
    FileRun f;
    ASSERT_NO_FATAL_FAILURE(f.Start());
    const QString read = QStringLiteral("FCSOpen(") + ScriptQuote(f.path) +
                         QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                                        "packet = riDizuvi.ProcessFile(); SetListModePacket(packet);");
    ASSERT_EQ(f.processor->Submit(read, false).m_errorCode, CDataTransfer::kSuccess);
    CRCGroup* transformed = f.document->GetCurrentPacket()->GetTransformed();
    ASSERT_GE(transformed->GetChildCount(), 2);
    CZV_CellType* cellType = f.document->AddNewCellType(QStringLiteral("Only"));
    ASSERT_NE(cellType, nullptr);
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    for (qint32 c = 0; c < 2; ++c)
        ASSERT_NE(cellType->AddNamedParameter(transformed->GetChildAt(c)->GetName(), 1), nullptr);
    f.run.Delayed()->RunDelayedCommandsNow();
    ASSERT_EQ(f.run.Pending(), QStringList());

    // Processing the file again chooses the measurements' transforms again: the profiles take
    // them and ask for an analysis, which waits for the script to end.
    ASSERT_EQ(f.processor->Submit(read, false).m_errorCode, CDataTransfer::kSuccess);
    ASSERT_TRUE(f.run.Pending().contains(QStringLiteral("AnalyzeData();"))) << f.run.Pending().join(' ').toStdString();
    // The script's own analysis is that analysis; what waits behind other work still runs.
    f.processor->DelayedSubmit(QStringLiteral("ZVTimer(\"Start\");"));
    f.processor->DelayedSubmit(QStringLiteral("AnalyzeData();"));
    const CDataTransfer analysed = f.processor->Submit(QStringLiteral("AnalyzeData(0);"), false);
    EXPECT_EQ(analysed.m_errorCode, CDataTransfer::kSuccess) << analysed.m_errorMessage.toStdString();
    EXPECT_EQ(f.run.Pending(), (QStringList{QStringLiteral("ZVTimer(\"Start\");"), QStringLiteral("AnalyzeData();")}));
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), f.events);
}
