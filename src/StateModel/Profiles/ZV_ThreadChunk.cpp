#include "StateModel/Profiles/ZV_ThreadChunk.h"

#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"

CZV_ThreadChunk::CZV_ThreadChunk(const QList<CZV_CellType*>& cellTypes, qint32 firstRow, qint32 lastRow,
                                 bool diagnostic)
    : CZV_ThreadChunk(cellTypes, firstRow, lastRow, diagnostic, false)
{
}

CZV_ThreadChunk::CZV_ThreadChunk(const QList<CZV_CellType*>& cellTypes, qint32 firstRow, qint32 lastRow,
                                 bool diagnostic, bool deferBinStates)
    : m_firstRow(firstRow), m_lastRow(lastRow), m_diagnostic(0, 0), m_diagnosticMode(diagnostic)
{
    m_accumulators.reserve(size_t(cellTypes.size()));
    for (CZV_CellType* cellType : cellTypes)
        m_accumulators.push_back(std::make_unique<CZV_ThreadData>(cellType, deferBinStates));
    m_weights.assign(size_t(std::max<qsizetype>(1, cellTypes.size())), 0.0);
    if (diagnostic && !cellTypes.isEmpty())
        m_diagnostic.SetSize(qint32(cellTypes.size()), qint32(cellTypes.size()), true, true);
}

CZV_ThreadChunk::~CZV_ThreadChunk() = default;

bool CZV_ThreadChunk::Fits(const QList<CZV_CellType*>& cellTypes, bool diagnostic) const
{
    if (diagnostic != m_diagnosticMode || size_t(cellTypes.size()) != m_accumulators.size())
        return false;
    for (size_t k = 0; k < m_accumulators.size(); ++k) {
        if (!m_accumulators[k]->Fits(cellTypes[qsizetype(k)]))
            return false;
    }
    return true;
}

void CZV_ThreadChunk::Reset(qint32 firstRow, qint32 lastRow)
{
    m_firstRow = firstRow;
    m_lastRow = lastRow;
    for (const auto& accumulator : m_accumulators)
        accumulator->Reset();
    std::fill(m_weights.begin(), m_weights.end(), 0.0);
    if (m_diagnostic.GetRows() > 0)
        m_diagnostic.SetSize(m_diagnostic.GetRows(), m_diagnostic.GetCols(), true, true);
    m_unclassified = 0;
}

