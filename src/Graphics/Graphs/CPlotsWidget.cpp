// The plots canvas: registration, construction and children, the passes, requests and messages,
// editing and pasting.  Painting, the cache and sizing: CPlotsWidgetPainting.cpp.

#include "Graphics/Graphs/CPlotsWidget.h"

#include "Data/CData.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "Graphics/Graphs/CAllPlotPopulationInfo.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_PROPERTY_KEY(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey,
                         "PlotsEliminateBackgroundBleedThrough", PropertyType::Switch, false);

// The factory's canvas has no parent widget, the name "PlotsWidget" and no description.
ZV_REGISTER_CLASS(CPlotsWidget, CCanvasWidget);

namespace {

const QString kAllPlotsName = QStringLiteral("AllPlots");
const QString kPopulationsName = QStringLiteral("AllPlotPopulationInfo");

}  // namespace

CPlotsWidget::CPlotsWidget()
    : CPlotsWidget(nullptr, QStringLiteral("PlotsWidget"), QString())
{
}

CPlotsWidget::CPlotsWidget(QWidget* parent, const QString& name, const QString& description)
    : CCanvasWidget(parent, name, description)
{
    setObjectName(name);
    InitProperties();
}

CPlotsWidget::~CPlotsWidget()
{
    StopSettleTimer();
}

void CPlotsWidget::InitProperties()
{
    // Zoom, page numbers and snapping are no options of a graph's data area.
    for (qint32 key : {kCanvasZoomPercentKey, kShowPageNumberKey, kGridSizeKey, kGridSnapOnKey, kAngleSnapSizeKey,
                       kAngleSnapOnKey})
        RemoveEditPropertyItem(key);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, tr("Name"));
    SetIntProperty(kGridSnapOnKey, 0, kNotifyWhenKeyNotifies);
    SetBoolProperty(kAngleSnapOnKey, false, kNotifyWhenKeyNotifies);
    m_cacheStale = true;
    m_stretching = false;
    m_settleTimer = -1;
    m_cache.reset();
    m_paintGuard = false;
    // The paint handler covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

// --- Children -------------------------------------------------------------------------------------

CAllPlots* CPlotsWidget::GetAllPlots() const
{
    // Every pass of every graph asks for the container: the one found last is the answer while it
    // stands where it was found, as it was or still of that name.
    return m_allPlots.Find(this, kAllPlotsName);
}

CAllPlotPopulationInfo* CPlotsWidget::GetPopulationInfo() const
{
    return dynamic_cast<CAllPlotPopulationInfo*>(const_cast<CPlotsWidget*>(this)->GetChild(kPopulationsName));
}

void CPlotsWidget::CreateChildren()
{
    if (!GetChild(kAllPlotsName)) {
        auto* plots = new CAllPlots(kAllPlotsName, QString());
        plots->SetStringProperty(kUserNameKey, tr("Graph"), kNotifyWhenKeyNotifies);
        AddChild(plots);
    }
    if (!GetChild(kPopulationsName)) {
        auto* populations = new CAllPlotPopulationInfo(kPopulationsName, QString());
        if (AddChild(populations)) {
            populations->SetIntProperty(kUserDeletableKey, 0, kNotifyWhenKeyNotifies);
            populations->SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
            populations->AddPopulation(tr("All events"), -1, -1, 0xFF808080u);
        }
    }
    CCanvasWidget::CreateChildren();
}

// --- Passes ---------------------------------------------------------------------------------------

void CPlotsWidget::PreparePlotData()
{
    UpdateDataAreaTransforms();
    if (CAllPlots* plots = GetAllPlots())
        plots->PrepareAllPlots();
}

void CPlotsWidget::ProcessPlotEvents()
{
    if (CAllPlots* plots = GetAllPlots())
        plots->AccumulateAllPlots();
}

void CPlotsWidget::FinishPlotData()
{
    if (CAllPlots* plots = GetAllPlots())
        plots->FinishAllPlots();
}

