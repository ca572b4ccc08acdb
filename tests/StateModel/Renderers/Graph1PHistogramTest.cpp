// The one-parameter histogram renderer and its option set on an analysed model: the shared style
// keys, the fill and outline, the scaling of every histogram, the one-shot debug pass, the stored
// choices read back, and which option changes run which passes.

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlot1POutline.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/ZV_PlotGraph1PHistogram.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QImage>
#include <QtGui/QPicture>
#include <QtGui/QPainter>
#include <QtGui/QValidator>

#include <gtest/gtest.h>

namespace {

using modelgraphtest::ModelGraphFixture;
using Options = CZV_Graph1PAllPlots;
using Histogram = CZV_PlotGraph1PHistogram;

// Counts the graph's passes.
class CCountingGraph1P : public CZV_Graph1P
{
public:
    CCountingGraph1P() : CZV_Graph1P(nullptr, QStringLiteral("Graph1P"), QString()) {}
    void RefreshPlotData() override
    {
        ++prepares;
        CZV_Graph1P::RefreshPlotData();
    }
    int prepares = 0;
};

struct HostedGraph
{
    ModelGraphFixture f{1200};
    CCountingGraph1P* graph = f.Host(new CCountingGraph1P);
    Options* options() const { return graph->GetOptionSet(); }
    Histogram* Plot(const char* name) const
    {
        return dynamic_cast<Histogram*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QString::fromLatin1(name)));
    }
    // What the histogram paints, in the canvas's drawing units.
    CPaintRecord PaintOf(Histogram* plot) const
    {
        CRecordingPaintDevice device(graph->GetPlotsWidget()->size());
        {
            QPainter painter(&device);
            plot->Paint(&painter);
        }
        return device.engine.record;
    }
    // A painter on `image` set up as the canvas sets up the one of its cached image.
    void PrepareAsTheCanvas(QPainter& painter) const
    {
        CPlotsWidget* canvas = graph->GetPlotsWidget();
        painter.scale(canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey) / 1000.0,
                      canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey) / 1000.0);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
};

TEST(Graph1PHistogram, StyleKeysAreSharedWithTheOptionSet)
{
    HostedGraph t;
    // One key each, whichever class registered it first.
    for (const auto& [key, type, value] : {std::tuple{Options::kFillStyleKey, 14, QVariant(1)},
                                          std::tuple{Options::kTransparencyKey, 5, QVariant(40.0)}}) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->typeCode, type);
        EXPECT_EQ(descriptor->defaultValue.toDouble(), value.toDouble());
    }
    static_assert(Options::kFillStyleKey == Histogram::kFillStyleKey);
    static_assert(Options::kTransparencyKey == Histogram::kTransparencyKey);
    Histogram fresh;
    EXPECT_EQ(fresh.GetStringProperty(Histogram::kZoneChoiceKey), QStringLiteral("CT Total"));
    EXPECT_EQ(fresh.GetStringProperty(Histogram::kHalvexChoiceKey), QStringLiteral("None"));
    // The validators hold the editors' values in range.
    for (const auto& [key, in, fixed] : {std::tuple{Options::kResolutionKey, QStringLiteral("20000"), 10000.0},
                                        std::tuple{Options::kTransparencyKey, QStringLiteral("150"), 100.0},
                                        std::tuple{Options::kSmoothAllPlotsKey, QStringLiteral("9"), 5.0}}) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key);
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->GetValidator(), nullptr);
        QString text = in;
        descriptor->GetValidator()->fixup(text);
        EXPECT_EQ(text.toDouble(), fixed) << in.toStdString();
    }
}

