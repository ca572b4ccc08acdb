// The framed container's output painting: the frame, the shown titles and the hosted content, each
// at its place.  Hosted tables are painted from their cells rather than rendered as widgets, so a
// page holds their rows on a printer, in a PDF and in an SVG as it does on screen.

#include "Graphics/DragObjects/CDragContainerOutput.h"
#include "Graphics/DragObjects/CDragContainer.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableView>

#include <algorithm>

namespace {

// A header lower (or narrower) than a line of its text is a strip for dragging the section
// borders, not content: output leaves it out.
bool IsDragStrip(const QHeaderView* header)
{
    const int across = header->orientation() == Qt::Horizontal ? header->height() : header->width();
    return across < header->fontMetrics().height();
}

// The visible sections of a header from its first to its last shown one.
void PaintHeaderSections(QPainter* painter, const QHeaderView* header)
{
    if (!header || header->isHidden() || header->count() == 0 || IsDragStrip(header))
        return;
    const QAbstractItemModel* model = header->model();
    const Qt::Orientation orientation = header->orientation();
    const bool horizontal = orientation == Qt::Horizontal;
    const int extent = horizontal ? header->width() : header->height();
    int first = -1;
    int last = -1;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        if (first < 0)
            first = section;
        last = section;
    }
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int at = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        if (at + size <= 0 || at >= extent)
            continue;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised;
        option.orientation = orientation;
        option.section = section;
        option.rect = horizontal ? QRect(at, 0, size, header->height()) : QRect(0, at, header->width(), size);
        option.rect.translate(header->pos());
        option.textAlignment = header->defaultAlignment();
        if (model)
            option.text = model->headerData(section, orientation, Qt::DisplayRole).toString();
        option.position = first == last          ? QStyleOptionHeader::OnlyOneSection
                          : section == first     ? QStyleOptionHeader::Beginning
                          : section == last      ? QStyleOptionHeader::End
                                                 : QStyleOptionHeader::Middle;
        option.selectedPosition = QStyleOptionHeader::NotAdjacent;
        header->style()->drawControl(QStyle::CE_Header, &option, painter, header);
    }
}

}  // namespace

namespace zv::canvas {

void PaintHostedWidget(QPainter* painter, QWidget* widget)
{
    if (!painter || !widget)
        return;
    painter->save();
    painter->translate(widget->pos());
    if (const auto* table = qobject_cast<const QTableView*>(widget)) {
        PaintTableGrid(painter, table);
    } else if (!widget->findChild<QTableView*>()) {
        widget->render(painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    } else {
        // The widget's own painting, then its shown children one by one in their stacking order,
        // so that the tables among them take the table path.
        widget->render(painter, QPoint(0, 0), QRegion(), QWidget::RenderFlags());
        for (QObject* child : widget->children()) {
            auto* hosted = qobject_cast<QWidget*>(child);
            if (hosted && !hosted->isWindow() && hosted->isVisibleTo(widget))
                PaintHostedWidget(painter, hosted);
        }
    }
    painter->restore();
}

void PaintTableGrid(QPainter* painter, const QTableView* table)
{
    const QAbstractItemModel* model = table ? table->model() : nullptr;
    if (!painter || !model)
        return;
    const QWidget* viewport = table->viewport();
    const QPoint origin = viewport->pos();
    const QModelIndex root = table->rootIndex();
    const int rows = model->rowCount(root);
    const int columns = model->columnCount(root);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    PaintHeaderSections(painter, table->horizontalHeader());
    PaintHeaderSections(painter, table->verticalHeader());
    painter->setClipRect(QRect(origin, viewport->size()), Qt::IntersectClip);
    painter->fillRect(QRect(origin, viewport->size()), viewport->palette().brush(viewport->backgroundRole()));

    // The rows and columns the viewport shows, as the table paints them.
    const int firstRow = std::max(table->rowAt(0), 0);
    int lastRow = table->rowAt(viewport->height() - 1);
    if (lastRow < 0)
        lastRow = rows - 1;
    const int firstColumn = std::max(table->columnAt(0), 0);
    int lastColumn = table->columnAt(viewport->width() - 1);
    if (lastColumn < 0)
        lastColumn = columns - 1;

    QStyleOptionViewItem base;
    base.initFrom(table);
    base.state = QStyle::State_Enabled | QStyle::State_Active;
    base.font = table->font();
    base.fontMetrics = QFontMetrics(table->font());
    base.widget = table;
    base.decorationSize = table->iconSize().isValid() ? table->iconSize() : QSize(16, 16);
    base.showDecorationSelected = false;
    int right = origin.x();
    int bottom = origin.y();
    for (int row = firstRow; row <= lastRow; ++row) {
        if (table->isRowHidden(row))
            continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (table->isColumnHidden(column))
                continue;
            const QModelIndex index = model->index(row, column, root);
            const QRect rect = table->visualRect(index).translated(origin);
            right = std::max(right, rect.right() + 1);
            bottom = std::max(bottom, rect.bottom() + 1);
            QAbstractItemDelegate* delegate = table->itemDelegateForIndex(index);
            if (!delegate)
                continue;
            QStyleOptionViewItem option = base;
            option.rect = rect;
            if (table->alternatingRowColors() && row % 2 == 1)
                option.features |= QStyleOptionViewItem::Alternate;
            painter->save();
            painter->setClipRect(rect, Qt::IntersectClip);
            painter->setFont(option.font);
            delegate->paint(painter, option, index);
            painter->restore();
        }
    }

    if (table->showGrid()) {
        const int hint = table->style()->styleHint(QStyle::SH_Table_GridLineColor, &base, table);
        const QColor colour = QColor::fromRgba(static_cast<QRgb>(hint));
            QPen pen(colour.isValid() ? colour : QColor(Qt::gray), 1);
        pen.setStyle(table->gridStyle());
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Each cell's lines run one pixel outside its right and bottom edges.
        for (int row = firstRow; row <= lastRow; ++row) {
            if (table->isRowHidden(row))
                continue;
            const int y = origin.y() + table->rowViewportPosition(row) + table->rowHeight(row) - 1;
            painter->drawLine(QPoint(origin.x(), y), QPoint(right, y));
        }
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (table->isColumnHidden(column))
                continue;
            const int x = origin.x() + table->columnViewportPosition(column) + table->columnWidth(column) - 1;
            painter->drawLine(QPoint(x, origin.y()), QPoint(x, bottom));
        }
        // Without the header above them the cells close their own top edge.
        const QHeaderView* top = table->horizontalHeader();
        if ((!top || top->isHidden() || IsDragStrip(top)) && right > origin.x())
            painter->drawLine(QPoint(origin.x(), origin.y()), QPoint(right - 1, origin.y()));
    }
    painter->restore();
}

}  // namespace zv::canvas

void CDragContainer::PaintForOutput(QPainter* painter)
{
    if (!painter || IsBeingRemoved())
        return;
    DrawObject(painter);
    if (!m_layout)
        return;
    painter->save();
    painter->translate(pos());
    if (GetBoolProperty(kShowTitleKey)) {
        for (QLabel* label : {m_leftLabel, m_centerLabel, m_rightLabel}) {
            if (label && label->isVisibleTo(this) && !label->text().isEmpty())
                zv::canvas::PaintHostedWidget(painter, label);
        }
    }
    if (m_layout->count() > 1) {
        if (QWidget* content = m_layout->itemAt(1)->widget()) {
            if (auto* object = dynamic_cast<CDragObject*>(content))
                object->PaintForOutput(painter);
            else
                zv::canvas::PaintHostedWidget(painter, content);
        }
    }
    painter->restore();
}
