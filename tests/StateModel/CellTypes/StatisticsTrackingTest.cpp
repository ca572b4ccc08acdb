// Statistics tracking over files: which analysed file joins the running statistics, the
// notifications and information values of the tracking, clearing and applying the statistics,
// the table of associated files, the correlation statistics kept in step with the tracked values
// and the filter of significant correlations.

#include "../ModelAnalysisFixture.h"

#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "StateModel/CellTypes/ZV_AllStats.h"
#include "StateModel/CellTypes/ZV_CorStat.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "filesystem/CFCSFileManager.h"
#include "support/FcsFixture.h"
#include "support/HeapBytes.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;

namespace {

constexpr qint64 kTrackingMainWindowRequest = modeltest::kApplicationBase + 6;
const QString kReset = QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");");
const QString kNoReset = QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"NoReset\");");

// The document's notifications with the file ID of each, -1 when it carried none.
class CTrackingListener : public CCommonInterface
{
public:
    explicit CTrackingListener(CZV_CellTypeMap* document)
    {
        CIRegisterNotify(document, CZV_CellTypeMap::MODEL_NOTIFICATION);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CZV_CellTypeMap::MODEL_NOTIFICATION)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        const QVariant* file = packet ? packet->GetArg(QStringLiteral("FileID")) : nullptr;
        events.emplace_back(code, file ? file->toInt() : -1);
        return true;
    }
    // The tracking codes only, in order.
    std::vector<std::pair<qint32, qint32>> Tracking() const
    {
        std::vector<std::pair<qint32, qint32>> out;
        for (const auto& event : events) {
            if (event.first >= CZV_CellTypeMap::kStatisticsCleared && event.first <= CZV_CellTypeMap::kStatisticsApplied)
                out.push_back(event);
        }
        return out;
    }
    std::vector<std::pair<qint32, qint32>> events;
};

// A model of one cell type with a two-point profile of FL1 and an FCS file manager that can hold
// one of two small files.
struct TrackingFixture
{
    AnalysisFixture f;
    QTemporaryDir folder;
    CFCSFileManager* manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
    CZV_AllCellTypes* list = f.document->GetAllCellTypes();
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    CZV_CellTypeParameter* profile =
        AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 1, {{50.0, 0.0}, {50.0, 100.0}});
    CZV_Value* value = profile->GetDefinitionPointAt(0)->GetParam();
    QString fileA;
    QString fileB;
    qint32 idA = 0;
    qint32 idB = 0;

    TrackingFixture()
    {
        f.tree.root->AddChild(manager);
        f.tree.root->fileManager = manager;
        f.document->CreateAllCommunications();
        fileA = Write(QStringLiteral("a.fcs"), 3);
        fileB = Write(QStringLiteral("b.fcs"), 4);
        EXPECT_TRUE(manager->OpenFile(fileB));
        idB = manager->GetUniqueFileID();
        EXPECT_TRUE(manager->OpenFile(fileA));
        idA = manager->GetUniqueFileID();
        EXPECT_NE(idA, 0);
        EXPECT_NE(idB, 0);
        EXPECT_NE(idA, idB);
        f.document->SetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey, true, CPropertyManager::kSilent);
    }

    QString Write(const QString& name, qint64 events) const
    {
        zvtest::FcsDataSetPlan plan;
        plan.keywords = zvtest::FcsFixture::ListModeKeywords(2, events, "I", {16, 16});
        QList<QList<quint64>> rows;
        for (qint64 e = 0; e < events; ++e)
            rows.append({quint64(e), quint64(3 * e)});
        plan.data = zvtest::FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
        const QString path = folder.filePath(name);
        EXPECT_TRUE(zvtest::FcsFixture::WriteFile(path, {plan}));
        return path;
    }

    // The value the analysis of the file would have left, then the end of that analysis.
    void Analysed(const QString& file, double current)
    {
        if (file.isEmpty())
            manager->CloseFile();
        else
            ASSERT_TRUE(manager->OpenFile(file));
        value->SetDoubleProperty(CZV_Value::kCurrentValueKey, current, CPropertyManager::kSilent);
        list->UpdateTrackedStatistics();
    }

    QString Status() const { return f.tree.statusBar.currentMessage(); }
    QVariant Information(const QString& name) const
    {
        auto* section = dynamic_cast<CInfoSection*>(f.tree.information->FindSection(QStringLiteral("General Analysis")));
        CInformationUnit* unit = section ? section->FindInformationUnit(name) : nullptr;
        return unit ? unit->GetPropertyValue(CDumbObject::kValueKey) : QVariant();
    }
    zv::modeldoc::StatisticsTable Files() const { return f.document->GetTrackedFiles(); }
    qint32 StatNumber() const { return value->GetIntProperty(CZV_Value::kStatNumberKey); }
    double StatMean() const { return value->GetDoubleProperty(CZV_Value::kStatMeanKey); }

    void RunList(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer transfer;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            transfer.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << command;
        action->handler(list, &transfer);
    }
};

