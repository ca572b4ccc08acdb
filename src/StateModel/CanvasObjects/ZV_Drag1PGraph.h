#pragma once
// The frame of a cell type's one-parameter (histogram) graph, "Graph1P", on a cell-type page or a
// report page (the binding, tools and title are CZV_DragGraphFrame's).  A Shift-click frame is
// 4.0 x 4.0 inches unless the "1P Histograms" preferences say otherwise; processing the frame is
// the graph's guarded refresh (its RescaleAxes).

#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

class CZV_Drag1PGraph : public CZV_DragGraphFrame
{
    Q_OBJECT
    ZV_CLASS(CZV_Drag1PGraph)

public:
    CZV_Drag1PGraph();
    CZV_Drag1PGraph(const QString& name, const QString& description);

    void ProcessObject(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Drag1PGraph"); }
};
