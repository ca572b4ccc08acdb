#pragma once
// A worker of the symmetrisation: collects the symmetric pairs of its rows into a list of its own.

#include "StateModel/Maps/CSymmetricPair.h"
#include "StateModel/Maps/CTsneWorker.h"

#include <vector>

class CSymmetrizeThread : public CTsneWorker
{
public:
    CSymmetrizeThread(CSmartTSNE* engine, qint32 firstRow, qint32 lastRow);

    std::vector<CSymmetricPair>& Pairs() { return m_pairs; }

protected:
    void Work() override;

private:
    std::vector<CSymmetricPair> m_pairs;
};
