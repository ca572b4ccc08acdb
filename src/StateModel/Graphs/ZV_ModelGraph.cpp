// The model graph: registration, its plots, its links and counts, the notifications it follows,
// its axes and the three refresh passes that build the difference grid.

#include "StateModel/Graphs/ZV_ModelGraph.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Renderers/ZV_PlotModelGraphAnimation.h"
#include "StateModel/Renderers/ZV_PlotModelGraphDots.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSurface.h"
#include "StateModel/Renderers/ZV_PlotModelGraphZonesAndPValues.h"
#include "WidgetComponents/CToolArea.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_ModelGraph, CZV_CellTypeGraph);

static_assert(CZV_ModelGraph::MODEL_NOTIFICATION == CZV_CellTypeMap::MODEL_NOTIFICATION);

namespace {

constexpr qint32 kFixedScale = 2;

// The state and chi bins of the graph's own transforms: scale range 0 .. 100.
void SetBinRange(CSmartTransform& bins, CSmartTransform& canvas)
{
    bins.CopySettingsFrom(&canvas);
    bins.SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, CPropertyManager::kNotifyWhenKeyNotifies);
    bins.SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, double(zv::modelgraph::kBins),
                           CPropertyManager::kNotifyWhenKeyNotifies);
    bins.UpdateTransformation();
}

// A transformation held for the length of a block.
class Held
{
public:
    explicit Held(CSmartTransform& transform) : m_transform(transform), t(transform.AcquireTransformation()) {}
    ~Held()
    {
        if (t)
            m_transform.ReleaseTransformation();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    CSmartTransform& m_transform;

public:
    CTransformation* t;
};

}  // namespace

const QStringList& CZV_ModelGraph::PlotNames()
{
    static const QStringList names = {QStringLiteral("Surface"), QStringLiteral("Dots"),
                                      QStringLiteral("Zones and P-Values"), QStringLiteral("Animation")};
    return names;
}

CZV_ModelGraph::CZV_ModelGraph()
{
    InitGraphProperties();
}

CZV_ModelGraph::CZV_ModelGraph(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
    InitGraphProperties();
}

CZV_ModelGraph::~CZV_ModelGraph()
{
    TakeBackCounts();
}

void CZV_ModelGraph::InitGraphProperties()
{
    SetUserName(tr("Heat Map"), kNotifyWhenKeyNotifies);
}

void CZV_ModelGraph::TakeBackCounts()
{
    // Only what this graph added, and only from the objects that still live.
    if (m_countedTable)
        if (auto* table = dynamic_cast<CZV_CellTypeTable*>(m_countedTableTarget.Get()))
            table->RemoveModelGraph();
    if (m_countedModel)
        if (auto* model = dynamic_cast<CZV_CellTypeMap*>(m_countedModelTarget.Get()))
            model->RemoveModelGraph();
    m_countedTable = m_countedModel = false;
    m_countedTableTarget.Set(nullptr);
    m_countedModelTarget.Set(nullptr);
}

CZV_CellTypeTable* CZV_ModelGraph::GetCellTypeTable() const
{
    return dynamic_cast<CZV_CellTypeTable*>(m_table.Get());
}

CZV_PlotModelGraphSurface* CZV_ModelGraph::GetSurfacePlot() const
{
    return dynamic_cast<CZV_PlotModelGraphSurface*>(FindPlotByName(GetPlotsWidget(), PlotNames()[0]));
}

// --- Children and links ----------------------------------------------------------------------------

