#pragma once
// The progress receiver a map graph hands its engine: every progress packet of a run goes to the
// graph's OnBuildProgress.  The engine owns the receiver; the graph clears the link when it goes.

#include "StateModel/Maps/CtSNE_BaseProgress.h"

class CZV_TSNEGraph;

class CZV_TSNE_Progress : public CtSNE_BaseProgress
{
public:
    explicit CZV_TSNE_Progress(CZV_TSNEGraph* graph) : m_graph(graph) {}
    ~CZV_TSNE_Progress() override;

    void Update(CDataTransfer* packet) override;
    CZV_TSNEGraph* GetGraph() const { return m_graph; }
    void SetGraph(CZV_TSNEGraph* graph) { m_graph = graph; }

private:
    CZV_TSNEGraph* m_graph = nullptr;
};
