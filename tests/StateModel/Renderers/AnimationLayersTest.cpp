// The drawing of the animation layers: the one-parameter layer's counts and window lines, the
// two-parameter layer's groups and state vector, and the model graph's groups and marker lines.

#include "StateModel/CanvasObjects/TeachingAnimationFixture.h"
#include "StateModel/Renderers/Graph2PFixture.h"

#include "Graphics/DragObjects/CAxisWidget.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Graphs/ZV_ModelGraph.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/AnimationGroupLayer.h"
#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"
#include "StateModel/Renderers/ZV_PlotGraph2PAnimation.h"
#include "StateModel/Renderers/ZV_PlotModelGraphAnimation.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "support/RecordingPaintDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr qint64 kMarkerMessage = zv::CommandBaseOf(zv::ClassIdOf("CMarkerWidget"));

void MoveMarkers(CZV_CellType* cellType, double low, double high)
{
    for (const auto& [name, position] : {std::pair{QStringLiteral("Low SI"), low}, std::pair{QStringLiteral("High SI"), high}}) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Marker Name"), name);
        packet.SetArg(QStringLiteral("Marker Position"), position);
        cellType->ProcessMessage(nullptr, kMarkerMessage, 0, &packet);
    }
}

// The vertical lines of a record at x (drawing units, within half a unit).
int VerticalLinesAt(const CPaintRecord& record, double x)
{
    return int(std::count_if(record.lines.begin(), record.lines.end(), [x](const CPaintRecord::Line& l) {
        return std::abs(l.line.x1() - l.line.x2()) < 0.5 && std::abs(l.line.x1() - x) < 1.0;
    }));
}

qint32 ColumnOf(CSmartListMode* packet, const char* name)
{
    return CRCGroup::FindChildIndex(packet->GetGroup(packet->GetTransformedIndex()), QString::fromLatin1(name));
}

}  // namespace

// The editors show these texts above the layers' pages; the runs of blanks are part of them.
TEST(AnimationLayers, EachLayerDescribesItsPage)
{
    CZV_PlotGraph1PAnimation oneParameter;
    CZV_PlotGraph2PAnimation twoParameter;
    CZV_PlotParamTSNEGraph ostrel;
    const QString blanks(12, QLatin1Char(' '));
    EXPECT_EQ(oneParameter.GetDescription(),
              QStringLiteral("This set of properties is displayed on the Animation tab of the 1P Histogram's") + blanks +
                  QStringLiteral("Edit Graphics dialog. It contains properties that relate to animation features") +
                  blanks + QStringLiteral("of Zorvane."));
    EXPECT_TRUE(twoParameter.GetDescription().startsWith(
        QStringLiteral("This set of properties appears on the Animation tab in the dialog used") + blanks +
        QStringLiteral("for editing 2P Histograms.")));
    EXPECT_TRUE(twoParameter.GetDescription().endsWith(QStringLiteral("<br><br>") + blanks +
                                                       QStringLiteral("When Animation is enabled for the cell type and "
                                                                      "for this 2P histogram,") +
                                                       blanks + QStringLiteral("the State Vector arrows will also animate.")));
    EXPECT_EQ(ostrel.GetDescription(), QStringLiteral("Responsible for drawing the Ostrel' graphics."));
}

// --- One-parameter layer -------------------------------------------------------------------------

