// The model renderers' base: finding the cell type up the tree, the stage boundaries it draws for
// its subclasses, and the plain renderer class that draws nothing.

#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/PlotsTestTree.h"
#include "StateModel/Graphs/ZV_CellTypeGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "support/ArchiveRoundTrip.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using modelgraphtest::ModelGraphFixture;

struct PlotInGraph
{
    ModelGraphFixture f{50, false};
    CZV_CellTypeGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;
    CZV_PlotCTParam* plot = nullptr;

    PlotInGraph()
    {
        graph = f.Host(new CZV_CellTypeGraph(nullptr, nullptr, QStringLiteral("Graph"), QString()));
        canvas = graph->GetPlotsWidget();
        plotstest::SetLinearRange(canvas->GetXTransform(), 100);
        plotstest::SetLinearRange(canvas->GetYTransform(), 100);
        canvas->UpdateDataAreaTransforms();
        plot = dynamic_cast<CZV_PlotCTParam*>(
            CGraphWidget::AddPlot(canvas, QStringLiteral("Plain"), new CZV_PlotCTParam(QStringLiteral("Plain"), QString())));
    }

    // The recorded stage boundaries.
    CPaintRecord Boundaries()
    {
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        plot->PaintStageBoundaries(&painter);
        painter.end();
        return device.engine.record;
    }
    int X(double state) { return int(canvas->GetXTransform().AcquireTransformation()->LinearToScale2(state)); }
};

TEST(ParamPlot, FindsTheFramesCellTypeAndKeepsAskingWhileThereIsNone)
{
    PlotInGraph t;
    ASSERT_NE(t.plot, nullptr);
    EXPECT_EQ(t.plot->GetCellType(), t.f.cellType);
    // Once linked it stays with that cell type while it lives.
    auto* frame = dynamic_cast<modelgraphtest::CModelGraphFrame*>(t.graph->GetParentObject());
    ASSERT_NE(frame, nullptr);
    CZV_CellType* other = t.f.model.AddCellType(QStringLiteral("Other"), 0);
    frame->cellType = other;
    t.plot->PrepareData();
    EXPECT_EQ(t.plot->GetCellType(), t.f.cellType);
    // Deleted: empty, and every refresh asks again until someone answers.
    frame->cellType = nullptr;
    t.f.model.document->GetAllCellTypes()->DeleteChild(t.f.cellType, false, true);
    EXPECT_EQ(t.plot->GetCellType(), nullptr);
    t.plot->PrepareData();
    EXPECT_EQ(t.plot->GetCellType(), nullptr);
    frame->cellType = other;
    t.plot->PrepareData();
    EXPECT_EQ(t.plot->GetCellType(), other);
}

TEST(ParamPlot, StageBoundariesAreTwoLinesPerActiveShownStageInTheOpaqueGridPen)
{
    PlotInGraph t;
    CAllPlots* plots = t.canvas->GetAllPlots();
    plots->SetIntProperty(CAllPlots::kGridLineWidthKey, 3, CPropertyManager::kSilent);
    plots->SetIntProperty(CAllPlots::kGridLineStyleKey, int(Qt::DashLine), CPropertyManager::kSilent);
    plots->SetUIntProperty(CAllPlots::kGridColorKey, 0x40FF0000u, CPropertyManager::kSilent);
    CZV_AllCellTypeZones* zones = t.f.cellType->GetAllCellTypeZones();
    zones->GetZoneAt(0)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    t.f.stages[1]->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    const CPaintRecord record = t.Boundaries();
    ASSERT_EQ(record.lines.size(), 4u);
    const int expectedX[] = {t.X(0), t.X(33), t.X(66), t.X(100)};
    CTransformation* y = t.canvas->GetYTransform().AcquireTransformation();
    for (size_t i = 0; i < 4; ++i) {
        const QLineF& line = record.lines[i].line;
        EXPECT_EQ(line.x1(), expectedX[i]);
        EXPECT_EQ(line.x2(), expectedX[i]);
        EXPECT_EQ(line.y1(), int(y->TransformedToScale2(100)));
        EXPECT_EQ(line.y2(), int(y->TransformedToScale2(0)));
        EXPECT_EQ(record.lines[i].pen.width(), 41);  // 3 points: trunc(3 x 1000 / 72)
        EXPECT_EQ(record.lines[i].pen.style(), Qt::DashLine);
        EXPECT_EQ(record.lines[i].pen.color(), QColor(255, 0, 0, 255));
    }
    t.canvas->GetYTransform().ReleaseTransformation();
}

