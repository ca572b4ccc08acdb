#include "CompactListModeSystem/CRCColumn.h"

ZV_REGISTER_CLASS(CRCColumn, CDumbObject);

CRCColumn::CRCColumn() = default;

CRCColumn::CRCColumn(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
}

QPixmap CRCColumn::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QString CRCColumn::GetSourceFileName()
{
    return QStringLiteral("RCColumn");
}
