// The common base of the graphs of one cell type: its two links, their requests and the shared
// steps of a graph's user name.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasActionMode.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>

ZV_REGISTER_CLASS(CZV_CellTypeGraph, CGraphWidget);

static_assert(CZV_CellTypeGraph::CELL_TYPE_REQUEST == CZV_CellType::s_commandBase);
static_assert(CZV_CellTypeGraph::MODEL_REQUEST == CZV_CellTypeMap::s_commandBase);

CZV_CellTypeGraph::CZV_CellTypeGraph() = default;

CZV_CellTypeGraph::CZV_CellTypeGraph(QWidget* parent, CListModeEngine* engine, const QString& name,
                                     const QString& description)
    : CGraphWidget(parent, engine, name, description)
{
}

CZV_CellTypeGraph::~CZV_CellTypeGraph() = default;

CZV_CellType* CZV_CellTypeGraph::GetCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

void CZV_CellTypeGraph::SetCellType(CZV_CellType* cellType)
{
    m_cellType.Set(cellType);
}

CZV_CellTypeMap* CZV_CellTypeGraph::GetModelDocument() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

void CZV_CellTypeGraph::SetModelDocument(CZV_CellTypeMap* model)
{
    m_model.Set(model);
}

CZV_CellTypeMap* CZV_CellTypeGraph::RequestModelDocument()
{
    CDataTransfer packet;
    if (SendRequest(MODEL_REQUEST, &packet)) {
        if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Map Address")))
            m_model.Set(::FindLiveObject<CZV_CellTypeMap>(*address));
    }
    return GetModelDocument();
}

CZV_CellType* CZV_CellTypeGraph::RequestCellType()
{
    if (GetCellType())
        return GetCellType();
    CDataTransfer packet;
    if (SendRequest(CELL_TYPE_REQUEST, &packet)) {
        if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
            m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
    }
    return GetCellType();
}

bool CZV_CellTypeGraph::CanNameItself() const
{
    if (HasFlaggedAncestor() || !GetTopOwner())
        return false;
    const CSmartObject* frame = GetParentObject();
    return dynamic_cast<const CDragContainer*>(frame) || dynamic_cast<const CDialogContainer*>(frame);
}

qint32 CZV_CellTypeGraph::FramePosition() const
{
    const CSmartObject* frame = GetParentObject();
    if (!frame)
        return 0;
    if (!frame->GetParentObject())
        return 1;
    return std::max(frame->GetIndexInParent(), 0);
}

QString CZV_CellTypeGraph::CellTypeUserName() const
{
    const CZV_CellType* cellType = GetCellType();
    return cellType ? cellType->GetStringProperty(kUserNameKey) : QString();
}

void CZV_CellTypeGraph::ApplyUserName(const QString& name)
{
    SetUserName(name, kSilent);
    if (CSmartObject* frame = GetParentObject())
        frame->SetUserName(name, kNotifyWhenKeyNotifies);
}

CCanvasActionMode* CZV_CellTypeGraph::AddCanvasTool(CCanvasActionMode* mode, const QIcon& icon, const QString& toolTip,
                                                     const QString& statusTip)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || !mode)
        return mode;
    canvas->AddActionMode(mode, true);
    mode->setIcon(icon);
    mode->setToolTip(toolTip);
    mode->setStatusTip(statusTip);
    MakeToolButtonCheckable(mode);
    return mode;
}

CCanvasActionMode* CZV_CellTypeGraph::AddEditGraphicsTool(const QString& statusTip)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return nullptr;
    CCanvasActionMode* edit =
        AddCanvasTool(new CCanvasEditMode(QStringLiteral("Edit Graphics"), canvas, this, false),
                      zv::ResourceIcon(QStringLiteral(":CanvasActions/Edit.png")), tr("Edit Graphics"), statusTip);
    canvas->SetDoubleClickMode(edit);
    return edit;
}

void CZV_CellTypeGraph::ClearMenuEntries(QList<QAction*>& entries)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->ClearContextMenuItems();
    canvas->UpdateActionStates();
    for (QAction* old : std::as_const(entries)) {
        canvas->removeAction(old);
        old->deleteLater();
    }
    entries.clear();
}

QAction* CZV_CellTypeGraph::AddMenuEntry(QList<QAction*>& entries, const QString& text, const QString& statusTip)
{
    auto* action = new QAction(text, this);
    action->setStatusTip(statusTip);
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->addAction(action);
    entries.append(action);
    return action;
}

void CZV_CellTypeGraph::AddMenuSeparator(QList<QAction*>& entries)
{
    AddMenuEntry(entries, QString(), QString())->setSeparator(true);
}

void CZV_CellTypeGraph::EditMeasurementTransform(qint32 index)
{
    CZV_CellType* cellType = GetCellType();
    const QList<CZV_CellTypeParameter*> profiles = cellType ? cellType->GetProfiles() : QList<CZV_CellTypeParameter*>();
    CZV_CellTypeParameter* profile = index >= 0 && index < profiles.size() ? profiles[index] : nullptr;
    CCommonParameter* entry = profile ? profile->FindDatabaseParameter(false) : nullptr;
    auto* transform =
        entry ? dynamic_cast<CSmartTransform*>(entry->GetChild(QStringLiteral("New Linear Transform"))) : nullptr;
    if (transform)
        transform->Edit(false, GetMainWindow());
}

void CZV_CellTypeGraph::ListUserNameOnly()
{
    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, 1, 0))
        item->notifyChanges = true;
}

bool CZV_CellTypeGraph::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == CELL_TYPE_REQUEST && GetCellType()) {
        packet->SetArg(QStringLiteral("CellType Address"), ObjectAddress(static_cast<CCommonInterface*>(GetCellType())));
        return true;
    }
    if (packet && id == MODEL_REQUEST && GetModelDocument()) {
        packet->SetArg(QStringLiteral("CellType Map Address"),
                       ObjectAddress(static_cast<CCommonInterface*>(GetModelDocument())));
        return true;
    }
    return CGraphWidget::ProcessRequest(sender, id, packet);
}

QString CZV_CellTypeGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_CellTypeGraph");
}
