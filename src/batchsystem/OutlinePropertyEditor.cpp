#include "batchsystem/OutlinePropertyEditor.h"

#include "batchsystem/AllFileSelectedInformation.h"
#include "batchsystem/FileSelectedInformation.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "Utilities/CUtils.h"

#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

namespace {

constexpr int kPicture = 16;

int Half(const QRect& rect) { return CUtils::RoundToInt(rect.height() * 0.5); }

QString LevelText(qint32 level) { return QStringLiteral("L%1").arg(level + 1); }

}  // namespace

int COutlinePropertyEditor::Unit(double logicalDpiX, double devicePixelRatio)
{
    return CUtils::RoundToInt(logicalDpiX * devicePixelRatio * 0.03);
}

QString COutlinePropertyEditor::StatusPicture(qint32 status)
{
    switch (status) {
    case CFileSelectedInformation::kProcessed:
        return QStringLiteral(":/BatchSystem/Success.png");
    case CFileSelectedInformation::kWarning:
        return QStringLiteral(":/BatchSystem/Warning.png");
    case CFileSelectedInformation::kFailed:
        return QStringLiteral(":/BatchSystem/Error.png");
    default:
        return {};
    }
}

QFont COutlinePropertyEditor::LevelFont(const QFont& viewFont, qint32 level)
{
    QFont font = viewFont;
    const qreal size = QFontInfo(viewFont).pointSizeF();
    font.setPointSizeF(size > 0 ? size : 8);
    font.setItalic(level % 2 != 0);
    return font;
}

void COutlinePropertyEditor::PaintCell(QPainter* painter, const QRect& rect, const CellState& state,
                                       const QFont& viewFont, int unit)
{
    const int half = Half(rect);
    const int x0 = rect.left();
    const int y0 = rect.top();
    const int y1 = rect.bottom();
    const int middle = (y0 + y1) / 2;
    if (state.current) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 187, 0));
        const QPoint triangle[3] = {QPoint(x0 + unit, y0), QPoint(x0 + unit, y1), QPoint(x0 + unit + half, middle)};
        painter->drawPolygon(triangle, 3, Qt::OddEvenFill);
    }
    const QString picture = StatusPicture(state.status);
    if (!picture.isEmpty()) {
        const QPixmap pixmap(picture);
        painter->drawPixmap(QRect(x0 + half + 2 * unit, middle - kPicture / 2, kPicture, kPicture), pixmap);
    }
    if (state.level >= 0) {
        painter->setPen(state.color);
        painter->setFont(LevelFont(viewFont, state.level));
        const QRect text = rect.translated(kPicture + 5 * state.level + half + 3 * unit, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, LevelText(state.level));
    }
}

QSize COutlinePropertyEditor::CellSize(const QRect& rect, qint32 level, const QFont& viewFont, int unit)
{
    int width = Half(rect) + 2 * unit + kPicture;
    int height = kPicture;
    if (level >= 0) {
        const QFontMetrics metrics(LevelFont(viewFont, level));
        width += 5 * level + metrics.horizontalAdvance(LevelText(level));
        height = qMax(kPicture, metrics.height());
    }
    return {width, height};
}

bool COutlinePropertyEditor::StateOf(const CPropertyManager* object, CellState* state)
{
    const auto* item = dynamic_cast<const CFileSelectedInformation*>(object);
    if (!item || !state)
        return false;
    state->status = item->GetFileStatus();
    state->level = item->GetLevel();
    state->color = CPropertyManager::VariantToColor(item->GetVariantProperty(CDumbObject::kColorKey));
    const auto* list = dynamic_cast<const CAllFileSelectedInformation*>(item->GetParentObject());
    state->current = list && list->GetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey)
                                 == item->GetIndexInParent();
    return true;
}

QSize COutlinePropertyEditor::SizeHint(CSmartTableItem* /*cell*/, CPropertyManager* object, QWidget* table,
                                       qint32 /*propertyId*/, const QStyleOptionViewItem& option)
{
    const int unit = table ? Unit(table->logicalDpiX(), table->devicePixelRatioF()) : 3;
    const auto* item = dynamic_cast<const CFileSelectedInformation*>(object);
    return CellSize(option.rect, item ? item->GetLevel() : 0, table ? table->font() : option.font, unit);
}

bool COutlinePropertyEditor::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                   const QStyleOptionViewItem& option, const QVariant& /*value*/)
{
    painter->save();
    painter->setClipRect(option.rect, Qt::ReplaceClip);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected && !dynamic_cast<CSmartPropertyListTable*>(table)) {
        QPalette::ColorGroup group = QPalette::Disabled;
        if (option.state & QStyle::State_Enabled)
            group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    }
    CellState state;
    if (StateOf(cell ? cell->GetObject() : nullptr, &state)) {
        const int unit = table ? Unit(table->logicalDpiX(), table->devicePixelRatioF()) : 3;
        PaintCell(painter, option.rect, state, table ? table->font() : option.font, unit);
    }
    painter->restore();
    return true;
}

QString COutlinePropertyEditor::GetToolTip(CPropertyManager* object, qint32 /*propertyId*/)
{
    const auto* item = dynamic_cast<const CFileSelectedInformation*>(object);
    return item ? item->GetStringProperty(CFileSelectedInformation::kFileStatusMessageKey) : QString();
}
