#include "StateModel/CanvasObjects/DragFDNode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/Maps/SummaryMapLayout.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRadialGradient>
#include <QtGui/QAction>

#include <cmath>

ZV_REGISTER_CLASS(CDragFDNode, CDragRectangle);

ZV_REGISTER_PROPERTY_KEY(CDragFDNode::kDragFDAmountKey, "DragFDAmount", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CDragFDNode::kDragFDLabelKey, "DragFDLabel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDragFDNode::kDragFDVisibleKey, "DragFDVisible", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDragFDNode::kFDNodeIndexKey, "FDNodeIndex", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CDragFDNode::kAnimateFDNodeKey, "AnimateFDNode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDragFDNode::kViewFDNodeDefinitionKey, "ViewFDNodeDefinition", PropertyType::Switch, false);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CDragFDNode::kDragFDAmountKey, QT_TRANSLATE_NOOP("CDragFDNode", "Amount"),
     QT_TRANSLATE_NOOP("CDragFDNode", "Magnitude associated with this node.")},
    {CDragFDNode::kDragFDLabelKey, QT_TRANSLATE_NOOP("CDragFDNode", "Primary Label"),
     QT_TRANSLATE_NOOP("CDragFDNode", "Primary label associated with this node.")},
    {CDragFDNode::kDragFDVisibleKey, QT_TRANSLATE_NOOP("CDragFDNode", "Visibility"),
     QT_TRANSLATE_NOOP("CDragFDNode", "If visibility is false, the node is not visible, but the forces are intact.")},
    {CDragFDNode::kFDNodeIndexKey, QT_TRANSLATE_NOOP("CDragFDNode", "Node Index"),
     QT_TRANSLATE_NOOP("CDragFDNode", "Index that identifies the node."), true},
    {CDragFDNode::kAnimateFDNodeKey, QT_TRANSLATE_NOOP("CDragFDNode", "Animate Node"),
     QT_TRANSLATE_NOOP("CDragFDNode", "Check to animate all the graphics associated with the node."), true},
    {CDragFDNode::kViewFDNodeDefinitionKey, QT_TRANSLATE_NOOP("CDragFDNode", "View Node Definition"),
     QT_TRANSLATE_NOOP("CDragFDNode", "Check to view/edit the definition associated with this node."), true},
};

constexpr quint32 kBlack = 0xFF000000u;

}  // namespace

CDragFDNode::CDragFDNode()
{
    SetUp();
}

CDragFDNode::CDragFDNode(const QString& name, const QString& description) : CDragRectangle(name, description)
{
    SetUp();
}

void CDragFDNode::SetUp()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CDragFDNode", kKeyTexts); });
    ClearProperties();
    for (const qint32 key : {kFDNodeIndexKey, kDragFDAmountKey, kDragFDLabelKey, kFillColorKey})
        if (CEditPropertyItem* item = AddProperty(key, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow))
            item->notifyChanges = item->notifyChanges || key == kFillColorKey;
    SetBoolProperty(kEnableSizingKey, false, kSilent);
    SetBoolProperty(kEnableRotatingKey, false, kSilent);
    for (int type = 0; type < CControlHandle::kDragHandleCount; ++type)
        if (CControlHandle* handle = GetControlHandle(type))
            handle->visible = type == CControlHandle::kRotationCentre;
    SetBypassGrid(true);
    setAutoFillBackground(false);
    m_font = QFont(QStringLiteral("Arial"), 16, QFont::Bold, false);
    m_font.setPixelSize(21);
}

CDragFDNode::~CDragFDNode()
{
    if (m_node)
        m_node->setTargetObject(nullptr);
}

QPixmap CDragFDNode::GetClassIcon()
{
    return zv::ClassIcon<CDragFDNode>();
}

// --- Geometry ------------------------------------------------------------------------------------

