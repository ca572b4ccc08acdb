// The plot interface and the plot container: defaults and texts, links found up the tree, the
// passes and the copy of the canvas transforms, refused children, the background and grid layers,
// option changes, the background image and the population list.

#include "Graphics/PlotsTestTree.h"

#include "Data/CData.h"
#include "Graphics/DragObjects/CDrawAxis.h"
#include "Graphics/Graphs/CPlotPopulationInfo.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QValidator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using plotstest::CJournalPlot;
using plotstest::CPlotsTree;
using plotstest::Journal;

namespace {

CPropertyRegisterItem* Descriptor(qint32 key)
{
    return CPropertyManager::FindPropertyDescriptor(key);
}

QList<qint32> ItemKeys(const CPropertyManager& object)
{
    QList<qint32> keys;
    for (const CEditPropertyItem* item : object.GetPropertyItems())
        keys << (item ? item->propertyId : 0);
    return keys;
}

// The lines drawn by the grid, through a recording device in the canvas's own units.
std::vector<QLineF> GridLines(CPlotsTree& tree)
{
    CRecordingPaintDevice device(QSize(400, 300));
    QPainter painter(&device);
    tree.canvas->UpdateDataAreaTransforms();
    tree.plots()->DrawGrid(&painter);
    painter.end();
    std::vector<QLineF> lines;
    for (const auto& line : device.engine.record.lines)
        lines.push_back(line.line);
    return lines;
}

bool HasLine(const std::vector<QLineF>& lines, const QLineF& wanted)
{
    for (const QLineF& l : lines) {
        if (std::abs(l.x1() - wanted.x1()) < 0.01 && std::abs(l.y1() - wanted.y1()) < 0.01
            && std::abs(l.x2() - wanted.x2()) < 0.01 && std::abs(l.y2() - wanted.y2()) < 0.01)
            return true;
    }
    return false;
}

}  // namespace

// --- Plot -----------------------------------------------------------------------------------------

TEST(Plot, DefaultsTextsAndPropertyList)
{
    CPlot plot;
    EXPECT_FALSE(plot.GetBoolProperty(CPlot::kAnimatePlotKey));
    EXPECT_TRUE(plot.GetBoolProperty(CPlot::kPlotActiveKey));
    EXPECT_EQ(Descriptor(CPlot::kPlotActiveKey)->alias, QStringLiteral("Enable"));
    EXPECT_EQ(Descriptor(CPlot::kPlotActiveKey)->prompt, QStringLiteral("Check to enable."));
    EXPECT_EQ(ItemKeys(plot), QList<qint32>{CPlot::kPlotActiveKey});
    EXPECT_EQ(plot.GetSourceFileName(), QStringLiteral("Plot"));
    EXPECT_STREQ(plot.metaObject()->className(), "CPlot");
}

TEST(Plot, WithoutOwnerNoLinkIsMade)
{
    CPlot plot(QStringLiteral("Lonely"), QString());
    plot.CreateAllCommunications();
    EXPECT_EQ(plot.GetPlotsWidget(), nullptr);
    EXPECT_EQ(plot.GetGraphWidget(), nullptr);
    EXPECT_EQ(plot.GetPopulationInfo(), nullptr);
}

TEST(Plot, TransformsAreTwoOwnedObjectsAndCopyReachesOnlyOne)
{
    CPlot plot;
    CSmartTransform* x = plot.GetAxisTransform(true);
    CSmartTransform* y = plot.GetAxisTransform(false);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_NE(x, y);
    EXPECT_EQ(plot.GetAxisTransform(true), x);

    CSmartTransform source;
    plotstest::SetLinearRange(source, 5000);
    source.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 30, CPropertyManager::kSilent);
    const double yHighBefore = y->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey);
    const double before = x->AcquireTransformation()->LinearToScale(1234);
    x->ReleaseTransformation();
    plot.CopyAxisTransform(true, &source);
    EXPECT_EQ(x->GetIntProperty(CSmartTransform::kMinLinearOptionKey), CSmartTransform::kUserDefinedMin);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 5000);
    EXPECT_DOUBLE_EQ(x->GetDoubleProperty(CSmartTransform::kTransformBCoefKey), 30);
    // The computed transformation follows the new settings.
    const CTransformation* copied = x->AcquireTransformation();
    const CTransformation* original = source.AcquireTransformation();
    EXPECT_NEAR(copied->LinearToScale(1234), original->LinearToScale(1234), 1e-9);
    EXPECT_NEAR(copied->LinearToScale(5000) - copied->LinearToScale(0), original->LinearToScale(5000) - original->LinearToScale(0), 1e-9);
    EXPECT_GT(std::abs(copied->LinearToScale(1234) - before), 1e-3);
    source.ReleaseTransformation();
    x->ReleaseTransformation();
    EXPECT_DOUBLE_EQ(y->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), yHighBefore);
}

