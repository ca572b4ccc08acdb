// The Halvex graph of a cell type over 1 000 000 classified events, five stages and six included
// measurements (ProgressionModel), hosted on the cell type's canvas with a plots canvas of
// 700 x 700 pixels.  ZORVANE_BENCH_EVENTS sets another count of events.
//
// BM_HalvexGraphRefresh: ours is the graph's three data passes (prepare, accumulate, finish) and
// the paint of its layers into a 700 x 700 image.  The reference is the plain limit of the same
// work: one loop over the rows that classes the six measurements against the same normal-range
// limits, counts the codes per stage and writes them into the same column, followed by the plain
// painter loop below.  "differing" counts the stages whose event totals differ between the two
// loops (0 when they agree).  Aims: ratio 2, "ours_ms" 60 ms on one core.
//
// BM_HalvexGraphRepaint: the layers alone (pies with their rings and labels, stage bands,
// boundaries, key) against a plain QPainter loop that draws the same pies (one pie per ring),
// labels, bands and key into an image of that size.  Aims: ratio 2, "ours_ms" 16 ms.
//
// The repaint also has bench/reference_halvex_graph.py (/usr/bin/python3) draw the same pies with
// matplotlib, nested rings by wedge width in a grid of axes, with Agg at 700 x 700 pixels:
// "matplotlib_ms" and "matplotlib_over_ours" (aim 10).  The refresh is timed by the wall clock,
// as the graph's event pass may spread over the workers of the "Parallel Processing" choice.

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CDataTransfer.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"
#include "StateModel/Graphs/ZV_HalvexAllPlots.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include "BenchRounds.h"
#include "ProgressionModel.h"
#include "SharedUntilApplicationEnds.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

const int kEvents = zvbench::BenchEvents(1000000);
constexpr int kMeasurements = 6;
constexpr int kSide = 700;
constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));

double Mean(int m, double s)
{
    const double t = s / 100.0;
    switch (m % 3) {
    case 0: return 20 + 50 * t + m;
    case 1: return 70 - 40 * t + m;
    default: return 40 + 20 * std::sin(3.0 * t + m);
    }
}

// The application with the colour palette and the information the graph's layers ask for.
class CGraphBenchApplication : public zvbench::CBenchApplication
{
public:
    CGraphBenchApplication()
    {
        palette = new CColorPalette(QStringLiteral("Color Palette"), QString());
        AddChild(palette);
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        AddChild(information);
    }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && (id == kApplicationBase + 9 || id == kApplicationBase + 5)) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(id == kApplicationBase + 9
                                                                          ? static_cast<CCommonInterface*>(palette)
                                                                          : static_cast<CCommonInterface*>(information)));
            return true;
        }
        return zvbench::CBenchApplication::ProcessRequest(sender, id, packet);
    }
    CColorPalette* palette = nullptr;
    CAllInformation* information = nullptr;
};

struct GraphModel
{
    GraphModel()
    {
        QStringList names;
        for (int m = 0; m < kMeasurements; ++m)
            names << QStringLiteral("M%1").arg(m);
        model = zvbench::BuildProgressionModel(application, kEvents, names, &Mean, 29, {0, 20, 40, 60, 80, 100});
        // The host's cluster ID and its column, made the way the host finds them (no new layout of
        // the packet's groups, which would drop the measurements the model wrote straight in).
        if (CClusterIDGroup* group = CZV_DragHalvexGraph::ClusterGroupOf(application.engine))
            group->AddClusterID(QStringLiteral("HalvexID1"));
        CRCGroup* ids = model.packet->GetClusterIDs();
        ids->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, 1, CPropertyManager::kNotifyAlways);
        ids->SetNumberOfColumns(1);
        ids->RenameColumn(0, QStringLiteral("HalvexID1"));
        if (model.packet->LockData())
            model.packet->UnlockData();
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        model.cellType->AddChild(canvas);
        canvas->resize(900, 900);
        host = new CZV_DragHalvexGraph(QStringLiteral("HalvexGraph"), QString());
        host->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, model.cellType->GetName(),
                                CPropertyManager::kSilent);
        host->SetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey, QStringLiteral("HalvexID1"),
                                CPropertyManager::kSilent);
        host->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(0, 0, 860, 860)));
        canvas->AddDragWidget(host, false);
        graph = dynamic_cast<CZV_HalvexGraph*>(host->GetHostedGraph());
        if (!graph || !graph->GetHalvexOptions() || !graph->GetPlotsWidget())
            return;
        CZV_HalvexAllPlots* options = graph->GetHalvexOptions();
        options->SetBoolProperty(CZV_HalvexAllPlots::kHalvexFirstTimeKey, false, CPropertyManager::kSilent);
        graph->RescaleAxes();
        for (qint32 i = 0; i < options->GetChildCount(); ++i)
            options->GetChildAt(i)->SetBoolProperty(CZV_PlotParamHalvexGraph::kPlotHalvexEnableKey, true,
                                                    CPropertyManager::kSilent);
        graph->GetPlotsWidget()->resize(kSide, kSide);
        Refresh();
    }
    void Refresh()
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }
    // The layers into the image, as the plots canvas paints them, in thousandths of an inch.
    void Paint(QImage& image)
    {
        CPlotsWidget* plots = graph->GetPlotsWidget();
        CZV_HalvexAllPlots* options = graph->GetHalvexOptions();
        image.fill(Qt::white);
        QPainter painter(&image);
        plots->PreparePainter(&painter);
        options->PaintBackground(&painter);
        options->PaintForeground(&painter);
        options->PaintLast(&painter);
    }
    bool Ready() const { return graph && graph->IsDataReady() && graph->GetClusterOffset() >= 0; }

    CGraphBenchApplication application;
    zvbench::ProgressionModel model;
    CCanvasWidget* canvas = nullptr;
    CZV_DragHalvexGraph* host = nullptr;
    CZV_HalvexGraph* graph = nullptr;
};

