// The summary map's page, nodes and drawables: the page built once with its labels and tools, the
// node texts, the node table and set, the layout's placement and force phase with its stop rules,
// the label fit, blinking, the menu, selection and moves of the drawables.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "StateModel/CanvasObjects/SummaryMapFixture.h"
#include "Utilities/UserAbort.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QFontMetricsF>
#include <QtGui/QValidator>

#include <cmath>

namespace {

using maptest::MapFixture;

// A graph on the fixture's page with a hand-made tree: a root of rootTotal events, a cell type T
// of 2000 and a stage S of 50 under it.
struct TreeFixture
{
    MapFixture f;
    CFDGraph* graph = nullptr;
    CFDNode* root = nullptr;
    CFDNode* t = nullptr;
    CFDNode* s = nullptr;

    explicit TreeFixture(double rootTotal = 10000)
    {
        f.model.packet->SetUsedRows(1);
        graph = dynamic_cast<CFDGraph*>(f.registry->CreateFDGraph());
        if (!graph)
            return;
        graph->SetIntProperty(CFDGraph::kFDInitialDurationKey, 20, CPropertyManager::kSilent);
        root = Node(nullptr, QStringLiteral("Root Node"), QStringLiteral("All Events"), 0, rootTotal);
        root->SetBoolProperty(CFDNode::kFDCanMoveKey, false, CPropertyManager::kSilent);
        t = Node(root, QStringLiteral("T"), QStringLiteral("T"), 1, 2000);
        s = Node(t, QStringLiteral("T_S"), QStringLiteral("S"), 2, 50);
    }

    CFDNode* Node(CFDNode* parent, const QString& name, const QString& userName, qint32 type, double number)
    {
        auto* node = new CFDNode(name, QString());
        node->SetIntProperty(CFDNode::kFDTypeKey, type, CPropertyManager::kSilent);
        if (graph->AddChildNode(parent, node) != 0) {
            delete node;
            return nullptr;
        }
        node->SetDoubleProperty(CFDNode::kFDNumberKey, number, CPropertyManager::kNotifyWhenKeyNotifies);
        node->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kNotifyWhenKeyNotifies);
        return node;
    }

    bool Settle(qint64 milliseconds = 5000)
    {
        return MapFixture::SpinUntil([&] { return !graph->IsRunning(); }, milliseconds);
    }
};

