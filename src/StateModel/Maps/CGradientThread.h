#pragma once
// A worker of one descent step: the repulsive forces of rows through the space-partitioning tree,
// their attractive forces along the neighbour table and their shares of the map-space normaliser,
// each row into its own place of the engine's arrays.  The workers of a step take their rows in
// chunks from one shared counter (CSmartTSNE::ForceChunks); the range it is made with is the one
// the step's split gave it.  Made without a tree, a worker grows the subtrees of the step's tree
// instead (CSmartTSNE::TreeTasks), before the force workers start.

#include "StateModel/Maps/CTsneWorker.h"

class CSPTreeCell;

class CGradientThread : public CTsneWorker
{
public:
    CGradientThread(CSmartTSNE* engine, const CSPTreeCell* tree, qint32 firstRow, qint32 lastRow);

protected:
    void Work() override;

private:
    const CSPTreeCell* m_tree;
};
