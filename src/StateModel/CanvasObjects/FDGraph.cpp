#include "StateModel/CanvasObjects/FDGraph.h"

#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/Canvas/CCanvasSelectionMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "ListModeEngine/CListModeEngine.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CWidgetServices.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CanvasObjects/CFD_RebuildGraphAction.h"
#include "StateModel/CanvasObjects/CToggleTextMode.h"
#include "StateModel/CanvasObjects/DragFDNode.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/CanvasObjects/ModelCanvasLinks.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/UserAbort.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>

#include <cmath>

ZV_REGISTER_CLASS(CFDGraph, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDCircleResolutionKey, "FDCircleResolution", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDInitialDurationKey, "FDInitialDuration", PropertyType::Integer, 1000);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDSpringConstantKey, "FDSpringConstant", PropertyType::Real, 0.5);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDRepulsionConstantKey, "FDRepulsionConstant", PropertyType::Real, 30.0);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDMaxEvalsKey, "FDMaxEvals", PropertyType::Integer, 10);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDMaximumForceKey, "FDMaximumForce", PropertyType::Real, 10.0);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDTotalForceKey, "FDTotalForce", PropertyType::Real, 5.0);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDGapKey, "FDGap", PropertyType::Real, 30.0);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDScaleFactorKey, "FDScaleFactor", PropertyType::Real, 30.0);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDPixelCenterKey, "FDPixelCenter", PropertyType::RealPoint, QPointF(0, 0));
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDDifferentColorsKey, "FDDifferentColors", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFDGraph::kFDShowDeepestNodesKey, "FDShowDeepestNodes", PropertyType::Switch, true);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CFDGraph::kFDCircleResolutionKey, QT_TRANSLATE_NOOP("CFDGraph", "Circle Resolution - INTERNAL"),
     QT_TRANSLATE_NOOP("CFDGraph", "Resolution of the unit circle."), true},
    {CFDGraph::kFDInitialDurationKey, QT_TRANSLATE_NOOP("CFDGraph", "Initial Duration - INTERNAL"),
     QT_TRANSLATE_NOOP("CFDGraph", "Initial duration in milliseconds for node move."), true},
    {CFDGraph::kFDSpringConstantKey, QT_TRANSLATE_NOOP("CFDGraph", "Spring Tension - INTERNAL"),
     QT_TRANSLATE_NOOP("CFDGraph",
                       "Spring tension.  The larger the value, the harder it is to stretch or compress the spring."),
     true},
    {CFDGraph::kFDRepulsionConstantKey, QT_TRANSLATE_NOOP("CFDGraph", "Repulsion Force - INTERNAL"), "", true},
    {CFDGraph::kFDMaxEvalsKey, QT_TRANSLATE_NOOP("CFDGraph", "Maximum Evaluations - INTERNAL"),
     QT_TRANSLATE_NOOP("CFDGraph", "Termination criteria...maximum number of evaluations."), true},
    {CFDGraph::kFDMaximumForceKey, QT_TRANSLATE_NOOP("CFDGraph", "Maximum Force - INTERNAL"),
     QT_TRANSLATE_NOOP("CFDGraph", "Maximum force. Note, important to keep this reasonably small; otherwise, it "
                                   "takes a lot longer for FD graph to stabilize."),
     true},
    {CFDGraph::kFDTotalForceKey, QT_TRANSLATE_NOOP("CFDGraph", "Total Force - INTERNAL"),
     QT_TRANSLATE_NOOP("CFDGraph", "Total force that dictates when the interations should finish."), true},
    {CFDGraph::kFDGapKey, QT_TRANSLATE_NOOP("CFDGraph", "Spacing"),
     QT_TRANSLATE_NOOP("CFDGraph", "Space between nodes."), true},
    {CFDGraph::kFDScaleFactorKey, QT_TRANSLATE_NOOP("CFDGraph", "Reduction Factor"),
     QT_TRANSLATE_NOOP("CFDGraph",
                       "Controls the relative size of the FD graph.  Larger values makes graph smaller."),
     true},
    {CFDGraph::kFDDifferentColorsKey, QT_TRANSLATE_NOOP("CFDGraph", "Use Palette Colors"),
     QT_TRANSLATE_NOOP("CFDGraph", "Color the populations with colors from the palette."), true},
    {CFDGraph::kFDShowDeepestNodesKey, QT_TRANSLATE_NOOP("CFDGraph", "Show Named Halvexs"),
     QT_TRANSLATE_NOOP("CFDGraph", "Show the named Halvex populations."), true},
};

