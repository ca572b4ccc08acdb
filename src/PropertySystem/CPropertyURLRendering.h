#pragma once
// The cell renderer of web-address properties (type code 20): the address in the link colour,
// inside a line-edit frame in an editable cell of the property sheet.  No inline editor: a click
// in the property sheet opens the address.

#include "SmartSystem/CPropertyCreateEditor.h"

class CPropertyURLRendering : public CPropertyCreateEditor
{
public:
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
};
