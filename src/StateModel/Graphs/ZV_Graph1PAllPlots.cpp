// The one-parameter graph's option set: its keys and pages, the plot set built from the model, the
// auto zoom and the option-change table.

#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"

#include "Configuration/CConfiguration.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1P.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Renderers/ZV_PlotGraph1PAnimation.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CIntValidator.h"


#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_Graph1PAllPlots, CAllPlots);

ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kEditAllPlotsKey, "HistogramEditAllPlots", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kResolutionKey, "HistogramResolution", PropertyType::Integer, 100);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kAutoZoomKey, "HistogramAutoZoom", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kFillStyleKey, "HistogramFillStyle", PropertyType::FillStyle, 1);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kTransparencyKey, "HistogramTransparency", PropertyType::Real, 40.0);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kScaleAllPlotsKey, "HistogramScaleAllPlots", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kSmoothAllPlotsKey, "HistogramSmoothAllPlots", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kShowAssessmentKey, "HistogramShowResolutionAssessment",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kPositiveColorKey, "StainAssessmentPositiveColor", PropertyType::Colour,
                         0xFFACACACu);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kNegativeColorKey, "StainAssessmentNegativeColor", PropertyType::Colour,
                         0xFF002680u);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kShowPeaksKey, "HistogramShowPeaks", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kShowPeakPolygonsKey, "HistogramShowPeakPolygons", PropertyType::Switch,
                         false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kShowModelProjectionKey, "HistogramShowModelProjection",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kShowSmoothedProjectionKey, "HistogramShowSmoothedProjection",
                         PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CZV_Graph1PAllPlots::kShowNormPercentileKey, "HistogramShowNormPercentile",
                         PropertyType::Switch, false);

const QString CZV_Graph1PAllPlots::kUnclassifiedName = QStringLiteral("Unclassified");
const QString CZV_Graph1PAllPlots::kAnimationName = QStringLiteral("Animation");

namespace {

using Self = CZV_Graph1PAllPlots;
constexpr qint32 kFixedScale = 2;
constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));

const zv::KeyCaption kOptionTexts[] = {
    {Self::kEditAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Choose Populations"),
     QT_TRANSLATE_NOOP("QObject", "Click to choose populations."), true},
    {Self::kResolutionKey, QT_TRANSLATE_NOOP("QObject", "Resolution"),
     QT_TRANSLATE_NOOP("QObject", "Choose the histogram resolution."), true},
    {Self::kAutoZoomKey, QT_TRANSLATE_NOOP("QObject", "X Auto Zoom"),
     QT_TRANSLATE_NOOP("QObject", "If checked, zoom into the histograms where there is data defined."), true},
    {Self::kFillStyleKey, QT_TRANSLATE_NOOP("QObject", "Fill Style"), QT_TRANSLATE_NOOP("QObject", "Choose the fill style."),
     true},
    {Self::kTransparencyKey, QT_TRANSLATE_NOOP("QObject", "Transparency"),
     QT_TRANSLATE_NOOP("QObject", "Choose the transparency."), true},
    {Self::kScaleAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Scale Plots"),
     QT_TRANSLATE_NOOP("QObject", "If true will scale all plots to maximum scale."), true},
    {Self::kSmoothAllPlotsKey, QT_TRANSLATE_NOOP("QObject", "Smooth Plots"),
     QT_TRANSLATE_NOOP("QObject", "If >0.0, smooth all plots with the shown sd."), true},
    {Self::kShowAssessmentKey, QT_TRANSLATE_NOOP("QObject", "Staining Assessment"),
     QT_TRANSLATE_NOOP("QObject", "Analyzes the first two active histograms (see *'s in legend), usually a negative "
                                  "and positive, and calculates a robust assessment of staining (SSMD)."),
     true},
    {Self::kPositiveColorKey, QT_TRANSLATE_NOOP("QObject", "Positive Color"),
     QT_TRANSLATE_NOOP("QObject",
                       "If stain assessment is turned on, use this color for the positive population's color."),
     true},
    {Self::kNegativeColorKey, QT_TRANSLATE_NOOP("QObject", "Negative Color"),
     QT_TRANSLATE_NOOP("QObject",
                       "If stain assessment is turned on, use this color for the negative population's color."),
     true},
    {Self::kShowPeaksKey, QT_TRANSLATE_NOOP("QObject", "Peak Triangles"),
     QT_TRANSLATE_NOOP("QObject", "If checked show the found peak triangles."), true},
    {Self::kShowPeakPolygonsKey, QT_TRANSLATE_NOOP("QObject", "Peak Polygons"),
     QT_TRANSLATE_NOOP("QObject", "If checked show the found peak polygons."), true},
    {Self::kShowModelProjectionKey, QT_TRANSLATE_NOOP("QObject", "Model Projection"),
     QT_TRANSLATE_NOOP("QObject", "If checked show the model projection."), true},
    {Self::kShowSmoothedProjectionKey, QT_TRANSLATE_NOOP("QObject", "Smoothed Data Projection"),
     QT_TRANSLATE_NOOP("QObject", "If checked show the smoothed data projection."), true},
    {Self::kShowNormPercentileKey, QT_TRANSLATE_NOOP("QObject", "Show Normalization Percentile"),
     QT_TRANSLATE_NOOP("QObject", "Show the normalization percentile as a vertical line if checked."), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("QObject", kOptionTexts);
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Self::kResolutionKey))
        item->SetValidator(new CIntValidator(2, 10000));
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Self::kTransparencyKey))
        item->SetValidator(new CDoubleValidator(0, 100, 2));
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Self::kSmoothAllPlotsKey))
        item->SetValidator(new CDoubleValidator(0, 5, 1));
    if (CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(Self::kEditAllPlotsKey)) {
        auto* editor = new CPropertyActionEditor(QObject::tr("Choose..."));
        editor->m_bCallHandlers = true;
        item->SetEditor(editor);
    }
}

