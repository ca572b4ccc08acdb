// The radial plot of a large model: eight cell types with four classifying profiles of five points,
// four stages each and two levels of three statistics (about 600 sections).
//
// BM_RadialPlotPaint: one paint of the plot into a 1200 x 1200 image, in interleaved rounds
// (BenchRounds.h) beside the limit: the same arcs, lines, rotated texts and polygons, taken once
// from the tree into a flat list, drawn by a plain QPainter loop into the same image.  The target
// is 16 ms, the aim a ratio of 1.5; bench/reference_radial.py times matplotlib on the same wedges,
// arcs and labels.
// BM_RadialPlotBuild: the rebuild and layout of the whole tree from the model.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "StateModel/CanvasObjects/ZV_DragRadialPlot.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_RadialRootSection.h"
#include "StateModel/Halvex/ZoneStatCounting.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "support/RecordingPaintDevice.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

constexpr auto kSilent = CPropertyManager::kSilent;
constexpr int kCellTypes = 8;
constexpr int kProfiles = 4;
constexpr int kPoints = 5;
constexpr int kStages = 4;
constexpr int kImageSize = 1200;

struct LargeRadialModel
{
    zvbench::CBenchApplication application;
    CZV_CellTypeMap* document = nullptr;
    CZV_DragRadialPlot* plot = nullptr;

    LargeRadialModel()
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        application.AddChild(document);
        document->SetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey, kCellTypes * 1000, kSilent);
        if (CZV_CellType* other = document->GetAllCellTypes()->GetOtherEvents())
            other->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, kSilent);
        for (int c = 0; c < kCellTypes; ++c) {
            CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("Type %1").arg(c + 1));
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kSilent);
            cellType->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, 1000, kSilent);
            cellType->SetDoubleProperty(CZV_CellType::kCellTypePercentKey, 100.0 / kCellTypes, kSilent);
            for (int p = 0; p < kProfiles; ++p) {
                const QString name = QStringLiteral("CD%1").arg(10 * c + p + 1);
                auto* profile = new CZV_CellTypeParameter(name, name);
                cellType->GetAllCellTypeParameters()->AddChild(profile);
                profile->SetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey, name, kSilent);
                profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, kSilent);
                for (int i = 0; i < kPoints; ++i)
                    profile->GetAllDefinitionPoints()->AddChild(new CZV_ParameterDefinitionPoint(
                        QStringLiteral("P%1").arg(i), 20 + 15 * ((i + p) % 5), 25.0 * i, 4));
            }
            CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
            for (int s = 0; s < kStages; ++s) {
                auto* stage = dynamic_cast<CZV_CellTypeZone*>(zones->CreateChild());
                const QString name = QStringLiteral("Stage %1").arg(s + 1);
                stage->SetStringProperty(CLinkageSystem::kNameKey, name, kSilent);
                stage->SetStringProperty(CDumbObject::kUserNameKey, name, kSilent);
                stage->SetBoolProperty(CZV_CellTypeZone::kZoneActiveKey, true, kSilent);
                stage->SetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, 250, kSilent);
                stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, 25.0, kSilent);
                zones->AddChild(stage);
                CZV_ZoneStat& statistics = stage->GetStatisticsRoot();
                statistics.AddStatisticLevel(0, 1, QStringLiteral("A"));
                statistics.AddStatisticLevel(0, 2, QStringLiteral("B"));
                statistics.AddStatisticLevel(1, 3, QStringLiteral("C"));
                statistics.AddStatisticLevel(1, 4, QStringLiteral("D"));
                std::vector<std::vector<qint64>> rows;
                for (int e = 0; e < 250; ++e)
                    rows.push_back({qint64(e % 3), qint64(2 + e % 3)});
                zoneStatTest::CountStatistics(statistics, std::move(rows));
            }
        }
        auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        document->AddChild(canvas);
        canvas->resize(kImageSize, kImageSize);
        plot = new CZV_DragRadialPlot;
        plot->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Radial Plot"), kSilent);
        canvas->AddDragWidget(plot, false);
        plot->MoveTo(QPointF(0, 0));
        plot->SetSize(kImageSize, kImageSize);
        QCoreApplication::processEvents();
    }

    qint64 CountSections() const
    {
        QList<CDumbObject*> sections;
        plot->CollectMatchingDescendants(sections, QStringLiteral("CZV_RadialBaseSection"));
        return sections.size();
    }
};

// The plot's primitives as a flat list, drawn again by a plain loop.
void DrawRecorded(QPainter& painter, const CPaintRecord& record)
{
    for (const CPaintRecord::Path& path : record.paths) {
        painter.setPen(path.pen);
        painter.setBrush(path.brush);
        painter.drawPath(path.path);
    }
    for (const CPaintRecord::Fill& fill : record.fills) {
        painter.setPen(fill.pen);
        painter.setBrush(fill.brush);
        painter.drawRect(fill.rect);
    }
    for (const CPaintRecord::Polygon& polygon : record.polygons) {
        painter.setPen(polygon.pen);
        painter.setBrush(polygon.brush);
        painter.drawPolygon(polygon.points, polygon.fillRule);
    }
    for (const CPaintRecord::Line& line : record.lines) {
        painter.setPen(line.pen);
        painter.drawLine(line.line);
    }
    for (const CPaintRecord::Text& text : record.texts) {
        painter.setWorldTransform(text.transform);
        painter.setPen(text.color);
        painter.setFont(text.font);
        painter.drawText(text.transform.inverted().map(text.at), text.text);
    }
    painter.resetTransform();
}

void BM_RadialPlotPaint(benchmark::State& state)
{
    LargeRadialModel model;
    QImage image(kImageSize, kImageSize, QImage::Format_ARGB32_Premultiplied);
    auto ours = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        model.plot->DrawObject(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    };
    CRecordingPaintDevice device(QSize(kImageSize, kImageSize));
    {
        QPainter recorder(&device);
        model.plot->DrawObject(&recorder);
    }
    const CPaintRecord record = device.engine.record;
    QImage plain(kImageSize, kImageSize, QImage::Format_ARGB32_Premultiplied);
    auto reference = [&] {
        plain.fill(Qt::white);
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing, true);
        DrawRecorded(painter, record);
        painter.end();
        benchmark::DoNotOptimize(plain.constBits());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.5);
    state.counters["sections"] = double(model.CountSections());
    state.counters["primitives"] = double(record.paths.size() + record.lines.size() + record.texts.size()
                                          + record.polygons.size());
}

void BM_RadialPlotBuild(benchmark::State& state)
{
    LargeRadialModel model;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.plot->BuildSections());
    state.counters["sections"] = double(model.CountSections());
}

}  // namespace

BENCHMARK(BM_RadialPlotPaint)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
BENCHMARK(BM_RadialPlotBuild)->Unit(benchmark::kMillisecond);
