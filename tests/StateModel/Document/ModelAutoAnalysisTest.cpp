// The automatic analyses of the model document: of the whole model (AutoAnalyzeData) and of the
// active cell type (CTAutoAnalysis).  Their stages show in the status texts; the pause dialogs of
// the cell types' fitting are where a test looks at the model while the analysis runs, and where
// it cancels.

#include "AutoModelFixture.h"
#include "BatchListStandIn.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "StateModel/Document/AnalysisPanel.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "Utilities/CClock.h"
#include "WidgetComponents/CContinueDialog.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using autotest::AutoModel;
using autotest::CModelListener;
using autotest::DocumentTree;
using Answer = CScriptedPromptService::Answer;
using Profile = CZV_CellTypeParameter;
using Map = CZV_CellTypeMap;
namespace layouts = zv::layouts;

constexpr qint32 kCompetitive = 0;
constexpr qint32 kSelective = 1;
constexpr qint32 kNonCompetitive = 2;

// Events of two populations told apart by FL2: FL1 10 .. 40 with FL2 near 20, and FL1 60 .. 90
// with FL2 near 80.  Cell types are added with a Constant FL2 profile and an increasing FL1
// progression at a population.  Every status text shown is kept.
struct AnalysisModel
{
    AutoModel m;
    QStringList statuses;
    // The handler of every pause dialog, given its title and text; returns whether to cancel.
    std::function<bool(const QString& title, const QString& text)> onPause;
    QStringList pauses;

    AnalysisModel()
    {
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 2000; ++i) {
            const float offset = float((i * 13) % 31);
            rows.push_back(i % 2 ? std::vector<float>{10.0f + offset, 20.0f + float(i % 5) - 2.0f}
                                 : std::vector<float>{60.0f + offset, 80.0f + float(i % 5) - 2.0f});
        }
        m.Fill(rows);
        QObject::connect(m.tree.statusBar.get(), &QStatusBar::messageChanged, [this](const QString& text) {
            if (!text.isEmpty())
                statuses << text;
        });
        m.tree.prompts->SetDefaults({CPromptService::NoButton, QDialog::Accepted, false});
    }

    // A cell type at the lower (at 20) or upper (at 80) population.
    CZV_CellType* Add(const QString& name, qint32 classificationType, bool upper)
    {
        CZV_CellType* cellType = m.AddCellType(name, classificationType);
        const double level = upper ? 80.0 : 20.0;
        const double from = upper ? 60.0 : 10.0;
        AutoModel::AddProfile(cellType, QStringLiteral("FL2"), layouts::kConstant, {{level, 0, 3}, {level, 100, 3}});
        AutoModel::AddProfile(cellType, QStringLiteral("FL1"), layouts::kIncreasing,
                              {{from, 0, 3}, {from + 30.0, 100, 3}});
        return cellType;
    }
    static Profile* ProfileOf(CZV_CellType* cellType, const char* measurement)
    {
        return cellType->GetAllCellTypeParameters()->FindParameterByLookupName(QString::fromLatin1(measurement));
    }

    // Answers every pause dialog through onPause (Continue unless it asks to cancel).
    void WatchPauses(qint32 count = 200)
    {
        for (qint32 i = 0; i < count; ++i)
            m.tree.prompts->Expect(Answer::Dialog([this](QDialog* dialog) {
                const QString text = autotest::LabelTexts(dialog);
                pauses << dialog->windowTitle() + QLatin1Char('|') + text;
                auto* pause = qobject_cast<CContinueDialog*>(dialog);
                if (pause && onPause && onPause(dialog->windowTitle(), text))
                    pause->CancelButton()->click();
                return int(QDialog::Accepted);
            }));
    }

    // The cell-type tabs show the list's members in order, "Other Events" among them.
    void ShowTabOf(CZV_CellType* cellType)
    {
        m.document->OnCellTypeChanged(m.document->GetAllCellTypes()->IndexOfChild(cellType));
    }

    bool HasStatus(const QString& text) const { return statuses.contains(text); }
    qint32 StatusCount(const QString& text) const { return qint32(statuses.count(text)); }
    bool HasWindow(const QString& title)
    {
        for (const QWidget* window : m.tree.prompts->Windows())
            if (window->windowTitle() == title)
                return true;
        return false;
    }
};

