#pragma once
// The host of one expression-profile graph, "ParamGraph", on a cell-type page or a report page:
// the frame, binding, tools and title of CZV_DragGraphFrame around a CZV_ParameterGraph made by
// class name.  A Shift-click host is 8 x 4 inches.  Going onto a page runs the graph's three data
// passes (not while an archive is read or written); processing the host rescales the graph.

#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

class CZV_DragParameterGraph : public CZV_DragGraphFrame
{
    Q_OBJECT
    ZV_CLASS(CZV_DragParameterGraph)

public:
    CZV_DragParameterGraph();
    CZV_DragParameterGraph(const QString& name, const QString& description);

    void ProcessObject(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragParameterGraph"); }
    QString GetDescription() override;

protected:
    void AfterToolsAdded(CGraphWidget* graph) override;
};
