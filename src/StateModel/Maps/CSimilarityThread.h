#pragma once
// A worker of the similarity phase: searches the nearest neighbours of the events of its rows and
// turns their distances into similarity rows with the kernel chosen when it was made.

#include "StateModel/Maps/CTsneWorker.h"

#include <vector>

class CSmartVpTree;
class CVpTreePoint;

class CSimilarityThread : public CTsneWorker
{
public:
    CSimilarityThread(CSmartTSNE* engine, const CSmartVpTree* tree, const std::vector<CVpTreePoint>* points,
                      qint32 firstRow, qint32 lastRow, qint32 columns, bool normalKernel, bool normalise);

protected:
    void Work() override;

private:
    const CSmartVpTree* m_tree;
    const std::vector<CVpTreePoint>* m_points;
    qint32 m_columns;
    bool m_normalKernel;
    bool m_normalise;
};
