// The state-model batch level's script run by the application on a real list-mode file, without a
// window on screen: the level builds its script, the file's path takes the place of the batch's
// current file, and the level submits it as it does for every file of a batch.  Skipped when the
// shared FCS corpus is absent.

#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/ScriptQuoting.h"
#include "App/ZorvaneFunction.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QFileInfo>

using zv::test::ZorvaneAppRun;

namespace {

// The smallest instrument file of the corpus (one list-mode data set of at least 1000 events,
// written by a named cytometer): a file as a batch meets it, not a reader's edge case.
zvtest::FcsCorpusRow InstrumentListModeFile()
{
    zvtest::FcsCorpusRow best;
    qint64 fewest = -1;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const qint64 events = row.Value(QStringLiteral("$TOT")).toLongLong();
        if (row.Value(QStringLiteral("$MODE")) != QLatin1String("L") || events < 1000
            || row.Value(QStringLiteral("$CYT")).isEmpty() || row.Value(QStringLiteral("datasets_in_file")).toInt() != 1)
            continue;
        if (fewest < 0 || events < fewest) {
            fewest = events;
            best = row;
        }
    }
    return best;
}

}  // namespace

ZV_OWN_PROCESS_TEST(ZorvaneFunctionEndToEnd, TheLevelsScriptReadsAndAnalysesAListModeFile)
{
    ZV_REQUIRE_FCS_CORPUS();
    const zvtest::FcsCorpusRow row = InstrumentListModeFile();
    ASSERT_FALSE(row.Value(QStringLiteral("file")).isEmpty()) << "the corpus has no list-mode file";
    const QString path = zvtest::FcsCorpusPath(row.Value(QStringLiteral("file")));
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    const qint32 events = row.Value(QStringLiteral("$TOT")).toInt();

    ZorvaneAppRun run;
    CTestZorvaneApp& app = *run.app;
    run.Start();
    ASSERT_TRUE(app.GetAppHasStarted());
    CListModeEngine* engine = app.GetListModeEngine();
    ASSERT_NE(engine, nullptr);
    // One packet holds the whole file.
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, std::max(events, 1000), CPropertyManager::kSilent);
    auto* document = dynamic_cast<CZV_CellTypeMap*>(app.FindCellTypeMap());
    ASSERT_NE(document, nullptr);

    auto* level = new CZorvaneFunction(QStringLiteral("Level 1"), QString());
    ASSERT_NE(app.GetBatchSystem()->AddChild(level), nullptr);
    level->SetBoolProperty(CZorvaneFunction::kCreateMapKey, false, CPropertyManager::kSilent);
    level->RefreshLevelActionCommand();
    const QString built = level->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey);
    ASSERT_TRUE(built.contains(QStringLiteral("curFile = GetCurrentFile(); "))) << built.toStdString();
    EXPECT_FALSE(built.contains(QStringLiteral("CreateZorvaneMap")));

    // The batch's current file is the one command of the script that this program lacks: the
    // statement is left out and the file's quoted path stands where the script reads curFile.
    QString script = built;
    script.remove(QStringLiteral("curFile = GetCurrentFile(); "));
    script.replace(QStringLiteral("(curFile,"), QStringLiteral("(") + ScriptQuote(path) + QStringLiteral(","));
    ASSERT_FALSE(script.contains(QStringLiteral("curFile"))) << script.toStdString();
    level->SetBoolProperty(CGroupLevelFunction::kCustomActionKey, true, CPropertyManager::kSilent);
    level->SetStringProperty(CGroupLevelFunction::kLevelActionCommandKey, script, CPropertyManager::kSilent);

    auto* processor = dynamic_cast<CCommandProcessor*>(app.GetChild(QStringLiteral("CommandProcessor")));
    ASSERT_NE(processor, nullptr);
    level->SubmitLevelActions(nullptr);

    const CDataTransfer& outcome = processor->SubmitPacket();
    EXPECT_EQ(outcome.m_errorCode, CDataTransfer::kSuccess) << outcome.m_errorMessage.toStdString();
    EXPECT_EQ(outcome.m_errorMessage, QString());
    EXPECT_EQ(outcome.GetArg(CDataTransfer::ArgName(1))->toString(),
              CGroupLevelFunction::WrapForSubmission(script).trimmed());
    EXPECT_EQ(run.prompts->UnansweredReport(), QString());

    // The model holds the packet of the file's events.
    CSmartListMode* packet = document->GetCurrentPacket();
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->GetUsedRows(), events);
    EXPECT_NE(outcome.GetArg(QStringLiteral("packet")), nullptr);
}