TEST(AnimationLayer1P, CountsAreClampedAndLiveFromInitToClear)
{
    teachingtest::TeachingPage f;
    CZV_PlotGraph1PAnimation* layer = f.HistogramLayer(0);
    ASSERT_NE(layer, nullptr);
    CAxisWidget* axis = f.histograms[0]->GetHostedGraphWidget()->GetYAxisArea();
    ASSERT_NE(axis, nullptr);

    layer->AddCount(5);  // no counts yet
    EXPECT_FALSE(layer->HasCounts());
    EXPECT_TRUE(layer->GetCounts().isEmpty());
    EXPECT_EQ(layer->GetLargestCount(), 0);

    layer->InitCounts();
    ASSERT_TRUE(layer->HasCounts());
    const int channels = f.page.f.profiles[0]->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey);
    ASSERT_EQ(layer->GetCounts().size(), channels);
    EXPECT_EQ(axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 2);
    EXPECT_DOUBLE_EQ(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey), 10.0);
    struct Case
    {
        int index;
        int channel;
    };
    for (const Case& c : {Case{-5, 0}, Case{channels + 40, channels - 1}, Case{7, 7}, Case{7, 7}}) {
        const qint32 before = layer->GetCounts()[c.channel];
        layer->AddCount(c.index);
        EXPECT_EQ(layer->GetCounts()[c.channel], before + 1) << c.index;
    }
    EXPECT_EQ(layer->GetLargestCount(), 2);
    EXPECT_EQ(teachingtest::TeachingPage::Sum(layer->GetCounts()), 4);

    layer->ClearCounts();
    EXPECT_FALSE(layer->HasCounts());
    EXPECT_EQ(layer->GetLargestCount(), 0);
    EXPECT_EQ(axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey), 1);
}

TEST(AnimationLayer1P, WindowLinesAtTheMarkersMeansAndCountsDuringAnalysis)
{
    teachingtest::TeachingPage f;
    CZV_PlotGraph1PAnimation* layer = f.HistogramLayer(0);
    ASSERT_NE(layer, nullptr);
    CPlotsWidget* plots = f.histograms[0]->GetHostedGraphWidget()->GetPlotsWidget();
    const auto record = [&] {
        CRecordingPaintDevice device(plots->size());
        QPainter painter(&device);
        layer->Paint(&painter);
        painter.end();
        return device.engine.record;
    };
    double low = 0, high = 0;
    EXPECT_FALSE(layer->WindowMeans(low, high));  // markers at 0 and 100
    EXPECT_TRUE(record().lines.empty());

    struct Case
    {
        double low;
        double high;
        bool window;
    };
    for (const Case& c : {Case{30, 70, true}, Case{50, 50, false}, Case{0, 100, false}, Case{10, 90, true}}) {
        MoveMarkers(f.page.f.cellType, c.low, c.high);
        EXPECT_EQ(layer->WindowMeans(low, high), c.window) << c.low << "-" << c.high;
        if (!c.window)
            continue;
        // FL1 rises from 20 to 80 along the progression.
        EXPECT_NEAR(low, 20 + 0.6 * c.low, 6.0) << c.low;
        EXPECT_NEAR(high, 20 + 0.6 * c.high, 6.0) << c.high;
        CTransformation* x = plots->GetXTransform().AcquireTransformation();
        const double xLow = double(int(x->TransformedToScale2(low)));
        plots->GetXTransform().ReleaseTransformation();
        EXPECT_EQ(VerticalLinesAt(record(), xLow), 1) << c.low;
    }

    // During an automatic analysis the counts are drawn, the window is not.
    layer->InitCounts();
    layer->AddCount(20);
    const size_t withWindow = record().lines.size();
    f.page.f.model.document->Flags().running = true;
    const CPaintRecord during = record();
    f.page.f.model.document->Flags().running = false;
    EXPECT_EQ(during.lines.size() + 2, withWindow);
    EXPECT_EQ(int(during.lines.size()), layer->GetCounts().size() - 1);
}

// --- Two-parameter layer -------------------------------------------------------------------------

