#pragma once
// A worker of the template mapping: searches the nearest input events of the new events of its
// rows, into its rows of the mapping's two result arrays.

#include "StateModel/Maps/CTsneWorker.h"
#include "mathematics/CArray2D.h"

#include <vector>

class CVpTreePoint;

class CSearchNNThread : public CTsneWorker
{
public:
    CSearchNNThread(CSmartTSNE* engine, const std::vector<CVpTreePoint>* points, CArray2D<float>* distances,
                    CArray2D<qint32>* indices, qint32 firstRow, qint32 lastRow);

protected:
    void Work() override;

private:
    const std::vector<CVpTreePoint>* m_points;
    CArray2D<float>* m_distances;
    CArray2D<qint32>* m_indices;
};