TEST(SummaryMapPage, PageIsBuiltOnceWithItsLabelsAndTools)
{
    MapFixture f;
    auto* graph = dynamic_cast<CFDGraph*>(f.registry->CreateFDGraph());
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->IsPageBuilt());
    CCanvasWidget* canvas = graph->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    const qint32 objects = canvas->GetDragWidgetsOfClass(QString()).size();
    graph->CreateChildren();
    EXPECT_EQ(canvas, graph->GetCanvas());
    EXPECT_EQ(canvas->GetDragWidgetsOfClass(QString()).size(), objects);
    EXPECT_EQ(canvas->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Map"));

    CDrawPageBackground* background = canvas->GetBackgroundDrawing();
    ASSERT_NE(background, nullptr);
    EXPECT_DOUBLE_EQ(background->GetDoubleProperty(CDrawPageBackground::kPageWidthKey), 8.5);
    EXPECT_DOUBLE_EQ(background->GetDoubleProperty(CDrawPageBackground::kPageHeightKey), 11);
    EXPECT_EQ(background->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Map Page"));
    const QRect page = background->GetPageRect();
    const double quarter = 0.25 * graph->logicalDpiY();
    CDragWidget* title = canvas->FindDragWidgetByName(QStringLiteral("Map Title"));
    CDragWidget* version = canvas->FindDragWidgetByName(QStringLiteral("Map Version"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(title->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("Summary Map"));
    EXPECT_NEAR(title->GetDisplayedRect().center().x(), (page.left() + page.right()) / 2, 1.0);
    EXPECT_NEAR(title->GetDisplayedRect().top(), quarter, 1.0);
    EXPECT_NEAR(version->GetDisplayedRect().center().x(), (page.left() + page.right()) / 2, 1.0);
    EXPECT_NEAR(version->GetDisplayedRect().top(), page.bottom() - page.top() + 1 - quarter, 1.0);

    struct Mode
    {
        const char* name;
        const char* tip;
    };
    const Mode modes[] = {{"Selector", nullptr},
                          {"ToggleText", "Show/Hide Percents"},
                          {"Label", "Label"},
                          {"Line", "Line"},
                          {"Arrow", "Arrow"},
                          {"Rectangle", "Rectangle"},
                          {"Ellipse", "Ellipse"},
                          {"Edit Graphics", "Edit FD Graphics"},
                          {"RebuildFDGraph", "Rebuild"}};
    const QList<CCanvasActionMode*>& list = canvas->GetActionModes();
    ASSERT_EQ(list.size(), qsizetype(std::size(modes)));
    for (size_t i = 0; i < std::size(modes); ++i) {
        EXPECT_EQ(list[qsizetype(i)]->GetName(), QString::fromLatin1(modes[i].name));
        if (modes[i].tip) {
            EXPECT_EQ(list[qsizetype(i)]->toolTip(), QString::fromLatin1(modes[i].tip)) << modes[i].name;
        }
    }
}

TEST(SummaryMapPage, NodeTextsShowEventsAndShares)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    EXPECT_DOUBLE_EQ(x.graph->GetRootTotal(), 10000);
    CDragFDNode* drawable = x.s->GetDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("S\n0.50%"));
    EXPECT_EQ(drawable->toolTip(), QStringLiteral("<b>S</b><br>Events: 50<br>% of T: 2.50<br>% of All Events: 0.50"));
    EXPECT_NEAR(drawable->GetDoubleProperty(CDragFDNode::kDragFDAmountKey), 2.821, 1e-3);  // half a percent
    EXPECT_NEAR(x.root->GetDrawable()->GetDoubleProperty(CDragFDNode::kDragFDAmountKey), 39.894, 1e-3);
    EXPECT_NEAR(x.graph->GetCanvas()->GetXTransform().GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 1196.83,
                1e-2);
    EXPECT_FALSE(x.root->GetDrawable()->GetBoolProperty(CDragFDNode::kDragFDVisibleKey));

    CFDNode* tiny = x.Node(x.t, QStringLiteral("T_tiny"), QStringLiteral("tiny"), 2, 0.5);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->GetDrawable()->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("tiny\n0.005%"));

    // A second child of the same name is refused.
    auto* twin = new CFDNode(QStringLiteral("T_S"), QString());
    EXPECT_EQ(x.t->AddChildNode(twin), 3);
    delete twin;
    // A node without a graph adds nothing.
    CFDNode orphan(QStringLiteral("orphan"), QString());
    auto* child = new CFDNode(QStringLiteral("child"), QString());
    EXPECT_EQ(orphan.AddChildNode(child), 1);
    delete child;

    x.t->SetUIntProperty(CDumbObject::kColorKey, 0xFF112233u, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(x.s->GetRootColor(), 0xFF112233u);
    EXPECT_EQ(x.t->GetRootColor(), 0xFF112233u);
    EXPECT_EQ(x.s->GetDrawable()->GetFullLabel(), QStringLiteral("T:S\n0.50%"));
}

TEST(SummaryMapPage, RootTotalZeroGivesZeroSharesAndAFiniteLayout)
{
    TreeFixture x(0);
    ASSERT_NE(x.s, nullptr);
    EXPECT_EQ(x.s->GetDrawable()->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("S\n0.00%"));
    ASSERT_EQ(x.graph->StartLayout(), 0);
    ASSERT_TRUE(x.Settle());
    EXPECT_EQ(x.graph->GetStopReason(), 5);
    for (CFDNode* node : {x.root, x.t, x.s}) {
        EXPECT_TRUE(std::isfinite(node->GetLayoutPosition().x()));
        EXPECT_TRUE(std::isfinite(node->GetLayoutPosition().y()));
    }
    EXPECT_TRUE(x.f.registry->IsLayoutFinished());
}

TEST(SummaryMapPage, PercentsSetAgainOnlyWhenTheyChange)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    CDragFDNode* drawable = x.s->GetDrawable();
    drawable->SetStringProperty(CDragFDNode::kDragFDLabelKey, QStringLiteral("marker"), CPropertyManager::kSilent);
    x.s->SetBoolProperty(CFDNode::kShowNodePercentKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(drawable->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("marker"));
    x.s->SetDoubleProperty(CFDNode::kFDNumberKey, 50, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(drawable->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("S\n0.50%"));

    // Toggling twice gives every label back; each toggle starts the forces from zero counts.
    ASSERT_TRUE(x.graph->TogglePercents());
    EXPECT_EQ(drawable->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("S"));
    EXPECT_TRUE(x.graph->IsRunning());
    EXPECT_LE(x.graph->GetEvaluatedCount(), 2);
    ASSERT_TRUE(x.Settle());
    ASSERT_TRUE(x.graph->TogglePercents());
    EXPECT_LE(x.graph->GetEvaluatedCount(), 2);
    EXPECT_EQ(drawable->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("S\n0.50%"));
    EXPECT_EQ(x.t->GetDrawable()->GetStringProperty(CDragFDNode::kDragFDLabelKey), QStringLiteral("T\n20.00%"));
}

TEST(SummaryMapPage, NodeIndexesFollowRegistration)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    EXPECT_EQ(x.root->GetNodeIndex(), 0);
    EXPECT_EQ(x.t->GetNodeIndex(), 1);
    EXPECT_EQ(x.s->GetNodeIndex(), 2);
    EXPECT_EQ(x.s->GetDrawable()->GetIntProperty(CDragFDNode::kFDNodeIndexKey), 2);
    ASSERT_EQ(x.graph->GetNodeTable().size(), 3u);
    EXPECT_EQ(x.graph->GetTrackedNodes().size(), 3u);

    // Without the list-mode engine no entry is added and the next node gets the same index.
    x.f.model.tree.root->namedAnswers.remove(CListModeEngine::ENGINE_REQUEST);
    x.graph->CreateAllCommunications();
    CFDNode* first = x.Node(x.t, QStringLiteral("T_U"), QStringLiteral("U"), 2, 10);
    CFDNode* second = x.Node(x.t, QStringLiteral("T_V"), QStringLiteral("V"), 2, 10);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetNodeIndex(), 3);
    EXPECT_EQ(second->GetNodeIndex(), 3);
    EXPECT_EQ(x.graph->GetNodeTable().size(), 3u);
}

