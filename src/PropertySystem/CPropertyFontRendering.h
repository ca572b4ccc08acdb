#pragma once
// The cell renderer of font properties (type code 12): "Sample..." in the property's font, or
// "Sample" in the disabled colour when the cell cannot be edited now.  No inline editor: the
// property sheet opens the font dialog on a click.

#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QCoreApplication>

class CPropertyFontRendering : public CPropertyCreateEditor
{
    Q_DECLARE_TR_FUNCTIONS(CPropertyFontRendering)
public:
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
};
