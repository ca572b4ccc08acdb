#include "StateModel/CanvasObjects/FDNode.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "Utilities/CDoubleValidator.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/Maps/SummaryMapLayout.h"
#include "Transforms/CTransformation.h"

#include <QtGui/QPixmap>

#include <cmath>

ZV_REGISTER_CLASS(CFDNode, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CFDNode::kFDTypeKey, "FDType", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CFDNode::kFDNumberKey, "FDNumber", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CFDNode::kShowNodePercentKey, "ShowNodePercent", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFDNode::kFDCanMoveKey, "FDCanMove", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFDNode::kFDStageKey, "FDStage", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CFDNode::kSpringDistanceKey, "SpringDistance", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CFDNode::kFDRegValueKey, "FDRegValue", PropertyType::Integer64, qint64(0));
ZV_REGISTER_PROPERTY_KEY(CFDNode::kFDRegColumnKey, "FDRegColumn", PropertyType::Integer, 0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CFDNode::kFDNumberKey, QT_TRANSLATE_NOOP("CFDNode", "Number"),
     QT_TRANSLATE_NOOP("CFDNode", "Number to associated with this node."), true},
    {CFDNode::kShowNodePercentKey, QT_TRANSLATE_NOOP("CFDNode", "Show Percent"),
     QT_TRANSLATE_NOOP("CFDNode", "Show the percentage of total associated with this node."), true},
};

}  // namespace

CFDNode::CFDNode()
{
    SetUp();
}