TEST(StatisticsTracking, EachFileJoinsOnceAndTheLastOneIsReplaced)
{
    TrackingFixture t;
    CTrackingListener listener(t.f.document);

    t.Analysed(t.fileA, 10.0);
    EXPECT_EQ(t.StatNumber(), 1);
    EXPECT_EQ(t.Files(), (zv::modeldoc::StatisticsTable{{t.idA, 1}}));
    EXPECT_EQ(t.f.document->GetLastTrackedFileID(), t.idA);

    // The same file again replaces its contribution.
    t.Analysed(t.fileA, 20.0);
    EXPECT_EQ(t.StatNumber(), 1);
    EXPECT_DOUBLE_EQ(t.StatMean(), 20.0);
    EXPECT_EQ(t.Files(), (zv::modeldoc::StatisticsTable{{t.idA, 1}}));

    t.Analysed(t.fileB, 30.0);
    EXPECT_EQ(t.StatNumber(), 2);
    EXPECT_DOUBLE_EQ(t.StatMean(), 25.0);
    EXPECT_EQ(t.Files(), (zv::modeldoc::StatisticsTable{{t.idA, 1}, {t.idB, 2}}));
    EXPECT_EQ(t.Information(QStringLiteral("Number Of Stats")).toInt(), 2);

    // A file added before the last one is refused.
    t.Analysed(t.fileA, 40.0);
    EXPECT_EQ(t.Status(), QStringLiteral("Stats Not Updated: File already analyzed."));
    EXPECT_EQ(t.StatNumber(), 2);
    EXPECT_DOUBLE_EQ(t.StatMean(), 25.0);
    EXPECT_EQ(t.f.document->GetLastTrackedFileID(), t.idB);

    const std::vector<std::pair<qint32, qint32>> expected = {
        {CZV_CellTypeMap::kStatisticsUpdated, t.idA},
        {CZV_CellTypeMap::kStatisticsUpdated, t.idA},
        {CZV_CellTypeMap::kStatisticsUpdated, t.idB},
    };
    EXPECT_EQ(listener.Tracking(), expected);
}

TEST(StatisticsTracking, NothingJoinsWhenTrackingIsOffOrAnAutomaticRunIsOn)
{
    struct Case
    {
        const char* what;
        bool tracking;
        bool automaticWork;
    } cases[] = {{"tracking off", false, true}, {"automatic analysis", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackingFixture t;
        CTrackingListener listener(t.f.document);
        t.f.document->SetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey, c.tracking, CPropertyManager::kSilent);
        t.f.document->Flags().automaticWork = c.automaticWork;
        t.Analysed(t.fileA, 10.0);
        EXPECT_EQ(t.StatNumber(), 0);
        EXPECT_TRUE(t.Files().isEmpty());
        EXPECT_TRUE(listener.Tracking().empty());
        // The information values are refreshed all the same.
        EXPECT_EQ(t.Information(QStringLiteral("Track Statistics")).toBool(), c.tracking);
        EXPECT_EQ(t.Information(QStringLiteral("Number Of Stats")).toInt(), 0);
    }
}

TEST(StatisticsTracking, WithoutAFileTheMainWindowSaysSo)
{
    TrackingFixture t;
    QWidget window;
    t.f.tree.root->answers.insert(kTrackingMainWindowRequest, modeltest::AddressOf(&window));
    t.Analysed(QString(), 10.0);
    EXPECT_EQ(t.Status(), QStringLiteral("Stats Not Updated: No file loaded."));
    EXPECT_EQ(t.StatNumber(), 0);
    EXPECT_TRUE(t.Files().isEmpty());
}

