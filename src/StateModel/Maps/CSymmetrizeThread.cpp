#include "StateModel/Maps/CSymmetrizeThread.h"

#include "StateModel/Maps/CSmartTSNE.h"

CSymmetrizeThread::CSymmetrizeThread(CSmartTSNE* engine, qint32 firstRow, qint32 lastRow)
    : CTsneWorker(engine, firstRow, lastRow)
{
}

void CSymmetrizeThread::Work()
{
    m_engine->CollectPairs(m_firstRow, m_lastRow, m_pairs);
}
