// The registry's stage statistics of an analysis, recorded for one analysis per request of the
// model (EnableZoneStats), over the stages that the summary map shows.

#include "StateModel/Maps/ZV_TreeManager.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <functional>

namespace {

// Each enabled Competitive or NonCompetitive cell type with its stages that get stage nodes.
void ForEachShownStage(CZV_CellTypeMap& model, const std::function<void(CZV_CellType&)>& perCellType,
                       const std::function<void(CZV_CellType&, CZV_CellTypeZone&)>& perStage)
{
    QList<CZV_CellType*> cellTypes;
    if (CZV_AllCellTypes* list = model.GetAllCellTypes())
        list->CollectCellTypes(cellTypes);
    for (CZV_CellType* cellType : cellTypes) {
        const qint32 kind = cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey);
        if (!cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey) || (kind != 0 && kind != 2))
            continue;
        if (perCellType)
            perCellType(*cellType);
        CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
        const qint32 count = stages ? stages->GetChildCount() : 0;
        for (qint32 j = 0; j < count; ++j) {
            if (j == 0 && count >= 2)
                continue;
            auto* stage = dynamic_cast<CZV_CellTypeZone*>(stages->GetChildAt(j));
            if (stage && stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                perStage(*cellType, *stage);
        }
    }
}

}  // namespace

void CZV_TreeManager::OnAnalysisInitialized()
{
    if (!m_model || !m_model->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey))
        return;
    CZV_ZoneStat::Context().boundHalvexStatistics = 0;
    ForEachShownStage(*m_model, {}, [](CZV_CellType&, CZV_CellTypeZone& stage) { stage.BuildStatisticsTree(); });
}

void CZV_TreeManager::OnEventsClassified()
{
    if (!m_model || !m_model->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey))
        return;
    CSmartListMode* packet = m_model->GetCurrentPacket();
    if (!packet || packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey) <= 0)
        return;
    ForEachShownStage(*m_model, {}, [](CZV_CellType&, CZV_CellTypeZone& stage) {
        if (stage.IsStatisticsTreeReady())
            stage.RecomputeStatistics();
    });
}

void CZV_TreeManager::OnAnalysisFinished()
{
    if (!m_model || !m_model->GetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey))
        return;
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        const QString section = QStringLiteral("All Analyzed Values");
        if (CInfoSection* kept = information->FindOrCreateSection(section))
            kept->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, kNotifyWhenKeyNotifies);
        const QString description = tr("Number of analyzed events");
        information->AddInformation(QStringLiteral("Total_NumAnalyzed"),
                                    QString::number(m_model->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey)),
                                    section, description);
        ForEachShownStage(
            *m_model,
            [&](CZV_CellType& cellType) {
                information->AddInformation(
                    cellType.GetStringProperty(kUserNameKey) + QStringLiteral("_NumAnalyzed"),
                    QString::number(qint64(cellType.GetDoubleProperty(CZV_CellType::kCellTypeTotalEventsKey))), section,
                    description);
            },
            [](CZV_CellType& cellType, CZV_CellTypeZone& stage) {
                // Only a tree prepared for this analysis is finished: the shared context of the
                // trees belongs to the analysis that prepared them.
                if (!stage.IsStatisticsTreeReady())
                    return;
                stage.FinalizeStatistics(stage.GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey),
                                         stage.GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey));
                stage.GetStatisticsRoot().SetName(stage.GetStringProperty(kUserNameKey));
                stage.GetStatisticsRoot().AddStatisticsKeywords(cellType.GetStringProperty(kUserNameKey), false);
            });
    }
    m_model->SetBoolProperty(CZV_CellTypeMap::kEnableZoneStatsKey, false, kNotifyWhenKeyNotifies);
}
