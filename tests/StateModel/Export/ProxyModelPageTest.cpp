// The page of a model rebuilt from an averaged proxy model: its stage table lists the stages the
// average brought.

#include "ProxyModelBuilders.h"

#include "../../scenes/CellTypePageHost.h"
#include "../../scenes/SceneHosts.h"

#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/CanvasObjects/ZV_CellTypePage.h"
#include "StateModel/CanvasObjects/ZV_DragAllZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Export/ZV_ProxyModelGroup.h"
#include "StateModel/Export/ZV_ProxyModelManager.h"
#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

#include <gtest/gtest.h>

namespace {

using namespace proxytest;

TEST(ProxyModelPage, TheStageTableListsTheAveragedStages)
{
    scenes::CCellTypePageHost host(QSize(1200, 800));
    CZV_CellTypeMap* document = scenes::AddSceneDocument(host.tree);
    host.tree.AddUsedParameter(QStringLiteral("FL1"), 0, 100, 0);
    host.tree.root->namedAnswers.insert(CZV_ModelDocumentMarks::ModelRequestId(),
                                        {QString::fromLatin1(CZV_ModelDocumentMarks::kModelAddressEntry),
                                         ObjectAddress(static_cast<CCommonInterface*>(document))});
    auto* manager = new CZV_ProxyModelManager(QStringLiteral("Proxy Model Manager"), QString());
    host.tree.root->AddChild(manager);
    host.show();

    Model* model = MakeModel("m1", "m1", 1000);
    AddCellType(model, "Other Events", 10);
    CellType* cells = AddCellType(model, "T cells", 990);
    AddZone(cells, "Total", 100);
    AddZone(cells, "Early", 60);
    AddZone(cells, "Late", 40);
    AddParameter(cells, "FL1", 2, {{0, 20, 3}, {100, 70, 3}});
    ASSERT_TRUE(manager->AddModelToGroup(model, 0, true));
    manager->AverageProxyModels(manager->GetGroup(0));
    document->UpdateCellTypeTabs(false);

    QList<CZV_CellType*> cellTypes;
    document->GetAllCellTypes()->CollectCellTypes(cellTypes);
    ASSERT_EQ(cellTypes.size(), 2);
    CZV_CellTypePageParts* parts = CZV_CellTypePage::PartsOf(*cellTypes[1]);
    ASSERT_NE(parts, nullptr);
    auto* table = dynamic_cast<CZV_DragAllZones*>(parts->stageTable.data());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->GetEditor(), nullptr);
    CSmartChildListTable* grid = table->GetEditor()->GetChildList();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->model(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3) << "Total, Early and Late";
}

}  // namespace
