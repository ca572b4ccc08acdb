// The stage list's automatic builders on a cell type of a model: which points become candidates,
// how the stages are laid out from them and what the list announces and asks for afterwards; and
// the cell type's AutoCalculateZones command that reaches them.

#include "Transforms/CColorPalette.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using analysistest::AnalysisFixture;
using analysistest::PointSetup;
using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;
using Z = CZV_CellTypeZone;

// One stage as the test reads it back.
struct StageRow
{
    QString name;
    double start;
    double end;
    QString startPoint;
    QString endPoint;
    double separation;
};

std::vector<StageRow> Stages(const CT* cellType)
{
    std::vector<StageRow> rows;
    const CZV_AllCellTypeZones* list = cellType->GetAllCellTypeZones();
    for (qint32 i = 0; i < list->GetChildCount(); ++i) {
        const CDumbObject* z = list->GetChildAt(i);
        rows.push_back({z->GetName(), z->GetDoubleProperty(Z::kStartStateValueKey), z->GetDoubleProperty(Z::kEndStateValueKey),
                        z->GetStringProperty(Z::kStartDefPointNameKey), z->GetStringProperty(Z::kEndDefPointNameKey),
                        z->GetDoubleProperty(Z::kZoneStageSeparationKey)});
    }
    return rows;
}

// Listens for the children notification of the stage list.
class CRefreshListener : public CCommonInterface
{
public:
    explicit CRefreshListener(CSmartObject* list) { CIRegisterNotify(list, REFRESH); }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == REFRESH)
            ++count;
        return CCommonInterface::OnNotify(sender, id, code, packet);
    }
    int count = 0;
};

// A progression profile whose level pairs (P1-P2, P3-P4, ...) are at the states given, each pair
// separated by `separation` (|a - b| / (sa + sb) with both spreads 1).
EP* Progression(CT* cellType, const QString& name, const std::vector<std::pair<double, double>>& pairs)
{
    std::vector<PointSetup> points = {{10, 0, 1}};
    double level = 10;
    for (const auto& [state, separation] : pairs) {
        points.push_back({level, state, 1});
        level += 2 * separation;
        points.push_back({level, state + 1, 1});
    }
    points.push_back({level, 100, 1});
    EP* profile = AnalysisFixture::AddProfile(cellType, name, 2, points);
    profile->SetBoolProperty(EP::kIncludeForAutoStagingKey, true, CPropertyManager::kSilent);
    return profile;
}

struct StageListAuto : ::testing::Test
{
    AnalysisFixture f{{QStringLiteral("CD4"), QStringLiteral("CD8")}};
    CT* ct = f.AddCellType(QStringLiteral("T"), 0);
    CZV_AllCellTypeZones* list = ct->GetAllCellTypeZones();
    const QStringList& Delayed() const { return f.tree.root->processor.delayed; }
};

}  // namespace

