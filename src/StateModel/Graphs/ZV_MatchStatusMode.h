#pragma once
// The expression-profile graph's tool that switches the profile's classification (MatchStatus)
// on and off at once; its icon shows the new state.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CPointer.h"

class CZV_CellTypeParameter;

class CZV_MatchStatusMode : public CCanvasActionMode
{
public:
    explicit CZV_MatchStatusMode(CZV_CellTypeParameter* profile);
    bool HandleMousePress(QMouseEvent* event) override;

private:
    CPointer m_profile;
};