// A copy repeated from an unchanged source onto an unchanged transform may be skipped; any change
// of either side in between, or another source, must still reach the plot's transform.
TEST(Plot, RepeatedCopyStillTakesEveryChangeOfEitherSide)
{
    struct Case
    {
        const char* name;
        // Done between the first copy and the second; answers the high linear range expected after it.
        std::function<double(CPlot&, CSmartTransform& source, CSmartTransform& other)> between;
        bool fromOther;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](CPlot&, CSmartTransform&, CSmartTransform&) { return 5000.0; }, false},
        {"the source changes",
         [](CPlot&, CSmartTransform& source, CSmartTransform&) {
             source.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 4000, CPropertyManager::kSilent);
             return 4000.0;
         },
         false},
        {"the plot's transform is set aside",
         [](CPlot& plot, CSmartTransform&, CSmartTransform&) {
             plot.GetAxisTransform(true)->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 77,
                                                            CPropertyManager::kSilent);
             return 5000.0;
         },
         false},
        {"the plot's transform is changed and set back",
         [](CPlot& plot, CSmartTransform&, CSmartTransform&) {
             CSmartTransform* x = plot.GetAxisTransform(true);
             x->SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 9, CPropertyManager::kSilent);
             x->SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 30, CPropertyManager::kSilent);
             x->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 66, CPropertyManager::kSilent);
             return 5000.0;
         },
         false},
        {"another source", [](CPlot&, CSmartTransform&, CSmartTransform&) { return 3000.0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlot plot;
        CSmartTransform source;
        CSmartTransform other;
        plotstest::SetLinearRange(source, 5000);
        source.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 30, CPropertyManager::kSilent);
        plotstest::SetLinearRange(other, 3000);
        plot.CopyAxisTransform(true, &source);
        const double expected = c.between(plot, source, other);
        plot.CopyAxisTransform(true, c.fromOther ? &other : &source);
        CSmartTransform* x = plot.GetAxisTransform(true);
        EXPECT_DOUBLE_EQ(x->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), expected);
        EXPECT_DOUBLE_EQ(x->GetDoubleProperty(CSmartTransform::kTransformBCoefKey), c.fromOther ? other.GetDoubleProperty(CSmartTransform::kTransformBCoefKey) : 30.0);
        // The computed transformation follows what the transform holds.
        CSmartTransform& taken = c.fromOther ? other : source;
        const CTransformation* copied = x->AcquireTransformation();
        const CTransformation* original = taken.AcquireTransformation();
        EXPECT_NEAR(copied->LinearToScale(1234), original->LinearToScale(1234), 1e-9);
        taken.ReleaseTransformation();
        x->ReleaseTransformation();
        // The y axis took none of it.
        EXPECT_NE(plot.GetAxisTransform(false)->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), expected);
    }
}

TEST(Plot, InTheTreeItLinksCanvasGraphAndPopulations)
{
    CPlotsTree tree;
    CJournalPlot* plot = tree.AddPlot(QStringLiteral("Dots"));
    EXPECT_EQ(plot->GetPlotsWidget(), tree.canvas);
    EXPECT_EQ(plot->GetGraphWidget(), tree.graph);
    EXPECT_EQ(plot->GetPopulationInfo(), tree.canvas->GetPopulationInfo());
    EXPECT_EQ(tree.plots()->GetPlotsWidget(), tree.canvas);
    EXPECT_EQ(tree.plots()->GetGraphWidget(), tree.graph);
}

TEST(Plot, DataRefreshMarksTheCacheStaleWithoutRepainting)
{
    CPlotsTree tree;
    CJournalPlot* plot = tree.AddPlot(QStringLiteral("Dots"));
    tree.Repaint();
    ASSERT_FALSE(tree.canvas->IsCacheStale());
    const qint64 rebuilds = tree.canvas->GetCacheRebuildCount();
    CData data(QStringLiteral("Histogram"), QString());
    EXPECT_TRUE(plot->OnNotify(&data, CData::DATA_CHANGED, 0, nullptr));
    EXPECT_TRUE(tree.canvas->IsCacheStale());
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds);
    tree.Repaint();
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds + 1);
}

// --- Container: passes and children ---------------------------------------------------------------

