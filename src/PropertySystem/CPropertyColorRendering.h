#pragma once
// The cell renderer of colour properties (type code 10, the value 0xRRGGBB, opaque): a swatch of
// the colour and, in an editable cell, the colour-wheel icon (greyed while the cell is disabled)
// inside a frame.  No inline editor: the property sheet opens the colour dialog on a click.

#include "SmartSystem/CPropertyCreateEditor.h"

class CPropertyColorRendering : public CPropertyCreateEditor
{
public:
    // With f the style's default frame width: 4 f + 56 wide, 4 f + 16 high.
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
    // The swatch's rectangle inside a cell rectangle, with f twice the default frame width.
    static QRect SwatchRect(const QRect& cell, int frame);
};
