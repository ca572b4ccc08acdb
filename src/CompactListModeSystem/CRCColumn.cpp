#include "CompactListModeSystem/CRCColumn.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CRCColumn, CDumbObject);

CRCColumn::CRCColumn() = default;

CRCColumn::CRCColumn(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
}

QPixmap CRCColumn::GetClassIcon()
{
    return zv::ClassIcon<CRCColumn>();
}

QString CRCColumn::GetSourceFileName()
{
    return QStringLiteral("RCColumn");
}
