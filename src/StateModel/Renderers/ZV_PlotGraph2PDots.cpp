// The two-parameter event dots: keys, the three data passes (populations by identifier, counting
// and gathering the kept dots, drawing order, heat map and zoom) and the stamped paint.

#include "StateModel/Renderers/ZV_PlotGraph2PDots.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ContourLevels.h"
#include "StateModel/Renderers/DotLayerOptimisation.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotGraph2PModelLink.h"
#include "StateModel/Renderers/ZV_PlotGraph2PSurface.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

ZV_REGISTER_CLASS(CZV_PlotGraph2PDots, CZV_ParamPlot);

using Dots = CZV_PlotGraph2PDots;
ZV_REGISTER_PROPERTY_KEY(Dots::kEnableDotsKey, "PlotEnableDots", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Dots::kAutoDotSizeKey, "PlotAutoDotSize", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Dots::kDotSizeKey, "PlotDotSize", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowAllDotsKey, "PlotShowAllDots", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kDesiredDotNumberKey, "PlotDesiredDotNumber", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(Dots::kAutoZoomKey, "PlotAutoZoom", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kProbabilityOfInclusionKey, "PlotCTProbabilityOfInclusion", PropertyType::Real, 0.05);
ZV_REGISTER_PROPERTY_KEY(Dots::kProbHeatMapKey, "PlotProbHeatMap", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowOtherCellTypesKey, "PlotShowOtherCellTypes", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowWasteKey, "PlotShowWaste", PropertyType::Switch, true);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Dots::kEnableDotsKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable or disable showing any dots."), true},
    {Dots::kAutoDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Auto Size"),
     QT_TRANSLATE_NOOP("QObject", "Check to have the system try to find the best size of the dots."), true},
    {Dots::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate dot size in points."), true},
    {Dots::kShowAllDotsKey, QT_TRANSLATE_NOOP("QObject", "Show All Dots"),
     QT_TRANSLATE_NOOP("QObject", "Check to show all dots."), true},
    {Dots::kDesiredDotNumberKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Enter the specific number of this celltype's dots to display."), true},
    {Dots::kAutoZoomKey, QT_TRANSLATE_NOOP("QObject", "Auto Zoom"),
     QT_TRANSLATE_NOOP("QObject", "Check to automatically zoom in an area with data."), true},
    {Dots::kProbabilityOfInclusionKey, QT_TRANSLATE_NOOP("QObject", "Surface Outliers"),
     QT_TRANSLATE_NOOP("QObject", "Enter 1.0 for all dots, 0.05 for outermost 5% of dots."), true},
    {Dots::kProbHeatMapKey, QT_TRANSLATE_NOOP("QObject", "Heat Map"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the dot colors as a probability-based heat map."), true},
    {Dots::kShowOtherCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Types"),
     QT_TRANSLATE_NOOP("QObject", "Choose which other CellTypes to show."), true},
    {Dots::kShowWasteKey, QT_TRANSLATE_NOOP("QObject", "Unclassified"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the unclassified events."), true},
};

// The options the optimisation mode keeps and sets.
zv::dots::DotOptionKeys OptimisationKeys()
{
    using Dots = CZV_PlotGraph2PDots;
    return {Dots::kDotSizeKey,  Dots::kAutoDotSizeKey, Dots::kShowAllDotsKey, Dots::kDesiredDotNumberKey,
            Dots::kShowWasteKey, Dots::kShowOtherCellTypesKey};
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// The changes that run the plot's own passes again.
constexpr qint32 kRefreshingKeys[] = {Dots::kEnableDotsKey,    Dots::kAutoDotSizeKey,      Dots::kDotSizeKey,
                                      Dots::kShowAllDotsKey,   Dots::kDesiredDotNumberKey, Dots::kShowOtherCellTypesKey,
                                      Dots::kShowWasteKey,     Dots::kAutoZoomKey,         Dots::kProbHeatMapKey};

// The dots' request of the shared event pass: every population counted; each shown one collected
// (its bounds, its dots thinned to the desired number unless all are shown, its heat-map cells
// when the heat map is on), its two values read as the transformed values they are.
zv::profile::EventPassRequest DotsPassRequest(const std::vector<CZV_PlotGraph2PDots::DotPopulation>& populations,
                                              qint32 desired, bool keepAll, bool heatMap)
{
    zv::profile::EventPassRequest request;
    request.transformedStates = true;
    request.ids.resize(populations.size());
    for (const CZV_PlotGraph2PDots::DotPopulation& population : populations) {
        if (!population.shown || population.id < 0 || population.id >= qint32(request.ids.size()))
            continue;
        zv::profile::IdentifierRequest& want = request.ids[size_t(population.id)];
        want.collect = true;
        want.wanted = keepAll ? -1 : std::max(desired, 0);
        want.bounds = true;
        want.heatGrid = heatMap;
    }
    return request;
}

}  // namespace

CZV_PlotGraph2PDots::CZV_PlotGraph2PDots()
{
    InitDotsProperties();
}

CZV_PlotGraph2PDots::CZV_PlotGraph2PDots(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitDotsProperties();
}

CZV_PlotGraph2PDots::~CZV_PlotGraph2PDots() = default;

void CZV_PlotGraph2PDots::InitDotsProperties()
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
    zv::renderers::AddHeading(this, QObject::tr("Other Populations"));
    m_otherCellTypesItem = AddProperty(kShowOtherCellTypesKey, 1, 0);
    if (m_otherCellTypesItem)
        m_otherCellTypesItem->SetEditor(new CPropertyStringComboBoxEditor(CellTypeChoices(), false, true));
    AddProperty(kShowWasteKey, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeMap* CZV_PlotGraph2PDots::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

QStringList CZV_PlotGraph2PDots::CellTypeChoices() const
{
    return zv::plots2p::CellTypeListChoices(GetModel());
}

const CZV_PlotGraph2PDots::DotPopulation* CZV_PlotGraph2PDots::FindPopulation(qint32 id) const
{
    for (const DotPopulation& population : m_populations)
        if (population.id == id)
            return &population;
    return nullptr;
}

bool CZV_PlotGraph2PDots::IsDrawn(qint32 id) const
{
    const qint32 others = GetIntProperty(kShowOtherCellTypesKey);
    return (id == 0 && GetBoolProperty(kShowWasteKey)) || id == m_ownId ||
           (id > 0 && (others == 1 || others == id + 1));
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotGraph2PDots::PrepareData()
{
    CZV_ParamPlot::PrepareData();
    m_ready = false;
    m_prepared = false;
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    CZV_CellType* cellType = GetCellType();
    if (!list || !cellType)
        return;
    m_ownId = list->IndexOfChild(cellType) + 1;
    const qint32 others = GetIntProperty(kShowOtherCellTypesKey);
    const bool waste = GetBoolProperty(kShowWasteKey);
    const qint32 count = list->GetChildCount();
    if (qint32(m_populations.size()) != count + 1) {
        m_populations.clear();
        m_populations.resize(size_t(count) + 1);
    }
    for (qint32 i = 0; i <= count; ++i) {
        DotPopulation& population = m_populations[size_t(i)];
        population.eventCount = 0;
        population.id = i;
        population.dots.clear();
        population.shown = (i == 0 && waste) || i == m_ownId || others == 1 || others == i + 1;
        population.minX = 100;
        population.maxX = 0;
        population.minY = 100;
        population.maxY = 0;
    }
    if (!GetBoolProperty(kEnableDotsKey))
        return;
    m_packet = model->GetCurrentPacket();
    CRCGroup* transformed = m_packet ? m_packet->GetTransformed() : nullptr;
    if (!transformed)
        return;
    m_desiredDotNumber = GetIntProperty(kDesiredDotNumberKey);
    m_idColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    m_colorColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone Colors"));
    m_zoneColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    if (m_idColumn < 0 || m_colorColumn < 0 || m_zoneColumn < 0)
        return;
    CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
    CSmartObject* graph = GetGraphWidget();
    if (!profiles || profiles->GetChildCount() <= 1 || !graph)
        return;
    auto* xProfile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(graph->GetStringProperty(CGraphWidget::kXAxisNameKey)));
    auto* yProfile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(graph->GetStringProperty(CGraphWidget::kYAxisNameKey)));
    m_xColumn = xProfile ? xProfile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) : -1;
    m_yColumn = yProfile ? yProfile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey) : -1;
    if (m_xColumn < 0 || m_yColumn < 0)
        return;
    m_density.SetMode(CBivariateSmoothing::ProbabilityMode);
    m_density.SetGridSize(100, 100);
    m_density.SetXStandardDeviation(1.5);
    m_density.SetYStandardDeviation(1.5);
    m_density.SetXCutOff(3.0);
    m_density.SetYCutOff(3.0);
    m_densityReady = false;
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        SetScaleRange3(canvas->GetXTransform(), 0, 99);
        SetScaleRange3(canvas->GetYTransform(), 0, 99);
    }
    m_prepared = true;
    SharedEventPass().Request(this, DotsPassRequest(m_populations, m_desiredDotNumber, GetBoolProperty(kShowAllDotsKey),
                                                    GetBoolProperty(kProbHeatMapKey)));
}

void CZV_PlotGraph2PDots::AccumulateEvents()
{
    if (!m_prepared || !m_packet || !GetGraphWidget() || !GetPlotsWidget())
        return;
    const qint32 rows = m_packet->GetUsedRows();
    if (rows <= 0)
        return;
    if (!m_packet->LockData())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms) {
        m_packet->UnlockData();
        return;
    }
    // The counts of every population, and of each shown one its bounds, its sampled dots and
    // (for the heat map) its cells, from the event pass the graph's layers share.
    const zv::profile::EventPassRequest request =
        DotsPassRequest(m_populations, m_desiredDotNumber, GetBoolProperty(kShowAllDotsKey),
                        GetBoolProperty(kProbHeatMapKey));
    const std::vector<zv::profile::IdentifierResult>& results = SharedEventPass().Results(
        this, LockedEventSource(m_packet, zv::plots2p::EventPassColumns(m_idColumn, m_xColumn, m_yColumn, m_colorColumn, m_zoneColumn)),
        request, transforms.x, transforms.y);
    for (DotPopulation& population : m_populations) {
        if (population.id < 0 || population.id >= qint32(results.size()))
            continue;
        const zv::profile::IdentifierResult& result = results[size_t(population.id)];
        population.eventCount = qint32(result.eventCount);
        if (!population.shown)
            continue;
        population.minX = result.minState;
        population.maxX = result.maxState;
        population.minY = result.minValue;
        population.maxY = result.maxValue;
        population.dots.reserve(result.dots.size());
        for (const zv::profile::EventDot& dot : result.dots)
            population.dots.push_back({dot.state, dot.value, dot.color, dot.cellTypeId});
        for (size_t cell = 0; cell < result.heatCounts.size(); ++cell)
            if (result.heatCounts[cell] > 0)
                m_density.AddToCell(int(cell % zv::profile::kGridSize), int(cell / zv::profile::kGridSize),
                                    double(result.heatCounts[cell]));
    }
    m_packet->UnlockData();
}

void CZV_PlotGraph2PDots::FinishData()
{
    if (!m_prepared)
        return;
    std::stable_sort(m_populations.begin(), m_populations.end(),
                     [](const DotPopulation& a, const DotPopulation& b) { return a.eventCount > b.eventCount; });
    const auto waste =
        std::find_if(m_populations.begin(), m_populations.end(), [](const DotPopulation& p) { return p.id == 0; });
    if (waste != m_populations.end())
        std::rotate(m_populations.begin(), waste, waste + 1);
    const qint32 own = m_ownId;
    const auto mine =
        std::find_if(m_populations.begin(), m_populations.end(), [own](const DotPopulation& p) { return p.id == own; });
    if (mine != m_populations.end())
        std::rotate(mine, mine + 1, m_populations.end());
    if (GetBoolProperty(kProbHeatMapKey))
        m_densityReady = m_density.Smooth() == 0 && m_density.GetImage();
    if (GetBoolProperty(kAutoZoomKey))
        ZoomToData();
    m_ready = true;
}

void CZV_PlotGraph2PDots::ZoomToData()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas || m_populations.empty() || canvas->width() <= 1 || canvas->height() <= 1)
        return;
    float minX = 100, maxX = 0, minY = 100, maxY = 0;
    for (const DotPopulation& population : m_populations) {
        minX = std::min(minX, float(population.minX));
        maxX = std::max(maxX, float(population.maxX));
        minY = std::min(minY, float(population.minY));
        maxY = std::max(maxY, float(population.maxY));
    }
    if (!(minX < maxX) || !(minY < maxY))
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const double lowX = std::max(double(minX), x->transformedMin);
    const double highX = std::min(double(maxX), x->maxTransform);
    const double lowY = std::max(double(minY), y->transformedMin);
    const double highY = std::min(double(maxY), y->maxTransform);
    const double left = x->TransformedToScale(lowX);
    const double right = x->TransformedToScale(highX);
    const double top = y->TransformedToScale(highY);
    const double bottom = y->TransformedToScale(lowY);
    double width = right - left;
    double height = bottom - top;
    if (!(width > 0))
        width = 1;
    if (!(height > 0))
        height = 1;
    const double l = std::round(left);
    const double t = std::round(top);
    canvas->ZoomToArea(QRect(int(l), int(t), int(std::round(width + (left - l) / 2)),
                             int(std::round(height + (top - t) / 2))));
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotGraph2PDots::Paint(QPainter* painter)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !GetBoolProperty(kEnableDotsKey) || !m_ready || !GetGraphWidget() || !canvas)
        return;
    const bool heatMap = GetBoolProperty(kProbHeatMapKey);
    if (heatMap && !m_densityReady)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const CZV_PlotGraph2PSurface* surface = nullptr;
    if (CSmartObject* parent = GetParentObject())
        for (qint32 i = 0; i < parent->GetChildCount() && !surface; ++i)
            surface = dynamic_cast<const CZV_PlotGraph2PSurface*>(parent->GetChildAt(i));
    const bool surfaceFilter =
        surface && surface->IsComputed() && surface->GetBoolProperty(CZV_PlotGraph2PSurface::kEnableSurfaceKey);
    const double inclusion = GetClampedDouble(kProbabilityOfInclusionKey);
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const double w = x->highScale - x->lowScale + 1;
    const double h = y->lowScale - y->highScale + 1;
    double diameter = 0;
    if (GetBoolProperty(kAutoDotSizeKey)) {
        diameter = zv::dots2p::AutoDotDiameter(w, h);
        SetDoubleProperty(kDotSizeKey, diameter / kUnitsPerPoint, kNotifyPartnersOnly);
    } else {
        diameter = GetClampedDouble(kDotSizeKey) * kUnitsPerPoint;
    }
    const double dpiX = canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetDoubleProperty(zv::canvas::kCanvasYScreenDPIKey);
    const double pixelsPerUnit = dpiX > 0 && dpiY > 0 ? std::sqrt(dpiX * dpiY) / 1000.0 : 0.096;
    m_layer.Reset(int(std::lround(w)), int(std::lround(h)), diameter > 0 ? diameter * pixelsPerUnit : 0);
    const QImage* densityImage = heatMap ? m_density.GetImage() : nullptr;
    m_drawn = 0;
    for (const DotPopulation& population : m_populations) {
        if (population.dots.empty() || !IsDrawn(population.id))
            continue;
        const qint32 id = population.id;
        for (const DotRecord& dot : population.dots) {
            const int px = int(std::lround(x->TransformedToScale(dot.x)));
            const int py = int(std::lround(y->TransformedToScale(dot.y)));
            if (!m_layer.Inside(px, py) || m_layer.MarkedBy(px, py, id))
                continue;
            if (surfaceFilter && inclusion != 1.0 && !(inclusion >= 1.0 - surface->GetCumulativeProbability(dot.x, dot.y)))
                continue;
            QRgb colour = dot.color | 0xFF000000u;
            if (densityImage)
                colour = m_density.GetImageValue(x->TransformedToScale3(dot.x), y->TransformedToScale3(dot.y));
            m_layer.Stamp(px, py, id, colour);
            ++m_drawn;
        }
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (dpiX > 0 && dpiY > 0)
        painter->scale(1000.0 / dpiX, 1000.0 / dpiY);
    if (!m_layer.Image().isNull())
        painter->drawImage(QPointF(0, 0), m_layer.Image());
    painter->restore();
    QGuiApplication::restoreOverrideCursor();
}