QRect CDragFDNode::GetMoveGeometry() const
{
    const QRectF rect = GetDisplayedRect();
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return QRect();
    return QRect(qint32(std::round(rect.x())), qint32(std::round(rect.y())), qint32(std::round(rect.width())),
                 qint32(std::round(rect.height())));
}

void CDragFDNode::SetMoveGeometry(const QRect& rect)
{
    // A step of the move animation: the drawing follows, the node's centre is taken at its end.
    m_moving = true;
    JumpTo(rect);
    m_moving = false;
}

void CDragFDNode::JumpTo(const QRect& rect)
{
    if (rect.isNull())
        return;
    const QRect current = GetMoveGeometry();
    const QPointF offset = QPointF(rect.topLeft() - current.topLeft());
    if (offset.isNull())
        return;
    MoveTo(GetDisplayedRect().topLeft() + offset);
}

void CDragFDNode::ShiftStoredGeometry(const QPointF& startCentre, const QPointF& endCentre)
{
    const QPointF shift = endCentre - startCentre;
    QList<QPointF> outline = GetDisplayedOutline();
    for (QPointF& point : outline)
        point += shift;
    SetDisplayedOutline(outline);
    m_circle.translate(shift);
    m_label.translate(shift);
}

void CDragFDNode::LayoutGraphics()
{
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas)
        return;
    CTransformation* x = canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = canvas->GetYTransform().AcquireTransformation();
    double a = GetDoubleProperty(kDragFDAmountKey);
    if (!(a > 0))
        a = 10;
    const double b = x->Transform(a);
    double g = std::min(x->TransformedToScale(b) - x->TransformedToScale(0),
                        y->TransformedToScale(0) - y->TransformedToScale(b));
    if (!std::isfinite(g) || g < 0)
        g = 0;

    m_font = QFont(QStringLiteral("Arial"), 16, QFont::Bold, false);
    m_font.setPixelSize(21);
    const QString text = GetStringProperty(kDragFDLabelKey);
    const QSizeF measured = QFontMetricsF(m_font).size(0, text);
    const zv::summarymap::LabelFit fit =
        zv::summarymap::FitLabel(text.isEmpty() ? 0 : measured.width(), text.isEmpty() ? 0 : measured.height(), g);
    m_labelOutside = fit.outside;
    m_font.setPixelSize(std::max(1, fit.pixelSize));
    const QSizeF final = QFontMetricsF(m_font).size(0, text);
    const double u = final.width();
    const double v = final.height();

    const QRectF old = GetDisplayedRect();
    const double c = std::round(old.center().x());
    const double d = std::round(old.center().y());
    QRectF geometry;
    if (!m_labelOutside) {
        m_circle = QRectF(c - g, d - g, 2 * g, 2 * g);
        m_label = QRectF(c - u / 2, d - v / 2, u, v);
        geometry = m_circle;
        m_layoutRadius = b;
    } else {
        const zv::summarymap::OutsideBox box = zv::summarymap::BoxBelowCircle(g, u, v);
        geometry = QRectF(c - box.width / 2, d - box.height / 2, box.width, box.height);
        m_circle = QRectF(c - g, d - box.height / 2, 2 * g, 2 * g);
        m_label = QRectF(c - box.width / 2, d - box.height / 2 + box.height - v, box.width, v);
        const double w = std::fabs(x->ScaleToTransformed(geometry.right()) - x->ScaleToTransformed(geometry.left()));
        const double h = std::fabs(y->ScaleToTransformed(geometry.bottom()) - y->ScaleToTransformed(geometry.top()));
        m_layoutRadius = std::sqrt((w * w + h * h) / 2);
    }
    canvas->GetYTransform().ReleaseTransformation();
    canvas->GetXTransform().ReleaseTransformation();
    if (geometry.width() < 1)
        geometry.setWidth(1);
    if (geometry.height() < 1)
        geometry.setHeight(1);
    if (old.isValid() && old != geometry)
        MapPoints(old, geometry);
    else if (!old.isValid())
        SetObjectPoints({geometry.topLeft(), geometry.topRight(), geometry.bottomRight(), geometry.bottomLeft()});
    DropPicture();
    if (m_node) {
        const QRect rect = GetMoveGeometry();
        m_node->SetPixelCenter(QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2));
        m_node->LayoutFromPixel();
    }
}

