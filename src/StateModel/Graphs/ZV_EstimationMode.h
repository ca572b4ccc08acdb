#pragma once
// The expression-profile graph's tool that estimates the profile's point values at once (kind 5:
// the profile's whole fitting sequence), as one fitting step of the model: the graphs enter their
// light display before the script and leave it afterwards, whatever the script's outcome.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CPointer.h"

class CZV_CellTypeParameter;

class CZV_EstimationMode : public CCanvasActionMode
{
public:
    CZV_EstimationMode(CZV_CellTypeParameter* profile, qint32 kind);
    qint32 GetKind() const { return m_kind; }
    // False, after returning to the default mode, when the profile has no model or cell type.
    bool HandleMousePress(QMouseEvent* event) override;

private:
    CPointer m_profile;
    qint32 m_kind = 5;
};
