#include "PropertySystem/CPropertyURLRendering.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

ZV_REGISTER_PROPERTY_EDITOR(20, CPropertyURLRendering);

using namespace zv::propertycell;

QSize CPropertyURLRendering::SizeHint(CSmartTableItem*, CPropertyManager* object, QWidget* table, qint32 propertyId,
                                      const QStyleOptionViewItem& option)
{
    const int f = StyleOf(table, option)->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    const QFontMetrics metrics(table ? table->font() : option.font);
    const QString text = object ? object->GetStringProperty(propertyId) : QString();
    const QRect bounds = metrics.boundingRect(text);
    return {std::min(24 * metrics.horizontalAdvance(QLatin1Char('W')), bounds.width() + 3) + 4 * f,
            bounds.height() + 4 * f};
}

bool CPropertyURLRendering::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                  const QStyleOptionViewItem& option, const QVariant& value)
{
    const QString text = value.toString();
    const int f = 2 * StyleOf(table, option)->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    const QRect textRect = option.rect.adjusted(f, f, -f, -f - 1);
    painter->save();
    painter->setClipRect(option.rect);
    ApplyColorRule(painter, option, table, QPalette::Link);
    if (IsCellEditable(cell)) {
        if (!IsCellEnabled(cell))
            painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Link));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        if (IsPropertySheet(table))
            DrawLineEditFrame(painter, option, table);
    } else {
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter->restore();
    return true;
}