TEST(AllPlots, PassesVisitEveryPlotInOrderThenTheCanvasTransformsAreCopied)
{
    CPlotsTree tree;
    CJournalPlot* a = tree.AddPlot(QStringLiteral("A"));
    CJournalPlot* b = tree.AddPlot(QStringLiteral("B"));
    b->SetBoolProperty(CPlot::kPlotActiveKey, false, CPropertyManager::kSilent);
    tree.canvas->GetXTransform().SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);

    tree.canvas->PreparePlotData();
    tree.canvas->ProcessPlotEvents();
    tree.canvas->FinishPlotData();
    tree.canvas->EnterOptimizationMode();
    tree.canvas->LeaveOptimizationMode();
    EXPECT_EQ(tree.journal, (Journal{"A.PrepareData", "B.PrepareData", "A.AccumulateEvents", "B.AccumulateEvents",
                                     "A.FinishData", "B.FinishData", "A.Enter", "B.Enter", "A.Leave", "B.Leave"}));
    for (CJournalPlot* plot : {a, b}) {
        // The value written while preparing (-1) gave way to the canvas's data area.
        EXPECT_NEAR(plot->GetAxisTransform(true)->GetDoubleProperty(CSmartTransform::kHighScaleRange2Key), 4166.667,
                    1e-3);
        EXPECT_NEAR(plot->GetAxisTransform(false)->GetDoubleProperty(CSmartTransform::kLowScaleRange2Key), 3125, 1e-9);
        EXPECT_EQ(plot->GetAxisTransform(true)->GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
        EXPECT_DOUBLE_EQ(plot->GetAxisTransform(false)->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey),
                         10000);
    }
}

// Every prepare pass gives the data area's transforms the canvas's size in thousandths of an inch,
// however the size, the resolution or the stored ends changed since the pass before, and every
// layer copies them; a partner listening to a scale end that announces its stores hears it on
// every pass, changed or not.
TEST(AllPlots, EveryPrepareGivesTheDataAreaTheCanvasSizeAndPartnersHearIt)
{
    using Transform = CSmartTransform;
    struct Case
    {
        const char* name;
        std::function<void(CPlotsTree&)> between;
        bool partner;  // a partner listens to the X transform's high end, which announces its stores
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](CPlotsTree&) {}, false},
        {"the canvas wider", [](CPlotsTree& t) { t.canvas->resize(t.canvas->size() + QSize(37, 0)); }, false},
        {"the canvas shorter", [](CPlotsTree& t) { t.canvas->resize(t.canvas->size() - QSize(0, 21)); }, false},
        {"another horizontal resolution",
         [](CPlotsTree& t) { t.canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 120, CPropertyManager::kSilent); },
         false},
        {"another vertical resolution",
         [](CPlotsTree& t) { t.canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 72, CPropertyManager::kSilent); },
         false},
        {"the ends set aside on the canvas's transforms",
         [](CPlotsTree& t) {
             t.canvas->GetXTransform().SetDoubleProperty(Transform::kHighScaleRange2Key, 5, CPropertyManager::kSilent);
             t.canvas->GetYTransform().SetDoubleProperty(Transform::kHighScaleRange2Key, 7, CPropertyManager::kSilent);
             t.canvas->GetYTransform().SetIntProperty(Transform::kLowScaleRange2Key, 3125, CPropertyManager::kSilent);
         },
         false},
        {"the ends removed", [](CPlotsTree& t) { t.canvas->GetXTransform().RemoveProperty(Transform::kLowScaleRange2Key); },
         false},
        {"nothing changes, a partner listening", [](CPlotsTree&) {}, true},
    };
    struct Heard : CCommonInterface
    {
        bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
        {
            const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
            if (id == CPropertyManager::PROPERTY_CHANGED && key && key->toInt() == Transform::kHighScaleRange2Key)
                values << packet->GetArg(QStringLiteral("PropValue"))->toDouble();
            return false;
        }
        QList<double> values;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlotsTree tree;
        CJournalPlot* plot = tree.AddPlot(QStringLiteral("A"));
        Heard heard;
        Transform& x = tree.canvas->GetXTransform();
        if (c.partner) {
            x.EnsureEditRows();
            CEditPropertyItem* item = x.FindPropertyItem(Transform::kHighScaleRange2Key);
            if (!item)
                item = x.AddProperty(Transform::kHighScaleRange2Key, CEditPropertyItem::Unlocked,
                                     CEditPropertyItem::PropertyRow);
            item->notifyChanges = true;
            ASSERT_TRUE(x.IsNotifying(Transform::kHighScaleRange2Key));
            heard.CIRegisterNotify(&x, CPropertyManager::PROPERTY_CHANGED);
        }
        tree.canvas->PreparePlotData();
        c.between(tree);
        tree.canvas->PreparePlotData();
        const double dx = tree.canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
        const double dy = tree.canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
        const double width = tree.canvas->width() * 1000.0 / dx;
        const double height = tree.canvas->height() * 1000.0 / dy;
        for (Transform* t : {&x, plot->GetAxisTransform(true)}) {
            ASSERT_NE(t->FindStoredValue(Transform::kLowScaleRange2Key), nullptr);
            EXPECT_EQ(*t->FindStoredValue(Transform::kLowScaleRange2Key), QVariant(0.0));
            EXPECT_EQ(*t->FindStoredValue(Transform::kHighScaleRange2Key), QVariant(width));
        }
        for (Transform* t : {&tree.canvas->GetYTransform(), plot->GetAxisTransform(false)}) {
            EXPECT_EQ(*t->FindStoredValue(Transform::kLowScaleRange2Key), QVariant(height));
            EXPECT_EQ(*t->FindStoredValue(Transform::kHighScaleRange2Key), QVariant(0.0));
        }
        // The layer maps through what it copied.
        const CTransformation* mapped = plot->GetAxisTransform(true)->AcquireTransformation();
        const CTransformation* canvasMap = x.AcquireTransformation();
        EXPECT_DOUBLE_EQ(mapped->LinearToScale2(x.GetDoubleProperty(Transform::kHighLinearRangeKey)),
                         canvasMap->LinearToScale2(x.GetDoubleProperty(Transform::kHighLinearRangeKey)));
        x.ReleaseTransformation();
        plot->GetAxisTransform(true)->ReleaseTransformation();
        const QList<double> expected = c.partner ? QList<double>{width, width} : QList<double>();
        EXPECT_EQ(heard.values, expected);
    }
}

