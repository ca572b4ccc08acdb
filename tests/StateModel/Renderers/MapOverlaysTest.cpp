// The overlays of an Ostrel' map: the contours of all mapped events, the group classifications
// of the map library's files and the highlights of the dots layer, on a built map of 300 events.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Graphs/MapGraphFixture.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Renderers/MapHighlightMatch.h"
#include "StateModel/Renderers/ZV_PlotOstrelClassifications.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "StateModel/Renderers/ZV_PlotTSNEContours.h"
#include "Transforms/CTransformation.h"
#include "support/RecordingPaintDevice.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint32 kMapped = 300;

// A built map of 300 of the fixture's 600 events, its canvas 400 x 400 pixels.
struct BuiltMap : mapgraphtest::MapFixture
{
    QWidget mapsPage{&page.window};
    CZV_TSNEGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;

    BuiltMap()
    {
        mapgraphtest::BuildSummaryMap(*this, mapsPage);
        QuickSettings();
        Engine()->SetIntProperty(CSmartTSNE::kMaxEventsKey, kMapped, CPropertyManager::kSilent);
        graph = Graph();
        graph->BuildMap(false, true, false);
        canvas = graph->GetPlotsWidget();
        canvas->resize(400, 400);
    }

    bool Built() const { return graph && canvas && graph->GetLastRunCode() == 0 && Engine()->YData.GetRows() == kMapped; }

    template <class T>
    T* Plot(const QString& name) const
    {
        return dynamic_cast<T*>(CGraphWidget::FindPlotByName(canvas, name));
    }

    // The transformed value at a position of the canvas's third scale range, and the linear one.
    double Transformed3(bool x, double s) const
    {
        CSmartTransform& transform = x ? canvas->GetXTransform() : canvas->GetYTransform();
        CTransformation* t = transform.AcquireTransformation();
        const double value = (s - t->lowScale3) / t->scaleFactor3 + t->transformedLow;
        transform.ReleaseTransformation();
        return value;
    }
    double Linear3(bool x, double s) const
    {
        CSmartTransform& transform = x ? canvas->GetXTransform() : canvas->GetYTransform();
        CTransformation* t = transform.AcquireTransformation();
        const double value = t->InverseTransform((s - t->lowScale3) / t->scaleFactor3 + t->transformedLow);
        transform.ReleaseTransformation();
        return value;
    }

    // Writes the map coordinates of every mapped event (transformed values).
    void PlaceMapped(double x, double y)
    {
        CSmartListMode* packet = page.model.packet;
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 row : graph->GetPacketRows()) {
            auto* values = reinterpret_cast<float*>(data[row][packet->GetTransformedIndex()]);
            values[graph->GetXColumn()] = float(x);
            values[graph->GetYColumn()] = float(y);
        }
        packet->UnlockData();
    }

    void WriteTransformed(qint32 column, qint32 row, float value)
    {
        CSmartListMode* packet = page.model.packet;
        CRowColumn::RowTable data = packet->LockData();
        reinterpret_cast<float*>(data[row][packet->GetTransformedIndex()])[column] = value;
        packet->UnlockData();
    }

    // What a layer draws, in device pixels of the canvas.
    CPaintRecord Record(const std::function<void(QPainter*)>& paint) const
    {
        CRecordingPaintDevice device(canvas->size());
        QPainter painter(&device);
        canvas->PreparePainter(&painter);
        paint(&painter);
        painter.end();
        return device.engine.record;
    }
    QImage Draw(const std::function<void(QPainter*)>& paint) const
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        canvas->PreparePainter(&painter);
        paint(&painter);
        painter.end();
        return image;
    }
};

double GridSum(const ContourLevelSet& set)
{
    double sum = 0;
    for (int x = 0; x < ContourLevelSet::kGridSize; ++x)
        for (int y = 0; y < ContourLevelSet::kGridSize; ++y)
            sum += set.rawRows[x][y];
    return sum;
}

}  // namespace

// --- Contours ---------------------------------------------------------------------------------------

