// The canvas's frames: canvas frames that are its children show as sub-windows of the area on
// their pages; the page operations renumber, show, copy and delete them with the drag objects; a
// resize maps their sub-windows; the active sub-window's frame alone shows its tool area.

#include "Graphics/Canvas/CCanvasWidget.h"

#include "Graphics/Canvas/CCanvasFrame.h"
#include "SmartSystem/CArchive.h"
#include "WidgetComponents/CToolArea.h"

#include <QtWidgets/QMdiSubWindow>

#include <cmath>

QList<CCanvasFrame*> CCanvasWidget::GetCanvasFrames() const
{
    QList<CCanvasFrame*> frames;
    for (CDumbObject* child : GetChildren()) {
        if (auto* frame = dynamic_cast<CCanvasFrame*>(child))
            frames.append(frame);
    }
    return frames;
}

QMdiSubWindow* CCanvasWidget::FindFrameSubWindow(const CCanvasFrame* frame) const
{
    if (!frame)
        return nullptr;
    for (QMdiSubWindow* window : subWindowList(QMdiArea::CreationOrder)) {
        if (window->widget() == frame)
            return window;
    }
    return nullptr;
}

void CCanvasWidget::AddFrameSubWindow(CCanvasFrame* frame)
{
    // A frame read from an archive keeps the page it was read with.
    if (!CArchive::IsArchiveActive())
        frame->SetIntProperty(CCanvasFrame::kPageNumberKey, GetIntProperty(kCurrentPageKey), kNotifyWhenKeyNotifies);
    if (FindFrameSubWindow(frame))
        return;
    QMdiSubWindow* window =
        addSubWindow(frame, Qt::WindowFlags(frame->GetIntProperty(CCanvasFrame::kCanvasFrameFlagsKey)));
    window->setWindowTitle(frame->GetStringProperty(CCanvasFrame::kCanvasTitleKey));
    const QRect geometry = frame->GetRectProperty(CCanvasFrame::kGeometryKey);
    if (geometry.isValid())
        window->setGeometry(geometry);
    if (CArchive::IsArchiveActive())
        window->show();
}

void CCanvasWidget::OnActivateWindow(QMdiSubWindow* window)
{
    if (!window)
        return;
    for (QMdiSubWindow* each : subWindowList(QMdiArea::CreationOrder)) {
        if (auto* frame = qobject_cast<CCanvasFrame*>(each->widget())) {
            if (CToolArea* tools = frame->GetToolArea())
                tools->setVisible(each == window);
        }
    }
}

void CCanvasWidget::DeleteCanvasFrames()
{
    MarkAllChildren(false);
    bool any = false;
    for (CCanvasFrame* frame : GetCanvasFrames()) {
        if (frame->GetIntProperty(kUserDeletableKey) != kNotDeletable) {
            frame->SetObsolete(true);
            any = true;
        }
    }
    if (any)
        DeleteMarkedChildren();
}

void CCanvasWidget::RenumberFrames(qint32 from, qint32 step)
{
    for (CCanvasFrame* frame : GetCanvasFrames()) {
        const qint32 page = frame->GetIntProperty(CCanvasFrame::kPageNumberKey);
        if (page >= from)
            frame->SetIntProperty(CCanvasFrame::kPageNumberKey, page + step, kNotifyWhenKeyNotifies);
    }
}

int CCanvasWidget::ApplyPageOperationToFrames(int operation, int page, CCommonInterface* sender, qint64 argument,
                                              CDataTransfer* packet)
{
    const qint32 current = GetIntProperty(kCurrentPageKey);
    int count = 0;
    const QList<CCanvasFrame*> frames = GetCanvasFrames();
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        CCanvasFrame* frame = frames.at(i);
        const qint32 number = frame->GetIntProperty(CCanvasFrame::kPageNumberKey);
        const bool onCurrent = number == current;
        QMdiSubWindow* window = FindFrameSubWindow(frame);
        switch (operation) {
        case kShowPage:
            if (window)
                window->setVisible(number == current || number == 0);
            break;
        case kDeletePage:
            if (onCurrent)
                DeleteChild(frame, false, false);
            break;
        case kCountPage:
            if (onCurrent)
                ++count;
            break;
        case kRenumberAfter:
            if (number >= page)
                frame->SetIntProperty(CCanvasFrame::kPageNumberKey, number - 1, kNotifyWhenKeyNotifies);
            break;
        case kCopyPageTo:
            if (onCurrent) {
                auto* copy = dynamic_cast<CCanvasFrame*>(frame->Clone(kAttached));
                if (!copy)
                    break;
                copy->SetStringProperty(kNameKey, copy->MakeUniqueName(this), kSilent);
                if (!AddChild(copy)) {
                    delete copy;
                    break;
                }
                copy->SetIntProperty(CCanvasFrame::kPageNumberKey, page, kNotifyWhenKeyNotifies);
                if (QMdiSubWindow* made = FindFrameSubWindow(copy)) {
                    if (window)
                        made->setGeometry(window->geometry());
                    made->hide();
                }
            }
            break;
        case kMovePageTo:
            if (onCurrent) {
                frame->SetIntProperty(CCanvasFrame::kPageNumberKey, page, kNotifyWhenKeyNotifies);
                if (window)
                    window->hide();
            }
            break;
        case kForwardNotify:
            frame->OnNotify(sender, argument, page, packet);
            break;
        default:
            break;
        }
    }
    return count;
}

QRect CCanvasWidget::MapRectLinear(const QRect& rect, const QRectF& from, const QRectF& to)
{
    const auto map = [](double value, double low, double high, double newLow, double newHigh) {
        return high == low ? newLow : newLow + (value - low) * (newHigh - newLow) / (high - low);
    };
    const auto x = [&](int v) {
        return int(std::lround(map(v, from.x(), from.x() + from.width(), to.x(), to.x() + to.width())));
    };
    const auto y = [&](int v) {
        return int(std::lround(map(v, from.y(), from.y() + from.height(), to.y(), to.y() + to.height())));
    };
    return QRect(QPoint(x(rect.left()), y(rect.top())), QPoint(x(rect.right()), y(rect.bottom())));
}

void CCanvasWidget::ResizeFrames(const QRectF& oldRect, const QRectF& newRect)
{
    for (CCanvasFrame* frame : GetCanvasFrames()) {
        if (QMdiSubWindow* window = FindFrameSubWindow(frame))
            window->setGeometry(MapRectLinear(window->geometry(), oldRect, newRect));
    }
}
