#pragma once
// A cell type's model as its graphs see it: a model document under the test application with one
// analysed cell type ("Blasts") of three expression profiles (FL1 rising, FL2 constant, FL3
// falling), each with three definition points at states 0, 50 and 100, three coloured stages
// ("Early" 0-33, "Middle" 33-66, "Late" 66-100, after the list's own "Total") and a packet whose
// events lie along the profiles, with a scatter that the model leaves unclassified, so that the
// model's result columns ("StateIndex", "CellType IDs", ...) hold real values.
//
// Graphs are hosted the way the application hosts them: in a frame (a drag container that answers
// the cell-type request with its cell type) among the drag objects of a canvas page that answers
// the model request with the document.  A hosted graph is resized, shown offscreen and has had
// its first refresh.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSize>

namespace modelgraphtest {

// A graph's frame: answers the cell-type request while it has a cell type.
class CModelGraphFrame : public CDragContainer
{
public:
    explicit CModelGraphFrame(const QString& name) : CDragContainer(name, QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    CZV_CellType* cellType = nullptr;
};

// The canvas page the frames lie on: answers the model request.
class CModelGraphPage : public CCanvasWidget
{
public:
    CModelGraphPage() : CCanvasWidget(nullptr, QStringLiteral("Page"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    CZV_CellTypeMap* document = nullptr;
};

struct ModelGraphFixture
{
    analysistest::AnalysisFixture model{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    CZV_CellType* cellType = nullptr;
    QList<CZV_CellTypeParameter*> profiles;
    QList<CZV_CellTypeZone*> stages;  // Early, Middle, Late
    CModelGraphPage* page = nullptr;
    qint32 events = 0;

    // The model with that many events (a tenth of them scattered), analysed when asked.
    explicit ModelGraphFixture(qint32 eventCount = 3000, bool analyse = true);

    // The rows of the packet: event i at state (i x 37) mod 101 on every profile, every tenth one
    // scattered over 0 .. 99 instead.
    static std::vector<std::vector<float>> ProfileEvents(qint32 count);
    // The model value of the profiles at a state: FL1 20 .. 80, FL2 50, FL3 70 .. 30.
    static float ProfileValue(qint32 profile, double state);

    // Runs the document's analysis; 0 on success.
    qint32 Analyse();
    // A new frame among the page's drag objects, attached to the fixture's cell type.
    CModelGraphFrame* AddFrame(const QString& name = QStringLiteral("Frame"));
    // Puts the graph into a new frame, sizes and shows it and lets pending events run.
    template <class Graph>
    Graph* Host(Graph* graph, QSize size = QSize(600, 400))
    {
        CModelGraphFrame* frame = AddFrame();
        graph->setParent(frame);
        frame->AddChild(graph);
        frame->resize(size + QSize(20, 40));
        graph->resize(size);
        graph->show();
        QCoreApplication::processEvents();
        return graph;
    }
    // The column of the packet's "Transformed" group of that name; -1 when absent.
    qint32 Column(const QString& name) const { return model.Column(name); }
};

}  // namespace modelgraphtest
