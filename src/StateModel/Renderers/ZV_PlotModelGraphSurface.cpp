// The model graph's chi surface: its keys, the levels of the finish pass, the painted heat map
// and the cumulative probability the dots ask for.

#include "StateModel/Renderers/ZV_PlotModelGraphSurface.h"

#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSource.h"

#include <QtGui/QPainter>

ZV_REGISTER_CLASS(CZV_PlotModelGraphSurface, CZV_ParamPlot);

using Surface = CZV_PlotModelGraphSurface;
ZV_REGISTER_PROPERTY_KEY(Surface::kEnableSurfaceKey, "PlotModelEnableSurface", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Surface::kSurfaceProbColorKey, "PlotModelSurfaceProbColor", PropertyType::Colour, 0xFFFFFF00u);
ZV_REGISTER_PROPERTY_KEY(Surface::kBaseProbColorKey, "PlotModelBaseProbColor", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(Surface::kThresholdKey, "PlotModelThreshold", PropertyType::Real, 0.001);
ZV_REGISTER_PROPERTY_KEY(Surface::kSensitivityKey, "PlotModelSensitivity", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Surface::kSmoothChiSDKey, "PlotSmoothChiSD", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Surface::kMaxPValueKey, "PlotModelMaxPValue", PropertyType::Real, 0.0);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Surface::kEnableSurfaceKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable or disable showing the surface calculation for the model."), true},
    {Surface::kSurfaceProbColorKey, QT_TRANSLATE_NOOP("QObject", "Surface Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose the color that represents abnormal populations."), true},
    {Surface::kBaseProbColorKey, QT_TRANSLATE_NOOP("QObject", "Base Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose the color that represents very few abnormal populations."), true},
    {Surface::kThresholdKey, QT_TRANSLATE_NOOP("QObject", "Sensitivity Threshold"),
     QT_TRANSLATE_NOOP("QObject", "Lower values has higher sensitivity and false positives."), true},
    {Surface::kSmoothChiSDKey, QT_TRANSLATE_NOOP("QObject", "Smoothing SD"),
     QT_TRANSLATE_NOOP("QObject", "Controls the smoothing of the model difference distribution."), true},
    {Surface::kMaxPValueKey, QT_TRANSLATE_NOOP("QObject", "Max P Value"),
     QT_TRANSLATE_NOOP("QObject", "Show the maximum p-value difference between the ideal and observed chi-square "
                                  "probability distributions.")},
};

constexpr qint32 kPageKeys[] = {Surface::kEnableSurfaceKey, Surface::kSurfaceProbColorKey, Surface::kBaseProbColorKey,
                                Surface::kThresholdKey, Surface::kSmoothChiSDKey};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotModelGraphSurface::CZV_PlotModelGraphSurface()
{
    InitSurfaceProperties();
}

CZV_PlotModelGraphSurface::CZV_PlotModelGraphSurface(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitSurfaceProperties();
}

CZV_PlotModelGraphSurface::~CZV_PlotModelGraphSurface() = default;

void CZV_PlotModelGraphSurface::InitSurfaceProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetRealLimits(kThresholdKey, 0.0001, 1.0, 4, true);
        if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(kThresholdKey))
            d->SetEditor(new CPropertySliderEditor(0, 2));
        zv::renderers::SetRealLimits(kSmoothChiSDKey, 0.0, 5.0, 2, false);
        zv::renderers::SetRealLimits(kMaxPValueKey, 0.0, 1.0, 4, true);
    });
    ClearProperties();
    for (const qint32 key : kPageKeys)
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_PlotModelGraphSource* CZV_PlotModelGraphSurface::GetSource() const
{
    return zv::modelgraph::SourceOf(this);
}

double CZV_PlotModelGraphSurface::GetCumulativeProbability(qint32 stateIndex, double chiSquare) const
{
    if (!m_computed)
        return 0;
    const CZV_PlotModelGraphSource* source = GetSource();
    return zv::modelgraph::CumulativeProbability(source ? source->ModelDifferenceGrid() : nullptr, m_levels,
                                                 stateIndex, chiSquare);
}

// --- Finish pass ----------------------------------------------------------------------------------

void CZV_PlotModelGraphSurface::FinishData()
{
    CZV_CellType* cellType = GetCellType();
    CZV_PlotModelGraphSource* source = GetSource();
    const CMatrix<double>* grid = source ? source->ModelDifferenceGrid() : nullptr;
    if (!cellType || !cellType->GetTable() || !grid)
        return;
    m_image = QImage(zv::modelgraph::kSurfaceWidth, zv::modelgraph::kSurfaceHeight, QImage::Format_ARGB32);
    m_image.fill(0);
    m_levels = zv::modelgraph::ComputeSurfaceLevels(*grid);
    SetDoubleProperty(kMaxPValueKey, m_levels.dmax * 100.0, kNotifyPartnersOnly);
    m_computed = true;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotModelGraphSurface::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_PlotModelGraphSource* source = GetSource();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !GetBoolProperty(kEnableSurfaceKey) || !cellType || !cellType->GetTable() || !source ||
        !source->ModelGraphReadyToPaint() || !canvas || !cellType->GetAllCellTypeZones() || m_image.isNull())
        return;
    const CMatrix<double>* grid = source->ModelDifferenceGrid();
    if (!grid)
        return;
    const int width = canvas->width();
    const int height = canvas->height();
    if (width < 1 || height < 1)
        return;
    zv::modelgraph::ColourSurface(*grid, m_levels, GetUIntProperty(kBaseProbColorKey),
                                  GetUIntProperty(kSurfaceProbColorKey), GetDoubleProperty(kThresholdKey), m_image);
    QImage resampled(width, height, QImage::Format_ARGB32);
    resampled.fill(0);
    zv::ResampleImageBilinear(m_image, resampled);
    const double dpiX = canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetDoubleProperty(zv::canvas::kCanvasYScreenDPIKey);
    painter->save();
    if (dpiX > 0 && dpiY > 0)
        painter->scale(1000.0 / dpiX, 1000.0 / dpiY);
    painter->drawImage(QPointF(0, 0), resampled);
    painter->restore();
}

// --- Changes --------------------------------------------------------------------------------------

void CZV_PlotModelGraphSurface::OnPropertyChanged(CDataTransfer* packet)
{
    qint32 id = 0;
    CGraphWidget* graph = nullptr;
    if (!zv::modelgraph::ReportedChange(this, packet, id, graph))
        return;
    if (id == kEnableSurfaceKey || id == kSurfaceProbColorKey || id == kBaseProbColorKey) {
        if (!m_computed)
            FinishData();
    } else if (id == kSmoothChiSDKey) {
        if (CZV_PlotModelGraphSource* source = GetSource())
            source->RunModelGraphFinishPass();
    } else if (id != kThresholdKey) {
        return;
    }
    CGraphWidget::InvalidatePlots(graph);
}

void CZV_PlotModelGraphSurface::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_model.Set(zv::modelgraph::RequestModel(this));
    CZV_ParamPlot::CreateAllCommunications();
    if (GetBoolProperty(kEnableSurfaceKey))
        FinishData();
}

QString CZV_PlotModelGraphSurface::GetDescription()
{
    return QObject::tr("This set of properties appears on the Surface tab in the dialog           used for editing a "
                       "model state graph. You can view and edit these properties by           double-clicking a "
                       "histogram or by right-clicking a histogram and choosing Edit Graphics.");
}

QString CZV_PlotModelGraphSurface::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotModelGraphSurface");
}