TEST(AllPlots, PassesReachThePlotsTheListHoldsNowAfterItChanges)
{
    // Each step changes the list between two passes; the pass then reaches what the list holds.
    struct Step
    {
        const char* name;
        std::function<void(CPlotsTree&)> change;
        Journal passes;
    };
    const Step steps[] = {
        {"two plots", [](CPlotsTree&) {}, {"A.AccumulateEvents", "B.AccumulateEvents"}},
        {"the first one deleted",
         [](CPlotsTree& t) { delete t.plots()->GetChild(QStringLiteral("A")); },
         {"B.AccumulateEvents"}},
        {"a new one put first",
         [](CPlotsTree& t) {
             auto* plot = new CJournalPlot(QStringLiteral("C"), &t.journal);
             t.plots()->AddChild(plot, t.plots()->GetChildAt(0));
         },
         {"C.AccumulateEvents", "B.AccumulateEvents"}},
        {"the two swapped",
         [](CPlotsTree& t) {
             t.plots()->MoveChild(t.plots()->GetChildAt(0), t.plots()->GetChildAt(1), false, false);
         },
         {"B.AccumulateEvents", "C.AccumulateEvents"}},
        {"one deleted and another made in its place",
         [](CPlotsTree& t) {
             // The new plot most likely takes the deleted one's memory.
             delete t.plots()->GetChild(QStringLiteral("B"));
             t.AddPlot(QStringLiteral("D"));
             t.plots()->MoveChild(t.plots()->GetChild(QStringLiteral("D")), t.plots()->GetChildAt(0), false, false);
         },
         {"D.AccumulateEvents", "C.AccumulateEvents"}},
    };
    CPlotsTree tree;
    tree.AddPlot(QStringLiteral("A"));
    tree.AddPlot(QStringLiteral("B"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(tree);
        tree.journal.clear();
        tree.canvas->ProcessPlotEvents();
        EXPECT_EQ(tree.journal, step.passes);
    }
}

TEST(AllPlots, OnlyPlotsAreTakenAsChildren)
{
    CPlotsTree tree;
    CAllPlots* plots = tree.plots();
    auto* stranger = new CSmartObject(QStringLiteral("Stranger"), QString());
    const qulonglong address = ObjectAddress(stranger);
    EXPECT_FALSE(plots->CanAddChild(stranger));
    EXPECT_EQ(plots->AddChild(stranger), nullptr);
    // Refused and deleted by the container, as a refusing hook does.
    EXPECT_EQ(::FindLiveObject<CSmartObject>(address), nullptr);
    EXPECT_EQ(plots->GetChildCount(), 0);
    tree.AddPlot(QStringLiteral("A"));
    EXPECT_EQ(plots->GetChildCount(), 1);
    tree.canvas->PreparePlotData();
    EXPECT_EQ(tree.journal, Journal{"A.PrepareData"});
}

TEST(AllPlots, SetPlotAxisTransformsTakesWhatIsGiven)
{
    CPlotsTree tree;
    CJournalPlot* plot = tree.AddPlot(QStringLiteral("A"));
    CSmartTransform x;
    plotstest::SetLinearRange(x, 777);
    plot->GetAxisTransform(false)->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 55, CPropertyManager::kSilent);
    tree.plots()->SetPlotAxisTransforms(&x, nullptr);
    EXPECT_DOUBLE_EQ(plot->GetAxisTransform(true)->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 777);
    EXPECT_DOUBLE_EQ(plot->GetAxisTransform(false)->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 55);
}

