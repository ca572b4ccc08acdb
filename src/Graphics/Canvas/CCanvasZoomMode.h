#pragma once
// The zoom mode: zooms the canvas to a rubber-band area, then returns to the default mode.

#include "Graphics/Canvas/CCanvasActionMode.h"

class CCanvasZoomMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    explicit CCanvasZoomMode(const QString& name);
    bool HandleMousePress(QMouseEvent* event) override;

};
