// The two-parameter probability surface: keys, the computation from the profiles' state
// distributions, the paint and the cumulative probability of a point.

#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_PlotGraph2PModelLink.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotGraph2PSurface, CZV_ParamPlot);

using Surface = CZV_PlotGraph2PSurface;
ZV_REGISTER_PROPERTY_KEY(Surface::kEnableSurfaceKey, "PlotEnableSurface", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Surface::kSurfaceProbColorKey, "PlotSurfaceProbColor", PropertyType::Colour, 0xFFFFFFFFu);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Surface::kEnableSurfaceKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable or disable showing the surface calculation."), true},
    {Surface::kSurfaceProbColorKey, QT_TRANSLATE_NOOP("QObject", "Mixing Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose the color to mix with the stage color to show cumulative probability."),
     true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// The profiles named by the graph's two axis names; null when either is missing.
struct AxisProfiles
{
    CZV_CellTypeParameter* x = nullptr;
    CZV_CellTypeParameter* y = nullptr;
    explicit operator bool() const { return x && y; }
};

AxisProfiles FindAxisProfiles(const CZV_CellType* cellType, const CSmartObject* graph)
{
    AxisProfiles found;
    CZV_AllCellTypeParameters* list = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!list || !graph)
        return found;
    found.x = dynamic_cast<CZV_CellTypeParameter*>(
        list->FindParameter(graph->GetStringProperty(CGraphWidget::kXAxisNameKey)));
    found.y = dynamic_cast<CZV_CellTypeParameter*>(
        list->FindParameter(graph->GetStringProperty(CGraphWidget::kYAxisNameKey)));
    return found;
}

// A profile's distribution table locked for the scope.
class LockedDistributions
{
public:
    explicit LockedDistributions(CZV_CellTypeParameter* profile) : m_profile(profile)
    {
        m_rows = profile ? profile->LockDistributions() : nullptr;
    }
    ~LockedDistributions()
    {
        if (m_rows)
            m_profile->UnlockDistributions();
    }
    LockedDistributions(const LockedDistributions&) = delete;
    LockedDistributions& operator=(const LockedDistributions&) = delete;
    quint8*** rows() const { return m_rows; }
    qint32 RowCount() const
    {
        CRowColumn* table = m_profile->GetParamDistributions();
        return table ? std::min(table->GetAllocatedRows(), table->GetCurrentRows()) : 0;
    }

private:
    CZV_CellTypeParameter* m_profile;
    quint8*** m_rows = nullptr;
};

qint32 RequestedColumns(const CRCGroup* group)
{
    return group ? group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;
}

}  // namespace

CZV_PlotGraph2PSurface::CZV_PlotGraph2PSurface()
{
    InitSurfaceProperties();
}

CZV_PlotGraph2PSurface::CZV_PlotGraph2PSurface(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitSurfaceProperties();
}

CZV_PlotGraph2PSurface::~CZV_PlotGraph2PSurface() = default;