CFirstConstruction& OptionsFirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

qint32 CellTypeIdentifier(CZV_CellType* cellType)
{
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    return all ? all->IndexOfChild(cellType) + 1 : 0;
}

// The plot of that name, unmarked, or a new one made by make and added.
template <class Plot, class Make>
Plot* ReusePlot(CZV_Graph1PAllPlots* set, const QString& name, QSet<CDumbObject*>& doomed, Make make, bool& created)
{
    created = false;
    for (qint32 i = 0; i < set->GetChildCount(); ++i) {
        auto* plot = dynamic_cast<Plot*>(set->GetChildAt(i));
        if (plot && plot->GetStringProperty(CLinkageSystem::kNameKey) == name) {
            doomed.remove(plot);
            return plot;
        }
    }
    Plot* plot = make();
    plot->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kSilent);
    set->AddChild(plot);
    created = true;
    return plot;
}

}  // namespace

CZV_Graph1PAllPlots::CZV_Graph1PAllPlots()
{
    InitProperties();
}

CZV_Graph1PAllPlots::CZV_Graph1PAllPlots(const QString& name, const QString& description) : CAllPlots(name, description)
{
    InitProperties();
}

CZV_Graph1PAllPlots::~CZV_Graph1PAllPlots() = default;

void CZV_Graph1PAllPlots::InitProperties()
{
    OptionsFirstConstruction().Run(SetUpDescriptors);
    ClearProperties();
    const QColor gray(0xFFA0A0A4u);
    const auto heading = [&](const QString& title) { AddNamedProperty(title, QColor(), gray); };
    heading(tr("Selection"));
    AddProperty(kEditAllPlotsKey, 1, 0);
    heading(tr("Graphics"));
    for (qint32 key : {kResolutionKey, kAutoZoomKey, kFillStyleKey, kTransparencyKey, kScaleAllPlotsKey, kSmoothAllPlotsKey})
        AddProperty(key, 1, 0);
    heading(tr("Staining Assessment"));
    for (qint32 key : {kShowAssessmentKey, kPositiveColorKey, kNegativeColorKey})
        AddProperty(key, 1, 0);
    heading(tr("Peaks and Projections"));
    for (qint32 key : {kShowPeaksKey, kShowPeakPolygonsKey, kShowModelProjectionKey, kShowSmoothedProjectionKey})
        AddProperty(key, 1, 0);
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 1, 1, tr("Name"));
    AddShownProperty(CPlot::kPlotActiveKey, 1, 1, tr("Active"));
    SetStringProperty(kUserNameKey, QObject::tr("General"), kSilent);
}

