#pragma once
// A one-parameter graph fed by a list-mode engine that has read a file written for the test, under
// an owner that answers for the parameter databases as the application does; and what the plot
// draws, recorded as polygons and polylines with their pen and brush.

#include "ListModeEngine/EngineDatabaseSupport.h"

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraph1P.h"
#include "Graphics/Graphs/CHistPopulation.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "support/RecordingPaintDevice.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

#include <vector>

namespace graph1ptest {

using namespace zvtest;

constexpr qint64 kEvents = 1000;

// Event e: FL1-A is 0 for every even event and ((e / 2) % 50) * 20 otherwise (a spike at the
// scale's start over a flat spread), FL2-A is (e % 100) * 10.
inline FcsDataSetPlan TwoMeasurementPlan()
{
    const FcsKeywordPairs names = {{"$P1N", "FL1-A"}, {"$P1S", "CD4"}, {"$P2N", "FL2-A"}, {"$P2S", "CD8"}};
    const auto spike = [](qint64 e) { return e % 2 == 0 ? 0.0f : float((e / 2) % 50) * 20.0f; };
    const auto ramp = [](qint64 e) { return float(e % 100) * 10.0f; };
    return FloatPlan(kEvents, {spike, ramp}, 1024, names);
}

class CGraph1PRun
{
public:
    // With an engine: the file is read and processed before the graph joins the tree.
    explicit CGraph1PRun(bool withEngine = true, QSize size = QSize(512, 300))
    {
        owner.AttachToTree(&owner, nullptr);
        engine = owner.engine;
        if (withEngine) {
            engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false,
                                                           CPropertyManager::kSilent);
            engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 1000, CPropertyManager::kSilent);
            cd4 = Linear(QStringLiteral("CD4"), QStringLiteral("FL1-A"));
            cd8 = Linear(QStringLiteral("CD8"), QStringLiteral("FL2-A"));
            opened = file.Open(TwoMeasurementPlan());
            if (opened) {
                engine->SetDataSetObject(file.dataSet.get());
                opened = engine->ProcessAllPackets();
            }
        }
        graph = new CGraph1P(nullptr, withEngine ? engine : nullptr, QStringLiteral("Graph"), QString());
        owner.AddChild(graph);
        graph->resize(size);
        graph->show();
        QCoreApplication::processEvents();
    }
    ~CGraph1PRun() { owner.RemoveChildren(false); }
    CGraph1PRun(const CGraph1PRun&) = delete;
    CGraph1PRun& operator=(const CGraph1PRun&) = delete;

    CPlot1P* Plot() const { return graph->GetHistogramPlot(); }
    CHistPopulation* Population(int i = 0) const
    {
        const QList<CHistPopulation*> all = Plot() ? Plot()->Populations() : QList<CHistPopulation*>();
        return i < all.size() ? all[i] : nullptr;
    }
    CData* Data(int i = 0) const { return Population(i) ? Population(i)->GetHistogramData() : nullptr; }
    std::vector<double> Counts(int i = 0) const
    {
        CData* data = Data(i);
        if (!data || !data->GetValues())
            return {};
        return std::vector<double>(data->GetValues(), data->GetValues() + data->GetXSize());
    }
    CHistPopulation* AddPopulation(const QString& name)
    {
        auto* population = new CHistPopulation(name, QString());
        Plot()->AddChild(population);
        return population;
    }
    CAxisWidget* X() const { return graph->GetXAxisArea(); }
    CAxisWidget* Y() const { return graph->GetYAxisArea(); }

    CScriptedPromptGuard prompts;
    CEngineDatabaseOwner owner;
    CListModeEngine* engine = nullptr;
    TestFile file;
    bool opened = false;
    CCommonParameter* cd4 = nullptr;
    CCommonParameter* cd8 = nullptr;
    CGraph1P* graph = nullptr;

private:
    // A measurement on a linear display scale, found by its parameter's short name.
    CCommonParameter* Linear(const QString& abbreviation, const QString& shortName)
    {
        CCommonParameter* entry = CEngineDatabaseOwner::AddEntry(owner.local, abbreviation, shortName, abbreviation);
        entry->SetStringProperty(CCommonParameter::kAbbreviationKey, abbreviation, CPropertyManager::kSilent);
        entry->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 0,
                                                       CPropertyManager::kSilent);
        return entry;
    }
};

// The polygons (closed, filled) and polylines (open) a painter drew.
struct CPolygonRecord
{
    using Shape = CPaintRecord::Polygon;
    std::vector<Shape> shapes;

    std::vector<const Shape*> Of(bool closed) const
    {
        std::vector<const Shape*> list;
        for (const Shape& shape : shapes)
            if (shape.closed == closed)
                list.push_back(&shape);
        return list;
    }
};

// What the plot draws, painted onto a recording device.
inline CPolygonRecord PaintPlot(CPlot1P* plot)
{
    CRecordingPaintDevice device(QSize(4000, 4000));
    {
        QPainter painter(&device);
        plot->Paint(&painter);
    }
    return CPolygonRecord{device.engine.record.polygons};
}

}  // namespace graph1ptest