namespace {

struct Layer2P : graph2ptest::Graph2PView
{
    CZV_PlotGraph2PAnimation* layer = nullptr;
    CSmartListMode* packet = nullptr;
    Layer2P()
    {
        layer = PlotNamed<CZV_PlotGraph2PAnimation>(QStringLiteral("Animation"));
        packet = f.cellType->GetModelListModePacket();
        // Room for cluster identifiers, which this model's packet does not carry.
        if (packet && packet->GetClusterIDs() && packet->GetClusterIDs()->GetAllocatedColumns() < 5)
            packet->SetGroupType(packet->GetClusterIDs(), 5, CRCGroup::kUInt64);
    }
    // Writes a float into the transformed column of the rows.
    void WriteTransformed(qint32 column, const std::vector<int>& rows, float value)
    {
        quint8*** data = packet->LockData();
        for (const int r : rows)
            reinterpret_cast<float*>(data[r][packet->GetTransformedIndex()])[column] = value;
        packet->UnlockData();
    }
    void SetBits(qint32 group, qint32 bit, const std::vector<int>& rows)
    {
        quint8*** data = packet->LockData();
        for (qint32 r = 0; r < packet->GetUsedRows(); ++r)
            CRowColumn::SetBit(packet, data, r, group, bit, std::find(rows.begin(), rows.end(), r) != rows.end());
        packet->UnlockData();
    }
    void WriteCluster(qint32 column, const std::vector<int>& rows, quint64 value)
    {
        quint8*** data = packet->LockData();
        for (const int r : rows)
            reinterpret_cast<quint64*>(data[r][packet->GetClusterIDsIndex()])[column] = value;
        packet->UnlockData();
    }
    std::vector<qint32> Members(const CDataTransfer& group)
    {
        CRecordingPaintDevice device(canvas->size());
        QPainter painter(&device);
        layer->PaintAnimationGroup(&painter, group, true);
        painter.end();
        return layer->GetLastMembers();
    }
};

}  // namespace

TEST(AnimationLayer2P, GroupsSelectByEachRule)
{
    Layer2P v;
    ASSERT_NE(v.layer, nullptr);
    ASSERT_NE(v.packet, nullptr);
    v.layer->SetBoolProperty(CZV_PlotGraph2PAnimation::kRestrictToCellTypeKey, false, CPropertyManager::kSilent);
    const std::vector<int> rows{5, 17, 40};
    const qint32 zone = ColumnOf(v.packet, "Zone IDs");
    const qint32 node = ColumnOf(v.packet, "Node IDs");
    ASSERT_GE(zone, 0);
    v.WriteTransformed(zone, rows, 2.0f);
    v.SetBits(v.packet->GetRegionStatesIndex(), 3, rows);
    v.SetBits(v.packet->GetClusterStatesIndex(), 1, {5, 40, 41});
    v.WriteCluster(4, rows, 77);
    v.WriteCluster(4, {41}, 77);  // a cluster member in another stage
    if (node >= 0)
        v.WriteTransformed(node, rows, 9999.0f);

    struct Case
    {
        const char* rule;
        std::vector<std::pair<const char*, QVariant>> entries;
        std::vector<qint32> members;
    };
    const qint32 region = v.packet->GetRegionStatesIndex();
    const qint32 clusters = v.packet->GetClusterIDsIndex();
    std::vector<Case> cases = {
        {"bit", {{"Animate Group ID", region}, {"Animate ID", 3}}, {5, 17, 40}},
        {"bit pair",
         {{"Animate Group ID", region}, {"Animate ID", 3}, {"Animate Additional Group ID", v.packet->GetClusterStatesIndex()},
          {"Animate Additional ID", 1}},
         {5, 40}},
        {"cluster with stage",
         {{"Cluster Based", true}, {"Cluster Offset", 4}, {"Cluster Value", quint64(77)}, {"Animate ID", 2}},
         {5, 17, 40}},
        {"64-bit value with stage",
         {{"Animate Group ID", clusters}, {"Group Type", 7}, {"Animation Column", 4}, {"Animation Value", qint64(77)},
          {"Animate ID", 2}},
         {5, 17, 40}},
        {"column value",
         {{"Animate Group ID", v.packet->GetTransformedIndex()}, {"Group Type", 3}, {"Animation Column", zone},
          {"Animation Value", qint64(2)}},
         {}},
        {"group out of range", {{"Animate Group ID", 999}, {"Animate ID", 3}}, {}},
        {"cluster column out of range",
         {{"Cluster Based", true}, {"Cluster Offset", 500}, {"Cluster Value", quint64(77)}, {"Animate ID", 2}},
         {}},
    };
    if (node >= 0)
        cases.push_back({"node", {{"Node Index", 9999}, {"Group Type", 6}}, {5, 17, 40}});
    for (const Case& c : cases) {
        CDataTransfer group;
        for (const auto& [name, value] : c.entries)
            group.SetArg(QString::fromLatin1(name), value);
        std::vector<qint32> members = v.Members(group);
        if (std::string(c.rule) == "column value") {
            // Every event of stage 2 (the rows written and the model's own).
            EXPECT_TRUE(std::includes(members.begin(), members.end(), rows.begin(), rows.end())) << c.rule;
            continue;
        }
        EXPECT_EQ(members, c.members) << c.rule;
    }
}