struct CellTypeState
{
    bool enabled;
    qint32 classificationType;
    bool operator==(const CellTypeState&) const = default;
};

std::map<QString, CellTypeState> StatesOf(const std::vector<CZV_CellType*>& cellTypes)
{
    std::map<QString, CellTypeState> states;
    for (CZV_CellType* cellType : cellTypes)
        states[cellType->GetName()] = {cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey),
                                       cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey)};
    return states;
}

bool Returned(const CDataTransfer& result)
{
    const QVariant* value = DocumentTree::Result(result);
    return value && value->toBool();
}

// --- One analysis at a time -----------------------------------------------------------------------

TEST(ModelAutoAnalysis, AnAnalysisThatRunsRefusesBothKinds)
{
    for (const char* outer : {"AutoAnalyzeData", "CTAutoAnalysis"}) {
        AnalysisModel a;
        CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
        a.Add(QStringLiteral("High"), kCompetitive, true);
        low->SetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey, true, CPropertyManager::kSilent);
        a.ShowTabOf(low);
        std::map<QString, bool> innerReturned;
        a.onPause = [&](const QString&, const QString&) {
            if (innerReturned.empty()) {
                for (const char* inner : {"AutoAnalyzeData", "CTAutoAnalysis"})
                    innerReturned[QString::fromLatin1(inner)] =
                        DocumentTree::Result(a.m.Run(inner)) != nullptr;
            }
            return false;
        };
        a.WatchPauses();
        EXPECT_TRUE(Returned(a.m.Run(outer))) << outer;
        const std::map<QString, bool> none = {{QStringLiteral("AutoAnalyzeData"), false},
                                              {QStringLiteral("CTAutoAnalysis"), false}};
        EXPECT_EQ(innerReturned, none) << outer;
        EXPECT_FALSE(a.m.document->Flags().running) << outer;
    }
}

// --- The stages of the automatic analysis of the model ---------------------------------------------

TEST(ModelAutoAnalysis, StatusTextsFollowWhetherSelectiveCellTypesExist)
{
    struct Case
    {
        const char* name;
        bool selective;
        QStringList expected;
        QString absent;
    };
    const Case cases[] = {
        {"with a Selective cell type",
         true,
         {QStringLiteral("Fitting the selection parameters for Low"), QStringLiteral("Enriching selection cell types..."),
          QStringLiteral("Fitting progression parameters for High"), QStringLiteral("Analyzing branched progressions..."),
          QStringLiteral("Done analyzing branched progressions."), QStringLiteral("Finished Auto Analysis.")},
         QStringLiteral("Fitting progression parameters for Low")},
        {"without",
         false,
         {QStringLiteral("Fitting selection parameters for Low"), QStringLiteral("Fitting selection parameters for High"),
          QStringLiteral("Enriching all cell types..."), QStringLiteral("Fitting progression parameters for Low"),
          QStringLiteral("Fitting progression parameters for High"), QStringLiteral("Finished Auto Analysis.")},
         QStringLiteral("Enriching selection cell types...")},
    };
    for (const Case& c : cases) {
        AnalysisModel a;
        CZV_CellType* low = a.Add(QStringLiteral("Low"), c.selective ? kSelective : kCompetitive, false);
        CZV_CellType* high = a.Add(QStringLiteral("High"), kCompetitive, true);
        if (!c.selective) {
            for (CZV_CellType* cellType : {low, high})
                AnalysisModel::ProfileOf(cellType, "FL2")->SetBoolProperty(Profile::kUseForEnrichingKey, true,
                                                                           CPropertyManager::kSilent);
        }
        EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData"))) << c.name;
        qint32 from = 0;
        for (const QString& text : c.expected) {
            const qint32 at = qint32(a.statuses.indexOf(text, from));
            EXPECT_GE(at, 0) << c.name << ": " << text.toStdString() << " in order";
            from = std::max(from, at);
        }
        EXPECT_FALSE(a.HasStatus(c.absent)) << c.name;
        // The enrichment ran once; without a file it enriched the packet only.
        EXPECT_EQ(a.StatusCount(c.expected[c.selective ? 1 : 2]), 1) << c.name;
        EXPECT_TRUE(a.HasWindow(QStringLiteral("Enriching Warning"))) << c.name;
        EXPECT_FALSE(a.HasStatus(QStringLiteral("Final fitting..."))) << c.name << ": no best fit by default";
        // The Selective cell type is Selective again, and every cell type is enabled.
        EXPECT_EQ(StatesOf({low, high}),
                  (std::map<QString, CellTypeState>{{QStringLiteral("Low"), {true, c.selective ? kSelective : 0}},
                                                    {QStringLiteral("High"), {true, kCompetitive}}}))
            << c.name;
    }
}

