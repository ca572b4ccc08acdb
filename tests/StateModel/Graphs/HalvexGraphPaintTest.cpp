// The Halvex option set's layers on a recording device: the centre and slice labels of the pies,
// rings by marker, the stored squares and the hit test in them, the animated layer, the key
// strings and symbols, the stage bands and the boundaries.

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/HalvexGraphFixture.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"
#include "SmartSystem/CDataTransfer.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QPainter>

#include <QtGui/QFontMetricsF>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using halvexgraphtest::HalvexPage;
using HalvexOptions = CZV_HalvexAllPlots;
using HalvexPlot = CZV_PlotParamHalvexGraph;

struct HalvexPainted
{
    HalvexPage p;
    CZV_HalvexGraph* graph = nullptr;
    HalvexOptions* options = nullptr;

    explicit HalvexPainted(qint32 included = 2)
    {
        graph = HalvexPage::GraphOf(p.AddHost());
        if (!graph)
            return;
        options = graph->GetHalvexOptions();
        options->SetBoolProperty(HalvexOptions::kHalvexFirstTimeKey, false, CPropertyManager::kSilent);
        for (qint32 i = 0; i < options->GetChildCount(); ++i)
            options->GetChildAt(i)->SetBoolProperty(HalvexPlot::kPlotHalvexEnableKey, i < included,
                                                    CPropertyManager::kSilent);
        HalvexPage::Recompute(graph);
    }
    CPaintRecord Record(void (HalvexOptions::*layer)(QPainter*))
    {
        CRecordingPaintDevice device(QSize(700, 700));
        QPainter painter(&device);
        graph->GetPlotsWidget()->UpdateDataAreaTransforms();
        (options->*layer)(&painter);
        painter.end();
        return device.engine.record;
    }
    // The first active Halvex stage and its degree d.
    CZV_HalvexZone* Zone(qint32 active = 0) const
    {
        qint32 k = 0;
        for (CDumbObject* child : graph->GetAllZones()->GetChildren())
            if (auto* zone = dynamic_cast<CZV_HalvexZone*>(child); zone && zone->active && k++ == active)
                return zone;
        return nullptr;
    }
};

bool RecordHasText(const CPaintRecord& record, const QString& text)
{
    for (const CPaintRecord::Text& t : record.texts)
        if (t.text == text)
            return true;
    return false;
}

}  // namespace

TEST(HalvexPies, CentreLabelsByStatistic)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    ASSERT_TRUE(t.graph->IsDataReady());
    CZV_HalvexDegree* degree = t.Zone()->GetDegreeAt(1);
    ASSERT_NE(degree, nullptr);
    degree->percentOfStage = 12.3454;
    degree->percentOfCellType = 12.3454;
    degree->adjustedEvents = 41.7;
    struct Case
    {
        qint32 statistic;
        const char* label;
    };
    const Case cases[] = {{HalvexOptions::kPercentOfStage, "12.345%"}, {HalvexOptions::kPercentOfCellType, "12.345%"},
                          {HalvexOptions::kNumberOfEvents, "42"}};
    for (const Case& c : cases) {
        t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, c.statistic, CPropertyManager::kSilent);
        EXPECT_TRUE(RecordHasText(t.Record(&HalvexOptions::PaintSegmentPies), QString::fromLatin1(c.label))) << c.statistic;
    }
    t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, HalvexOptions::kNoStatistic, CPropertyManager::kSilent);
    const CPaintRecord none = t.Record(&HalvexOptions::PaintSegmentPies);
    for (const CPaintRecord::Text& text : none.texts)
        EXPECT_FALSE(text.text.contains(QLatin1Char('%'))) << text.text.toStdString();
}

