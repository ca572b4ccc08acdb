// The measurement wizard on the road: the application reads the batch's file of the corpus with
// "ReadFCSFile();", the model needs a measurement the file lacks, so the wizard opens on its
// Matching page; stepped on to the Edit page, its preview graph counts the file's events from the
// packet the reading left (skipped when the shared FCS corpus is absent).

#include "App/ZorvaneAppTestSupport.h"

#include "ActionSystem/CCommandProcessor.h"
#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/GroupSelectedFiles.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CData.h"
#include "Graphics/Graphs/CGraph1P.h"
#include "Graphics/Graphs/CHistPopulation.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "ListModeEngine/CListModeEngine.h"
#include "MainWindow/ZorvaneMainWindow.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/ZV_MeasurementEditPage.h"
#include "StateModel/Wizard/ZV_MeasurementWizard.h"
#include "Utilities/ScriptQuoting.h"
#include "support/FcsCorpus.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QFileInfo>

using zv::test::ZorvaneAppRun;
using Answer = CScriptedPromptService::Answer;

namespace {

const char kFile[] = "eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs";

// What the wizard showed on its Edit page.
struct EditSeen
{
    bool reached = false;
    QString stop;  // where the wizard was left when it did not reach the Edit page
    QString heading;
    qint32 packetRows = -1;
    double counted = -1;
};

// The events counted by the first population of a one-parameter graph, the bins past the first.
double CountedEvents(CGraph1P* graph)
{
    CPlot1P* plot = graph ? graph->GetHistogramPlot() : nullptr;
    const QList<CHistPopulation*> populations = plot ? plot->Populations() : QList<CHistPopulation*>();
    CData* data = populations.isEmpty() ? nullptr : populations.first()->GetHistogramData();
    const double* counts = data ? data->GetValues() : nullptr;
    if (!counts)
        return -1;
    double sum = 0;
    for (int i = 0; i < data->GetXSize(); ++i)
        sum += counts[i];
    return sum;
}

}  // namespace

