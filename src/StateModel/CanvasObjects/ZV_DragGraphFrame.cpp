// The shared graph frame: cell-type binding, the hosted graph, its tools and preferences, the
// title keyword and copying.

#include "StateModel/CanvasObjects/ZV_DragGraphFrame.h"

#include "Configuration/CConfiguration.h"
#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CCanvasDragToDialogMode.h"
#include "Graphics/DragObjects/CSaveImageFlagMode.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include <QtCore/QMetaMethod>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

ZV_REGISTER_PROPERTY_KEY(CZV_DragGraphFrame::kAttachedCellTypeNameKey, "AttachedCellTypeName", PropertyType::Text,
                         QString());

namespace {

// A small window with a title bar over a plot: the picture of "View in Dialog".
QPixmap ViewInDialogPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0x1f, 0x5f, 0xbf));
    p.setPen(QColor(0xd0, 0x30, 0x30));
    p.drawLine(3, 12, 6, 8);
    p.drawLine(6, 8, 9, 10);
    p.drawLine(9, 10, 12, 7);
    return picture;
}

}  // namespace

CZV_DragGraphFrame::CZV_DragGraphFrame(const Kind& kind, const QString& name, const QString& description)
    : CDragContainer(name, description), m_kind(kind), m_graphClass(QString::fromLatin1(kind.graphClass))
{
    SetUpFrame();
}

CZV_DragGraphFrame::~CZV_DragGraphFrame() = default;

void CZV_DragGraphFrame::SetUpFrame()
{
    if (CEditPropertyItem* item = AddProperty(kAttachedCellTypeNameKey, CEditPropertyItem::Unlocked,
                                              CEditPropertyItem::PropertyRow))
        item->name = QCoreApplication::translate("QObject", "Cell Type");
    SetDoubleProperty(kXDefaultSizeInInchesKey, m_kind.defaultSizeInches, kNotifyWhenKeyNotifies);
    SetDoubleProperty(kYDefaultSizeInInchesKey,
                      m_kind.defaultHeightInches > 0 ? m_kind.defaultHeightInches : m_kind.defaultSizeInches,
                      kNotifyWhenKeyNotifies);
    SetStringProperty(kCenterTitleKey, QString(), kNotifyWhenKeyNotifies);
}

QString CZV_DragGraphFrame::TitleKeyword(const QString& cellTypeName)
{
    return QLatin1Char('[') + cellTypeName + QStringLiteral("_Cell Type Name]");
}

// --- Binding --------------------------------------------------------------------------------------

void CZV_DragGraphFrame::SetCellType(CZV_CellType* cellType)
{
    m_cellType.Set(cellType);
}

CZV_CellType* CZV_DragGraphFrame::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

CGraphWidget* CZV_DragGraphFrame::GetHostedGraphWidget() const
{
    return dynamic_cast<CGraphWidget*>(m_graph.data());
}

bool CZV_DragGraphFrame::IsLive() const
{
    // The marker is set on prototypes only once their communications run; a parent that is no
    // page's list of objects tells the same before then.
    const CSmartObject* parent = GetParentObject();
    if (!parent || !dynamic_cast<const CAllCanvasDragWidgets*>(parent) || HasFlaggedAncestor())
        return false;
    for (const CDumbObject* object = this; object; object = object->GetParentObject()) {
        if (object->GetAttached() == kDetached)
            return false;
    }
    return GetTopOwner();
}

CZV_CellType* CZV_DragGraphFrame::ResolveAttachedCellType()
{
    CDataTransfer packet;
    const QString name = GetStringProperty(kAttachedCellTypeNameKey);
    if (!name.isEmpty())
        packet.SetArg(QStringLiteral("CellType Name"), name);
    if (!SendRequest(kCellTypeRequest, &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QStringLiteral("CellType Address"));
    CZV_CellType* cellType = address ? ::FindLiveObject<CZV_CellType>(*address) : nullptr;
    if (cellType)
        SetStringProperty(kAttachedCellTypeNameKey, cellType->GetName(), kNotifyWhenKeyNotifies);
    return cellType;
}

bool CZV_DragGraphFrame::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id != kCellTypeRequest || !packet)
        return CDragContainer::ProcessRequest(sender, id, packet);
    if (CZV_CellType* cellType = GetCellType()) {
        packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(cellType)));
        return true;
    }
    const QString name = GetStringProperty(kAttachedCellTypeNameKey);
    if (!name.isEmpty())
        packet->SetArg(QStringLiteral("CellType Name"), name);
    const bool answered = CDragContainer::ProcessRequest(sender, id, packet);
    if (answered) {
        const QVariant* address = packet->GetArg(QStringLiteral("CellType Address"));
        CZV_CellType* cellType = address ? ::FindLiveObject<CZV_CellType>(*address) : nullptr;
        SetCellType(cellType);
        if (cellType)
            SetStringProperty(kAttachedCellTypeNameKey, cellType->GetName(), kNotifyWhenKeyNotifies);
    }
    return answered;
}