TEST(StatisticsTracking, FinishingAnAnalysisUpdatesTheStatistics)
{
    TrackingFixture t;
    AnalysisFixture::AddProfile(t.cellType, QStringLiteral("FL2"), 1, {{50.0, 0.0}, {50.0, 100.0}});
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < 200; ++i)
        rows.push_back({float(10 + (i * 37) % 80), float(5 + (i * 53) % 90)});
    t.f.Fill(rows);
    CTrackingListener listener(t.f.document);
    ASSERT_TRUE(t.f.Run("AnalyzeData").GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_EQ(t.Files(), (zv::modeldoc::StatisticsTable{{t.idA, 1}}));
    EXPECT_EQ(t.StatNumber(), 1);
    EXPECT_EQ(listener.Tracking(), (std::vector<std::pair<qint32, qint32>>{{CZV_CellTypeMap::kStatisticsUpdated, t.idA}}));
}

TEST(StatisticsTracking, InitializeStatsStartsAgainAndSavesTheTemplateWithAReset)
{
    TrackingFixture t;
    t.Analysed(t.fileA, 10.0);
    t.Analysed(t.fileB, 12.0);
    ASSERT_EQ(t.Files().size(), 2);
    CTrackingListener listener(t.f.document);

    t.RunList("InitializeStats");
    EXPECT_TRUE(t.Files().isEmpty());
    EXPECT_EQ(t.StatNumber(), 0);
    EXPECT_TRUE(t.f.document->GetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey));
    EXPECT_EQ(t.Information(QStringLiteral("Number Of Stats")).toInt(), 0);
    EXPECT_EQ(t.f.tree.root->processor.submitted, QStringList{kReset});
    EXPECT_TRUE(t.f.tree.root->processor.delayed.isEmpty());
    EXPECT_EQ(listener.Tracking(), (std::vector<std::pair<qint32, qint32>>{{CZV_CellTypeMap::kStatisticsCleared, -1}}));
    // The correlation statistics went with the values' statistics: the next update makes them again.
    EXPECT_TRUE(t.f.document->Flags().correlationRebuild);

    // Clearing for the map's initialisation leaves tracking off and saves nothing.
    t.list->ClearTrackedStatistics(false);
    EXPECT_FALSE(t.f.document->GetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey));
    EXPECT_EQ(t.f.tree.root->processor.submitted, QStringList{kReset});
    EXPECT_FALSE(t.Information(QStringLiteral("Track Statistics")).toBool());
}

TEST(StatisticsTracking, UpdateFromStatsAppliesClearsAnalysesAndSaves)
{
    struct Case
    {
        const char* argument;
        CPromptService::Button answer;
        bool applied;
        bool random;
    } cases[] = {
        {"", CPromptService::No, false, false},
        {"", CPromptService::Yes, true, false},
        {"random", CPromptService::Yes, true, true},
        {"Random", CPromptService::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.argument) + (c.answer == CPromptService::Yes ? " yes" : " no"));
        TrackingFixture t;
        std::vector<std::vector<float>> rows;
        for (qint32 i = 0; i < 100; ++i)
            rows.push_back({float(10 + (i * 37) % 80), float(5 + (i * 53) % 90)});
        t.f.Fill(rows);
        t.Analysed(t.fileA, 10.0);
        t.Analysed(t.fileB, 30.0);
        const double sd = t.value->GetDoubleProperty(CZV_Value::kStatSDKey);
        ASSERT_GT(sd, 0.0);
        t.value->SetDoubleProperty(CZV_Value::kCurrentValueKey, 70.0, CPropertyManager::kSilent);
        CTrackingListener listener(t.f.document);
        t.f.prompts->Expect(Answer::Button(c.answer).ForTitle(QStringLiteral("Save Document")));

        t.RunList("UpdateFromStats", *c.argument ? QVariantList{QString::fromLatin1(c.argument)} : QVariantList{});
        ASSERT_TRUE(t.f.prompts->UnansweredReport().isEmpty()) << t.f.prompts->UnansweredReport().toStdString();
        EXPECT_EQ(t.f.prompts->Prompts().front().text,
                  QStringLiteral("Do you want to apply the tracked model stats and save your template?  "));
        const double now = t.value->GetCurrentValue();
        if (!c.applied) {
            EXPECT_DOUBLE_EQ(now, 70.0);
            EXPECT_EQ(t.StatNumber(), 2);
            EXPECT_EQ(t.Files().size(), 2);
            EXPECT_TRUE(listener.events.empty());
            EXPECT_TRUE(t.f.tree.root->processor.delayed.isEmpty());
            continue;
        }
        if (c.random) {
            EXPECT_NE(now, 20.0);
            EXPECT_LT(std::fabs(now - 20.0), 8 * sd);
        } else {
            EXPECT_DOUBLE_EQ(now, 20.0);
        }
        EXPECT_EQ(t.StatNumber(), 0);
        EXPECT_TRUE(t.Files().isEmpty());
        EXPECT_FALSE(t.f.document->GetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey));
        std::vector<qint32> codes;
        for (const auto& event : listener.events)
            codes.push_back(event.first);
        // Applied, cleared, then the analysis ran once.
        const auto at = [&codes](qint32 code) { return std::find(codes.begin(), codes.end(), code) - codes.begin(); };
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CZV_CellTypeMap::kStatisticsApplied), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CZV_CellTypeMap::kStatisticsCleared), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), CZV_CellTypeMap::kAnalysisFinished), 1);
        EXPECT_LT(at(CZV_CellTypeMap::kStatisticsApplied), at(CZV_CellTypeMap::kStatisticsCleared));
        EXPECT_LT(at(CZV_CellTypeMap::kStatisticsCleared), at(CZV_CellTypeMap::kAnalysisFinished));
        EXPECT_EQ(t.f.tree.root->processor.delayed, QStringList{kNoReset});
        // Saved once, delayed (the analysis submits its own time stamps at once).
        for (const QString& line : t.f.tree.root->processor.submitted)
            EXPECT_FALSE(line.startsWith(QLatin1String("SaveTemplateDocument"))) << line.toStdString();
    }
}