GraphModel& Shared() { return zvbench::SharedUntilApplicationEnds<GraphModel>(); }

// The plain loop over the rows: the same measurements, limits, stages and column.
struct PlainCounts
{
    explicit PlainCounts(GraphModel& g)
    {
        CZV_CellType* cellType = g.model.cellType;
        resolution = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
        const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        toRow = range > 0 ? resolution / range : 1.0;
        for (CDumbObject* child : g.graph->GetAllIncludedParameters()->GetChildren()) {
            auto* ip = dynamic_cast<CZV_HalvexIncludedParameter*>(child);
            CZV_CellTypeParameter* profile = ip ? ip->GetProfile() : nullptr;
            if (!profile || !ip->IsIncludeEnabled())
                continue;
            columns.push_back(ip->GetColumn());
            const qint32 group = profile->GetDoubleStateDataColumn();
            CRowColumn::RowTable rows = profile->LockDistributions();
            for (qint32 s = 0; s < resolution; ++s) {
                const auto* d = rows ? reinterpret_cast<const double*>(rows[s][group]) : nullptr;
                limits.push_back(d ? d[18] : 0);
                limits.push_back(d ? d[19] : 0);
            }
            profile->UnlockDistributions();
        }
        const CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
        for (qint32 i = 1; i < stages->GetChildCount(); ++i) {
            const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            starts.push_back(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey) * toRow);
            ends.push_back(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey) * toRow);
        }
        codes = 1;
        for (size_t m = 0; m < columns.size(); ++m)
            codes *= 3;
        packet = g.model.packet;
        stateColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("StateIndex"));
        typeColumn = CRCGroup::FindChildIndex(packet->GetTransformed(), QStringLiteral("CellType IDs"));
        id = cellType->GetID();
        counts.assign(size_t(starts.size() + 1) * size_t(codes), 0);
    }
    void Run()
    {
        std::fill(counts.begin(), counts.end(), 0u);
        CRowColumn::RowTable rows = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        const qint32 c = packet->GetClusterIDsIndex();
        const int m = int(columns.size());
        const int stages = int(starts.size());
        for (int r = 0; r < kEvents; ++r) {
            const float* v = reinterpret_cast<const float*>(rows[r][t]);
            if (int(v[typeColumn]) != id)
                continue;
            double position = std::clamp(double(v[stateColumn]) * toRow, 0.0, double(resolution));
            const int row = std::min(int(position), resolution - 1);
            int stage = 0;
            for (int s = 0; s < stages; ++s)
                if (position >= starts[size_t(s)] && position < ends[size_t(s)]) {
                    stage = s + 1;
                    break;
                }
            std::uint64_t code = 0, weight = 1;
            const double* lim = limits.data() + size_t(row) * 2;
            for (int k = 0; k < m; ++k, weight *= 3) {
                const double value = v[columns[size_t(k)]];
                const double* l = lim + size_t(k) * size_t(resolution) * 2;
                code += (l[0] > value ? 1 : value > l[1] ? 2 : 0) * weight;
            }
            ++counts[size_t(stage) * size_t(codes) + code];
            ++counts[code];
            reinterpret_cast<std::uint64_t*>(rows[r][c])[0] = code;
        }
        packet->UnlockData();
    }
    double StageEvents(int stage) const
    {
        double sum = 0;
        for (int k = 0; k < codes; ++k)
            sum += counts[size_t(stage) * size_t(codes) + size_t(k)];
        return sum;
    }

    CSmartListMode* packet = nullptr;
    std::vector<int> columns;
    std::vector<double> limits;  // per measurement: resolution x (low, high)
    std::vector<double> starts, ends;
    std::vector<std::uint32_t> counts;
    int resolution = 100, codes = 1, stateColumn = 0, typeColumn = 0, id = 0;
    double toRow = 1.0;
};

