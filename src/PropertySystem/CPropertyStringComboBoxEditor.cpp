#include "PropertySystem/CPropertyStringComboBoxEditor.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyleOptionViewItem>

#include <algorithm>

// The default editor of choice keys, and the choice editor that objects attach to their keys.
ZV_REGISTER_PROPERTY_EDITOR(17, CPropertyStringComboBoxEditor);
[[maybe_unused]] static const bool s_choiceCreatorEntered = (CPropertyEditorFactory::SetChoiceCreator(
    [](const QStringList& texts, bool editable, bool valueMode) -> CPropertyChoices* {
        return new CPropertyStringComboBoxEditor(texts, editable, valueMode);
    }), true);

namespace {

QStyle* styleOf(const QWidget* widget)
{
    return widget ? widget->style() : QApplication::style();
}

}  // namespace

CPropertyStringComboBoxEditor::CPropertyStringComboBoxEditor(const QStringList& texts, bool editable, bool valueMode)
    : CPropertyChoices(texts, editable, valueMode)
{
}

void CPropertyStringComboBoxEditor::SetItems(const QStringList& texts, const QList<qint32>& values)
{
    CPropertyChoices::SetItems(texts, values);
    m_cachedSize = QSize(-1, -1);
}

QString CPropertyStringComboBoxEditor::DisplayText(CPropertyManager* object, qint32 propertyId,
                                                   const QVariant& value) const
{
    return object ? object->FormatPropertyValue(propertyId, value, true) : value.toString();
}

QWidget* CPropertyStringComboBoxEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                                     CSmartTableItem* cell)
{
    const QVariant current = object ? object->GetPropertyValue(propertyId) : QVariant();
    QString display = DisplayText(object, propertyId, current);

    auto* box = new QComboBox(parent);
    box->setIconSize(iconSize);
    if (editable) {
        box->setEditable(true);
        if (const QValidator* validator = object ? object->GetPropertyValidator(propertyId) : nullptr)
            box->setValidator(validator);
    }

    if (externalTexts)
        SetItems(*externalTexts);
    if (m_texts.isEmpty()) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
        if (const CPropertyTextConversion* conversion = descriptor ? descriptor->GetTextConversion() : nullptr)
            SetItems(conversion->choiceTexts);
    }

    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        if (i < icons.size())
            box->addItem(icons.at(i), showTexts ? m_texts.at(i) : QString());
        else
            box->addItem(m_texts.at(i));
    }

    if (!m_texts.isEmpty()) {
        if (valueMode) {
            box->setCurrentIndex(IndexOfValue(current));
        } else {
            if (display.isEmpty() || !m_texts.contains(display))
                display = m_texts.constFirst();
            box->setCurrentIndex(int(m_texts.indexOf(display)));
        }
    }
    // Every choice reaches the cell at once.
    if (cell)
        QObject::connect(box, &QComboBox::activated, cell, &CSmartTableItem::OnEditorChange);
    return box;
}

QVariant CPropertyStringComboBoxEditor::GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object)
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return {};
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
    const qint32 typeCode = descriptor ? descriptor->typeCode : -1;
    if (valueMode) {
        const int index = box->currentIndex();
        if (index < 0 || index >= m_values.size())
            return {};
        const qint32 chosen = m_values.at(index);
        switch (typeCode) {
        case PropertyType::Integer:
        case PropertyType::Choice:
            return QVariant(chosen);
        case PropertyType::UnsignedInteger:
            return QVariant(quint32(chosen));
        default:
            return {};
        }
    }
    QVariant value;
    if (object)
        object->ParsePropertyValue(propertyId, box->currentText(), CPropertyManager::TypeCodeToVariantType(typeCode),
                                   value, true);
    else
        value = box->currentText();
    return value;
}