void CZV_ModelGraph::CreateChildren()
{
    CGraphWidget::CreateChildren();
    if (QLabel* title = GetTitleLabel())
        title->hide();
    SetIntProperty(kTitleHeightKey, 5, kNotifyWhenKeyNotifies);
    ApplyMarkerChannelSizes(this);
    CPlotsWidget* canvas = GetPlotsWidget();
    CAllPlots* plots = GetAllPlots();
    if (!canvas || !plots)
        return;
    plots->SetBoolProperty(CAllPlots::kShowXGridLinesKey, false, kNotifyWhenKeyNotifies);
    plots->SetBoolProperty(CAllPlots::kShowYGridLinesKey, false, kNotifyWhenKeyNotifies);
    plots->SetBoolProperty(CAllPlots::kGridOnTopKey, true, kNotifyWhenKeyNotifies);
    const QStringList& names = PlotNames();
    for (qint32 i = 0; i < names.size(); ++i) {
        // A graph read from a document has its plots with their settings already.
        if (FindPlotByName(canvas, names[i]))
            continue;
        CPlot* plot = nullptr;
        switch (i) {
        case 0:
            plot = new CZV_PlotModelGraphSurface(names[i], QString());
            break;
        case 1:
            plot = new CZV_PlotModelGraphDots(names[i], QString());
            break;
        case 2:
            plot = new CZV_PlotModelGraphZonesAndPValues(names[i], QString());
            break;
        default:
            plot = new CZV_PlotModelGraphAnimation(names[i], QString());
            break;
        }
        plot->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
        if (plot->GetStringProperty(kUserNameKey).isEmpty())
            plot->SetUserName(names[i], kSilent);
        AddPlot(canvas, names[i], plot);
    }
    if (CToolArea* tools = GetToolArea())
        if (auto* layout = qobject_cast<QBoxLayout*>(tools->layout()))
            layout->addStretch(0);
}

void CZV_ModelGraph::CreateAllCommunications()
{
    if (!GetParentObject())
        return;
    CZV_CellType* cellType = RequestCellType();
    if (!cellType)
        return;
    CZV_CellTypeMap* model = RequestModelDocument();
    m_table.Set(cellType->GetTable());
    if (!HasFlaggedAncestor() && model && GetTopOwner()) {
        CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        CIRegisterNotify(cellType, CELL_TYPE_ANIMATION, kAliasSameAsId, 10);
        CIRegisterNotify(cellType, CELL_TYPE_CHANGED, kAliasSameAsId, 10);
        CZV_CellTypeTable* table = cellType->GetTable();
        if (table && table->GetOwner() == cellType && !m_countedTable) {
            table->AddModelGraph();
            m_countedTable = true;
            m_countedTableTarget.Set(table);
        }
        if (!m_countedModel) {
            model->AddModelGraph();
            m_countedModel = true;
            m_countedModelTarget.Set(model);
        }
    }
    CGraphWidget::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_ModelGraph::OnAddedToParent()
{
    RescaleAxes();
    CZV_CellType* cellType = GetCellType();
    if (CAxisWidget* xAxis = GetXAxisArea()) {
        xAxis->SetDoubleProperty(CAxisWidget::kAxisMinScaleKey, 0.0, kNotifyLoaded);
        if (cellType)
            xAxis->SetAxisLabel(cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyLoaded);
        xAxis->SetBoolProperty(CAxisWidget::kShowAxisLabelKey, true, kNotifyLoaded);
        SyncAxisAreaWidths(this);
        xAxis->ApplyAxisProperties(true);
        xAxis->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        xAxis->LabelMenuEnabled = false;
    }
    if (CAxisWidget* yAxis = GetYAxisArea()) {
        yAxis->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        yAxis->LabelMenuEnabled = true;
        yAxis->ApplyAxisProperties(true);
    }
    setMinimumHeight(50);
}

// --- Notifications ---------------------------------------------------------------------------------

bool CZV_ModelGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == MODEL_NOTIFICATION && code == kFitBegins) {
        EnterOptimizationMode();
        return true;
    }
    if (id == MODEL_NOTIFICATION && code == kFitEnds) {
        LeaveOptimizationMode();
        return true;
    }
    if (cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        if (id == CELL_TYPE_CHANGED) {
            if (CPlotsWidget* canvas = GetPlotsWidget())
                canvas->update();
            return true;
        }
        if (id == CELL_TYPE_ANIMATION && (code == 4097 || code == 4098)) {
            m_animationPhase = code;
            if (isVisible())
                if (CPlotsWidget* canvas = GetPlotsWidget())
                    canvas->update();
            return true;
        }
        if (id == MODEL_NOTIFICATION) {
            switch (code) {
            case kPreparePass:
                if (!IsInOptimizationMode())
                    RefreshPlotData();
                return true;
            case kEventPass:
                if (!IsInOptimizationMode())
                    ProcessPlotEvents();
                return true;
            case kFinishPass:
                if (!IsInOptimizationMode()) {
                    FinishPlotData();
                    SetUserName(GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
                }
                return true;
            default:
                break;
            }
        }
    }
    return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
}

