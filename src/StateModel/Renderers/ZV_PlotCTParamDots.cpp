// The event dots: keys, the three data passes (sets by identifier, counting and sampling, spread
// and order) and the paint with its occupancy grid and the surface's probability filter.

#include "StateModel/Renderers/ZV_PlotCTParamDots.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/DotSampling.h"
#include "StateModel/Renderers/DotLayerOptimisation.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotCTParamSurface.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

ZV_REGISTER_CLASS(CZV_PlotCTParamDots, CZV_ParamPlot);

using Dots = CZV_PlotCTParamDots;
ZV_REGISTER_PROPERTY_KEY(Dots::kEnableDotsKey, "PlotCTParamEnableDots", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Dots::kAutoDotSizeKey, "PlotCTParamAutoDotSize", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Dots::kDotSizeKey, "PlotCTParamDotSize", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowAllDotsKey, "PlotCTParamShowAllDots", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kDesiredDotNumberKey, "PlotCTParamDesiredDotNumber", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowOtherCellTypesKey, "PlotCTParamShowOtherCellTypes", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Dots::kAutoZoomKey, "PlotCTAutoZoom", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowWasteKey, "PlotCTParamShowWaste", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kProbabilityOfInclusionKey, "PlotCTProbabilityOfInclusion", PropertyType::Real, 0.05);
ZV_REGISTER_PROPERTY_KEY(Dots::kProbHeatMapKey, "PlotCTProbHeatMap", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kStabilityAnalysisKey, "PlotCTStabilityAnalysis", PropertyType::Switch, false);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Dots::kEnableDotsKey, QT_TRANSLATE_NOOP("QObject", "Enable Dots"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable or disable showing dots."), true},
    {Dots::kAutoDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Auto Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Check to have the system try to find the best size of the dots."), true},
    {Dots::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate dot size."), true},
    {Dots::kShowAllDotsKey, QT_TRANSLATE_NOOP("QObject", "Show All Dots"),
     QT_TRANSLATE_NOOP("QObject", "Check to show all the dots in the listmode buffer."), true},
    {Dots::kDesiredDotNumberKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Enter the specific number of dots for this cell type to display."), true},
    {Dots::kShowOtherCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Types"),
     QT_TRANSLATE_NOOP("QObject", "Choose which other cell types to show."), true},
    {Dots::kAutoZoomKey, QT_TRANSLATE_NOOP("QObject", "Auto Zoom"),
     QT_TRANSLATE_NOOP("QObject", "Check to automatically zoom in an area with data."), true},
    {Dots::kShowWasteKey, QT_TRANSLATE_NOOP("QObject", "Unclassified"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the unclassified events."), true},
    {Dots::kProbabilityOfInclusionKey, QT_TRANSLATE_NOOP("QObject", "Probability of inclusion"),
     QT_TRANSLATE_NOOP("QObject", "Enter 1.0 for all dots, 0.05 for outermost 5% of dots."), true},
    {Dots::kProbHeatMapKey, QT_TRANSLATE_NOOP("QObject", "Show Heat Map"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the dot colors as a probability-based heat map."), true},
    {Dots::kStabilityAnalysisKey, QT_TRANSLATE_NOOP("QObject", "Stability Analysis"),
     QT_TRANSLATE_NOOP("QObject",
                       "Check to put the graphic into a state conducive to assessing the stability of the acquisition."),
     true},
};

// The options the optimisation mode keeps and sets.
zv::dots::DotOptionKeys OptimisationKeys()
{
    using Dots = CZV_PlotCTParamDots;
    return {Dots::kDotSizeKey,  Dots::kAutoDotSizeKey, Dots::kShowAllDotsKey, Dots::kDesiredDotNumberKey,
            Dots::kShowWasteKey, Dots::kShowOtherCellTypesKey};
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// The changes that run the plot's own passes again.
constexpr qint32 kRefreshingKeys[] = {Dots::kEnableDotsKey,        Dots::kAutoDotSizeKey,   Dots::kDotSizeKey,
                                      Dots::kShowAllDotsKey,       Dots::kDesiredDotNumberKey,
                                      Dots::kShowOtherCellTypesKey, Dots::kShowWasteKey,    Dots::kAutoZoomKey,
                                      Dots::kProbHeatMapKey,       Dots::kStabilityAnalysisKey};

}  // namespace

CZV_PlotCTParamDots::CZV_PlotCTParamDots()
{
    ResetMembers();
}

CZV_PlotCTParamDots::CZV_PlotCTParamDots(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    ResetMembers();
}

CZV_PlotCTParamDots::~CZV_PlotCTParamDots() = default;

void CZV_PlotCTParamDots::ResetMembers()
{
    InitDotsProperties();
    m_model.Set(nullptr);
    m_sets.clear();
    m_otherCellTypes = 0;
    m_prepared = false;
    m_dataReady = false;
    m_showUnclassified = false;
    m_packet = nullptr;
    m_desiredDotNumber = 10000;
    m_columns = {};
    m_ownCellTypeId = 0;
    m_layer = QImage();
    m_occupancy.clear();
    m_drawnDots = 0;
    m_densityReady = false;
    m_heatGridPrepared = false;
    m_savedOptions = {};
    m_xSource = m_ySource = nullptr;
    m_gridRangeStamps[0] = m_gridRangeStamps[1] = 0;
    m_request = {};
}

void CZV_PlotCTParamDots::InitDotsProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetRealLimits(kDotSizeKey, 0, 10, 2, false);
        zv::renderers::SetIntLimits(kDesiredDotNumberKey, 0, 2147483647);
        zv::renderers::SetRealLimits(kProbabilityOfInclusionKey, 0, 1, 2, false);
        zv::renderers::SetChoices(kShowOtherCellTypesKey, {QObject::tr("None"), QObject::tr("Show All")});
    });
    ClearProperties();
    for (const qint32 key : {kEnableDotsKey, kAutoDotSizeKey, kDotSizeKey, kShowAllDotsKey, kDesiredDotNumberKey,
                             kAutoZoomKey, kProbabilityOfInclusionKey, kProbHeatMapKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Other Dots"));
    m_otherCellTypesItem = AddProperty(kShowOtherCellTypesKey, 1, 0);
    if (m_otherCellTypesItem)
        m_otherCellTypesItem->SetEditor(new CPropertyStringComboBoxEditor(CellTypeChoices(), false, true));
    AddProperty(kShowWasteKey, 1, 0);
    SetDoubleProperty(kDotSizeKey, 1.0, kNotifyLoaded);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeMap* CZV_PlotCTParamDots::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

QStringList CZV_PlotCTParamDots::CellTypeChoices() const
{
    QStringList choices = {QObject::tr("None"), QObject::tr("Show All")};
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (list)
        for (qint32 i = 0; i < list->GetChildCount(); ++i)
            choices << list->GetChildAt(i)->GetStringProperty(kUserNameKey);
    return choices;
}

CZV_PlotCTParamDots::DotSet* CZV_PlotCTParamDots::SetOf(qint32 id)
{
    for (DotSet& set : m_sets)
        if (set.cellTypeId == id)
            return &set;
    return nullptr;
}

bool CZV_PlotCTParamDots::ShowsUnclassified() const
{
    return m_showUnclassified;
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotCTParamDots::PrepareData()
{
    m_dataReady = false;
    m_prepared = false;
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (!list)
        return;
    CZV_ParamPlot::PrepareData();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    m_ownCellTypeId = list->IndexOfChild(cellType) + 1;
    if (m_ownCellTypeId <= 0)
        return;
    m_otherCellTypes = GetIntProperty(kShowOtherCellTypesKey);
    m_showUnclassified = GetBoolProperty(kShowWasteKey) || !model->GetAnalysisCellTypes().contains(cellType);
    const qint32 count = list->GetChildCount();
    if (qint32(m_sets.size()) != count + 1) {
        m_sets.clear();
        m_sets.resize(size_t(count) + 1);
    }
    for (qint32 i = 0; i <= count; ++i) {
        DotSet& set = m_sets[size_t(i)];
        set.eventCount = 0;
        set.cellTypeId = i;
        set.dots.clear();
        set.minState = 100;
        set.maxState = 0;
        set.minValue = 100;
        set.maxValue = 0;
        set.included = (i == 0 && m_showUnclassified) || i == m_ownCellTypeId || m_otherCellTypes == 1 ||
                       m_otherCellTypes == i + 1;
    }
    if (!GetBoolProperty(kEnableDotsKey))
        return;
    m_packet = model->GetCurrentPacket();
    if (!m_packet)
        return;
    m_desiredDotNumber = GetIntProperty(kDesiredDotNumberKey);
    CRCGroup* transformed = m_packet->GetTransformed();
    if (!transformed)
        return;
    m_columns = FindEventColumns(m_packet, -1);
    if (m_columns.state < 0 || m_columns.id < 0 || m_columns.zoneColor < 0 || m_columns.zoneId < 0)
        return;
    CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
    CZV_CellTypeParameter* profile = GetProfile();
    if (profiles && profiles->GetChildCount() > 0 && GetGraphWidget()) {
        const QString axisName = GetGraphWidget()->GetStringProperty(CGraphWidget::kYAxisNameKey);
        if (auto* named = dynamic_cast<CZV_CellTypeParameter*>(profiles->FindParameter(axisName)))
            profile = named;
    }
    m_columns.value = profile ? profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) : -1;
    if (m_columns.value < 0)
        return;
    // The heat map's grid is sized (and zeroed) only for a pass that makes the heat map: no other
    // pass counts into it, smooths it or paints from it, and the next sizing zeroes what it holds.
    m_heatGridPrepared = GetBoolProperty(kProbHeatMapKey);
    if (m_heatGridPrepared)
        m_density.SetGridSize(100, 100);
    m_density.SetMode(CBivariateSmoothing::ProbabilityMode);
    m_density.SetXStandardDeviation(1.5);
    m_density.SetYStandardDeviation(1.5);
    m_density.SetXCutOff(3.0);
    m_density.SetYCutOff(3.0);
    m_densityReady = false;
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        // The third scale range of both canvas transforms is the heat map's grid.  Setting ends a
        // transform already stores, when neither key announces its sets, does nothing: while a
        // transform shows the value stamp it had right after the last sets, it stores those ends.
        const qint32 keys[] = {CSmartTransform::kLowScaleRange3Key, CSmartTransform::kHighScaleRange3Key};
        quint64* stamp = m_gridRangeStamps;
        for (CSmartTransform* t : {&canvas->GetXTransform(), &canvas->GetYTransform()}) {
            if (t->GetValueStamp() != *stamp || t->IsNotifying(keys[0]) || t->IsNotifying(keys[1])) {
                t->SetDoubleProperty(keys[0], 0.0, kNotifyWhenKeyNotifies);
                t->SetDoubleProperty(keys[1], 99.0, kNotifyWhenKeyNotifies);
                *stamp = t->GetValueStamp();
            }
            t->UpdateTransformation();
            ++stamp;
        }
    }
    m_prepared = true;
    m_request = EventRequest();
    SharedEventPass().Request(this, m_request);
}

bool CZV_PlotCTParamDots::CopyCanvasTransforms()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return false;
    const CSmartTransform& x = canvas->GetXTransform();
    const CSmartTransform& y = canvas->GetYTransform();
    // With both transforms as they were at the last copy, an acquisition gives that copy again.
    const auto unchanged = [](const CSmartTransform& t, const CSmartTransform* source, quint64 stamp) {
        return &t == source && t.AcquiresAsAt(stamp);
    };
    if (unchanged(x, m_xSource, m_xStamp) && unchanged(y, m_ySource, m_yStamp))
        return true;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return false;
    m_x = *transforms.x;
    m_y = *transforms.y;
    m_xSource = &x;
    m_ySource = &y;
    m_xStamp = x.GetValueStamp();
    m_yStamp = y.GetValueStamp();
    return true;
}

zv::profile::EventPassRequest CZV_PlotCTParamDots::EventRequest() const
{
    zv::profile::EventPassRequest request;
    request.ids.resize(m_sets.size());
    const bool sampled = !GetBoolProperty(kShowAllDotsKey);
    const bool heatMap = GetBoolProperty(kProbHeatMapKey);
    const bool autoZoom = GetBoolProperty(kAutoZoomKey);
    for (const DotSet& set : m_sets) {
        if (set.cellTypeId < 0 || set.cellTypeId >= qint32(request.ids.size()) || !set.included)
            continue;
        zv::profile::IdentifierRequest& want = request.ids[size_t(set.cellTypeId)];
        want.collect = true;
        want.wanted = sampled ? std::max(m_desiredDotNumber, 0) : -1;
        want.heatGrid = heatMap && set.cellTypeId == m_ownCellTypeId;
        // The bounds serve the auto zoom alone.
        want.bounds = autoZoom;
    }
    request.stability = GetBoolProperty(kStabilityAnalysisKey);
    return request;
}

void CZV_PlotCTParamDots::AccumulateEvents()
{
    if (!m_prepared || !m_packet || !GetGraphWidget() || !GetPlotsWidget())
        return;
    if (m_packet->GetUsedRows() <= 0)
        return;
    if (!CopyCanvasTransforms())
        return;
    if (!m_packet->LockData())
        return;
    // The counting, bounds, sampling and heat-map cells come from the pass the graph's layers share.
    const std::vector<zv::profile::IdentifierResult>& results =
        SharedEventPass().Results(this, LockedEventSource(m_packet, m_columns), m_request, &m_x, &m_y);
    for (DotSet& set : m_sets) {
        if (set.cellTypeId < 0 || set.cellTypeId >= qint32(results.size()))
            continue;
        const zv::profile::IdentifierResult& result = results[size_t(set.cellTypeId)];
        set.eventCount = qint32(result.eventCount);
        if (!set.included)
            continue;
        set.minState = result.minState;
        set.maxState = result.maxState;
        set.minValue = result.minValue;
        set.maxValue = result.maxValue;
        set.dots = result.dots;
        for (size_t cell = 0; cell < result.heatCounts.size(); ++cell)
            if (result.heatCounts[cell] > 0)
                m_density.AddToCell(int(cell % zv::profile::kGridSize), int(cell / zv::profile::kGridSize),
                                    double(result.heatCounts[cell]));
    }
    m_packet->UnlockData();
}

void CZV_PlotCTParamDots::FinishData()
{
    if (!m_prepared)
        return;
    if (!GetBoolProperty(kStabilityAnalysisKey)) {
        if (DotSet* unclassified = SetOf(0)) {
            const qint32 n = qint32(unclassified->dots.size());
            for (qint32 i = 0; i < n; ++i)
                unclassified->dots[size_t(i)].state = float(i) * 100.0f / float(n);
        }
    }
    std::stable_sort(m_sets.begin(), m_sets.end(),
                     [](const DotSet& a, const DotSet& b) { return a.eventCount > b.eventCount; });
    const auto unclassified = std::find_if(m_sets.begin(), m_sets.end(), [](const DotSet& s) { return s.cellTypeId == 0; });
    if (unclassified != m_sets.end())
        std::rotate(m_sets.begin(), unclassified, unclassified + 1);
    const qint32 own = m_ownCellTypeId;
    const auto mine = std::find_if(m_sets.begin(), m_sets.end(), [own](const DotSet& s) { return s.cellTypeId == own; });
    if (mine != m_sets.end())
        std::rotate(mine, mine + 1, m_sets.end());
    if (m_heatGridPrepared && GetBoolProperty(kProbHeatMapKey))
        m_densityReady = m_density.Smooth() == 0;
    CPlotsWidget* canvas = GetPlotsWidget();
    if (GetBoolProperty(kAutoZoomKey) && !m_sets.empty() && canvas) {
        float minState = 100, maxState = 0, minValue = 100, maxValue = 0;
        for (const DotSet& set : m_sets) {
            minState = std::min(minState, float(set.minState));
            maxState = std::max(maxState, float(set.maxState));
            minValue = std::min(minValue, float(set.minValue));
            maxValue = std::max(maxValue, float(set.maxValue));
        }
        if (maxState - minState > 0 && maxValue - minValue > 0 && canvas->width() > 1) {
            CZV_AcquiredTransforms transforms(this);
            if (transforms) {
                const int left = int(transforms.x->LinearToScale(minState));
                int right = int(transforms.x->LinearToScale(maxState));
                const int top = int(transforms.y->TransformedToScale(maxValue));
                int bottom = int(transforms.y->TransformedToScale(minValue));
                if (right <= left)
                    right = left + 1;
                if (bottom <= top)
                    bottom = top + 1;
                canvas->ZoomToArea(QRect(QPoint(left, top), QPoint(right, bottom)));
            }
        }
    }
    m_dataReady = true;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotCTParamDots::Paint(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !GetBoolProperty(kEnableDotsKey) || !m_dataReady || !GetProfile() || !GetCellType() || !canvas)
        return;
    const bool heatMap = GetBoolProperty(kProbHeatMapKey);
    if (heatMap && !m_densityReady)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CZV_PlotCTParamSurface* surface = nullptr;
    if (CSmartObject* parent = GetParentObject())
        for (qint32 i = 0; i < parent->GetChildCount() && !surface; ++i)
            surface = dynamic_cast<CZV_PlotCTParamSurface*>(parent->GetChildAt(i));
    const bool probabilityMode =
        surface && surface->IsReady() && surface->GetBoolProperty(CZV_PlotCTParamSurface::kEnableSurfaceKey);
    const double inclusion = GetClampedDouble(kProbabilityOfInclusionKey);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const int width = int(x->highScale - x->lowScale + 1);
    const int height = int(y->lowScale - y->highScale + 1);
    int diameter = 0;
    if (GetBoolProperty(kAutoDotSizeKey)) {
        diameter = zv::dots::AutoDotDiameter(width, height);
        SetDoubleProperty(kDotSizeKey, diameter / kUnitsPerPoint, kNotifyPartnersOnly);
    } else {
        diameter = PointsToUnits(GetClampedDouble(kDotSizeKey));
    }
    const int cells = std::max(width, 0) * std::max(height, 0);
    m_occupancy.assign(size_t(cells), -1);
    // The dots are stamped into the layer's own image of the canvas's pixels from one dot mask,
    // then that image is drawn on whatever painter is given (screen, image, print).
    if (m_layer.size() != QSize(std::max(width, 1), std::max(height, 1)))
        m_layer = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
    const double unitsPerPixel = width > 1 ? (x->highScale2 - x->lowScale2) / double(width) : 1.0;
    const std::vector<zv::dots::DotRun> runs =
        zv::dots::DotRuns(zv::dots::DotMask(diameter > 0 ? diameter / unitsPerPixel : 0.0));
    const zv::dots::DotCanvas layer(m_layer);
    m_drawnDots = 0;
    const qint32 others = GetIntProperty(kShowOtherCellTypesKey);
    // The states' pixel columns by the transformation's plain map where its type has one (the same
    // numbers as LinearToScale gives), else by its own call.
    CTransformation::LinearScaleMap xMap;
    const bool xLinear = x->LinearScale(xMap, 1);
    const auto column = [&](float state) {
        if (!xLinear)
            return x->LinearToScale(state);
        return xMap.quotientIsValue ? xMap.OfFloat<true>(state) : xMap.OfFloat<false>(state);
    };
    for (const DotSet& set : m_sets) {
        if (set.dots.empty())
            continue;
        const qint32 s = set.dots.front().cellTypeId;
        const bool shown = (s == 0 && m_showUnclassified) || s == m_ownCellTypeId ||
                           (s > 0 && others > 0 && (others == 1 || others == s + 1));
        if (!shown)
            continue;
        for (const Dot& dot : set.dots) {
            const int px = int(column(dot.state));
            const int py = int(y->TransformedToScale(dot.value));
            const bool inside = px >= 0 && py >= 0 && px < width && py < height;
            const size_t cell = inside ? size_t(py) * size_t(width) + size_t(px) : 0;
            bool draw = inside && m_occupancy[cell] != s;
            if (probabilityMode && inclusion != 1.0)
                draw = 1.0 - surface->GetInclusionProbability(qint32(dot.state), dot.value) <= inclusion;
            if (!draw)
                continue;
            QRgb colour = dot.color | 0xFF000000u;
            if (heatMap && s == m_ownCellTypeId)
                colour = m_density.GetImageValue(x->LinearToScale3(dot.state), y->TransformedToScale3(dot.value));
            zv::dots::StampRuns(layer, px, py, runs, colour | 0xFF000000u);
            ++m_drawnDots;
            if (inside)
                m_occupancy[cell] = s;
        }
    }
    painter->drawImage(QRectF(x->lowScale2, y->highScale2, x->highScale2 - x->lowScale2, y->lowScale2 - y->highScale2),
                       m_layer);
    painter->restore();
    QGuiApplication::restoreOverrideCursor();
}

// --- Modes and changes ------------------------------------------------------------------------------

void CZV_PlotCTParamDots::EnterOptimizationMode()
{
    m_savedOptions = zv::dots::EnterDotOptimisation(*this, OptimisationKeys(), 1.0);
}

void CZV_PlotCTParamDots::LeaveOptimizationMode()
{
    zv::dots::LeaveDotOptimisation(*this, OptimisationKeys(), m_savedOptions);
}

void CZV_PlotCTParamDots::OnPropertyChanged(CDataTransfer* packet)
{
    const qint32 id = ChangedKey(packet);
    if (!id || IsLoadedChange(packet) || !GetGraphWidget())
        return;
    if (std::find(std::begin(kRefreshingKeys), std::end(kRefreshingKeys), id) == std::end(kRefreshingKeys))
        return;
    if (id == kDotSizeKey)
        SetBoolProperty(kAutoDotSizeKey, false, kSilent);
    if (id == kAutoZoomKey && !GetBoolProperty(kAutoZoomKey)) {
        if (CPlotsWidget* canvas = GetPlotsWidget()) {
            canvas->ResetZoom();
            canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey),
                                   kNotifyWhenKeyNotifies);
        }
    }
    PrepareData();
    AccumulateEvents();
    FinishData();
    InvalidateGraph();
}

void CZV_PlotCTParamDots::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner()) {
        m_model.Set(RequestModelDocument());
        AddExpressionProfilePreference(kAutoDotSizeKey, QStringLiteral("Dots"));
        for (const qint32 key : {kDotSizeKey, kDesiredDotNumberKey, kShowWasteKey, kAutoZoomKey})
            AddExpressionProfilePreference(key);
    }
    CZV_ParamPlot::CreateAllCommunications();
}

void CZV_PlotCTParamDots::PrepareForEdit()
{
    if (m_otherCellTypesItem)
        if (auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(m_otherCellTypesItem->GetEditor()))
            editor->SetItems(CellTypeChoices(), {});
    CZV_ParamPlot::PrepareForEdit();
}

QString CZV_PlotCTParamDots::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Expression Profiles.            It "
                       "configures the display of dots.");
}

QString CZV_PlotCTParamDots::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamDots");
}
