#include "PropertySystem/CPropertyInformationTableText.h"

#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace {

CAllInformation* InformationOf(CPropertyManager* object)
{
    auto* dumb = dynamic_cast<CDumbObject*>(object);
    return dumb ? dynamic_cast<CAllInformation*>(dumb->GetAllInformation()) : nullptr;
}

}  // namespace

QString CPropertyInformationTableText::GetDisplayText(CPropertyManager* object, qint32 propertyId)
{
    return object ? object->FormatPropertyValue(propertyId, object->GetPropertyValue(propertyId), true) : QString();
}

QString CPropertyInformationTableText::GetShownText(CPropertyManager* object, qint32 propertyId, QColor* unitColor)
{
    QString text = GetDisplayText(object, propertyId);
    if (unitColor)
        *unitColor = QColor();
    CAllInformation* information = InformationOf(object);
    if (!information)
        return text;
    CInformationUnit* unit = nullptr;
    text = information->InterpretKeywords(text, &unit, -1);
    if (unit && unitColor) {
        const quint32 color = unit->GetUIntProperty(CDumbObject::kColorKey);
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(CDumbObject::kColorKey);
        const quint32 standard = descriptor ? descriptor->defaultValue.toUInt() : 0xFF000000u;
        if (color != standard)
            *unitColor = QColor::fromRgba(color);
    }
    return text;
}

QWidget* CPropertyInformationTableText::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                                     CSmartTableItem* /*cell*/)
{
    auto* editor = new CInfoLineEdit(parent);
    editor->SetInformation(InformationOf(object));
    editor->SetEditedObject(dynamic_cast<CSmartObject*>(object));
    if (object)
        SetEditorValue(editor, propertyId, object->GetPropertyValue(propertyId), object);
    if (parent)
        editor->setFont(parent->font());
    return editor;
}

QVariant CPropertyInformationTableText::GetEditorValue(QWidget* editor, qint32 /*propertyId*/,
                                                       CPropertyManager* /*object*/)
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    return field ? QVariant(field->text()) : QVariant(QString());
}

void CPropertyInformationTableText::SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value,
                                                   CPropertyManager* object)
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    field->setText(object ? object->FormatPropertyValue(propertyId, value, true) : value.toString());
    field->update();
}

QSize CPropertyInformationTableText::SizeHint(CSmartTableItem* /*cell*/, CPropertyManager* object, QWidget* table,
                                              qint32 propertyId, const QStyleOptionViewItem& /*option*/)
{
    const QString text = GetShownText(object, propertyId);
    QWidget* view = table ? table : nullptr;
    const QFontMetrics metrics = view ? view->fontMetrics() : QFontMetrics(QApplication::font());
    QStyle* style = view ? view->style() : QApplication::style();
    const int margin = style ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) : 0;
    return QSize(margin + metrics.horizontalAdvance(text), metrics.height());
}