QString CDragFDNode::GetFullLabel() const
{
    QString label = GetStringProperty(kDragFDLabelKey);
    if (!m_node)
        return label;
    for (const CFDNode* ancestor = m_node->GetParentNode(); ancestor && ancestor->GetParentNode();
         ancestor = ancestor->GetParentNode()) {
        const QString name = ancestor->GetStringProperty(kUserNameKey);
        if (!name.isEmpty())
            label = name + QStringLiteral(":") + label;
    }
    return label;
}

void CDragFDNode::SelectChildNodes()
{
    if (!m_node)
        return;
    CFDGraph* graph = m_node->GetGraph();
    for (CFDNode* child : m_node->GetChildNodes()) {
        const qint32 index = child->GetNodeIndex();
        if (!graph || index < 0 || index >= qint32(graph->GetNodeTable().size()))
            continue;
        graph->GetNodeTable()[std::size_t(index)].selected = true;
        CDragFDNode* drawable = child->GetDrawable();
        if (drawable && !drawable->GetBoolProperty(kSelectedKey))
            if (CCanvasWidget* canvas = GetCanvas())
                canvas->SelectDragWidget(drawable, true);
    }
}

// --- Messages ------------------------------------------------------------------------------------

void CDragFDNode::AnimateNode(bool on)
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Animate On"), on);
    packet.SetArg(QStringLiteral("Animate Name"), GetName());
    packet.SetArg(QStringLiteral("Animate Color"), GetUIntProperty(kFillColorKey));
    packet.SetArg(QStringLiteral("Node Index"), GetIntProperty(kFDNodeIndexKey));
    SendMessage(ANIMATE_MESSAGE, kNoParameter, &packet);
}

void CDragFDNode::SendViewNodeDefinition(bool on)
{
    if (!m_node)
        return;
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("Object Path"), m_node->GetNodeObjectPath());
    packet.SetArg(QStringLiteral("View Node State"), on);
    SendMessage(VIEW_DEFINITION_MESSAGE, kNoParameter, &packet);
}

void CDragFDNode::AnimationOn(bool on)
{
    SetBoolProperty(kAnimateFDNodeKey, on, kNotifyWhenKeyNotifies);
}

void CDragFDNode::ViewNodeDefinition(bool on)
{
    SetBoolProperty(kViewFDNodeDefinitionKey, on, kNotifyWhenKeyNotifies);
}

bool CDragFDNode::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id != CANVAS_ANIMATION)
        return CDragRectangle::OnNotify(sender, id, code, packet);
    const bool animated = GetBoolProperty(kAnimateFDNodeKey);
    switch (code) {
    case CCanvasWidget::kAnimateEven:
        if (animated) {
            m_displayColor = GetUIntProperty(kFillColorKey);
            DropPicture();
            RecomputeGeometry(false);
            update();
        }
        break;
    case CCanvasWidget::kAnimateOdd:
        if (animated) {
            m_displayColor = kBlack;
            DropPicture();
            RecomputeGeometry(false);
            update();
        }
        break;
    case CCanvasWidget::kAnimationRemoved:
        if (m_displayColor == kBlack) {
            m_displayColor = GetUIntProperty(kFillColorKey);
            DropPicture();
            RecomputeGeometry(false);
            update();
        }
        break;
    case CCanvasWidget::kAnimationsStopped:
        if (animated)
            SetBoolProperty(kAnimateFDNodeKey, false, kNotifyWhenKeyNotifies);
        break;
    default:
        break;
    }
    return true;
}

