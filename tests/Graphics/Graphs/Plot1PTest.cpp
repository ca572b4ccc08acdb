// The histogram plot: its keys, the style a population is drawn with, what each fill and line
// setting draws, the outline's shape, and how the plot's settings reach its populations.

#include "Graphics/Graphs/Graph1PFixture.h"

#include "Transforms/CTransformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"

#include <gtest/gtest.h>

#include <cmath>

using graph1ptest::CGraph1PRun;
using graph1ptest::PaintPlot;
using Pop = CHistPopulation;

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

TEST(Plot1P, KeysAndSheets)
{
    struct Key
    {
        qint32 id;
        qint32 type;
        QVariant value;
        const char* caption;
    };
    const Key keys[] = {
        {CPlot1P::kPlotColorKey, PropertyType::Colour, 0xff777777u, ""},
        {CPlot1P::kPlotFillHistogramKey, PropertyType::FillStyle, 0, "Fill Style"},
        {CPlot1P::kPlotLineStyleKey, PropertyType::LineStyle, 1, "Line Style"},
        {CPlot1P::kPlotLineWidthKey, PropertyType::Integer, 2, "Line Width"},
        {CPlot1P::kPlotTranslucencyKey, PropertyType::Integer, 50, ""},
        {Pop::kHistColorKey, PropertyType::Colour, 0xff777777u, ""},
        {Pop::kHistFillStyleKey, PropertyType::FillStyle, 0, "Fill Style"},
        {Pop::kHistLineStyleKey, PropertyType::LineStyle, 1, "Line Style"},
        {Pop::kHistLineWidthKey, PropertyType::Integer, 2, "Line Width"},
        {Pop::kHistTranslucencyKey, PropertyType::Integer, 50, "Transparency"},
    };
    CPlot1P plot(QStringLiteral("P"), QString());
    Pop population(QStringLiteral("Q"), QString());
    for (const Key& key : keys) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(key.id);
        ASSERT_NE(d, nullptr);
        SCOPED_TRACE(d->keyName.toStdString());
        EXPECT_EQ(d->typeCode, key.type);
        EXPECT_EQ(plot.GetPropertyValue(key.id).toUInt(), key.value.toUInt());
        if (*key.caption) {
            EXPECT_EQ(d->alias, QString::fromLatin1(key.caption));
        }
    }
    const auto rows = [](const CPropertyManager& object) {
        QList<qint32> ids;
        for (const CEditPropertyItem* item : object.GetPropertyItems())
            ids << item->propertyId;
        return ids;
    };
    EXPECT_EQ(rows(plot), (QList<qint32>{CPlot1P::kPlotFillHistogramKey, CPlot1P::kPlotLineStyleKey,
                                         CPlot1P::kPlotLineWidthKey}));
    EXPECT_EQ(rows(population), (QList<qint32>{Pop::kHistFillStyleKey, Pop::kHistLineStyleKey,
                                               Pop::kHistLineWidthKey, Pop::kHistTranslucencyKey}));
    // A population's own settings are only those set on it.
    EXPECT_FALSE(population.HasProperty(Pop::kHistColorKey));
}

TEST(Plot1P, TransparencyAndPenWidth)
{
    struct Case
    {
        int translucency;
        int alpha;
    };
    for (const Case c : {Case{0, 255}, Case{50, 128}, Case{90, 26}, Case{100, 0}}) {
        SCOPED_TRACE(c.translucency);
        const QColor color = CPlot1P::TranslucentColor(0xff102030u, c.translucency);
        EXPECT_EQ(color.alpha(), c.alpha);
        EXPECT_EQ(color.rgb() & 0xffffffu, 0x102030u);
    }
    EXPECT_EQ(CPlot1P::PenWidthOf(0), 0);
    EXPECT_EQ(CPlot1P::PenWidthOf(1), 14);
    EXPECT_EQ(CPlot1P::PenWidthOf(2), 28);
    EXPECT_EQ(CPlot1P::PenWidthOf(10), 139);
}

TEST(Plot1P, OutlineStartsAndEndsOnTheBaseline)
{
    CTransformation x;
    x.lowScale = 0;
    x.scale2PerScale = 4;  // 4 units per bin
    x.lowScale2 = 100;
    CTransformation y;
    y.maxTransform = 1;  // linear, counts map onto themselves
    y.transformedLow = 0;
    y.scaleFactor2 = -10;  // 10 units per count, upwards
    y.lowScale2 = 1000;
    y.highScale2 = 950;    // counts above 5 are drawn at the top
    const double counts[] = {2, 0, 7, 5};
    QPolygonF points;
    CPlot1P::BuildOutline(counts, 4, x, y, points);
    const QPolygonF expected{{100, 1000}, {100, 980}, {104, 1000}, {108, 950}, {112, 950}, {112, 1000}};
    EXPECT_EQ(points, expected);
    // The list is reused and resized, not appended to.
    CPlot1P::BuildOutline(counts, 2, x, y, points);
    EXPECT_EQ(points.size(), 4);
    CPlot1P::BuildOutline(nullptr, 4, x, y, points);
    EXPECT_TRUE(points.isEmpty());
}

