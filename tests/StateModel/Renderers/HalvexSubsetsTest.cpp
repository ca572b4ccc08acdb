// The Halvex subsets of a two-parameter dot plot: which named statistics of the Halvex graphs on
// the cell type's page are offered, one option per name, and the checks kept while their subsets
// stay.

#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Graphs/HalvexGraphFixture.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Renderers/ZV_PlotGraph2PHalvex.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

#include <gtest/gtest.h>

namespace {

using halvexgraphtest::HalvexPage;
using Subsets = CZV_PlotGraph2PHalvex;

// The first statistic of degree 1 of the Halvex stage at index i, named by the alias.
CZV_HalvexStat* Name(CZV_HalvexGraph* graph, qint32 i, const QString& alias, qint32 which = 0)
{
    CZV_HalvexZone* zone = graph->GetAllZones()->GetZoneAt(i);
    CZV_HalvexDegree* degree = zone ? zone->GetDegreeAt(1) : nullptr;
    CZV_HalvexStat* stat = degree ? degree->GetStatAt(which) : nullptr;
    if (stat)
        stat->SetStringProperty(CZV_HalvexStat::kStatAliasKey, alias, CPropertyManager::kSilent);
    return stat;
}

CZV_HalvexGraph* AnalysedGraph(HalvexPage& p, double left)
{
    CZV_HalvexGraph* graph = HalvexPage::GraphOf(p.AddHost(QString(), left));
    if (!graph)
        return nullptr;
    CZV_HalvexAllPlots* options = graph->GetHalvexOptions();
    for (qint32 i = 0; i < options->GetChildCount(); ++i)
        options->GetChildAt(i)->SetBoolProperty(CZV_PlotParamHalvexGraph::kPlotHalvexEnableKey, i < 2,
                                                CPropertyManager::kSilent);
    HalvexPage::Recompute(graph);
    return graph;
}

QStringList OptionNames(const Subsets& subsets)
{
    QStringList names;
    const CQlxCBChoiceDlg* choices = subsets.GetSubsetChoices();
    for (qint32 i = 0; choices && i < choices->GetChildCount(); ++i)
        names << choices->GetChildAt(i)->GetName();
    return names;
}

}  // namespace

TEST(HalvexSubsets, NamedStatisticsOfEveryHostAndStageOnceEach)
{
    HalvexPage p(900, true);
    CZV_HalvexGraph* first = AnalysedGraph(p, 10);
    CZV_HalvexGraph* second = AnalysedGraph(p, 700);
    ASSERT_TRUE(first && second);
    // Halvex stage 0 is "Total" (the cell type's first stage), 1 .. 3 Early, Middle, Late.
    ASSERT_NE(Name(first, 0, QStringLiteral("Whole")), nullptr);
    ASSERT_NE(Name(first, 1, QStringLiteral("Blast")), nullptr);
    ASSERT_NE(Name(first, 2, QStringLiteral("Blast")), nullptr);
    ASSERT_NE(Name(first, 1, QStringLiteral("   "), 1), nullptr);
    ASSERT_NE(Name(second, 1, QStringLiteral("Blast")), nullptr);

    Subsets subsets(QStringLiteral("Halvexs"), QString());
    subsets.CreateChildren();
    subsets.SetCellType(p.f.cellType);
    subsets.SetBoolProperty(Subsets::kPlotEnableHalvexsKey, true, CPropertyManager::kSilent);
    subsets.UpdateSubsetChoices();
    const QString early = p.f.stages[0]->GetStringProperty(CDumbObject::kUserNameKey);
    const QString middle = p.f.stages[1]->GetStringProperty(CDumbObject::kUserNameKey);
    // Stage 0 is never offered, a blank alias neither; one name per stage, the two graphs' subsets
    // of one stage under one option.
    EXPECT_EQ(OptionNames(subsets), (QStringList{early + QStringLiteral("_Blast"), middle + QStringLiteral("_Blast")}));
    qint32 earlyEntries = 0;
    QList<qint32> columns;
    for (const Subsets::Subset& subset : subsets.GetSubsets())
        if (subset.name == early + QStringLiteral("_Blast")) {
            ++earlyEntries;
            columns << subset.column;
        }
    EXPECT_EQ(earlyEntries, 2);
    EXPECT_EQ(columns.value(0), first->GetClusterOffset());
    EXPECT_EQ(columns.value(1), second->GetClusterOffset());

    // A checked option stays checked while its subset stays; a removed alias removes its option.
    auto* option = dynamic_cast<CQlxOptionItem*>(subsets.GetSubsetChoices()->GetChild(early + QStringLiteral("_Blast")));
    ASSERT_NE(option, nullptr);
    option->SetChecked(true);
    Name(first, 2, QString());
    subsets.UpdateSubsetChoices();
    EXPECT_EQ(OptionNames(subsets), (QStringList{early + QStringLiteral("_Blast")}));
    EXPECT_TRUE(option->IsChecked());

    // Drawable after a data pass only with a checked option.
    subsets.PrepareData();
    EXPECT_FALSE(subsets.IsDrawable());
    subsets.FinishData();
    EXPECT_TRUE(subsets.IsDrawable());
    option->SetChecked(false);
    subsets.FinishData();
    EXPECT_FALSE(subsets.IsDrawable());
}