TEST(SummaryMapPage, CircleTableFollowsTheResolution)
{
    TreeFixture x;
    ASSERT_NE(x.graph, nullptr);
    const double* before = x.graph->GetCircleTable().data();
    EXPECT_EQ(x.graph->GetCircleRows(), 100);
    x.graph->SetIntProperty(CFDGraph::kFDCircleResolutionKey, 100, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(x.graph->GetCircleTable().data(), before);
    x.graph->SetIntProperty(CFDGraph::kFDCircleResolutionKey, 200, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(x.graph->GetCircleRows(), 200);
    const QValidator* validator = CPropertyManager::FindPropertyDescriptor(CFDGraph::kFDCircleResolutionKey)->GetValidator();
    ASSERT_NE(validator, nullptr);
    for (const auto& [text, ok] : {std::pair{"50", true}, {"1000", true}, {"49", false}, {"1001", false}}) {
        QString value = QString::fromLatin1(text);
        int position = 0;
        EXPECT_EQ(validator->validate(value, position) == QValidator::Acceptable, ok) << text;
    }
}

TEST(SummaryMapPage, LayoutWithoutRootReturnsTwo)
{
    MapFixture f;
    auto* graph = dynamic_cast<CFDGraph*>(f.registry->CreateFDGraph());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->StartLayout(), 2);
    EXPECT_EQ(graph->StartForces(), 2);
}

TEST(SummaryMapPage, ForcesAreCheckedOnlyOnceEveryNodeWasEvaluated)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    // Positions by hand, far apart, so every force is the spring alone and small.
    x.graph->FinishLayout();
    x.root->SetLayoutPosition({0, 0});
    x.t->SetLayoutPosition({100, 0});
    x.s->SetLayoutPosition({100, 100});
    x.t->SetDoubleProperty(CFDNode::kSpringDistanceKey, 100, CPropertyManager::kSilent);
    x.s->SetDoubleProperty(CFDNode::kSpringDistanceKey, 100, CPropertyManager::kSilent);
    x.graph->SetDoubleProperty(CFDGraph::kFDRepulsionConstantKey, 0, CPropertyManager::kSilent);
    x.graph->ResetForces();
    // Not every node seen yet: nothing is checked even with a zero total.
    EXPECT_FALSE(x.graph->ComputeForce(x.t));
    // All seen, total 0 < 5: stop.
    EXPECT_TRUE(x.graph->ComputeForce(x.s));
    EXPECT_EQ(x.graph->GetStopReason(), 1);

    // A total exactly at the threshold goes on; below it stops.
    x.s->SetLayoutPosition({100, 90});  // 10 short: spring 0.5 * 10 = 5 in y
    x.graph->ResetForces();
    EXPECT_FALSE(x.graph->ComputeForce(x.t));
    EXPECT_FALSE(x.graph->ComputeForce(x.s));
    EXPECT_DOUBLE_EQ(x.graph->GetForceSum(), 5);
    x.graph->SetDoubleProperty(CFDGraph::kFDTotalForceKey, 5.0001, CPropertyManager::kSilent);
    EXPECT_TRUE(x.graph->ComputeForce(x.s));

    // A node past FDMaxEvals stops; the abort flag stops at the next check.
    x.graph->SetDoubleProperty(CFDGraph::kFDTotalForceKey, 0, CPropertyManager::kSilent);
    x.graph->SetIntProperty(CFDGraph::kFDMaxEvalsKey, 2, CPropertyManager::kSilent);
    x.graph->ResetForces();
    EXPECT_FALSE(x.graph->ComputeForce(x.t));
    EXPECT_FALSE(x.graph->ComputeForce(x.s));
    EXPECT_FALSE(x.graph->ComputeForce(x.s));
    EXPECT_TRUE(x.graph->ComputeForce(x.s));
    EXPECT_EQ(x.graph->GetStopReason(), 2);
    x.graph->SetIntProperty(CFDGraph::kFDMaxEvalsKey, 10, CPropertyManager::kSilent);
    x.graph->ResetForces();
    SetUserAbort();
    EXPECT_FALSE(x.graph->ComputeForce(x.t));
    EXPECT_TRUE(x.graph->ComputeForce(x.s));
    ResetUserAbort();
    EXPECT_EQ(x.graph->GetStopReason(), 3);
    EXPECT_TRUE(x.f.model.tree.statusBar.currentMessage().startsWith(QStringLiteral("Summary Map Total Force: ")));
}

