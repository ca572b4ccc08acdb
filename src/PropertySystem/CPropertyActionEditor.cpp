#include "PropertySystem/CPropertyActionEditor.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

namespace {

[[maybe_unused]] const bool registered = (CPropertyEditorFactory::SetActionCreator(
                                              [](const QString& text, bool callHandlers,
                                                 int extraWidth) -> CPropertyCreateEditor* {
                                                  auto* editor = new CPropertyActionEditor(text);
                                                  editor->m_bCallHandlers = callHandlers;
                                                  if (extraWidth >= 0)
                                                      editor->extraWidth = extraWidth;
                                                  return editor;
                                              }),
                                          true);

// The style of the table, else of the option's widget, else the application's.
QStyle* StyleFor(const QWidget* table, const QStyleOptionViewItem& option)
{
    if (table)
        return table->style();
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

CPropertyActionEditor::CPropertyActionEditor(const QString& text) : buttonText(text) {}

CPropertyActionEditor::CPropertyActionEditor(qint32 propertyId)
{
    if (const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId))
        buttonText = descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
}

QWidget* CPropertyActionEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                             CSmartTableItem* cell)
{
    auto* button = new QPushButton(buttonText, parent);
    if (cell) {
        // The cell runs the handlers or submits the value as script.
        QObject::connect(button, &QPushButton::clicked, cell, &CSmartTableItem::OnActionButtonClicked);
        const int indicator =
            parent ? parent->style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, parent) : 0;
        if (const QSize size = cell->GetCachedSize(); size.isValid())
            button->resize(size - QSize(2 * indicator, 2 * indicator));
    } else if (m_bCallHandlers) {
        // The button lives only while its cell is being edited, inside a table that shows the
        // object, so the object outlives it.
        auto* target = dynamic_cast<CActionManager*>(object);
        QObject::connect(button, &QPushButton::clicked, button, [target, propertyId] {
            if (!target)
                return;
            target->ActionButtonClicked(target->GetStringProperty(propertyId));
            target->OnActionProperty(propertyId);
        });
    }
    return button;
}

QVariant CPropertyActionEditor::GetEditorValue(QWidget*, qint32, CPropertyManager*)
{
    return {};
}

QSize CPropertyActionEditor::SizeHint(CSmartTableItem*, CPropertyManager*, QWidget* table, qint32,
                                      const QStyleOptionViewItem&)
{
    if (!table)
        return {-1, -1};
    const QStyle* style = table->style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, table)
                      + 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, table)
                      + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, table);
    return {frame + extraWidth, table->fontMetrics().height() + frame + extraHeight};
}

bool CPropertyActionEditor::Paint(QTableWidget* table, CSmartTableItem* tableCell, QPainter* painter,
                                  const QStyleOptionViewItem& option, const QVariant& /*value*/)
{
    ButtonCell cell;
    if (tableCell) {
        // The cell's own size and flags: the editable flag and the enabled state of the cell.
        const QSize cached = tableCell->GetCachedSize();
        cell.size = cached.isValid() ? cached : option.rect.size();
        cell.pressable = tableCell->IsEditable() && tableCell->flags().testFlag(Qt::ItemIsEnabled);
    } else {
        cell.size = option.rect.size();
        cell.pressable = option.state.testFlag(QStyle::State_Enabled)
                         && (!option.index.isValid() || option.index.flags().testFlag(Qt::ItemIsEditable));
    }
    PaintButton(painter, option, table, cell);
    return true;
}

void CPropertyActionEditor::PaintButton(QPainter* painter, const QStyleOptionViewItem& option, QWidget* table,
                                        const ButtonCell& cell) const
{
    if (!painter)
        return;
    QStyle* style = StyleFor(table, option);
    const int indicator = style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, table);
    const QRect buttonRect(option.rect.topLeft(), cell.size - QSize(2 * indicator, 2 * indicator));

    painter->save();
    painter->setClipRect(option.rect);
    const QPalette::ColorGroup group = !option.state.testFlag(QStyle::State_Enabled)  ? QPalette::Disabled
                                       : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                      : QPalette::Inactive;
    // The property sheet draws the selection of its rows itself.
    if (option.state.testFlag(QStyle::State_Selected) && !(table && table->inherits("CSmartPropertyListTable")))
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    QStyleOptionButton button;
    button.palette = option.palette;
    button.rect = buttonRect;
    button.text = buttonText;
    button.features = QStyleOptionButton::None;
    button.state = QStyle::State_Raised;
    if (cell.pressable)
        button.state |= QStyle::State_Enabled;
    else
        button.palette.setCurrentColorGroup(QPalette::Disabled);  // styles take the text colour from it
    style->drawControl(QStyle::CE_PushButton, &button, painter, nullptr);
    painter->restore();
}
