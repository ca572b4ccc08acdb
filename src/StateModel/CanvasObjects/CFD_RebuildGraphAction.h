#pragma once
// The summary map's rebuild tool: a press makes the graph send its rebuild message (base+3, with
// its address under "FD Graph Label") up the tree, where the registry of model maps rebuilds the
// map, then puts the canvas back into its default mode.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CFDGraph;

class CFD_RebuildGraphAction : public CCanvasActionMode
{
    Q_OBJECT

public:
    CFD_RebuildGraphAction(const QString& name, CFDGraph* graph);

    bool HandleMousePress(QMouseEvent* event) override;
    static QIcon Picture();

private:
    QPointer<CFDGraph> m_graph;
};
