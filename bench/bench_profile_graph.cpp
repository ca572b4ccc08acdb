// The expression-profile graph at work, in interleaved rounds (BenchRounds.h) beside a plain loop:
//
// - ProfileGraphRefresh/0: a refresh of the graph of an analysed cell type over 1 000 000 events
//   (one cell type, two profiles, 100 states; a 512 x 512 data area at 96 dots per inch) with its
//   default layers, and the rebuild of the plots canvas's cached image: the passes of every plot
//   (dots counted and sampled, the means written into the profile), the rescale and the paint of
//   the static layers.  The reference bins the same two columns of the same events (those of the
//   graph's cell type; "binned" counts them) into the same 512 x 512 pixel counts and writes the
//   same image from them.  Aim 2 (and 30 ms).
// - ProfileGraphRefresh/1: the same with the probability surface and the contours on; the
//   reference also bins the events into the 100 x 100 grid the contours count.
// - ProfileEventPass/k: the layers' shared event pass alone over the same rows, against the same
//   plain loop as /0: /0 counts the identifiers up to the cell type's, /1 also samples 10 000 dots
//   of each (the dots' default request), /2 also bins the contour grid of the cell type and takes
//   the bounds of its events.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_ParameterGraph.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/ProfileEventPass.h"
#include "StateModel/Renderers/ZV_PlotCTParamContours.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kEvents = 1000000;
constexpr int kArea = 512;

class ProfileGraphSetUp
{
public:
    ProfileGraphSetUp()
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        m_application.AddChild(document);
        document->SetClassificationWorkers(1);
        packet = document->GetCurrentPacket();
        CRCGroup* transformed = packet->GetTransformed();
        first = transformed->GetChildCount();
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + 2, CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + 2);
        packet->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kEvents, CPropertyManager::kSilent);
        for (int c = 0; c < 2; ++c) {
            const QString name = QStringLiteral("M%1").arg(c);
            transformed->RenameColumn(first + c, name);
            CCommonParameter* entry = m_application.database->FindOrCreateParameter(name, name);
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, first + c, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 101, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
        }
        packet->PerformMemoryAllocations();
        std::mt19937 generator(5);
        std::uniform_real_distribution<double> along(0.0, 100.0), anywhere(0.0, 99.0);
        std::normal_distribution<double> noise(0.0, 4.0);
        CRowColumn::RowTable data = packet->LockData();
        const qint32 t = packet->GetTransformedIndex();
        for (int r = 0; r < kEvents; ++r) {
            auto* v = reinterpret_cast<float*>(data[r][t]) + first;
            if (r % 10 == 9) {
                v[0] = float(anywhere(generator));
                v[1] = float(anywhere(generator));
                continue;
            }
            const double s = along(generator);
            v[0] = float(std::clamp(20 + 0.6 * s + noise(generator), 0.0, 100.0));
            v[1] = float(std::clamp(70 - 0.4 * s + noise(generator), 0.0, 100.0));
        }
        packet->SetUsedRows(kEvents);
        packet->UnlockData();
        cellType = document->AddNewCellType(QStringLiteral("Blasts"));
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
        cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, 0.001, CPropertyManager::kSilent);
        for (int c = 0; c < 2; ++c) {
            const QString name = QStringLiteral("M%1").arg(c);
            auto* profile = new CZV_CellTypeParameter(name, name);
            cellType->GetAllCellTypeParameters()->AddChild(profile);
            for (int p = 0; p < 3; ++p) {
                const double s = 50.0 * p;
                profile->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(
                    QStringLiteral("P%1").arg(p), c == 0 ? 20 + 0.6 * s : 70 - 0.4 * s, s, 4.0));
            }
            profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
            profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
        }
        document->Flags().updateInformation = false;
        document->Analyze();

        graph = new CZV_ParameterGraph(nullptr, QStringLiteral("ParamGraph"), QString());
        graph->SetCellType(cellType);
        graph->SetModelDocument(document);
        m_application.AddChild(graph);
        canvas = graph->GetPlotsWidget();
        canvas->SetIntProperty(zv::canvas::kCanvasXScreenDPIKey, 96, CPropertyManager::kSilent);
        canvas->SetIntProperty(zv::canvas::kCanvasYScreenDPIKey, 96, CPropertyManager::kSilent);
        graph->ChangeParameter(0);
        graph->resize(kArea + 120, kArea + 80);
        graph->show();
        QCoreApplication::processEvents();
        canvas->setFixedSize(kArea, kArea);
        QCoreApplication::processEvents();
        stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
        idColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    }

    void Enable(bool surfaceAndContours)
    {
        auto* surface = dynamic_cast<CZV_PlotCTParamSurface*>(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Surface")));
        auto* contours =
            dynamic_cast<CZV_PlotCTParamContours*>(CGraphWidget::FindPlotByName(canvas, QStringLiteral("Contours")));
        surface->SetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey, surfaceAndContours, CPropertyManager::kSilent);
        contours->SetBoolProperty(CZV_PlotCTParamContours::kEnableContoursKey, surfaceAndContours,
                                  CPropertyManager::kSilent);
    }

    void Refresh()
    {
        graph->RefreshGraph();
        canvas->RebuildCache();
    }

    CZV_CellTypeMap* document = nullptr;
    CSmartListMode* packet = nullptr;
    CZV_CellType* cellType = nullptr;
    CZV_ParameterGraph* graph = nullptr;
    CPlotsWidget* canvas = nullptr;
    qint32 first = 0;
    qint32 stateColumn = -1;
    qint32 idColumn = -1;

