#include "PropertySystem/CPropertySliderEditor.h"

#include "SmartSystem/CPropertyEditorFactory.h"
#include "PropertySystem/CSlider.h"
#include "PropertySystem/CSliderEditor.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CPropertyManager.h"

#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

namespace {

[[maybe_unused]] const bool registered =
    (CPropertyEditorFactory::SetSliderCreator([](int positionCount, int widthFactor) -> CPropertyCreateEditor* {
         return new CPropertySliderEditor(positionCount, widthFactor);
     }),
     true);

CSliderEditor* g_paintingEditor = nullptr;
int g_liveEditors = 0;

qint32 TypeCodeOf(qint32 id)
{
    const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(id);
    return descriptor ? descriptor->typeCode : -1;
}

const QString& WidthSample()
{
    static const QString sample = QStringLiteral("99999");
    return sample;
}

}  // namespace

CPropertySliderEditor::CPropertySliderEditor(int positionCount, int widthFactor)
    : m_widthFactor(widthFactor), m_positionCount(positionCount)
{
    if (!g_paintingEditor) {
        g_paintingEditor = new CSliderEditor;
        g_paintingEditor->hide();
    }
    ++g_liveEditors;
}

CPropertySliderEditor::~CPropertySliderEditor()
{
    if (--g_liveEditors == 0) {
        delete g_paintingEditor;
        g_paintingEditor = nullptr;
    }
}

CSliderEditor* CPropertySliderEditor::PaintingEditor()
{
    return g_paintingEditor;
}

QWidget* CPropertySliderEditor::CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object,
                                             CSmartTableItem* cell)
{
    if (!object)
        return nullptr;
    const qint32 code = TypeCodeOf(propertyId);
    const QVariant value = object->GetPropertyValue(propertyId);
    QValidator* validator = object->GetPropertyValidator(propertyId);
    const bool automatic = m_positionCount == 0;
    CSliderEditor* editor = nullptr;
    switch (code) {
    case PropertyType::Integer:
        editor = new CSliderEditor(qobject_cast<QIntValidator*>(validator), value.toInt(), parent, automatic, true,
                                   m_widthFactor);
        break;
    case PropertyType::UnsignedInteger:
        editor = new CSliderEditor(qobject_cast<QIntValidator*>(validator), int(value.toUInt()), parent, automatic,
                                   true, m_widthFactor);
        break;
    case PropertyType::Real:
        editor = new CSliderEditor(qobject_cast<QDoubleValidator*>(validator), value.toDouble(), parent, automatic,
                                   true, m_widthFactor);
        break;
    default:
        return nullptr;
    }
    if (!automatic)
        editor->Slider()->SetStepCount(m_positionCount);
    if (cell) {
        QObject::connect(editor->Slider(), qOverload<double>(&CSlider::ValueChanged), cell,
                         &CSmartTableItem::OnEditorChange);
        QObject::connect(editor->LineEdit(), &QLineEdit::editingFinished, cell, &CSmartTableItem::OnEditorChange);
    }
    editor->Layout()->setContentsMargins(1, 1, 1, 1);
    editor->show();
    return editor;
}

QVariant CPropertySliderEditor::GetEditorValue(QWidget* widget, qint32 propertyId, CPropertyManager*)
{
    auto* editor = qobject_cast<CSliderEditor*>(widget);
    if (!editor)
        return {};
    const double value = editor->Slider()->Value();
    switch (TypeCodeOf(propertyId)) {
    case PropertyType::Integer:
        return int(value);
    case PropertyType::UnsignedInteger:
        return value <= 0.0 ? 0u : uint(value);
    case PropertyType::Real:
        return value;
    default:
        return {};
    }
}

void CPropertySliderEditor::SetEditorValue(QWidget* widget, qint32 propertyId, const QVariant& value,
                                           CPropertyManager*)
{
    auto* editor = qobject_cast<CSliderEditor*>(widget);
    if (!editor)
        return;
    switch (TypeCodeOf(propertyId)) {
    case PropertyType::Integer:
        editor->SetValue(value.toInt());
        break;
    case PropertyType::UnsignedInteger:
        editor->SetValue(value.toUInt());
        break;
    case PropertyType::Real:
        editor->SetValue(value.toDouble());
        break;
    default:
        break;
    }
}

QSize CPropertySliderEditor::SizeHint(CSmartTableItem*, CPropertyManager*, QWidget* table, qint32,
                                      const QStyleOptionViewItem& option)
{
    const QFontMetrics metrics = table ? table->fontMetrics() : QFontMetrics(option.font);
    const int edit = metrics.boundingRect(WidthSample()).width() * m_widthFactor;
    const int width = edit + std::max(CSliderEditor::MinimumSliderWidth(metrics), option.rect.width() - edit);
    return {width, CSliderEditor::EditTextHeight(metrics)};
}

