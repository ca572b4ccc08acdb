#pragma once
// The host of the model graph ("Heat Map"), "ModelGraph": how well the events fit the model.  Its
// graph (a CZV_ModelGraph made by class name) finds and keeps its own cell type, so the host keeps
// no AttachedCellTypeName of its own and answers no cell-type request; it asks the graph for the
// cell type where the title and the model link need one.  A Shift-click host is 8 x 4 inches.

#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

class CZV_DragModelGraph : public CZV_DragGraphFrame
{
    Q_OBJECT
    ZV_CLASS(CZV_DragModelGraph)

public:
    CZV_DragModelGraph();
    CZV_DragModelGraph(const QString& name, const QString& description);

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragModelGraph"); }
    QString GetDescription() override;

protected:
    void AfterToolsAdded(CGraphWidget* graph) override;

private:
    void SetUpHost();
};