void CDragFDNode::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && !(control && control->toInt() == CPropertyManager::kNotifyLoaded)) {
        const qint32 key = id->toInt();
        if (key == kFillColorKey && m_node) {
            const quint32 colour = GetUIntProperty(kFillColorKey);
            if (m_node->GetUIntProperty(kColorKey) != colour)
                m_node->SetUIntProperty(kColorKey, colour, kSilent);
            if (CCanvasWidget* canvas = GetCanvas())
                for (CDragWidget* object : canvas->GetDragWidgetsOfClass(QString()))
                    if (object != this)
                        object->OnNotify(this, COLOR_NOTIFICATION, kNotifyPlain, nullptr);
        } else if (key == kAnimateFDNodeKey) {
            AnimateNode(GetBoolProperty(kAnimateFDNodeKey));
        } else if (key == kViewFDNodeDefinitionKey) {
            SendViewNodeDefinition(GetBoolProperty(kViewFDNodeDefinitionKey));
        }
    }
    CDragRectangle::OnPropertyChanged(packet);
}

void CDragFDNode::CreateAllCommunications()
{
    CDragRectangle::CreateAllCommunications();
    if (CCanvasWidget* canvas = GetCanvas())
        CIRegisterNotify(canvas, CANVAS_ANIMATION, kAliasSameAsId, kDefaultPriority);
}

// --- Painting ------------------------------------------------------------------------------------

void CDragFDNode::DrawObject(QPainter* painter)
{
    if (!GetBoolProperty(kDragFDVisibleKey) || m_circle.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->save();
    const quint32 fill = GetUIntProperty(kFillColorKey);
    QRadialGradient gradient(m_circle.center(), m_circle.width() / 2,
                             QPointF(m_circle.x() + 0.2 * m_circle.width(), m_circle.y() + 0.2 * m_circle.height()));
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor::fromRgba(fill));
    painter->setBrush(gradient);
    const bool animated = GetBoolProperty(kAnimateFDNodeKey);
    if (animated)
        painter->setPen(QPen(QColor::fromRgba(m_displayColor), 3));
    else
        painter->setPen(Qt::NoPen);
    painter->drawEllipse(m_circle);
    painter->setFont(m_font);
    painter->setPen(QPen(Qt::black));
    if (m_labelOutside) {
        painter->setBrush(Qt::white);
        painter->setPen(animated ? QPen(QColor::fromRgba(m_displayColor), 3) : QPen(QColor::fromRgba(fill)));
        painter->drawRoundedRect(m_label.adjusted(-2, -2, 2, 2), 10, 10);
        painter->setPen(QPen(Qt::black));
    }
    painter->drawText(m_label, Qt::AlignHCenter | Qt::AlignVCenter, GetStringProperty(kDragFDLabelKey));
    painter->restore();
}

void CDragFDNode::PaintOverlay(QPainter* painter, const QRect& area)
{
    CDragRectangle::PaintOverlay(painter, area);
    CFDNode* parent = m_node ? m_node->GetParentNode() : nullptr;
    CDragFDNode* parentDrawable = parent ? parent->GetDrawable() : nullptr;
    if (!parentDrawable || !GetBoolProperty(kDragFDVisibleKey))
        return;
    if (parent->GetParentNode() && !parentDrawable->GetBoolProperty(kDragFDVisibleKey))
        return;
    CCanvasWidget* canvas = GetCanvas();
    if (!canvas || !canvas->IsOnCurrentPage(this) || isHidden())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor::fromRgba(parentDrawable->GetUIntProperty(kFillColorKey)), 2));
    const QRectF parentCircle = parentDrawable->GetCircleRect();
    const QPointF to = parentCircle.isEmpty() ? parentDrawable->GetDisplayedRect().center() : parentCircle.center();
    painter->drawLine(m_circle.center(), to);
    painter->restore();
}

// --- Interaction ---------------------------------------------------------------------------------