void CPlotsWidget::EnterOptimizationMode()
{
    if (CAllPlots* plots = GetAllPlots())
        plots->EnterOptimizationMode();
}

void CPlotsWidget::LeaveOptimizationMode()
{
    if (CAllPlots* plots = GetAllPlots())
        plots->LeaveOptimizationMode();
}

void CPlotsWidget::UpdateDataAreaTransforms()
{
    const double dx = GetIntProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dy = GetIntProperty(zv::canvas::kCanvasYScreenDPIKey);
    const double w = width();
    const double h = height();
    CSmartTransform& x = GetXTransform();
    CSmartTransform& y = GetYTransform();
    // Every pass of every refresh stores the same ends again.  With the size and resolution of the
    // last store and neither transform having changed a stored value since (value stamps are never
    // drawn twice), the stores would store equal values; with no partner to hear them announced (a
    // scale end reaches no derived setting of the transform) they are skipped.
    const DataAreaEnds ends{dx, dy, w, h, x.GetValueStamp(), y.GetValueStamp()};
    if (ends == m_lastEnds && x.GetNotifyItems().isEmpty() && y.GetNotifyItems().isEmpty())
        return;
    x.SetDoubleProperty(CSmartTransform::kLowScaleRange2Key, 0, kNotifyWhenKeyNotifies);
    x.SetDoubleProperty(CSmartTransform::kHighScaleRange2Key, dx > 0 ? w * 1000.0 / dx : 0, kNotifyWhenKeyNotifies);
    y.SetDoubleProperty(CSmartTransform::kLowScaleRange2Key, dy > 0 ? h * 1000.0 / dy : 0, kNotifyWhenKeyNotifies);
    y.SetDoubleProperty(CSmartTransform::kHighScaleRange2Key, 0, kNotifyWhenKeyNotifies);
    m_lastEnds = {dx, dy, w, h, x.GetValueStamp(), y.GetValueStamp()};
}

// --- Requests, messages, editing, pasting ---------------------------------------------------------

bool CPlotsWidget::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == CAllPlotPopulationInfo::POPULATION_REQUEST && packet) {
        if (CAllPlotPopulationInfo* populations = GetPopulationInfo()) {
            packet->SetArg(zv::graphs::PopulationInfoEntry(), ObjectAddress(populations));
            return true;
        }
    }
    return CCanvasWidget::ProcessRequest(sender, id, packet);
}

bool CPlotsWidget::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CData::DATA_CHANGED) {
        m_cacheStale = true;
        return true;
    }
    return CCanvasWidget::ProcessMessage(sender, id, parameter, packet);
}

int CPlotsWidget::Edit(bool modal, QWidget* /*parent*/)
{
    CAllPlots* plots = GetAllPlots();
    if (!GetBoolProperty(kEditEnableKey) || !plots)
        return 0;
    CDataTransfer packet;
    if (!modal)
        packet.SetArg(QStringLiteral("Arg1"), QStringLiteral("Modeless"));
    plots->DoEditTabProperties(&packet);
    InvalidatePlots();
    const QVariant* accepted = packet.GetArg(CDataTransfer::ReturnName());
    if (!accepted || !accepted->toBool())
        return 0;
    return modal ? 1 : -1;
}

bool CPlotsWidget::CanPasteClass(qint32 classId)
{
    return classId == CDragLine::s_classId || classId == CDragTwoPointLine::s_classId
           || classId == CDragRectangle::s_classId || classId == CDragLabel::s_classId;
}

void CPlotsWidget::InvalidatePlots()
{
    m_cacheStale = true;
    CGraphUtils::UpdateWidget(this);
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CPlotsWidget::GetClassVersion() const
{
    return 2;
}

QPixmap CPlotsWidget::GetClassIcon()
{
    return zv::ClassIcon<CPlotsWidget>();
}

QString CPlotsWidget::GetSourceFileName()
{
    return QStringLiteral("PlotsWidget");
}