TEST_F(StageListAuto, CandidatesAndGroupsMakeContiguousStages)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<double, double>> pairs;  // (state, separation) of each level pair
        double threshold;
        std::vector<StageRow> expected;  // "Total" left out
    };
    const std::vector<Case> cases = {
        {"one candidate ends the first stage at its point",
         {{40, 2}},
         5,
         {{"Stg1", 0, 40, "None", "CD4.P1", 2}, {"Stg2", 40, 100, "CD4.P1", "None", 0}}},
        {"a separation of exactly 1 is no candidate",
         {{30, 1}, {60, 3}},
         5,
         {{"Stg1", 0, 60, "None", "CD4.P3", 3}, {"Stg2", 60, 100, "CD4.P3", "None", 0}}},
        {"a gap equal to the threshold keeps one group; the best separation closes it",
         {{20, 1.5}, {25, 3}},
         5,
         {{"Stg1", 0, 25, "None", "CD4.P3", 3}, {"Stg2", 25, 100, "CD4.P3", "None", 0}}},
        {"equal separations in a group: the lower state wins",
         {{20, 2}, {23, 2}},
         5,
         {{"Stg1", 0, 20, "None", "CD4.P1", 2}, {"Stg2", 20, 100, "CD4.P1", "None", 0}}},
        {"a wider gap splits the groups",
         {{20, 1.5}, {22, 3}, {60, 2}},
         5,
         {{"Stg1", 0, 22, "None", "CD4.P3", 3},
          {"Stg2", 22, 60, "CD4.P3", "CD4.P5", 2},
          {"Stg3", 60, 100, "CD4.P5", "None", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ct->RemoveAllParameters();
        f.tree.root->processor.delayed.clear();
        Progression(ct, QStringLiteral("CD4"), c.pairs);
        list->SetDoubleProperty(CZV_AllCellTypeZones::kStageSeparationThresholdKey, c.threshold, CPropertyManager::kSilent);
        list->AutoCalculateStages();
        const std::vector<StageRow> rows = Stages(ct);
        ASSERT_EQ(rows.size(), c.expected.size() + 1);
        EXPECT_EQ(rows[0].name, QStringLiteral("Total"));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(c.expected[i].name.toStdString());
            EXPECT_EQ(rows[i + 1].name, c.expected[i].name);
            EXPECT_EQ(rows[i + 1].start, c.expected[i].start);
            EXPECT_EQ(rows[i + 1].end, c.expected[i].end);
            EXPECT_EQ(rows[i + 1].startPoint, c.expected[i].startPoint);
            EXPECT_EQ(rows[i + 1].endPoint, c.expected[i].endPoint);
            EXPECT_DOUBLE_EQ(rows[i + 1].separation, c.expected[i].separation);
        }
        EXPECT_EQ(Delayed(), QStringList{QStringLiteral("AnalyzeData();")});
    }
}

TEST_F(StageListAuto, StagesLinkTheirPointsAndTakePaletteColours)
{
    EP* profile = Progression(ct, QStringLiteral("CD4"), {{40, 2}});
    CRefreshListener refresh(list);
    list->AutoCalculateStages();
    ASSERT_EQ(list->GetChildCount(), 3);
    const QString path = CLinkageSystem::BuildObjectPath(profile->GetDefinitionPointAt(1));
    EXPECT_EQ(list->GetChildAt(1)->GetStringProperty(Z::kEndDefPointPathKey), path);
    EXPECT_EQ(list->GetChildAt(2)->GetStringProperty(Z::kStartDefPointPathKey), path);
    EXPECT_EQ(list->GetChildAt(1)->GetStringProperty(Z::kStartDefPointPathKey), QString());
    EXPECT_EQ(list->GetChildAt(2)->GetStringProperty(Z::kEndDefPointPathKey), QString());
    const auto* palette = dynamic_cast<CColorPalette*>(f.tree.palette);
    for (qint32 c = 1; c <= 2; ++c) {
        EXPECT_EQ(list->GetChildAt(c)->GetUIntProperty(Z::kZoneColorKey), palette->GetColor(c)) << c;
        EXPECT_EQ(list->GetChildAt(c)->GetIntProperty(Z::kZoneLabelPositionKey), 1) << c;
    }
    EXPECT_GE(refresh.count, 1);
}

TEST_F(StageListAuto, ProfilesThatGiveNoCandidateLeaveTotalAlone)
{
    struct Case
    {
        const char* label;
        std::vector<PointSetup> points;
        qint32 type;
        bool include;
    };
    const std::vector<Case> cases = {
        // Three points: no pair that leaves the last point out.
        {"three points", {{10, 0, 1}, {10, 40, 1}, {90, 100, 1}}, 2, true},
        // Four points: only P1-P2 is looked at, and it is flat; P2-P3 would be well separated.
        {"four points, flat first pair", {{10, 0, 1}, {10, 40, 1}, {10, 41, 1}, {90, 100, 1}}, 2, true},
        {"a Constant profile", {{10, 0, 1}, {10, 40, 1}, {90, 41, 1}, {90, 100, 1}}, 1, true},
        {"not included for staging", {{10, 0, 1}, {10, 40, 1}, {90, 41, 1}, {90, 100, 1}}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ct->RemoveAllParameters();
        f.tree.root->processor.delayed.clear();
        EP* profile = AnalysisFixture::AddProfile(ct, QStringLiteral("CD4"), c.type, c.points);
        profile->SetBoolProperty(EP::kIncludeForAutoStagingKey, c.include, CPropertyManager::kSilent);
        list->AutoCalculateStages();
        ASSERT_EQ(list->GetChildCount(), 1);
        EXPECT_EQ(list->GetChildAt(0)->GetName(), QStringLiteral("Total"));
        EXPECT_TRUE(Delayed().isEmpty());
    }
    // The same four points with a separated first pair do give a candidate.
    ct->RemoveAllParameters();
    EP* profile = AnalysisFixture::AddProfile(ct, QStringLiteral("CD4"), 2,
                                              {{10, 0, 1}, {10, 40, 1}, {90, 41, 1}, {90, 100, 1}});
    profile->SetBoolProperty(EP::kIncludeForAutoStagingKey, true, CPropertyManager::kSilent);
    list->AutoCalculateStages();
    EXPECT_EQ(list->GetChildCount(), 3);
}

TEST_F(StageListAuto, ParameterStagesSpanNeighbouringPoints)
{
    AnalysisFixture::AddProfile(ct, QStringLiteral("CD4"), 2, {{10, 0}, {20, 30}, {30, 70}});
    AnalysisFixture::AddProfile(ct, QStringLiteral("CD8"), 1, {{50, 0}, {50, 100}});
    // Not usable: disabled, and without a type.
    EP* disabled = AnalysisFixture::AddProfile(ct, QStringLiteral("CD3"), 2, {{10, 0}, {20, 100}});
    disabled->SetBoolProperty(EP::kEnableParameterKey, false, CPropertyManager::kSilent);
    AnalysisFixture::AddProfile(ct, QStringLiteral("CD5"), 0, {{10, 0}, {20, 100}});
    list->AutoCalculateParameterStages();
    const std::vector<StageRow> expected = {
        {"Total", 0, 100, "", "", 0},
        {"CD4_1", 0, 30, "CD4.P0", "CD4.P1", 0},
        {"CD4_2", 30, 100, "CD4.P1", "CD4.P2", 0},
        {"CD8_1", 0, 100, "CD8.P0", "CD8.P1", 0},
    };
    const std::vector<StageRow> rows = Stages(ct);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].start, expected[i].start);
        EXPECT_EQ(rows[i].end, expected[i].end);
        if (i > 0) {
            EXPECT_EQ(rows[i].startPoint, expected[i].startPoint);
            EXPECT_EQ(rows[i].endPoint, expected[i].endPoint);
        }
    }
    const auto* palette = dynamic_cast<CColorPalette*>(f.tree.palette);
    EXPECT_EQ(list->GetChildAt(1)->GetUIntProperty(Z::kZoneColorKey), palette->GetColor(0));
    EXPECT_EQ(list->GetChildAt(3)->GetUIntProperty(Z::kZoneColorKey), palette->GetColor(2));
    EXPECT_EQ(Delayed(), QStringList{QStringLiteral("AnalyzeData();")});

    // Building again replaces the stages instead of adding to them.
    list->AutoCalculateParameterStages();
    EXPECT_EQ(list->GetChildCount(), 4);
}

