// The model graph's renderers: their registered keys and pages, the chi surface's levels, colours
// and cumulative probability, the sampled event dots, and the p-value grid and stage boxes.

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Graphs/ZV_ModelGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/Renderers/ZV_PlotModelGraphAnimation.h"
#include "StateModel/Renderers/ZV_PlotModelGraphDots.h"
#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSurface.h"
#include "StateModel/Renderers/ZV_PlotModelGraphZonesAndPValues.h"
#include "mathematics/CStatistics.h"
#include "support/RecordingPaintDevice.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QValidator>

#include <boost/math/distributions/chi_squared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using modelgraphtest::ModelGraphFixture;
using Surface = CZV_PlotModelGraphSurface;
using Dots = CZV_PlotModelGraphDots;
using Zones = CZV_PlotModelGraphZonesAndPValues;
using Animation = CZV_PlotModelGraphAnimation;

struct HeatMap
{
    ModelGraphFixture f;
    CZV_ModelGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;
    explicit HeatMap(qint32 events = 3000, QSize size = QSize(600, 400)) : f(events)
    {
        graph = f.Host(new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()), size);
        canvas = graph->GetPlotsWidget();
        // Analysed again with the graph attached, so that the chi values reach the graph's scale.
        f.Analyse();
        Refresh();
    }
    void Refresh()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        canvas->UpdateDataAreaTransforms();
    }
    template <class Plot>
    Plot* PlotNamed(const QString& name) const
    {
        return dynamic_cast<Plot*>(CGraphWidget::FindPlotByName(canvas, name));
    }
    template <class Layer>
    CPaintRecord Record(Layer layer)
    {
        CRecordingPaintDevice device(QSize(600, 400));
        QPainter painter(&device);
        layer(&painter);
        painter.end();
        return device.engine.record;
    }
    double Y(double value) const
    {
        CTransformation* t = canvas->GetYTransform().AcquireTransformation();
        const double y = t->TransformedToScale2(value);
        canvas->GetYTransform().ReleaseTransformation();
        return y;
    }
};

// --- Keys and pages ---------------------------------------------------------------------------------