TEST(SummaryMapPage, ForceComponentsAreClamped)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    x.graph->FinishLayout();
    x.graph->SetDoubleProperty(CFDGraph::kFDRepulsionConstantKey, 0, CPropertyManager::kSilent);
    x.root->SetLayoutPosition({0, 0});
    x.t->SetLayoutPosition({100, 0});
    x.t->SetDoubleProperty(CFDNode::kSpringDistanceKey, 124, CPropertyManager::kSilent);  // spring 12
    x.graph->ResetForces();
    x.graph->ComputeForce(x.t);
    EXPECT_DOUBLE_EQ(x.t->GetForceX(), 10);
    x.t->SetDoubleProperty(CFDNode::kSpringDistanceKey, 120, CPropertyManager::kSilent);  // exactly 10
    x.graph->ComputeForce(x.t);
    EXPECT_DOUBLE_EQ(x.t->GetForceX(), 10);
    x.t->SetDoubleProperty(CFDNode::kSpringDistanceKey, 76, CPropertyManager::kSilent);  // -12
    x.graph->ComputeForce(x.t);
    EXPECT_DOUBLE_EQ(x.t->GetForceX(), -10);
}

TEST(SummaryMapPage, PixelCentreIsUsedUnlessItIsTheOrigin)
{
    for (const QPointF centre : {QPointF(0, 5), QPointF(300, 200)}) {
        TreeFixture x;
        ASSERT_NE(x.s, nullptr);
        x.graph->SetPointFProperty(CFDGraph::kFDPixelCenterKey, centre, CPropertyManager::kSilent);
        x.graph->StartLayout();
        EXPECT_EQ(x.root->GetPixelCenter(), centre);
        x.graph->FinishLayout();
    }
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    x.graph->StartLayout();
    const QRect page = x.graph->GetCanvas()->GetBackgroundDrawing()->GetPageRect();
    EXPECT_EQ(x.root->GetPixelCenter(),
              QPointF((page.left() + page.right()) / 2, (page.top() + page.bottom()) / 2));
    x.graph->FinishLayout();
}

