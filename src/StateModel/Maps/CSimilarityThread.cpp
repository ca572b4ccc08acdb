#include "StateModel/Maps/CSimilarityThread.h"

#include "StateModel/Maps/CSmartTSNE.h"

CSimilarityThread::CSimilarityThread(CSmartTSNE* engine, const CSmartVpTree* tree,
                                     const std::vector<CVpTreePoint>* points, qint32 firstRow, qint32 lastRow,
                                     qint32 columns, bool normalKernel, bool normalise)
    : CTsneWorker(engine, firstRow, lastRow), m_tree(tree), m_points(points), m_columns(columns),
      m_normalKernel(normalKernel), m_normalise(normalise)
{
}

void CSimilarityThread::Work()
{
    m_engine->SimilarityRows(*m_tree, *m_points, m_firstRow, m_lastRow, m_normalKernel, m_normalise);
}