TEST(MapContours, OffByDefaultThenTheDefaultLevelsOfAllMappedEventsAsThinGreyOutlines)
{
    BuiltMap m;
    ASSERT_TRUE(m.Built());
    auto* contours = m.Plot<CZV_PlotTSNEContours>(CZV_TSNEAllPlots::ContoursName());
    ASSERT_NE(contours, nullptr);
    EXPECT_FALSE(contours->GetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey));
    EXPECT_EQ(contours->GetUIntProperty(CZV_PlotTSNEContours::kContourColorKey), 0xFF777777u);
    EXPECT_EQ(contours->GetIntProperty(CZV_PlotTSNEContours::kLineWeightKey), 0);
    m.graph->RefreshGraph();
    EXPECT_FALSE(contours->IsPrepared());
    EXPECT_TRUE(m.Record([&](QPainter* p) { contours->Paint(p); }).polygons.empty());

    contours->SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, true, CPropertyManager::kNotifyAlways);
    ASSERT_TRUE(contours->IsFinished());
    const ContourLevelSets& sets = contours->GetLevelSets();
    ASSERT_EQ(sets.size(), 1u);
    const ContourLevelSet& all = *sets.begin()->second;
    EXPECT_EQ(sets.begin()->first, 0);
    EXPECT_DOUBLE_EQ(GridSum(all), double(kMapped)) << "every mapped event lies on the map";
    ASSERT_GE(all.levels.size(), 3u);
    EXPECT_DOUBLE_EQ(all.levels[0].probability, 0.95);
    for (size_t i = 1; i < all.levels.size(); ++i)
        EXPECT_NEAR(all.levels[i].probability, 1.0 - 0.1 * double(i), 1e-9) << i;
    for (const ContourLevel& level : all.levels)
        EXPECT_EQ(level.color, 0xFF777777u);

    const CPaintRecord record = m.Record([&](QPainter* p) { contours->Paint(p); });
    ASSERT_FALSE(record.polygons.empty());
    for (const CPaintRecord::Polygon& polygon : record.polygons) {
        EXPECT_EQ(polygon.pen.color().rgba(), 0xFF777777u);
        EXPECT_EQ(polygon.pen.widthF(), 0.0);
        EXPECT_EQ(polygon.brush.style(), Qt::NoBrush);
        EXPECT_EQ(polygon.mode, QPaintEngine::OddEvenMode);
    }
}

TEST(MapContours, PositionsAreTruncatedIntoTheirCellAndThoseOffTheGridAreNotCounted)
{
    BuiltMap m;
    ASSERT_TRUE(m.Built());
    auto* contours = m.Plot<CZV_PlotTSNEContours>(CZV_TSNEAllPlots::ContoursName());
    ASSERT_NE(contours, nullptr);
    contours->SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, true, CPropertyManager::kNotifyAlways);
    const struct
    {
        double s;
        int cell;  // -1: not counted
    } cases[] = {{-0.5, 0}, {0.3, 0}, {41.7, 41}, {99.9, 99}, {-1.2, -1}, {100.0, -1}, {130.0, -1}};
    for (const auto& c : cases) {
        m.PlaceMapped(m.Transformed3(true, c.s), m.Transformed3(false, 50.5));
        contours->PrepareData();
        contours->AccumulateEvents();
        ASSERT_TRUE(contours->IsPrepared());
        const ContourLevelSet& all = *contours->GetLevelSets().at(0);
        if (c.cell < 0) {
            EXPECT_EQ(GridSum(all), 0.0) << c.s;
        } else {
            EXPECT_EQ(all.rawRows[c.cell][50], double(kMapped)) << c.s;
        }
    }
}

