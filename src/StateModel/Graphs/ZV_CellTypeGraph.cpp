// The common base of the graphs of one cell type: its two links, their requests and the shared
// steps of a graph's user name.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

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
    if (HasFlaggedAncestor() || !IsConnectedToRoot())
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