TEST(AnimationLayer2P, ColoursLimitsAndTheCellTypeFilter)
{
    struct Colour
    {
        quint32 group;
        bool coloured;
        quint32 shown;
    };
    for (const Colour& c : {Colour{0xFF000000u, true, 0xFF000000u}, Colour{0xFF000000u, false, 0xFFFFFFFFu},
                            Colour{0xFFFF0000u, false, 0xFF000000u}, Colour{0xFFFF0000u, true, 0xFFFF0000u}})
        EXPECT_EQ(CZV_PlotGraph2PAnimation::DotColor(QColor::fromRgba(c.group), c.coloured).rgba(), c.shown);

    Layer2P v;
    const qint32 region = v.packet->GetRegionStatesIndex();
    std::vector<int> all;
    for (int r = 0; r < v.packet->GetUsedRows(); ++r)
        all.push_back(r);
    v.SetBits(region, 2, all);
    CDataTransfer group;
    group.SetArg(QStringLiteral("Animate Group ID"), region);
    group.SetArg(QStringLiteral("Animate ID"), 2);
    const qint32 ids = ColumnOf(v.packet, "CellType IDs");
    const auto idOf = [&](qint32 row) {
        quint8*** data = v.packet->LockData();
        const float id = reinterpret_cast<const float*>(data[row][v.packet->GetTransformedIndex()])[ids];
        v.packet->UnlockData();
        return id;
    };
    v.layer->SetBoolProperty(CZV_PlotGraph2PAnimation::kRestrictToCellTypeKey, true, CPropertyManager::kSilent);
    std::vector<qint32> own = v.Members(group);
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), [&](qint32 r) { return idOf(r) == float(v.f.cellType->GetID()); }));
    v.layer->SetBoolProperty(CZV_PlotGraph2PAnimation::kRestrictToCellTypeKey, false, CPropertyManager::kSilent);
    std::vector<qint32> both = v.Members(group);
    EXPECT_GT(both.size(), own.size());
    EXPECT_TRUE(std::any_of(both.begin(), both.end(), [&](qint32 r) { return idOf(r) == 0.0f; }));
    EXPECT_TRUE(std::includes(both.begin(), both.end(), own.begin(), own.end()));

    struct Limit
    {
        int maxDots;
        size_t drawn;
    };
    for (const Limit& l : {Limit{3, 3}, Limit{1, 1}, Limit{0, 0}}) {
        v.layer->SetIntProperty(CZV_PlotGraph2PAnimation::kMaxDotsKey, l.maxDots, CPropertyManager::kSilent);
        CRecordingPaintDevice device(v.canvas->size());
        QPainter painter(&device);
        const int drawn = v.layer->PaintAnimationGroup(&painter, group, true);
        painter.end();
        EXPECT_EQ(size_t(drawn), l.drawn) << l.maxDots;
    }

    // Stamped in the group's colour on 4097, nothing on 4096.
    v.layer->SetIntProperty(CZV_PlotGraph2PAnimation::kMaxDotsKey, 2000, CPropertyManager::kSilent);
    CDataTransfer on;
    on.SetArg(QStringLiteral("Animate On"), true);
    on.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Region"));
    on.SetArg(QStringLiteral("Animate Group ID"), region);
    on.SetArg(QStringLiteral("Animate ID"), 2);
    on.SetArg(QStringLiteral("Animate Color"), 0xFF00FF00u);
    v.f.cellType->AnimateProgression(&on);
    const auto greenPixels = [&](qint32 phase) {
        v.layer->SetAnimationPhase(phase);
        const QImage image = v.Image([&](QPainter* p) { v.layer->Paint(p); });
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green += image.pixel(x, y) == 0xFF00FF00u;
        return green;
    };
    EXPECT_GT(greenPixels(4097), 20);
    EXPECT_EQ(greenPixels(4096), 0);
    EXPECT_EQ(greenPixels(4098), 0);
}