TEST(ModelGraphRenderers, KeysAreRegisteredOnceWithTheirTypesAndDefaults)
{
    // Make every class once, so that every descriptor is filled.
    Surface surface;
    Dots dots;
    Zones zones;
    Animation animation;
    struct Key
    {
        qint32 id;
        const char* name;
        qint32 type;
        QVariant value;
        bool notifies;
    };
    const Key keys[] = {
        {Surface::kEnableSurfaceKey, "PlotModelEnableSurface", 2, true, true},
        {Surface::kSurfaceProbColorKey, "PlotModelSurfaceProbColor", 10, 0xFFFFFF00u, true},
        {Surface::kBaseProbColorKey, "PlotModelBaseProbColor", 10, 0xFF0000FFu, true},
        {Surface::kThresholdKey, "PlotModelThreshold", 5, 0.001, true},
        {Surface::kSensitivityKey, "PlotModelSensitivity", 5, 1.0, false},
        {Surface::kSmoothChiSDKey, "PlotSmoothChiSD", 5, 1.0, true},
        {Surface::kMaxPValueKey, "PlotModelMaxPValue", 5, 0.0, false},
        {Dots::kEnableDotsKey, "PlotModelGraphEnableDots", 2, false, true},
        {Dots::kAutoDotSizeKey, "PlotModelGraphAutoDotSize", 2, true, true},
        {Dots::kDotSizeKey, "PlotModelGraphDotSize", 5, 1.0, true},
        {Dots::kShowAllDotsKey, "PlotModelGraphShowAllDots", 2, false, true},
        {Dots::kDesiredDotNumberKey, "PlotModelGraphDesiredDotNumber", 1, 10000, true},
        {Dots::kProbabilityOfInclusionKey, "PlotModelGraphProbabilityOfInclusion", 5, 0.05, true},
        {Zones::kEnableZoneLabelsKey, "PlotModelEnableZoneLabels", 2, true, true},
        {Zones::kEnableZoneBoundariesKey, "PlotModelEnableZoneBoundaries", 2, true, true},
        {Zones::kLabelFontKey, "PlotModelLabelFont", 12, QVariant(), true},
        {Zones::kShowPValuesKey, "PlotModelShowPValues", 2, true, true},
        {Zones::kStartPValueKey, "PlotModelStartPValue", 5, 0.01, true},
        {Zones::kPValueFactorKey, "PlotModelPValueFactor", 5, 100.0, true},
        {Zones::kPValueFontKey, "PlotModelPValueFont", 12, QVariant(), true},
        {Zones::kPValueColorKey, "PlotModelPValueColor", 10, 0xFFC0C0C0u, true},
        {Zones::kPValueLineSizeKey, "PlotModelPValueLineSize", 1, 1, true},
        {Zones::kPValueLabelLocationKey, "PlotModelPValueLabelLocation", 5, 40.0, true},
        {Animation::kEnableAnimationKey, "EnableModelGraphAnimation", 2, true, false},
        {Animation::kLineWidthKey, "AnimationModelGraphLineWidth", 1, 1, false},
        {Animation::kLineStyleKey, "AnimationModelGraphLineStyle", 13, 1, false},
        {Animation::kColorKey, "AnimationModelGraphColor", 10, 0xFF000000u, false},
        {Animation::kDotSizeKey, "AnimationModelGraphDotSize", 5, 3.0, false},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->keyName, QString::fromLatin1(key.name));
        EXPECT_EQ(d->typeCode, key.type);
        if (key.value.isValid()) {
            if (key.type == 5)
                EXPECT_DOUBLE_EQ(d->defaultValue.toDouble(), key.value.toDouble());
            else
                EXPECT_EQ(d->defaultValue.toLongLong(), key.value.toLongLong());
        }
        // Every key of the zones renderer reports its changes, line width and label place too.
        if (key.notifies) {
            EXPECT_TRUE(d->notifyChanges);
        }
    }
    const QFont label = zones.GetFontProperty(Zones::kLabelFontKey);
    EXPECT_EQ(label.pointSize(), 14);
    EXPECT_TRUE(label.bold());
    EXPECT_EQ(zones.GetFontProperty(Zones::kPValueFontKey).pointSize(), 10);
    EXPECT_TRUE(dynamic_cast<CPropertySliderEditor*>(CPropertyManager::FindPropertyDescriptor(Surface::kThresholdKey)->GetEditor()));
    EXPECT_TRUE(animation.IsAnimated());
    EXPECT_EQ(animation.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Animation"));
}

TEST(ModelGraphRenderers, ValidatorsRefuseValuesOutsideTheirRanges)
{
    // The first construction of each class fills its descriptors.
    Surface surface;
    Dots dots;
    Zones zones;
    const auto state = [](qint32 key, QString text) {
        int position = 0;
        return CPropertyManager::FindPropertyDescriptor(key)->GetValidator()->validate(text, position);
    };
    EXPECT_NE(state(Zones::kPValueFactorKey, QStringLiteral("1")), QValidator::Acceptable);
    EXPECT_EQ(state(Zones::kPValueFactorKey, QStringLiteral("2")), QValidator::Acceptable);
    EXPECT_NE(state(Surface::kThresholdKey, QStringLiteral("0")), QValidator::Acceptable);
    EXPECT_EQ(state(Surface::kThresholdKey, QStringLiteral("0.0001")), QValidator::Acceptable);
    EXPECT_NE(state(Dots::kProbabilityOfInclusionKey, QStringLiteral("1.5")), QValidator::Acceptable);
}

QList<qint32> PageKeys(const CPropertyManager& object, QStringList* headings = nullptr)
{
    QList<qint32> keys;
    for (const CEditPropertyItem* item : object.GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow) {
            if (headings)
                *headings << item->headerText;
            continue;
        }
        keys << item->propertyId;
    }
    return keys;
}