TEST(HalvexPies, SliceLabelsLettersAliasSignificanceAndValue)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    CZV_HalvexDegree* degree = t.Zone()->GetDegreeAt(1);
    ASSERT_NE(degree, nullptr);
    CZV_HalvexStat* stat = nullptr;
    for (qint32 i = 0; i < degree->GetChildCount() && !stat; ++i)
        if (CZV_HalvexStat* s = degree->GetStatAt(i); s && s->percentOfDegree > 0.01)
            stat = s;
    ASSERT_NE(stat, nullptr);
    // Move it first so it gets a label, and make it significant with an alias.
    degree->MoveChildToIndex(stat, 0);
    stat->SetStringProperty(CZV_HalvexStat::kStatAliasKey, QStringLiteral("Blast"), CPropertyManager::kSilent);
    stat->abnormalFlag = true;
    stat->abnormalEvents = 42.2;
    stat->percentOfCellType = 1.2344;
    const CZV_HalvexCombination* record =
        t.graph->GetAllIncludedParameters()->FindCombination(1, stat->combinationKey);
    ASSERT_NE(record, nullptr);
    const QString head = record->letters + QStringLiteral("(Blast)*");
    struct Case
    {
        qint32 statistic;
        QString label;
    };
    const Case cases[] = {{HalvexOptions::kPercentOfCellType, head + QStringLiteral(" 1.234%")},
                          {HalvexOptions::kNumberOfEvents, head + QStringLiteral(" 42")},
                          {HalvexOptions::kNoStatistic, head}};
    for (const Case& c : cases) {
        t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, c.statistic, CPropertyManager::kSilent);
        EXPECT_TRUE(RecordHasText(t.Record(&HalvexOptions::PaintSegmentPies), c.label)) << c.label.toStdString();
    }
    // No labels: no slice label.
    t.options->SetIntProperty(HalvexOptions::kHalvexShowLabelsOptionKey, 0, CPropertyManager::kSilent);
    EXPECT_FALSE(RecordHasText(t.Record(&HalvexOptions::PaintSegmentPies), head));
}

TEST(HalvexPies, SquaresAreStoredInDrawingUnitsAndFindTheirSegments)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    CZV_HalvexZone* zone = t.Zone();
    CZV_HalvexDegree* degree = zone->GetDegreeAt(1);
    degree->SetPieRect(QRectF(1, 1, 5, 5));
    // A degree that is not drawn loses its old square.
    t.options->SetBoolProperty(HalvexOptions::kHalvexScaleToAreaKey, false, CPropertyManager::kSilent);
    t.Record(&HalvexOptions::PaintSegmentPies);
    const QRectF square = degree->GetPieRect();
    ASSERT_GT(square.width(), 0.0);
    // Without scaling to counts every pie is half the smaller cell side.
    CPlotsWidget* canvas = t.graph->GetPlotsWidget();
    CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    const double cell = std::min(std::abs(x->LinearToScale2(1) - x->LinearToScale2(0)),
                                 std::abs(y->LinearToScale2(1) - y->LinearToScale2(0)));
    EXPECT_NEAR(square.width(), cell / 2.0, 1e-6);
    EXPECT_NEAR(square.center().x(), x->LinearToScale2(degree->midX), 1e-6);
    canvas->GetXTransform().ReleaseTransformation();
    canvas->GetYTransform().ReleaseTransformation();
    // The point at the square's centre, in screen coordinates, finds a segment of this degree.
    const double dpiX = canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    const QPointF inside = square.center() + QPointF(0, -square.height() / 4.0);
    const QPoint global = canvas->mapToGlobal(QPoint(int(inside.x() * dpiX / 1000.0), int(inside.y() * dpiY / 1000.0)));
    CZV_HalvexStat* found = t.graph->FindSegmentAt(global);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetParentObject(), degree);
}

TEST(HalvexPies, RingsSolidForHighAndCrossedForLowAndNothingWhenTheMapsDoNotMatch)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    const CPaintRecord record = t.Record(&HalvexOptions::PaintSegmentPies);
    bool solid = false, crossed = false;
    for (const CPaintRecord::Path& path : record.paths) {
        solid = solid || path.brush.style() == Qt::SolidPattern;
        crossed = crossed || path.brush.style() == Qt::DiagCrossPattern;
    }
    for (const CPaintRecord::Polygon& polygon : record.polygons) {
        solid = solid || polygon.brush.style() == Qt::SolidPattern;
        crossed = crossed || polygon.brush.style() == Qt::DiagCrossPattern;
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(crossed);
    // One more measurement enabled without a refresh: the maps no longer match, no pies.
    auto* third = t.graph->GetAllIncludedParameters()->GetIncludedParameterAt(2);
    if (third)
        third->SetBoolProperty(CZV_HalvexIncludedParameter::kIncludeEnabledKey, true, CPropertyManager::kSilent);
    else {
        auto* extra = new CZV_HalvexIncludedParameter(QStringLiteral("Extra"), QString());
        t.graph->GetAllIncludedParameters()->AddChild(extra);
        extra->SetBoolProperty(CZV_HalvexIncludedParameter::kIncludeEnabledKey, true, CPropertyManager::kSilent);
    }
    const CPaintRecord none = t.Record(&HalvexOptions::PaintSegmentPies);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(none.paths.empty());
}

