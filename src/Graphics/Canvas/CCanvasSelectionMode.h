#pragma once
// The selection mode: a rubber band from the press selects the objects of the current page that lie inside it; a plain click is left to the canvas.

#include "Graphics/Canvas/CCanvasActionMode.h"

class CCanvasSelectionMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    explicit CCanvasSelectionMode(const QString& name);
    bool HandleMousePress(QMouseEvent* event) override;

};
