#pragma once
// The expression-profile graph's tool that offers a menu of profiles at once: "Clear Profile"
// (for a typed profile), the profile's suggestions other than its current type, the profile types
// by hand and, for a None or Constant profile, "Profile Links...".  A profile chosen from the menu
// is set through the graph's script, as one fitting step of the model.

#include "Graphics/Canvas/CCanvasActionMode.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QPointer>

class CZV_CellTypeParameter;
class CZV_CTParameterGraph;

class CZV_AutoSelectProfile : public CCanvasActionMode
{
    Q_OBJECT

public:
    CZV_AutoSelectProfile(CZV_CellTypeParameter* profile, CZV_CTParameterGraph* graph);
    bool HandleMousePress(QMouseEvent* event) override;

private:
    CPointer m_profile;
    QPointer<CZV_CTParameterGraph> m_graph;
};