CFDNode::CFDNode(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

void CFDNode::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        zv::ApplyKeyCaptions("CFDNode", kKeyTexts);
        if (CPropertyRegisterItem* type = CPropertyManager::FindPropertyDescriptor(kFDTypeKey))
            type->SetEditor(CPropertyEditorFactory::CreateChoiceEditor({tr("Root"), tr("CellType"), tr("Stage"),
                                                                         tr("Halvex")}));
        if (CPropertyRegisterItem* number = CPropertyManager::FindPropertyDescriptor(kFDNumberKey)) {
            number->SetTextConversion(new CPropertyTextConversion(kFDNumberKey, 2));
            number->SetValidator(new CDoubleValidator(0, 1e8, 2));
        }
    });
    ClearProperties();
    // The node's own items of the common keys report their changes to the node; the keys stay as
    // they are for every other object.
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
        item->notifyChanges = true;
    AddProperty(kFDTypeKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kFDNumberKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kShowNodePercentKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    if (CEditPropertyItem* item = AddProperty(kColorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
        item->notifyChanges = true;
    setPropertyName("geometry");
    setLoopCount(1);
    setDuration(kPlacementDuration);
    setStartValue(QRect());
    setEndValue(QRect());
}

CFDNode::~CFDNode()
{
    if (m_connected)
        disconnect(this, &QAbstractAnimation::stateChanged, this, &CFDNode::OnStateChanged);
    stop();
    if (m_graph)
        m_graph->ForgetNode(this);
    if (auto* drawable = GetDrawable()) {
        drawable->SetNode(nullptr);
        setTargetObject(nullptr);
        if (CCanvasWidget* canvas = drawable->GetCanvas())
            canvas->DeleteDragWidget(drawable);
        else
            delete drawable;
    }
}

QPixmap CFDNode::GetClassIcon()
{
    return zv::ClassIcon<CFDNode>();
}

CDragFDNode* CFDNode::GetDrawable() const
{
    return dynamic_cast<CDragFDNode*>(m_drawable.Get());
}

QList<CFDNode*> CFDNode::GetChildNodes() const
{
    QList<CFDNode*> nodes;
    for (CDumbObject* child : GetChildren())
        if (auto* node = dynamic_cast<CFDNode*>(child))
            nodes.append(node);
    return nodes;
}

void CFDNode::SetNodeIndex(qint32 index)
{
    m_nodeIndex = index;
    if (CDragFDNode* drawable = GetDrawable())
        drawable->SetIntProperty(CDragFDNode::kFDNodeIndexKey, index, kSilent);
}

// --- Tree ----------------------------------------------------------------------------------------

void CFDNode::CreateAllCommunications()
{
    if (auto* parentNode = dynamic_cast<CFDNode*>(GetParent())) {
        m_parentNode = parentNode;
        setDuration(kPlacementDuration);
    }
    CDataTransfer request;
    if (SendRequest(CFDGraph::GRAPH_REQUEST, &request))
        if (const QVariant* address = request.GetArg(QStringLiteral("FD Graph Label")))
            m_graph = ::FindLiveObject<CFDGraph>(address->toULongLong());
    if (!m_connected) {
        connect(this, &QAbstractAnimation::stateChanged, this, &CFDNode::OnStateChanged);
        m_connected = true;
    }
    CSmartObject::CreateAllCommunications();
}

void CFDNode::CreateChildren()
{
    CSmartObject::CreateChildren();
    CCanvasWidget* canvas = m_graph ? m_graph->GetCanvas() : nullptr;
    if (!canvas || GetDrawable())
        return;
    CDragFDNode* drawable = nullptr;
    if (CArchive::IsArchiveActive()) {
        drawable = dynamic_cast<CDragFDNode*>(canvas->FindDragWidgetByName(GetName()));
        if (!drawable)
            return;
    } else {
        drawable = new CDragFDNode(GetName(), QString());
        canvas->AddDragWidget(drawable, true);
    }
    m_drawable.Set(drawable);
    drawable->SetNode(this);
    setTargetObject(drawable);
}

void CFDNode::OnAddedToParent()
{
    CSmartObject::OnAddedToParent();
    if (!m_graph)
        return;
    m_graph->RaisePending();
    m_graph->TrackNode(this);
    m_graph->RegisterNode(this);
}

void CFDNode::OnRemoveFromParent()
{
    if (m_graph)
        m_graph->LowerPending();
    CSmartObject::OnRemoveFromParent();
}

qint32 CFDNode::AddChildNode(CFDNode* node, CDumbObject* before)
{
    if (!node)
        return 1;
    for (CFDNode* child : GetChildNodes())
        if (child->GetName() == node->GetName())
            return 3;
    if (!m_graph)
        return 1;
    AddChild(node, before);
    return 0;
}

quint32 CFDNode::GetRootColor() const
{
    const CFDNode* node = this;
    while (node->m_parentNode && node->m_parentNode->m_parentNode)
        node = node->m_parentNode;
    return node->GetUIntProperty(kColorKey);
}

// --- Texts ---------------------------------------------------------------------------------------

void CFDNode::AppendAncestorPercents(double n, QString& text) const
{
    const CFDNode* node = this;
    for (;;) {
        auto* owner = dynamic_cast<CFDNode*>(node->GetParent());
        if (!owner)
            return;
        QString name = owner->GetStringProperty(kUserNameKey);
        if (name.isEmpty())
            name = tr("Total");
        const double total = owner->GetDoubleProperty(kFDNumberKey);
        const double q = total > 0 ? n * 100 / total : 0.0;
        text += tr("% of %1: %2").arg(name).arg(q, 0, 'f', 2);
        if (!owner->m_parentNode)
            return;
        text += QStringLiteral("<br>");
        node = owner;
    }
}

QString CFDNode::GetLabelText() const
{
    QString label = GetStringProperty(kUserNameKey);
    if (GetBoolProperty(kShowNodePercentKey)) {
        const double total = m_graph ? m_graph->GetRootTotal() : 0.0;
        label += QStringLiteral("\n") + zv::summarymap::ShareText(GetDoubleProperty(kFDNumberKey), total);
    }
    return label;
}

QString CFDNode::GetToolTipText() const
{
    const double n = GetDoubleProperty(kFDNumberKey);
    QString text = QStringLiteral("<b>%1</b><br>").arg(GetStringProperty(kUserNameKey));
    text += tr("Events: %1<br>").arg(qint64(std::round(n)));
    AppendAncestorPercents(n, text);
    return text;
}

void CFDNode::UpdateNode()
{
    if (!m_graph)
        return;
    const double n = GetDoubleProperty(kFDNumberKey);
    m_numberCopy = n;
    m_percentShown = GetBoolProperty(kShowNodePercentKey);
    const bool root = GetParent() == static_cast<CDumbObject*>(m_graph);
    if (root) {
        m_graph->SetRootTotal(n);
        const double r = m_graph->NodeRadius(n);
        if (CCanvasWidget* canvas = m_graph->GetCanvas()) {
            // Pixels span the canvas as it is sized now: a page not shown yet has not told its
            // transforms its size.
            canvas->GetXTransform().SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0, kSilent);
            canvas->GetXTransform().SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, canvas->width() - 1, kSilent);
            canvas->GetYTransform().SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, canvas->height() - 1, kSilent);
            canvas->GetYTransform().SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, 0, kSilent);
            for (CSmartTransform* transform : {&canvas->GetXTransform(), &canvas->GetYTransform()}) {
                transform->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0, kNotifyWhenKeyNotifies);
                transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey,
                                             m_graph->GetDoubleProperty(CFDGraph::kFDScaleFactorKey) * r,
                                             kNotifyWhenKeyNotifies);
                transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kNotifyWhenKeyNotifies);
                transform->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, 1000, kNotifyWhenKeyNotifies);
                transform->UpdateTransformation();
            }
        }
    }
    CDragFDNode* drawable = GetDrawable();
    if (!drawable)
        return;
    drawable->SetDoubleProperty(CDragFDNode::kDragFDAmountKey, m_graph->NodeRadius(n), kSilent);
    drawable->SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kSilent);
    drawable->SetStringProperty(CDragFDNode::kDragFDLabelKey, GetLabelText(), kSilent);
    if (!CArchive::IsArchiveActive() && GetIntProperty(kFDStageKey) == 0) {
        drawable->ClearShownFlag();
        drawable->hide();
    }
    if (root)
        drawable->SetBoolProperty(CDragFDNode::kDragFDVisibleKey, false, kSilent);
    drawable->LayoutGraphics();
    m_layoutRadius = drawable->GetLayoutRadius();
    drawable->setToolTip(GetToolTipText());
    drawable->setToolTipDuration(10000);
    drawable->DropPicture();
    drawable->update();
}