CZV_CellType* CZV_Graph1PAllPlots::GetLinkedCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_cellType.Get());
}

// --- Options as the histograms read them ----------------------------------------------------------

qint32 CZV_Graph1PAllPlots::HistogramResolution() const
{
    return std::clamp(GetIntProperty(kResolutionKey), 2, 10000);
}

bool CZV_Graph1PAllPlots::HistogramAutoZoom() const
{
    return GetBoolProperty(kAutoZoomKey);
}

qint32 CZV_Graph1PAllPlots::HistogramFillStyle() const
{
    return GetIntProperty(kFillStyleKey);
}

double CZV_Graph1PAllPlots::HistogramTransparency() const
{
    return GetDoubleProperty(kTransparencyKey);
}

bool CZV_Graph1PAllPlots::HistogramScaleAll() const
{
    return GetBoolProperty(kScaleAllPlotsKey);
}

double CZV_Graph1PAllPlots::HistogramSmoothing() const
{
    const double sd = GetDoubleProperty(kSmoothAllPlotsKey);
    return std::isfinite(sd) ? std::clamp(sd, 0.0, 5.0) : 0.0;
}

bool CZV_Graph1PAllPlots::IsGraphRefreshing() const
{
    return m_graph && m_graph->IsRunningPasses();
}

// --- The "Unclassified" plot ----------------------------------------------------------------------

CPlot* CZV_Graph1PAllPlots::FindUnclassifiedPlot() const
{
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CPlot* plot = GetPlotAt(i);
        if (plot && plot->GetStringProperty(kNameKey) == kUnclassifiedName)
            return plot;
    }
    return nullptr;
}

bool CZV_Graph1PAllPlots::IsUnclassifiedShown() const
{
    CPlot* plot = FindUnclassifiedPlot();
    return plot && plot->IsPlotActive();
}

void CZV_Graph1PAllPlots::ShowUnclassifiedPlot(bool shown)
{
    if (CPlot* plot = FindUnclassifiedPlot())
        plot->SetBoolProperty(CPlot::kPlotActiveKey, shown, kNotifyWhenKeyNotifies);
}

// --- Plot set -------------------------------------------------------------------------------------