TEST(ModelAutoAnalysis, NothingFittedForSelectionMeansNoEnrichment)
{
    AnalysisModel a;
    a.Add(QStringLiteral("Low"), kCompetitive, false);
    // An event no cell type takes: an enrichment would drop it.
    const qint32 rows = a.m.packet->GetUsedRows();
    EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData")));
    EXPECT_FALSE(a.HasStatus(QStringLiteral("Enriching all cell types...")));
    EXPECT_FALSE(a.HasWindow(QStringLiteral("Enriching Warning")));
    EXPECT_EQ(a.m.document->GetListModeBuffer()->GetUsedRows(), rows);
    EXPECT_TRUE(a.HasStatus(QStringLiteral("Finished Auto Analysis.")));
}

TEST(ModelAutoAnalysis, ModesKeepOrTakeAwayTheFittedCellTypes)
{
    struct Case
    {
        const char* name;
        qint32 mode;
        bool lowEnabledWhileHighFits;
    };
    for (const Case& c : {Case{"Sequential", 0, true}, Case{"Independent", 1, false}}) {
        AnalysisModel a;
        a.m.document->SetIntProperty(Map::kAutoAnalysisModeKey, c.mode, CPropertyManager::kSilent);
        CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
        CZV_CellType* high = a.Add(QStringLiteral("High"), kCompetitive, true);
        high->SetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey, true, CPropertyManager::kSilent);
        std::vector<bool> lowEnabled;
        a.onPause = [&](const QString& title, const QString&) {
            if (title.endsWith(QLatin1String("High")))
                lowEnabled.push_back(low->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
            return false;
        };
        a.WatchPauses();
        EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData"))) << c.name;
        ASSERT_FALSE(lowEnabled.empty()) << c.name;
        // High's selection pause comes while every cell type waits; its progression pauses after
        // Low was fitted.
        EXPECT_EQ(lowEnabled.back(), c.lowEnabledWhileHighFits) << c.name;
        EXPECT_TRUE(low->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) << c.name;
        EXPECT_TRUE(high->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) << c.name;
    }
}

TEST(ModelAutoAnalysis, OptimizeModelAddsTheFinalFit)
{
    for (const bool optimize : {false, true}) {
        AnalysisModel a;
        a.m.document->SetBoolProperty(Map::kAutoAnalysisOptimizeModelKey, optimize, CPropertyManager::kSilent);
        a.Add(QStringLiteral("Low"), kCompetitive, false);
        EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData")));
        EXPECT_EQ(a.HasStatus(QStringLiteral("Final fitting...")), optimize);
    }
}

TEST(ModelAutoAnalysis, EveryBranchKindIsTried)
{
    AnalysisModel a;
    CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
    CZV_CellType* high = a.Add(QStringLiteral("High"), kCompetitive, true);
    // Branched progressions (a point is a branch point) of the lowest and of a high kind.
    const std::pair<CZV_CellType*, qint32> branched[] = {{low, layouts::kIncreasing}, {high, layouts::kCustom10Pts}};
    for (const auto& [cellType, type] : branched) {
        Profile* profile = AnalysisModel::ProfileOf(cellType, "FL1");
        profile->UpdateDragPointsForType(type);
        profile->GetDefinitionPointAt(1)->SetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey, true,
                                                          CPropertyManager::kSilent);
        profile->SetBoolProperty(Profile::kParameterPauseAndContinueKey, true, CPropertyManager::kSilent);
    }
    // The stage each FL1 pause came in.
    std::map<QString, QString> stageOf;
    a.onPause = [&](const QString& title, const QString& text) {
        if (text.startsWith(QLatin1String("Ready to analyze FL1")) && !stageOf.count(title))
            stageOf[title] = a.statuses.back();
        return false;
    };
    a.WatchPauses();
    EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData")));
    const QString branches = QStringLiteral("Analyzing branched progressions...");
    EXPECT_EQ(stageOf, (std::map<QString, QString>{{QStringLiteral("Pause Auto Analysis - Low"), branches},
                                                   {QStringLiteral("Pause Auto Analysis - High"), branches}}));
}

