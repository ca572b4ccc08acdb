#pragma once
// Painting rules that every cell editor of the property tables shares.
//
// A cell is painted into the option's rectangle with the option's palette.  The colour group is
// Disabled when the option lacks State_Enabled, else Active with State_Active, else Inactive.
// The property sheet paints its own selection, so only a selected cell of another table (a child
// list, a pick list) is filled with the highlight and drawn in the highlighted-text colour.
// These are plain functions over the painter, the option and the cell: no state is kept.

#include <QtGui/QPalette>

class CSmartTableItem;
class QPainter;
class QStyle;
class QStyleOptionViewItem;
class QWidget;

namespace zv::propertycell {

QPalette::ColorGroup ColorGroupOf(const QStyleOptionViewItem& option);
// True for the property sheet (which paints its own selection), false for any other table.
bool IsPropertySheet(const QWidget* table);
// True when the option is selected and the table is not the property sheet.
bool IsSelectedOutsideSheet(const QStyleOptionViewItem& option, const QWidget* table);
// Fills the option's rectangle with the highlight when selected outside the sheet and sets the
// painter's pen: the highlighted-text colour then, else the given role's colour of the group.
QPalette::ColorGroup ApplyColorRule(QPainter* painter, const QStyleOptionViewItem& option, const QWidget* table,
                                    QPalette::ColorRole textRole = QPalette::Text);
// The cell's item flags hold Qt::ItemIsEnabled (false without a cell).
bool IsCellEnabled(const CSmartTableItem* cell);
// The cell's editable flag (false without a cell).
bool IsCellEditable(const CSmartTableItem* cell);
// The table's style, else the option's widget's, else the application's.
QStyle* StyleOf(const QWidget* table, const QStyleOptionViewItem& option);
// The line-edit frame around a value of the property sheet: the option's rectangle one pixel
// shorter at the bottom, in the option's palette.
void DrawLineEditFrame(QPainter* painter, const QStyleOptionViewItem& option, QWidget* table);
// Schedules a repaint of the widget, of its viewport when it is a scroll area.
void UpdateWidget(QWidget* widget);

}  // namespace zv::propertycell