TEST(ModelGraphRenderers, PagesListTheirKeysInOrder)
{
    Surface surface;
    EXPECT_EQ(PageKeys(surface), (QList<qint32>{Surface::kEnableSurfaceKey, Surface::kSurfaceProbColorKey,
                                                Surface::kBaseProbColorKey, Surface::kThresholdKey,
                                                Surface::kSmoothChiSDKey}));
    Dots dots;
    EXPECT_EQ(PageKeys(dots), (QList<qint32>{Dots::kEnableDotsKey, Dots::kAutoDotSizeKey, Dots::kDotSizeKey,
                                             Dots::kShowAllDotsKey, Dots::kDesiredDotNumberKey,
                                             Dots::kProbabilityOfInclusionKey}));
    Zones zones;
    QStringList headings;
    EXPECT_EQ(PageKeys(zones, &headings).size(), 10);
    EXPECT_EQ(headings, (QStringList{" Stages ", " P-Values "}));
    Animation animation;
    headings.clear();
    EXPECT_EQ(PageKeys(animation, &headings).size(), 5);
    EXPECT_EQ(headings, (QStringList{" Cell Type Animation ", " Region "}));
}

TEST(ModelGraphRenderers, ANewGraphShowsSurfaceStagesAndPValuesButNoDots)
{
    HeatMap t(600);
    EXPECT_TRUE(t.PlotNamed<Surface>(QStringLiteral("Surface"))->GetBoolProperty(Surface::kEnableSurfaceKey));
    EXPECT_FALSE(t.PlotNamed<Dots>(QStringLiteral("Dots"))->GetBoolProperty(Dots::kEnableDotsKey));
    Zones* zones = t.PlotNamed<Zones>(QStringLiteral("Zones and P-Values"));
    EXPECT_TRUE(zones->GetBoolProperty(Zones::kEnableZoneLabelsKey));
    EXPECT_TRUE(zones->GetBoolProperty(Zones::kEnableZoneBoundariesKey));
    EXPECT_TRUE(zones->GetBoolProperty(Zones::kShowPValuesKey));
    const CPaintRecord dots = t.Record([&](QPainter* p) { t.PlotNamed<Dots>(QStringLiteral("Dots"))->Paint(p); });
    EXPECT_TRUE(dots.pictures.empty());
}

// --- Surface ----------------------------------------------------------------------------------------

CMatrix<double> GridOf(std::initializer_list<std::tuple<int, int, double>> cells)
{
    CMatrix<double> grid(100, 100);
    for (const auto& [chi, state, value] : cells)
        grid[chi][state] = value;
    return grid;
}