void CFDNode::UpdateSubtree()
{
    UpdateNode();
    for (CFDNode* child : GetChildNodes())
        child->UpdateSubtree();
}

void CFDNode::RefreshSubtree()
{
    SetDoubleProperty(kFDNumberKey, GetDoubleProperty(kFDNumberKey), kNotifyWhenKeyNotifies);
    SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    SetUIntProperty(kColorKey, GetUIntProperty(kColorKey), kNotifyWhenKeyNotifies);
    if (m_graph)
        SetBoolProperty(kShowNodePercentKey, m_graph->GetShowPercents(), kNotifyWhenKeyNotifies);
    for (CFDNode* child : GetChildNodes())
        child->RefreshSubtree();
}

void CFDNode::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == CPropertyManager::kNotifyLoaded)
        return;
    const qint32 key = id->toInt();
    if (key == kFDNumberKey || key == kUserNameKey) {
        UpdateNode();
    } else if (key == kColorKey) {
        if (CDragFDNode* drawable = GetDrawable())
            drawable->SetUIntProperty(CDragRectangle::kFillColorKey, GetUIntProperty(kColorKey), kSilent);
    } else if (key == kShowNodePercentKey) {
        // Against the value the label shows: a key never set counts as changed when first set.
        if (GetBoolProperty(kShowNodePercentKey) != m_percentShown)
            UpdateNode();
    }
}

// --- Layout --------------------------------------------------------------------------------------

QRect CFDNode::CentredOn(const QRect& rect, const QPointF& pixel)
{
    const qint32 x = qint32(std::round(pixel.x()));
    const qint32 y = qint32(std::round(pixel.y()));
    QRect moved = rect;
    moved.moveTo(x - (rect.right() - rect.left()) / 2, y - (rect.bottom() - rect.top()) / 2);
    return moved;
}

void CFDNode::LayoutFromPixel()
{
    if (m_graph)
        SetLayoutPosition(m_graph->PixelToLayout(m_pixel));
}

void CFDNode::SetLayoutPosition(const QPointF& layout)
{
    m_layout = layout;
    if (m_graph)
        m_graph->StorePosition(m_slot, layout);
}

void CFDNode::StartMove(const QRect& from, const QRect& to)
{
    m_start = from;
    m_end = to;
    // A move still running is replaced: its end is no step of the layout.
    m_restarting = true;
    stop();
    m_restarting = false;
    setStartValue(from);
    setEndValue(to);
    start();
}