TEST(AnimationLayer2P, KeptGroupsDrawAsFromScratchOverPhasesAndAfterChanges)
{
    Layer2P v;
    ASSERT_NE(v.layer, nullptr);
    const qint32 region = v.packet->GetRegionStatesIndex();
    std::vector<int> thirds, fifths, sevenths, elevenths;
    for (int r = 0; r < v.packet->GetUsedRows(); ++r) {
        if (r % 3 == 0)
            thirds.push_back(r);
        if (r % 5 == 0)
            fifths.push_back(r);
        if (r % 7 == 0)
            sevenths.push_back(r);
        if (r % 11 == 0)
            elevenths.push_back(r);
    }
    v.SetBits(region, 1, sevenths);
    v.SetBits(region, 2, thirds);
    v.SetBits(region, 3, fifths);
    const auto animate = [&](const char* name, bool on, int bit, quint32 color) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("Animate On"), on);
        packet.SetArg(QStringLiteral("Animate Name"), QString::fromLatin1(name));
        packet.SetArg(QStringLiteral("Animate Group ID"), region);
        packet.SetArg(QStringLiteral("Animate ID"), bit);
        packet.SetArg(QStringLiteral("Animate Color"), color);
        v.f.cellType->AnimateProgression(&packet);
    };
    animate("A", true, 2, 0xFF00FF00u);
    animate("B", true, 3, 0xFFFF0000u);
    const auto image = [&](qint32 phase) {
        v.layer->SetAnimationPhase(phase);
        return v.Image([&](QPainter* p) { v.layer->Paint(p); });
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        qint64 restamps;  // groups stamped again over the step's frames
    };
    const std::vector<Step> steps = {
        {"started", [] {}, 2},
        {"region bits rewritten and the graph refreshed",
         [&] {
             v.SetBits(region, 3, elevenths);
             v.Refresh();
         },
         2},
        {"a translucent group added", [&] { animate("C", true, 1, 0x800000FFu); }, 1},
        {"a group's bit changed", [&] { animate("B", true, 1, 0xFFFF0000u); }, 1},
        {"a group taken away", [&] { animate("A", false, 2, 0); }, 0},
        {"the dot size changed",
         [&] { v.layer->SetDoubleProperty(CZV_PlotGraph2PAnimation::kDotSizeKey, 5.0, CPropertyManager::kSilent); },
         2},
    };
    v.layer->ForgetGroupDots();
    QImage last;
    for (const Step& step : steps) {
        step.change();
        const std::vector<qint32> phases{4097, 4098, 4097, 4096, 4098};
        // The kept frames first, carried over from the last step, then the same from scratch.
        const qint64 before = v.layer->GetGroupRestamps();
        std::vector<QImage> kept;
        for (const qint32 phase : phases)
            kept.push_back(image(phase));
        EXPECT_EQ(v.layer->GetGroupRestamps() - before, step.restamps) << step.what;
        for (size_t i = 0; i < phases.size(); ++i) {
            v.layer->ForgetGroupDots();
            EXPECT_TRUE(kept[i] == image(phases[i])) << step.what << ", phase " << phases[i];
        }
        // Each change shows.
        EXPECT_FALSE(kept[0] == last) << step.what;
        last = kept[0];
    }
}

