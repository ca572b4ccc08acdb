#pragma once
// StageStatisticsDriver counts the stages whose statistics an analysis that had EnableZoneStats set
// built (tests and benchmarks).  A model with its registry of maps builds them itself and clears
// the switch; without the registry the driver stands in for it: it builds, fills and closes the
// statistics tree of every active stage and clears the switch again.

#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtCore/QList>

namespace zvtest {

class StageStatisticsDriver : public CCommonInterface
{
public:
    explicit StageStatisticsDriver(CZV_CellTypeMap* document) : m_document(document)
    {
        CIRegisterNotify(document, CZV_CellTypeMap::MODEL_NOTIFICATION);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CZV_CellTypeMap::MODEL_NOTIFICATION)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        if (code == CZV_CellTypeMap::kAnalysisInitialised) {
            m_requested = m_document->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey);
            return true;
        }
        if (code != CZV_CellTypeMap::kAnalysisFinished || !m_requested)
            return true;
        m_requested = false;
        // The registry, told first, has built them and cleared the switch.
        const bool built = !m_document->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey);
        QList<CZV_CellType*> members;
        m_document->GetAllCellTypes()->CollectCellTypes(members);
        for (CZV_CellType* cellType : members) {
            if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
                continue;
            CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
            const qint32 count = zones->GetChildCount();
            for (qint32 i = count > 1 ? 1 : 0; i < count; ++i) {
                CZV_CellTypeZone* stage = zones->GetZoneAt(i);
                if (!stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                    continue;
                if (built) {
                    builds += stage->IsStatisticsTreeReady() ? 1 : 0;
                    continue;
                }
                stage->BuildStatisticsTree();
                stage->RecomputeStatistics();
                stage->FinalizeStatistics(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey),
                                          stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey));
                ++builds;
            }
        }
        m_document->SetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey, false, CPropertyManager::kSilent);
        return true;
    }
    qint32 builds = 0;

private:
    CZV_CellTypeMap* m_document;
    bool m_requested = false;
};

}  // namespace zvtest
