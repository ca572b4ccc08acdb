#include "StateModel/CellTypes/ZV_AllStats.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_CorStat.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_AllStats, CSmartObject);

CZV_AllStats::CZV_AllStats()
{
    SetUpList();
}

CZV_AllStats::CZV_AllStats(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpList();
}

void CZV_AllStats::SetUpList()
{
    ClearProperties();
    SetIntProperty(kUserDeletableKey, 0, kSilent);
    SetBoolProperty(kAllowTableSortKey, true, kSilent);
    ClearShownProperties();
    for (const qint32 key : {CZV_CorStat::kStatPValueKey, CZV_CorStat::kStatCCValueKey, CZV_CorStat::kStatDiffKey,
                             CZV_CorStat::kStatDiffTValueKey, CZV_CorStat::kStatTwoTailedPairedTTestKey,
                             CZV_CorStat::kStatNumberKey, CZV_CorStat::kLinkCellTypeNameKey,
                             CZV_CorStat::kLinkExpressionProfileNameKey, CZV_CorStat::kLinkCDPNameKey,
                             CZV_CorStat::kLinkValueNameKey})
        AddShownProperty(key, 0, 1, QString());
}

QPixmap CZV_AllStats::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllStats>();
}

void CZV_AllStats::UpdateDescription()
{
    // value → point ("AllDefPts" member) → point list → profile → profile list → cell type.
    CSmartObject* value = GetParentObject();
    if (!value || !CIdentificationSystem::IsKindOfName(value, QStringLiteral("CZV_Value")))
        return;
    CSmartObject* point = value->GetParentObject();
    if (!point || !CIdentificationSystem::IsKindOfName(point, QStringLiteral("CZV_ParameterDefinitionPoint")))
        return;
    CSmartObject* pointList = point->GetParentObject();
    CSmartObject* profile = pointList ? pointList->GetParentObject() : nullptr;
    CSmartObject* profileList = profile ? profile->GetParentObject() : nullptr;
    CSmartObject* cellType = profileList ? profileList->GetParentObject() : nullptr;
    if (!profile || !cellType || !CIdentificationSystem::IsKindOfName(profile, QStringLiteral("CZV_CellTypeParameter")) ||
        !CIdentificationSystem::IsKindOfName(cellType, QStringLiteral("CZV_CellType")))
        return;
    SetStringProperty(kDescriptionKey,
                      QStringLiteral("from ") + cellType->GetStringProperty(kUserNameKey) + QLatin1Char('_') +
                          profile->GetStringProperty(kUserNameKey) + QLatin1Char('_') + point->GetName() +
                          QLatin1Char('_') + value->GetName(),
                      kNotifyWhenKeyNotifies);
}

void CZV_AllStats::SortByPValue()
{
    SortChildren(CZV_CorStat::kStatPValueKey, false, Qt::CaseInsensitive);
}

void CZV_AllStats::SetupEditor(CEditSmart* editor)
{
    CSmartObject::SetupEditor(editor);
    UpdateDescription();
    SortByPValue();
}
