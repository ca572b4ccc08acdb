// The canvas's drag objects: putting them on the canvas, finding, listing and deleting them,
// finding a free place for a new one, and the selection with its group moves, resizes, turns and
// keys.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CLiveObjects.h"

#include <QtGui/QKeyEvent>

#include <cmath>
#include <vector>

namespace {

constexpr double kNoOffset = 1e-6;

bool IsOfClass(const CDumbObject* object, const QString& className)
{
    return CIdentificationSystem::IsDerivedFrom(object->GetClassID(), CIdentificationSystem::NameToId(className));
}

}  // namespace

QList<CDragWidget*> CCanvasWidget::DragWidgets() const
{
    QList<CDragWidget*> widgets;
    if (const CAllCanvasDragWidgets* objects = GetDragWidgetCollection()) {
        widgets.reserve(objects->GetChildCount());
        for (CDumbObject* child : objects->GetChildren()) {
            if (auto* widget = dynamic_cast<CDragWidget*>(child))
                widgets.append(widget);
        }
    }
    return widgets;
}

CDragWidget* CCanvasWidget::AddDragWidget(CDragWidget* object, bool setPage, bool noCreateChildren)
{
    if (!object)
        return nullptr;
    object->setParent(viewport());
    object->SetCanvasWidget(this);
    CSmartObject* target = object->GetParentObject();
    if (!target)
        target = GetDragWidgetCollection();
    if (!target)
        return nullptr;
    if (setPage)
        object->SetIntProperty(CDragWidget::kPageNumberKey, GetIntProperty(kCurrentPageKey), kNotifyWhenKeyNotifies);
    if (object->GetParentObject() == target)
        return object;
    return target->AddChild(object, nullptr, noCreateChildren) ? object : nullptr;
}

CDragWidget* CCanvasWidget::FindDragWidgetByName(const QString& name) const
{
    const CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    return objects ? dynamic_cast<CDragWidget*>(objects->GetChild(name)) : nullptr;
}

QList<CDragWidget*> CCanvasWidget::GetDragWidgetsOfClass(const QString& className) const
{
    QList<CDragWidget*> found;
    for (CDragWidget* widget : DragWidgets()) {
        if (IsOfClass(widget, className))
            found.append(widget);
    }
    return found;
}

void CCanvasWidget::DeleteDragWidget(CDragWidget* object)
{
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    if (!object || !objects || object->GetParentObject() != objects || object->IsFrozen())
        return;
    m_selection.removeAll(object);
    objects->DeleteChild(object, true, true);
}

void CCanvasWidget::DeleteDragWidget(const QString& name)
{
    DeleteDragWidget(FindDragWidgetByName(name));
}

void CCanvasWidget::DeleteDragWidgetsOfClass(const QString& className, bool all)
{
    CAllCanvasDragWidgets* objects = GetDragWidgetCollection();
    if (!objects)
        return;
    objects->MarkAllChildren(false);
    for (CDragWidget* widget : DragWidgets()) {
        if (IsOfClass(widget, className)
            && (all || (widget->GetIntProperty(kUserDeletableKey) != kNotDeletable && !widget->IsFrozen())))
            widget->SetObsolete(true);
    }
    objects->DeleteMarkedChildren();
    RebuildSelection();
}

void CCanvasWidget::DeleteAllDragWidgets(bool onlyDeletable)
{
    DeleteDragWidgetsOfClass(QStringLiteral("CDragWidget"), !onlyDeletable);
}

void CCanvasWidget::FindFreePosition(QPoint* position, const QSize& size, bool* found, bool rowWise)
{
    int startX = 0;
    int startY = 0;
    FindFreePositionInRange(position, size, found, &startX, &startY, -1, -1, rowWise);
}

void CCanvasWidget::FindFreePositionInRange(QPoint* position, const QSize& size, bool* found, int* startX,
                                            int* startY, int lastX, int lastY, bool rowWise)
{
    // Without a page there is nothing to search: nothing found, the carried start left as it is.
    if (!GetBackgroundDrawing()) {
        if (position)
            *position = QPoint(0, 0);
        if (found)
            *found = false;
        return;
    }
    const QPoint carried(*startX, *startY);
    zv::FreePlaceSearch search = FreePlaceSearchOf(size, rowWise, carried, lastX, lastY);
    const std::optional<QPoint> place = search.Next();
    // A search that tested something carries its start on; one past the range's last candidate
    // when nothing was free, and that candidate is the position given back.
    const QPoint next = search.CarriedStart();
    *startX = next.x();
    *startY = next.y();
    QPoint at(0, 0);
    if (place)
        at = *place;
    else if (next != carried)
        at = rowWise ? QPoint(next.x() - 1, next.y()) : QPoint(next.x(), next.y() - 1);
    if (position)
        *position = at;
    if (found)
        *found = place.has_value();
}