void CZV_PlotGraph2PSurface::InitSurfaceProperties()
{
    FirstConstruction().Run([] { zv::ApplyKeyCaptions("QObject", kKeyTexts); });
    ClearProperties();
    AddProperty(kEnableSurfaceKey, 1, 0);
    AddProperty(kSurfaceProbColorKey, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

double CZV_PlotGraph2PSurface::GetCumulativeProbability(double x, double y) const
{
    return zv::surface2p::CumulativeAt(m_grid, m_xOffset + qint32(std::trunc(x)), m_yOffset + qint32(std::trunc(y)));
}

bool CZV_PlotGraph2PSurface::HasSources() const
{
    CZV_CellType* cellType = GetCellType();
    return cellType && cellType->GetTable() && cellType->GetProfiles().size() > 1 && GetGraphWidget();
}

// --- Finish pass ----------------------------------------------------------------------------------

void CZV_PlotGraph2PSurface::FinishData()
{
    if (!GetBoolProperty(kEnableSurfaceKey) || !HasSources())
        return;
    CZV_CellType* cellType = GetCellType();
    const AxisProfiles profiles = FindAxisProfiles(cellType, GetGraphWidget());
    if (!profiles)
        return;
    const qint32 xSurface = profiles.x->GetSmoothSurfaceColumn();
    const qint32 ySurface = profiles.y->GetSmoothSurfaceColumn();
    const qint32 xRange = profiles.x->GetIntegerStateDataColumn();
    const qint32 yRange = profiles.y->GetIntegerStateDataColumn();
    if (xSurface < 0 || ySurface < 0 || xRange < 0 || yRange < 0)
        return;
    LockedDistributions xRows(profiles.x);
    LockedDistributions yRows(profiles.y);
    if (!xRows.rows() || !yRows.rows())
        return;
    CZV_CellTypeTable* table = cellType->GetTable();
    quint8*** stageRows = table->LockData();
    if (!stageRows)
        return;
    m_states = std::max(cellType->GetIntProperty(CZV_CellType::kStateResolutionKey), 0);
    m_computed = false;
    m_grid.Reset(0, 0);
    m_image = QImage();
    m_xOffset = profiles.x->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey);
    m_yOffset = profiles.y->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey);
    const qint32 xBins = profiles.x->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey);
    const qint32 yBins = profiles.y->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey);
    if (xBins <= 0 || yBins <= 0 || !m_grid.Reset(xBins, yBins)) {
        table->UnlockData();
        return;
    }
    const qint32 xColumns = RequestedColumns(profiles.x->GetSmoothParamSurface());
    const qint32 yColumns = RequestedColumns(profiles.y->GetSmoothParamSurface());
    const qint32 states = std::min({m_states, xRows.RowCount(), yRows.RowCount(),
                                    std::min(table->GetAllocatedRows(), table->GetCurrentRows())});
    for (qint32 s = 0; s < states; ++s) {
        const quint8* stageRow = stageRows[s][CZV_CellTypeTable::kZoneIndices];
        const quint32 stage = stageRow ? reinterpret_cast<const quint32*>(stageRow)[1] : 0u;
        const auto* xr = reinterpret_cast<const qint32*>(xRows.rows()[s][xRange]);
        const auto* yr = reinterpret_cast<const qint32*>(yRows.rows()[s][yRange]);
        if (!xr || !yr || xr[1] >= xColumns || yr[1] >= yColumns)
            continue;
        zv::surface2p::AddState(m_grid, reinterpret_cast<const double*>(xRows.rows()[s][xSurface]), xr[0], xr[1],
                                reinterpret_cast<const double*>(yRows.rows()[s][ySurface]), yr[0], yr[1], stage);
    }
    zv::surface2p::Finish(m_grid);
    table->UnlockData();
    m_computed = true;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotGraph2PSurface::Paint(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !GetBoolProperty(kEnableSurfaceKey) || !HasSources() || !canvas ||
        !FindAxisProfiles(GetCellType(), GetGraphWidget()))
        return;
    if (m_grid.IsEmpty())
        FinishData();
    if (m_grid.IsEmpty())
        return;
    // The grid is stretched over the viewport less one pixel each way: narrower or lower than two
    // pixels there is nothing to stretch it over.
    const int w = canvas->width();
    const int h = canvas->height();
    if (w < 2 || h < 2)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::surface2p::Paint(m_grid, GetUIntProperty(kSurfaceProbColorKey), m_image);
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    // The visible range in bins, cut from the grid's picture and stretched bilinearly over the
    // viewport by the painter (no full-size intermediate picture).
    const double lowX = std::floor(x->transformedLow) + m_xOffset;
    const double highX = std::floor(x->transformedHigh) + m_xOffset;
    const double lowY = std::floor(y->transformedLow) + m_yOffset;
    const double highY = std::floor(y->transformedHigh) + m_yOffset;
    const double dpiX = canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetDoubleProperty(zv::canvas::kCanvasYScreenDPIKey);
    painter->save();
    if (dpiX > 0 && dpiY > 0)
        painter->scale(1000.0 / dpiX, 1000.0 / dpiY);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF source(lowX, (m_grid.yBins - 1) - highY, highX - lowX, highY - lowY);
    painter->drawImage(QRectF(0, 0, w - 1, h - 1), m_image, source);
    painter->restore();
}

// --- Modes and changes ------------------------------------------------------------------------------

void CZV_PlotGraph2PSurface::EnterOptimizationMode()
{
    m_savedEnable = GetBoolProperty(kEnableSurfaceKey);
    SetBoolProperty(kEnableSurfaceKey, false, kSilent);
}

void CZV_PlotGraph2PSurface::LeaveOptimizationMode()
{
    SetBoolProperty(kEnableSurfaceKey, m_savedEnable, kSilent);
}

void CZV_PlotGraph2PSurface::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if (!key || (control && control->toInt() == 4) || !graph)
        return;
    const qint32 id = key->toInt();
    if (id == kEnableSurfaceKey)
        m_savedEnable = GetBoolProperty(kEnableSurfaceKey);
    if (id != kEnableSurfaceKey && id != kSurfaceProbColorKey)
        return;
    if (!m_computed)
        FinishData();
    CGraphWidget::InvalidatePlots(graph);
}

void CZV_PlotGraph2PSurface::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner()) {
        m_model.Set(zv::plots2p::RequestModelDocument(this));
        zv::plots2p::AddPreferences(this, {kSurfaceProbColorKey}, QStringLiteral("Surface"));
    }
    CZV_ParamPlot::CreateAllCommunications();
    if (GetBoolProperty(kEnableSurfaceKey))
        FinishData();
}

QString CZV_PlotGraph2PSurface::GetDescription()
{
    return QObject::tr("This set of properties appears on the Surface tab in the dialog           used for editing a 2P "
                       "Histogram. You can view and edit these properties by           double-clicking a histogram or "
                       "by right-clicking a histogram and choosing Edit Graphics.");
}

QString CZV_PlotGraph2PSurface::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PSurface");
}