TEST(AnimationLayer2P, StateVectorArrowsFollowTheMarkersAndBranches)
{
    Layer2P v;
    ASSERT_NE(v.layer, nullptr);
    const auto arrows = [&] {
        CRecordingPaintDevice device(v.canvas->size());
        QPainter painter(&device);
        const int n = v.layer->PaintStateVector(&painter);
        painter.end();
        return std::pair{n, device.engine.record.polygons.size()};
    };
    EXPECT_EQ(arrows().first, 0);  // markers at 0 and 100
    MoveMarkers(v.f.cellType, 20, 80);
    EXPECT_EQ(arrows().first, 1);
    EXPECT_EQ(arrows().second, 1u);
    struct Case
    {
        bool x;
        bool y;
        int drawn;
    };
    CZV_CellTypeParameter* fl1 = v.f.profiles[0];
    CZV_CellTypeParameter* fl2 = v.f.profiles[1];
    for (const Case& c : {Case{true, false, 2}, Case{false, true, 2}, Case{true, true, 4}, Case{false, false, 1}}) {
        fl1->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, c.x, CPropertyManager::kSilent);
        fl2->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, c.y, CPropertyManager::kSilent);
        EXPECT_EQ(arrows().first, c.drawn) << c.x << c.y;
    }
    MoveMarkers(v.f.cellType, 40, 40);
    EXPECT_EQ(arrows().first, 0);
}

// --- Model-graph layer ---------------------------------------------------------------------------

namespace {

struct LayerModel
{
    modelgraphtest::ModelGraphFixture f{3000};
    CZV_ModelGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;
    CZV_PlotModelGraphAnimation* layer = nullptr;
    CSmartListMode* packet = nullptr;
    LayerModel()
    {
        graph = f.Host(new CZV_ModelGraph(nullptr, QStringLiteral("ModelGraph"), QString()), QSize(600, 400));
        canvas = graph->GetPlotsWidget();
        f.Analyse();
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
        canvas->UpdateDataAreaTransforms();
        layer = dynamic_cast<CZV_PlotModelGraphAnimation*>(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Animation")));
        packet = f.cellType->GetModelListModePacket();
    }
    CPaintRecord Record(const std::function<void(QPainter*)>& paint)
    {
        CRecordingPaintDevice device(canvas->size());
        QPainter painter(&device);
        paint(&painter);
        painter.end();
        return device.engine.record;
    }
};

}  // namespace

TEST(AnimationLayerModel, FirstThousandMembersOfTheChosenCellType)
{
    LayerModel v;
    ASSERT_NE(v.layer, nullptr);
    ASSERT_NE(v.packet, nullptr);
    const qint32 region = v.packet->GetRegionStatesIndex();
    quint8*** data = v.packet->LockData();
    for (qint32 r = 0; r < v.packet->GetUsedRows(); ++r)
        CRowColumn::SetBit(v.packet, data, r, region, 0, true);
    v.packet->UnlockData();
    const qint32 ids = ColumnOf(v.packet, "CellType IDs");
    struct Case
    {
        const char* name;
        bool withId;
        int id;  // -1: the cell type's own
    };
    for (const Case& c : {Case{"own", false, -1}, Case{"unclassified", true, 0}}) {
        CDataTransfer group;
        group.SetArg(QStringLiteral("Animate Group ID"), region);
        group.SetArg(QStringLiteral("Animate ID"), 0);
        if (c.withId)
            group.SetArg(QStringLiteral("Animate CellType ID"), c.id);
        v.Record([&](QPainter* p) { v.layer->PaintAnimationGroup(p, group, true); });
        const std::vector<qint32>& members = v.layer->GetLastMembers();
        const float wanted = c.id < 0 ? float(v.f.cellType->GetID()) : float(c.id);
        // Every member carries the identifier; the rows before the last member that carry it are
        // all members (the first ones in row order).
        data = v.packet->LockData();
        std::vector<qint32> expected;
        for (qint32 r = 0; r < v.packet->GetUsedRows() && expected.size() < 1000; ++r)
            if (reinterpret_cast<const float*>(data[r][v.packet->GetTransformedIndex()])[ids] == wanted)
                expected.push_back(r);
        v.packet->UnlockData();
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(members, expected) << c.name;
        if (c.id < 0) {
            EXPECT_EQ(members.size(), 1000u);  // more than 1000 of the cell type's events
        }
    }
}

TEST(AnimationLayerModel, MarkerLinesAtTheMarkersOnTheStateRange)
{
    LayerModel v;
    ASSERT_NE(v.layer, nullptr);
    CTransformation* x = v.canvas->GetXTransform().AcquireTransformation();
    const auto at = [&](double value) { return double(int(x->LinearToScale2(value))); };
    QList<double> lines;
    v.Record([&](QPainter* p) { lines = v.layer->PaintMarkerLines(p); });
    EXPECT_EQ(lines, (QList<double>{at(0), at(v.f.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey))}));

