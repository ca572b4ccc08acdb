#pragma once
// The frame of a cell type's two-parameter graph, "Graph2P" (the binding, tools and title are
// CZV_DragGraphFrame's).  A Shift-click frame is 3.0 x 3.0 inches unless the "2P Plots"
// preferences say otherwise.  Once its tools are on the plots canvas the frame has the graph set
// up its axes (RescaleAxes) and, unless a document is being read or written, run its three data
// passes once (prepare, accumulate, finish); processing the frame runs the three passes again.
// A plots canvas that refuses the "View in Dialog" tool ends the adding there.

#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

class CZV_Drag2PGraph : public CZV_DragGraphFrame
{
    Q_OBJECT
    ZV_CLASS(CZV_Drag2PGraph)

public:
    CZV_Drag2PGraph();
    CZV_Drag2PGraph(const QString& name, const QString& description);

    void ProcessObject(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Drag2PGraph"); }

protected:
    void AfterToolsAdded(CGraphWidget* graph) override;
    bool NeedsDialogAction() const override { return true; }
};