TEST(SummaryMapPage, LayoutSettlesAndSendsItsMessage)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    for (qint32 c = 0; c < 6; ++c) {
        CFDNode* cell = x.Node(x.root, QStringLiteral("C%1").arg(c), QStringLiteral("C%1").arg(c), 1, 600 + 100 * c);
        for (qint32 s = 0; s < 3; ++s)
            x.Node(cell, QStringLiteral("C%1_S%2").arg(c).arg(s), QStringLiteral("S%1").arg(s), 2, 150 + 40 * s);
    }
    while (x.graph->GetTrackedNodes().size() < 30)
        x.Node(x.t, QStringLiteral("T_%1").arg(x.graph->GetTrackedNodes().size()), QStringLiteral("x"), 2, 20);
    ASSERT_EQ(x.graph->StartLayout(), 0);
    ASSERT_TRUE(x.Settle(CZV_TreeManager::kLayoutWaitMs));
    EXPECT_NE(x.graph->GetStopReason(), 0);
    EXPECT_NE(x.graph->GetStopReason(), 5);
    EXPECT_TRUE(x.f.registry->IsLayoutFinished());
    for (CFDNode* node : x.graph->GetTrackedNodes()) {
        EXPECT_TRUE(std::isfinite(node->GetPixelCenter().x()));
        EXPECT_EQ(node->GetIntProperty(CFDNode::kFDStageKey), 1) << node->GetName().toStdString();
    }
}

TEST(SummaryMapPage, DrawableLabelFitsItsCircle)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    CDragFDNode* drawable = x.t->GetDrawable();
    // A short label fits a large circle at 21 px, a long one goes below the circle at 10 px.
    drawable->SetDoubleProperty(CDragFDNode::kDragFDAmountKey, 400, CPropertyManager::kSilent);
    drawable->SetStringProperty(CDragFDNode::kDragFDLabelKey, QStringLiteral("T"), CPropertyManager::kSilent);
    drawable->LayoutGraphics();
    EXPECT_FALSE(drawable->IsLabelOutside());
    EXPECT_EQ(drawable->GetLabelFont().pixelSize(), 21);
    EXPECT_EQ(drawable->GetDisplayedRect().size().toSize(), drawable->GetCircleRect().size().toSize());
    drawable->SetStringProperty(CDragFDNode::kDragFDLabelKey, QString(400, QLatin1Char('W')), CPropertyManager::kSilent);
    drawable->LayoutGraphics();
    EXPECT_TRUE(drawable->IsLabelOutside());
    EXPECT_EQ(drawable->GetLabelFont().pixelSize(), 10);
    const QRectF circle = drawable->GetCircleRect();
    const QRectF label = drawable->GetLabelRect();
    EXPECT_NEAR(drawable->GetDisplayedRect().height(), circle.height() + 5 + label.height(), 1.0);
    EXPECT_GE(label.top(), circle.bottom());
    // An empty label fits.
    drawable->SetStringProperty(CDragFDNode::kDragFDLabelKey, QString(), CPropertyManager::kSilent);
    drawable->LayoutGraphics();
    EXPECT_FALSE(drawable->IsLabelOutside());
    // An amount of 0 or less draws the circle of amount 10.
    drawable->SetDoubleProperty(CDragFDNode::kDragFDAmountKey, 10, CPropertyManager::kSilent);
    drawable->LayoutGraphics();
    const QSizeF ten = drawable->GetCircleRect().size();
    for (const double amount : {0.0, -4.0}) {
        drawable->SetDoubleProperty(CDragFDNode::kDragFDAmountKey, amount, CPropertyManager::kSilent);
        drawable->LayoutGraphics();
        EXPECT_EQ(drawable->GetCircleRect().size(), ten) << amount;
    }
}

TEST(SummaryMapPage, BlinkCodesAlternateAndStop)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    CDragFDNode* drawable = x.s->GetDrawable();
    const quint32 fill = 0xFF336699u;
    drawable->SetUIntProperty(CDragRectangle::kFillColorKey, fill, CPropertyManager::kSilent);
    CCanvasWidget* canvas = x.graph->GetCanvas();
    const auto blink = [&](qint32 code) { drawable->OnNotify(canvas, CDragFDNode::CANVAS_ANIMATION, code, nullptr); };
    blink(1);
    EXPECT_EQ(drawable->GetDisplayColor(), 0u);  // not animated: nothing
    drawable->SetBoolProperty(CDragFDNode::kAnimateFDNodeKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(x.f.registry->GetAnimations().size(), 1);
    blink(0);
    EXPECT_EQ(drawable->GetDisplayColor(), fill);
    blink(1);
    EXPECT_EQ(drawable->GetDisplayColor(), 0xFF000000u);
    blink(2);
    EXPECT_EQ(drawable->GetDisplayColor(), fill);
    blink(3);
    EXPECT_FALSE(drawable->GetBoolProperty(CDragFDNode::kAnimateFDNodeKey));
    EXPECT_TRUE(x.f.registry->GetAnimations().isEmpty());  // "Animate On" false reached the registry
}