// --- Container: options ---------------------------------------------------------------------------

TEST(AllPlots, DefaultsTextsAndSheet)
{
    CAllPlots plots;
    EXPECT_EQ(plots.GetUIntProperty(CAllPlots::kPlotsBackgroundColorKey), 0xFFFFFFFFu);
    EXPECT_TRUE(plots.GetBoolProperty(CAllPlots::kShowXGridLinesKey));
    EXPECT_TRUE(plots.GetBoolProperty(CAllPlots::kShowYGridLinesKey));
    EXPECT_EQ(plots.GetIntProperty(CAllPlots::kGridLineWidthKey), 0);
    EXPECT_EQ(plots.GetIntProperty(CAllPlots::kGridLineStyleKey), 1);
    EXPECT_EQ(plots.GetUIntProperty(CAllPlots::kGridColorKey), 0xFFBEBEBEu);
    EXPECT_FALSE(plots.GetBoolProperty(CAllPlots::kGridOnTopKey));
    EXPECT_DOUBLE_EQ(plots.GetDoubleProperty(CAllPlots::kBackgroundImageTransparencyKey), 70);
    EXPECT_EQ(plots.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("General"));
    EXPECT_EQ(plots.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(Descriptor(CAllPlots::kClearBackgroundImageKey)->alias, QStringLiteral("Clear Image..."));
    EXPECT_EQ(Descriptor(CAllPlots::kGridOnTopKey)->alias, QStringLiteral("Grids On Top"));
    // The validator of the width takes 0 .. 10.
    QValidator* width = Descriptor(CAllPlots::kGridLineWidthKey)->GetValidator();
    ASSERT_NE(width, nullptr);
    QString text = QStringLiteral("11");
    int at = 0;
    EXPECT_NE(width->validate(text, at), QValidator::Acceptable);
    text = QStringLiteral("10");
    EXPECT_EQ(width->validate(text, at), QValidator::Acceptable);
    EXPECT_EQ(ItemKeys(plots), (QList<qint32>{0, CAllPlots::kPlotsBackgroundColorKey, CAllPlots::kShowXGridLinesKey,
                                              CAllPlots::kShowYGridLinesKey, CAllPlots::kGridLineWidthKey,
                                              CAllPlots::kGridLineStyleKey, CAllPlots::kGridColorKey,
                                              CAllPlots::kGridOnTopKey}));
    EXPECT_TRUE(plots.GetDescription().startsWith(QStringLiteral("The set of properties appears on the \"General\"")));
}

TEST(AllPlots, GridPenWidthIsPointsInThousandthsTruncated)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 13}, {2, 27}, {5, 69}, {10, 138}};
    for (const auto& [points, width] : cases)
        EXPECT_EQ(CAllPlots::GridPenWidth(points), width) << points << " pt";
}

TEST(AllPlots, GridLinesAtInnerMajorTicksOnlyAndEdgesAlways)
{
    CPlotsTree tree;
    // Linear 0 .. 10000 with 2 major parts: major ticks at 0, 5000 and 10000.
    tree.graph->xAxis.axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 100, 4.5);
    tree.graph->yAxis.axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 100, 4.5);
    const double w = 400 * 1000.0 / 96, h = 300 * 1000.0 / 96;

    std::vector<QLineF> lines = GridLines(tree);
    EXPECT_TRUE(HasLine(lines, QLineF(w, h, w, 0)));   // right edge
    EXPECT_TRUE(HasLine(lines, QLineF(0, 0, w, 0)));   // top edge
    // The middle ticks as the axes draw them: pixel column round(399 / 2) = 200 and pixel row
    // 299 - round(299 / 2) = 149; each line runs through the middle of that pixel.
    const double midX = 200.5 * w / 400, midY = 149.5 * h / 300;
    EXPECT_TRUE(HasLine(lines, QLineF(midX, h, midX, 0)));
    EXPECT_TRUE(HasLine(lines, QLineF(0, midY, w, midY)));
    // The ticks at the ends lie on the edges: no line of their own.
    EXPECT_FALSE(HasLine(lines, QLineF(0, h, 0, 0)));
    EXPECT_FALSE(HasLine(lines, QLineF(0, h, w, h)));
    EXPECT_EQ(lines.size(), 4u);

    tree.plots()->SetBoolProperty(CAllPlots::kShowXGridLinesKey, false, CPropertyManager::kSilent);
    lines = GridLines(tree);
    EXPECT_FALSE(HasLine(lines, QLineF(midX, h, midX, 0)));
    EXPECT_TRUE(HasLine(lines, QLineF(0, midY, w, midY)));

    // Without the graph's axis objects only the edges are drawn.
    tree.graph->answersAxes = false;
    EXPECT_EQ(GridLines(tree).size(), 2u);
}