TEST(HalvexPies, AnimatedLayerByPhase)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    CZV_HalvexDegree* degree = t.Zone()->GetDegreeAt(1);
    CZV_HalvexStat* stat = nullptr;
    for (qint32 i = 0; i < degree->GetChildCount() && !stat; ++i)
        if (CZV_HalvexStat* s = degree->GetStatAt(i); s && s->percentOfDegree > 0.01)
            stat = s;
    ASSERT_NE(stat, nullptr);
    stat->SetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey, 0xFF00FF00u, CPropertyManager::kSilent);
    stat->SetBoolProperty(CZV_HalvexStat::kHalvexStatAnimateKey, true, CPropertyManager::kNotifyAlways);
    const QRectF square = degree->GetPieRect();
    const auto greenRings = [&](qint32 phase) {
        CDataTransfer none;
        t.graph->OnNotify(nullptr, CZV_HalvexGraph::CELL_TYPE_PHASE, phase, &none);
        const CPaintRecord record = t.Record(&HalvexOptions::PaintLast);
        int green = 0, drawn = int(record.paths.size() + record.polygons.size());
        for (const CPaintRecord::Path& path : record.paths)
            green += path.brush.color() == QColor(0, 255, 0);
        for (const CPaintRecord::Polygon& polygon : record.polygons)
            green += polygon.brush.color() == QColor(0, 255, 0);
        return std::tuple{green, drawn, record.texts.size()};
    };
    ASSERT_FALSE(t.p.f.cellType->GetAnimations().isEmpty()) << "the statistic registered its animation";
    const auto shown = greenRings(CZV_HalvexGraph::kAnimationShow);
    EXPECT_GT(std::get<0>(shown), 0);
    // The background's percent figures stay as they are: written again on top they would darken.
    EXPECT_EQ(std::get<2>(shown), 0u) << "the animated layer writes no text";
    const auto held = greenRings(CZV_HalvexGraph::kAnimationHold);
    EXPECT_EQ(std::get<0>(held), 0);
    EXPECT_GT(std::get<1>(held), 0);
    EXPECT_EQ(std::get<2>(held), 0u);
    EXPECT_EQ(std::get<1>(greenRings(CZV_HalvexGraph::kAnimationEnded)), 0);
    EXPECT_EQ(degree->GetPieRect(), square) << "the animated layer leaves the squares alone";
}

