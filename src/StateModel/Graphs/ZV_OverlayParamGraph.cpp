// The overlay graph: registration, its option set and curves, notifications, fixed axes, the
// animation and the separation of the curves.  Its tools, icons and menu are in
// ZV_OverlayParamGraphActions.cpp.

#include "StateModel/Graphs/ZV_OverlayParamGraph.h"

#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/OverlayLayout.h"
#include "StateModel/Graphs/ZV_OverlayAllPlots.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QShowEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_OverlayParamGraph, CZV_CellTypeGraph);

static_assert(CZV_OverlayParamGraph::MODEL_NOTIFICATION == CZV_CellTypeMap::MODEL_NOTIFICATION);

namespace {

constexpr qint32 kFixedScale = 2;

}  // namespace

CZV_OverlayParamGraph::CZV_OverlayParamGraph()
{
    InitGraph();
}

CZV_OverlayParamGraph::CZV_OverlayParamGraph(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
    InitGraph();
}

CZV_OverlayParamGraph::~CZV_OverlayParamGraph() = default;

void CZV_OverlayParamGraph::InitGraph()
{
    ListUserNameOnly();
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_OverlayAllPlots* CZV_OverlayParamGraph::GetOverlayOptions() const
{
    return dynamic_cast<CZV_OverlayAllPlots*>(GetAllPlots());
}

CZV_PlotParamGraphOverlay* CZV_OverlayParamGraph::CurveAt(qint32 index) const
{
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (!options || index < 0 || index >= options->GetChildCount())
        return nullptr;
    return dynamic_cast<CZV_PlotParamGraphOverlay*>(options->GetChildAt(index));
}

// --- Children, links and naming ----------------------------------------------------------------

void CZV_OverlayParamGraph::CreateChildren()
{
    CGraphWidget::CreateChildren();
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, true, kNotifyWhenKeyNotifies);
    InstallOptions();
}

void CZV_OverlayParamGraph::InstallOptions()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || GetOverlayOptions())
        return;
    auto* options = new CZV_OverlayAllPlots(QStringLiteral("AllPlots"), QString());
    SetAllPlots(canvas, options);
    if (CZV_CellType* cellType = GetCellType())
        options->SetLinkedCellType(cellType);
}

void CZV_OverlayParamGraph::CreateAllCommunications()
{
    CZV_CellTypeMap* model = RequestModelDocument();
    if (GetParentObject() && !HasFlaggedAncestor() && GetTopOwner()) {
        RequestCellType();
        if (model)
            CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        if (GetCellType())
            CIRegisterNotify(GetCellType(), CELL_TYPE_CHANGED, kAliasSameAsId, 10);
    }
    CGraphWidget::CreateAllCommunications();
    if (CZV_OverlayAllPlots* options = GetOverlayOptions(); options && GetCellType() && !options->GetLinkedCellType())
        options->SetLinkedCellType(GetCellType());
    SetLinksCreated(true);
}

void CZV_OverlayParamGraph::OnAddedToParent()
{
    InstallOptions();
    for (CAxisWidget* axis : {GetXAxisArea(), GetYAxisArea()})
        if (axis)
            axis->LabelMenuEnabled = false;
    if (!CArchive::IsArchiveActive())
        UpdateUserName();
}

void CZV_OverlayParamGraph::UpdateUserName()
{
    if (!GetCellType() || !CanNameItself())
        return;
    ApplyUserName(QStringLiteral("%1_ID%2_Overlay").arg(CellTypeUserName()).arg(FramePosition()));
}

void CZV_OverlayParamGraph::OnPropertyChanged(CDataTransfer* packet)
{
    if (CArchive::IsArchiveActive())
        return;
    CZV_CellTypeGraph::OnPropertyChanged(packet);
}

// --- Notifications ---------------------------------------------------------------------------------

bool CZV_OverlayParamGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == CELL_TYPE_CHANGED) {
        if (isVisible())
            if (CPlotsWidget* canvas = GetPlotsWidget())
                canvas->update();
        return true;
    }
    if (id == MODEL_NOTIFICATION && cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        switch (code) {
        case kMeasurementRenamed:
            if (CZV_OverlayAllPlots* options = GetOverlayOptions(); options && packet) {
                const QVariant* name = packet->GetArg(QStringLiteral("Arg1"));
                const QVariant* userName = packet->GetArg(QStringLiteral("Arg2"));
                CDumbObject* curve = name ? options->GetChild(name->toString()) : nullptr;
                if (curve && userName) {
                    curve->SetUserName(userName->toString(), kNotifyWhenKeyNotifies);
                    options->RenameChild(curve, userName->toString());
                }
            }
            [[fallthrough]];
        case kRefreshGraphs:
            RefreshPlotData();
            ProcessPlotEvents();
            FinishPlotData();
            return true;
        case kPreparePass:
            RefreshPlotData();
            return true;
        case kEventPass:
            ProcessPlotEvents();
            return true;
        case kFinishPass:
            FinishPlotData();
            SetUserName(GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
            return true;
        default:
            break;
        }
    }
    return CGraphWidget::OnNotify(sender, id, code, packet);
}