TEST(Plot1P, PopulationStyleBeatsThePlotsWhereSetOnIt)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    CPlot1P* plot = run.Plot();
    Pop* own = run.Population();
    Pop* follower = run.AddPopulation(QStringLiteral("Follower"));
    run.graph->RescaleAxes();
    plot->SetUIntProperty(CPlot1P::kPlotColorKey, 0xff0000ffu, kNotify);
    plot->SetIntProperty(CPlot1P::kPlotTranslucencyKey, 0, kNotify);
    own->SetUIntProperty(Pop::kHistColorKey, 0xffff0000u, kNotify);
    own->SetIntProperty(Pop::kHistTranslucencyKey, 50, kNotify);

    EXPECT_EQ(plot->ResolveStyle(own).color, 0xffff0000u);
    EXPECT_EQ(plot->ResolveStyle(follower).color, 0xff0000ffu);

    const graph1ptest::CPolygonRecord record = PaintPlot(plot);
    const auto lines = record.Of(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->pen.color().rgb(), 0xffff0000u);
    EXPECT_EQ(lines[0]->pen.color().alpha(), 128);
    EXPECT_EQ(lines[1]->pen.color().rgb(), 0xff0000ffu);
    EXPECT_EQ(lines[0]->pen.width(), 28);
}

TEST(Plot1P, FillAndLineStylesDecideWhatIsDrawn)
{
    CGraph1PRun run;
    ASSERT_TRUE(run.opened);
    CPlot1P* plot = run.Plot();
    struct Case
    {
        int fill;
        int line;
        size_t polygons;
        size_t polylines;
    };
    const Case cases[] = {
        {Qt::NoBrush, Qt::SolidLine, 0, 1},
        {Qt::SolidPattern, Qt::NoPen, 1, 0},
        {Qt::NoBrush, Qt::NoPen, 0, 0},
        {Qt::SolidPattern, Qt::DashLine, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " line " << c.line);
        plot->SetIntProperty(CPlot1P::kPlotFillHistogramKey, c.fill, kNotify);
        plot->SetIntProperty(CPlot1P::kPlotLineStyleKey, c.line, kNotify);
        const graph1ptest::CPolygonRecord record = PaintPlot(plot);
        const auto polygons = record.Of(true);
        const auto polylines = record.Of(false);
        ASSERT_EQ(polygons.size(), c.polygons);
        ASSERT_EQ(polylines.size(), c.polylines);
        for (const auto* polygon : polygons) {
            EXPECT_EQ(polygon->pen.style(), Qt::NoPen);
            EXPECT_EQ(polygon->brush.style(), Qt::SolidPattern);
            EXPECT_EQ(polygon->fillRule, Qt::OddEvenFill);
            EXPECT_EQ(polygon->points.size(), 130);
        }
        for (const auto* polyline : polylines)
            EXPECT_EQ(polyline->pen.style(), Qt::PenStyle(c.line));
    }
}

TEST(Plot1P, PlotSettingsOverwriteThePopulations)
{
    CGraph1PRun run(false);
    CPlot1P* plot = run.Plot();
    Pop* first = run.Population();
    Pop* second = run.AddPopulation(QStringLiteral("Second"));
    first->SetIntProperty(Pop::kHistLineWidthKey, 7, kNotify);

    plot->SetIntProperty(CPlot1P::kPlotLineWidthKey, 4, kNotify);
    EXPECT_EQ(first->GetIntProperty(Pop::kHistLineWidthKey), 4);
    EXPECT_EQ(second->GetIntProperty(Pop::kHistLineWidthKey), 4);
    plot->SetIntProperty(CPlot1P::kPlotFillHistogramKey, Qt::Dense4Pattern, kNotify);
    EXPECT_EQ(second->GetIntProperty(Pop::kHistFillStyleKey), Qt::Dense4Pattern);
    plot->SetIntProperty(CPlot1P::kPlotLineStyleKey, Qt::DotLine, kNotify);
    EXPECT_EQ(first->GetIntProperty(Pop::kHistLineStyleKey), Qt::DotLine);

    // Afterwards one population's own change is its own.
    second->SetIntProperty(Pop::kHistLineWidthKey, 1, kNotify);
    EXPECT_EQ(first->GetIntProperty(Pop::kHistLineWidthKey), 4);
    EXPECT_EQ(plot->ResolveStyle(second).lineWidth, 1);

    // Colour and transparency are not copied: they act through the resolution.
    plot->SetUIntProperty(CPlot1P::kPlotColorKey, 0xff00ff00u, kNotify);
    EXPECT_FALSE(first->HasProperty(Pop::kHistColorKey));

    // Values read or copied in change nothing else.
    plot->SetIntProperty(CPlot1P::kPlotLineWidthKey, 9, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(first->GetIntProperty(Pop::kHistLineWidthKey), 4);
}

TEST(Plot1P, ChangesMarkTheCachedPictureStale)
{
    CGraph1PRun run(false);
    CPlotsWidget* canvas = run.graph->GetPlotsWidget();
    const auto staleAfter = [&](auto change) {
        canvas->grab();
        if (canvas->IsCacheStale())
            return false;  // the paint did not rebuild the cache: the check would prove nothing
        change();
        return canvas->IsCacheStale();
    };
    EXPECT_TRUE(staleAfter([&] { run.Plot()->SetUIntProperty(CPlot1P::kPlotColorKey, 0xff123456u, kNotify); }));
    EXPECT_TRUE(staleAfter([&] { run.Population()->SetIntProperty(Pop::kHistTranslucencyKey, 20, kNotify); }));
    EXPECT_FALSE(staleAfter(
        [&] { run.Population()->SetIntProperty(Pop::kHistTranslucencyKey, 30, CPropertyManager::kNotifyLoaded); }));
}
