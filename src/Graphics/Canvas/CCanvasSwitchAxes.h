#pragma once
// Acts when chosen: asks its graph to exchange the measurements of its two axes, then returns the
// canvas to its default mode.  The graph is reached through its invokable "SwitchAxes", so that
// the canvas layer needs no graph header; a graph that has gone leaves the press unhandled.

#include "Graphics/Canvas/CCanvasActionMode.h"

#include <QtCore/QPointer>

class CCanvasSwitchAxes : public CCanvasActionMode
{
    Q_OBJECT

public:
    CCanvasSwitchAxes(const QString& name, QObject* graph);

    QObject* GetGraph() const { return m_graph; }
    bool HandleMousePress(QMouseEvent* event) override;

private:
    QPointer<QObject> m_graph;
};