// --- Curves and axes -------------------------------------------------------------------------------

void CZV_OverlayParamGraph::RefreshPlotData()
{
    CZV_CellType* cellType = GetCellType();
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (!cellType)
        return;
    if (options) {
        if (!options->GetLinkedCellType())
            options->SetLinkedCellType(cellType);
        const QList<CZV_CellTypeParameter*> profiles = cellType->GetProfiles();
        for (qint32 i = 0; i < profiles.size(); ++i) {
            CZV_CellTypeParameter* profile = profiles[i];
            const QString name = profile->GetName();
            CDumbObject* atIndex = i < options->GetChildCount() ? options->GetChildAt(i) : nullptr;
            auto* curve = dynamic_cast<CZV_PlotParamGraphOverlay*>(atIndex);
            if (!curve || curve->GetName() != name) {
                curve = nullptr;
                // A curve of that name further on is moved here, keeping its options.
                for (qint32 j = i + 1; j < options->GetChildCount() && !curve; ++j) {
                    auto* candidate = dynamic_cast<CZV_PlotParamGraphOverlay*>(options->GetChildAt(j));
                    if (candidate && candidate->GetName() == name) {
                        options->MoveChildToIndex(candidate, i);
                        curve = candidate;
                    }
                }
            }
            if (!curve) {
                curve = new CZV_PlotParamGraphOverlay(name, QString());
                curve->SetUserName(profile->GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
                options->AddChild(curve, i < options->GetChildCount() ? options->GetChildAt(i) : nullptr);
            }
            curve->SetProfile(profile);
            curve->SetCellType(cellType);
            const quint32 color = profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey);
            curve->SetUIntProperty(CZV_PlotParamGraphOverlay::kParameterColorKey, color, kSilent);
            curve->SetUIntProperty(kColorKey, color, kNotifyWhenKeyNotifies);
        }
        for (qint32 j = options->GetChildCount() - 1; j >= profiles.size(); --j)
            options->DeleteChild(options->GetChildAt(j), false, false);
    }
    CGraphWidget::RefreshPlotData();
}

void CZV_OverlayParamGraph::ApplyFixedAxis(bool x, double maxLinear)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CAxisWidget* axis = x ? GetXAxisArea() : GetYAxisArea();
    CSmartTransform& t = x ? canvas->GetXTransform() : canvas->GetYTransform();
    t.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kSilent);
    if (axis && axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale) {
        t.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kSilent);
        t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                            t.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)), kSilent);
        t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                            t.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)), kSilent);
    } else {
        t.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kSilent);
        t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0.0, kSilent);
        t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, kSilent);
        t.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, maxLinear, kSilent);
        t.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, maxLinear, kSilent);
    }
    t.UpdateTransformation();
}

void CZV_OverlayParamGraph::RescaleAxes()
{
    if (QLabel* title = GetTitleLabel())
        title->hide();
    CZV_CellType* cellType = GetCellType();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!cellType || !canvas)
        return;
    if (CAxisWidget* xAxis = GetXAxisArea())
        xAxis->SetAxisLabel(cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyWhenKeyNotifies);
    if (CAxisWidget* yAxis = GetYAxisArea())
        yAxis->SetAxisLabel(tr("%Relative Intensity"), kNotifyWhenKeyNotifies);
    ApplyFixedAxis(true, cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey));
    ApplyFixedAxis(false, 100.0);
    if (CAllPlots* plots = GetAllPlots())
        plots->SetPlotAxisTransforms(&canvas->GetXTransform(), &canvas->GetYTransform());
    ApplyAxesScaling();
    UpdateAxes();
    canvas->SetCacheStale();
    canvas->update();
}

// --- Animation -------------------------------------------------------------------------------------

void CZV_OverlayParamGraph::SetAnimation(bool on)
{
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (on && m_timer == -1) {
        m_sequence.clear();
        if (options)
            for (qint32 i = 0; i < options->GetChildCount(); ++i)
                if (CZV_PlotParamGraphOverlay* curve = CurveAt(i);
                    curve && curve->GetBoolProperty(CZV_PlotParamGraphOverlay::kEnableKey))
                    m_sequence << i;
        m_timer = startTimer(kTimerInterval, Qt::CoarseTimer);
        m_ticks = 0;
        m_position = 0;
        if (options && options->GetIntProperty(CZV_OverlayAllPlots::kAnimationDelayKey) < 1)
            options->SetIntProperty(CZV_OverlayAllPlots::kAnimationDelayKey, 1, kNotifyWhenKeyNotifies);
        return;
    }
    if (m_timer != -1)
        killTimer(m_timer);
    m_timer = -1;
    m_paused = false;
    // Only the curves that still exist are switched back on.
    for (const qint32 index : std::as_const(m_sequence))
        if (CZV_PlotParamGraphOverlay* curve = CurveAt(index))
            curve->SetBoolProperty(CZV_PlotParamGraphOverlay::kEnableKey, true, kNotifyWhenKeyNotifies);
    RescaleAxes();
}