// --- Axes ------------------------------------------------------------------------------------------

void CZV_ModelGraph::RescaleAxes()
{
    if (QLabel* title = GetTitleLabel())
        title->hide();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    CAxisWidget* xAxis = GetXAxisArea();
    CAxisWidget* yAxis = GetYAxisArea();
    if (yAxis)
        yAxis->SetAxisLabel(tr("Difference From Model"), kNotifyWhenKeyNotifies);
    SetYAxisName(QStringLiteral("ChiSquare"), kNotifyWhenKeyNotifies);
    if (yAxis)
        SetStringProperty(kYAxisAbbreviationKey, yAxis->GetStringProperty(CAxisWidget::kAxisLabelKey),
                          kNotifyWhenKeyNotifies);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    if (xAxis)
        xAxis->SetAxisLabel(cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyWhenKeyNotifies);
    SetXAxisName(QStringLiteral("StateIndex"), kNotifyWhenKeyNotifies);

    // A fixed axis range zooms into the data; otherwise the whole state axis, and chi values
    // 0 .. 101.
    const auto apply = [](CSmartTransform& t, CAxisWidget* axis, double maxLinear, quint32 mode) {
        if (axis && axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale) {
            t.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
            t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                t.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)), mode);
            t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                t.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)), mode);
        } else {
            t.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kSilent);
            t.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, maxLinear, mode);
            t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, mode);
            t.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, mode);
        }
        t.UpdateTransformation();
    };
    apply(canvas->GetXTransform(), xAxis, cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey),
          kNotifyWhenKeyNotifies);
    apply(canvas->GetYTransform(), yAxis, 101.0, kSilent);
    if (CAllPlots* plots = GetAllPlots())
        plots->SetPlotAxisTransforms(&canvas->GetXTransform(), &canvas->GetYTransform());
    ApplyAxesScaling();
    UpdateAxes();
    CDataTransfer packet;
    canvas->ApplyPageOperation(CCanvasWidget::kForwardNotify, 0, this, CAxisWidget::SCALING_CHANGED, &packet);
    canvas->SetCacheStale();
}

// --- Refresh -----------------------------------------------------------------------------------------

void CZV_ModelGraph::RefreshPlotData()
{
    CGraphWidget::RefreshPlotData();
    m_ready = false;
    CPlotsWidget* canvas = GetPlotsWidget();
    CZV_CellType* cellType = GetCellType();
    if (!canvas || !GetAllPlots() || !cellType)
        return;
    if (!GetCellTypeTable())
        m_table.Set(cellType->GetTable());
    if (!GetCellTypeTable() || !GetSurfacePlot())
        return;
    m_stateBins = m_chiBins = kBins;
    SetBinRange(m_binX, canvas->GetXTransform());
    SetBinRange(m_binY, canvas->GetYTransform());
    if (m_observed.GetRows() != kBins || m_observed.GetCols() != kBins)
        m_observed.SetSize(kBins, kBins, true, true);
    if (m_difference.GetRows() != kBins || m_difference.GetCols() != kBins)
        m_difference.SetSize(kBins, kBins, true, true);
    for (int j = 0; j < kBins; ++j)
        std::fill(m_observed[j], m_observed[j] + kBins, 0.0);
    CSmartListMode* packet = cellType->GetModelListModePacket();
    m_packet.Set(packet);
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    m_stateColumn = transformed ? CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex")) : -1;
    m_chiColumn = transformed ? CRCGroup::FindChildIndex(transformed, QStringLiteral("ChiSquare")) : -1;
    m_eventCount = 0;
}

