#include "PropertySystem/CPropertyColorRendering.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

ZV_REGISTER_PROPERTY_EDITOR(10, CPropertyColorRendering);

using namespace zv::propertycell;

QSize CPropertyColorRendering::SizeHint(CSmartTableItem*, CPropertyManager*, QWidget* table, qint32,
                                        const QStyleOptionViewItem& option)
{
    const int f = StyleOf(table, option)->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    return {4 * f + 56, 4 * f + 16};
}

QRect CPropertyColorRendering::SwatchRect(const QRect& cell, int frame)
{
    return cell.adjusted(frame, frame, -frame - 16, -frame);
}

bool CPropertyColorRendering::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                    const QStyleOptionViewItem& option, const QVariant& value)
{
    QStyle* style = StyleOf(table, option);
    const int f = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    const QSize cached = cell && cell->GetCachedSize().isValid() ? cell->GetCachedSize() : SizeHint(cell, nullptr, table, 0, option);
    const QRect cellRect(option.rect.topLeft(), QSize(cached.width(), cached.height() - 1));
    const QRect swatch = SwatchRect(cellRect, f);

    painter->save();
    painter->setClipRect(option.rect);
    if (IsSelectedOutsideSheet(option, table))
        painter->fillRect(option.rect, option.palette.brush(ColorGroupOf(option), QPalette::Highlight));
    painter->fillRect(swatch, CPropertyManager::VariantToColor(value));
    if (IsCellEditable(cell)) {
        static const QIcon wheel(QStringLiteral(":/PropertySystem/ColorWheel.png"));
        const QPixmap pixmap = wheel.pixmap(QSize(16, 16), IsCellEnabled(cell) ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        painter->drawPixmap(QRect(swatch.right() + 1 + f, option.rect.top() + f, 16, 16), pixmap);
        QStyleOptionFrame frame;
        frame.state = QStyle::State_Enabled;
        frame.rect = cellRect;
        frame.palette = option.palette;
        frame.lineWidth = f;
        style->drawPrimitive(QStyle::PE_Frame, &frame, painter, table);
    }
    painter->restore();
    return true;
}