void CZV_OverlayParamGraph::AnimationTick()
{
    if (m_paused)
        return;
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (!options)
        return;
    if (++m_ticks < options->GetIntProperty(CZV_OverlayAllPlots::kAnimationDelayKey))
        return;
    const bool oneAtATime = options->GetBoolProperty(CZV_OverlayAllPlots::kOneAtATimeKey);
    for (qint32 k = 0; k < m_sequence.size(); ++k)
        if (CZV_PlotParamGraphOverlay* curve = CurveAt(m_sequence[k]))
            curve->SetBoolProperty(CZV_PlotParamGraphOverlay::kEnableKey,
                                   zv::overlay::ShownByStep(k, m_position, oneAtATime), kNotifyWhenKeyNotifies);
    RescaleAxes();
    if (++m_position >= m_sequence.size())
        m_position = 0;
    m_ticks = 0;
}

void CZV_OverlayParamGraph::showEvent(QShowEvent* event)
{
    CZV_CellTypeGraph::showEvent(event);
    if (CZV_OverlayAllPlots* options = GetOverlayOptions())
        options->RunPendingAutoZoom();
}

void CZV_OverlayParamGraph::timerEvent(QTimerEvent* event)
{
    if (event && event->timerId() == m_timer && m_timer != -1) {
        AnimationTick();
        return;
    }
    CZV_CellTypeGraph::timerEvent(event);
}

// --- Separation ------------------------------------------------------------------------------------

bool CZV_OverlayParamGraph::SeparateLabelsAt(int globalX)
{
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (!options || !GetPlotsWidget())
        return false;
    const QList<int>& slotList = options->LabelSlots();
    if (slotList.isEmpty())
        return false;
    int chosen = 0;
    for (int s = 1; s < slotList.size(); ++s)
        if (std::abs(slotList[s] - globalX) < std::abs(slotList[chosen] - globalX))
            chosen = s;
    const CMatrix<double>& centres = options->LabelCentres();
    const CMatrix<double>& edges = options->LabelEdges();
    if (chosen >= centres.GetCols() - 1 || chosen >= edges.GetCols() - 1)
        return false;
    std::vector<zv::overlay::SlotLabel> labels;
    std::vector<double> offsets(size_t(options->GetChildCount()), 0.0);
    for (qint32 i = 0; i < options->GetChildCount(); ++i)
        if (CZV_PlotParamGraphOverlay* curve = CurveAt(i))
            offsets[size_t(i)] = curve->GetDoubleProperty(CZV_PlotParamGraphOverlay::kOffsetKey);
    for (int row = 0; row < centres.GetRows() && row < edges.GetRows(); ++row) {
        // The spare last column keeps the row's own index, the sort key of the rows.
        options->LabelCentres()[row][centres.GetCols() - 1] = row;
        labels.push_back({CurveAt(row) ? row : -1, centres[row][chosen], edges[row][chosen]});
    }
    std::vector<int> changed;
    const std::vector<double> moved = zv::overlay::SeparateLabels(labels, offsets, &changed);
    for (const int child : changed)
        if (CZV_PlotParamGraphOverlay* curve = CurveAt(child))
            curve->SetDoubleProperty(CZV_PlotParamGraphOverlay::kOffsetKey, moved[size_t(child)], kNotifyWhenKeyNotifies);
    ProcessPlotEvents();
    return !changed.empty();
}

void CZV_OverlayParamGraph::NoOverlapForZoneLabels()
{
    LogNameValue(QStringLiteral("Overlay No Overlap For Zone Labels"), GetStringProperty(kUserNameKey), kLogBasic);
    SeparateLabelsAt(QCursor::pos().x());
}

void CZV_OverlayParamGraph::UndoNoOverlapForZoneLabels()
{
    LogNameValue(QStringLiteral("Overlay Undo No Overlap For Zone Labels"), GetStringProperty(kUserNameKey), kLogBasic);
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (!options || !GetPlotsWidget())
        return;
    for (qint32 i = 0; i < options->GetChildCount(); ++i)
        if (CZV_PlotParamGraphOverlay* curve = CurveAt(i))
            curve->SetDoubleProperty(CZV_PlotParamGraphOverlay::kOffsetKey, 0.0, kNotifyWhenKeyNotifies);
    ProcessPlotEvents();
}

void CZV_OverlayParamGraph::ShowEnabledParametersOnly(bool bChecked)
{
    LogNameValue(QStringLiteral("Overlay Show Enabled Parameters Only"), bChecked, kLogBasic);
    CZV_OverlayAllPlots* options = GetOverlayOptions();
    if (!options || !GetPlotsWidget())
        return;
    options->SetBoolProperty(CZV_OverlayAllPlots::kShowEnabledParametersOnlyKey, bChecked, kNotifyWhenKeyNotifies);
}

// --- Class -----------------------------------------------------------------------------------------

quint16 CZV_OverlayParamGraph::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_OverlayParamGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_OverlayParamGraph>();
}

QString CZV_OverlayParamGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_OverlayParamGraph");
}
