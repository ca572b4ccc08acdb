// The plots canvas: its children and data area, what may be pasted, editing, the layer schedule of
// screen and output painting, the cache (one rebuild per change, stretching while the size is
// dragged) and bleed-through removal.

#include "Graphics/PlotsTestTree.h"

#include "Graphics/Canvas/CCanvasPage.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QtCore/QTimerEvent>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <algorithm>
#include <functional>

using plotstest::CJournalPlot;
using plotstest::CPlotsTree;
using plotstest::Journal;

namespace {

void Tick(CPlotsTree& tree)
{
    QTimerEvent tick(tree.canvas->GetSettleTimerId());
    QCoreApplication::sendEvent(tree.canvas, &tick);
}

}  // namespace

TEST(PlotsWidget, ChildrenAndDataArea)
{
    CPlotsTree tree;
    ASSERT_NE(tree.plots(), nullptr);
    EXPECT_EQ(tree.plots()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Graph"));
    EXPECT_FALSE(tree.canvas->GetBoolProperty(CCanvasWidget::kAngleSnapOnKey));
    EXPECT_EQ(tree.canvas->GetIntProperty(CCanvasWidget::kGridSnapOnKey), 0);
    EXPECT_EQ(tree.canvas->FindPropertyItem(CCanvasWidget::kCanvasZoomPercentKey), nullptr);
    EXPECT_EQ(tree.canvas->GetClassVersion(), 2);

    ASSERT_EQ(tree.canvas->size(), QSize(400, 300));
    tree.canvas->UpdateDataAreaTransforms();
    const CSmartTransform& x = tree.canvas->GetXTransform();
    const CSmartTransform& y = tree.canvas->GetYTransform();
    EXPECT_DOUBLE_EQ(x.GetDoubleProperty(CSmartTransform::kLowScaleRange2Key), 0);
    EXPECT_NEAR(x.GetDoubleProperty(CSmartTransform::kHighScaleRange2Key), 4166.67, 0.005);
    EXPECT_DOUBLE_EQ(y.GetDoubleProperty(CSmartTransform::kLowScaleRange2Key), 3125);
    EXPECT_DOUBLE_EQ(y.GetDoubleProperty(CSmartTransform::kHighScaleRange2Key), 0);

    // The factory's canvas.
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(CPlotsWidget::s_classId));
    auto* plain = dynamic_cast<CPlotsWidget*>(made.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetName(), QStringLiteral("PlotsWidget"));
    EXPECT_EQ(plain->parentWidget(), nullptr);
}

TEST(PlotsWidget, OnlyLinesRectanglesAndLabelsArePasted)
{
    CPlotsTree tree;
    const std::pair<qint32, bool> cases[] = {
        {CDragLine::s_classId, true},        {CDragTwoPointLine::s_classId, true},
        {CDragRectangle::s_classId, true},   {CDragLabel::s_classId, true},
        {CDragBitmap::s_classId, false},     {CDragContainer::s_classId, false},
        {CCanvasPage::s_classId, false},     {CDragWidget::s_classId, false},
    };
    for (const auto& [id, pasted] : cases)
        EXPECT_EQ(tree.canvas->CanPasteClass(id), pasted) << CIdentificationSystem::FindClassEntry(id)->className.toStdString();
    CCanvasWidget page(nullptr, QStringLiteral("Page"), QString());
    EXPECT_TRUE(page.CanPasteClass(CDragBitmap::s_classId));
}

