#pragma once
// The expression-profile graph's tool that opens the profile's common-properties dialog at once
// and returns the canvas to its default mode.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CPointer.h"

class CZV_CellTypeParameter;

class CZV_QuickEditMode : public CCanvasActionMode
{
public:
    explicit CZV_QuickEditMode(CZV_CellTypeParameter* profile);
    bool HandleMousePress(QMouseEvent* event) override;

private:
    CPointer m_profile;
};
