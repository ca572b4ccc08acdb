#pragma once
// A registered frame class that hosts nothing: a plain container whose properties editor lists
// nothing.  It is made only by the class factory (an archive or a script naming the class); its
// picture for an image is the empty frame, without the container's capture steps.

#include "Graphics/DragObjects/CDragContainer.h"

class CZV_Drag3PGraph : public CDragContainer
{
    Q_OBJECT
    ZV_CLASS(CZV_Drag3PGraph)

public:
    CZV_Drag3PGraph();

    void CreateAllCommunications() override;
    void BeginImageCapture() override {}
    void EndImageCapture() override {}
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Drag3PGraph"); }
};