const QString kVersionTemplate = QStringLiteral("Version: [Application Version].[Application Build Version]");

}  // namespace

CFDGraph::CFDGraph() : QWidget(nullptr)
{
    SetUp();
}

CFDGraph::CFDGraph(QWidget* parent, const QString& name, const QString& description)
    : QWidget(parent), CSmartObject(name, description)
{
    SetUp();
}

void CFDGraph::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        zv::ApplyKeyCaptions("CFDGraph", kKeyTexts);
        if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(kFDCircleResolutionKey))
            item->SetValidator(new CIntValidator(50, 1000));
    });
    ClearProperties();
    AddNamedProperty(tr("Graphics"), QColor(), QColor::fromRgba(kImmovableGrey));
    for (const qint32 key : {kFDShowDeepestNodesKey, kFDDifferentColorsKey, kFDScaleFactorKey, kFDGapKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

CFDGraph::~CFDGraph()
{
    // The tree goes while the canvas that holds the drawables is still there.
    ClearGraph();
    m_running = false;
    m_table.clear();
    m_tracked.clear();
    m_counts.clear();
    m_xs.clear();
    m_ys.clear();
    m_circle.clear();
}

QPixmap CFDGraph::GetClassIcon()
{
    return zv::ClassIcon<CFDGraph>();
}

CListModeEngine* CFDGraph::GetListModeEngine() const
{
    return dynamic_cast<CListModeEngine*>(m_engine.Get());
}

// --- Object model --------------------------------------------------------------------------------

bool CFDGraph::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == GRAPH_REQUEST && packet) {
        packet->SetArg(QStringLiteral("FD Graph Label"), ObjectAddress(this));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

void CFDGraph::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == CPropertyManager::kNotifyLoaded)
        return;
    const qint32 key = id->toInt();
    if (key == kFDCircleResolutionKey) {
        BuildCircleTable();
    } else if (key == kFDShowDeepestNodesKey) {
        SendMessage(DEEPEST_NODES_CHANGED, kNoParameter, nullptr);
    } else if (key == kFDDifferentColorsKey) {
        SendMessage(REBUILD_REQUESTED, kNoParameter, nullptr);
    }
}

void CFDGraph::CreateAllCommunications()
{
    if (GetRoot() && GetOwner()) {
        m_engine.Set(nullptr);
        CDataTransfer request;
        if (SendRequest(CListModeEngine::ENGINE_REQUEST, &request))
            if (const QVariant* address = request.GetArg(QStringLiteral("ListModeEnginePtr")))
                m_engine.Set(::FindLiveObject<CListModeEngine>(address->toULongLong()));
    }
    CSmartObject::CreateAllCommunications();
}

void CFDGraph::ProcessObject(CDataTransfer* /*packet*/)
{
    UpdateAllNodes();
}

int CFDGraph::Edit(bool modal, QWidget* parent)
{
    return CDumbObject::Edit(modal, parent);
}

void CFDGraph::CreateChildren()
{
    CSmartObject::CreateChildren();
    BuildMapPage();
    BuildCircleTable();
}

void CFDGraph::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsStoring())
        return;
    SubmitProcessSelf();
    if (!m_canvas)
        return;
    CDragWidget* version = m_canvas->FindDragWidgetByName(QStringLiteral("Map Version"));
    if (!version)
        version = m_canvas->FindDragWidgetByName(QStringLiteral("ZV Map Version"));
    if (version)
        version->SetStringProperty(CDragLabel::kLabelTextKey, kVersionTemplate, kNotifyWhenKeyNotifies);
    m_canvas->SetUserName(tr("Map"), kNotifyWhenKeyNotifies);
    if (CDrawPageBackground* background = m_canvas->GetBackgroundDrawing())
        background->SetUserName(tr("Map Page"), kNotifyWhenKeyNotifies);
}

// --- Page ----------------------------------------------------------------------------------------