bool CZV_Graph1PAllPlots::BuildPlotSet()
{
    CZV_CellTypeParameter* profile = m_graph ? m_graph->GetShownParameter() : nullptr;
    if (!m_graph || !profile)
        return false;
    if (!GetLinkedCellType()) {
        CDataTransfer packet;
        if (SendRequest(kCellTypeRequest, &packet))
            if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
    }
    CZV_CellType* cellType = GetLinkedCellType();
    CZV_CellTypeMap* model = cellType ? cellType->GetModelDocument() : nullptr;
    CZV_OtherCellType* waste = model ? model->GetWaste() : nullptr;
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!waste || !all)
        return false;

    QSet<CDumbObject*> doomed;
    for (qint32 i = 0; i < GetChildCount(); ++i)
        doomed.insert(GetChildAt(i));
    qint32 position = 0;
    bool created = false;
    const auto make = [] { return new CZV_PlotGraph1PHistogram; };

    auto* unclassified = ReusePlot<CZV_PlotGraph1PHistogram>(this, kUnclassifiedName, doomed, make, created);
    const quint32 wasteColour = waste->GetUIntProperty(CZV_OtherCellType::kWasteColorKey);
    unclassified->Record().SetUserName(kUnclassifiedName, kNotifyWhenKeyNotifies);
    unclassified->SetUIntProperty(kColorKey, wasteColour, kNotifyWhenKeyNotifies);
    unclassified->Record().SetUIntProperty(kColorKey, wasteColour, kNotifyWhenKeyNotifies);
    unclassified->Record().SetIntProperty(CZV_HistData::kCellTypeIdKey, 0, kNotifyWhenKeyNotifies);
    unclassified->Record().SetIntProperty(CZV_HistData::kZoneIndexIdKey, 0, kNotifyWhenKeyNotifies);
    unclassified->SetProfile(profile);
    MoveChildToIndex(unclassified, position++);

    const qint32 identifier = CellTypeIdentifier(cellType);
    if (CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones()) {
        for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
            CZV_CellTypeZone* stage = stages->GetZoneAt(i);
            if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
                continue;
            auto* plot = ReusePlot<CZV_PlotGraph1PHistogram>(this, stage->GetStringProperty(kNameKey), doomed, make, created);
            if (created)
                plot->SetBoolProperty(CPlot::kPlotActiveKey, i == 0, kSilent);
            plot->SetLinkedCellType(cellType);
            const QString stageName = stage->GetStringProperty(kUserNameKey);
            const quint32 colour = stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey);
            plot->SetUserName(stageName, kNotifyWhenKeyNotifies);
            plot->Record().SetUserName(cellType->GetStringProperty(kUserNameKey) + QStringLiteral(":") + stageName,
                                       kNotifyWhenKeyNotifies);
            plot->Record().SetIntProperty(CZV_HistData::kCellTypeIdKey, identifier, kNotifyWhenKeyNotifies);
            plot->Record().SetIntProperty(CZV_HistData::kZoneIndexIdKey, i, kNotifyWhenKeyNotifies);
            plot->SetUIntProperty(kColorKey, colour, kNotifyWhenKeyNotifies);
            plot->Record().SetUIntProperty(kColorKey, colour, kNotifyWhenKeyNotifies);
            plot->SetProfile(profile);
            MoveChildToIndex(plot, position++);
        }
    }

    for (qint32 i = 0; i < all->GetChildCount(); ++i) {
        CZV_CellType* other = all->GetCellTypeAt(i);
        if (!other || other == cellType)
            continue;
        auto* plot = ReusePlot<CZV_PlotGraph1PHistogram>(this, other->GetStringProperty(kNameKey), doomed, make, created);
        if (created)
            plot->SetBoolProperty(CPlot::kPlotActiveKey, false, kSilent);
        plot->SetLinkedCellType(other);
        plot->ApplyZoneChoice(false);
        plot->ApplyHalvexChoice(false);
        plot->SetProfile(profile);
        MoveChildToIndex(plot, position++);
    }

    auto* animation = ReusePlot<CZV_PlotGraph1PAnimation>(
        this, kAnimationName, doomed, [] { return new CZV_PlotGraph1PAnimation; }, created);
    animation->SetProfile(profile);
    animation->SetBoolProperty(CPlot::kPlotActiveKey, false, kSilent);
    MoveChildToIndex(animation, position++);

    m_active.clear();
    m_assessedFirst = m_assessedSecond = nullptr;
    for (CDumbObject* child : std::as_const(doomed))
        DeleteChild(child, false, false);
    return true;
}

void CZV_Graph1PAllPlots::PrepareAllPlots()
{
    if (!BuildPlotSet())
        return;
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    SetPlotAxisTransforms(&canvas->GetXTransform(), &canvas->GetYTransform());
    m_firstPass = true;
    m_highBin = 0;
    m_lowBin = HistogramResolution() - 1;
    m_eventPasses = 0;
    CAllPlots::PrepareAllPlots();
}

void CZV_Graph1PAllPlots::AccumulateEveryPlot()
{
    // The histograms in one pass over the events; the other plots one by one.
    QList<CZV_PlotGraph1PHistogram*> histograms;
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        CPlot* plot = GetPlotAt(i);
        if (auto* histogram = dynamic_cast<CZV_PlotGraph1PHistogram*>(plot))
            histograms.append(histogram);
        else if (plot)
            plot->AccumulateEvents();
    }
    CZV_PlotGraph1PHistogram::AccumulateEventsTogether(histograms);
}