TEST(ModelGraphRenderers, SurfaceColoursOnlyCellsAboveTheThreshold)
{
    using namespace zv::modelgraph;
    // A normalised grid (total 1): levels 255, 153, 102 and two cells of level 0.
    const CMatrix<double> grid =
        GridOf({{10, 20, 0.5}, {20, 30, 0.29998}, {30, 40, 0.2}, {50, 60, 0.000015}, {70, 80, 0.000005}});
    const SurfaceLevels levels = ComputeSurfaceLevels(grid);
    EXPECT_EQ(levels.dmax, 0.5);
    // Entry t: the cells of level t or more.
    EXPECT_NEAR(levels.cumulative[0], 1.0, 1e-12);
    EXPECT_NEAR(levels.cumulative[1], 0.99998, 1e-12);
    EXPECT_NEAR(levels.cumulative[102], 0.99998, 1e-12);
    EXPECT_NEAR(levels.cumulative[103], 0.79998, 1e-12);
    EXPECT_NEAR(levels.cumulative[154], 0.5, 1e-12);
    EXPECT_NEAR(levels.cumulative[255], 0.5, 1e-12);
    QImage image;
    const quint32 base = 0xFF0000FF;
    const quint32 surface = 0xFFFFFF00;
    ColourSurface(grid, levels, base, surface, 0.001, image);
    ASSERT_EQ(image.size(), QSize(101, 100));
    for (int j = 0; j < 100; ++j)
        EXPECT_EQ(image.pixel(100, j), base);
    // Above 0.00001 the cell is coloured; at 0.000005 it keeps the base colour.
    EXPECT_NE(image.pixel(60, 99 - 50), base);
    EXPECT_EQ(image.pixel(80, 99 - 70), base);
    EXPECT_EQ(image.pixel(0, 0), base);
    // The top cell: C = 1 - 0.5, opaque blend half-way to yellow.
    const QRgb top = image.pixel(20, 99 - 10);
    EXPECT_EQ(top, zv::InterpolateColor(qRgba(0, 0, 255, 255), surface, 0.5));
    // A cell at the lowest level has C near 0: almost the base colour, barely opaque.
    const QRgb low = image.pixel(60, 99 - 50);
    const double c = 1.0 - levels.cumulative[0];
    EXPECT_EQ(low, zv::InterpolateColor(qRgba(0, 0, 255, int(std::clamp((c - 0.05) * 127 / 0.05 + 128, 0.0, 255.0))),
                                        surface, c));
    EXPECT_LT(qAlpha(low), 10);

    // No positive cell: Dmax 0 and base colour only.
    const CMatrix<double> negative = GridOf({{5, 5, -1.0}});
    const SurfaceLevels none = ComputeSurfaceLevels(negative);
    EXPECT_EQ(none.dmax, 0.0);
    ColourSurface(negative, none, base, surface, 0.001, image);
    for (int j = 0; j < 100; j += 9)
        for (int i = 0; i <= 100; i += 7)
            EXPECT_EQ(image.pixel(i, j), base);
}

TEST(ModelGraphRenderers, CumulativeProbabilityClampsRowAndColumn)
{
    using namespace zv::modelgraph;
    const CMatrix<double> grid = GridOf({{99, 0, 0.4}, {0, 0, 0.1}, {99, 99, 0.5}});
    const SurfaceLevels levels = ComputeSurfaceLevels(grid);
    EXPECT_DOUBLE_EQ(CumulativeProbability(&grid, levels, -3, 250.0), levels.cumulative[size_t(SurfaceLevel(0.4, 0.5))]);
    EXPECT_DOUBLE_EQ(CumulativeProbability(&grid, levels, 300, 99.9), levels.cumulative[255]);
    EXPECT_DOUBLE_EQ(CumulativeProbability(&grid, levels, 0, -5.0), levels.cumulative[size_t(SurfaceLevel(0.1, 0.5))]);
    EXPECT_EQ(CumulativeProbability(nullptr, levels, 0, 0.0), 0.0);
    EXPECT_EQ(SurfaceLevel(0.25, 0.5), 128);  // 127.5 rounds away from zero
}

TEST(ModelGraphRenderers, SurfaceOfAGraphReportsItsLargestCellAndPaintsTheDataArea)
{
    HeatMap t(3000);
    Surface* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    ASSERT_TRUE(surface->IsComputed());
    double dmax = 0;
    const CMatrix<double>& grid = t.graph->GetDifferenceGrid();
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i)
            dmax = std::max(dmax, grid[j][i]);
    EXPECT_EQ(surface->GetMaxDifference(), dmax);
    EXPECT_DOUBLE_EQ(surface->GetDoubleProperty(Surface::kMaxPValueKey), 100 * dmax);
    const CPaintRecord record = t.Record([&](QPainter* p) { surface->Paint(p); });
    ASSERT_EQ(record.pictures.size(), 1u);
    EXPECT_EQ(record.pictures[0].size, t.canvas->size());
    // Not before the graph finished its refresh.
    t.graph->RefreshPlotData();
    EXPECT_TRUE(t.Record([&](QPainter* p) { surface->Paint(p); }).pictures.empty());
}

// --- Dots ---------------------------------------------------------------------------------------------