void CFDGraph::BuildMapPage()
{
    if (m_pageBuilt)
        return;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = dynamic_cast<CScrollableFrame*>(GetChild(QStringLiteral("Scrollable Frame")));
    if (!frame) {
        frame = new CScrollableFrame(this, QStringLiteral("Scrollable Frame"), false, QString());
        AddChild(frame);
    } else {
        frame->setParent(this);
    }
    layout->addWidget(frame);
    m_canvas = frame->GetCanvasWidget();
    if (!m_canvas) {
        m_pageBuilt = true;
        return;
    }
    CreateCanvasModes();
    CIRegisterNotify(m_canvas, CDragWidget::CANVAS_ZOOMED, kAliasSameAsId, kDefaultPriority);
    CIRegisterNotify(m_canvas, CDragWidget::CANVAS_GEOMETRY_CHANGED, kAliasSameAsId, kDefaultPriority);
    setAutoFillBackground(true);

    const auto makeLabel = [&](const QString& text, const QString& name, const QString& description) {
        auto* label = dynamic_cast<CDragLabel*>(m_canvas->FindDragWidgetByName(name));
        if (!label) {
            label = new CDragLabel(text, name, description);
            m_canvas->AddDragWidget(label, true);
        }
        label->SetIntProperty(CDragRectangle::kFillStyleKey, 0, kNotifyWhenKeyNotifies);
        label->SetIntProperty(CDragRectangle::kPenStyleKey, 0, kNotifyWhenKeyNotifies);
        return label;
    };
    CDragLabel* title = makeLabel(tr("Summary Map"), QStringLiteral("Map Title"), tr("Title shown on the Summary map page"));
    title->SetFontProperty(CDragLabel::kLabelFontKey, QFont(QStringLiteral("Arial"), 16), kNotifyWhenKeyNotifies);
    CDragLabel* version = makeLabel(kVersionTemplate, QStringLiteral("Map Version"), tr("Version shown on the Summary map page"));
    version->SetUIntProperty(CDragLabel::kLabelColorKey, 0xFF777777u, kNotifyWhenKeyNotifies);
    version->SetFontProperty(CDragLabel::kLabelFontKey, QFont(QStringLiteral("Arial"), 10), kNotifyWhenKeyNotifies);
    m_canvas->SetUserName(tr("Map"), kNotifyWhenKeyNotifies);

    if (CDrawPageBackground* background = m_canvas->GetBackgroundDrawing()) {
        background->SetDoubleProperty(CDrawPageBackground::kPageWidthKey, 8.5, kSilent);
        background->SetDoubleProperty(CDrawPageBackground::kPageHeightKey, 11, kNotifyWhenKeyNotifies);
        const QRect page = background->GetPageRect();
        const qint32 cx = (page.left() + page.right()) / 2;
        const QFontMetrics metrics(title->GetFontProperty(CDragLabel::kLabelFontKey));
        const double m = 4 * title->GetDoubleProperty(CDragLabel::kLabelMarginKey);
        const double quarter = 0.25 * logicalDpiY();
        const auto place = [&](CDragLabel* label, double top) {
            const QString text = label->GetStringProperty(CDragLabel::kLabelTextKey);
            const double width = metrics.horizontalAdvance(text) + m;
            const double height = metrics.height() + m;
            label->SetSize(width, height);
            label->MoveTo(QPointF(cx - int(width) / 2, top));
        };
        place(title, quarter);
        place(version, page.bottom() - page.top() + 1 - quarter);
        background->SetUserName(tr("Map Page"), kNotifyWhenKeyNotifies);
    }
    m_pageBuilt = true;
}