TEST(PlotsWidget, EditWithEditingOffOpensNothing)
{
    CPlotsTree tree;
    CScriptedPromptGuard prompts;
    tree.canvas->SetBoolProperty(CDumbObject::kEditEnableKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(tree.canvas->Edit(true, nullptr), 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(PlotsWidget, EditOpensTheGraphicOptionsAndRebuildsTheCache)
{
    CPlotsTree tree;
    tree.Repaint();
    ASSERT_FALSE(tree.canvas->IsCacheStale());
    CScriptedPromptGuard prompts;
    QString title;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&title](QDialog* dialog) {
        title = dialog->windowTitle();
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(tree.canvas->Edit(true, nullptr), 1);
    EXPECT_EQ(title, QStringLiteral("Edit Graphic Options"));
    EXPECT_TRUE(tree.canvas->IsCacheStale());

    prompts->Expect(CScriptedPromptService::Answer::DialogResult(QDialog::Rejected));
    EXPECT_EQ(tree.canvas->Edit(true, nullptr), 0);
}

TEST(PlotsWidget, LayersOnScreenFollowTheScheduleAndAnimatedPlotsStayOutOfTheCache)
{
    CPlotsTree tree;
    tree.AddPlot(QStringLiteral("A"));
    CJournalPlot* b = tree.AddPlot(QStringLiteral("B"));
    b->SetBoolProperty(CPlot::kAnimatePlotKey, true, CPropertyManager::kSilent);
    tree.canvas->InvalidatePlots();
    tree.journal.clear();
    tree.Repaint();
    EXPECT_EQ(tree.journal, (Journal{// the cached image
                                     "A.Paint", "A.PaintOverlay",
                                     // live
                                     "A.PaintDynamic", "B.Paint", "A.PaintDynamicOverlay", "B.PaintOverlay"}));
    // A paint with nothing changed copies the cache: only the live layers run.
    tree.journal.clear();
    const qint64 rebuilds = tree.canvas->GetCacheRebuildCount();
    tree.Repaint();
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds);
    EXPECT_EQ(tree.journal, (Journal{"A.PaintDynamic", "B.Paint", "A.PaintDynamicOverlay", "B.PaintOverlay"}));
    EXPECT_EQ(std::count(tree.journal.begin(), tree.journal.end(), "B.PaintDynamic"), 0);
}

TEST(PlotsWidget, OutputDrawsEveryLayerWithoutTheCache)
{
    CPlotsTree tree;
    tree.AddPlot(QStringLiteral("A"));
    CJournalPlot* b = tree.AddPlot(QStringLiteral("B"));
    b->SetBoolProperty(CPlot::kAnimatePlotKey, true, CPropertyManager::kSilent);
    tree.Repaint();
    tree.journal.clear();
    const qint64 rebuilds = tree.canvas->GetCacheRebuildCount();
    CRecordingPaintDevice device(QSize(400, 300));
    {
        QPainter painter(&device);
        tree.canvas->PaintPageForOutput(&painter);
    }
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds);
    EXPECT_EQ(tree.journal, (Journal{"A.Paint", "A.PaintOverlay", "A.PaintDynamic", "B.Paint", "A.PaintDynamicOverlay",
                                     "B.PaintOverlay"}));
    // The background is drawn, not copied from a picture.
    EXPECT_FALSE(device.engine.record.fills.empty());
    EXPECT_TRUE(device.engine.record.pictures.empty());
}

TEST(PlotsWidget, ResizeWithoutHeldButtonRebuildsAtTheNextPaint)
{
    CPlotsTree tree;
    tree.Repaint();
    const qint64 rebuilds = tree.canvas->GetCacheRebuildCount();
    tree.canvas->resize(320, 240);
    EXPECT_TRUE(tree.canvas->IsCacheStale());
    EXPECT_FALSE(tree.canvas->IsStretching());
    EXPECT_EQ(tree.canvas->GetSettleTimerId(), -1);
    tree.Repaint();
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds + 1);
    EXPECT_EQ(tree.canvas->GetCachedImage()->size(), QSize(320, 240) * tree.canvas->devicePixelRatioF());
}