TEST(ModelGraphRenderers, DotSamplingAndAutomaticSize)
{
    using namespace zv::modelgraph;
    std::vector<qint64> rows;
    VisitSampledRows(50000, 10000, [&](qint64 r) { rows.push_back(r); });
    ASSERT_EQ(rows.size(), 10000u);
    for (size_t k = 0; k < rows.size(); k += 997)
        EXPECT_EQ(rows[k], qint64(5 * k));
    rows.clear();
    VisitSampledRows(300, 10000, [&](qint64 r) { rows.push_back(r); });
    EXPECT_EQ(rows.size(), 300u);
    rows.clear();
    VisitSampledRows(300, 0, [&](qint64 r) { rows.push_back(r); });
    EXPECT_TRUE(rows.empty());

    EXPECT_EQ(AutoDotDiameter(600, 400), 49);
    EXPECT_NEAR(AutoDotPoints(49), 3.528, 0.0005);
    EXPECT_EQ(AutoDotDiameter(2000, 1500), 173);
    EXPECT_EQ(AutoDotPoints(173), 5.0);
    const DotStamp single = MakeDotStamp(0.4);
    EXPECT_EQ(single.offsets.size(), 1u);
    const DotStamp disc = MakeDotStamp(7.0);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    StampDot(image, disc, 1.2, 10.0, 0xFF40B040u);
    EXPECT_EQ(image.pixel(1, 10), 0xFF40B040u);
    EXPECT_EQ(image.pixel(4, 10), 0xFF40B040u);  // radius 3.5
    EXPECT_EQ(qAlpha(image.pixel(5, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 13)), 0);      // outside the circle's corner
    StampDot(image, disc, NAN, 3, 0xFF000000u);    // nothing, and no crash
    StampDot(image, disc, -50, -50, 0xFF000000u);
    EXPECT_EQ(StateIndexOf(50.5, 100, 100), 51);
    EXPECT_EQ(StateIndexOf(-3, 100, 100), 0);
    EXPECT_EQ(StateIndexOf(250, 100, 100), 100);
}