TEST(HalvexKey, KeyStringsByLockAndStatistic)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    struct Case
    {
        bool lock;
        qint32 statistic;
        const char* first;  // null: no first line
    };
    const Case cases[] = {{true, HalvexOptions::kNumberOfEvents, "LOCKED %=Num Events"},
                          {true, HalvexOptions::kNoStatistic, "LOCKED "},
                          {false, HalvexOptions::kNoStatistic, nullptr},
                          {false, HalvexOptions::kPercentOfStage, "%=Of Stage"},
                          {false, HalvexOptions::kPercentOfCellType, "%=Of CellType"}};
    t.options->SetDoubleProperty(HalvexOptions::kHalvexPValueKey, 0.05, CPropertyManager::kSilent);
    for (const Case& c : cases) {
        t.options->SetBoolProperty(HalvexOptions::kHalvexLockCombinationEventsKey, c.lock, CPropertyManager::kSilent);
        t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, c.statistic, CPropertyManager::kSilent);
        const QStringList lines = t.options->KeyStrings();
        if (c.first) {
            EXPECT_EQ(lines.value(0), QString::fromLatin1(c.first));
        }
        EXPECT_EQ(lines.value(c.first ? 1 : 0), QStringLiteral("*=Sig at p<0.05"));
    }
    t.graph->GetAllZones()->SetMaxScalePercent(12.5);
    t.graph->SetStringProperty(CZV_HalvexGraph::kHalvexFilterKeyKey, QStringLiteral("CD3n "), CPropertyManager::kSilent);
    QStringList lines = t.options->KeyStrings();
    EXPECT_TRUE(lines.contains(QStringLiteral("Max %Scale=12.50")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Filters=CD3n ")));
    EXPECT_EQ(lines.last(), QStringLiteral("#Combs=%1").arg(t.graph->GetCombinationCount()));
    t.graph->SetStringProperty(CZV_HalvexGraph::kHalvexFilterKeyKey, QString(), CPropertyManager::kSilent);
    lines = t.options->KeyStrings();
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Filters=")));
}

TEST(HalvexKey, LettersPerMeasurementAndTheStringsInTheLastSlot)
{
    HalvexPainted t(3);
    ASSERT_NE(t.graph, nullptr);
    const CPaintRecord record = t.Record(&HalvexOptions::PaintKey);
    for (const char* letter : {"A", "B", "C", "a", "b", "c"})
        EXPECT_TRUE(RecordHasText(record, QString::fromLatin1(letter))) << letter;
    EXPECT_FALSE(RecordHasText(record, QStringLiteral("D")));
    // The strings stand right of the three symbol slots.
    double symbolsRight = 0, stringsLeft = 1e9;
    for (const CPaintRecord::Text& text : record.texts) {
        if (text.text.startsWith(QStringLiteral("#Combs=")) || text.text.startsWith(QStringLiteral("*=Sig")))
            stringsLeft = std::min(stringsLeft, text.at.x());
        else if (text.text.size() == 1)
            symbolsRight = std::max(symbolsRight, text.at.x());
    }
    EXPECT_LT(symbolsRight, stringsLeft);
    CTransformation* x = t.graph->GetPlotsWidget()->GetXTransform().AcquireTransformation();
    EXPECT_LT(stringsLeft, x->highScale2);
    EXPECT_NEAR(stringsLeft, x->lowScale2 + 3 * (x->highScale2 - x->lowScale2) / 4, 1.0) << "the last of four slots";
    t.graph->GetPlotsWidget()->GetXTransform().ReleaseTransformation();
}

// Every text of the stage bands and the key is whole in its place, at the full size and at the
// 320 pixels a graph has on a report page, where the fonts shrink with the graph.
TEST(HalvexKey, StageAndKeyTextsFitTheirPlacesAtEverySize)
{
    for (const double side : {600.0, 320.0}) {
        SCOPED_TRACE(side);
        HalvexPainted t(3);
        ASSERT_NE(t.graph, nullptr);
        auto* host = dynamic_cast<CZV_DragHalvexGraph*>(t.graph->GetParentObject());
        ASSERT_NE(host, nullptr);
        host->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(10, 10, side, side)));
        QCoreApplication::processEvents();
        HalvexPage::Recompute(t.graph);
        t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, HalvexOptions::kPercentOfCellType, CPropertyManager::kSilent);
        const CPaintRecord stages = t.Record(&HalvexOptions::PaintStageLabels);
        const CPaintRecord key = t.Record(&HalvexOptions::PaintKey);
        CTransformation* x = t.graph->GetPlotsWidget()->GetXTransform().AcquireTransformation();
        const double band = std::abs(x->LinearToScale2(1) - x->LinearToScale2(0));
        const double slot = std::abs(x->highScale2 - x->lowScale2) / 4;  // three measurements and the strings
        t.graph->GetPlotsWidget()->GetXTransform().ReleaseTransformation();
        ASSERT_FALSE(stages.texts.empty());
        for (const CPaintRecord::Text& text : stages.texts)
            EXPECT_LE(QFontMetricsF(text.font).horizontalAdvance(text.text), band) << text.text.toStdString();
        ASSERT_FALSE(key.texts.empty());
        for (const CPaintRecord::Text& text : key.texts)
            EXPECT_LE(QFontMetricsF(text.font).horizontalAdvance(text.text), slot) << text.text.toStdString();
    }
}