// The plain painter loop: the same pies (one sector per ring of each statistic), labels, bands
// and key in the same places, without any of the graph's look-ups.
struct PlainPies
{
    struct Ring
    {
        QRectF rect;
        int start;
        int span;
        QBrush brush;
    };
    explicit PlainPies(GraphModel& g)
    {
        CZV_HalvexGraph* graph = g.graph;
        CPlotsWidget* plots = graph->GetPlotsWidget();
        plots->UpdateDataAreaTransforms();
        CTransformation* x = plots->GetXTransform().AcquireTransformation();
        CTransformation* y = plots->GetYTransform().AcquireTransformation();
        const double cw = std::abs(x->LinearToScale2(1) - x->LinearToScale2(0));
        const double ch = std::abs(y->LinearToScale2(1) - y->LinearToScale2(0));
        const CZV_HalvexAllIncludedParameters* included = graph->GetAllIncludedParameters();
        qint32 a = 0;
        for (CDumbObject* child : graph->GetAllZones()->GetChildren()) {
            auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
            if (!zone || !zone->active)
                continue;
            bands.push_back({QRectF(x->LinearToScale2(a), y->TransformedToScale2(y->maxTransform), cw, 200),
                             zone->GetStringProperty(CDumbObject::kUserNameKey)});
            ++a;
            for (qint32 d = 1; d < zone->GetChildCount(); ++d) {
                const CZV_HalvexDegree* degree = zone->GetDegreeAt(d);
                const double diameter = std::sqrt(std::max(0.0, degree->scale)) * std::min(cw, ch) * 0.5;
                const QPointF centre(x->LinearToScale2(degree->midX), y->LinearToScale2(degree->midY));
                double total = 0;
                for (qint32 i = 0; i < degree->GetChildCount(); ++i)
                    if (const CZV_HalvexStat* s = degree->GetStatAt(i); s->percentOfDegree > 0.01)
                        total += s->percentOfDegree;
                double angle = 90 * 16;
                int labelled = 0;
                for (qint32 i = 0; i < degree->GetChildCount() && total > 0; ++i) {
                    const CZV_HalvexStat* s = degree->GetStatAt(i);
                    const CZV_HalvexCombination* record = included->FindCombination(d, s->combinationKey);
                    if (s->percentOfDegree <= 0.01 || !record || record->markers.empty())
                        continue;
                    const int span = -int(s->percentOfDegree / total * 360 * 16);
                    const double n = double(record->markers.size());
                    for (size_t k = 0; k < record->markers.size(); ++k) {
                        const double r = diameter / 2 * (1 - k / n);
                        const auto& marker = record->markers[k];
                        rings.push_back({QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), int(angle), span,
                                         QBrush(QColor::fromRgb(marker.colour | 0xFF000000u),
                                                marker.high ? Qt::SolidPattern : Qt::DiagCrossPattern)});
                    }
                    if (labelled++ < 5)
                        labels.push_back({QPointF(centre.x() + diameter, centre.y() + 150 * labelled),
                                          record->letters + QStringLiteral(" 1.234%")});
                    angle += span;
                }
            }
        }
        key = QRectF(x->lowScale2, y->lowScale2 - 400, x->highScale2 - x->lowScale2, 400);
        plots->GetXTransform().ReleaseTransformation();
        plots->GetYTransform().ReleaseTransformation();
        scale = plots->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey) / 1000.0;
        font = graph->GetHalvexOptions()->GetFontProperty(CZV_HalvexAllPlots::kHalvexKeyLabelFontKey);
        font.setPixelSize(138);
    }
    void Paint(QImage& image) const
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 13));
        for (const Ring& ring : rings) {
            painter.setBrush(ring.brush);
            painter.drawPie(ring.rect, ring.start, ring.span);
        }
        for (const auto& [at, text] : labels)
            painter.drawText(at, text);
        for (const auto& [rect, text] : bands) {
            painter.setBrush(Qt::yellow);
            painter.drawRect(rect);
            painter.drawText(rect, Qt::AlignCenter, text);
        }
        painter.setBrush(Qt::white);
        painter.drawRect(key);
        for (int m = 0; m < kMeasurements; ++m) {
            const double left = key.left() + m * key.width() / (kMeasurements + 1);
            painter.drawPolygon(QPolygonF({QPointF(left, key.bottom()), QPointF(left + 200, key.bottom()),
                                           QPointF(left + 100, key.top())}));
            painter.drawText(QPointF(left + 300, key.center().y()), QStringLiteral("M%1").arg(m));
        }
    }
    std::vector<Ring> rings;
    std::vector<std::pair<QPointF, QString>> labels;
    std::vector<std::pair<QRectF, QString>> bands;
    QRectF key;
    QFont font;
    double scale = 0.096;
};

