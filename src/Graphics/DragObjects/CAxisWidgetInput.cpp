// The axis object on screen: drawing, the hover frame around the label and the label menu that
// picks the measurement shown on the axis.

#include "Graphics/DragObjects/CAxisWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

#include <algorithm>

namespace {

// The pen weights the sheet offers; a stored weight outside is drawn at the nearest of them.
constexpr qint32 kMaxPenWeight = 10;

QString TransformationsText()
{
    return CAxisWidget::tr("Transformations...");
}

}  // namespace

CAxisWidget::PaintArguments CAxisWidget::ReadPaintArguments() const
{
    PaintArguments a;
    const int w = width();
    const int h = height();
    a.orientation = GetIntProperty(kAxisOrientationKey);
    if (a.orientation == kHorizontal) {
        a.start = QPoint(0, 0);
        a.end = QPoint(w - 1, 0);
    } else {
        a.start = QPoint(w - 1, h - 1);
        a.end = QPoint(w - 1, 0);
    }
    a.shownArea = rect();
    if (DrawnByParent()) {
        a.start += pos();
        a.end += pos();
        a.shownArea = parentWidget() ? parentWidget()->rect() : QRect();
    }
    return a;
}

CDrawAxis::PaintInputs CAxisWidget::ReadPaintInputs(const PaintArguments& a) const
{
    CDrawAxis::PaintInputs in = Painter.InputsOf(
        a.orientation, a.start, a.end, GetFontProperty(kAxisNumberFontKey), GetFontProperty(kAxisLabelFontKey),
        GetUIntProperty(kAxisNumberColorKey), GetUIntProperty(kAxisLabelColorKey), GetStringProperty(kAxisLabelKey),
        std::clamp(GetIntProperty(kAxisPenWeightKey), 0, kMaxPenWeight), GetUIntProperty(kAxisPenColorKey));
    // DrawAxis sets the shown area before it paints.
    in.shownArea = a.shownArea;
    return in;
}

CAxisWidget::Look CAxisWidget::GetLook() const
{
    Look look;
    look.hidden = GetBoolProperty(kAxisHiddenKey);
    if (look.hidden)
        return look;
    look.hover = m_hover;
    look.axis = ReadPaintInputs(ReadPaintArguments());
    return look;
}

void CAxisWidget::DrawAxis(QPainter* painter)
{
    if (!painter || GetBoolProperty(kAxisHiddenKey))
        return;
    const PaintArguments a = ReadPaintArguments();
    Painter.shownArea = a.shownArea;
    Painter.Paint(*painter, a.orientation, a.start, a.end, GetFontProperty(kAxisNumberFontKey),
                  GetFontProperty(kAxisLabelFontKey), GetUIntProperty(kAxisNumberColorKey),
                  GetUIntProperty(kAxisLabelColorKey), GetStringProperty(kAxisLabelKey),
                  std::clamp(GetIntProperty(kAxisPenWeightKey), 0, kMaxPenWeight), GetUIntProperty(kAxisPenColorKey));
    if (m_hover) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = Painter.LabelBox();
        // Styles draw the frame only for focus that came by keyboard; under the pointer it is the
        // sign that the label opens a menu, so it is always drawn.
        frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, this);
    }
}

void CAxisWidget::PaintTo(QPainter* painter)
{
    DrawAxis(painter);
}

void CAxisWidget::paintEvent(QPaintEvent* /*event*/)
{
    if (DrawnByParent())
        return;
    QPainter painter(this);
    DrawAxis(&painter);
}

void CAxisWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateMask();
}

QPoint CAxisWidget::ToLabelCoordinates(QPointF position) const
{
    QPoint point(CUtils::RoundToInt(position.x()), CUtils::RoundToInt(position.y()));
    if (DrawnByParent())
        point += pos();
    return point;
}

void CAxisWidget::SetHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    // The frame is drawn just outside the text's box: the repaint takes a margin around it.
    CGraphUtils::UpdateWidgetRect(DrawingWidget(), Painter.LabelBox().adjusted(-3, -3, 3, 3));
}

void CAxisWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (LabelMenuEnabled)
        SetHover(Painter.LabelBox().contains(ToLabelCoordinates(event->position())));
    QWidget::mouseMoveEvent(event);
}

void CAxisWidget::leaveEvent(QEvent* event)
{
    SetHover(false);
    QWidget::leaveEvent(event);
}

QStringList CAxisWidget::LabelMenuTexts() const
{
    QStringList texts;
    if (TransformMenuEnabled)
        texts << TransformationsText();
    texts << ParameterNames;
    return texts;
}

bool CAxisWidget::ChooseLabelMenuEntry(const QString& text)
{
    if (TransformMenuEnabled && text == TransformationsText()) {
        SendMessage(EDIT_TRANSFORMATION, GetIntProperty(kAxisParameterKey), nullptr);
        return true;
    }
    // Names may have changed while the menu was open: an entry that matches none changes nothing.
    const qint32 index = qint32(ParameterNames.indexOf(text));
    if (index < 0)
        return false;
    LogNameValue(QStringLiteral("Axis parameter changed to"), ParameterNames.at(index), 0);
    SetIntProperty(kAxisParameterKey, index, kNotifyWhenKeyNotifies);
    const qint64 message = GetIntProperty(kAxisOrientationKey) == kHorizontal ? X_PARAMETER_CHOSEN : Y_PARAMETER_CHOSEN;
    SendMessage(message, index, nullptr);
    return true;
}

void CAxisWidget::mousePressEvent(QMouseEvent* event)
{
    const bool offersEntries = !ParameterNames.isEmpty() || TransformMenuEnabled;
    if (LabelMenuEnabled && offersEntries && GetIntProperty(kAxisParameterKey) >= 0
        && Painter.LabelBox().contains(ToLabelCoordinates(event->position()))) {
        QPointer<CAxisWidget> self(this);
        // Owned by the axis: should the axis go while the menu runs, the menu goes with it.
        auto* menu = new QMenu(this);
        if (TransformMenuEnabled) {
            menu->addAction(TransformationsText());
            menu->addSeparator();
        }
        for (const QString& name : std::as_const(ParameterNames))
            menu->addAction(name);
        const QAction* chosen = CPromptService::Instance().ChooseFromMenu(menu, event->globalPosition().toPoint());
        const QString text = chosen ? chosen->text() : QString();
        if (!self)
            return;
        delete menu;
        if (chosen)
            ChooseLabelMenuEntry(text);
        // The menu took the release: without one the widget would stay pressed.
        QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseButtonRelease, event->position(),
                                                          event->scenePosition(), event->globalPosition(),
                                                          event->button(), event->buttons(), event->modifiers(),
                                                          event->pointingDevice()));
    }
    QWidget::mousePressEvent(event);
}

void CAxisWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (GetBoolProperty(kEditEnableKey)) {
        EditProperties(true, this);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
