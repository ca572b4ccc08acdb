#include "Graphics/Canvas/CCanvasSwitchAxes.h"

#include "Graphics/Canvas/CCanvasWidget.h"

#include <QtCore/QMetaObject>

CCanvasSwitchAxes::CCanvasSwitchAxes(const QString& name, QObject* graph) : CCanvasActionMode(name), m_graph(graph)
{
    m_actsAtOnce = true;
}

bool CCanvasSwitchAxes::HandleMousePress(QMouseEvent* /*event*/)
{
    if (!m_graph || !QMetaObject::invokeMethod(m_graph, "SwitchAxes", Qt::DirectConnection))
        return false;
    ReturnToDefaultMode();
    return true;
}