// The pies as bench/reference_halvex_graph.py reads them; the median seconds of its drawing, or
// a negative value without /usr/bin/python3 and matplotlib.
double MatplotlibSeconds(GraphModel& g)
{
    CZV_HalvexGraph* graph = g.graph;
    const CZV_HalvexAllIncludedParameters* included = graph->GetAllIncludedParameters();
    QJsonArray pies;
    qint32 column = 0;
    for (CDumbObject* child : graph->GetAllZones()->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        if (!zone || !zone->active)
            continue;
        for (qint32 d = 1; d < zone->GetChildCount(); ++d) {
            const CZV_HalvexDegree* degree = zone->GetDegreeAt(d);
            QJsonArray slices;
            for (qint32 i = 0; i < degree->GetChildCount(); ++i) {
                const CZV_HalvexStat* s = degree->GetStatAt(i);
                const CZV_HalvexCombination* record = included->FindCombination(d, s->combinationKey);
                if (s->percentOfDegree <= 0.01 || !record || record->markers.empty())
                    continue;
                QJsonArray rings;
                for (const auto& marker : record->markers)
                    rings.append(QColor::fromRgb(marker.colour | 0xFF000000u).name());
                slices.append(QJsonObject{{"value", s->percentOfDegree}, {"rings", rings},
                                          {"label", slices.size() < 5 ? record->letters : QString()}});
            }
            if (!slices.isEmpty())
                pies.append(QJsonObject{{"column", column}, {"row", d - 1},
                                        {"diameter", std::sqrt(std::max(0.0, degree->scale))}, {"slices", slices}});
        }
        ++column;
    }
    const QJsonObject meta{{"columns", column},
                           {"rows", graph->GetAllIncludedParameters()->CountEnabled()},
                           {"pies", pies},
                           {"repeats", 5}};
    const QString path = QDir::temp().filePath(QStringLiteral("zorvane_halvex_pies.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(QJsonDocument(meta).toJson());
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ZORVANE_BENCH_SOURCE_DIR "/reference_halvex_graph.py"), path});
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

void Refresh(benchmark::State& state)
{
    GraphModel& g = Shared();
    if (!g.Ready()) {
        state.SkipWithError("the Halvex graph did not refresh");
        return;
    }
    PlainCounts plain(g);
    PlainPies pies(g);
    QImage ours(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    QImage reference(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    plain.Run();
    // The stages whose event totals differ between the graph's pass and the plain loop.
    const CZV_HalvexAllZones* zones = g.graph->GetAllZones();
    std::int64_t differing = 0;
    for (int s = 1; s < zones->GetChildCount() && s <= int(plain.starts.size()); ++s) {
        double events = 0;
        for (qint32 d = 0; d < zones->GetZoneAt(s)->GetChildCount(); ++d)
            events += zones->GetZoneAt(s)->GetDegreeAt(d)->events;
        differing += std::abs(events - plain.StageEvents(s)) > 0.5;
    }
    const auto oursCall = [&] {
        g.Refresh();
        g.Paint(ours);
    };
    const auto plainCall = [&] {
        plain.Run();
        pies.Paint(reference);
    };
    // By the wall clock: the graph's event pass may use the workers of the "Parallel Processing"
    // choice, which the calling thread's processor time would leave out.
    zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, oursCall, plainCall, 0.2);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["differing"] = double(differing);
    state.counters["ours_ms_aim"] = 60;
}

void Repaint(benchmark::State& state)
{
    GraphModel& g = Shared();
    if (!g.Ready()) {
        state.SkipWithError("the Halvex graph did not refresh");
        return;
    }
    PlainPies pies(g);
    QImage ours(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    QImage reference(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    const auto oursCall = [&] { g.Paint(ours); };
    const auto plainCall = [&] { pies.Paint(reference); };
    zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, oursCall, plainCall, 0.1);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["rings"] = double(pies.rings.size());
    state.counters["ours_ms_aim"] = 16;
    const double matplotlib = MatplotlibSeconds(g);
    state.counters["matplotlib_ms"] = matplotlib > 0 ? matplotlib * 1e3 : -1;
    if (matplotlib > 0) {
        state.counters["matplotlib_over_ours"] = matplotlib / rounds.Figures().oursSeconds;
        state.counters["matplotlib_aim"] = 10;
    }
}

}  // namespace

static void BM_HalvexGraphRefresh(benchmark::State& state) { Refresh(state); }
static void BM_HalvexGraphRepaint(benchmark::State& state) { Repaint(state); }

BENCHMARK(BM_HalvexGraphRefresh)->Apply(zvbench::Rounds<>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalvexGraphRepaint)->Apply(zvbench::Rounds<>)->Unit(benchmark::kMillisecond);