// --- Modes and changes ------------------------------------------------------------------------------

void CZV_PlotGraph2PDots::EnterOptimizationMode()
{
    m_savedOptions = zv::dots::EnterDotOptimisation(*this, OptimisationKeys(), 0.0);
}

void CZV_PlotGraph2PDots::LeaveOptimizationMode()
{
    zv::dots::LeaveDotOptimisation(*this, OptimisationKeys(), m_savedOptions);
}

void CZV_PlotGraph2PDots::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if (!key || (changed && !changed->toBool()) || (control && control->toInt() == 4) || !graph)
        return;
    const qint32 id = key->toInt();
    if (std::find(std::begin(kRefreshingKeys), std::end(kRefreshingKeys), id) == std::end(kRefreshingKeys))
        return;
    if (id == kDotSizeKey)
        SetBoolProperty(kAutoDotSizeKey, false, kSilent);
    if (id == kAutoZoomKey && !GetBoolProperty(kAutoZoomKey)) {
        if (CPlotsWidget* canvas = GetPlotsWidget()) {
            canvas->ResetZoom();
            canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey, canvas->GetDefaultModeIndex(),
                                   kNotifyWhenKeyNotifies);
        }
    }
    PrepareData();
    AccumulateEvents();
    FinishData();
    CGraphWidget::InvalidatePlots(graph);
}

void CZV_PlotGraph2PDots::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner()) {
        m_model.Set(zv::plots2p::RequestModelDocument(this));
        zv::plots2p::AddPreferences(this, {kAutoDotSizeKey, kDotSizeKey, kDesiredDotNumberKey, kShowWasteKey, kAutoZoomKey},
                                    QStringLiteral("Dots"));
    }
    CZV_ParamPlot::CreateAllCommunications();
}

void CZV_PlotGraph2PDots::PrepareForEdit()
{
    if (m_otherCellTypesItem)
        if (auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(m_otherCellTypesItem->GetEditor()))
            editor->SetItems(CellTypeChoices(), {});
    CZV_ParamPlot::PrepareForEdit();
}

QString CZV_PlotGraph2PDots::GetDescription()
{
    return QObject::tr("This set of properties appears on the Dots tab in the dialog            used for editing a 2P "
                       "Histogram. You can view and edit these properties by            double-clicking a histogram or "
                       "by right-clicking a histogram and choosing Edit Graphics.");
}

QString CZV_PlotGraph2PDots::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PDots");
}