TEST(MapContours, ColourChangesTraceAgainLineWeightOnlyRepaintsAndNothingWithoutMappedEvents)
{
    BuiltMap m;
    ASSERT_TRUE(m.Built());
    auto* contours = m.Plot<CZV_PlotTSNEContours>(CZV_TSNEAllPlots::ContoursName());
    ASSERT_NE(contours, nullptr);
    contours->SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, true, CPropertyManager::kNotifyAlways);
    const qint32 passes = contours->GetPreparePassCount();
    contours->SetUIntProperty(CZV_PlotTSNEContours::kContourColorKey, 0xFFFF0000u, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(contours->GetPreparePassCount(), passes + 1);
    ASSERT_FALSE(contours->GetLevelSets().at(0)->levels.empty());
    for (const ContourLevel& level : contours->GetLevelSets().at(0)->levels)
        EXPECT_EQ(level.color, 0xFFFF0000u);

    m.canvas->RebuildCache();
    ASSERT_FALSE(m.canvas->IsCacheStale());
    contours->SetIntProperty(CZV_PlotTSNEContours::kLineWeightKey, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(contours->GetPreparePassCount(), passes + 1);
    EXPECT_TRUE(m.canvas->IsCacheStale());
    const CPaintRecord record = m.Record([&](QPainter* p) { contours->Paint(p); });
    ASSERT_FALSE(record.polygons.empty());
    EXPECT_EQ(record.polygons.front().pen.color().rgba(), 0xFFFF0000u);
    // 15 drawing units, in device pixels of the recording.
    EXPECT_GT(record.polygons.front().pen.widthF(), 0.0);

    // A layer without a map graph, then the map without mapped events: nothing is prepared.
    CZV_PlotTSNEContours loose(QStringLiteral("Loose"), QString());
    loose.SetBoolProperty(CZV_PlotTSNEContours::kEnableContoursKey, true, CPropertyManager::kSilent);
    loose.PrepareData();
    EXPECT_FALSE(loose.IsPrepared());
    m.Engine()->YData.Free();
    contours->PrepareData();
    EXPECT_FALSE(contours->IsPrepared());
    EXPECT_TRUE(m.Record([&](QPainter* p) { contours->Paint(p); }).polygons.empty());
}

// --- Group classifications --------------------------------------------------------------------------

TEST(MapGroupClasses, KernelWidthNarrowsWithTheDisplayedRangeWithinTwoToSix)
{
    const struct
    {
        double wx;
        double wy;
        double sd;
    } cases[] = {{50, 100, 5}, {100, 50, 5}, {300, 300, 2}, {0, 0, 6}, {150, 400, 3}, {-100, 20, 6}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(zv::groupclasses::KernelWidth(c.wx, c.wy), c.sd) << c.wx << " " << c.wy;
}

namespace {

// The map library with the current file and two stored files of known points, in cells of the
// 0 .. 100 grid, and the layer enabled.
struct LibraryMap : BuiltMap
{
    CSmartOstrelManager* manager = nullptr;
    CZV_PlotOstrelClassifications* classes = nullptr;
    QList<CSmartOstrelFile*> stored;

    struct Point
    {
        double cx;
        double cy;
    };

    LibraryMap()
    {
        manager = graph ? graph->FindOstrelManager() : nullptr;
        classes = Plot<CZV_PlotOstrelClassifications>(CZV_TSNEAllPlots::ClassesName());
        if (!manager || !classes || !manager->GetAllFiles())
            return;
        // The build left the current file; the two stored files start as copies of it.
        EXPECT_TRUE(manager->AddCurrentFile());
        EXPECT_TRUE(manager->AddCurrentFile());
        stored = manager->GetAllFiles()->GetFiles();
        manager->SetUIntProperty(CSmartOstrelManager::kFileColorKey, 0xFFFF0000u, CPropertyManager::kSilent);
        const quint32 colours[2][2] = {{0xFF00FF00u, 0xFFFFFF00u}, {0xFF0000FFu, 0xFFFF00FFu}};
        for (qint32 i = 0; i < qint32(stored.size()) && i < 2; ++i) {
            stored[i]->SetUIntProperty(CSmartOstrelFile::kFileColorKey, colours[i][0], CPropertyManager::kSilent);
            stored[i]->SetUIntProperty(CSmartOstrelFile::kGroupColorKey, colours[i][1], CPropertyManager::kSilent);
        }
        // The third scale range of the layer is in place before points are placed on it.
        classes->SetBoolProperty(CZV_PlotOstrelClassifications::kEnableClassSystemKey, true,
                                 CPropertyManager::kNotifyAlways);
    }

    bool Ready() const { return Built() && manager && classes && stored.size() == 2; }

    void SetPoints(CArray2D<float>& mapped, const std::vector<Point>& points)
    {
        if (points.empty()) {
            mapped.Free();
            return;
        }
        ASSERT_TRUE(mapped.SetData(qint32(points.size()), 2));
        for (qint32 r = 0; r < qint32(points.size()); ++r) {
            mapped.At(r, 0) = float(Linear3(true, points[size_t(r)].cx));
            mapped.At(r, 1) = float(Linear3(false, points[size_t(r)].cy));
        }
    }
    void SetCurrent(const std::vector<Point>& points)
    {
        SetPoints(manager->MappedData, points);
        ASSERT_TRUE(manager->InputData.SetData(qint32(points.size()), 3));
    }

    void Rebuild()
    {
        classes->PrepareData();
        classes->AccumulateEvents();
        classes->FinishData();
    }
    // The overlay's colour at grid cell (c, r): the image is kept with grid row 0 at the bottom.
    QRgb Cell(int c, int r) const
    {
        const QImage& image = classes->GetOverlayImage();
        return image.isNull() ? 0 : image.pixel(c, image.height() - 1 - r);
    }
};

}  // namespace

TEST(MapGroupClasses, FilesShowTheirFileColoursGroupsOnlyTheStoredFilesInGroupColours)
{
    LibraryMap m;
    ASSERT_TRUE(m.Ready());
    m.SetCurrent({{10.5, 10.5}});
    m.SetPoints(m.stored[0]->MappedData, {{50.5, 50.5}});
    m.SetPoints(m.stored[1]->MappedData, {{80.5, 20.5}});
    const struct
    {
        qint32 mode;
        QRgb current;  // at (10, 10)
        QRgb first;    // at (50, 50)
        QRgb second;   // at (80, 20)
    } cases[] = {{CZV_PlotOstrelClassifications::kShowAllFiles, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu},
                 {CZV_PlotOstrelClassifications::kShowAllGroups, 0u, 0xFFFFFF00u, 0xFFFF00FFu}};
    for (const auto& c : cases) {
        m.classes->SetIntProperty(CZV_PlotOstrelClassifications::kGroupClassModeKey, c.mode,
                                  CPropertyManager::kNotifyAlways);
        ASSERT_TRUE(m.classes->IsPrepared()) << c.mode;
        EXPECT_EQ(m.Cell(10, 10), c.current) << c.mode;
        EXPECT_EQ(m.Cell(50, 50), c.first) << c.mode;
        EXPECT_EQ(m.Cell(80, 20), c.second) << c.mode;
        EXPECT_EQ(qAlpha(m.Cell(30, 70)), 0) << "a cell without points stays clear";
    }
}

TEST(MapGroupClasses, ACellShowsTheCountWeightedMeanOfItsPointsColours)
{
    LibraryMap m;
    ASSERT_TRUE(m.Ready());
    m.SetCurrent({{40.2, 40.2}, {40.5, 40.5}, {40.8, 40.1}});
    m.SetPoints(m.stored[0]->MappedData, {{40.4, 40.6}});
    m.SetPoints(m.stored[1]->MappedData, {});
    m.Rebuild();
    const QRgb mean = m.Cell(40, 40);
    EXPECT_NEAR(qRed(mean), 255 * 3 / 4.0, 1.0);
    EXPECT_NEAR(qGreen(mean), 255 / 4.0, 1.0);
    EXPECT_EQ(qBlue(mean), 0);
    EXPECT_EQ(qAlpha(mean), 255);
}

TEST(MapGroupClasses, NothingWhileOptimisingTransparencyRebuildsTheSameImage)
{
    LibraryMap m;
    ASSERT_TRUE(m.Ready());
    m.SetPoints(m.stored[0]->MappedData, {{50.5, 50.5}, {60.5, 20.5}});
    m.Rebuild();
    ASSERT_TRUE(m.classes->IsPrepared());
    const QImage before = m.classes->GetOverlayImage();
    m.classes->SetIntProperty(CZV_PlotOstrelClassifications::kGroupTransparencyKey, 10, CPropertyManager::kNotifyAlways);
    const QImage after = m.classes->GetOverlayImage();
    EXPECT_NE(after.cacheKey(), before.cacheKey()) << "the overlay was built again";
    EXPECT_EQ(after, before);

    m.graph->EnterOptimizationMode();
    m.Rebuild();
    EXPECT_FALSE(m.classes->IsPrepared());
    const QImage drawn = m.Draw([&](QPainter* p) { m.classes->Paint(p); });
    m.graph->LeaveOptimizationMode();
    EXPECT_TRUE(std::all_of(drawn.constBits(), drawn.constBits() + drawn.sizeInBytes(), [](uchar b) { return b == 0; }));
}

TEST(MapGroupClasses, GridRowZeroIsPaintedAtTheBottomOfTheDataArea)
{
    LibraryMap m;
    ASSERT_TRUE(m.Ready());
    m.SetCurrent({{95.5, 95.5}});
    std::vector<LibraryMap::Point> lowerLeft;
    for (int i = 0; i < 20; ++i)
        lowerLeft.push_back({5.5 + i % 5, 5.5 + i / 5});
    m.SetPoints(m.stored[0]->MappedData, lowerLeft);
    m.SetPoints(m.stored[1]->MappedData, {});
    m.Rebuild();
    const QImage drawn = m.Draw([&](QPainter* p) { m.classes->Paint(p); });
    const int w = drawn.width();
    const int h = drawn.height();
    // Cells 5 .. 9 of 100 from the left and from the bottom.
    EXPECT_EQ(drawn.pixel(int(w * 0.07), int(h * 0.93)), 0xFF00FF00u);
    EXPECT_EQ(qAlpha(drawn.pixel(int(w * 0.07), int(h * 0.07))), 0);
    EXPECT_EQ(drawn.pixel(int(w * 0.955), int(h * 0.045)), 0xFFFF0000u);
}

TEST(MapGroupClasses, WithoutTheManagerADebugLineAndNothingDrawnOlderVersionsReadGroups)
{
    LibraryMap m;
    ASSERT_TRUE(m.Ready());
    static QStringList messages;
    messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context,
                                                                const QString& text) {
        if (context.category && QByteArray(context.category) == "zorvane.debugoutput")
            messages << text;
    });
    delete m.manager;
    m.Rebuild();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("zorvane.debugoutput.debug=false"));
    EXPECT_TRUE(messages.join(QString()).contains(QStringLiteral("CZV_PlotOstrelClassifications::InitPlot: No Ostrel Manager")))
        << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(m.classes->IsPrepared());
    EXPECT_TRUE(m.Record([&](QPainter* p) { m.classes->Paint(p); }).pictures.empty());

    for (const quint16 version : {quint16(0), quint16(1), quint16(3)}) {
        CZV_PlotOstrelClassifications plot(QStringLiteral("Ostrel Class"), QString());
        plot.SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Old"), CPropertyManager::kSilent);
        plot.ConvertPropertiesFromVersion(version);
        EXPECT_EQ(plot.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Groups")) << version;
    }
}

