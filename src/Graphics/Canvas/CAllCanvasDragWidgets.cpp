#include "Graphics/Canvas/CAllCanvasDragWidgets.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllCanvasDragWidgets, CSmartObject);

CAllCanvasDragWidgets::CAllCanvasDragWidgets()
{
    SetUp();
}

CAllCanvasDragWidgets::CAllCanvasDragWidgets(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

void CAllCanvasDragWidgets::SetUp()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("drg"), kNotifyWhenKeyNotifies);
    SetStringProperty(kFileDescriptionKey, tr("Canvas Drag Objects"), kNotifyWhenKeyNotifies);
    SetIntProperty(kFileFormatKey, CArchive::kBinary, kNotifyWhenKeyNotifies);
}

void CAllCanvasDragWidgets::OnChildAdded(CDumbObject* child)
{
    CSmartObject::OnChildAdded(child);
    auto* widget = dynamic_cast<CDragWidget*>(child);
    if (!widget)
        return;
    auto* canvas = qobject_cast<CCanvasWidget*>(m_canvas);
    // Drag objects live on the canvas's viewport, as its sub-windows do.
    QWidget* host = canvas ? canvas->viewport() : m_canvas;
    if (widget->GetCanvasWidget() != m_canvas || widget->parentWidget() != host) {
        widget->SetCanvasWidget(m_canvas);
        widget->setParent(host);
    }
    if (canvas && widget->GetBoolProperty(CDragWidget::kSelectedKey)) {
        canvas->SelectDragWidget(widget, false);
        widget->SetBoolProperty(CDragWidget::kSelectedKey, true, kNotifyWhenKeyNotifies);
    }
    widget->RecomputeGeometry(false);
    // Without a canvas the object stays hidden.
    if (canvas)
        canvas->ShowDragWidget(widget, canvas->IsOnCurrentPage(widget));
    else
        widget->setVisible(false);
}

void CAllCanvasDragWidgets::CreateAllCommunications()
{
    CDataTransfer request;
    if (SendRequest(CCanvasWidget::CANVAS_REQUEST, &request)) {
        const QVariant* address = request.GetArg(QStringLiteral("Canvas Widget"));
        if (CCanvasWidget* canvas = address ? ::FindLiveObject<CCanvasWidget>(*address) : nullptr)
            m_canvas = canvas;
    }
    CSmartObject::CreateAllCommunications();
}

void CAllCanvasDragWidgets::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsStoring())
        return;
    for (CDumbObject* child : GetChildren()) {
        if (auto* widget = dynamic_cast<CDragWidget*>(child))
            widget->raise();
    }
}

void CAllCanvasDragWidgets::MoveTowards(CDragWidget* object, qint32 target, qint32 step)
{
    qint32 index = IndexOfChild(object);
    if (index < 0)
        return;
    while (index != target) {
        MoveChild(object, GetChildAt(index + step), true, false);
        index += step;
    }
    NotifyChildrenChanged();
}

void CAllCanvasDragWidgets::MoveTowardsFront(CDragWidget* object, qint32 places)
{
    const qint32 index = IndexOfChild(object);
    if (index < 0)
        return;
    const qint32 last = GetChildCount() - 1;
    MoveTowards(object, places == -1 ? last : std::min(last, index + std::max(places, 0)), 1);
}

void CAllCanvasDragWidgets::MoveTowardsBack(CDragWidget* object, qint32 places)
{
    const qint32 index = IndexOfChild(object);
    if (index < 0)
        return;
    MoveTowards(object, places == -1 ? 0 : std::max(0, index - std::max(places, 0)), -1);
}

quint16 CAllCanvasDragWidgets::GetClassVersion() const
{
    return 0;
}

QPixmap CAllCanvasDragWidgets::GetClassIcon()
{
    return zv::ClassIcon<CAllCanvasDragWidgets>();
}

QString CAllCanvasDragWidgets::GetSourceFileName()
{
    return QStringLiteral("AllCanvasDragWidgets");
}
