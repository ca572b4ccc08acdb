#include "PropertySystem/PropertyCellPaint.h"

#include "PropertySystem/CSmartTableItem.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QStyleOptionViewItem>

namespace zv::propertycell {

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option)
{
    if (!option.state.testFlag(QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

bool IsPropertySheet(const QWidget* table)
{
    return table && table->inherits("CSmartPropertyListTable");
}

bool IsSelectedOutsideSheet(const QStyleOptionViewItem& option, const QWidget* table)
{
    return option.state.testFlag(QStyle::State_Selected) && !IsPropertySheet(table);
}

QPalette::ColorGroup ApplyColorRule(QPainter* painter, const QStyleOptionViewItem& option, const QWidget* table,
                                    QPalette::ColorRole textRole)
{
    const QPalette::ColorGroup group = ColorGroupOf(option);
    if (IsSelectedOutsideSheet(option, table)) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, QPalette::HighlightedText));
    } else {
        painter->setPen(option.palette.color(group, textRole));
    }
    return group;
}

bool IsCellEnabled(const CSmartTableItem* cell)
{
    return cell && cell->flags().testFlag(Qt::ItemIsEnabled);
}

bool IsCellEditable(const CSmartTableItem* cell)
{
    return cell && cell->IsEditable();
}

QStyle* StyleOf(const QWidget* table, const QStyleOptionViewItem& option)
{
    if (table)
        return table->style();
    return option.widget ? option.widget->style() : QApplication::style();
}

void DrawLineEditFrame(QPainter* painter, const QStyleOptionViewItem& option, QWidget* table)
{
    QStyleOptionFrame frame;
    frame.palette = option.palette;
    frame.rect = option.rect.adjusted(0, 0, 0, -1);
    frame.state = option.state & QStyle::State_Enabled;
    frame.lineWidth = StyleOf(table, option)->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table);
    StyleOf(table, option)->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, painter, table);
}

void UpdateWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->update();
    else
        widget->update();
}

}  // namespace zv::propertycell
