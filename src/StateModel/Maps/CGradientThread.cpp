#include "StateModel/Maps/CGradientThread.h"

#include "StateModel/Maps/CSmartTSNE.h"

CGradientThread::CGradientThread(CSmartTSNE* engine, const CSPTreeCell* tree, qint32 firstRow, qint32 lastRow)
    : CTsneWorker(engine, firstRow, lastRow), m_tree(tree)
{
}

void CGradientThread::Work()
{
    if (m_tree)
        m_engine->ForceChunks(*m_tree);
    else
        m_engine->TreeTasks();
}