TEST(StatisticsTracking, AddFileIDToModelKeepsTheFirstName)
{
    TrackingFixture t;
    t.RunList("AddFileIDToModel");
    const QString first = t.manager->GetStringProperty(CSmartObject::kFileNameKey);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(t.f.document->GetAssociatedFiles(), (zv::modeldoc::FileIdTable{{t.idA, first}}));
    t.manager->SetStringProperty(CSmartObject::kFileNameKey, QStringLiteral("renamed.fcs"), CPropertyManager::kSilent);
    t.RunList("AddFileIDToModel");
    EXPECT_EQ(t.f.document->GetAssociatedFiles(), (zv::modeldoc::FileIdTable{{t.idA, first}}));
    ASSERT_TRUE(t.manager->OpenFile(t.fileB));
    t.RunList("AddFileIDToModel");
    EXPECT_EQ(t.f.document->GetAssociatedFiles().size(), 2);
    EXPECT_EQ(t.f.document->GetAssociatedFiles().value(t.idB), t.manager->GetStringProperty(CSmartObject::kFileNameKey));
    // Without a file nothing is entered.
    t.manager->CloseFile();
    t.RunList("AddFileIDToModel");
    EXPECT_EQ(t.f.document->GetAssociatedFiles().size(), 2);
    EXPECT_FALSE(t.f.document->GetAssociatedFiles().contains(0));
}

TEST(StatisticsTracking, CommandsAreRegisteredWithTheirFlags)
{
    struct Case
    {
        const char* name;
        qint32 flag;
    } cases[] = {
        {"AddFileIDToModel", CRegisterAction::INTERNAL}, {"InitializeStats", CRegisterAction::USER},
        {"UpdateStats", CRegisterAction::USER},          {"UpdateFromStats", CRegisterAction::USER},
        {"CompensationRefinement", CRegisterAction::USER}, {"AddMeasurements", CRegisterAction::USER},
    };
    for (const Case& c : cases) {
        const CRegisterAction* action =
            CActionManager::FindAction(QStringLiteral("CZV_AllCellTypes"), QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->kind, c.flag) << c.name;
    }
}

// --- Correlation statistics ----------------------------------------------------------------------

// A cell type whose profile has three points; the Param values that have FitStatus are tracked.
struct CorrelationFixture
{
    AnalysisFixture f;
    CZV_AllCellTypes* list = f.document->GetAllCellTypes();
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    CZV_CellTypeParameter* profile = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2,
                                                                 {{20.0, 0.0}, {50.0, 50.0}, {80.0, 100.0}});
    std::vector<CZV_Value*> values;

    CorrelationFixture()
    {
        for (qint32 i = 0; i < 3; ++i) {
            values.push_back(profile->GetDefinitionPointAt(i)->GetParam());
            values.back()->SetBoolProperty(CZV_Value::kFitStatusKey, true, CPropertyManager::kSilent);
        }
    }

    // value's statistics as (name, index of the linked value among values, -1 for another).
    std::set<std::pair<QString, int>> Statistics(const CZV_Value* value) const
    {
        std::set<std::pair<QString, int>> out;
        for (CDumbObject* child : value->GetStatistics()->GetChildren()) {
            auto* statistic = dynamic_cast<CZV_CorStat*>(child);
            if (!statistic) {
                out.emplace(child->GetName(), -2);
                continue;
            }
            const auto at = std::find(values.begin(), values.end(), statistic->GetLinkedValue());
            out.emplace(statistic->GetName(), at == values.end() ? -1 : int(at - values.begin()));
        }
        return out;
    }
    CZV_CorStat* AddStatistic(CZV_Value* owner, const QString& name, CZV_Value* linked)
    {
        auto* statistic = new CZV_CorStat(name, QString());
        owner->GetStatistics()->AddChild(statistic);
        if (linked)
            statistic->SetLink(linked);
        return statistic;
    }
};