// --- Closing ------------------------------------------------------------------------------------

TEST(ModelAutoAnalysis, CompletedRunRecordsItsInformationAndTellsTheGraphs)
{
    CManualClockGuard clock(QDateTime(QDate(2025, 4, 5), QTime(6, 7)));
    AnalysisModel a;
    a.m.document->SetStringProperty(Map::kTemplateNameKey, QStringLiteral("Panel"), CPropertyManager::kSilent);
    a.m.document->SetStringProperty(Map::kTemplateVersionDateStampKey, QStringLiteral("v3"), CPropertyManager::kSilent);
    a.Add(QStringLiteral("Low"), kCompetitive, false);
    a.Add(QStringLiteral("High"), kCompetitive, true);
    CModelListener listener(a.m.document);
    EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData")));

    const QString section = QStringLiteral("General Analysis");
    for (const char* unit : {"AutoAnalysisTime", "Project Name", "Template Name", "Date and Time", "Problem EPs"})
        EXPECT_NE(a.m.tree.information->FindUnitInSection(section, QString::fromLatin1(unit)), nullptr) << unit;
    EXPECT_EQ(a.m.document->GetStringProperty(Map::kAutoAnalyzedTemplateNameKey), QStringLiteral("Panel (v3)"));
    EXPECT_EQ(a.m.document->GetStringProperty(Map::kAutoAnalyzedDateAndTimeKey), QStringLiteral("05 Apr 2025 06:07"));
    EXPECT_EQ(a.m.document->GetStringProperty(Map::kCurrentMethodNameKey), QStringLiteral("Panel A"));
    EXPECT_TRUE(a.m.document->GetBoolProperty(Map::kDiagnosticModeKey));
    // The closing analysis was asked to record the stage statistics; the registry of maps recorded
    // them and cleared the request.
    EXPECT_FALSE(a.m.document->GetBoolProperty(Map::kEnableZoneStatsKey));
    // The end is announced, then the graphs refresh.
    const auto ended = std::find(listener.codes.begin(), listener.codes.end(), Map::kAutoAnalysisEnded);
    ASSERT_NE(ended, listener.codes.end());
    EXPECT_EQ(listener.codes.back(), Map::kRefreshGraphs);
    EXPECT_EQ(listener.codes.front(), Map::kEnterLightDisplay);
}

// The main window object as the model reaches it: keeps the panel steps it is sent.
class CPanelRecorder : public CSmartObject
{
public:
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id != zv::modeldoc::kAnalysisPanelMessage)
            return CSmartObject::ProcessMessage(sender, id, parameter, packet);
        const QVariant* value = packet ? packet->GetArg(QStringLiteral("Value")) : nullptr;
        steps << QStringLiteral("%1 %2").arg(parameter).arg(value ? value->toString() : QString()).trimmed();
        return true;
    }
    QStringList steps;
};

TEST(ModelAutoAnalysis, ThePanelNamesEachProgressionCellTypeAndTheBatchFileTakesTheResults)
{
    AnalysisModel a;
    auto* window = new CPanelRecorder;
    a.m.tree.root->AddChild(window);
    a.m.tree.Answer(doctest::kApplicationBase + 6, CDataTransfer::ReturnName(), ObjectAddress(window));
    CDumbObject::ResetWellKnownObjects();
    doctest::CBatchListStandIn* list = doctest::CBatchListStandIn::AddTo(a.m.tree.root.get());
    a.Add(QStringLiteral("Low"), kCompetitive, false);
    a.Add(QStringLiteral("High"), kCompetitive, true);
    EXPECT_TRUE(Returned(a.m.Run("AutoAnalyzeData")));
    using namespace zv::modeldoc;
    const auto step = [](qint32 kind, const QString& value = QString()) {
        return QStringLiteral("%1 %2").arg(kind).arg(value).trimmed();
    };
    // "Other Events" is fitted last, as one of the enabled cell types.
    EXPECT_EQ(window->steps, (QStringList{step(kPanelShow), step(kPanelRange, "3"), step(kPanelText, "Analyzing: Low"),
                                         step(kPanelPosition, "1"), step(kPanelText, "Analyzing: High"),
                                         step(kPanelPosition, "2"), step(kPanelText, "Analyzing: Other Events"),
                                         step(kPanelPosition, "3"), step(kPanelHide)}));
    // The batch has no current file: only the end of the run tells it.
    EXPECT_EQ(list->refreshes, 1);
    CDumbObject::ResetWellKnownObjects();
}

