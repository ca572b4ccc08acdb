// The canvas's own input: a left press goes to a hot spot or the current mode, the wheel with
// Shift zooms, keys delete, nudge or page, and the context menu shows the canvas's actions.  Every
// user action is logged with the canvas's UserName in front.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CPromptService.h"
#include "Analysis/CHotSpotGroup.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QMenu>

namespace {

constexpr qint32 kLeftPress = 4096;
constexpr qint32 kRightPress = 4097;

} // namespace

void CCanvasWidget::LogCanvasAction(const QString& text, int level) const
{
    LogMessage(GetStringProperty(kUserNameKey) + text, level);
}

void CCanvasWidget::LogCanvasValue(const QString& text, const QVariant& value, int level) const
{
    LogNameValue(GetStringProperty(kUserNameKey) + text, value, level);
}

void CCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        bool hotSpotHit = false;
        if (!m_hotSpotGroups.isEmpty()) {
            const QPoint point = event->position().toPoint();
            for (CHotSpotGroup* group : std::as_const(m_hotSpotGroups)) {
                int item = -1;
                if (group->FindItemAt(point, &item)) {
                    group->NotifyOwner(item);
                    hotSpotHit = true;
                    break;
                }
            }
        }
        if (!hotSpotHit) {
            if (m_actionModes.isEmpty()) {
                DeselectAll();
                QMdiArea::mousePressEvent(event);
            } else if (CCanvasActionMode* mode = GetCurrentMode()) {
                LogCanvasValue(QStringLiteral(" canvas clicked"), mode->text(), kLogComprehensive);
                if (!mode->HandleMousePress(event))
                    QMdiArea::mousePressEvent(event);
            }
        }
        SendMessage(MOUSE_PRESSED, kLeftPress, nullptr);
        return;
    }
    if (event->button() == Qt::RightButton) {
        SendMessage(MOUSE_PRESSED, kRightPress, nullptr);
        QMdiArea::mousePressEvent(event);
        return;
    }
    QMdiArea::mousePressEvent(event);
}

void CCanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    CCanvasActionMode* mode = GetDoubleClickMode();
    if (mode && mode->isEnabled()) {
        LogCanvasValue(QStringLiteral(" canvas double click"), mode->text(), kLogComprehensive);
        mode->HandleMousePress(event);
        return;
    }
    QMdiArea::mouseDoubleClickEvent(event);
}

void CCanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_hotSpotGroups.isEmpty()) {
        const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
        QCursor cursor(Qt::ArrowCursor);
        for (CHotSpotGroup* group : std::as_const(m_hotSpotGroups)) {
            int item = -1;
            if (group->FindItemAt(point, &item)) {
                if (group->enabled)
                    cursor = group->cursor;
                break;
            }
        }
        viewport()->setCursor(cursor);
    }
    QMdiArea::mouseMoveEvent(event);
}

void CCanvasWidget::enterEvent(QEnterEvent* event)
{
    viewport()->setCursor(Qt::ArrowCursor);
    QMdiArea::enterEvent(event);
}

void CCanvasWidget::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        const int d = event->angleDelta().y() / 8;
        LogCanvasValue(QStringLiteral(" canvas wheel event changing zoom percent"), -d, kLogComprehensive);
        SetDoubleProperty(kCanvasZoomPercentKey, GetDoubleProperty(kCanvasZoomPercentKey) - d, kNotifyWhenKeyNotifies);
        event->accept();
        return;
    }
    QMdiArea::wheelEvent(event);
    event->ignore();
}

void CCanvasWidget::DeleteSelectedObjects()
{
    CAllCanvasDragWidgets* collection = GetDragWidgetCollection();
    const int page = GetIntProperty(kCurrentPageKey);
    for (CDragWidget* widget : GetSelection()) {
        if (!IsLiveObject(widget) || widget->GetIntProperty(kUserDeletableKey) == 0
            || widget->GetBoolProperty(CDragWidget::kFreezeDragWidgetKey)
            || widget->GetIntProperty(CDragWidget::kPageNumberKey) != page)
            continue;
        if (collection)
            collection->DeleteChild(widget, true, false);
    }
    if (collection)
        collection->DeleteMarkedChildren();
    RebuildSelection();
    CGraphUtils::UpdateWidget(this);
}

void CCanvasWidget::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shiftOrControl = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        LogCanvasAction(QStringLiteral(" canvas delete key pressed"), kLogBasic);
        if (!GetSelection().isEmpty()) {
            DeleteSelectedObjects();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        if (GetSelection().isEmpty() || shiftOrControl)
            break;
        const double step = (modifiers & Qt::AltModifier) ? 1.0 : double(GetIntProperty(kGridSizeKey));
        QPointF offset;
        switch (event->key()) {
        case Qt::Key_Left: offset = QPointF(-step, 0); break;
        case Qt::Key_Up: offset = QPointF(0, -step); break;
        case Qt::Key_Right: offset = QPointF(step, 0); break;
        default: offset = QPointF(0, step); break;
        }
        LogCanvasAction(QStringLiteral(" canvas %1 key pressed (%2)").arg(event->text()).arg(event->key()),
                        kLogComprehensive);
        MoveSelection(nullptr, offset, true);
        event->accept();
        return;
    }
    case Qt::Key_PageUp:
        if (shiftOrControl)
            break;
        LogCanvasAction(QStringLiteral(" canvas Page Up key pressed"), kLogComprehensive);
        if (RequestPreviousPage())
            event->accept();
        return;
    case Qt::Key_PageDown:
        if (shiftOrControl)
            break;
        LogCanvasAction(QStringLiteral(" canvas Page Down key pressed"), kLogComprehensive);
        if (RequestNextPage())
            event->accept();
        return;
    default:
        break;
    }
    if (ForwardKeyToSelection(event))
        event->accept();
    else
        event->ignore();
}

void CCanvasWidget::AddCustomMenuActions(Qt::KeyboardModifiers /*modifiers*/) {}

void CCanvasWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_interactionEnabled)
        return;
    m_lastContextMenuPosition = event->globalPos();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Modifiers"), int(event->modifiers()));
    SendMessage(CONTEXT_MENU, -1, &packet);
    AddCustomMenuActions(event->modifiers());
    UpdateActionStates();
    // The canvas's own entries, then those a subclass or host put on the widget.
    QList<QAction*> entries = m_menuActions;
    for (QAction* action : actions()) {
        if (!entries.contains(action))
            entries.append(action);
    }
    if (entries.isEmpty())
        return;
    QMenu menu(this);
    menu.addActions(entries);
    QString chosen;
    connect(&menu, &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action->text(); });
    CPromptService::Instance().ChooseFromMenu(&menu, m_lastContextMenuPosition);
    if (!chosen.isEmpty())
        LogCanvasValue(QStringLiteral(" canvas context menu"), chosen, kLogBasic);
}
