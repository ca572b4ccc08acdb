// The Halvex graph: registration, children, links, naming, notifications and the relay of the
// animation messages of its statistics.  The passes are in ZV_HalvexGraphPasses.cpp, the axes
// and the hit test in ZV_HalvexGraphAxes.cpp, tools, menu and slots in ZV_HalvexGraphMenu.cpp.

#include "StateModel/Graphs/ZV_HalvexGraph.h"

#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/ZV_DragHalvexGraph.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_HalvexAllPlots.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Maps/ZV_TreeManager.h"
#include "StateModel/Renderers/ZV_PlotParamHalvexGraph.h"

ZV_REGISTER_CLASS(CZV_HalvexGraph, CGraphWidget);
ZV_REGISTER_PROPERTY_KEY(CZV_HalvexGraph::kHalvexFilterKeyKey, "HalvexFilterKey", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_HalvexGraph::kHalvexParameterKeyKey, "HalvexParameterKey", PropertyType::Text, QString());

static_assert(CZV_HalvexGraph::MODEL_NOTIFICATION == CZV_CellTypeMap::MODEL_NOTIFICATION);
static_assert(CZV_HalvexGraph::STAT_MESSAGE == CZV_HalvexStat::ANIMATE);
static_assert(CZV_HalvexGraph::kHalvexParameterKeyKey == CZV_HalvexAllZones::kHalvexParameterKeyKey);

namespace {

const QString kIncludedName = QStringLiteral("Halvex All Included Parameters");
const QString kZonesName = QStringLiteral("Halvex All Zones");

}  // namespace

CZV_HalvexGraph::CZV_HalvexGraph()
{
    InitProperties();
}

CZV_HalvexGraph::CZV_HalvexGraph(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
    InitProperties();
}

CZV_HalvexGraph::~CZV_HalvexGraph()
{
    if (CZV_HalvexAllIncludedParameters* included = GetAllIncludedParameters())
        included->RemoveChildren(false);
    if (CZV_HalvexAllZones* zones = GetAllZones())
        zones->RemoveChildren(false);
    m_host.Set(nullptr);
}

void CZV_HalvexGraph::InitProperties()
{
    ListUserNameOnly();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    m_dataReady = false;
    m_clusterOffset = -1;
    m_combinationCount = 0;
    setMouseTracking(true);
}

// --- Children and state ------------------------------------------------------------------------

CZV_HalvexAllIncludedParameters* CZV_HalvexGraph::GetAllIncludedParameters() const
{
    return dynamic_cast<CZV_HalvexAllIncludedParameters*>(GetChild(kIncludedName));
}

CZV_HalvexAllZones* CZV_HalvexGraph::GetAllZones() const
{
    return dynamic_cast<CZV_HalvexAllZones*>(GetChild(kZonesName));
}

CZV_HalvexAllPlots* CZV_HalvexGraph::GetHalvexOptions() const
{
    return dynamic_cast<CZV_HalvexAllPlots*>(GetAllPlots());
}

CZV_DragHalvexGraph* CZV_HalvexGraph::GetHost() const
{
    return dynamic_cast<CZV_DragHalvexGraph*>(m_host.Get());
}

void CZV_HalvexGraph::SetHost(CZV_DragHalvexGraph* host)
{
    m_host.Set(host);
}

qint32 CZV_HalvexGraph::CountActiveZones() const
{
    const CZV_HalvexAllZones* zones = GetAllZones();
    return zones ? zones->CountActiveZones() : 0;
}

QString CZV_HalvexGraph::GetHostName() const
{
    if (const CSmartObject* parent = GetParentObject())
        return parent->GetName();
    return GetName() + QStringLiteral("_Parent");
}

void CZV_HalvexGraph::CreateChildren()
{
    CGraphWidget::CreateChildren();
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, true, kNotifyWhenKeyNotifies);
    if (!GetChild(kIncludedName))
        AddChild(new CZV_HalvexAllIncludedParameters(kIncludedName, QString()));
    if (!GetChild(kZonesName))
        AddChild(new CZV_HalvexAllZones(kZonesName, QString()));
    InstallOptions();
}

void CZV_HalvexGraph::InstallOptions()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || GetHalvexOptions())
        return;
    SetAllPlots(canvas, new CZV_HalvexAllPlots(QStringLiteral("AllPlots"), QString()));
}

void CZV_HalvexGraph::OnFinishAdd()
{
    CGraphWidget::OnFinishAdd();
    InstallOptions();
    for (CAxisWidget* axis : {GetXAxisArea(), GetYAxisArea()})
        if (axis)
            axis->LabelMenuEnabled = false;
    if (!CArchive::IsArchiveActive())
        UpdateUserName();
}

void CZV_HalvexGraph::CreateAllCommunications()
{
    CZV_CellTypeMap* model = RequestModelDocument();
    if (GetParentObject() && !HasFlaggedAncestor() && GetTopOwner()) {
        CSmartObject* parent = GetParentObject();
        if (dynamic_cast<CDialogContainer*>(parent))
            parent = parent->GetParentObject();
        if (auto* host = dynamic_cast<CZV_DragHalvexGraph*>(parent))
            SetHost(host);
        if (model)
            CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        RequestCellType();
        if (CZV_CellType* cellType = GetCellType()) {
            CIRegisterNotify(cellType, CELL_TYPE_CHANGED, kAliasSameAsId, 10);
            CIRegisterNotify(cellType, CELL_TYPE_PHASE, kAliasSameAsId, 10);
        }
    }
    CGraphWidget::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_HalvexGraph::UpdateUserName()
{
    CZV_CellType* cellType = GetCellType();
    CSmartObject* parent = GetParentObject();
    if (!cellType || !parent || HasFlaggedAncestor() || !GetTopOwner())
        return;
    if (!dynamic_cast<CDragContainer*>(parent) && !dynamic_cast<CDialogContainer*>(parent))
        return;
    const CSmartObject* grandParent = parent->GetParentObject();
    const qint32 index = grandParent ? std::max(0, parent->GetIndexInParent()) : 1;
    const QString name = QStringLiteral("%1_ID%2_Halvex").arg(cellType->GetStringProperty(kUserNameKey)).arg(index);
    SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
    parent->SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
}

// --- Notifications -------------------------------------------------------------------------------

void CZV_HalvexGraph::RepaintCanvas()
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    if (!isVisible() || (model && model->Flags().running))
        return;
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->update();
}

