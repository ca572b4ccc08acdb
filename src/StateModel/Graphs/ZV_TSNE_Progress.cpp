// The map graph's progress receiver.

#include "StateModel/Graphs/ZV_TSNE_Progress.h"

#include "StateModel/Graphs/ZV_TSNEGraph.h"

CZV_TSNE_Progress::~CZV_TSNE_Progress() = default;

void CZV_TSNE_Progress::Update(CDataTransfer* packet)
{
    if (packet && m_graph)
        m_graph->OnBuildProgress(packet);
}