// The pixels (columns of a horizontal axis, rows of a vertical one) at which the axis painter
// draws its major ticks along an axis of the given length, the ends left out.
std::vector<int> MajorTickPixels(CDrawAxis& axis, bool horizontal, int length)
{
    CRecordingPaintDevice device(QSize(length + 50, length + 50));
    QPainter painter(&device);
    const QPoint start = horizontal ? QPoint(0, 0) : QPoint(40, length - 1);
    const QPoint end = horizontal ? QPoint(length - 1, 0) : QPoint(40, 0);
    axis.Paint(painter, horizontal ? 0 : 1, start, end, QFont(), QFont(), 0xFF000000u, 0xFF000000u,
               QStringLiteral("Axis"), 1, 0xFF000000u);
    painter.end();
    // Major ticks are the longest lines across the axis.
    double longest = 0;
    for (const auto& line : device.engine.record.lines)
        if (horizontal ? line.line.dx() == 0 : line.line.dy() == 0)
            longest = std::max(longest, line.line.length());
    std::vector<int> pixels;
    for (const auto& line : device.engine.record.lines) {
        if ((horizontal ? line.line.dx() != 0 : line.line.dy() != 0) || line.line.length() < longest - 0.01)
            continue;
        const int pixel = int(horizontal ? line.line.x1() : line.line.y1());
        if (pixel > 0 && pixel < length - 1)
            pixels.push_back(pixel);
    }
    std::sort(pixels.begin(), pixels.end());
    return pixels;
}

TEST(AllPlots, GridLinesLieOnThePixelsOfTheAxisTicks)
{
    const struct
    {
        QSize size;
        double low, high;
    } cases[] = {
        {QSize(400, 300), 0, 10000},
        {QSize(426, 418), -13.9771, 15.1795},  // the map's range: ticks fall between pixels
        {QSize(561, 479), -7.3, 41.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        CPlotsTree tree(c.size);
        for (CDrawAxis* axis : {&tree.graph->xAxis.axis, &tree.graph->yAxis.axis})
            axis->SetupScale(0, c.low, c.low, c.high, c.high, 5, 5, 100, 0, 100, 4.5);
        const double unitX = 1000.0 / 96, unitY = 1000.0 / 96;
        std::vector<int> columns, rows;
        for (const QLineF& line : GridLines(tree)) {
            if (line.dx() == 0 && line.x1() < c.size.width() * unitX - 0.01)
                columns.push_back(int(std::floor(line.x1() / unitX)));
            else if (line.dy() == 0 && line.y1() > 0.01)
                rows.push_back(int(std::floor(line.y1() / unitY)));
        }
        std::sort(columns.begin(), columns.end());
        std::sort(rows.begin(), rows.end());
        const std::vector<int> ticksX = MajorTickPixels(tree.graph->xAxis.axis, true, c.size.width());
        const std::vector<int> ticksY = MajorTickPixels(tree.graph->yAxis.axis, false, c.size.height());
        EXPECT_FALSE(ticksX.empty());
        EXPECT_EQ(columns, ticksX);
        EXPECT_EQ(rows, ticksY);
    }
}

TEST(AllPlots, BackgroundIsOpaqueAndGridLiesUnderOrOverThePlots)
{
    CPlotsTree tree;
    tree.graph->xAxis.axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 100, 4.5);
    tree.graph->yAxis.axis.SetupScale(0, 0, 0, 10000, 10000, 2, 5, 100, 0, 100, 4.5);
    CAllPlots* plots = tree.plots();
    plots->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0x00FF0000u, CPropertyManager::kSilent);
    plots->SetIntProperty(CAllPlots::kGridLineWidthKey, 5, CPropertyManager::kSilent);
    plots->SetUIntProperty(CAllPlots::kGridColorKey, 0xFF00A000u, CPropertyManager::kSilent);
    CJournalPlot* plot = tree.AddPlot(QStringLiteral("Fill"));
    plot->fill = QColor(0, 0, 255);
    plot->fillRect = QRectF(0, 0, 2083.33 * 0.5, 3125);  // the left quarter, clear of the grid line

    tree.canvas->RebuildCache();
    QImage image = tree.Cache();
    EXPECT_EQ(image.pixel(300, 40), qRgb(255, 0, 0));   // alpha 0 still fills opaque
    EXPECT_EQ(image.pixel(200, 40), qRgb(0, 160, 0));   // the vertical grid line
    EXPECT_EQ(image.pixel(50, 40), qRgb(0, 0, 255));

    // The plot now covers the grid line: under the plot, then over it.
    plot->fillRect = QRectF(0, 0, 4166.67, 3125);
    tree.canvas->RebuildCache();
    EXPECT_EQ(tree.Cache().pixel(200, 40), qRgb(0, 0, 255));
    plots->SetBoolProperty(CAllPlots::kGridOnTopKey, true, CPropertyManager::kSilent);
    tree.canvas->RebuildCache();
    EXPECT_EQ(tree.Cache().pixel(200, 40), qRgb(0, 160, 0));
}