void CDragFDNode::CreateCustomMenuActions()
{
    if (HasFlaggedAncestor() || !GetTopOwner())
        return;
    ClearContextMenuActions();
    auto* animate = new QAction(tr("Show Node Animation"), this);
    animate->setCheckable(true);
    animate->setChecked(GetBoolProperty(kAnimateFDNodeKey));
    animate->setToolTip(tr("Check to animate node graphics."));
    animate->setStatusTip(tr("Check to animate node graphics."));
    connect(animate, &QAction::triggered, this, &CDragFDNode::AnimationOnSlot);
    AddContextMenuAction(animate);
    CDataTransfer request;
    if (SendRequest(VIEW_ALLOWED_REQUEST, &request)) {
        const QVariant* answer = request.GetArg(CDataTransfer::ReturnName());
        if (answer && answer->toBool()) {
            auto* view = new QAction(tr("Check To View Associated Definition"), this);
            view->setCheckable(true);
            view->setChecked(GetBoolProperty(kViewFDNodeDefinitionKey));
            view->setToolTip(tr("Check to view/edit the definition associated with the node."));
            view->setStatusTip(tr("Check to view/edit the definition associated with the node."));
            connect(view, &QAction::triggered, this, &CDragFDNode::ViewNodeDefinitionSlot);
            AddContextMenuAction(view);
        }
    }
}

void CDragFDNode::HandleMousePress(QMouseEvent* event)
{
    CDragRectangle::HandleMousePress(event);
    CFDGraph* graph = m_node ? m_node->GetGraph() : nullptr;
    if (!graph)
        return;
    graph->FinishLayout();
    m_pressRect = GetDisplayedRect();
    if (GetBoolProperty(kSelectedKey))
        SelectChildNodes();
}

void CDragFDNode::HandleMouseRelease(QMouseEvent* event)
{
    CDragRectangle::HandleMouseRelease(event);
    CFDGraph* graph = m_node ? m_node->GetGraph() : nullptr;
    if (!graph)
        return;
    if (QWidget* canvas = GetCanvasWidget())
        canvas->update();
    const QRectF now = GetDisplayedRect();
    const bool same = now.x() == m_pressRect.x() && now.y() == m_pressRect.y() && now.width() == m_pressRect.width() &&
                      now.height() == m_pressRect.height();
    if (!same) {
        graph->ResetForces();
        graph->StartForces();
    }
}

void CDragFDNode::OnMoved(const QPointF& oldTopLeft, const QPointF& newTopLeft)
{
    CDragRectangle::OnMoved(oldTopLeft, newTopLeft);
    const QPointF offset = newTopLeft - oldTopLeft;
    m_circle.translate(offset);
    m_label.translate(offset);
    if (m_node && !m_moving) {
        const QRectF rect = GetDisplayedRect();
        m_node->SetPixelCenter(rect.center());
        if (m_node->GetIntProperty(CFDNode::kFDTypeKey) == CFDNode::kRoot && m_node->GetGraph())
            m_node->GetGraph()->SetPointFProperty(CFDGraph::kFDPixelCenterKey, rect.center(), kSilent);
        m_node->LayoutFromPixel();
    }
    if (QWidget* canvas = GetCanvasWidget())
        canvas->update();
}

void CDragFDNode::OnSelectionChanged(bool selected)
{
    if (m_node) {
        if (selected)
            SelectChildNodes();
        CFDGraph* graph = m_node->GetGraph();
        const qint32 index = m_node->GetNodeIndex();
        if (graph && index >= 0 && index < qint32(graph->GetNodeTable().size())) {
            CFDNodeTableEntry& entry = graph->GetNodeTable()[std::size_t(index)];
            if (entry.selected != selected) {
                entry.selected = selected;
                graph->NotifySelectionChanged();
            }
        }
    }
    CDragRectangle::OnSelectionChanged(selected);
}

void CDragFDNode::showEvent(QShowEvent* event)
{
    CDragRectangle::showEvent(event);
    if (QWidget* canvas = GetCanvasWidget())
        canvas->update();
}
