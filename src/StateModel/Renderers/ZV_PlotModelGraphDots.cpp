// The model graph's event dots: their keys, the sample of rows and the painted dots.

#include "StateModel/Renderers/ZV_PlotModelGraphDots.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CanvasResolutionKeys.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSource.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSurface.h"

#include <QtGui/QPainter>

#include <cmath>
#include <cstring>

ZV_REGISTER_CLASS(CZV_PlotModelGraphDots, CZV_ParamPlot);

using Dots = CZV_PlotModelGraphDots;
ZV_REGISTER_PROPERTY_KEY(Dots::kEnableDotsKey, "PlotModelGraphEnableDots", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kAutoDotSizeKey, "PlotModelGraphAutoDotSize", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Dots::kDotSizeKey, "PlotModelGraphDotSize", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(Dots::kShowAllDotsKey, "PlotModelGraphShowAllDots", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Dots::kDesiredDotNumberKey, "PlotModelGraphDesiredDotNumber", PropertyType::Integer, 10000);
ZV_REGISTER_PROPERTY_KEY(Dots::kProbabilityOfInclusionKey, "PlotModelGraphProbabilityOfInclusion", PropertyType::Real,
                         0.05);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Dots::kEnableDotsKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Check to enable or disable showing dots."), true},
    {Dots::kAutoDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Auto Size"),
     QT_TRANSLATE_NOOP("QObject", "Check to have the system try to find the best size of the dots."), true},
    {Dots::kDotSizeKey, QT_TRANSLATE_NOOP("QObject", "Dot Size"),
     QT_TRANSLATE_NOOP("QObject", "Choose the appropriate dot size."), true},
    {Dots::kShowAllDotsKey, QT_TRANSLATE_NOOP("QObject", "Show All Dots"),
     QT_TRANSLATE_NOOP("QObject", "Check to show all the dots in the listmode buffer."), true},
    {Dots::kDesiredDotNumberKey, QT_TRANSLATE_NOOP("QObject", "Number"),
     QT_TRANSLATE_NOOP("QObject", "Enter the specific number of dots to display."), true},
    {Dots::kProbabilityOfInclusionKey, QT_TRANSLATE_NOOP("QObject", "Probability of inclusion"),
     QT_TRANSLATE_NOOP("QObject", "Enter 1.0 for all dots, 0.05 for outermost 5% of dots."), true},
};

constexpr qint32 kPageKeys[] = {Dots::kEnableDotsKey,      Dots::kAutoDotSizeKey,       Dots::kDotSizeKey,
                                Dots::kShowAllDotsKey,     Dots::kDesiredDotNumberKey,  Dots::kProbabilityOfInclusionKey};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

quint32 FloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

CZV_PlotModelGraphDots::CZV_PlotModelGraphDots()
{
    InitDotsProperties();
}

CZV_PlotModelGraphDots::CZV_PlotModelGraphDots(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitDotsProperties();
}

CZV_PlotModelGraphDots::~CZV_PlotModelGraphDots() = default;

void CZV_PlotModelGraphDots::InitDotsProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetRealLimits(kDotSizeKey, 0.0, 10.0, 2, false);
        zv::renderers::SetIntLimits(kDesiredDotNumberKey, 0, 2147483647);
        zv::renderers::SetRealLimits(kProbabilityOfInclusionKey, 0.0, 1.0, 2, false);
    });
    ClearProperties();
    for (const qint32 key : kPageKeys)
        AddProperty(key, 1, 0);
    SetDoubleProperty(kDotSizeKey, 1.0, kNotifyLoaded);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

