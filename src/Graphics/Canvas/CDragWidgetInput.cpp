// The drag widget's mouse input: a click selects, a drag on the body moves the canvas selection,
// a drag on a handle resizes or turns it; the double click edits.  Also the position and change
// logs and the properties editor of the selection.

#include "Graphics/Canvas/CDragWidget.h"

#include "Platform/LogCalls.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "SmartSystem/CLiveObjects.h"
#include "mathematics/MathConstants.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QTransform>
#include <QtGui/QWindow>
#include <QtWidgets/QStatusBar>

#include <cmath>

namespace {

constexpr int kStatusTipMs = 10000;
constexpr int kPositionLineMs = 5000;
constexpr int kRotationLineMs = 1000;

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

}  // namespace

CCanvasWidget* CDragWidget::GetCanvas() const
{
    return qobject_cast<CCanvasWidget*>(m_canvas);
}

QPointF CDragWidget::ToCanvas(const QPointF& widgetPoint) const
{
    return widgetPoint + QPointF(geometry().topLeft());
}

bool CDragWidget::CreateByMouse(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return false;
    const double xDpi = canvas->GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double yDpi = canvas->GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    const QSize defaultSize(int(GetDoubleProperty(kXDefaultSizeInInchesKey) * xDpi),
                            int(GetDoubleProperty(kYDefaultSizeInInchesKey) * yDpi));
    return CreateWithBand(event, CShapeShifter::kRectangle, &defaultSize);
}

bool CDragWidget::CreateWithBand(QMouseEvent* event, int shapeKind, const QSize* defaultSize)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !event)
        return false;
    CShapeShifter shifter(canvas->viewport(), event->position().toPoint());
    shifter.shapeKind = shapeKind;
    if (!m_bypassGrid)
        shifter.BeginCreation(canvas);
    if (defaultSize)
        shifter.defaultSize = *defaultSize;
    const int control = GetIntProperty(kControlSizeKey);
    shifter.minimumSize = QSize(control, control);
    shifter.Exec();
    if (shifter.IsAborted())
        return false;
    const QRect band = shifter.GetRect();
    MoveTo(QPointF(band.topLeft()));
    SetSize(band.width(), band.height());
    return true;
}

void CDragWidget::SelectThroughCanvas(bool shift)
{
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->SelectDragWidget(this, shift && GetBoolProperty(kEnableMultiplySelectingKey));
    else
        SetBoolProperty(kSelectedKey, true, kNotifyWhenKeyNotifies);
}

// --- Mouse ----------------------------------------------------------------------------------------

void CDragWidget::mousePressEvent(QMouseEvent* event)
{
    if (!GetBoolProperty(kEnableSelectingKey) || m_frozen) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool wasSelected = GetBoolProperty(kSelectedKey);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_geometryChanged = false;
        m_pressOffset = ToCanvas(QPointF(event->position().toPoint())) - GetRotationCenter();
        SetOverrideState(true);
        m_bypassGrid = event->modifiers() & Qt::AltModifier;
        if (wasSelected) {
            if (FindHandleAt(event->position())) {
                BeginHandleDrag(event->position());
            } else if (shift) {
                SetBoolProperty(kSelectedKey, false, kNotifyWhenKeyNotifies);
                if (CCanvasWidget* canvas = GetCanvas())
                    canvas->RebuildSelection();
            }
        } else {
            setFocus(Qt::MouseFocusReason);
            SelectThroughCanvas(shift);
        }
        HandleMousePress(event);
    } else if (!wasSelected) {
        SelectThroughCanvas(shift);
    }
    update();
}

bool CDragWidget::FindHandleAt(const QPointF& widgetPoint)
{
    m_currentHandle = FindHandleAtPoint(widgetPoint);
    return m_currentHandle != nullptr;
}

void CDragWidget::BeginHandleDrag(const QPointF& /*widgetPoint*/)
{
    if (!m_currentHandle)
        return;
    SetOverrideState(true);
    if (m_currentHandle->type == CControlHandle::kRotationGrip)
        FreezeRotationCenter(true);
}

void CDragWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!GetBoolProperty(kEnableSelectingKey) || !isVisible() || m_locked || m_frozen) {
        event->ignore();
        return;
    }
    if (m_currentHandle) {
        DragHandle(event, m_currentHandle);
        m_dragging = true;
    } else {
        if (!m_pressed && event->buttons() == Qt::NoButton) {
            if (QStatusBar* bar = GetStatusBar())
                bar->showMessage(statusTip(), kStatusTipMs);
        }
        if (GetBoolProperty(kSelectedKey)) {
            if (const CControlHandle* handle = FindHandleAtPoint(event->position())) {
                const QPixmap turned = handle->cursorPicture.transformed(
                    QTransform().rotate(-GetDoubleProperty(kRotationAngleKey)), Qt::SmoothTransformation);
                SetDragCursor(QCursor(turned, turned.width() / 2, turned.height() / 2));
            } else {
                SetDragCursor(QCursor(Qt::SizeAllCursor));
            }
            if (m_pressed) {
                DragMove(event);
                m_dragging = true;
            }
        }
    }
    event->accept();
}

void CDragWidget::DragMove(QMouseEvent* event)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!GetBoolProperty(kEnableMovingKey) || m_frozen)
        return;
    if (canvas)
        canvas->BuildConformRegion(this);
    const QPointF m = AdjustPoint(ToCanvas(QPointF(event->position().toPoint())), -1);
    const QPointF offset = m - (GetRotationCenter() + m_pressOffset);
    if (canvas)
        canvas->MoveSelection(this, offset, false);
    else
        MoveTo(m_displayedRect.topLeft() + offset);
}

void CDragWidget::DragHandle(QMouseEvent* event, CControlHandle* handle)
{
    if (!handle)
        return;
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->BuildConformRegion(this);
    const QPointF c = GetRotationCenter();
    const double angle = GetDoubleProperty(kRotationAngleKey);
    const QPointF m = RotatePoint(AdjustPoint(ToCanvas(event->position()), handle->type), c, -angle);
    const QPointF offset = m - handle->rect.center();
    if (handle->type == CControlHandle::kRotationCentre)
        return;
    if (handle->type == CControlHandle::kRotationGrip) {
        DragRotate(event);
        return;
    }
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->ResizeSelection(handle->type, offset);
    else
        ResizeWithHandle(handle->type, offset);
}

double CDragWidget::AngleTowards(const QPointF& canvasPoint) const
{
    return DirectionDegrees(GetRotationCenter(), canvasPoint);
}

double CDragWidget::DirectionDegrees(const QPointF& from, const QPointF& to)
{
    const double dx = to.x() - from.x();
    const double dy = from.y() - to.y();
    double a = 0;
    if (dx != 0) {
        a = std::atan(dy / dx);
        if (dx < 0)
            a += zv::kPi;
        else if (dy < 0)
            a += 2 * zv::kPi;
    } else {
        a = dy >= 0 ? zv::kPi / 2 : 3 * zv::kPi / 2;
    }
    return a * 180.0 / zv::kPi;
}

void CDragWidget::DragRotate(QMouseEvent* event)
{
    if (!GetBoolProperty(kEnableRotatingKey) || m_frozen)
        return;
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->BuildConformRegion(this);
    const double degrees = AngleTowards(ToCanvas(QPointF(event->position().toPoint())));
    const double change = degrees - GetDoubleProperty(kRotationAngleKey);
    if (CCanvasWidget* canvas = GetCanvas())
        canvas->RotateSelection(change);
    else
        RotateTo(GetDoubleProperty(kRotationAngleKey) + change);
}

void CDragWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!GetBoolProperty(kEnableSelectingKey) || m_frozen) {
        event->ignore();
        return;
    }
    m_geometryChanged = m_dragging || m_conformActive || m_currentHandle != nullptr;
    m_dragging = false;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    m_bypassGrid = false;
    if (m_overrideState) {
        SetOverrideState(false);
        UpdateMask();
    }
    if (!m_currentHandle) {
        HandleMouseRelease(event);
        update();
        return;
    }
    if (m_centreFrozen) {
        m_centreFrozen = false;
        RecomputeGeometry(true);
    } else {
        update();
    }
    HandleMouseRelease(event);
    m_currentHandle = nullptr;
}

void CDragWidget::mouseDoubleClickEvent(QMouseEvent* /*event*/)
{
    if (!m_locked)
        EditDragWidget();
    m_pressed = false;
}

void CDragWidget::enterEvent(QEnterEvent* /*event*/)
{
    m_hovered = true;
    UpdateMask();
}

void CDragWidget::leaveEvent(QEvent* /*event*/)
{
    m_hovered = false;
    UpdateMask();
    SetDragCursor(QCursor(Qt::ArrowCursor));
}

void CDragWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateMask();
    if (!m_screenConnection) {
        if (QWindow* window = this->window() ? this->window()->windowHandle() : nullptr)
            m_screenConnection = connect(window, &QWindow::screenChanged, this, &CDragWidget::OnScreenChanged);
    }
}

// --- Editing --------------------------------------------------------------------------------------

void CDragWidget::EditDragWidget()
{
    LogNameValue(QStringLiteral("Edit Drag Object"), GetStringProperty(kUserNameKey), kLogBasic);
    bool allowed = GetBoolProperty(kEditEnableKey);
    if (CCanvasWidget* canvas = GetCanvas()) {
        const QList<CDragWidget*> selection = canvas->GetSelection();
        for (qsizetype i = 1; allowed && i < selection.size(); ++i)
            allowed = selection.at(i)->GetBoolProperty(kEditEnableKey);
    }
    if (allowed)
        EditProperties(true, nullptr);
}

// --- Logs -----------------------------------------------------------------------------------------

void CDragWidget::LogPosition(const QString& label)
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return;
    CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    const QRectF r = m_displayedRect;
    const double left = x->ScaleToLinear(r.x());
    const double right = x->ScaleToLinear(r.x() + r.width());
    const double top = y->ScaleToLinear(r.y());
    const double bottom = y->ScaleToLinear(r.y() + r.height());
    canvas->GetYTransform().ReleaseTransformation();
    canvas->GetXTransform().ReleaseTransformation();
    const QString text =
        label
        + tr(" %1: Left: %2\t Right: %3\t Top: %4\t Bottom: %5\t X Pos: %6\t YPos: %7\t XSize: %8\t YSize: %9")
              .arg(GetName(), Fixed(left, 2), Fixed(right, 2), Fixed(top, 2), Fixed(bottom, 2),
                   Fixed(GetDoubleProperty(kXPositionInInchesKey), 2), Fixed(GetDoubleProperty(kYPositionInInchesKey), 2),
                   Fixed(GetDoubleProperty(kXSizeInInchesKey), 2), Fixed(GetDoubleProperty(kYSizeInInchesKey), 2));
    LogMessage(GetStringProperty(kUserNameKey) + text, kLogComprehensive);
    if (GetBoolProperty(kShowStatusPositionKey)) {
        if (QStatusBar* bar = GetStatusBar())
            bar->showMessage(text, kPositionLineMs);
    }
}

void CDragWidget::OnMoved(const QPointF& /*oldTopLeft*/, const QPointF& /*newTopLeft*/)
{
    if (!m_pressed)
        return;
    LogPosition(QStringLiteral("Moving"));
    LogNameValue(QStringLiteral("Drag object moved"), GetStringProperty(kUserNameKey), kLogBasic);
}

void CDragWidget::OnResized()
{
    if (!m_pressed)
        return;
    LogPosition(QStringLiteral("Resized"));
    LogNameValue(QStringLiteral("Drag object resized"), GetStringProperty(kUserNameKey), kLogBasic);
}

void CDragWidget::OnRotated(double /*oldAngle*/, double newAngle)
{
    LogNameValue(QStringLiteral("Drag object rotated"), GetStringProperty(kUserNameKey), kLogBasic);
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return;
    CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    const QRectF r = m_displayedRect;
    const QString text = tr("Rotate: %1 Left: %2\t Right: %3\t Top: %4\t Bottom: %5")
                             .arg(Fixed(newAngle, 0), Fixed(x->ScaleToLinear(r.x()), 2),
                                  Fixed(x->ScaleToLinear(r.x() + r.width()), 2), Fixed(y->ScaleToLinear(r.y()), 2),
                                  Fixed(y->ScaleToLinear(r.y() + r.height()), 2));
    canvas->GetYTransform().ReleaseTransformation();
    canvas->GetXTransform().ReleaseTransformation();
    LogMessage(GetStringProperty(kUserNameKey) + text, kLogComprehensive);
    if (GetBoolProperty(kShowStatusPositionKey) && m_pressed) {
        if (QStatusBar* bar = GetStatusBar())
            bar->showMessage(text, kRotationLineMs);
    }
}

void CDragWidget::OnSelectionChanged(bool selected)
{
    if (selected && m_pressed) {
        LogNameValue(QStringLiteral("Drag object selected"), GetStringProperty(kUserNameKey), kLogBasic);
        LogPosition(QStringLiteral("Selected"));
    } else if (!selected) {
        LogNameValue(QStringLiteral("Drag object deselected"), GetStringProperty(kUserNameKey), kLogBasic);
    }
}
