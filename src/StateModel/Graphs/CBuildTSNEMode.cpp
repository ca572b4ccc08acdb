#include "StateModel/Graphs/CBuildTSNEMode.h"

#include "Platform/LogCalls.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"

#include <QtCore/QPointer>

CBuildTSNEMode::CBuildTSNEMode(const QString& name, CZV_OstrelMapBuilder* graph) : CCanvasActionMode(name), m_graph(graph)
{
    m_actsAtOnce = true;
}

bool CBuildTSNEMode::HandleMousePress(QMouseEvent* /*event*/)
{
    if (m_busy)
        return false;
    m_busy = true;
    // The build lets the event loop run: the graph, its canvas and this mode may be gone after it.
    const QPointer<CBuildTSNEMode> alive(this);
    if (m_graph) {
        if (m_forAllEvents) {
            LogMessage(QStringLiteral("Rebuild Ostrel' for all events"), kLogBasic);
            m_graph->BuildMap(true, true, true);
        } else {
            LogMessage(QStringLiteral("Rebuild Ostrel'"), kLogBasic);
            m_graph->BuildMap(false, true, false);
        }
    }
    if (!alive)
        return true;
    ReturnToDefaultMode();
    m_busy = false;
    return true;
}