// --- Highlights -------------------------------------------------------------------------------------

namespace {

// Room for the groups the entries test: bits of "RegionStates" and "ClusterStates", 64-bit
// "ClusterIDs".
void WidenStateGroups(CSmartListMode* packet)
{
    for (CRCGroup* bits : {packet->GetRegionStates(), packet->GetClusterStates()})
        if (bits && bits->GetAllocatedColumns() < 8)
            packet->SetGroupType(bits, 8, CRCGroup::kBit);
    if (CRCGroup* ids = packet->GetClusterIDs(); ids && ids->GetAllocatedColumns() < 3)
        packet->SetGroupType(ids, 3, CRCGroup::kUInt64);
}

CDataTransfer Entry(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    CDataTransfer entry;
    for (const auto& [name, value] : values)
        entry.SetArg(QString::fromLatin1(name), value);
    return entry;
}

}  // namespace

TEST(MapHighlightMatch, EachEntrySelectsItsEventsAndTheCellTypeNarrowsAllButTheNodeMatch)
{
    analysistest::AnalysisFixture f;
    constexpr qint32 kRowsUsed = 60;
    std::vector<std::vector<float>> values;
    for (qint32 r = 0; r < kRowsUsed; ++r)
        values.push_back({float(r % 7), 0.0f});
    f.Fill(values);
    CSmartListMode* packet = f.packet;
    WidenStateGroups(packet);
    const qint32 node = f.Column(QStringLiteral("Node IDs"));
    const qint32 cell = f.Column(QStringLiteral("CellType IDs"));
    const qint32 zone = f.Column(QStringLiteral("Zone IDs"));
    const qint32 measured = f.firstMeasurementColumn;
    ASSERT_GE(node, 0);
    ASSERT_GE(cell, 0);
    ASSERT_GE(zone, 0);
    const qint32 region = packet->GetRegionStatesIndex();
    const qint32 clusters = packet->GetClusterStatesIndex();
    const qint32 transformed = packet->GetTransformedIndex();
    {
        CRowColumn::RowTable data = packet->LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 r = 0; r < kRowsUsed; ++r) {
            auto* t = reinterpret_cast<float*>(data[r][transformed]);
            t[node] = float(r % 5);
            t[cell] = float(r % 3);
            t[zone] = float(r % 4);
            reinterpret_cast<quint64*>(data[r][packet->GetClusterIDsIndex()])[1] = r % 6 == 0 ? 77u : 5u;
            CRowColumn::SetBit(packet, data, r, region, 2, r % 2 == 0);
            CRowColumn::SetBit(packet, data, r, clusters, 1, r % 5 == 1);
        }
        packet->UnlockData();
    }

    using Rows = std::function<bool(qint32)>;
    const struct
    {
        const char* what;
        CDataTransfer entry;
        Rows expected;
    } cases[] = {
        {"node 3, any cell type", Entry({{"Group Type", 6}, {"Node Index", 3}, {"Animate CellType ID", 2}}),
         [](qint32 r) { return r % 5 == 3; }},
        {"value 5 of the measurement",
         Entry({{"Group Type", 3}, {"Animate Group ID", transformed}, {"Animation Column", measured},
                {"Animation Value", qint64(5)}}),
         [](qint32 r) { return r % 7 == 5; }},
        {"cluster 77 at offset 1 in zone 2",
         Entry({{"Cluster Based", true}, {"Cluster Offset", 1u}, {"Cluster Value", qint64(77)}, {"Animate ID", 2}}),
         [](qint32 r) { return r % 6 == 0 && r % 4 == 2; }},
        {"region bit 2", Entry({{"Animate Group ID", region}, {"Animate ID", 2}}), [](qint32 r) { return r % 2 == 0; }},
        {"region bit 2 and cluster bit 1",
         Entry({{"Animate Group ID", region}, {"Animate ID", 2}, {"Animate Additional Group ID", clusters},
                {"Animate Additional ID", 1}}),
         [](qint32 r) { return r % 2 == 0 && r % 5 == 1; }},
        {"a second group other than the cluster states is not tested",
         Entry({{"Animate Group ID", region}, {"Animate ID", 2}, {"Animate Additional Group ID", region},
                {"Animate Additional ID", 5}}),
         [](qint32 r) { return r % 2 == 0; }},
        {"no group", Entry({{"Animate Group ID", -1}}), [](qint32) { return false; }},
        {"a bit of a group without bits", Entry({{"Animate Group ID", transformed}, {"Animate ID", 1}}),
         [](qint32) { return false; }},
        {"value 5, cell type 2",
         Entry({{"Group Type", 3}, {"Animate Group ID", transformed}, {"Animation Column", measured},
                {"Animation Value", qint64(5)}, {"Animate CellType ID", 2}}),
         [](qint32 r) { return r % 7 == 5 && r % 3 == 2; }},
        {"cluster, cell type 2",
         Entry({{"Cluster Based", true}, {"Cluster Offset", 1u}, {"Cluster Value", qint64(77)}, {"Animate ID", 2},
                {"Animate CellType ID", 2}}),
         [](qint32 r) { return r % 6 == 0 && r % 4 == 2 && r % 3 == 2; }},
        {"region bit, cell type 2", Entry({{"Animate Group ID", region}, {"Animate ID", 2}, {"Animate CellType ID", 2}}),
         [](qint32 r) { return r % 2 == 0 && r % 3 == 2; }},
        {"two bits, cell type 2",
         Entry({{"Animate Group ID", region}, {"Animate ID", 2}, {"Animate Additional Group ID", clusters},
                {"Animate Additional ID", 1}, {"Animate CellType ID", 2}}),
         [](qint32 r) { return r % 2 == 0 && r % 5 == 1 && r % 3 == 2; }},
    };
    for (const auto& c : cases) {
        const zv::maphighlight::HighlightRule rule = zv::maphighlight::ResolveEntry(c.entry, packet);
        for (qint32 r = 0; r < kRowsUsed; ++r)
            EXPECT_EQ(zv::maphighlight::Matches(rule, r), c.expected(r)) << c.what << ", row " << r;
    }
}

