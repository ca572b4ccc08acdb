#include "PropertySystem/CSliderEditor.h"

#include "PropertySystem/CSlider.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QDoubleValidator>
#include <QtGui/QFontMetrics>
#include <QtGui/QIntValidator>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <cmath>

namespace {

const QString& WidthSample()
{
    static const QString sample = QStringLiteral("99999");
    return sample;
}

}  // namespace

CSliderEditor::CSliderEditor(const QDoubleValidator* validator, double value, QWidget* parent, bool automaticSteps,
                             bool showLineEdit, int widthFactor)
    : QWidget(parent), m_widthFactor(widthFactor)
{
    setObjectName(QStringLiteral("CSliderEditor"));
    const int decimals = validator ? validator->decimals() : 2;
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setValidator(validator);
    m_lineEdit->setText(QString::number(value, 'f', decimals));
    m_lineEdit->setVisible(showLineEdit);
    Build(new CSlider(validator ? validator->bottom() : 0.0, validator ? validator->top() : 1.0, value, this, decimals,
                      100, Qt::Horizontal));
    if (automaticSteps)
        m_slider->AutoStepCount();
}

CSliderEditor::CSliderEditor(const QIntValidator* validator, int value, QWidget* parent, bool automaticSteps,
                             bool showLineEdit, int widthFactor)
    : QWidget(parent), m_widthFactor(widthFactor)
{
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setValidator(validator);
    m_lineEdit->setText(QString::number(value));
    m_lineEdit->setVisible(showLineEdit);
    Build(new CSlider(validator ? validator->bottom() : 0, validator ? validator->top() : 100, value, this, 0, 100,
                      Qt::Horizontal));
    if (automaticSteps)
        m_slider->AutoStepCount();
}

CSliderEditor::CSliderEditor() : QWidget(nullptr), m_widthFactor(2)
{
    m_lineEdit = new QLineEdit(this);
    Build(new CSlider(this));
}

void CSliderEditor::Build(CSlider* slider)
{
    m_slider = slider;
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_layout->addWidget(m_lineEdit);
    m_layout->addWidget(m_slider);
    connect(m_slider, qOverload<const QString&>(&CSlider::ValueChanged), m_lineEdit, &QLineEdit::setText);
    connect(m_lineEdit, &QLineEdit::textChanged, m_slider, qOverload<const QString&>(&CSlider::SetValue));
    UpdateEditWidth();
    m_lineEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slider->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
}

void CSliderEditor::SetValue(double value)
{
    m_slider->SetValue(value);
    m_lineEdit->setText(QString::number(value, 'f', m_slider->Decimals()));
}

void CSliderEditor::SetIntValidator(const QIntValidator* validator)
{
    m_lineEdit->setValidator(validator);
    if (validator)
        m_slider->SetRange(validator->bottom(), validator->top());
    m_slider->SetDecimals(0);
    UpdateEditWidth();
}

void CSliderEditor::SetDoubleValidator(const QDoubleValidator* validator)
{
    m_lineEdit->setValidator(validator);
    if (validator) {
        m_slider->SetRange(validator->bottom(), validator->top());
        m_slider->SetDecimals(validator->decimals());
    }
    UpdateEditWidth();
}

void CSliderEditor::AutoStepCount()
{
    m_slider->AutoStepCount();
}

void CSliderEditor::UpdateEditWidth()
{
    const QFontMetrics metrics = m_lineEdit->fontMetrics();
    m_lineEdit->setFixedWidth(EditWidth(metrics));
    m_lineEdit->setMinimumHeight(metrics.height());
}

int CSliderEditor::EditWidth(const QFontMetrics& metrics) const
{
    return metrics.boundingRect(WidthSample()).width() * m_widthFactor;
}

int CSliderEditor::MinimumSliderWidth(const QFontMetrics& metrics)
{
    return 2 * metrics.boundingRect(WidthSample()).width();
}

int CSliderEditor::EditTextHeight(const QFontMetrics& metrics)
{
    return metrics.boundingRect(WidthSample()).height();
}

void CSliderEditor::SetEventSource(QWidget* source)
{
    m_eventSource = source;
    if (source)
        source->installEventFilter(this);
}

void CSliderEditor::ClearEventSource(QWidget* source)
{
    if (source)
        source->removeEventFilter(this);
    if (m_eventSource == source)
        m_eventSource = nullptr;
}

void CSliderEditor::Forward(QMouseEvent* event, QWidget* target, const QPoint& at)
{
    const QPointF local = target->mapFrom(this, at);
    QCoreApplication::postEvent(target, new QMouseEvent(event->type(), local, event->globalPosition(), event->button(),
                                                        event->buttons(), event->modifiers(), event->pointingDevice()));
}

void CSliderEditor::mousePressEvent(QMouseEvent* event)
{
    const QPointF exact = event->position();
    // Whole pixels, halves away from zero.
    const QPoint at(int(std::lround(exact.x())), int(std::lround(exact.y())));
    if (m_slider->rect().contains(m_slider->mapFrom(this, at)))
        m_mouseTarget = m_slider;
    else if (!m_lineEdit->isHidden() && m_lineEdit->rect().contains(m_lineEdit->mapFrom(this, at)))
        m_mouseTarget = m_lineEdit;
    else {
        event->ignore();
        return;
    }
    Forward(event, m_mouseTarget, at);
    m_mouseTarget->setFocus(Qt::OtherFocusReason);
}

void CSliderEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseTarget)
        Forward(event, m_mouseTarget, event->position().toPoint());
}

void CSliderEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_mouseTarget)
        return;
    Forward(event, m_mouseTarget, event->position().toPoint());
    m_mouseTarget = nullptr;
}

bool CSliderEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_eventSource || !m_eventSource ||
        (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Through global coordinates: the source need not be an ancestor of the editor.
    const QPointF local = mapFromGlobal(m_eventSource->mapToGlobal(mouse->position()));
    QMouseEvent copy(mouse->type(), local, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                     mouse->modifiers(), mouse->pointingDevice());
    const bool taken = this->event(&copy);
    // The source sees the release as well, so that it can end its own press (and let go of
    // this editor).
    return copy.type() == QEvent::MouseButtonRelease ? false : taken;
}
