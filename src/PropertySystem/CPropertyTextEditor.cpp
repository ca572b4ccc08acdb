#include "PropertySystem/CPropertyTextEditor.h"

#include "PropertySystem/CLineEdit.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/CellTextMeasure.h"
#include "PropertySystem/PropertyCellPaint.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

ZV_REGISTER_PROPERTY_EDITOR(0, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(1, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(4, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(5, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(6, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(7, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(8, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(9, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(15, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(16, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(18, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(19, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(21, CPropertyTextEditor);
ZV_REGISTER_PROPERTY_EDITOR(22, CPropertyTextEditor);

namespace {

using namespace zv::propertycell;

bool IsPassword(qint32 propertyId)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
    return descriptor && descriptor->typeCode == PropertyType::Password;
}

int MarginOf(const QWidget* table, const QStyleOptionViewItem& option)
{
    return StyleOf(table, option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
}

QIcon IconOf(const CSmartTableItem* cell)
{
    return cell ? qvariant_cast<QIcon>(cell->data(Qt::DecorationRole)) : QIcon();
}

}  // namespace

QWidget* CPropertyTextEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                           CSmartTableItem*)
{
    auto* edit = new CLineEdit(parent);
    if (object) {
        if (const QValidator* validator = object->GetPropertyValidator(propertyId))
            edit->setValidator(validator);
    }
    edit->setAcceptDrops(false);
    if (IsPassword(propertyId))
        edit->setEchoMode(QLineEdit::Password);
    SetEditorValue(edit, propertyId, object ? object->GetPropertyValue(propertyId) : QVariant(), object);
    return edit;
}

QVariant CPropertyTextEditor::GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !object)
        return {};
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(propertyId);
    QVariant value;
    object->ParsePropertyValue(propertyId, edit->text(),
                               descriptor ? CPropertyManager::TypeCodeToVariantType(descriptor->typeCode) : 0, value,
                               true);
    return value;
}

void CPropertyTextEditor::SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value,
                                         CPropertyManager* object)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    edit->setText(object ? object->FormatPropertyValue(propertyId, value, true) : value.toString());
    UpdateWidget(edit);
}

QSize CPropertyTextEditor::SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table,
                                    qint32 propertyId, const QStyleOptionViewItem& option)
{
    const QString text = object ? object->FormatPropertyValue(propertyId, object->GetPropertyValue(propertyId), true)
                                : QString();
    const QFont& font = table ? table->font() : option.font;
    const QFontMetrics metrics(font);
    const int margin = MarginOf(table, option);
    int width = std::max(zv::propertycell::TextAdvance(font, text), storedSize.width()) + 2 * margin;
    int height = std::max(metrics.height(), storedSize.height());
    const QIcon icon = IconOf(cell);
    if (!icon.isNull() && table) {
        const QSize iconSize = icon.actualSize(option.decorationSize, QIcon::Normal, QIcon::Off);
        width += margin + iconSize.width();
        height = std::max(height, iconSize.height());
    }
    return {width, height};
}

bool CPropertyTextEditor::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                const QStyleOptionViewItem& option, const QVariant& value)
{
    const int margin = MarginOf(table, option);
    const QIcon icon = IconOf(cell);
    QIcon::Mode mode = QIcon::Normal;
    QRect iconRect;
    if (!icon.isNull()) {
        if (!option.state.testFlag(QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (option.state.testFlag(QStyle::State_Selected))
            mode = QIcon::Selected;
        const QSize size = icon.actualSize(option.decorationSize, mode, QIcon::Off);
        // Centred in the row's height.
        iconRect = QRect(option.rect.topLeft() + QPoint(margin, (option.rect.height() - size.height()) / 2), size);
    }
    CPropertyManager* object = cell ? cell->GetObject() : nullptr;
    const qint32 id = cell ? cell->GetPropertyId() : 0;
    QString text = object ? object->FormatPropertyValue(id, value, true) : value.toString();
    if (IsPassword(id))
        text.fill(kPasswordDot);
    QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (!icon.isNull())
        textRect.setLeft(iconRect.right() + 1);

    painter->save();
    ApplyColorRule(painter, option, table);
    if (!IsCellEnabled(cell))
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::WindowText));
    if (IsCellEditable(cell) && IsPropertySheet(table))
        DrawLineEditFrame(painter, option, table);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (!icon.isNull())
        icon.paint(painter, iconRect, option.decorationAlignment, mode, QIcon::Off);
    painter->restore();
    return true;
}