void CZV_ModelGraph::ProcessPlotEvents()
{
    auto* packet = dynamic_cast<CSmartListMode*>(m_packet.Get());
    CZV_CellType* cellType = GetCellType();
    if (!packet || !cellType || m_stateColumn < 0 || m_chiColumn < 0 || m_observed.GetRows() != kBins)
        return;
    Held x(m_binX);
    Held y(m_binY);
    if (!x.t || !y.t)
        return;
    if (!packet->LockData())
        return;
    CRCGroup* transformed = packet->GetTransformed();
    zv::modelgraph::EventBlock block;
    // Without the identifiers of the classification no row can be told to belong to the cell type.
    block.idColumn = transformed ? CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs")) : -1;
    block.stateColumn = m_stateColumn;
    block.chiColumn = m_chiColumn;
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const qint32 columns = transformed ? transformed->GetAllocatedColumns() : 0;
    if (span.row0 && block.idColumn >= 0 && std::max({block.idColumn, m_stateColumn, m_chiColumn}) < columns) {
        block.row0 = span.row0;
        block.stride = span.stride;
        block.rows = std::min(packet->GetUsedRows(), span.rows);
        m_eventCount += zv::modelgraph::BinEvents(block, cellType->GetID(), *x.t, *y.t, m_observed);
    }
    packet->UnlockData();
}

bool CZV_ModelGraph::BuildDifferenceGrid()
{
    CZV_CellTypeTable* table = GetCellTypeTable();
    if (!table || m_eventCount <= 0 || !GetPlotsWidget() || !GetSurfacePlot() ||
        !FindPlotByName(GetPlotsWidget(), PlotNames()[3]) || !HasDifferenceGrid())
        return false;
    const double h = table->ChiHistogramScale();
    if (h == 0)
        return false;
    Held y(m_binY);
    if (!y.t)
        return false;
    const int k = std::max(1, table->GetClassifyingCount());
    const double critical = zv::modelgraph::CriticalChi(table->GetExclusionThreshold());
    const double match = zv::modelgraph::MatchChi(critical, k);
    const zv::modelgraph::ChiAxis axis = zv::modelgraph::MakeChiAxis(*y.t, k, h, critical, match);
    zv::modelgraph::BuildDifferenceGrid(m_observed, axis, m_difference);
    return true;
}

void CZV_ModelGraph::FinishPlotData()
{
    if (!GetCellTypeTable() || !GetPlotsWidget() || !GetAllPlots())
        return;
    BuildDifferenceGrid();
    CZV_PlotModelGraphSurface* surface = GetSurfacePlot();
    if (!surface || !HasDifferenceGrid())
        return;
    const double sigma = surface->GetDoubleProperty(CZV_PlotModelGraphSurface::kSmoothChiSDKey);
    if (sigma > 0 && m_eventCount > 0)
        zv::modelgraph::SmoothGrid(m_difference, sigma);
    zv::modelgraph::NormaliseGrid(m_difference);
    m_ready = true;
    CGraphWidget::FinishPlotData();
}

void CZV_ModelGraph::ModelHook1(const QRectF& /*zoomAreaLinear*/)
{
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
}

void CZV_ModelGraph::ModelHook2(const QRectF& /*fullArea*/)
{
    RefreshPlotData();
    ProcessPlotEvents();
    FinishPlotData();
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CZV_ModelGraph::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_ModelGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_ModelGraph>();
}

QString CZV_ModelGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_ModelGraph");
}