TEST(StatisticsTracking, SyncMakesOneStatisticPerOtherTrackedValue)
{
    CorrelationFixture t;
    t.list->SyncCorrelationStatistics();
    ASSERT_EQ(t.f.document->GetTrackedValues().size(), 3);
    using Set = std::set<std::pair<QString, int>>;
    EXPECT_EQ(t.Statistics(t.values[0]), (Set{{"CorStat1", 1}, {"CorStat2", 2}}));
    EXPECT_EQ(t.Statistics(t.values[1]), (Set{{"CorStat0", 0}, {"CorStat2", 2}}));
    EXPECT_EQ(t.Statistics(t.values[2]), (Set{{"CorStat0", 0}, {"CorStat1", 1}}));
    // An untracked value of the model has none.
    EXPECT_EQ(t.profile->GetDefinitionPointAt(0)->GetState()->GetStatistics()->GetChildCount(), 0);

    // A second sync keeps what is there.
    CDumbObject* kept = t.values[0]->GetStatistics()->GetChild(QStringLiteral("CorStat1"));
    t.list->SyncCorrelationStatistics();
    EXPECT_EQ(t.values[0]->GetStatistics()->GetChild(QStringLiteral("CorStat1")), kept);
    EXPECT_EQ(t.values[0]->GetStatistics()->GetChildCount(), 2);
}

// A tracked model holds a statistic for every ordered pair of tracked values, so each must be
// small: as the sync makes them they cost under a kilobyte each (the statistics that name one
// value share its path, their name and one guarded link to it; rows and columns are made when
// shown; the lists are given their room at once and find children by name through a table of
// pointers; values are stored in one block), where they cost more than that before.  The lists of
// this small model cost a little more per statistic than those of a large one.
TEST(StatisticsTracking, ASyncedStatisticCostsAboutAKilobyte)
{
    if (!zvtest::AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator does not report its bytes in use";
    AnalysisFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    constexpr qint32 kValues = 100;
    std::vector<analysistest::PointSetup> points;
    for (qint32 i = 0; i < kValues; ++i)
        points.push_back({10.0 + i, 3.0 * i});
    CZV_CellTypeParameter* profile = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, points);
    for (qint32 i = 0; i < kValues; ++i)
        profile->GetDefinitionPointAt(i)->GetParam()->SetBoolProperty(CZV_Value::kFitStatusKey, true,
                                                                      CPropertyManager::kSilent);
    const size_t before = zvtest::BytesInUse();
    f.document->GetAllCellTypes()->SyncCorrelationStatistics();
    const size_t after = zvtest::BytesInUse();
    qint64 statistics = 0;
    for (qint32 i = 0; i < kValues; ++i)
        statistics += profile->GetDefinitionPointAt(i)->GetParam()->GetStatistics()->GetChildCount();
    ASSERT_EQ(statistics, kValues * (kValues - 1));
    EXPECT_LE(double(after - before) / double(statistics), 1000.0) << "bytes per statistic";
}