TEST(SummaryMapPage, MenuOffersTheDefinitionOnlyInDevelopMode)
{
    for (const bool develop : {false, true}) {
        TreeFixture x;
        ASSERT_NE(x.s, nullptr);
        x.f.window.setProperty("developMode", develop);
        CDragFDNode* drawable = x.s->GetDrawable();
        drawable->CreateCustomMenuActions();
        QStringList texts;
        for (const QAction* action : drawable->GetContextMenuActions())
            texts.append(action->text());
        EXPECT_TRUE(texts.contains(QStringLiteral("Show Node Animation")));
        EXPECT_EQ(texts.contains(QStringLiteral("Check To View Associated Definition")), develop);
    }
}

TEST(SummaryMapPage, SelectingACellTypeSelectsItsSubtree)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    CFDNode* s2 = x.Node(x.t, QStringLiteral("T_S2"), QStringLiteral("S2"), 2, 70);
    ASSERT_NE(s2, nullptr);
    struct Counter : CCommonInterface
    {
        qint32 count = 0;
        bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
        {
            if (id == CDragFDNode::SELECTION_NOTIFICATION) {
                ++count;
                return true;
            }
            return CCommonInterface::OnNotify(sender, id, code, packet);
        }
    } counter;
    counter.CIRegisterNotify(x.graph, CDragFDNode::SELECTION_NOTIFICATION);
    x.graph->GetCanvas()->SelectDragWidget(x.t->GetDrawable(), false);
    for (CFDNode* node : {x.t, x.s, s2}) {
        EXPECT_TRUE(node->GetDrawable()->GetBoolProperty(CDragWidget::kSelectedKey)) << node->GetName().toStdString();
        EXPECT_TRUE(x.graph->GetNodeTable()[std::size_t(node->GetNodeIndex())].selected);
    }
    EXPECT_FALSE(x.graph->GetNodeTable()[0].selected);
    // The children were marked by the selection of their parent: one change, one notification.
    EXPECT_EQ(counter.count, 1);
    x.graph->GetCanvas()->DeselectAll();
    EXPECT_FALSE(x.graph->GetNodeTable()[std::size_t(x.t->GetNodeIndex())].selected);
    EXPECT_GE(counter.count, 2);
}

TEST(SummaryMapPage, DraggingTheRootStoresTheCentre)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    x.graph->StartLayout();
    ASSERT_TRUE(x.Settle());
    CDragFDNode* root = x.root->GetDrawable();
    root->MoveTo(root->GetDisplayedRect().topLeft() + QPointF(40, 30));
    const QPointF centre = root->GetDisplayedRect().center();
    EXPECT_EQ(x.graph->GetPointFProperty(CFDGraph::kFDPixelCenterKey), centre);
    x.graph->StartLayout();
    EXPECT_EQ(x.root->GetPixelCenter(), centre);
    x.graph->FinishLayout();
}

TEST(SummaryMapPage, PressFinishesAndOnlyAMovedReleaseRestarts)
{
    TreeFixture x;
    ASSERT_NE(x.s, nullptr);
    x.graph->StartLayout();
    CDragFDNode* drawable = x.t->GetDrawable();
    drawable->HandleMousePress(nullptr);
    EXPECT_FALSE(x.graph->IsRunning());
    drawable->HandleMouseRelease(nullptr);
    EXPECT_FALSE(x.graph->IsRunning());
    drawable->HandleMousePress(nullptr);
    drawable->MoveTo(drawable->GetDisplayedRect().topLeft() + QPointF(25, 0));
    drawable->HandleMouseRelease(nullptr);
    EXPECT_TRUE(x.graph->IsRunning());
    EXPECT_LE(x.graph->GetEvaluatedCount(), 2);
    x.graph->FinishLayout();
}

}  // namespace