void CFDGraph::CreateCanvasModes()
{
    if (!m_canvas)
        return;
    CCanvasWidget* canvas = m_canvas;
    canvas->DeleteActionModes();
    canvas->AddActionMode(new CCanvasSelectionMode(QStringLiteral("Selector")), true);
    CCanvasActionMode* toggle = canvas->AddActionMode(new CToggleTextMode(QStringLiteral("ToggleText"), this), true);
    toggle->SetCanvas(canvas);

    struct Tool
    {
        const char* name;
        const char* icon;
        const char* tip;
        const char* status;
        std::function<CDragWidget*()> make;
    };
    const Tool tools[] = {
        {"Label", ":/CanvasActions/Text.png", QT_TR_NOOP("Label"), QT_TR_NOOP("Create a label"),
         [] { return new CDragLabel(QStringLiteral("Text"), QStringLiteral("Label"), QString()); }},
        {"Line", ":/CanvasActions/Line.png", QT_TR_NOOP("Line"), QT_TR_NOOP("Create a line"),
         [] { return new CDragTwoPointLine(CDragLine::kNoHeads, QStringLiteral("Line"), QString()); }},
        {"Arrow", ":/CanvasActions/Arrow.png", QT_TR_NOOP("Arrow"), QT_TR_NOOP("Create an arrow"),
         [] { return new CDragTwoPointLine(CDragLine::kOneHead, QStringLiteral("Arrow"), QString()); }},
        {"Rectangle", ":/CanvasActions/Rectangle.png", QT_TR_NOOP("Rectangle"), QT_TR_NOOP("Create a rectangle"),
         [] {
             auto* shape = new CDragRectangle(QStringLiteral("Rectangle"), QString());
             shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kRectangle, kSilent);
             return shape;
         }},
        {"Ellipse", ":/CanvasActions/Ellipse.png", QT_TR_NOOP("Ellipse"), QT_TR_NOOP("Create an ellipse"),
         [] {
             auto* shape = new CDragRectangle(QStringLiteral("Ellipse"), QString());
             shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kEllipse, kSilent);
             return shape;
         }},
    };
    for (const Tool& tool : tools) {
        auto make = tool.make;
        auto* mode = new CCanvasCreationMode(QString::fromLatin1(tool.name), canvas, [make] {
            CDragWidget* prototype = make();
            prototype->SetMarkerFlag(true);
            return prototype;
        });
        canvas->AddActionMode(mode, true);
        mode->setIcon(QIcon(QString::fromLatin1(tool.icon)));
        mode->setToolTip(tr(tool.tip));
        mode->setStatusTip(tr(tool.status));
    }
    auto* edit = new CCanvasEditMode(QStringLiteral("Edit Graphics"), this, canvas, true);
    canvas->AddActionMode(edit, true);
    edit->setIcon(QIcon(QStringLiteral(":CanvasActions/Edit.png")));
    edit->setToolTip(tr("Edit FD Graphics"));
    edit->setStatusTip(tr("Press to edit the force-directed graphics."));
    CCanvasActionMode* rebuild =
        canvas->AddActionMode(new CFD_RebuildGraphAction(QStringLiteral("RebuildFDGraph"), this), true);
    rebuild->SetCanvas(canvas);
}

CFDNode* CFDGraph::GetRootNode() const
{
    return dynamic_cast<CFDNode*>(GetChild(QStringLiteral("Root Node")));
}

CSmartObject* CFDGraph::GetRootNodeObject() const
{
    return GetRootNode();
}

void CFDGraph::UpdateAllNodes()
{
    if (CFDNode* root = GetRootNode())
        root->UpdateSubtree();
}

bool CFDGraph::TogglePercents()
{
    CFDNode* root = GetRootNode();
    if (!root)
        return false;
    m_showPercents = !m_showPercents;
    root->RefreshSubtree();
    ResetForces();
    m_running = true;
    m_stopReason = 0;
    root->ForceStep();
    return true;
}

void CFDGraph::RequestRebuild()
{
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("FD Graph Label"), ObjectAddress(this));
    SendMessage(REBUILD_REQUESTED, kNoParameter, &packet);
}

void CFDGraph::NotifySelectionChanged()
{
    Notify(CDragFDNode::SELECTION_NOTIFICATION, kNotifyPlain, nullptr);
}

// --- Node tree and table --------------------------------------------------------------------------

qint32 CFDGraph::NodeIndexOf(const CSmartObject* node) const
{
    const auto* fdNode = dynamic_cast<const CFDNode*>(node);
    return fdNode ? fdNode->GetNodeIndex() : -1;
}

void CFDGraph::ClearGraph()
{
    m_running = false;
    // The node set goes first, so the nodes leaving with the tree find nothing to take out.
    for (CFDNode* node : m_tracked)
        node->SetTrackedSlot(-1);
    m_tracked.clear();
    m_counts.clear();
    m_xs.clear();
    m_ys.clear();
    if (CFDNode* root = GetRootNode())
        DeleteChild(root, false, false);
    m_sumX = m_sumY = 0;
    m_evaluated = 0;
    m_rootTotal = 0;
    m_pending = 0;
}

