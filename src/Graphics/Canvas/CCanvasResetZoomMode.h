#pragma once
// Acts when chosen: resets the canvas's zoom and returns to the default mode.

#include "Graphics/Canvas/CCanvasActionMode.h"

class CCanvasResetZoomMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    explicit CCanvasResetZoomMode(const QString& name);
    bool HandleMousePress(QMouseEvent* event) override;

};