TEST(ModelAutoAnalysis, AnAnalysisRefreshesTheBatchsCurrentFileWhenItsPacketCameFromIt)
{
    QTemporaryDir folder;
    const QString current = folder.filePath(QStringLiteral("current.fcs"));
    const QString other = folder.filePath(QStringLiteral("other.fcs"));
    struct Case
    {
        const char* name;
        QString batchFile;
        QString packetFile;
        bool quiet;
        qint32 refreshes;
    };
    const Case cases[] = {
        {"the batch's file", current, current, false, 1},
        {"the same file by another path", current, folder.path() + QStringLiteral("/./current.fcs"), false, 1},
        {"a packet of no file", current, QString(), false, 1},
        {"another file", current, other, false, 0},
        {"no current file in the batch", QString(), current, false, 0},
        {"a quiet analysis", current, current, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisModel a;
        a.Add(QStringLiteral("Low"), kCompetitive, false);
        doctest::CBatchListStandIn* list = doctest::CBatchListStandIn::AddTo(a.m.tree.root.get());
        list->currentPath = c.batchFile;
        a.m.packet->SetStringProperty(CSmartListMode::kCompleteFileNameKey, c.packetFile, CPropertyManager::kSilent);
        if (c.quiet) {
            ASSERT_EQ(a.m.document->InitializeAnalysis(), 0);
            a.m.Run("ExecuteModel", {0});
            a.m.document->FinishAnalysis();
        } else {
            ASSERT_EQ(a.m.document->Analyze(), 0);
        }
        EXPECT_EQ(list->refreshes, c.refreshes);
    }
}

TEST(ModelAutoAnalysis, PerformanceComesFromTheColumnNormalisedTable)
{
    AnalysisModel a;
    CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
    CZV_CellType* high = a.Add(QStringLiteral("High"), kCompetitive, true);
    // Wide profiles that overlap, so that the table has entries off its diagonal.
    for (CZV_CellType* cellType : {low, high})
        for (qint32 i = 0; i < 2; ++i)
            AnalysisModel::ProfileOf(cellType, "FL2")->GetDefinitionPointAt(i)->GetSD()->SetDoubleProperty(
                CZV_Value::kCurrentValueKey, 40.0, CPropertyManager::kSilent);
    a.m.document->SetBoolProperty(Map::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(a.m.document->Analyze(), 0);
    const CMatrix<double> table = a.m.document->GetDiagnosticMatrix();
    ASSERT_EQ(table.GetRows(), 2);
    std::vector<double> diagonal;
    for (qint32 j = 0; j < 2; ++j) {
        const double sum = table[0][j] + table[1][j];
        diagonal.push_back(sum > 0 ? table[j][j] / sum : table[j][j]);
    }
    a.m.document->ComputeModelPerformance();
    EXPECT_DOUBLE_EQ(low->GetDoubleProperty(CZV_CellType::kClassificationPerformanceKey), diagonal[0]);
    EXPECT_DOUBLE_EQ(high->GetDoubleProperty(CZV_CellType::kClassificationPerformanceKey), diagonal[1]);
    qint32 positive = 0;
    for (const double d : diagonal)
        positive += d > 0 ? 1 : 0;
    ASSERT_GT(positive, 0);
    EXPECT_DOUBLE_EQ(a.m.document->GetDoubleProperty(Map::kModelPerformanceKey),
                     (diagonal[0] + diagonal[1]) / positive);
    EXPECT_NE(a.m.tree.information->FindSection(QStringLiteral("Low")), nullptr);
}

TEST(ModelAutoAnalysis, PerformanceNeedsATableOfTheAnalysedCellTypes)
{
    AnalysisModel a;
    a.Add(QStringLiteral("Low"), kCompetitive, false);
    a.m.document->SetBoolProperty(Map::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(a.m.document->Analyze(), 0);
    // A second cell type analysed without the table.
    a.Add(QStringLiteral("High"), kCompetitive, true);
    a.m.document->SetBoolProperty(Map::kDiagnosticModeKey, false, CPropertyManager::kSilent);
    ASSERT_EQ(a.m.document->Analyze(), 0);
    a.m.tree.prompts->ClearPrompts();
    a.m.document->ComputeModelPerformance();
    ASSERT_EQ(a.m.tree.prompts->Prompts().size(), 1);
    EXPECT_EQ(a.m.tree.prompts->Prompts().front().title, QStringLiteral("Warning"));
    EXPECT_EQ(a.m.tree.prompts->Prompts().front().text, QStringLiteral("No contingency table found."));
}

// Where the analysis is stopped: by Cancel in the first pause of a cell type, or not at all.
struct StopCase
{
    const char* name;
    const char* command;
    const char* cancelIn;  // the title's cell type, or none
    const char* cancelAt;  // the profile of that pause ("FL1", "FL2"), or none
};

TEST(ModelAutoAnalysis, EveryRoadPutsBackTheEnableStatesAndClassificationTypes)
{
    const StopCase cases[] = {
        {"model, completed", "AutoAnalyzeData", nullptr, nullptr},
        {"model, stopped at the selection", "AutoAnalyzeData", "Gate", "FL2"},
        {"model, stopped at a progression", "AutoAnalyzeData", "Low", "FL1"},
        {"cell type, completed", "CTAutoAnalysis", nullptr, nullptr},
        {"cell type, stopped at the selection", "CTAutoAnalysis", "Low", "FL2"},
        {"cell type, stopped at a progression", "CTAutoAnalysis", "Low", "FL1"},
    };
    for (const StopCase& c : cases) {
        AnalysisModel a;
        CZV_CellType* gate = a.Add(QStringLiteral("Gate"), kSelective, true);
        CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
        CZV_CellType* other = a.Add(QStringLiteral("Other"), kNonCompetitive, true);
        CZV_CellType* off = a.Add(QStringLiteral("Off"), kCompetitive, true);
        off->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
        AnalysisModel::ProfileOf(low, "FL2")->SetBoolProperty(Profile::kUseForEnrichingKey, true,
                                                              CPropertyManager::kSilent);
        for (CZV_CellType* cellType : {gate, low, other})
            cellType->SetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey, true, CPropertyManager::kSilent);
        a.ShowTabOf(low);
        const std::map<QString, CellTypeState> before = StatesOf({gate, low, other, off});
        bool cancelled = false;
        a.onPause = [&](const QString& title, const QString& text) {
            if (!c.cancelIn || cancelled || !title.endsWith(QString::fromLatin1(c.cancelIn)) ||
                !text.startsWith(QStringLiteral("Ready to analyze %1").arg(c.cancelAt)))
                return false;
            cancelled = true;
            return true;
        };
        a.WatchPauses();
        EXPECT_TRUE(Returned(a.m.Run(c.command))) << c.name;
        EXPECT_EQ(cancelled, c.cancelIn != nullptr) << c.name;
        EXPECT_EQ(StatesOf({gate, low, other, off}), before) << c.name;
        ASSERT_FALSE(a.statuses.isEmpty()) << c.name;
        const QString end = c.cancelIn ? QStringLiteral("Stopped")
                            : QString::fromLatin1(c.command) == QLatin1String("CTAutoAnalysis")
                                ? QStringLiteral("Done")
                                : QStringLiteral("Finished Auto Analysis.");
        EXPECT_EQ(a.statuses.back(), end) << c.name;
        EXPECT_FALSE(a.m.document->Flags().running) << c.name;
        ResetUserAbort();
    }
}

// --- The automatic analysis of the active cell type -------------------------------------------------

TEST(ModelAutoAnalysis, CellTypeAnalysisFitsTheActiveCellTypeAloneBesideTheSelectiveOnes)
{
    AnalysisModel a;
    CZV_CellType* gate = a.Add(QStringLiteral("Gate"), kSelective, true);
    CZV_CellType* target = a.Add(QStringLiteral("Target"), kCompetitive, false);
    CZV_CellType* second = a.Add(QStringLiteral("Second"), kNonCompetitive, true);
    CZV_CellType* fourth = a.Add(QStringLiteral("Fourth"), kCompetitive, false);
    CZV_AllCellTypes* list = a.m.document->GetAllCellTypes();
    CZV_CellType* otherEvents = list->GetOtherEvents();
    ASSERT_EQ(list->IndexOfChild(otherEvents), 0);
    for (CZV_CellType* cellType : {gate, target, second, fourth})
        cellType->SetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey, true, CPropertyManager::kSilent);
    // The third page of the cell-type tabs ("Other Events" is the first) makes the list's third
    // member the target.
    a.m.document->OnCellTypeChanged(2);
    EXPECT_EQ(a.m.document->GetActiveCellType(), target);
    const std::vector<CZV_CellType*> others = {otherEvents, gate, second, fourth};
    std::vector<std::map<QString, CellTypeState>> during;
    a.onPause = [&](const QString&, const QString&) {
        during.push_back(StatesOf(others));
        return false;
    };
    a.WatchPauses();
    EXPECT_TRUE(Returned(a.m.Run("CTAutoAnalysis")));
    ASSERT_FALSE(a.pauses.isEmpty());
    for (const QString& pause : a.pauses)
        EXPECT_TRUE(pause.startsWith(QLatin1String("Pause Auto Analysis - Target|"))) << pause.toStdString();
    // Selective cell types keep classifying; the others wait.
    const std::map<QString, CellTypeState> waiting = {{QStringLiteral("Other Events"), {false, kNonCompetitive}},
                                                      {QStringLiteral("Gate"), {true, kSelective}},
                                                      {QStringLiteral("Second"), {false, kNonCompetitive}},
                                                      {QStringLiteral("Fourth"), {false, kCompetitive}}};
    for (const auto& states : during)
        EXPECT_EQ(states, waiting);
    for (CZV_CellType* cellType : {otherEvents, gate, target, second, fourth})
        EXPECT_TRUE(cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) << cellType->GetName().toStdString();
    EXPECT_EQ(a.statuses.front(), QStringLiteral("Celltype auto analyzing Target"));
    EXPECT_EQ(a.statuses.back(), QStringLiteral("Done"));
}

TEST(ModelAutoAnalysis, TheAbortBoxStopsTheCellTypeAnalysisOnEitherToggle)
{
    AnalysisModel a;
    CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
    low->SetBoolProperty(CZV_CellType::kCellTypePauseAndContinueKey, true, CPropertyManager::kSilent);
    a.ShowTabOf(low);
    std::vector<bool> abortAfterToggle;
    QString boxText;
    qint32 boxWidth = 0;
    a.onPause = [&](const QString&, const QString&) {
        auto* box = qobject_cast<QCheckBox*>(a.m.document->GetAutoAbortBox());
        if (!box || !abortAfterToggle.empty())
            return false;
        boxText = box->text();
        boxWidth = box->maximumWidth();
        EXPECT_EQ(box->parentWidget(), a.m.tree.statusBar.get());
        box->setChecked(true);
        abortAfterToggle.push_back(IsUserAbortSet());
        ResetUserAbort();
        box->setChecked(false);
        abortAfterToggle.push_back(IsUserAbortSet());
        return false;
    };
    a.WatchPauses();
    EXPECT_TRUE(Returned(a.m.Run("CTAutoAnalysis")));
    EXPECT_EQ(abortAfterToggle, std::vector<bool>({true, true}));
    EXPECT_EQ(boxText, QStringLiteral("Abort Auto"));
    EXPECT_EQ(boxWidth, 100);
    // The pass ended at the pause; the box is gone.
    EXPECT_EQ(a.pauses.size(), 1);
    EXPECT_EQ(a.m.document->GetAutoAbortBox(), nullptr);
    EXPECT_EQ(a.statuses.back(), QStringLiteral("Stopped"));
}

TEST(ModelAutoAnalysis, CellTypeAnalysisWithoutAnEnabledTargetOnlyAnalyses)
{
    AnalysisModel a;
    CZV_CellType* low = a.Add(QStringLiteral("Low"), kCompetitive, false);
    low->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, CPropertyManager::kSilent);
    a.ShowTabOf(low);
    EXPECT_TRUE(Returned(a.m.Run("CTAutoAnalysis")));
    EXPECT_TRUE(a.pauses.isEmpty());
    ASSERT_FALSE(a.statuses.isEmpty());
    EXPECT_EQ(a.statuses.back(), QStringLiteral("Done"));
    EXPECT_FALSE(a.statuses.contains(QStringLiteral("Celltype auto analyzing Low")));
    EXPECT_TRUE(a.m.document->GetBoolProperty(Map::kDiagnosticModeKey));
}

}  // namespace