TEST(PlotsWidget, DraggedSizeStretchesTheImageUntilTheSettleTick)
{
    CPlotsTree tree;
    tree.Repaint();
    const qint64 rebuilds = tree.canvas->GetCacheRebuildCount();
    tree.canvas->held = true;
    tree.canvas->resize(360, 280);
    EXPECT_TRUE(tree.canvas->IsStretching());
    const int timer = tree.canvas->GetSettleTimerId();
    EXPECT_NE(timer, -1);
    tree.canvas->resize(380, 290);
    EXPECT_EQ(tree.canvas->GetSettleTimerId(), timer);  // one timer for the drag
    tree.Repaint();
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds);  // the old image, stretched
    EXPECT_EQ(tree.canvas->GetCachedImage()->size(), QSize(400, 300) * tree.canvas->devicePixelRatioF());

    // The first tick after the last resize finds the size recorded by it: stretching ends.
    Tick(tree);
    EXPECT_FALSE(tree.canvas->IsStretching());
    EXPECT_EQ(tree.canvas->GetSettleTimerId(), -1);
    tree.Repaint();
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds + 1);
    EXPECT_EQ(tree.canvas->GetCachedImage()->size(), QSize(380, 290) * tree.canvas->devicePixelRatioF());

    // Another resize of the same drag starts the cycle again.
    tree.canvas->resize(390, 295);
    EXPECT_TRUE(tree.canvas->IsStretching());
    EXPECT_NE(tree.canvas->GetSettleTimerId(), -1);
    tree.canvas->held = false;
    tree.canvas->resize(395, 295);
    EXPECT_FALSE(tree.canvas->IsStretching());
    EXPECT_EQ(tree.canvas->GetSettleTimerId(), -1);
}

TEST(PlotsWidget, BleedThroughRemovalHidesTheGridUnderTranslucentFills)
{
    CPlotsTree tree;
    tree.graph->xAxis.axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 100, 4.5);
    tree.graph->yAxis.axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 100, 4.5);
    CAllPlots* plots = tree.plots();
    plots->SetIntProperty(CAllPlots::kGridLineWidthKey, 5, CPropertyManager::kSilent);
    plots->SetUIntProperty(CAllPlots::kGridColorKey, 0xFF000000u, CPropertyManager::kSilent);
    CJournalPlot* plot = tree.AddPlot(QStringLiteral("Half"));
    plot->fill = QColor(255, 0, 0, 128);
    plot->fillRect = QRectF(1000, 200, 2166.67, 1000);  // over the vertical grid line at x = 200 px

    // Off: the grid line shows through the half-transparent fill.
    tree.canvas->RebuildCache();
    QImage image = tree.Cache();
    const QRgb onLine = image.pixel(200, 60);
    const QRgb offLine = image.pixel(150, 60);
    EXPECT_NE(onLine, offLine);

    tree.canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, true,
                                 CPropertyManager::kSilent);
    tree.canvas->RebuildCache();
    image = tree.Cache();
    EXPECT_EQ(image.pixel(200, 60), image.pixel(150, 60));
    EXPECT_EQ(qAlpha(image.pixel(150, 60)), 255);
    EXPECT_GT(qRed(image.pixel(150, 60)), 200);
    // Untouched pixels keep the background and the grid.
    EXPECT_EQ(image.pixel(50, 250), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(200, 250), qRgb(0, 0, 0));
}

// The layer the removal draws the plots in is kept from pass to pass, in this canvas and in
// others of other sizes: a pass shows only what its own plots draw now, pixel for pixel what it
// showed when its plots first drew so.
TEST(PlotsWidget, BleedThroughRemovalKeepsNothingOfAnEarlierPass)
{
    const auto removing = [](CPlotsTree& tree, const QRectF& rect) {
        tree.canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, true,
                                     CPropertyManager::kSilent);
        CJournalPlot* plot = tree.AddPlot(QStringLiteral("Half"));
        plot->fill = QColor(255, 0, 0, 128);
        plot->fillRect = rect;
        return plot;
    };
    CPlotsTree tree;
    CJournalPlot* plot = removing(tree, QRectF(1000, 1000, 1000, 1000));  // 96 .. 192 px
    tree.canvas->RebuildCache();
    const QImage first = tree.Cache();
    const QRgb background = first.pixel(300, 250);
    EXPECT_EQ(qAlpha(first.pixel(140, 140)), 255);
    EXPECT_GT(qRed(first.pixel(140, 140)), 200);

    // Another canvas, larger and filled all over, paints in between.
    CPlotsTree other(QSize(500, 420));
    removing(other, QRectF(0, 0, 6000, 5000));
    other.canvas->RebuildCache();
    EXPECT_GT(qRed(other.Cache().pixel(30, 30)), 200);

    // The fill moved: where it was shows the background again, where it is now the fill.
    plot->fillRect = QRectF(2500, 1000, 500, 500);  // 240 .. 288 px
    tree.canvas->RebuildCache();
    const QImage moved = tree.Cache();
    EXPECT_EQ(moved.pixel(140, 140), background);
    EXPECT_EQ(moved.pixel(30, 30), background);
    EXPECT_EQ(moved.pixel(260, 110), first.pixel(140, 140));
    // And back where it was: the first picture again.
    plot->fillRect = QRectF(1000, 1000, 1000, 1000);
    other.canvas->RebuildCache();
    tree.canvas->RebuildCache();
    EXPECT_EQ(tree.Cache(), first);
}

