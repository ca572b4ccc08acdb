#pragma once
// The summary map's switch of the percentages: a press flips the graph's show-percents flag, gives
// every node its new label and restarts the force phase from zero counts, then puts the canvas
// back into its default mode.  Without a graph or root it leaves the press unhandled.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CFDGraph;

class CToggleTextMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    CToggleTextMode(const QString& name, CFDGraph* graph);

    bool HandleMousePress(QMouseEvent* event) override;
    static QIcon Picture();

private:
    QPointer<CFDGraph> m_graph;
};