void CFDGraph::ForgetNode(CFDNode* node)
{
    for (CFDNodeTableEntry& entry : m_table)
        if (entry.node == node)
            entry.node = nullptr;
    const qint32 slot = TrackedIndex(node);
    if (slot < 0)
        return;
    const auto at = std::size_t(slot);
    m_tracked.erase(m_tracked.begin() + qsizetype(at));
    m_counts.erase(m_counts.begin() + qsizetype(at));
    m_xs.erase(m_xs.begin() + qsizetype(at));
    m_ys.erase(m_ys.begin() + qsizetype(at));
    for (std::size_t i = at; i < m_tracked.size(); ++i)
        m_tracked[i]->SetTrackedSlot(qint32(i));
    node->SetTrackedSlot(-1);
}

void CFDGraph::ClearNodeTable()
{
    m_table.clear();
}

qint32 CFDGraph::AddChildNode(CSmartObject* parent, CSmartObject* node)
{
    auto* fdNode = dynamic_cast<CFDNode*>(node);
    if (!fdNode)
        return 1;
    if (!parent) {
        AddChild(fdNode);
        if (parentWidget() && isHidden())
            show();
        return 0;
    }
    auto* parentNode = dynamic_cast<CFDNode*>(parent);
    return parentNode ? parentNode->AddChildNode(fdNode) : 1;
}

void CFDGraph::SetNodeObjectPath(CSmartObject* node, const QString& path)
{
    if (auto* fdNode = dynamic_cast<CFDNode*>(node))
        fdNode->SetNodeObjectPath(path);
}

void CFDGraph::SetNodeDuration(CSmartObject* node, qint32 milliseconds)
{
    if (auto* fdNode = dynamic_cast<CFDNode*>(node))
        fdNode->setDuration(milliseconds);
}

CSmartObject* CFDGraph::GetMapCanvas() const
{
    return m_canvas.data();
}

QList<CSmartObject*> CFDGraph::GetCanvasObjectsOfClass(const QString& className) const
{
    QList<CSmartObject*> objects;
    if (m_canvas)
        for (CDragWidget* object : m_canvas->GetDragWidgetsOfClass(className))
            objects.append(object);
    return objects;
}

void CFDGraph::AnimateCanvas(CDataTransfer* packet)
{
    if (m_canvas)
        m_canvas->SetAnimation(packet);
}

void CFDGraph::SelectRootDrawable()
{
    CFDNode* root = GetRootNode();
    if (!m_canvas || !root)
        return;
    if (CDragFDNode* drawable = root->GetDrawable())
        if (!drawable->GetBoolProperty(CDragWidget::kSelectedKey))
            m_canvas->SelectDragWidget(drawable, true);
    if (auto* waste = dynamic_cast<CFDNode*>(root->GetChild(QStringLiteral("Waste"))))
        if (CDragFDNode* drawable = waste->GetDrawable())
            if (drawable->GetBoolProperty(CDragWidget::kSelectedKey))
                drawable->SetBoolProperty(CDragWidget::kSelectedKey, false, kNotifyWhenKeyNotifies);
}

void CFDGraph::SetPageWidget(QWidget* page)
{
    setParent(page);
}

void CFDGraph::ShowOnPage(QWidget* page)
{
    if (!page)
        return;
    auto* layout = qobject_cast<QBoxLayout*>(page->layout());
    if (!page->layout())
        layout = new QVBoxLayout(page);
    if (layout && layout->indexOf(this) < 0)
        layout->addWidget(this);
    QWidget* window = page->window();
    auto* tabs = window ? window->findChild<QTabWidget*>(QStringLiteral("MainTabWidget")) : nullptr;
    QWidget* current = tabs ? tabs->currentWidget() : nullptr;
    if (tabs)
        tabs->setCurrentWidget(page);
    // An empty summary map leaves the page to its note that no map has been made yet; the root
    // brings the map out (AddChildNode).
    setVisible(GetRootNode() != nullptr);
    update();
    if (tabs && current)
        tabs->setCurrentWidget(current);
}

bool CFDGraph::IsDevelopMode()
{
    return zv::modelcanvas::IsDevelopMode(*this);
}