bool CZV_HalvexGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == MODEL_NOTIFICATION && code == kEnterOptimization) {
        EnterOptimizationMode();
        return true;
    }
    if (id == MODEL_NOTIFICATION && code == kLeaveOptimization) {
        LeaveOptimizationMode();
        return true;
    }
    if (id == CELL_TYPE_CHANGED) {
        RepaintCanvas();
        return true;
    }
    if (id == CELL_TYPE_PHASE) {
        m_phase = code;
        RepaintCanvas();
        return true;
    }
    if (id == MODEL_NOTIFICATION && cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        CZV_HalvexAllZones* zones = GetAllZones();
        switch (code) {
        case kMeasurementRenamed:
            // The plot keeps its Name (the profile's), so the next rescale still finds it.
            if (CZV_HalvexAllPlots* options = GetHalvexOptions(); options && packet) {
                const QVariant* name = packet->GetArg(QStringLiteral("Arg4"));
                if (!name)
                    name = packet->GetArg(QStringLiteral("Arg1"));
                const QVariant* userName = packet->GetArg(QStringLiteral("Arg2"));
                if (CDumbObject* plot = name ? options->GetChild(name->toString()) : nullptr; plot && userName)
                    plot->SetUserName(userName->toString(), kNotifyWhenKeyNotifies);
            }
            return true;
        case kPreparePass:
            if (!IsInOptimizationMode())
                RefreshPlotData();
            return true;
        case kEventPass:
            if (!IsInOptimizationMode())
                ProcessPlotEvents();
            return true;
        case kFinishPass:
            if (!IsInOptimizationMode())
                FinishPlotData();
            return true;
        case kStatisticsCleared:
            if (zones)
                zones->ClearStatistics();
            return true;
        case kFileAddedToStatistics:
            if (zones && packet)
                if (const QVariant* file = packet->GetArg(QStringLiteral("FileID")))
                    zones->AddFileToStatistics(file->toUInt());
            return true;
        case kStatisticsApplied:
            if (CZV_HalvexAllPlots* options = GetHalvexOptions()) {
                options->SetBoolProperty(CZV_HalvexAllPlots::kHalvexLockCombinationEventsKey, true, kSilent);
                options->SetBoolProperty(CZV_HalvexAllPlots::kHalvexNormalAdjustmentKey, false, kSilent);
            }
            if (zones)
                zones->ShowMeans();
            FinishPlotData();
            return true;
        default:
            break;
        }
    }
    return CGraphWidget::OnNotify(sender, id, code, packet);
}

// --- Animation relay ----------------------------------------------------------------------------

bool CZV_HalvexGraph::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id != STAT_MESSAGE)
        return CGraphWidget::ProcessMessage(sender, id, parameter, packet);
    CZV_CellType* cellType = GetCellType();
    if (!packet || !cellType)
        return true;
    if (m_clusterOffset >= 0)
        packet->SetArg(QStringLiteral("Cluster Offset"), m_clusterOffset);
    if (const QVariant* name = packet->GetArg(QStringLiteral("Animate Name"))) {
        const QVariant* idEntry = packet->GetArg(QStringLiteral("Animate ID"));
        const qint32 animateId = idEntry ? idEntry->toInt() : 0;
        const QString old = name->toString();
        packet->SetArg(QStringLiteral("Animate Name"),
                       QStringLiteral("%1:%2:%3").arg(GetStringProperty(kUserNameKey)).arg(animateId).arg(old));
    }
    packet->SetArg(QStringLiteral("Animate CellType ID"), cellType->GetID());
    // The statistic's events flash on its cell type's graphs and on every map of the model.
    cellType->AnimateProgression(packet);
    if (CZV_CellTypeMap* model = cellType->GetModelDocument())
        if (auto* registry = dynamic_cast<CZV_TreeManager*>(model->GetTreeManager()))
            registry->AnimateNodes(packet);
    return true;
}

void CZV_HalvexGraph::ResendAnimations()
{
    CZV_HalvexAllZones* zones = GetAllZones();
    if (!zones)
        return;
    for (qint32 z = 0; z < zones->GetChildCount(); ++z)
        if (CZV_HalvexZone* zone = zones->GetZoneAt(z))
            for (qint32 d = 0; d < zone->GetChildCount(); ++d)
                if (CZV_HalvexDegree* degree = zone->GetDegreeAt(d))
                    for (qint32 i = 0; i < degree->GetChildCount(); ++i)
                        if (CZV_HalvexStat* stat = degree->GetStatAt(i);
                            stat && stat->GetBoolProperty(CZV_HalvexStat::kHalvexStatAnimateKey))
                            stat->SendAnimation(true);
}

// --- Class -------------------------------------------------------------------------------------

QPixmap CZV_HalvexGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexGraph>([] { return QPixmap(); });
}

QString CZV_HalvexGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_HalvexGraph");
}