TEST(Graph1PHistogram, FillOutlineAndTheScaleOfEveryHistogram)
{
    HostedGraph t;
    Histogram* total = t.Plot("Total");
    ASSERT_NE(total, nullptr);
    CPaintRecord drawn = t.PaintOf(total);
    ASSERT_EQ(drawn.polygons.size(), 1u);
    const QColor colour = QColor::fromRgba(QRgb(total->Record().GetUIntProperty(CDumbObject::kColorKey)));
    EXPECT_EQ(drawn.polygons[0].brush.color().alpha(), int(60 * 255 / 100));
    EXPECT_EQ(drawn.polygons[0].brush.color().rgb(), colour.rgb());
    // Resolution points and the two base-line ends.
    EXPECT_EQ(drawn.polygons[0].points.size(), 102);

    // No fill: the outline alone, in the histogram's colour.
    t.options()->SetIntProperty(Options::kFillStyleKey, 0, CPropertyManager::kSilent);
    drawn = t.PaintOf(total);
    ASSERT_EQ(drawn.polygons.size(), 1u);
    EXPECT_EQ(drawn.polygons[0].brush.style(), Qt::NoBrush);
    EXPECT_EQ(drawn.polygons[0].pen.color().rgb(), colour.rgb());
    // Full transparency: an invisible fill and an outline at half alpha.
    t.options()->SetIntProperty(Options::kFillStyleKey, 1, CPropertyManager::kSilent);
    t.options()->SetDoubleProperty(Options::kTransparencyKey, 100.0, CPropertyManager::kSilent);
    drawn = t.PaintOf(total);
    EXPECT_EQ(drawn.polygons[0].brush.color().alpha(), 0);
    EXPECT_EQ(drawn.polygons[0].pen.color().alpha(), 127);
    // The histogram's own style when customised.
    total->SetBoolProperty(Histogram::kOverrideKey, true, CPropertyManager::kSilent);
    drawn = t.PaintOf(total);
    EXPECT_EQ(drawn.polygons[0].brush.color().alpha(), int(60 * 255 / 100));

    // Scaled plots: each histogram's largest bin from bin 1 on reaches the top of the range.
    t.options()->SetBoolProperty(Options::kScaleAllPlotsKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    for (const char* name : {"Total", "Unclassified"}) {
        Histogram* plot = t.Plot(name);
        const double* bins = plot->Record().GetValues();
        int top = 1;
        for (int i = 1; i < 100; ++i)
            if (bins[i] > bins[top])
                top = i;
        const CPaintRecord scaled = t.PaintOf(plot);
        const QPolygonF& points = scaled.polygons[0].points;
        double highest = points[1].y();
        for (const QPointF& p : points)
            highest = std::min(highest, p.y());
        EXPECT_DOUBLE_EQ(points[top + 1].y(), highest) << name;
    }
}

TEST(Graph1PHistogram, DenseHistogramsPaintAsTheOutlineIsPainted)
{
    // More bins than pixel columns, translucent and opaque: the histogram's paint into an image
    // against its paint recorded in a picture (where it draws the outline as one polygon, as the
    // plots' drawing does) and played into the same image.
    HostedGraph t;
    const QSize pixels = t.graph->GetPlotsWidget()->size();
    ASSERT_LT(pixels.width(), 1000);
    QImage blank(pixels, QImage::Format_ARGB32);
    blank.fill(0);
    for (const int bins : {1000, 5000}) {
        t.options()->SetIntProperty(Options::kResolutionKey, bins, CPropertyManager::kNotifyWhenKeyNotifies);
        for (const double transparency : {40.0, 0.0}) {
            t.options()->SetDoubleProperty(Options::kTransparencyKey, transparency, CPropertyManager::kSilent);
            for (const char* name : {"Total", "Unclassified"}) {
                Histogram* plot = t.Plot(name);
                ASSERT_NE(plot, nullptr);
                QPicture picture;
                {
                    QPainter painter(&picture);
                    t.PrepareAsTheCanvas(painter);
                    plot->Paint(&painter);
                }
                QImage expected = blank;
                {
                    QPainter painter(&expected);
                    painter.drawPicture(0, 0, picture);
                }
                QImage drawn = blank;
                {
                    QPainter painter(&drawn);
                    t.PrepareAsTheCanvas(painter);
                    plot->Paint(&painter);
                }
                EXPECT_TRUE(drawn == expected) << name << ", " << bins << " bins, " << transparency << " % clear";
                // The fixture's few unclassified events are single bins, a fill without area.
                if (QByteArray(name) == "Total") {
                    EXPECT_FALSE(drawn == blank) << bins;
                }
            }
        }
    }
}

TEST(Graph1PHistogram, OneShotDebugPassAndStoredChoicesReadBack)
{
    HostedGraph t;
    Histogram* total = t.Plot("Total");
    const double counted = total->Record().SumCounts();
    total->Record().ClearData();
    total->SetBoolProperty(Histogram::kDebugPrintKey, true, CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(total->GetBoolProperty(Histogram::kDebugPrintKey));
    EXPECT_EQ(total->Record().SumCounts(), counted);

    // A stored stage name that names no stage takes the first stage.
    Histogram other;
    other.SetLinkedCellType(t.f.cellType);
    other.SetStringProperty(Histogram::kZoneChoiceKey, QStringLiteral("Gone"), CPropertyManager::kSilent);
    other.ApplyZoneChoice(false);
    EXPECT_EQ(other.Record().GetIntProperty(CZV_HistData::kZoneIndexIdKey), 0);
    EXPECT_EQ(other.GetStringProperty(Histogram::kZoneChoiceKey),
              t.f.cellType->GetAllCellTypeZones()->GetZoneAt(0)->GetStringProperty(CDumbObject::kUserNameKey));
    // Without Halvex frames the subsets are "None" alone.
    other.BuildHalvexChoices();
    EXPECT_EQ(other.HalvexChoiceNames(), QStringList{QStringLiteral("None")});
    EXPECT_EQ(other.Record().GetIntProperty(CZV_HistData::kClusterGroupIdKey), -1);
}

TEST(Graph1PHistogram, OptionChangesRunTheirPasses)
{
    HostedGraph t;
    Options* options = t.options();
    // Resolution: the graph's guarded refresh, with the new bin count.
    t.graph->prepares = 0;
    options->SetIntProperty(Options::kResolutionKey, 250, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(t.graph->prepares, 1);
    EXPECT_EQ(t.Plot("Total")->Record().GetIntProperty(CData::kXDataResolutionKey), 250);
    // Smoothing: the option set's three passes at once, not the graph's.
    t.graph->prepares = 0;
    options->SetDoubleProperty(Options::kSmoothAllPlotsKey, 1.5, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(t.graph->prepares, 0);
    EXPECT_EQ(options->EventPassCount(), 1);
    // Any other key repaints only.
    options->SetBoolProperty(Options::kShowPeaksKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(t.graph->prepares, 0);

    // Auto zoom counts a second time into the zoomed bins, but not on a fixed axis.
    options->SetBoolProperty(Options::kAutoZoomKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(options->EventPassCount(), 2);
    EXPECT_FALSE(options->IsFirstPass());
    EXPECT_LT(options->LowLinear(), options->HighLinear());
    t.graph->GetXAxisArea()->SetIntProperty(CAxisWidget::kAxisScalingModeKey, 2, CPropertyManager::kSilent);
    t.graph->RescaleAxes();
    EXPECT_EQ(options->EventPassCount(), 1);
}

}  // namespace