private:
    zvbench::CBenchApplication m_application;
};

// The plain loop: the cell type's events binned by state and measurement into pixel counts (and
// the 100 x 100 contour grid when asked), then the image written from the counts.
struct PlainRefresh
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;
    qint32 rows = 0;
    qint32 stateColumn = 0;
    qint32 idColumn = 0;
    qint32 valueColumn = 0;
    float cellTypeId = 0;  // the graph's cell type: its place in the model's list, plus 1
    bool grid = false;
    std::vector<quint32> counts = std::vector<quint32>(size_t(kArea) * kArea);
    std::vector<quint32> cells = std::vector<quint32>(100 * 100);
    QImage image = QImage(kArea, kArea, QImage::Format_ARGB32_Premultiplied);

    void operator()()
    {
        std::fill(counts.begin(), counts.end(), 0u);
        if (grid)
            std::fill(cells.begin(), cells.end(), 0u);
        const float sx = float(kArea) / 100.0f;
        for (qint32 r = 0; r < rows; ++r) {
            const auto* v = reinterpret_cast<const float*>(row0 + qsizetype(r) * stride);
            if (v[idColumn] != cellTypeId)
                continue;
            const int x = int(v[stateColumn] * sx);
            const int y = kArea - 1 - int(v[valueColumn] * sx);
            if (unsigned(x) < unsigned(kArea) && unsigned(y) < unsigned(kArea))
                ++counts[size_t(y) * kArea + size_t(x)];
            if (grid) {
                const int gx = int(v[stateColumn] * 0.99f);
                const int gy = int(v[valueColumn] * 0.99f);
                if (unsigned(gx) < 100u && unsigned(gy) < 100u)
                    ++cells[size_t(gx) * 100 + size_t(gy)];
            }
        }
        for (int y = 0; y < kArea; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const quint32* c = counts.data() + size_t(y) * kArea;
            for (int x = 0; x < kArea; ++x)
                line[x] = c[x] ? 0xFF4060E0u : 0xFFFFFFFFu;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
};

// The plain loop over the set-up's rows, the store locked.
PlainRefresh PlainLoopOver(const ProfileGraphSetUp& setUp, bool grid)
{
    PlainRefresh plain;
    const CRowColumn::GroupSpan span = setUp.packet->GetGroupSpan(setUp.packet->GetTransformedIndex());
    plain.row0 = span.row0;
    plain.stride = span.stride;
    plain.rows = std::min(setUp.packet->GetUsedRows(), span.rows);
    plain.stateColumn = setUp.stateColumn;
    plain.idColumn = setUp.idColumn;
    plain.valueColumn = setUp.first;
    plain.cellTypeId = float(setUp.document->GetAllCellTypes()->IndexOfChild(setUp.cellType) + 1);
    plain.grid = grid;
    return plain;
}

// The events the plain loop binned; a loop that binned none measured no binning at all.
void ReportBinned(benchmark::State& state, const PlainRefresh& plain)
{
    const quint64 binned = std::accumulate(plain.counts.begin(), plain.counts.end(), quint64(0));
    state.counters["binned"] = double(binned);
    if (binned == 0)
        state.SkipWithError("the plain loop binned no events");
}

void BM_ProfileGraphRefresh(benchmark::State& state)
{
    ProfileGraphSetUp setUp;
    const bool surfaceAndContours = state.range(0) != 0;
    setUp.Enable(surfaceAndContours);
    setUp.packet->LockData();
    PlainRefresh plain = PlainLoopOver(setUp, surfaceAndContours);
    auto ours = [&] { setUp.Refresh(); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, plain, 0.2);
    setUp.packet->UnlockData();
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    // The two halves of ours, for the record: the data passes with the rescale, and the paint.
    double passes = 0, paint = 0;
    for (int i = 0; i < 5; ++i) {
        const double start = zvbench::ThreadSeconds();
        setUp.graph->RefreshGraph();
        const double middle = zvbench::ThreadSeconds();
        setUp.canvas->RebuildCache();
        paint += zvbench::ThreadSeconds() - middle;
        passes += middle - start;
    }
    state.counters["passes_ms"] = passes / 5 * 1e3;
    state.counters["paint_ms"] = paint / 5 * 1e3;
    ReportBinned(state, plain);
}

void BM_ProfileEventPass(benchmark::State& state)
{
    ProfileGraphSetUp setUp;
    setUp.Enable(false);
    // One refresh first, so the analysis has written its identifiers.
    setUp.Refresh();
    setUp.packet->LockData();
    PlainRefresh plain = PlainLoopOver(setUp, false);
    const CRowColumn::GroupSpan span = setUp.packet->GetGroupSpan(setUp.packet->GetTransformedIndex());
    CRCGroup* transformed = setUp.packet->GetTransformed();
    const zv::profile::EventRows rows{span.row0, span.stride, plain.rows, plain.rows};
    zv::profile::EventColumns columns;
    columns.id = setUp.idColumn;
    columns.state = setUp.stateColumn;
    columns.value = setUp.first;
    columns.zoneColor = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone Colors"));
    columns.zoneId = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    const int variant = int(state.range(0));
    zv::profile::EventPassRequest request;
    request.ids.resize(size_t(plain.cellTypeId) + 1);
    for (zv::profile::IdentifierRequest& want : request.ids) {
        want.collect = variant >= 1;
        want.wanted = 10000;
    }
    const size_t own = size_t(plain.cellTypeId);
    request.ids[own].contourGrid = variant >= 2;
    request.ids[own].bounds = variant >= 2;
    CTransformation x, y;
    for (CTransformation* t : {&x, &y}) {
        t->type = CTransformation::Linear;
        t->maxLinear = t->highLinear = t->maxQuant = t->highQuant = t->maxTransform = t->transformedHigh = 100;
        t->highScale3 = 99;
        t->scaleFactor3 = 0.99;
        t->PrepareKernels();
    }
    std::vector<zv::profile::IdentifierResult> results;
    zv::profile::EventPassScratch scratch;
    auto ours = [&] { zv::profile::RunEventPass(rows, columns, request, &x, &y, results, scratch); };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, plain, 0.2);
    setUp.packet->UnlockData();
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["events"] = double(results.empty() ? 0 : results.back().eventCount);
    ReportBinned(state, plain);
}

}  // namespace

BENCHMARK(BM_ProfileGraphRefresh)->Arg(0)->Arg(1)->Apply(zvbench::Rounds<7>);
BENCHMARK(BM_ProfileEventPass)->Arg(0)->Arg(1)->Arg(2)->Apply(zvbench::Rounds<7>);