void CZV_Graph1PAllPlots::AccumulateAllPlots()
{
    AccumulateEveryPlot();
    ++m_eventPasses;
    if (!HistogramAutoZoom())
        return;
    // The occupied bins of every active histogram, as bins and as measurement values.
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        auto* plot = dynamic_cast<CZV_PlotGraph1PHistogram*>(GetChildAt(i));
        if (!plot || !plot->IsPlotActive() || !plot->IsDataValid() || !plot->Record().HasEvents())
            continue;
        CZV_HistData& record = plot->Record();
        m_lowBin = std::min(m_lowBin, record.GetLowerBinLimit());
        m_highBin = std::max(m_highBin, record.GetUpperBinLimit());
        CSmartTransform* x = record.GetAxisTransform(0);
        if (!x)
            continue;
        CTransformation* t = x->AcquireTransformation();
        m_lowLinear = t->QuantitatedToLinear(t->ScaleToLinear(double(m_lowBin)));
        m_highLinear = t->QuantitatedToLinear(t->ScaleToLinear(double(m_highBin)));
        x->ReleaseTransformation();
    }
    AutoZoom();
}

void CZV_Graph1PAllPlots::AutoZoom()
{
    CAxisWidget* xAxis = m_graph ? m_graph->GetXAxisArea() : nullptr;
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!xAxis || !canvas || !m_firstPass || !HistogramAutoZoom() ||
        xAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale || !(m_lowLinear < m_highLinear))
        return;
    xAxis->SetDoubleProperty(CAxisWidget::kAxisMinScaleKey, m_lowLinear, kSilent);
    xAxis->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, m_highLinear, kSilent);
    CSmartTransform& x = canvas->GetXTransform();
    {
        CTransformation* t = x.AcquireTransformation();
        const double low = t->QuantitatedToLinear(m_lowLinear);
        const double high = t->QuantitatedToLinear(m_highLinear);
        x.ReleaseTransformation();
        x.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, low, kNotifyWhenKeyNotifies);
        x.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, kNotifyWhenKeyNotifies);
    }
    if (canvas->IsSizeKnown())
        canvas->ZoomToArea(AutoZoomArea(canvas->GetXTransform(), canvas->GetYTransform(), m_lowLinear, m_highLinear));
    SetPlotAxisTransforms(&canvas->GetXTransform(), &canvas->GetYTransform());
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        auto* plot = dynamic_cast<CZV_PlotGraph1PHistogram*>(GetChildAt(i));
        if (!plot || !plot->IsPlotActive())
            continue;
        CZV_HistData& record = plot->Record();
        if (CSmartTransform* rx = record.GetAxisTransform(0)) {
            rx->CopyFrom(&canvas->GetXTransform());
            rx->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kNotifyWhenKeyNotifies);
            rx->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey,
                                  double(record.GetIntProperty(CData::kXDataResolutionKey)), kNotifyWhenKeyNotifies);
            rx->UpdateTransformation();
        }
        record.ClearData();
        record.NotifyDataChanged();
    }
    m_firstPass = false;
    AccumulateEveryPlot();
    ++m_eventPasses;
}

QRect CZV_Graph1PAllPlots::AutoZoomArea(CSmartTransform& xs, CSmartTransform& ys, double lowLinear, double highLinear)
{
    const CTransformation* x = xs.AcquireTransformation();
    const CTransformation* y = ys.AcquireTransformation();
    const double low = std::max(x->Transform(x->LinearToQuantitated(lowLinear)), x->transformedMin);
    const double high = std::min(x->Transform(x->LinearToQuantitated(highLinear)), x->maxTransform);
    const double left = x->TransformedToScale(low);
    const double top = y->TransformedToScale(y->maxTransform);
    double width = x->TransformedToScale(high) - left;
    double height = y->TransformedToScale(y->transformedMin) - top;
    xs.ReleaseTransformation();
    ys.ReleaseTransformation();
    if (!(width > 0.0))
        width = 1.0;
    if (!(height > 0.0))
        height = 1.0;
    return QRectF(left, top, width, height).toRect();
}