TEST(StatisticsTracking, SyncRemovesWrongStatisticsAndFollowsTheTrackedList)
{
    CorrelationFixture t;
    t.list->SyncCorrelationStatistics();
    using Set = std::set<std::pair<QString, int>>;
    CZV_Value* untracked = t.profile->GetDefinitionPointAt(1)->GetSD();
    // Linked to itself, to an untracked value, not linked at all, and linked only by its path.
    t.AddStatistic(t.values[0], QStringLiteral("Self"), t.values[0]);
    t.AddStatistic(t.values[0], QStringLiteral("Untracked"), untracked);
    t.AddStatistic(t.values[1], QStringLiteral("Unlinked"), nullptr);
    t.values[2]->GetStatistics()->RemoveChildren(false);
    CZV_CorStat* byPath = t.AddStatistic(t.values[2], QStringLiteral("ByPath"), nullptr);
    byPath->SetStringProperty(CZV_CorStat::kLinkPathKey, t.values[0]->GetObjectPath(), CPropertyManager::kSilent);
    // A value outside the tracked list with statistics of its own.
    t.AddStatistic(untracked, QStringLiteral("Stray"), t.values[1]);

    t.list->SyncCorrelationStatistics();
    EXPECT_EQ(t.Statistics(t.values[0]), (Set{{"CorStat1", 1}, {"CorStat2", 2}}));
    EXPECT_EQ(t.Statistics(t.values[1]), (Set{{"CorStat0", 0}, {"CorStat2", 2}}));
    EXPECT_EQ(t.Statistics(t.values[2]), (Set{{"ByPath", 0}, {"CorStat1", 1}}));
    EXPECT_EQ(byPath->GetLinkedValue(), t.values[0]);
    EXPECT_EQ(untracked->GetStatistics()->GetChildCount(), 0);

    // The third value leaves the tracked list: it loses all its statistics, the others their link to it.
    t.values[2]->SetBoolProperty(CZV_Value::kFitStatusKey, false, CPropertyManager::kSilent);
    t.list->SyncCorrelationStatistics();
    EXPECT_EQ(t.Statistics(t.values[0]), (Set{{"CorStat1", 1}}));
    EXPECT_EQ(t.Statistics(t.values[1]), (Set{{"CorStat0", 0}}));
    EXPECT_EQ(t.values[2]->GetStatistics()->GetChildCount(), 0);
}

TEST(StatisticsTracking, TheRebuildMarkSyncsAtTheNextUpdate)
{
    CorrelationFixture t;
    t.f.document->SetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey, true, CPropertyManager::kSilent);
    t.f.document->Flags().correlationRebuild = true;
    t.list->UpdateTrackedStatistics();
    EXPECT_FALSE(t.f.document->Flags().correlationRebuild);
    EXPECT_EQ(t.values[0]->GetStatistics()->GetChildCount(), 2);
    // Without the mark nothing is synced.
    t.values[0]->GetStatistics()->RemoveChildren(false);
    t.list->UpdateTrackedStatistics();
    EXPECT_EQ(t.values[0]->GetStatistics()->GetChildCount(), 0);
}

TEST(StatisticsTracking, SignificantCorrelationsKeepOneMarkPerMirroredPair)
{
    CorrelationFixture t;
    t.list->SyncCorrelationStatistics();
    const auto statistic = [&t](int owner, int linked) {
        return dynamic_cast<CZV_CorStat*>(
            t.values[size_t(owner)]->GetStatistics()->GetChild(QStringLiteral("CorStat%1").arg(linked)));
    };
    const auto set = [](CZV_CorStat* s, double p, double r) {
        s->SetDoubleProperty(CZV_CorStat::kStatPValueKey, p, CPropertyManager::kSilent);
        s->SetDoubleProperty(CZV_CorStat::kStatCCValueKey, r, CPropertyManager::kSilent);
    };
    // 0-1 and 1-0 significant (at both limits), 0-2 too weak, 2-0 not significant, 1-2 and 2-1 negative.
    set(statistic(0, 1), 0.05, 0.5);
    set(statistic(1, 0), 0.01, 0.9);
    set(statistic(0, 2), 0.001, 0.49);
    set(statistic(2, 0), 0.051, 0.9);
    set(statistic(1, 2), 0.0, -0.7);
    set(statistic(2, 1), 0.0, -0.7);

    QList<CZV_CorStat*> found = {statistic(0, 2)};
    CZV_AllCellTypes::CollectSignificantCorrelations(t.f.document, 0.05, 0.5, found);
    const QList<CZV_CorStat*> expected = {statistic(0, 1), statistic(1, 0), statistic(1, 2), statistic(2, 1)};
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(statistic(0, 1)->HasSignificanceMark());
    EXPECT_FALSE(statistic(1, 0)->HasSignificanceMark());
    EXPECT_TRUE(statistic(1, 2)->HasSignificanceMark());
    EXPECT_FALSE(statistic(2, 1)->HasSignificanceMark());

    CZV_AllCellTypes::CollectSignificantCorrelations(nullptr, 0.05, 0.5, found);
    EXPECT_TRUE(found.isEmpty());
}

}  // namespace