qint32 CFDNode::MoveNodeTo(const QPointF& pixel)
{
    m_pixel = pixel;
    SetIntProperty(kFDStageKey, 0, kSilent);
    LayoutFromPixel();
    if (!GetBoolProperty(kFDCanMoveKey))
        SetUIntProperty(kColorKey, CFDGraph::kImmovableGrey, kNotifyWhenKeyNotifies);
    CDragFDNode* drawable = GetDrawable();
    const QRect current = drawable ? drawable->GetMoveGeometry() : QRect();
    StartMove(current, CentredOn(current, pixel));
    return 0;
}

qint32 CFDNode::PlaceChildren()
{
    if (!m_graph)
        return 1;
    const QList<CFDNode*> children = GetChildNodes();
    if (children.isEmpty())
        return 4;
    double b = 0;
    for (const CFDNode* child : children)
        b = std::max(b, child->m_layoutRadius);
    const double g = b + m_layoutRadius + m_graph->GetDoubleProperty(CFDGraph::kFDGapKey);
    const bool root = !m_parentNode;
    const qint32 c = root ? 50 : m_circleIndex;
    const double f = root ? 1.0 : 0.25;
    const std::vector<double>& table = m_graph->GetCircleTable();
    const qint32 n = qint32(children.size());
    for (qint32 i = 0; i < n; ++i) {
        CFDNode* child = children[i];
        if (CDragFDNode* drawable = child->GetDrawable())
            drawable->JumpTo(CentredOn(drawable->GetMoveGeometry(), m_pixel));
        const qint32 k = table.empty() ? 0 : m_graph->CircleIndex(i, c, n, f);
        child->m_circleIndex = k;
        const double cosine = table.empty() ? 0.0 : table[std::size_t(k) * 2];
        const double sine = table.empty() ? 0.0 : table[std::size_t(k) * 2 + 1];
        child->SetLayoutPosition(QPointF(m_layout.x() + g * cosine, m_layout.y() - g * sine));
        child->m_pixel = m_graph->LayoutToPixel(child->m_layout);
        const double dx = child->m_layout.x() - m_layout.x();
        const double dy = child->m_layout.y() - m_layout.y();
        child->SetDoubleProperty(kSpringDistanceKey, std::sqrt(dx * dx + dy * dy), kSilent);
        child->MoveNodeTo(child->m_pixel);
    }
    return 0;
}

qint32 CFDNode::ForceStep()
{
    SetIntProperty(kFDStageKey, 1, kSilent);
    setDuration(kForceDuration);
    if (GetBoolProperty(kFDCanMoveKey) && m_graph) {
        if (m_graph->ComputeForce(this)) {
            m_graph->FinishLayout();
            return 0;
        }
        CDragFDNode* drawable = GetDrawable();
        if (!drawable)
            return 2;
        const QRect current = drawable->GetMoveGeometry();
        const QPointF target = m_graph->LayoutToPixel(QPointF(m_layout.x() + m_fx, m_layout.y() + m_fy));
        StartMove(current, CentredOn(current, target));
    }
    ForceStepChildren();
    return 0;
}

void CFDNode::ForceStepChildren()
{
    for (CFDNode* child : GetChildNodes()) {
        // A child's step may have ended the layout: the others take no step then.
        if (!m_graph || !m_graph->IsRunning())
            break;
        child->ForceStep();
    }
}

void CFDNode::OnStateChanged(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    if (m_restarting)
        return;
    CDragFDNode* drawable = GetDrawable();
    if (newState == QAbstractAnimation::Running && oldState == QAbstractAnimation::Stopped) {
        if (duration() > 0 && drawable && !drawable->IsShownFlag() && drawable->isHidden())
            drawable->show();
        return;
    }
    if (newState != QAbstractAnimation::Stopped)
        return;
    if (m_graph && m_graph->GetCanvas() && drawable) {
        const QRectF rect = drawable->GetDisplayedRect();
        m_pixel = QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
        LayoutFromPixel();
    }
    if (!m_graph)
        return;
    const qint32 stage = GetIntProperty(kFDStageKey);
    if (stage == 0) {
        if (m_graph->LowerPending() > 0)
            PlaceChildren();
        else if (m_graph->IsRunning())
            m_graph->StartForces();
    } else if (stage == 1 && m_graph->IsRunning()) {
        ForceStep();
    }
}

void CFDNode::updateCurrentTime(int currentTime)
{
    QPropertyAnimation::updateCurrentTime(currentTime);
    if (CDragFDNode* drawable = GetDrawable())
        if (QWidget* canvas = drawable->parentWidget())
            canvas->update();
}