TEST(AllPlots, OptionChangesRebuildTheCacheUnlessApplied)
{
    CPlotsTree tree;
    tree.Repaint();
    ASSERT_FALSE(tree.canvas->IsCacheStale());
    tree.plots()->SetUIntProperty(CAllPlots::kGridColorKey, 0xFF112233u, CPropertyManager::kNotifyLoaded);
    EXPECT_FALSE(tree.canvas->IsCacheStale());
    tree.plots()->SetUIntProperty(CAllPlots::kGridColorKey, 0xFF445566u, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(tree.canvas->IsCacheStale());
    // One change, one rebuild, however often the canvas paints after it.
    const qint64 rebuilds = tree.canvas->GetCacheRebuildCount();
    tree.Repaint();
    tree.Repaint();
    EXPECT_EQ(tree.canvas->GetCacheRebuildCount(), rebuilds + 1);
}

// --- Container: background image ------------------------------------------------------------------

TEST(AllPlots, OpenImageReportsAndKeepsTheOldImageOnFailure)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("cells.png"));
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(good));
    QTemporaryDir other;
    const QString bad = other.filePath(QStringLiteral("notes.png"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    }

    CPlotsTree tree;
    CAllPlots* plots = tree.plots();
    CScriptedPromptGuard prompts;
    prompts->Expect(CScriptedPromptService::Answer::Files({good}));
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    plots->OnActionProperty(CAllPlots::kOpenBackgroundImageKey);
    ASSERT_NE(plots->GetBackgroundImage(), nullptr);
    EXPECT_EQ(plots->GetBackgroundImage()->size(), QSize(8, 6));
    EXPECT_EQ(plots->GetStringProperty(CAllPlots::kOpenBackgroundImagePathKey), QDir(folder.path()).absolutePath());
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts().at(1).title, QStringLiteral("Open Image Status"));
    EXPECT_EQ(prompts->Prompts().at(1).text, QStringLiteral("%1 was successfully opened from disk.").arg(good));

    prompts->ClearPrompts();
    prompts->Expect(CScriptedPromptService::Answer::Files({bad}));
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    plots->OnActionProperty(CAllPlots::kOpenBackgroundImageKey);
    ASSERT_EQ(prompts->Prompts().size(), 2);
    EXPECT_EQ(prompts->Prompts().at(1).text,
              QStringLiteral("%1 was NOT successfully opened from disk.  Make sure image is an acceptable format (see "
                             "filters).")
                  .arg(bad));
    ASSERT_NE(plots->GetBackgroundImage(), nullptr);
    EXPECT_EQ(plots->GetBackgroundImage()->pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(plots->GetStringProperty(CAllPlots::kOpenBackgroundImagePathKey), QDir(folder.path()).absolutePath());

    // Cancelled: nothing is asked further and nothing changes.
    prompts->ClearPrompts();
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    plots->OnActionProperty(CAllPlots::kOpenBackgroundImageKey);
    EXPECT_EQ(prompts->Prompts().size(), 1);
    EXPECT_NE(plots->GetBackgroundImage(), nullptr);
}