void CZV_PlotModelGraphDots::Paint(QPainter* painter)
{
    m_visited = m_drawn = 0;
    CZV_CellType* cellType = GetCellType();
    CZV_PlotModelGraphSource* source = zv::modelgraph::SourceOf(this);
    if (!painter || !GetBoolProperty(kEnableDotsKey) || !cellType || !cellType->GetTable() || !source ||
        !source->ModelGraphReadyToPaint() || !cellType->GetAllCellTypeZones())
        return;
    CSmartListMode* packet = cellType->GetModelListModePacket();
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed)
        return;
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
    const qint32 chiColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("ChiSquare"));
    const qint32 idColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    const qint32 stageColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    const qint32 colourColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone Colors"));
    if (stateColumn < 0 || chiColumn < 0)
        return;
    const CZV_PlotModelGraphSurface* surface = nullptr;
    if (CAllPlots* plots = GetPlotContainer())
        for (qint32 i = 0; i < plots->GetChildCount() && !surface; ++i)
            surface = dynamic_cast<const CZV_PlotModelGraphSurface*>(plots->GetChildAt(i));
    const bool filter = surface && surface->IsComputed() &&
                        surface->GetBoolProperty(CZV_PlotModelGraphSurface::kEnableSurfaceKey);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const qint32 rows = packet->GetUsedRows();
    if (!packet->LockData())
        return;
    if (GetBoolProperty(kShowAllDotsKey))
        SetIntProperty(kDesiredDotNumberKey, rows, kNotifyPartnersOnly);
    const qint64 desired = GetIntProperty(kDesiredDotNumberKey);

    CSmartTransform& x = canvas->GetXTransform();
    CSmartTransform& y = canvas->GetYTransform();
    const double w = x.GetDoubleProperty(CSmartTransform::kHighScaleRangeKey) -
                     x.GetDoubleProperty(CSmartTransform::kLowScaleRangeKey);
    const double h = y.GetDoubleProperty(CSmartTransform::kLowScaleRangeKey) -
                     y.GetDoubleProperty(CSmartTransform::kHighScaleRangeKey);
    int diameter = 0;
    if (GetBoolProperty(kAutoDotSizeKey)) {
        diameter = zv::modelgraph::AutoDotDiameter(w, h);
        SetDoubleProperty(kDotSizeKey, zv::modelgraph::AutoDotPoints(diameter), kNotifyPartnersOnly);
    } else {
        diameter = int(std::lround(GetClampedDouble(kDotSizeKey) * kUnitsPerPoint));
    }
    m_diameter = diameter;

    // The dots are stamped into one picture of the data area's pixels, drawn in one call.
    const double dpiX = canvas->GetDoubleProperty(zv::canvas::kCanvasXScreenDPIKey);
    const double dpiY = canvas->GetDoubleProperty(zv::canvas::kCanvasYScreenDPIKey);
    const int width = canvas->width();
    const int height = canvas->height();
    if (!(dpiX > 0) || !(dpiY > 0) || width < 1 || height < 1) {
        packet->UnlockData();
        return;
    }
    const zv::modelgraph::DotStamp stamp = zv::modelgraph::MakeDotStamp(diameter * dpiX / 1000.0);
    m_layer = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);

    const qint32 id = cellType->GetID();
    const double inclusion = GetDoubleProperty(kProbabilityOfInclusionKey);
    const bool filtering = filter && inclusion != 1.0;
    const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const CRowColumn::GroupSpan span = packet->GetGroupSpan(packet->GetTransformedIndex());
    const qint64 usable = span.row0 ? std::min(rows, span.rows) : 0;
    float lastId = 0;
    float lastStage = 0;
    quint32 lastColour = 0;
    zv::modelgraph::VisitSampledRows(usable, desired, [&](qint64 r) {
        ++m_visited;
        const auto* values = reinterpret_cast<const float*>(span.row0 + qsizetype(r) * span.stride);
        if (idColumn >= 0)
            lastId = values[idColumn];
        if (!(std::fabs(lastId) < 2147483647.0f) || qint32(lastId) != id)
            return;
        if (stageColumn >= 0)
            lastStage = values[stageColumn];
        if (!(lastStage >= 0))
            return;
        const double state = values[stateColumn];
        const double chi = values[chiColumn];
        if (filtering) {
            const double q = surface->GetCumulativeProbability(zv::modelgraph::StateIndexOf(state, states, range), chi);
            if (!(inclusion >= 1.0 - q))
                return;
        }
        if (colourColumn >= 0)
            lastColour = FloatBits(values[colourColumn]);
        const double px = transforms.x->LinearToScale2(state) * dpiX / 1000.0;
        const double py = transforms.y->LinearToScale2(chi) * dpiY / 1000.0;
        ++m_drawn;
        zv::modelgraph::StampDot(m_layer, stamp, px, py, lastColour);
    });
    packet->UnlockData();
    painter->save();
    painter->scale(1000.0 / dpiX, 1000.0 / dpiY);
    painter->drawImage(QPointF(0, 0), m_layer);
    painter->restore();
}

void CZV_PlotModelGraphDots::OnPropertyChanged(CDataTransfer* packet)
{
    qint32 id = 0;
    CGraphWidget* graph = nullptr;
    if (!zv::modelgraph::ReportedChange(this, packet, id, graph))
        return;
    if (id == kDotSizeKey)
        SetBoolProperty(kAutoDotSizeKey, false, kSilent);
    CGraphWidget::InvalidatePlots(graph);
}

void CZV_PlotModelGraphDots::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_model.Set(zv::modelgraph::RequestModel(this));
    CZV_ParamPlot::CreateAllCommunications();
}

QString CZV_PlotModelGraphDots::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Model Graph.            It configures the "
                       "display of dots.");
}

QString CZV_PlotModelGraphDots::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotModelGraphDots");
}