bool CPropertySliderEditor::Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                                  const QStyleOptionViewItem& option, const QVariant& value)
{
    if (!painter)
        return true;
    QStyle* style = table ? table->style() : QApplication::style();
    QWidget* viewport = table ? table->viewport() : nullptr;
    painter->save();
    painter->setClipRect(option.rect);

    const QPalette::ColorGroup group = !option.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                      : QPalette::Inactive;
    if (option.state.testFlag(QStyle::State_Selected) && !(table && table->inherits("CSmartPropertyListTable"))) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, QPalette::HighlightedText));
    } else {
        painter->setPen(option.palette.color(group, QPalette::Text));
    }

    CPropertyManager* object = cell ? cell->GetObject() : nullptr;
    const qint32 id = cell ? cell->GetPropertyId() : 0;
    const QString text = object ? object->FormatPropertyValue(id, value, true) : value.toString();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, viewport);
    const QRect inner = option.rect.adjusted(frame, frame, -frame, -frame);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, viewport) + 1;
    const int vertical = style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, viewport);
    const QRect textRect = inner.adjusted(margin, vertical, -margin, -vertical);

    CSliderEditor* shared = g_paintingEditor;
    if (!cell || !cell->IsEditable() || !shared || !object) {
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
        return true;
    }

    shared->setPalette(option.palette);
    if (table)
        shared->setBackgroundRole(table->backgroundRole());
    shared->setEnabled(cell->flags().testFlag(Qt::ItemIsEnabled));
    QValidator* validator = object->GetPropertyValidator(id);
    switch (TypeCodeOf(id)) {
    case PropertyType::Integer:
        shared->SetIntValidator(qobject_cast<QIntValidator*>(validator));
        shared->SetValue(value.toInt());
        break;
    case PropertyType::UnsignedInteger:
        shared->SetIntValidator(qobject_cast<QIntValidator*>(validator));
        shared->SetValue(value.toUInt());
        break;
    default:
        shared->SetDoubleValidator(qobject_cast<QDoubleValidator*>(validator));
        shared->SetValue(value.toDouble());
        break;
    }
    if (m_positionCount == 0)
        shared->AutoStepCount();
    else
        shared->Slider()->SetStepCount(m_positionCount);
    shared->resize(option.rect.size());

    const QFontMetrics metrics = table ? table->fontMetrics() : QFontMetrics(option.font);
    const QRect editRect(inner.left(), inner.top(), metrics.boundingRect(WidthSample()).width() * m_widthFactor,
                         inner.height());
    QStyleOptionFrame frameOption;
    frameOption.initFrom(shared->LineEdit());
    frameOption.rect = editRect;
    frameOption.palette = option.palette;
    frameOption.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frameOption, viewport);
    frameOption.midLineWidth = 0;
    frameOption.state |= QStyle::State_Sunken;
    if (!cell->flags().testFlag(Qt::ItemIsEnabled))
        frameOption.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_PanelLineEdit, &frameOption, painter, viewport);
    style->drawPrimitive(QStyle::PE_FrameLineEdit, &frameOption, painter, viewport);
    // The text stands on the line edit's own panel, also in a selected row.
    painter->setPen(option.palette.color(cell->flags().testFlag(Qt::ItemIsEnabled) ? group : QPalette::Disabled,
                                         QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    const CSlider* slider = shared->Slider();
    QStyleOptionSlider sliderOption;
    sliderOption.initFrom(slider);
    sliderOption.palette = option.palette;
    sliderOption.orientation = Qt::Horizontal;
    sliderOption.minimum = slider->minimum();
    sliderOption.maximum = slider->maximum();
    sliderOption.sliderPosition = slider->sliderPosition();
    sliderOption.sliderValue = slider->value();
    sliderOption.singleStep = slider->singleStep();
    sliderOption.pageStep = slider->pageStep();
    sliderOption.tickPosition = slider->tickPosition();
    sliderOption.tickInterval = slider->tickInterval();
    sliderOption.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    sliderOption.state |= QStyle::State_Horizontal;
    if (!cell->flags().testFlag(Qt::ItemIsEnabled) || !slider->isEnabled())
        sliderOption.state &= ~QStyle::State_Enabled;
    else
        sliderOption.state |= QStyle::State_Enabled;
    sliderOption.rect = QRect(QPoint(editRect.right() + 1 + margin, option.rect.top() + frame),
                              QPoint(option.rect.right() - frame, option.rect.bottom() - frame));
    style->drawComplexControl(QStyle::CC_Slider, &sliderOption, painter, viewport);
    painter->restore();
    return true;
}