namespace {

// The built map with every mapped event at the middle of the map, in region bit 2, and a dot
// layer drawing into images of the canvas.
struct HighlightMap : BuiltMap
{
    CZV_PlotParamTSNEGraph* dots = nullptr;
    qint32 region = -1;

    HighlightMap()
    {
        dots = graph ? graph->FindMapPlot() : nullptr;
        CSmartListMode* packet = page.model.packet;
        WidenStateGroups(packet);
        region = packet->GetRegionStatesIndex();
        CRowColumn::RowTable data = packet->LockData();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            CRowColumn::SetBit(packet, data, r, region, 2, true);
        packet->UnlockData();
    }

    QImage Dynamic() { return Draw([&](QPainter* p) { dots->PaintDynamic(p); }); }
    static qint32 Count(const QImage& image, QRgb colour)
    {
        qint32 n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
    CDataTransfer RegionEntry(const char* name, QRgb colour, bool command) const
    {
        return Entry({{"Animate On", true}, {"Animate Name", QString::fromLatin1(name)}, {"Animate Group ID", region},
                      {"Animate ID", 2}, {"Animate Color", colour}, {"Animate Command", command}});
    }
    CZV_TreeManager* Registry() const { return dynamic_cast<CZV_TreeManager*>(page.model.document->GetTreeManager()); }
};

}  // namespace

TEST(MapHighlights, ACanvasEntryBlinksBlackAndWhiteARedOneStaysRed)
{
    HighlightMap m;
    ASSERT_TRUE(m.Built());
    ASSERT_NE(m.dots, nullptr);
    CCanvasWidget* canvas = m.host->GetCanvas();
    ASSERT_EQ(canvas, m.page.canvas);
    EXPECT_EQ(m.dots->GetHighlightedDotCount(), 0);
    CDataTransfer black = m.RegionEntry("R1", 0xFF000000u, true);
    canvas->SetAnimation(&black);
    const auto flip = [&](const char* name, bool command) {
        canvas->GetAnimations()->value(QString::fromLatin1(name))->SetArg(QStringLiteral("Animate Command"), command);
    };
    const struct
    {
        bool command;
        QRgb shown;
        QRgb absent;
    } ticks[] = {{true, 0xFF000000u, 0xFFFFFFFFu}, {false, 0xFFFFFFFFu, 0xFF000000u}};
    for (const auto& t : ticks) {
        flip("R1", t.command);
        const QImage image = m.Dynamic();
        EXPECT_EQ(m.dots->GetHighlightedDotCount(), kMapped) << t.command;
        EXPECT_GT(HighlightMap::Count(image, t.shown), 0) << t.command;
        EXPECT_EQ(HighlightMap::Count(image, t.absent), 0) << t.command;
    }
    CDataTransfer off = Entry({{"Animate On", false}, {"Animate Name", QStringLiteral("R1")}});
    canvas->SetAnimation(&off);
    CDataTransfer red = m.RegionEntry("R2", 0xFFFF0000u, true);
    canvas->SetAnimation(&red);
    for (const bool command : {true, false}) {
        flip("R2", command);
        EXPECT_GT(HighlightMap::Count(m.Dynamic(), 0xFFFF0000u), 0) << command;
    }
    // An entry the timer has not yet flagged is not drawn.
    canvas->GetAnimations()->value(QStringLiteral("R2"))->RemoveArg(QStringLiteral("Animate Command"));
    m.Dynamic();
    EXPECT_EQ(m.dots->GetHighlightedDotCount(), 0);
}

TEST(MapHighlights, SelectionModeHidesHighlightsOfUnselectedNodesAndDotsAreTwiceTheDotSize)
{
    HighlightMap m;
    ASSERT_TRUE(m.Built());
    ASSERT_NE(m.dots, nullptr);
    IZV_SummaryMapPage* summary = m.graph->FindSummaryMap();
    ASSERT_NE(summary, nullptr);
    std::vector<CFDNodeTableEntry>& table = summary->GetNodeTable();
    const qint32 nodeColumn = m.page.model.Column(QStringLiteral("Node IDs"));
    std::map<qint32, qint32> perNode;
    for (qint32 row : m.graph->GetPacketRows())
        ++perNode[qint32(m.page.model.Cell(row, nodeColumn))];
    qint32 chosen = -1;
    for (const auto& [node, count] : perNode)
        if (node >= 0 && node < qint32(table.size()) && (chosen < 0 || count > perNode[chosen]))
            chosen = node;
    ASSERT_GE(chosen, 0);
    CDataTransfer entry = Entry({{"Animate On", true}, {"Animate Name", QStringLiteral("Node")}, {"Group Type", 6},
                                 {"Node Index", chosen}, {"Animate Color", 0xFF0000FFu}, {"Animate Command", true}});
    m.host->GetCanvas()->SetAnimation(&entry);
    m.Dynamic();
    EXPECT_EQ(m.dots->GetHighlightedDotCount(), perNode[chosen]);
    m.dots->SetBoolProperty(CZV_PlotParamTSNEGraph::kSelectionModeKey, true, CPropertyManager::kSilent);
    const struct
    {
        bool selected;
        qint32 drawn;
    } cases[] = {{false, 0}, {true, perNode[chosen]}};
    for (const auto& c : cases) {
        for (CFDNodeTableEntry& row : table)
            row.selected = false;
        table[size_t(chosen)].selected = c.selected;
        m.Dynamic();
        EXPECT_EQ(m.dots->GetHighlightedDotCount(), c.drawn) << c.selected;
    }

    // All the node's events at one place: one dot of 2s, a single pixel for s = 0.
    m.PlaceMapped(m.Transformed3(true, 50), m.Transformed3(false, 50));
    const struct
    {
        double points;
        qint32 least;
        qint32 most;
    } sizes[] = {{0.0, 1, 1}, {3.0, 9, 400}};
    for (const auto& s : sizes) {
        m.dots->SetDoubleProperty(CZV_PlotParamTSNEGraph::kDotSizeKey, s.points, CPropertyManager::kSilent);
        const qint32 pixels = HighlightMap::Count(m.Dynamic(), 0xFF0000FFu);
        EXPECT_GE(pixels, s.least) << s.points;
        EXPECT_LE(pixels, s.most) << s.points;
    }
}

TEST(MapHighlights, RegistryEntriesFollowTheBlinkPhaseAndShowWhileTheGraphIsCleanedUp)
{
    HighlightMap m;
    ASSERT_TRUE(m.Built());
    ASSERT_NE(m.dots, nullptr);
    CZV_TreeManager* registry = m.Registry();
    ASSERT_NE(registry, nullptr);
    CDataTransfer entry = m.RegionEntry("R1", 0xFF000000u, false);
    entry.RemoveArg(QStringLiteral("Animate Command"));
    registry->AnimateNodes(&entry);
    ASSERT_EQ(registry->GetAnimations().size(), 1);
    const struct
    {
        qint32 phase;
        bool cleanedUp;
        qint32 drawn;
        QRgb colour;
    } cases[] = {
        {CZV_TreeManager::kBlinkStopped, false, 0, 0},          {CZV_TreeManager::kBlinkOn, false, kMapped, 0xFF000000u},
        {CZV_TreeManager::kBlinkOff, false, kMapped, 0xFFFFFFFFu}, {CZV_TreeManager::kBlinkOff, true, kMapped, 0xFF000000u},
        {CZV_TreeManager::kBlinkStopped, true, 0, 0},
    };
    for (const auto& c : cases) {
        m.graph->OnNotify(registry, CZV_TreeManager::BLINK, c.phase, nullptr);
        ASSERT_EQ(m.graph->GetBlinkPhase(), c.phase);
        if (c.cleanedUp)
            m.graph->CleanUpWidget();
        const QImage image = m.Dynamic();
        if (c.cleanedUp)
            m.graph->RestoreCleanUpWidget();
        EXPECT_EQ(m.dots->GetHighlightedDotCount(), c.drawn) << c.phase << " " << c.cleanedUp;
        if (c.drawn > 0) {
            EXPECT_GT(HighlightMap::Count(image, c.colour), 0) << c.phase << " " << c.cleanedUp;
        }
    }
}
