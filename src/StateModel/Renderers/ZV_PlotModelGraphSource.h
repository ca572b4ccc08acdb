#pragma once
// What the model-graph renderers read of the graph they draw on: its difference grid, whether its
// last refresh finished, its animation phase, and its finish pass, which a change of the
// smoothing asks for.  The model graph implements it, so the renderers need no graph header.

#include "mathematics/CMatrix.h"

#include <QtCore/QtGlobal>

class CZV_PlotModelGraphSource
{
public:
    virtual ~CZV_PlotModelGraphSource() = default;
    // The smoothed, normalised differences, rows chi bins, columns state bins; null before the
    // first refresh made the grid.
    virtual const CMatrix<double>* ModelDifferenceGrid() const = 0;
    // True once a refresh's finish pass succeeded, false from the start of the next refresh.
    virtual bool ModelGraphReadyToPaint() const = 0;
    virtual qint32 ModelGraphAnimationPhase() const = 0;
    // Smooths and normalises the grid again from the last event pass and finishes the plots.
    virtual void RunModelGraphFinishPass() = 0;
};

class CDataTransfer;
class CGraphWidget;
class CPlot;
class CSmartObject;

namespace zv::modelgraph {

// The model graph the plot draws on, null when its graph is none.
CZV_PlotModelGraphSource* SourceOf(const CPlot* plot);
// The model document that answers the plot's request for it, null when nobody answers.
CSmartObject* RequestModel(CPlot* plot);
// The key of a change announced to the plot, with the plot's graph; false when the announcement
// is to be ignored (no key, "NotifyControl" 4, or the plot has no graph).
bool ReportedChange(const CPlot* plot, const CDataTransfer* packet, qint32& key, CGraphWidget*& graph);

}  // namespace zv::modelgraph