// --- Graph ------------------------------------------------------------------------------------------

bool CZV_DragGraphFrame::CallGraph(const char* method, CZV_CellType* cellType) const
{
    QWidget* graph = m_graph.data();
    if (!graph)
        return false;
    const bool setter = qstrcmp(method, "SetCellType") == 0;
    const QByteArray signature = QByteArray(method) + (setter ? "(CZV_CellType*)" : "()");
    if (graph->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    if (setter)
        return QMetaObject::invokeMethod(graph, method, Qt::DirectConnection, Q_ARG(CZV_CellType*, cellType));
    return QMetaObject::invokeMethod(graph, method, Qt::DirectConnection);
}

CZV_CellType* CZV_DragGraphFrame::GraphCellType() const
{
    QWidget* graph = m_graph.data();
    if (graph && graph->metaObject()->indexOfMethod("GetCellType()") >= 0) {
        CZV_CellType* cellType = nullptr;
        if (QMetaObject::invokeMethod(graph, "GetCellType", Qt::DirectConnection,
                                      Q_RETURN_ARG(CZV_CellType*, cellType)))
            return cellType;
    }
    return GetCellType();
}

void CZV_DragGraphFrame::AddPreferences()
{
    auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration());
    CConfigurationSection* graphics = configuration ? configuration->GetSection(QStringLiteral("Graphics")) : nullptr;
    if (!graphics || !m_kind.preferenceSection)
        return;
    const QString section = QString::fromLatin1(m_kind.preferenceSection);
    graphics->AddSubsectionPreference(kXDefaultSizeInInchesKey, this, section, 1,
                                      QCoreApplication::translate("QObject", "Default Width"),
                                      QCoreApplication::translate("QObject", "Choose the default width in inches (<Shift><Click>)."),
                                      false, QString());
    graphics->AddSubsectionPreference(kYDefaultSizeInInchesKey, this, section, 1,
                                      QCoreApplication::translate("QObject", "Default Height"),
                                      QCoreApplication::translate("QObject", "Choose the default height in inches (<Shift><Click>)."),
                                      false, QString());
}

void CZV_DragGraphFrame::CreateAllCommunications()
{
    if (IsLive()) {
        SetCellType(ResolveAttachedCellType());
        if (!m_graph)
            AdoptGraph(GetChild(QString::fromLatin1(m_kind.childName)));
        CallGraph("SetCellType", GetCellType());
    }
    if (!CArchive::IsArchiveActive())
        AddPreferences();
    CDragContainer::CreateAllCommunications();
}

void CZV_DragGraphFrame::AdoptGraph(CDumbObject* child)
{
    auto* widget = dynamic_cast<QWidget*>(child);
    if (!widget || m_graph || !child || child->GetName() != QString::fromLatin1(m_kind.childName))
        return;
    m_graph = widget;
    CallGraph("SetCellType", GetCellType());
}

void CZV_DragGraphFrame::MakeGraph()
{
    const qint32 id = CIdentificationSystem::ClassNameToId(m_graphClass);
    const CClassEntry* entry = CIdentificationSystem::FindClassEntry(id);
    std::unique_ptr<CIdentificationSystem> made(entry ? CIdentificationSystem::CreateObject(id) : nullptr);
    auto* widget = dynamic_cast<QWidget*>(made.get());
    auto* object = dynamic_cast<CDumbObject*>(made.get());
    if (!widget || !object) {
        LogMessage(tr("%1 shows no graph: the graph class %2 is not available.").arg(GetName(), m_graphClass),
                   kLogBasic);
        return;
    }
    made.release();
    widget->setParent(this);
    object->SetStringProperty(kNameKey, QString::fromLatin1(m_kind.childName), kSilent);
    m_graph = widget;
    AddChild(object);
}