TEST(ModelGraphRenderers, DotsDrawTheSampledRowsOfTheCellTypeInAStage)
{
    HeatMap t(3000);
    Dots* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    Surface* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    surface->SetBoolProperty(Surface::kEnableSurfaceKey, false, CPropertyManager::kSilent);  // no filter
    dots->SetBoolProperty(Dots::kEnableDotsKey, true, CPropertyManager::kSilent);
    dots->SetIntProperty(Dots::kDesiredDotNumberKey, 1000, CPropertyManager::kSilent);
    // Put some of the cell type's events outside every stage.
    CSmartListMode* packet = t.f.model.packet;
    const qint32 idColumn = t.f.Column(QStringLiteral("CellType IDs"));
    const qint32 stageColumn = t.f.Column(QStringLiteral("Zone IDs"));
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const auto row = [&](qint64 r) { return reinterpret_cast<float*>(span.row0 + r * span.stride); };
    for (qint64 r = 0; r < 3000; r += 9)
        row(r)[stageColumn] = -1;
    qint64 expected = 0;
    for (qint64 r = 0; r < 3000; r += 3)
        expected += qint32(row(r)[idColumn]) == t.f.cellType->GetID() && row(r)[stageColumn] >= 0;
    const CPaintRecord record = t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetVisitedRows(), 1000);
    EXPECT_EQ(dots->GetDrawnDots(), expected);
    EXPECT_GT(expected, 0);
    // One picture of the data area holds every dot.
    ASSERT_EQ(record.pictures.size(), 1u);
    EXPECT_EQ(record.pictures[0].size, t.canvas->size());
    // Auto size from the data area: the stored size in points, the drawn diameter in units.
    const int diameter = dots->GetDrawnDiameter();
    EXPECT_GT(diameter, 0);
    EXPECT_NEAR(dots->GetDoubleProperty(Dots::kDotSizeKey), std::min(5.0, diameter / 13.88888888888889), 1e-9);
    // A dot of the sample sits at its state and chi value in its stage's colour.
    const qint32 stateColumn = t.f.Column(QStringLiteral("StateIndex"));
    const qint32 chiColumn = t.f.Column(QStringLiteral("ChiSquare"));
    const qint32 colourColumn = t.f.Column(QStringLiteral("Zone Colors"));
    CTransformation* x = t.canvas->GetXTransform().AcquireTransformation();
    CTransformation* yt = t.canvas->GetYTransform().AcquireTransformation();
    const double dpi = t.canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    for (qint64 r = 0; r < 3000; r += 3) {
        if (qint32(row(r)[idColumn]) != t.f.cellType->GetID() || row(r)[stageColumn] < 0)
            continue;
        const int px = int(std::lround(x->LinearToScale2(row(r)[stateColumn]) * dpi / 1000));
        const int py = int(std::lround(yt->LinearToScale2(row(r)[chiColumn]) * dpi / 1000));
        quint32 colour = 0;
        std::memcpy(&colour, &row(r)[colourColumn], sizeof colour);
        if (t.canvas->rect().contains(px, py)) {
            EXPECT_EQ(qAlpha(dots->GetDotLayer().pixel(px, py)), 255) << r;
        }
        EXPECT_NE(colour, 0u);
        break;
    }
    t.canvas->GetXTransform().ReleaseTransformation();
    t.canvas->GetYTransform().ReleaseTransformation();

    // Show all: the desired number becomes the row count and stays when switched off.
    dots->SetBoolProperty(Dots::kShowAllDotsKey, true, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetIntProperty(Dots::kDesiredDotNumberKey), packet->GetUsedRows());
    EXPECT_EQ(dots->GetVisitedRows(), packet->GetUsedRows());
    dots->SetBoolProperty(Dots::kShowAllDotsKey, false, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetIntProperty(Dots::kDesiredDotNumberKey), packet->GetUsedRows());

    // A size typed by the user switches the automatic size off; 0 desired draws nothing.
    dots->SetDoubleProperty(Dots::kDotSizeKey, 2.0, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(dots->GetBoolProperty(Dots::kAutoDotSizeKey));
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetDrawnDiameter(), 28);
    dots->SetIntProperty(Dots::kDesiredDotNumberKey, 0, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_EQ(dots->GetDrawnDots(), 0);
}