bool CFDGraph::RunWithPageCurrent(QWidget* page, const std::function<void()>& work)
{
    QWidget* window = page ? page->window() : nullptr;
    auto* tabs = window ? window->findChild<QTabWidget*>(QStringLiteral("MainTabWidget")) : nullptr;
    if (!tabs)
        return false;
    QWidget* current = tabs->currentWidget();
    if (!current)
        for (qint32 i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Report"))
                current = tabs->widget(i);
    tabs->setCurrentWidget(page);
    QPointer<QTabWidget> guard(tabs);
    QPointer<QWidget> remembered(current);
    work();
    if (guard && remembered)
        guard->setCurrentWidget(remembered);
    return true;
}

qint32 CFDGraph::RegisterNode(CFDNode* node)
{
    const qint32 index = qint32(m_table.size());
    node->SetNodeIndex(index);
    const qint64 value = node->GetLongLongProperty(CFDNode::kFDRegValueKey);
    const qint32 column = node->GetIntProperty(CFDNode::kFDRegColumnKey);
    CListModeEngine* engine = GetListModeEngine();
    CSmartListMode* packet = engine ? engine->GetStore() : nullptr;
    if (!packet)
        return -1;
    CFDNodeTableEntry entry;
    entry.node = node;
    entry.value = value;
    entry.column = column;
    switch (node->GetIntProperty(CFDNode::kFDTypeKey)) {
    case CFDNode::kRoot:
    case CFDNode::kCellType:
    case CFDNode::kStage:
    case CFDNode::kUnclassified:
        entry.group = packet->GetTransformed();
        entry.groupIndex = packet->GetTransformedIndex();
        entry.groupType = CFDNodeTableEntry::kTransformedGroup;
        break;
    case CFDNode::kHalvex:
        entry.group = packet->GetClusterIDs();
        entry.groupIndex = packet->GetClusterIDsIndex();
        entry.groupType = CFDNodeTableEntry::kClusterIdGroup;
        break;
    default:
        break;
    }
    m_table.push_back(entry);
    return index;
}

// --- Layout --------------------------------------------------------------------------------------

void CFDGraph::BuildCircleTable()
{
    const qint32 rows = std::max(1, GetIntProperty(kFDCircleResolutionKey));
    if (GetCircleRows() == rows)
        return;
    m_circle = zv::summarymap::BuildCircleTable(rows);
}

qint32 CFDGraph::CircleIndex(qint32 i, qint32 centre, qint32 n, double fraction) const
{
    return zv::summarymap::CircleIndex(i, centre, n, fraction, std::max(1, GetCircleRows()));
}

void CFDGraph::TrackNode(CFDNode* node)
{
    if (TrackedIndex(node) >= 0)
        return;
    node->SetTrackedSlot(qint32(m_tracked.size()));
    m_tracked.push_back(node);
    m_counts.push_back(0);
    m_xs.push_back(node->GetLayoutPosition().x());
    m_ys.push_back(node->GetLayoutPosition().y());
}

void CFDGraph::StorePosition(qint32 slot, const QPointF& layout)
{
    if (slot < 0 || slot >= qint32(m_xs.size()))
        return;
    m_xs[std::size_t(slot)] = layout.x();
    m_ys[std::size_t(slot)] = layout.y();
}

qint32 CFDGraph::TrackedIndex(const CFDNode* node) const
{
    const qint32 slot = node ? node->GetTrackedSlot() : -1;
    if (slot >= 0 && slot < qint32(m_tracked.size()) && m_tracked[std::size_t(slot)] == node)
        return slot;
    return -1;
}

qint32 CFDGraph::GetEvaluationCount(const CFDNode* node) const
{
    const qint32 i = TrackedIndex(node);
    return i < 0 ? 0 : m_counts[std::size_t(i)];
}

QPointF CFDGraph::PixelToLayout(const QPointF& pixel) const
{
    if (!m_canvas)
        return pixel;
    CTransformation* x = m_canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = m_canvas->GetYTransform().AcquireTransformation();
    const QPointF layout(x->ScaleToTransformed(pixel.x()), y->ScaleToTransformed(pixel.y()));
    m_canvas->GetYTransform().ReleaseTransformation();
    m_canvas->GetXTransform().ReleaseTransformation();
    return layout;
}

QPointF CFDGraph::LayoutToPixel(const QPointF& layout) const
{
    if (!m_canvas)
        return layout;
    CTransformation* x = m_canvas->GetXTransform().AcquireTransformation();
    CTransformation* y = m_canvas->GetYTransform().AcquireTransformation();
    const QPointF pixel(x->TransformedToScale(layout.x()), y->TransformedToScale(layout.y()));
    m_canvas->GetYTransform().ReleaseTransformation();
    m_canvas->GetXTransform().ReleaseTransformation();
    return pixel;
}

qint32 CFDGraph::StartLayout()
{
    m_running = true;
    m_stopReason = 0;
    m_sumX = m_sumY = 0;
    m_evaluated = 0;
    CFDNode* root = GetRootNode();
    if (!root)
        return 2;
    QPointF centre = GetPointFProperty(kFDPixelCenterKey);
    if (centre.x() == 0 && centre.y() == 0 && m_canvas)
        if (CDrawPageBackground* background = m_canvas->GetBackgroundDrawing()) {
            const QRect page = background->GetPageRect();
            centre = QPointF((page.left() + page.right()) / 2, (page.top() + page.bottom()) / 2);
        }
    root->MoveNodeTo(centre);
    return 0;
}

qint32 CFDGraph::StartForces()
{
    CFDNode* root = GetRootNode();
    if (!root)
        return 2;
    m_running = true;
    if (!(m_rootTotal > 0)) {
        // Nothing was analysed yet: every node has the same size and no share, so the placement
        // is the layout.
        m_stopReason = 5;
        FinishLayout();
        m_stopReason = 5;
        return 0;
    }
    root->ForceStep();
    return 0;
}

bool CFDGraph::ComputeForce(CFDNode* node)
{
    const qint32 self = TrackedIndex(node);
    CFDNode* parent = node->GetParentNode();
    if (self < 0 || !parent)
        return false;
    // The flat positions in tracking order, so the repulsion sum runs in the same order every time.
    const qint32 count = qint32(m_tracked.size());
    const zv::summarymap::ForceConstants constants{GetDoubleProperty(kFDSpringConstantKey),
                                                   GetDoubleProperty(kFDRepulsionConstantKey)};
    zv::summarymap::Force force =
        zv::summarymap::NodeForce(m_xs.data(), m_ys.data(), count, self, TrackedIndex(parent),
                                  node->GetDoubleProperty(CFDNode::kSpringDistanceKey), constants);
    qint32& evaluations = m_counts[std::size_t(self)];
    if (evaluations > 0) {
        ++evaluations;
        m_sumX -= std::fabs(node->GetForceX());
        m_sumY -= std::fabs(node->GetForceY());
    } else {
        ++m_evaluated;
        evaluations = 1;
    }
    const double limit = GetDoubleProperty(kFDMaximumForceKey);
    force.fx = zv::summarymap::ClampComponent(force.fx, limit);
    force.fy = zv::summarymap::ClampComponent(force.fy, limit);
    m_sumX += std::fabs(force.fx);
    m_sumY += std::fabs(force.fy);
    node->SetForce(force.fx, force.fy);

    if (count != m_evaluated + 1)
        return false;
    if (evaluations > GetIntProperty(kFDMaxEvalsKey)) {
        m_stopReason = 2;
        return true;
    }
    const double total = m_sumX + m_sumY;
    if (QStatusBar* bar = GetStatusBar())
        CWidgetServices::ShowStatus(bar, tr("Summary Map Total Force: %1").arg(total), 0);
    if (total < GetDoubleProperty(kFDTotalForceKey)) {
        m_stopReason = 1;
        return true;
    }
    if (IsUserAbortSet()) {
        m_stopReason = 3;
        return true;
    }
    return false;
}

void CFDGraph::FinishLayout()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_stopReason == 0)
        m_stopReason = 4;
    for (CFDNode* node : m_tracked) {
        node->stop();
        if (CDragFDNode* drawable = node->GetDrawable()) {
            const QRect rect = drawable->GetMoveGeometry();
            node->SetPixelCenter(QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2));
        }
    }
    SendMessage(LAYOUT_FINISHED, kNoParameter, nullptr);
}

void CFDGraph::ResetForces()
{
    for (std::size_t i = 0; i < m_tracked.size(); ++i) {
        m_counts[i] = 0;
        m_tracked[i]->SetForce(0, 0);
    }
    m_sumX = m_sumY = 0;
    m_evaluated = 0;
}

bool CFDGraph::NodeColor(qint32 index, bool ofBranch, quint32& color) const
{
    if (index < 0 || size_t(index) >= m_table.size())
        return false;
    const auto* node = dynamic_cast<const CFDNode*>(m_table[size_t(index)].node);
    if (!node)
        return false;
    color = ofBranch ? node->GetRootColor() : node->GetUIntProperty(CFDNode::kColorKey);
    return true;
}