TEST(AllPlots, StoredImageComesBackButACleardOneDoesNot)
{
    CAllPlots saved;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ground.png"));
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(qRgb(90, 20, 200));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(saved.LoadBackgroundImage(path));

    CAllPlots read;
    ASSERT_EQ(archivetest::LoadBytes(&read, archivetest::SaveBytes(&saved)), 0);
    ASSERT_NE(read.GetBackgroundImage(), nullptr);
    EXPECT_EQ(read.GetBackgroundImage()->pixel(2, 2), qRgb(90, 20, 200));
    EXPECT_EQ(read.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("General"));

    // After a clear, a save and a reopen bring no image back.
    read.OnActionProperty(CAllPlots::kClearBackgroundImageKey);
    EXPECT_EQ(read.GetBackgroundImage(), nullptr);
    EXPECT_TRUE(read.GetByteArrayProperty(CAllPlots::kBackgroundImageDataKey).isEmpty());
    CAllPlots again;
    ASSERT_EQ(archivetest::LoadBytes(&again, archivetest::SaveBytes(&read)), 0);
    EXPECT_EQ(again.GetBackgroundImage(), nullptr);
}

TEST(AllPlots, DamagedImageBytesGiveNoImage)
{
    CAllPlots damaged;
    damaged.SetByteArrayProperty(CAllPlots::kBackgroundImageDataKey, QByteArray("\x00\x00\x00\x01garbage", 11),
                                 CPropertyManager::kSilent);
    CAllPlots read;
    ASSERT_EQ(archivetest::LoadBytes(&read, archivetest::SaveBytes(&damaged)), 0);
    EXPECT_EQ(read.GetBackgroundImage(), nullptr);
    EXPECT_TRUE(read.GetByteArrayProperty(CAllPlots::kBackgroundImageDataKey).isEmpty());
}

// --- Populations ----------------------------------------------------------------------------------

TEST(AllPlotPopulationInfo, CanvasStartsWithAllEventsAndNewOnesAreNumbered)
{
    CPlotsTree tree;
    CAllPlotPopulationInfo* populations = tree.canvas->GetPopulationInfo();
    ASSERT_NE(populations, nullptr);
    EXPECT_EQ(populations->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    ASSERT_EQ(populations->GetChildCount(), 1);
    CPlotPopulationInfo* all = populations->GetPopulation(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetName(), QStringLiteral("All events"));
    EXPECT_EQ(all->GetFilterColumn(), -1);
    EXPECT_EQ(all->GetFilterValue(), -1);
    EXPECT_EQ(all->GetUIntProperty(CDumbObject::kColorKey), 0xFF808080u);
    EXPECT_EQ(ItemKeys(*all), (QList<qint32>{CDumbObject::kUserNameKey, CDumbObject::kColorKey}));

    populations->AddPopulation(QStringLiteral("CD4"), 3, 1, 0xFF00FF00u);
    std::unique_ptr<CDumbObject> third(populations->CreateChild());
    EXPECT_EQ(third->GetName(), QStringLiteral("PlotPopulation2"));
    CPlotPopulationInfo* made = populations->AddPopulation(QStringLiteral("CD8"), 3, 2, 0xFF0000FFu);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("CD8"));
    EXPECT_EQ(made->GetFilterValue(), 2);
    EXPECT_EQ(populations->IndexOfChild(made), 2);
}

namespace {

// The enabled states the container announces for its "Clear Image..." button.
class CButtonStates : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
    {
        const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
        const QVariant* state = packet ? packet->GetArg(QStringLiteral("PropState")) : nullptr;
        if (id == CPropertyManager::PROPERTY_STATE_CHANGED && key && state
            && key->toInt() == CAllPlots::kClearBackgroundImageKey)
            states.push_back(state->toBool());
        return true;
    }
    std::vector<bool> states;
};

}  // namespace

TEST(AllPlots, ClearImageButtonFollowsTheImage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ground.png"));
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path));
    CAllPlots plots;
    CButtonStates seen;
    seen.CIRegisterNotify(&plots, CPropertyManager::PROPERTY_STATE_CHANGED);
    plots.PrepareForEdit();                 // no image: the button is off
    ASSERT_TRUE(plots.LoadBackgroundImage(path));  // loaded: on
    plots.OnActionProperty(CAllPlots::kClearBackgroundImageKey);  // cleared: off again
    EXPECT_EQ(seen.states, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(plots.GetBackgroundImage(), nullptr);
}

TEST(Plot, LinksAreMadeOnceInATree)
{
    CPlotsTree tree;
    CJournalPlot* plot = tree.AddPlot(QStringLiteral("Dots"));
    EXPECT_TRUE(plot->AreLinksCreated());
    // Outside a tree nothing is marked made, so that the links are made when it joins one.
    CAllPlots loose;
    auto* unlinked = new CJournalPlot(QStringLiteral("Loose"), nullptr);
    loose.AddChild(unlinked);
    EXPECT_FALSE(unlinked->AreLinksCreated());
}
