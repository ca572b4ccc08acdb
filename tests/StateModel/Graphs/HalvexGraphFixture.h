#pragma once
// A Halvex graph as the application shows it: the analysed model of ModelGraphFixture ("Blasts",
// FL1 .. FL3, stages Early, Middle, Late) with a canvas page that is the cell type's child, on
// which each host (CZV_DragHalvexGraph) makes its graph by class name, links its cluster ID and
// attaches the cell type.  The main window the objects ask for is a plain widget whose
// developMode property a test may switch.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"
#include "StateModel/Graphs/ZV_HalvexAllPlots.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/ModelGraphFixture.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace halvexgraphtest {

struct HalvexPage
{
    modelgraphtest::ModelGraphFixture f;
    CCanvasWidget* canvas = nullptr;
    QWidget window;

    // With onPage the hosts lie on the cell type's own page (as the renderers that look for the
    // Halvex graphs of a cell type find them), otherwise on a canvas that is the cell type's child.
    explicit HalvexPage(qint32 events = 900, bool onPage = false) : f(events)
    {
        window.setProperty("developMode", false);
        f.model.tree.root->answers.insert(modeltest::kApplicationBase + 6, modeltest::AddressOf(&window));
        CDumbObject::ResetWellKnownObjects();
        NarrowNormalRanges(1.0);
        if (CZV_CellTypePageLayer* layer = onPage ? CZV_CellTypePageLayer::Get() : nullptr) {
            layer->BuildPage(*f.cellType);
            canvas = dynamic_cast<CCanvasWidget*>(layer->GetCanvas(*f.cellType));
        }
        if (!canvas) {
            canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
            f.cellType->AddChild(canvas);
        }
        canvas->resize(1400, 900);
        canvas->window()->show();
        canvas->show();
        QCoreApplication::processEvents();
    }

    // Normal ranges of half-width w around each profile's model value: the events whose jitter
    // (-3 .. 3) exceeds w are low or high on that measurement.
    void NarrowNormalRanges(double w)
    {
        const double range = f.cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        for (qint32 p = 0; p < f.profiles.size(); ++p) {
            CZV_CellTypeParameter* profile = f.profiles[p];
            const qint32 states = profile->GetParamDistributions()->GetCurrentRows();
            const qint32 group = profile->GetDoubleStateDataColumn();
            CRowColumn::RowTable rows = profile->LockDistributions();
            if (!rows || group < 0)
                continue;
            for (qint32 s = 0; s < states; ++s) {
                auto* d = reinterpret_cast<double*>(rows[s][group]);
                const double v = modelgraphtest::ModelGraphFixture::ProfileValue(p, states > 0 ? s * range / states : 0);
                d[18] = v - w;
                d[19] = v + w;
            }
            profile->UnlockDistributions();
        }
    }
    ~HalvexPage() { CDumbObject::ResetWellKnownObjects(); }

    // A host of 7 x 7 in at the left, attached to the cell type; a preset UniqueHalvexName when
    // given (a copied or stored host).
    CZV_DragHalvexGraph* AddHost(const QString& uniqueName = QString(), double left = 10)
    {
        auto* host = new CZV_DragHalvexGraph(QStringLiteral("HalvexGraph"), QString());
        host->SetStringProperty(CZV_DragGraphFrame::kAttachedCellTypeNameKey, f.cellType->GetName(),
                                CPropertyManager::kSilent);
        if (!uniqueName.isEmpty())
            host->SetStringProperty(CZV_DragHalvexGraph::kUniqueHalvexNameKey, uniqueName, CPropertyManager::kSilent);
        host->SetObjectPoints(CGraphUtils::RectToPoints(QRectF(left, 10, 600, 600)));
        canvas->AddDragWidget(host, false);
        QCoreApplication::processEvents();
        RestoreMeasurements();
        return host;
    }

    // A new cluster ID makes the engine lay out the packet's groups again, which drops the
    // measurement columns this fixture wrote straight into the packet; they are put back, filled
    // and analysed again, as reading the file again would.
    void RestoreMeasurements()
    {
        CSmartListMode* packet = f.model.document->GetCurrentPacket();
        CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
        if (!transformed || f.Column(QStringLiteral("FL1")) >= 0)
            return;
        const qint32 first = transformed->GetChildCount();
        const QStringList names = f.model.measurements;
        transformed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, first + qint32(names.size()),
                                    CPropertyManager::kNotifyAlways);
        transformed->SetNumberOfColumns(first + qint32(names.size()));
        for (qint32 i = 0; i < qint32(names.size()); ++i)
            transformed->RenameColumn(first + i, names[i]);
        packet->PerformMemoryAllocations();
        f.model.firstMeasurementColumn = first;
        f.model.Fill(modelgraphtest::ModelGraphFixture::ProfileEvents(f.events));
        f.Analyse();
        NarrowNormalRanges(1.0);
    }
    static CZV_HalvexGraph* GraphOf(CZV_DragHalvexGraph* host)
    {
        return host ? dynamic_cast<CZV_HalvexGraph*>(host->GetHostedGraph()) : nullptr;
    }
    static void Recompute(CZV_HalvexGraph* graph)
    {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }
};

}  // namespace halvexgraphtest