    MoveMarkers(v.f.cellType, 25, 60);
    v.f.cellType->SetDoubleProperty(CZV_CellType::kStateDynamicRangeKey, 200.0, CPropertyManager::kSilent);
    v.Record([&](QPainter* p) { lines = v.layer->PaintMarkerLines(p); });
    EXPECT_EQ(lines, (QList<double>{at(50), at(120)}));
    v.canvas->GetXTransform().ReleaseTransformation();

    // Nothing during an automatic analysis.
    EXPECT_FALSE(v.Record([&](QPainter* p) { v.layer->Paint(p); }).lines.empty());
    v.f.model.document->Flags().running = true;
    EXPECT_TRUE(v.Record([&](QPainter* p) { v.layer->Paint(p); }).lines.empty());
    v.f.model.document->Flags().running = false;
}

TEST(AnimationLayerModel, KeptGroupsDrawAsFromScratchOverPhasesAndAfterARefresh)
{
    LayerModel v;
    ASSERT_NE(v.layer, nullptr);
    const qint32 region = v.packet->GetRegionStatesIndex();
    const auto setBit = [&](int every) {
        quint8*** data = v.packet->LockData();
        for (qint32 r = 0; r < v.packet->GetUsedRows(); ++r)
            CRowColumn::SetBit(v.packet, data, r, region, 0, r % every == 0);
        v.packet->UnlockData();
    };
    setBit(2);
    CDataTransfer on;
    on.SetArg(QStringLiteral("Animate On"), true);
    on.SetArg(QStringLiteral("Animate Name"), QStringLiteral("Region"));
    on.SetArg(QStringLiteral("Animate Group ID"), region);
    on.SetArg(QStringLiteral("Animate ID"), 0);
    on.SetArg(QStringLiteral("Animate Color"), 0xFF00C000u);
    v.f.cellType->AnimateProgression(&on);
    const auto image = [&](qint32 phase) {
        v.graph->OnNotify(nullptr, CZV_ModelGraph::CELL_TYPE_ANIMATION, phase, nullptr);
        QImage image(v.canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        v.canvas->PreparePainter(&painter);
        v.layer->Paint(&painter);
        painter.end();
        return image;
    };
    QImage last;
    for (const int every : {2, 5}) {
        if (every != 2) {
            setBit(every);
            v.graph->RefreshPlotData();
        }
        const qint64 before = v.layer->GetGroupRestamps();
        std::vector<QImage> kept;
        for (const qint32 phase : {4097, 4098, 4097})
            kept.push_back(image(phase));
        EXPECT_EQ(v.layer->GetGroupRestamps() - before, 1) << every;
        int i = 0;
        for (const qint32 phase : {4097, 4098, 4097}) {
            v.layer->ForgetGroupDots();
            EXPECT_TRUE(kept[size_t(i++)] == image(phase)) << every << ", phase " << phase;
        }
        EXPECT_FALSE(kept[0] == kept[1]) << every;  // the phases show
        EXPECT_FALSE(kept[0] == last) << every;     // and the refresh
        last = kept[0];
    }
}
