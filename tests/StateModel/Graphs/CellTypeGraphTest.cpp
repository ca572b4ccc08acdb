// The common base of a cell type's graphs: its links, the requests it answers for them, and the
// frame position and hand-over of its user name.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"
#include "StateModel/ModelGraphFixture.h"

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;

constexpr qint64 kCellTypeRequest = CZV_CellTypeGraph::CELL_TYPE_REQUEST;
constexpr qint64 kModelRequest = CZV_CellTypeGraph::MODEL_REQUEST;

CZV_CellTypeGraph* NewGraph()
{
    return new CZV_CellTypeGraph(nullptr, nullptr, QStringLiteral("Graph"), QString());
}

// What a request sent from a child of the graph comes back with.
CSmartObject* AskedFromBelow(CSmartObject* graph, qint64 id, const char* entry)
{
    auto* child = new CSmartObject(QStringLiteral("Child"), QString());
    graph->AddChild(child);
    CDataTransfer packet;
    CSmartObject* found = nullptr;
    if (child->SendRequest(id, &packet))
        if (const QVariant* address = packet.GetArg(QString::fromLatin1(entry)))
            found = ::FindLiveObject<CSmartObject>(*address);
    graph->DeleteChild(child, false, true);
    return found;
}

TEST(CellTypeGraph, LinksAnswerForTheGraphAndClearWhenTheirObjectsGo)
{
    ModelGraphFixture f(50, false);
    auto* graph = f.Host(NewGraph());
    EXPECT_EQ(graph->GetCellType(), nullptr);
    // Without its own link the request goes up to the frame, which answers with its cell type.
    EXPECT_EQ(AskedFromBelow(graph, kCellTypeRequest, "CellType Address"), static_cast<CSmartObject*>(f.cellType));
    CZV_CellType* other = f.model.AddCellType(QStringLiteral("Other"), 0);
    graph->SetCellType(other);
    EXPECT_EQ(graph->GetCellType(), other);
    EXPECT_EQ(AskedFromBelow(graph, kCellTypeRequest, "CellType Address"), static_cast<CSmartObject*>(other));
    EXPECT_EQ(graph->RequestModelDocument(), f.model.document);
    EXPECT_EQ(AskedFromBelow(graph, kModelRequest, "CellType Map Address"), static_cast<CSmartObject*>(f.model.document));
    // Deleting the cell type empties the link; asking again finds the frame's.
    f.model.document->GetAllCellTypes()->DeleteChild(other, false, true);
    EXPECT_EQ(graph->GetCellType(), nullptr);
    EXPECT_EQ(graph->RequestCellType(), f.cellType);
    graph->SetCellType(nullptr);
    EXPECT_EQ(graph->GetCellType(), nullptr);
}

TEST(CellTypeGraph, FramePositionFollowsTheFramesPlaceAmongItsSiblings)
{
    CSmartObject page(QStringLiteral("Page"), QString());
    CSmartObject* frames[3];
    for (int i = 0; i < 3; ++i) {
        frames[i] = new CSmartObject(QStringLiteral("F%1").arg(i), QString());
        page.AddChild(frames[i]);
    }
    auto* graph = NewGraph();
    frames[2]->AddChild(graph);
    EXPECT_EQ(graph->FramePosition(), 2);
    frames[2]->DetachChild(graph);
    frames[0]->AddChild(graph);
    EXPECT_EQ(graph->FramePosition(), 0);
    frames[0]->DetachChild(graph);
    // A frame without a parent of its own.
    CSmartObject loose(QStringLiteral("Loose"), QString());
    loose.AddChild(graph);
    EXPECT_EQ(graph->FramePosition(), 1);
    loose.DetachChild(graph);
    EXPECT_EQ(graph->FramePosition(), 0);
    delete graph;
}

TEST(CellTypeGraph, NamesItselfOnlyInsideAFrameOfTheLiveTree)
{
    ModelGraphFixture f(50, false);
    auto* hosted = f.Host(NewGraph());
    EXPECT_TRUE(hosted->CanNameItself());
    hosted->ApplyUserName(QStringLiteral("Blasts_ID1_CD3_Profile"));
    EXPECT_EQ(hosted->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Blasts_ID1_CD3_Profile"));
    EXPECT_EQ(hosted->GetParentObject()->GetStringProperty(CDumbObject::kUserNameKey),
              QStringLiteral("Blasts_ID1_CD3_Profile"));
    // Directly on the page (no frame), or outside the application's tree: no naming.
    auto* onPage = NewGraph();
    f.page->AddChild(onPage);
    EXPECT_FALSE(onPage->CanNameItself());
    CSmartObject detached(QStringLiteral("Detached"), QString());
    auto* frame = new modelgraphtest::CModelGraphFrame(QStringLiteral("Frame"));
    detached.AddChild(frame);
    auto* outside = NewGraph();
    frame->AddChild(outside);
    EXPECT_FALSE(outside->CanNameItself());
    detached.RemoveChildren(false);
}

TEST(CellTypeGraph, AxisAndUserNameSettersGoThroughTheStringSetter)
{
    ModelGraphFixture f(50, false);
    auto* graph = f.Host(NewGraph());
    graph->SetXAxisName(QStringLiteral("StateIndex"), CPropertyManager::kSilent);
    graph->SetYAxisName(QStringLiteral("FL2"), CPropertyManager::kSilent);
    graph->SetUserName(QStringLiteral("Shown"), CPropertyManager::kSilent);
    EXPECT_EQ(graph->GetStringProperty(CGraphWidget::kXAxisNameKey), QStringLiteral("StateIndex"));
    EXPECT_EQ(graph->GetStringProperty(CGraphWidget::kYAxisNameKey), QStringLiteral("FL2"));
    EXPECT_EQ(graph->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Shown"));
}

}  // namespace
