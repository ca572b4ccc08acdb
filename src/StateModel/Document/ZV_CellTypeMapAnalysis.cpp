// The model document's analysis road: initialisation, the result columns of the packet,
// finishing and the totals.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "App/ParallelProcessing.h"
#include "Data/CRandomArray.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"

const QStringList& CZV_CellTypeMap::ResultColumnNames()
{
    static const QStringList names = {
        QStringLiteral("StateIndex"),   QStringLiteral("ChiSquare"),           QStringLiteral("CellType IDs"),
        QStringLiteral("Zone IDs"),     QStringLiteral("Cumulative Zone IDs"), QStringLiteral("Zone Colors"),
        QStringLiteral("Node IDs"),
    };
    return names;
}

CRandomArray* CZV_CellTypeMap::GetRandomTable()
{
    if (auto* kept = dynamic_cast<CRandomArray*>(m_randomTable.Get()))
        return kept;
    CDataTransfer request;
    if (!SendRequest(RANDOM_NUMBERS_REQUEST, &request))
        return nullptr;
    const QVariant* answer = request.GetArg(CDataTransfer::ReturnName());
    CRandomArray* table = answer ? ::FindLiveObject<CRandomArray>(*answer) : nullptr;
    m_randomTable.Set(table);
    return table;
}

qint32 CZV_CellTypeMap::ClassificationWorkerCount() const
{
    if (m_workerOverride > 0)
        return m_workerOverride;
    return zv::ApplicationThreadCount();
}