zv::FreePlaceSearch CCanvasWidget::FreePlaceSearchOf(const QSize& size, bool rowWise, QPoint start, int lastX,
                                                     int lastY) const
{
    const CDrawPageBackground* background = GetBackgroundDrawing();
    if (!background)
        return {};
    // The rectangles in the way, each rounded as QRectF::toRect does; empty ones take no room.
    std::vector<QRect> taken;
    for (CDragWidget* widget : DragWidgets()) {
        if (IsOnCurrentPage(widget))
            taken.push_back(widget->GetDisplayedRect().toRect());
    }
    return zv::FreePlaceSearch(background->GetPageRect(), size, std::move(taken),
                               rowWise ? zv::FreePlaceSearch::Scan::Rows : zv::FreePlaceSearch::Scan::Columns, start,
                               lastX, lastY);
}

// --- Selection ------------------------------------------------------------------------------------

QList<CDragWidget*> CCanvasWidget::GetSelection() const
{
    QList<CDragWidget*> live;
    for (const QPointer<CDragWidget>& entry : m_selection) {
        if (entry)
            live.append(entry.data());
    }
    return live;
}

void CCanvasWidget::SelectDragWidget(CDragWidget* object, bool add)
{
    if (!object)
        return;
    if (!add)
        DeselectAll();
    if (!m_selection.contains(object))
        m_selection.append(object);
    object->SetBoolProperty(CDragWidget::kSelectedKey, true, kNotifyWhenKeyNotifies);
}

void CCanvasWidget::DeselectAll()
{
    for (CDragWidget* widget : DragWidgets())
        widget->SetBoolProperty(CDragWidget::kSelectedKey, false, kNotifyWhenKeyNotifies);
    m_selection.clear();
}

void CCanvasWidget::RebuildSelection()
{
    m_selection.clear();
    for (CDragWidget* widget : DragWidgets()) {
        if (widget->GetBoolProperty(CDragWidget::kSelectedKey))
            m_selection.append(widget);
    }
}

void CCanvasWidget::SelectInRect(const QRect& rect)
{
    const qint32 current = GetIntProperty(kCurrentPageKey);
    for (CDragWidget* widget : DragWidgets()) {
        if (widget->GetIntProperty(CDragWidget::kPageNumberKey) == current
            && widget->GetBoolProperty(CDragWidget::kEnableSelectingKey)
            && widget->GetBoolProperty(CDragWidget::kEnableMultiplySelectingKey)
            && rect.contains(widget->GetDisplayedRect().toRect()))
            SelectDragWidget(widget, true);
    }
}

void CCanvasWidget::MoveSelection(CDragWidget* dragged, QPointF offset, bool keyboard)
{
    QList<CDragWidget*> order;
    if (dragged)
        order.append(dragged);
    for (CDragWidget* widget : GetSelection()) {
        if (widget != dragged)
            order.append(widget);
    }
    const bool nudge = keyboard && (std::fabs(offset.x()) == 1.0 || std::fabs(offset.y()) == 1.0);
    for (CDragWidget* widget : order) {
        if (widget != dragged && std::fabs(offset.x()) < kNoOffset && std::fabs(offset.y()) < kNoOffset)
            break;
        if (!IsLiveObject(widget))
            continue;
        const bool bypass = widget->IsBypassGrid();
        if (nudge)
            widget->SetBypassGrid(true);
        if (widget->GetBoolProperty(CDragWidget::kEnableMovingKey)) {
            const bool other = widget != dragged;
            const bool wasDragging = widget->IsDragging();
            if (other)
                widget->SetDragging(true);
            QPointF applied = offset;
            widget->MoveTo(widget->GetDisplayedRect().topLeft() + offset, &applied);
            offset = applied;
            if (other)
                widget->SetDragging(wasDragging);
        }
        widget->SetBypassGrid(bypass);
    }
}

void CCanvasWidget::ResizeSelection(int handle, const QPointF& point)
{
    for (CDragWidget* widget : GetSelection())
        widget->ResizeWithHandle(handle, point);
}

void CCanvasWidget::RotateSelection(double change)
{
    for (CDragWidget* widget : GetSelection())
        widget->RotateTo(widget->GetDoubleProperty(CDragWidget::kRotationAngleKey) + change);
}

bool CCanvasWidget::ForwardKeyToSelection(QKeyEvent* event)
{
    for (CDragWidget* widget : GetSelection()) {
        if (IsLiveObject(widget) && widget->HandleKeyPress(event))
            return true;
    }
    return false;
}
