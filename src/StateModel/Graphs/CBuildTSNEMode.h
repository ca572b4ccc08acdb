#pragma once
// The map graph's build tool: a canvas mode that acts as soon as it is chosen.  Its press builds
// the map for all events on the GUI thread (the build shows its own progress), then puts the
// canvas back into its default mode.  A press while a build it started is still running is left
// to the canvas.

#include "Graphics/Canvas/CCanvasActionMode.h"

class CZV_OstrelMapBuilder;

class CBuildTSNEMode : public CCanvasActionMode
{
    Q_OBJECT

public:
    // The graph owns the canvas that owns the mode, so it outlives the mode.
    CBuildTSNEMode(const QString& name, CZV_OstrelMapBuilder* graph);

    bool HandleMousePress(QMouseEvent* event) override;
    bool IsBusy() const { return m_busy; }

private:
    CZV_OstrelMapBuilder* m_graph = nullptr;
    bool m_busy = false;
    bool m_forAllEvents = true;
};
