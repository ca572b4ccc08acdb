#include "StateModel/Maps/CSearchNNThread.h"

#include "StateModel/Maps/CSmartTSNE.h"

CSearchNNThread::CSearchNNThread(CSmartTSNE* engine, const std::vector<CVpTreePoint>* points,
                                 CArray2D<float>* distances, CArray2D<qint32>* indices, qint32 firstRow,
                                 qint32 lastRow)
    : CTsneWorker(engine, firstRow, lastRow), m_points(points), m_distances(distances), m_indices(indices)
{
}

void CSearchNNThread::Work()
{
    m_engine->SearchNewEvents(*m_points, m_firstRow, m_lastRow, *m_distances, *m_indices);
}