void CPropertyStringComboBoxEditor::SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value,
                                                   CPropertyManager* object)
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    if (valueMode)
        box->setCurrentIndex(IndexOfValue(value));
    else
        box->setCurrentIndex(box->findText(DisplayText(object, propertyId, value),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QSize CPropertyStringComboBoxEditor::CellSize(const QWidget* widget, bool dropDownLook)
{
    if (!editable && m_cachedSize.isValid())
        return m_cachedSize;
    int width = -1;
    int height = -1;
    if (showTexts) {
        const QFontMetrics metrics(widget ? widget->font() : QApplication::font());
        width = 0;
        height = 0;
        for (const QString& text : std::as_const(m_texts)) {
            const QRect bounds = metrics.boundingRect(text);
            width = std::max(width, bounds.width());
            height = std::max(height, bounds.height());
        }
    }
    const int frame = styleOf(widget)->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, widget);
    const int decoration = 4 * frame + (dropDownLook ? 16 : 0);
    QSize size(width + decoration, std::max(height, decoration));
    if (!icons.isEmpty()) {
        size.rwidth() += iconSize.width();
        size.setHeight(std::max(size.height(), 4 * frame + iconSize.height()));
    }
    m_cachedSize = size;
    return size;
}

QSize CPropertyStringComboBoxEditor::SizeHint(CSmartTableItem* /*cell*/, CPropertyManager* /*object*/,
                                              QWidget* table, qint32 /*propertyId*/,
                                              const QStyleOptionViewItem& /*option*/)
{
    return CellSize(table, false);
}

bool CPropertyStringComboBoxEditor::PaintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QVariant& value, bool dropDownLook)
{
    painter->save();
    painter->setClipRect(option.rect);
    const QString text = TextOfValue(value);
    QIcon icon;
    const bool hasIcon = IconOfValue(value, icon);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QPalette::ColorGroup group = !enabled                                       ? QPalette::Disabled
                                       : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                      : QPalette::Inactive;
    painter->setPen(option.palette.color(group, QPalette::Text));
    QStyle* style = styleOf(option.widget);

    if (dropDownLook) {
        QComboBox box;
        if (hasIcon)
            box.addItem(icon, showTexts ? text : QString());
        else
            box.addItem(text);
        box.setIconSize(iconSize);
        box.setCurrentIndex(0);
        QPalette palette = option.palette;
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        // The view marks the odd rows of a table that alternates its row colours.
        if (option.features.testFlag(QStyleOptionViewItem::Alternate))
            palette.setColor(QPalette::Base, palette.color(QPalette::AlternateBase));
        box.resize(option.rect.size());
        box.setPalette(palette);
        box.setEditable(editable);
        box.setEnabled(enabled);

        QStyleOptionComboBox comboOption;
        comboOption.initFrom(&box);
        comboOption.rect = option.rect;
        comboOption.editable = editable;
        comboOption.currentText = hasIcon && !showTexts ? QString() : text;
        comboOption.currentIcon = hasIcon ? icon : QIcon();
        comboOption.iconSize = iconSize;
        style->drawComplexControl(QStyle::CC_ComboBox, &comboOption, painter, &box);
        style->drawControl(QStyle::CE_ComboBoxLabel, &comboOption, painter, &box);
    } else {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect cell = option.rect.adjusted(margin, 0, -margin, 0);
        if (!hasIcon) {
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            const QRect iconRect(cell.left(), cell.top() + (cell.height() - iconSize.height()) / 2, iconSize.width(),
                                 iconSize.height());
            icon.paint(painter, iconRect);
            if (showTexts)
                painter->drawText(cell.adjusted(iconSize.width() + margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                  text);
        }
    }
    painter->restore();
    return true;
}

bool CPropertyStringComboBoxEditor::Paint(QTableWidget* /*table*/, CSmartTableItem* /*cell*/, QPainter* painter,
                                          const QStyleOptionViewItem& option, const QVariant& value)
{
    return PaintCell(painter, option, value, false);
}