TEST(ModelGraphRenderers, TheSurfaceFilterKeepsTheOutlyingDots)
{
    HeatMap t(3000);
    Dots* dots = t.PlotNamed<Dots>(QStringLiteral("Dots"));
    Surface* surface = t.PlotNamed<Surface>(QStringLiteral("Surface"));
    ASSERT_TRUE(surface->IsComputed());
    dots->SetBoolProperty(Dots::kEnableDotsKey, true, CPropertyManager::kSilent);
    dots->SetDoubleProperty(Dots::kProbabilityOfInclusionKey, 1.0, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    const qint64 all = dots->GetDrawnDots();
    dots->SetDoubleProperty(Dots::kProbabilityOfInclusionKey, 0.05, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    const qint64 outer = dots->GetDrawnDots();
    EXPECT_LT(outer, all);
    dots->SetDoubleProperty(Dots::kProbabilityOfInclusionKey, 0.0, CPropertyManager::kSilent);
    t.Record([&](QPainter* p) { dots->Paint(p); });
    EXPECT_LE(dots->GetDrawnDots(), outer);
}

// --- P-values and stages -----------------------------------------------------------------------------

TEST(ModelGraphRenderers, TailThresholdsAgreeWithTheChiSquareQuantile)
{
    for (const int k : {1, 3, 6})
        for (const double p : {0.01, 0.0001, 1e-6, 1e-8, 1e-10}) {
            const double exact = boost::math::quantile(boost::math::complement(boost::math::chi_squared(k), p));
            const double ours = CStatistics::FindTailThreshold(p, k);
            // The cube-root approximation on a 0.01 grid: within a few percent of the quantile.
            EXPECT_NEAR(ours / exact, 1.0, k == 1 ? 0.06 : 0.03) << "k " << k << " p " << p;
            EXPECT_EQ(zv::modelgraph::CachedTailThreshold(p, k), ours);
        }
}

TEST(ModelGraphRenderers, PValueSeriesLabelsAndLimits)
{
    HeatMap t(600);
    Zones* zones = t.PlotNamed<Zones>(QStringLiteral("Zones and P-Values"));
    CZV_CellTypeTable* table = t.f.cellType->GetTable();
    const int k = table->GetClassifyingCount();
    ASSERT_GT(k, 0);
    const double scale = zones->ChiScale();
    EXPECT_NEAR(scale, 25.0 / table->LargestRootChiSquare(), 1e-12);
    const CPaintRecord record = t.Record([&](QPainter* p) { zones->PaintPValueGrid(p); });
    const QStringList labels = record.TextList();
    ASSERT_GE(labels.size(), 3);
    EXPECT_LE(labels.size(), 21);
    EXPECT_EQ(labels.mid(0, 3), (QStringList{"0.01", "0.0001", "1E-06"}));
    EXPECT_EQ(QColor(record.texts[0].color).rgba(), 0xFFC0C0C0u);
    const double yTop = t.Y(100);
    const double yBottom = t.Y(0);
    // Lines run from 0 to 100 on the state axis; the series ends after the first one above the top.
    for (size_t i = 0; i < record.lines.size(); ++i) {
        const double chi = std::sqrt(CStatistics::FindTailThreshold(labels[int(i)].toDouble(), k)) * scale;
        EXPECT_NEAR(record.lines[i].line.y1(), std::trunc(t.Y(chi)), 1.0);
        EXPECT_LT(record.lines[i].line.y1(), yBottom);
    }
    const double lastChi = std::sqrt(CStatistics::FindTailThreshold(labels.last().toDouble(), k)) * scale;
    EXPECT_TRUE(t.Y(lastChi) < yTop || labels.size() == 21 || labels.last().toDouble() / 100 < 1e-16);

    // Factor 2 from 1: 1, 0.5, 0.25 ... at most 21, each line inside the data area.
    zones->SetDoubleProperty(Zones::kStartPValueKey, 1.0, CPropertyManager::kSilent);
    zones->SetDoubleProperty(Zones::kPValueFactorKey, 2.0, CPropertyManager::kSilent);
    const CPaintRecord halves = t.Record([&](QPainter* p) { zones->PaintPValueGrid(p); });
    EXPECT_EQ(halves.TextList().mid(0, 3), (QStringList{"1", "0.5", "0.25"}));
    EXPECT_LE(halves.texts.size(), 21u);
    EXPECT_LE(halves.lines.size(), halves.texts.size());
    for (const auto& line : halves.lines)
        EXPECT_LT(line.line.y1(), yBottom);

    // A label location of 40 puts the text at 40 % of the state axis.
    CTransformation* x = t.canvas->GetXTransform().AcquireTransformation();
    EXPECT_EQ(halves.texts[1].at.x(), std::lround(x->LinearToScale2(40.0)));
    t.canvas->GetXTransform().ReleaseTransformation();
}

TEST(ModelGraphRenderers, PValueSeriesStopsBelowTheSmallestP)
{
    CSmartTransform ys;
    ys.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 1e9, CPropertyManager::kSilent);
    ys.SetDoubleProperty(CSmartTransform::kLowScaleRange2Key, 1000.0, CPropertyManager::kSilent);
    ys.SetDoubleProperty(CSmartTransform::kHighScaleRange2Key, 0.0, CPropertyManager::kSilent);
    CTransformation* y = ys.AcquireTransformation();
    ASSERT_NE(y, nullptr);
    // A tall axis: no line reaches the top, so only the p limit and the count end the series.
    const auto lines = zv::modelgraph::PValueLines(0.01, 100, 3, 1.0, *y, y->TransformedToScale2(0),
                                                   y->TransformedToScale2(1e9));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.size(), 8u);  // 1e-2 ... 1e-16
    EXPECT_GE(lines.back().p, 1e-16);
    const auto many = zv::modelgraph::PValueLines(0.9, 2, 3, 1.0, *y, y->TransformedToScale2(0),
                                                  y->TransformedToScale2(1e9));
    EXPECT_EQ(many.size(), 21u);
    EXPECT_TRUE(zv::modelgraph::PValueLines(0.01, 100, 0, 1.0, *y, 0, 0).empty());
    // Lines at or below the bottom keep their labels but draw no line.
    const auto below = zv::modelgraph::PValueLines(0.01, 100, 3, 1.0, *y, -1.0, y->TransformedToScale2(1e9));
    ASSERT_EQ(below.size(), 8u);
    for (const auto& line : below)
        EXPECT_FALSE(line.drawn);
    ys.ReleaseTransformation();
}