TEST(HalvexSubsets, KeysAndDotSize)
{
    Subsets subsets(QStringLiteral("Halvexs"), QString());
    EXPECT_FALSE(subsets.GetBoolProperty(Subsets::kPlotEnableHalvexsKey));
    EXPECT_FALSE(subsets.GetBoolProperty(Subsets::kPlotHalvexOverideColorKey));
    EXPECT_EQ(subsets.GetUIntProperty(Subsets::kPlotHalvexColorKey), 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(subsets.GetDoubleProperty(Subsets::kPlotHalvexDotSizeKey), 1.5);
    // Without a dots plot the ordinary dot counts as 1 point.
    subsets.SetDoubleProperty(Subsets::kPlotHalvexDotSizeKey, 6.0, CPropertyManager::kSilent);
    EXPECT_DOUBLE_EQ(subsets.DotDiameter(), 6.0 * 1000.0 / 72.0);
    subsets.CreateChildren();
    ASSERT_NE(subsets.GetSubsetChoices(), nullptr);
    EXPECT_EQ(subsets.GetSubsetChoices()->GetWindowTitle(), QStringLiteral("Choose Halvex Stats"));
    EXPECT_EQ(subsets.GetSubsetChoices()->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
}

TEST(HalvexStageTree, ALevelPerHostWithTheNamedStatisticsOfTheStage)
{
    HalvexPage p(900, true);
    CZV_HalvexGraph* graph = AnalysedGraph(p, 10);
    ASSERT_NE(graph, nullptr);
    auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
    p.f.model.tree.root->AddChild(batch);
    batch->AddChild(new CAllDescriptiveInformation(QStringLiteral("Batch File Columns"), p.f.model.tree.information,
                                                   QString()));
    // Stage Early is the cell type's second stage and so the second Halvex stage.
    CZV_CellTypeZone* early = p.f.stages[0];
    ASSERT_EQ(early->GetIndexInParent(), 1);
    ASSERT_NE(Name(graph, 1, QStringLiteral("One"), 0), nullptr);
    ASSERT_NE(Name(graph, 1, QStringLiteral("Two"), 1), nullptr);
    p.f.model.document->Flags().running = true;
    early->BuildStatisticsTree();
    p.f.model.document->Flags().running = false;
    ASSERT_TRUE(early->IsStatisticsTreeReady());
    EXPECT_EQ(early->GetStatisticsRoot().GetChildren().size(), 3u) << "the catch-all and the two named statistics";
    early->FinalizeStatistics(0, 33);
}
