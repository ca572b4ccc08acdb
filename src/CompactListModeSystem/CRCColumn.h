#pragma once
// One named column of a store group.  It holds no data and registers no keys: the values live in
// the group's block, and the column's index is its position among the group's children, which is
// also its element index within each row.

#include "SmartSystem/CDumbObject.h"

class CRCColumn : public CDumbObject
{
    ZV_CLASS(CRCColumn)

public:
    CRCColumn();
    CRCColumn(const QString& name, const QString& description);

    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