TEST_F(StageListAuto, TheCommandChoosesTheBuilderByItsWord)
{
    Progression(ct, QStringLiteral("CD4"), {{40, 2}, {80, 3}});
    const auto run = [this](const QVariantList& arguments) {
        CDataTransfer packet;
        for (qint32 i = 0; i < qint32(arguments.size()); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CActionManager::ExecuteAction(ct, QStringLiteral("CZV_CellType"), QStringLiteral("AutoCalculateZones"), &packet);
        return packet;
    };
    struct Case
    {
        QVariantList arguments;
        QStringList names;  // after "Total"
    };
    const std::vector<Case> cases = {
        {{}, {"Stg1", "Stg2", "Stg3"}},
        {{QStringLiteral("params")}, {"CD4_1", "CD4_2", "CD4_3", "CD4_4", "CD4_5"}},
        {{QStringLiteral("STAGE")}, {"Stg1", "Stg2", "Stg3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        const CDataTransfer packet = run(c.arguments);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        QStringList names;
        for (qint32 i = 1; i < list->GetChildCount(); ++i)
            names << list->GetChildAt(i)->GetName();
        EXPECT_EQ(names, c.names);
    }
    const CDataTransfer wrong = run({QStringLiteral("Stages")});
    EXPECT_EQ(wrong.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(wrong.m_errorMessage, QStringLiteral("Wrong syntax. Either \"Stage\" or \"Params\"."));
    EXPECT_EQ(list->GetChildCount(), 4);  // the stages of the last good call stay
}

TEST_F(StageListAuto, ParameterSelectionQueuesTheEditorThenAnAnalysis)
{
    CDataTransfer packet;
    CActionManager::ExecuteAction(ct, QStringLiteral("CZV_CellType"), QStringLiteral("DoParamSelection"), &packet);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(Delayed(), QStringList{QStringLiteral(
                             "cellType = GetCellType(\"T\"); cellType.EditCellTypeParameters(); AnalyzeData();")});
}
