#pragma once
// The prototype drag objects of a canvas's creation modes ("AllCanvasTemplates"), one per mode,
// hidden; the canvas never writes them with itself.

#include "SmartSystem/CSmartObject.h"

class CAllCanvasTemplates : public CSmartObject
{
    ZV_CLASS(CAllCanvasTemplates)

public:
    CAllCanvasTemplates();
    CAllCanvasTemplates(const QString& name, const QString& description);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
