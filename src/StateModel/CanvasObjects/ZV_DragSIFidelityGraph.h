#pragma once
// The state-index fidelity frame: a registered frame class that hosts no graph.  It offers no
// property, makes no child, adds no tools and takes part in no model notification or image capture; a page read
// back with one shows an empty frame.

#include "Graphics/DragObjects/CDragContainer.h"

class CZV_DragSIFidelityGraph : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_DragSIFidelityGraph)

public:
    CZV_DragSIFidelityGraph();
    CZV_DragSIFidelityGraph(const QString& name, const QString& description);

    void CreateAllCommunications() override {}
    void BeginImageCapture() override {}
    void EndImageCapture() override {}
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_DragSIFidelityGraph"); }
};
