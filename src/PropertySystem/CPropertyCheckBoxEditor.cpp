#include "PropertySystem/CPropertyCheckBoxEditor.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/CellTextMeasure.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

ZV_REGISTER_PROPERTY_EDITOR(2, CPropertyCheckBoxEditor);

namespace {

using namespace zv::propertycell;

const QString kCheckBoxName = QStringLiteral("PropertyCheckbox");

QString DisplayText(CPropertyManager* object, qint32 id, const QVariant& value)
{
    return object ? object->FormatPropertyValue(id, value, true) : value.toString();
}

}  // namespace

QCheckBox* CPropertyCheckBoxEditor::FindCheckBox(QWidget* editor)
{
    return editor ? editor->findChild<QCheckBox*>(kCheckBoxName) : nullptr;
}

QWidget* CPropertyCheckBoxEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                               CSmartTableItem* cell)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox(container);
    layout->addWidget(box);
    const QVariant value = object ? object->GetPropertyValue(propertyId) : QVariant(false);
    const QString text = DisplayText(object, propertyId, value);
    layout->setAlignment(text.isEmpty() ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft);
    box->setObjectName(kCheckBoxName);
    SetEditorValue(container, propertyId, value, object);
    if (cell)
        QObject::connect(box, &QCheckBox::toggled, cell, &CSmartTableItem::OnEditorChange);
    return container;
}

QVariant CPropertyCheckBoxEditor::GetEditorValue(QWidget* editor, qint32, CPropertyManager*)
{
    const QCheckBox* box = FindCheckBox(editor);
    return box ? QVariant(box->isChecked()) : QVariant();
}

void CPropertyCheckBoxEditor::SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value,
                                             CPropertyManager* object)
{
    QCheckBox* box = FindCheckBox(editor);
    if (!box)
        return;
    {
        // Showing a value is no user's toggle.
        const QSignalBlocker blocker(box);
        box->setChecked(value.toBool());
    }
    box->setText(DisplayText(object, propertyId, value));
    box->update();
}

QSize CPropertyCheckBoxEditor::SizeHint(CSmartTableItem*, CPropertyManager* object, QWidget* table, qint32 propertyId,
                                        const QStyleOptionViewItem& option)
{
    const QFont& font = table ? table->font() : option.font;
    QStyle* style = StyleOf(table, option);
    const int spacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, table);
    const int indicatorWidth = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, table);
    const int indicatorHeight = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, table);
    QSize text;
    if (CPropertyTextConversion* conversion = object ? object->GetTextConversion(propertyId) : nullptr) {
        const QSize off = zv::propertycell::TextBoundingSize(font, conversion->ValueToText(QVariant(false)));
        const QSize on = zv::propertycell::TextBoundingSize(font, conversion->ValueToText(QVariant(true)));
        text = QSize(std::max(off.width(), on.width()), std::max(off.height(), on.height()));
    } else {
        text = zv::propertycell::TextBoundingSize(font, QStringLiteral("Off"));
    }
    return {spacing + indicatorWidth + text.width(), std::max(indicatorHeight, text.height())};
}

bool CPropertyCheckBoxEditor::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                    const QStyleOptionViewItem& option, const QVariant& value)
{
    painter->save();
    CPropertyManager* object = cell ? cell->GetObject() : nullptr;
    const QString text = DisplayText(object, cell ? cell->GetPropertyId() : 0, value);
    QStyleOptionButton button;
    const QPalette::ColorGroup group = ColorGroupOf(option);
    button.palette = option.palette;
    button.palette.setBrush(QPalette::All, QPalette::Base, option.palette.brush(group, QPalette::Base));
    button.state = value.toBool() ? QStyle::State_On : QStyle::State_Off;
    ApplyColorRule(painter, option, table);
    if (IsCellEnabled(cell) && IsCellEditable(cell))
        button.state |= QStyle::State_Enabled;
    else
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::WindowText));

    QWidget* widget = table ? table->viewport() : nullptr;
    QStyle* style = StyleOf(table, option);
    const int spacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    const QRect& cellRect = option.rect;
    if (!text.isEmpty()) {
        button.rect = QRect(cellRect.left(), cellRect.top() + (cellRect.height() - height) / 2, width, height);
        const QRect textRect(button.rect.right() + 1 + spacing, cellRect.top(),
                             cellRect.right() - button.rect.right() - spacing, cellRect.height());
        const int alignment = cell ? cell->data(Qt::TextAlignmentRole).toInt() : 0;
        painter->drawText(textRect, alignment | Qt::AlignVCenter, text);
    } else {
        // Centred in the cell less the label spacing on the right, at the indicator's own size.
        const QRect area = cellRect.adjusted(0, 0, -spacing, 0);
        button.rect = QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width,
                            height);
    }
    // The box alone: its label is drawn above, in the text rectangle.
    style->drawControl(QStyle::CE_CheckBox, &button, painter, widget);
    painter->restore();
    return true;
}
