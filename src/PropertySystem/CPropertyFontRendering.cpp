#include "PropertySystem/CPropertyFontRendering.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionViewItem>

ZV_REGISTER_PROPERTY_EDITOR(12, CPropertyFontRendering);

using namespace zv::propertycell;

QSize CPropertyFontRendering::SizeHint(CSmartTableItem*, CPropertyManager* object, QWidget*, qint32 propertyId,
                                       const QStyleOptionViewItem& option)
{
    const QFont font = object ? object->GetFontProperty(propertyId) : option.font;
    return QFontMetrics(font).boundingRect(tr("Sample...")).size();
}

bool CPropertyFontRendering::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                   const QStyleOptionViewItem& option, const QVariant& value)
{
    painter->save();
    const QRect rect = option.rect.adjusted(0, 0, 0, -1);
    painter->setFont(qvariant_cast<QFont>(value));
    ApplyColorRule(painter, option, table);
    if (IsCellEditable(cell) && IsCellEnabled(cell)) {
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, tr("Sample..."));
    } else {
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::WindowText));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, tr("Sample"));
    }
    painter->restore();
    return true;
}