TEST(ParamPlot, StageBoundaryEdgeCases)
{
    PlotInGraph t;
    CZV_AllCellTypeZones* zones = t.f.cellType->GetAllCellTypeZones();
    zones->GetZoneAt(0)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    for (CZV_CellTypeZone* stage : t.f.stages)
        stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    // One stage whose start and end coincide: one line drawn twice, in the thinnest pen.
    t.f.stages[2]->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, CPropertyManager::kSilent);
    t.f.stages[2]->SetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey, 50, CPropertyManager::kSilent);
    t.f.stages[2]->SetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey, 50, CPropertyManager::kSilent);
    t.canvas->GetAllPlots()->SetIntProperty(CAllPlots::kGridLineWidthKey, 0, CPropertyManager::kSilent);
    CPaintRecord record = t.Boundaries();
    ASSERT_EQ(record.lines.size(), 2u);
    EXPECT_EQ(record.lines[0].line, record.lines[1].line);
    EXPECT_EQ(record.lines[0].pen.width(), 0);
    // Without a cell type nothing is drawn.
    t.plot->SetCellType(nullptr);
    auto* frame = dynamic_cast<modelgraphtest::CModelGraphFrame*>(t.graph->GetParentObject());
    frame->cellType = nullptr;
    record = t.Boundaries();
    EXPECT_TRUE(record.lines.empty());
}

TEST(ParamPlot, PlainRendererReadFromAnArchiveKeepsItsValuesAndDrawsNothing)
{
    for (const bool enabled : {true, false}) {
        CZV_PlotCTParam stored(QStringLiteral("Plain"), QString());
        stored.SetBoolProperty(CZV_PlotCTParam::kPlotEnableKey, enabled, CPropertyManager::kSilent);
        stored.SetIntProperty(CZV_PlotCTParam::kPlotLineWidthKey, 7, CPropertyManager::kSilent);
        stored.SetIntProperty(CZV_PlotCTParam::kPlotLineStyleKey, int(Qt::DotLine), CPropertyManager::kSilent);
        for (const int format : archivetest::kBothFormats) {
            CZV_PlotCTParam read;
            ASSERT_EQ(archivetest::RoundTrip(&stored, &read, format), 0) << archivetest::FormatName(format);
            EXPECT_EQ(read.GetBoolProperty(CZV_PlotCTParam::kPlotEnableKey), enabled);
            EXPECT_EQ(read.GetIntProperty(CZV_PlotCTParam::kPlotLineWidthKey), 7);
            EXPECT_EQ(read.GetIntProperty(CZV_PlotCTParam::kPlotLineStyleKey), int(Qt::DotLine));
            CRecordingPaintDevice device;
            QPainter painter(&device);
            read.Paint(&painter);
            read.PaintOverlay(&painter);
            painter.end();
            const CPaintRecord& record = device.engine.record;
            EXPECT_TRUE(record.lines.empty() && record.fills.empty() && record.texts.empty() &&
                        record.ellipses.empty() && record.polygons.empty() && record.paths.empty());
        }
    }
}

TEST(ParamPlot, PointsBecomeWholeDrawingUnits)
{
    EXPECT_EQ(CZV_ParamPlot::PointsToUnits(0), 0);
    EXPECT_EQ(CZV_ParamPlot::PointsToUnits(1), 13);
    EXPECT_EQ(CZV_ParamPlot::PointsToUnits(2), 27);
}

}  // namespace