ZV_OWN_PROCESS_TEST(MeasurementWizardRoad, ReadingAFileThatLacksAMeasurementPreviewsTheFilesEvents)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString path = zvtest::FcsCorpusPath(QString::fromLatin1(kFile));
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "the corpus lacks " << kFile;
    ZorvaneAppRun run;
    run.Start();
    ASSERT_TRUE(run.app->GetAppHasStarted());
    auto* document = dynamic_cast<CZV_CellTypeMap*>(run.app->FindCellTypeMap());
    auto* processor = dynamic_cast<CCommandProcessor*>(run.app->GetChild(QStringLiteral("CommandProcessor")));
    CListModeEngine* engine = run.app->GetListModeEngine();
    CZorvaneMainWindow* window = run.app->GetZorvaneMainWindow();
    ASSERT_TRUE(document && processor && engine && window);
    auto* runState = dynamic_cast<CGroupSelectedFiles*>(window->FindBatchFiles());
    auto* list = dynamic_cast<CAllFileSelectedInformation*>(run.app->GetBatchFiles());
    ASSERT_TRUE(runState && list);

    // The file processed once, so that its measurements are in the model's database; the model
    // keeps its own packet until the file is read.
    const CDataTransfer first = processor->Submit(
        QStringLiteral("FCSOpen(") + ScriptQuote(path)
            + QStringLiteral(",openDataSet); riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); "
                             "packet = riDizuvi.ProcessFile();"),
        false);
    ASSERT_EQ(first.m_errorCode, CDataTransfer::kSuccess) << first.m_errorMessage.toStdString();
    CAllCommonParameters* database = document->GetParameterDatabase();
    ASSERT_NE(database, nullptr);
    CCommonParameter* cd45 = database->FindParameter(QStringLiteral("PerCP-A_CD45"));
    ASSERT_NE(cd45, nullptr);
    // A cell type on CD45, which the file holds, and on CD3, which it lacks and requires.
    CCommonParameter* cd3 = database->FindOrCreateParameter(QStringLiteral("CD3"), QStringLiteral("CD3"));
    ASSERT_NE(cd3, nullptr);
    CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("T cells"));
    ASSERT_NE(cellType, nullptr);
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
    for (CCommonParameter* measurement : {cd45, cd3}) {
        measurement->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
        CZV_CellTypeParameter* profile = cellType->AddParameterForMeasurement(
            measurement->GetStringProperty(CCommonParameter::kLookupParamNameKey), false, nullptr);
        ASSERT_NE(profile, nullptr);
        profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, true, CPropertyManager::kSilent);
    }
    ASSERT_EQ(document->GetMissingMeasurements(true).size(), 1);

    // The file as the batch's current file; the wizard stepped to its Edit page with CD45 ticked.
    QString batchPath = path;
    ASSERT_TRUE(list->CheckFile(batchPath, true, false, 0, false));
    runState->OnFileListChanged();
    ASSERT_TRUE(runState->SetCurrentIndex(0));
    EditSeen seen;
    run.prompts->Expect(Answer::Dialog([&](QDialog* shown) {
        auto* wizard = dynamic_cast<CZV_MeasurementWizard*>(shown);
        // Shown, as running it shows it: the wizard starts on its first page.
        if (wizard)
            wizard->show();
        if (!wizard || wizard->currentId() != CZV_MeasurementWizard::kMatchingPage) {
            seen.stop = QStringLiteral("opened on page %1").arg(wizard ? wizard->currentId() : -1);
            return int(QDialog::Rejected);
        }
        // CD3 stays unmatched: the warning is answered Yes.
        wizard->next();
        if (wizard->currentId() != CZV_MeasurementWizard::kSelectionPage) {
            seen.stop = QStringLiteral("the Matching page led to page %1").arg(wizard->currentId());
            return int(QDialog::Rejected);
        }
        for (qint32 i = 0; i < database->GetChildCount(); ++i)
            database->GetEntry(i)->SetBoolProperty(CCommonParameter::kSelectedForEditKey, database->GetEntry(i) == cd45,
                                                   CPropertyManager::kNotifyPartnersOnly);
        wizard->next();
        CZV_MeasurementEditPage* edit = wizard->GetEditPage();
        if (wizard->currentId() != CZV_MeasurementWizard::kEditPage || !edit) {
            seen.stop = QStringLiteral("the Selection page led to page %1").arg(wizard->currentId());
            return int(QDialog::Rejected);
        }
        seen.reached = true;
        seen.heading = edit->GetShownMeasurement()
                           ? edit->GetShownMeasurement()->GetStringProperty(CCommonParameter::kLookupParamNameKey)
                           : QString();
        CSmartListMode* packet = engine->GetStore();
        seen.packetRows = packet ? packet->GetUsedRows() : -1;
        seen.counted = CountedEvents(edit->GetPreviewGraph());
        return int(QDialog::Rejected);
    }));
    run.prompts->Expect(Answer::Button(CPromptService::Yes).ForTitle(QStringLiteral("Warning")));
    const CDataTransfer read = processor->Submit(QStringLiteral("ok = ReadFCSFile();"), false);
    EXPECT_EQ(read.m_errorCode, CDataTransfer::kSuccess) << read.m_errorMessage.toStdString();

    QStringList prompts;
    for (const CScriptedPromptService::Prompt& prompt : run.prompts->Prompts())
        prompts.append(prompt.Describe());
    const QVariant* returned = read.GetArg(CDataTransfer::ReturnName());
    ASSERT_TRUE(seen.reached) << seen.stop.toStdString() << "\n" << prompts.join("\n").toStdString() << "\nread: "
                              << (returned ? returned->toString().toStdString() : "none") << " missing "
                              << document->GetMissingMeasurements(true).join(",").toStdString();
    EXPECT_EQ(seen.heading, "PerCP-A_CD45");
    // The packet holds the file's events (fewer than a packet's worth: all of them), and the
    // preview counts them, but for the few off its scale.
    EXPECT_EQ(seen.packetRows, 83411);
    EXPECT_GT(seen.counted, 0.99 * 83411);
    EXPECT_LE(seen.counted, 83411.0);
}