TEST(PlotsWidget, WithoutTheContainerNothingIsPassedOrPainted)
{
    CPlotsTree tree;
    tree.AddPlot(QStringLiteral("A"));
    ASSERT_TRUE(tree.canvas->DeleteChild(tree.plots(), false, false));
    tree.journal.clear();
    tree.canvas->PreparePlotData();
    tree.canvas->ProcessPlotEvents();
    tree.canvas->FinishPlotData();
    tree.canvas->EnterOptimizationMode();
    tree.canvas->LeaveOptimizationMode();
    tree.canvas->InvalidatePlots();
    tree.Repaint();
    EXPECT_TRUE(tree.journal.empty());
}

// The canvas remembers the container it found, but answers with the child of that name as it is now.
TEST(PlotsWidget, TheContainerIsTheChildOfThatNameAfterEveryChange)
{
    // What becomes of the container first found.
    enum Outcome { kStillTheContainer, kDeleted, kNoLongerTheContainer };
    struct Case
    {
        const char* name;
        std::function<void(CPlotsTree&, CAllPlots*)> change;
        Outcome outcome;
    };
    const auto makeNew = [](CPlotsTree& tree) {
        tree.canvas->AddChild(new CAllPlots(QStringLiteral("AllPlots"), QString()));
    };
    const auto rename = [](CPlotsTree& tree, CAllPlots* old) { tree.canvas->RenameChild(old, QStringLiteral("Old Plots")); };
    const Case cases[] = {
        {"nothing changed", [](CPlotsTree&, CAllPlots*) {}, kStillTheContainer},
        {"deleted", [](CPlotsTree& tree, CAllPlots* old) { tree.canvas->DeleteChild(old, false, false); }, kDeleted},
        {"deleted and made anew",
         [&](CPlotsTree& tree, CAllPlots* old) {
             tree.canvas->DeleteChild(old, false, false);
             makeNew(tree);
         },
         kDeleted},
        {"renamed", rename, kNoLongerTheContainer},
        {"renamed and another made",
         [&](CPlotsTree& tree, CAllPlots* old) {
             rename(tree, old);
             makeNew(tree);
         },
         kNoLongerTheContainer},
        {"detached", [](CPlotsTree& tree, CAllPlots* old) { tree.canvas->DetachChild(old); }, kNoLongerTheContainer},
        {"renamed and named back",
         [&](CPlotsTree& tree, CAllPlots* old) {
             rename(tree, old);
             tree.canvas->RenameChild(old, QStringLiteral("AllPlots"));
         },
         kStillTheContainer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotsTree tree;
        CAllPlots* old = tree.canvas->GetAllPlots();
        ASSERT_NE(old, nullptr);
        c.change(tree, old);
        CAllPlots* now = tree.canvas->GetAllPlots();
        EXPECT_EQ(now, dynamic_cast<CAllPlots*>(tree.canvas->GetChild(QStringLiteral("AllPlots"))));
        if (c.outcome == kDeleted)
            continue;
        EXPECT_EQ(now == old, c.outcome == kStillTheContainer);
        if (!old->GetParent())
            delete old;
    }
}

TEST(PlotsWidget, PopulationRequestIsAnsweredByTheCanvas)
{
    CPlotsTree tree;
    CDataTransfer reply;
    ASSERT_TRUE(tree.plots()->SendRequest(CAllPlotPopulationInfo::POPULATION_REQUEST, &reply));
    const QVariant* entry = reply.GetArg(QStringLiteral("AllPlotPopulationInfo"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->toULongLong(), ObjectAddress(tree.canvas->GetPopulationInfo()));
}