void CZV_DragGraphFrame::CreateChildren()
{
    CDragContainer::CreateChildren();
    // While an archive is read the graph comes with the frame's children (or is made once they
    // are read), so a page read back holds one graph per frame.
    if (!IsLive() || m_graph || CArchive::IsArchiveActive())
        return;
    MakeGraph();
}

void CZV_DragGraphFrame::OnChildAdded(CDumbObject* child)
{
    CDragContainer::OnChildAdded(child);
    AdoptGraph(child);
}

void CZV_DragGraphFrame::OnChildrenSerialized(CArchive& archive)
{
    CDragContainer::OnChildrenSerialized(archive);
    if (!archive.IsLoading() || !IsLive())
        return;
    if (!m_graph)
        MakeGraph();
    if (m_graph && m_toolsFor != m_graph && SetUpHostedGraph())
        CDragContainer::OnAddedToParent();
}

bool CZV_DragGraphFrame::SetUpHostedGraph()
{
    QWidget* hosted = m_graph.data();
    if (!hosted)
        return false;
    if (GetVerticalLayout()->indexOf(hosted) < 0)
        GetVerticalLayout()->addWidget(hosted, 0);
    if (CZV_CellType* cellType = GetCellType(); cellType && GetStringProperty(kLeftTitleKey).isEmpty())
        SetStringProperty(kLeftTitleKey, TitleKeyword(cellType->GetName()), kNotifyWhenKeyNotifies);
    CGraphWidget* graph = GetHostedGraphWidget();
    CPlotsWidget* canvas = graph ? graph->GetPlotsWidget() : nullptr;
    if (!canvas)
        return false;
    if (m_toolsFor == hosted)
        return true;
    m_toolsFor = hosted;
    canvas->AddActionMode(GetSaveImageFlagMode(), true);
    auto* mode = new CCanvasDragToDialogMode(QStringLiteral("View in Dialog"), hosted, graph, this);
    QAction* action = canvas->AddActionMode(mode, true);
    if (!action) {
        delete mode;
        if (NeedsDialogAction())
            return false;
    } else {
        m_dialogMode = mode;
        action->setIcon(QIcon(ViewInDialogPicture()));
        action->setToolTip(QCoreApplication::translate("QObject", "View in Dialog"));
        action->setStatusTip(QCoreApplication::translate("QObject", "Press to view a copy of this graph in a dialog"));
    }
    AfterToolsAdded(graph);
    if (CZV_CellType* cellType = GraphCellType()) {
        if (CZV_CellTypeMap* model = cellType->GetModelDocument())
            CIRegisterNotify(model, kModelNotification, kAliasSameAsId, 10);
    }
    return true;
}

void CZV_DragGraphFrame::RunDataPasses()
{
    CGraphWidget* graph = GetHostedGraphWidget();
    if (!graph)
        return;
    graph->RefreshPlotData();
    graph->ProcessPlotEvents();
    graph->FinishPlotData();
}

void CZV_DragGraphFrame::OnAddedToParent()
{
    // A live frame without a graph, or whose graph has no plots canvas, stops before the
    // container's own steps.
    if (IsLive() && !SetUpHostedGraph())
        return;
    CDragContainer::OnAddedToParent();
}

void CZV_DragGraphFrame::OnCopied(CDumbObject* source)
{
    CDragContainer::OnCopied(source);
    CZV_CellType* cellType = GetCellType();
    if (!cellType || !source || GetAttached() == kDetached || source->GetAttached() == kDetached)
        return;
    const QString name = cellType->GetName();
    SetStringProperty(kAttachedCellTypeNameKey, name, kNotifyWhenKeyNotifies);
    if (GetStringProperty(kLeftTitleKey).endsWith(QStringLiteral("_Cell Type Name]")))
        SetStringProperty(kLeftTitleKey, TitleKeyword(name), kNotifyWhenKeyNotifies);
    CallGraph("UpdateUserName", nullptr);
}

void CZV_DragGraphFrame::BeginImageCapture()
{
    CDragContainer::BeginImageCapture();
    if (CGraphWidget* graph = GetHostedGraphWidget())
        graph->CleanUpWidget();
}

void CZV_DragGraphFrame::EndImageCapture()
{
    CDragContainer::EndImageCapture();
    if (CGraphWidget* graph = GetHostedGraphWidget())
        graph->RestoreCleanUpWidget();
}