TEST(HalvexStageLabels, BandTextByPrecisionAndBoundariesByGridPlace)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    struct Case
    {
        qint32 precision;
        qint32 statistic;
        double percent;
        const char* text;
    };
    const Case cases[] = {{3, HalvexOptions::kPercentOfStage, 12.3454, "Early 12.345%"},
                          {0, HalvexOptions::kPercentOfStage, 12.3454, "Early 12%"},
                          {3, HalvexOptions::kNoStatistic, 12.3454, "Early"},
                          {3, HalvexOptions::kNumberOfEvents, 0, "Early 0"}};
    for (const Case& c : cases) {
        t.options->SetIntProperty(HalvexOptions::kHalvexPercentPrecisionKey, c.precision, CPropertyManager::kSilent);
        t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, c.statistic, CPropertyManager::kSilent);
        EXPECT_EQ(t.options->StageLabelText(QStringLiteral("Early"), c.percent, c.percent, c.percent),
                  QString::fromLatin1(c.text));
    }
    t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, HalvexOptions::kNoStatistic, CPropertyManager::kSilent);
    const QString early = t.p.f.stages[0]->GetStringProperty(CDumbObject::kUserNameKey);
    EXPECT_TRUE(RecordHasText(t.Record(&HalvexOptions::PaintStageLabels), early)) << early.toStdString();

    // Boundaries at both edges of each of the three columns; with the grid on top they follow the
    // boundary switch alone, with the grid below they need the stage labels too.
    CTransformation* x = t.graph->GetPlotsWidget()->GetXTransform().AcquireTransformation();
    const int inner1 = int(x->LinearToScale2(1)), inner2 = int(x->LinearToScale2(2));
    t.graph->GetPlotsWidget()->GetXTransform().ReleaseTransformation();
    const auto boundaryLines = [&](void (HalvexOptions::*layer)(QPainter*)) {
        const CPaintRecord record = t.Record(layer);
        int vertical = 0;
        for (const CPaintRecord::Line& line : record.lines)
            vertical += std::abs(line.line.dx()) < 0.5 && std::abs(line.line.dy()) > 100 &&
                        (std::abs(line.line.x1() - inner1) < 1 || std::abs(line.line.x1() - inner2) < 1);
        return vertical;
    };
    EXPECT_EQ(boundaryLines(&HalvexOptions::PaintStageBoundaries), 4) << "neighbouring stages share a line, drawn twice";
    t.options->SetBoolProperty(CAllPlots::kShowXGridLinesKey, false, CPropertyManager::kSilent);
    t.options->SetBoolProperty(CAllPlots::kShowYGridLinesKey, false, CPropertyManager::kSilent);
    t.options->SetBoolProperty(HalvexOptions::kHalvexShowZonesKey, false, CPropertyManager::kSilent);
    t.options->SetBoolProperty(HalvexOptions::kHalvexShowKeyKey, false, CPropertyManager::kSilent);
    t.options->SetBoolProperty(CAllPlots::kGridOnTopKey, true, CPropertyManager::kSilent);
    EXPECT_EQ(boundaryLines(&HalvexOptions::PaintForeground), 4);
    t.options->SetBoolProperty(CAllPlots::kGridOnTopKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(boundaryLines(&HalvexOptions::PaintBackground), 0);
}

TEST(HalvexPies, ThreeLabelsGoToTheFirstThreePositionsSkippedOnesIncluded)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    // Only the first stage's degree 1 is drawn with slices; its first statistic is skipped.
    for (qint32 z = 0; z < 3; ++z)
        for (qint32 i = 0; i < t.Zone(z)->GetDegreeAt(1)->GetChildCount(); ++i)
            t.Zone(z)->GetDegreeAt(1)->GetStatAt(i)->percentOfDegree = z == 0 ? 10.0 : 0.0;
    CZV_HalvexDegree* degree = t.Zone(0)->GetDegreeAt(1);
    ASSERT_GE(degree->GetChildCount(), 4);
    degree->GetStatAt(0)->percentOfDegree = 0.0;
    t.options->SetIntProperty(HalvexOptions::kHalvexShowLabelsOptionKey, 1, CPropertyManager::kSilent);
    t.options->SetIntProperty(HalvexOptions::kHalvexPercentOfZoneKey, HalvexOptions::kNoStatistic, CPropertyManager::kSilent);
    const CPaintRecord record = t.Record(&HalvexOptions::PaintSegmentPies);
    const auto label = [&](qint32 i) {
        const CZV_HalvexStat* stat = degree->GetStatAt(i);
        const CZV_HalvexCombination* r = t.graph->GetAllIncludedParameters()->FindCombination(1, stat->combinationKey);
        return r ? r->letters + (stat->abnormalFlag ? QStringLiteral("*") : QString()) : QString();
    };
    EXPECT_FALSE(RecordHasText(record, label(0))) << "skipped";
    EXPECT_TRUE(RecordHasText(record, label(1)));
    EXPECT_TRUE(RecordHasText(record, label(2)));
    EXPECT_FALSE(RecordHasText(record, label(3))) << "the fourth position gets no label";
}

TEST(HalvexPies, AZoomPastTheLastStageDrawsOnlyItsColumn)
{
    HalvexPainted t;
    ASSERT_NE(t.graph, nullptr);
    CSmartTransform& x = t.graph->GetPlotsWidget()->GetXTransform();
    x.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, CPropertyManager::kSilent);
    x.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 2.7, CPropertyManager::kSilent);
    x.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 6.0, CPropertyManager::kSilent);
    x.UpdateTransformation();
    ASSERT_GT(x.GetDoubleProperty(CSmartTransform::kLowLinearRangeKey), 2.5);
    t.Record(&HalvexOptions::PaintSegmentPies);
    EXPECT_TRUE(t.Zone(0)->GetDegreeAt(1)->GetPieRect().isEmpty());
    EXPECT_TRUE(t.Zone(1)->GetDegreeAt(1)->GetPieRect().isEmpty());
    EXPECT_FALSE(t.Zone(2)->GetDegreeAt(1)->GetPieRect().isEmpty());
}