void CZV_Graph1PAllPlots::FinishAllPlots()
{
    CAllPlots::FinishAllPlots();
    m_projectionStale = true;
    m_active.clear();
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        auto* plot = dynamic_cast<CZV_PlotGraph1PHistogram*>(GetChildAt(i));
        if (plot && plot->IsPlotActive()) {
            plot->Record().ClearStaining();
            m_active.append(&plot->Record());
        }
    }
    RunStainingAssessment();
    InvalidateGraph();
}

void CZV_Graph1PAllPlots::InvalidateGraph()
{
    if (m_graph)
        CGraphWidget::InvalidatePlots(m_graph);
}

// --- Option changes -------------------------------------------------------------------------------

void CZV_Graph1PAllPlots::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (key && (!control || control->toInt() != 4) && m_graph) {
        const qint32 id = key->toInt();
        if (id == kResolutionKey) {
            m_graph->RescaleAxes();
        } else if (id == kAutoZoomKey) {
            if (!GetBoolProperty(kAutoZoomKey)) {
                if (CPlotsWidget* canvas = GetPlotsWidget()) {
                    canvas->ResetZoom();
                    canvas->SetIntProperty(CCanvasWidget::kCanvasModeKey,
                                           canvas->GetIntProperty(CCanvasWidget::kCanvasModeKey), kNotifyWhenKeyNotifies);
                }
            }
            m_graph->RescaleAxes();
        } else if (id == kShowAssessmentKey || id == kPositiveColorKey || id == kNegativeColorKey ||
                   id == kScaleAllPlotsKey || id == kSmoothAllPlotsKey) {
            PrepareAllPlots();
            AccumulateAllPlots();
            FinishAllPlots();
        } else {
            InvalidateGraph();
        }
    }
    CAllPlots::OnPropertyChanged(packet);
}

void CZV_Graph1PAllPlots::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditAllPlotsKey)
        Edit(true, nullptr);
}

void CZV_Graph1PAllPlots::OnChildrenSerialized(CArchive& archive)
{
    CAllPlots::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        SetStringProperty(kUserNameKey, QObject::tr("Options"), kSilent);
}

void CZV_Graph1PAllPlots::SetupTabEditor(CTabEditProperties* editor)
{
    CAllPlots::SetupTabEditor(editor);
    if (editor) {
        editor->SetExtraObject(this, true);
        editor->SetShowTabIcons(true);
    }
}

void CZV_Graph1PAllPlots::CreateAllCommunications()
{
    m_graph = dynamic_cast<CZV_Graph1P*>(GetParentObject() ? GetParentObject()->GetParentObject() : nullptr);
    if (!m_graph)
        m_graph = dynamic_cast<CZV_Graph1P*>(GetParentObject());
    if (!HasFlaggedAncestor() && GetTopOwner()) {
        CDataTransfer packet;
        if (SendRequest(kCellTypeRequest, &packet))
            if (const QVariant* address = packet.GetArg(QStringLiteral("CellType Address")))
                m_cellType.Set(::FindLiveObject<CZV_CellType>(*address));
    }
    if (GetRoot()) {
        auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration());
        CConfigurationSection* graphics = configuration ? configuration->GetSection(QStringLiteral("Graphics")) : nullptr;
        if (graphics && !CArchive::IsArchiveActive())
            for (qint32 key : {kResolutionKey, kShowPeaksKey, kFillStyleKey, kTransparencyKey, kAutoZoomKey})
                graphics->AddSubsectionPreference(key, this, QStringLiteral("1P Histograms"), 1, QString(), QString(), false,
                                                  QString());
        CAllPlots::CreateAllCommunications();
    }
}

quint16 CZV_Graph1PAllPlots::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_Graph1PAllPlots::GetClassIcon()
{
    return zv::ClassIcon<CZV_Graph1PAllPlots>();
}

QString CZV_Graph1PAllPlots::GetSourceFileName()
{
    return QStringLiteral("ZV_Graph1PAllPlots");
}