TEST(ModelGraphRenderers, ChiScaleBeforeAnyAnalysisDividesByOne)
{
    ModelGraphFixture f(600, false);
    auto* graph = f.Host(new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()));
    auto* zones = dynamic_cast<Zones*>(CGraphWidget::FindPlotByName(graph->GetPlotsWidget(), QStringLiteral("Zones and P-Values")));
    ASSERT_NE(zones, nullptr);
    zones->PrepareData();
    EXPECT_EQ(f.cellType->GetTable()->LargestRootChiSquare(), 0.0);
    EXPECT_EQ(zones->ChiScale(), 25.0);
    f.cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.0, CPropertyManager::kSilent);
    EXPECT_EQ(zones->ChiScale(), 90.0);
}

TEST(ModelGraphRenderers, StageBoxesAndBoundariesFollowActiveAndShown)
{
    HeatMap t(600);
    Zones* zones = t.PlotNamed<Zones>(QStringLiteral("Zones and P-Values"));
    zones->SetBoolProperty(Zones::kShowPValuesKey, false, CPropertyManager::kSilent);
    // Only the three test stages: the list's own first stage is switched off.
    CZV_AllCellTypeZones* list = t.f.cellType->GetAllCellTypeZones();
    for (qint32 i = 0; i < list->GetChildCount(); ++i)
        if (!t.f.stages.contains(list->GetZoneAt(i)))
            list->GetZoneAt(i)->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    t.f.stages[1]->SetBoolProperty(CZV_CellTypeZone::kZoneShowKey, false, CPropertyManager::kSilent);
    t.f.stages[2]->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, false, CPropertyManager::kSilent);
    t.graph->GetAllPlots()->SetUIntProperty(CAllPlots::kPlotsBackgroundColorKey, 0xFF102030u, CPropertyManager::kSilent);
    const CPaintRecord record = t.Record([&](QPainter* p) { zones->Paint(p); });
    // Boxes for the two active stages, in their colours, with names in the background colour.
    EXPECT_EQ(record.TextList(), (QStringList{"Early", "Middle"}));
    for (const auto& text : record.texts)
        EXPECT_EQ(QColor(text.color).rgba(), 0xFF102030u);
    ASSERT_EQ(record.fills.size() + record.polygons.size() + record.paths.size() >= 2, true);
    // Boundaries only for the active, shown stage "Early": two vertical lines.
    EXPECT_EQ(record.lines.size(), 2u);
    CTransformation* x = t.canvas->GetXTransform().AcquireTransformation();
    for (const auto& line : record.lines) {
        EXPECT_EQ(line.line.x1(), line.line.x2());
        const double at = line.line.x1();
        EXPECT_TRUE(std::abs(at - int(x->LinearToScale2(0))) <= 1 || std::abs(at - int(x->LinearToScale2(33))) <= 1);
    }
    t.canvas->GetXTransform().ReleaseTransformation();
}

}  // namespace
