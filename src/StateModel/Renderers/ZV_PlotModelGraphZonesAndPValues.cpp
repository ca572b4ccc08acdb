// The model graph's reference marks: keys, the p-value grid, the stage boxes and the stage
// boundaries.

#include "StateModel/Renderers/ZV_PlotModelGraphZonesAndPValues.h"

#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/TableStatistics.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSource.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotModelGraphZonesAndPValues, CZV_ParamPlot);

using Zones = CZV_PlotModelGraphZonesAndPValues;
ZV_REGISTER_PROPERTY_KEY(Zones::kEnableZoneLabelsKey, "PlotModelEnableZoneLabels", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Zones::kEnableZoneBoundariesKey, "PlotModelEnableZoneBoundaries", PropertyType::Switch, true);
ZV_REGISTER_FONT_PROPERTY_KEY(Zones::kLabelFontKey, "PlotModelLabelFont", "QFont(\"Arial Black\",14,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Zones::kShowPValuesKey, "PlotModelShowPValues", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Zones::kStartPValueKey, "PlotModelStartPValue", PropertyType::Real, 0.01);
ZV_REGISTER_PROPERTY_KEY(Zones::kPValueFactorKey, "PlotModelPValueFactor", PropertyType::Real, 100.0);
ZV_REGISTER_FONT_PROPERTY_KEY(Zones::kPValueFontKey, "PlotModelPValueFont", "QFont(\"Arial Black\",10,QFont::Bold)");
ZV_REGISTER_PROPERTY_KEY(Zones::kPValueColorKey, "PlotModelPValueColor", PropertyType::Colour, 0xFFC0C0C0u);
ZV_REGISTER_PROPERTY_KEY(Zones::kPValueLineSizeKey, "PlotModelPValueLineSize", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Zones::kPValueLabelLocationKey, "PlotModelPValueLabelLocation", PropertyType::Real, 40.0);

namespace {

// Every key reports its changes: a new line width or label place repaints like any other.
const zv::KeyCaption kKeyTexts[] = {
    {Zones::kEnableZoneLabelsKey, QT_TRANSLATE_NOOP("QObject", "Stage Labels"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the stage labels for the celltype."), true},
    {Zones::kEnableZoneBoundariesKey, QT_TRANSLATE_NOOP("QObject", "Stage Boundaries"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the stage boundaries for the celltype."), true},
    {Zones::kLabelFontKey, QT_TRANSLATE_NOOP("QObject", "Font"),
     QT_TRANSLATE_NOOP("QObject", "Choose the font to use for the stage labels."), true},
    {Zones::kShowPValuesKey, QT_TRANSLATE_NOOP("QObject", "P-Values"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the p-value grid defined by the starting p-value and its factor."),
     true},
    {Zones::kStartPValueKey, QT_TRANSLATE_NOOP("QObject", "Starting P-Value"),
     QT_TRANSLATE_NOOP("QObject", "Enter the first P-Value to display."), true},
    {Zones::kPValueFactorKey, QT_TRANSLATE_NOOP("QObject", "Factor"),
     QT_TRANSLATE_NOOP("QObject", "Enter the factor to divide each P-Value by."), true},
    {Zones::kPValueFontKey, QT_TRANSLATE_NOOP("QObject", "P-Value Font"),
     QT_TRANSLATE_NOOP("QObject", "Choose the font to use for the P-Value labels."), true},
    {Zones::kPValueColorKey, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Choose the color to use for the P-Value lines and labels."), true},
    {Zones::kPValueLineSizeKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Choose line width for the P-Value lines."), true},
    {Zones::kPValueLabelLocationKey, QT_TRANSLATE_NOOP("QObject", "Label Location"),
     QT_TRANSLATE_NOOP("QObject", "Choose the location for the P-Value label (50=middle)."), true},
};

constexpr qint32 kStageKeys[] = {Zones::kEnableZoneLabelsKey, Zones::kEnableZoneBoundariesKey, Zones::kLabelFontKey};
constexpr qint32 kPValueKeys[] = {Zones::kShowPValuesKey,  Zones::kStartPValueKey,    Zones::kPValueFactorKey,
                                  Zones::kPValueFontKey,   Zones::kPValueColorKey,    Zones::kPValueLineSizeKey,
                                  Zones::kPValueLabelLocationKey};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotModelGraphZonesAndPValues::CZV_PlotModelGraphZonesAndPValues()
{
    InitZonesProperties();
}

CZV_PlotModelGraphZonesAndPValues::CZV_PlotModelGraphZonesAndPValues(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitZonesProperties();
}

CZV_PlotModelGraphZonesAndPValues::~CZV_PlotModelGraphZonesAndPValues() = default;

void CZV_PlotModelGraphZonesAndPValues::InitZonesProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetRealLimits(kStartPValueKey, 0.0, 1.0, 5, true);
        zv::renderers::SetRealLimits(kPValueFactorKey, 2.0, 100.0, 5, true);
        zv::renderers::SetIntLimits(kPValueLineSizeKey, 0, 10);
        zv::renderers::SetRealLimits(kPValueLabelLocationKey, 0.0, 100.0, 1, true);
    });
    ClearProperties();
    zv::renderers::AddHeading(this, QObject::tr("Stages"));
    for (const qint32 key : kStageKeys)
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("P-Values"));
    for (const qint32 key : kPValueKeys)
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QString CZV_PlotModelGraphZonesAndPValues::PValueText(double p)
{
    return QString::number(p, 'G', 10);
}

double CZV_PlotModelGraphZonesAndPValues::ChiScale() const
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!table)
        return 1.0;
    return zv::RootChiSquareScale(table->LargestRootChiSquare(),
                                  cellType->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey));
}

void CZV_PlotModelGraphZonesAndPValues::Paint(QPainter* painter)
{
    if (!painter)
        return;
    if (GetBoolProperty(kShowPValuesKey))
        PaintPValueGrid(painter);
    if (GetBoolProperty(kEnableZoneLabelsKey))
        PaintStageLabels(painter);
    if (GetBoolProperty(kEnableZoneBoundariesKey))
        PaintStageBoundaries(painter);
}

void CZV_PlotModelGraphZonesAndPValues::PaintPValueGrid(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    CAllPlots* plots = GetPlotContainer();
    if (!painter || !GetBoolProperty(kShowPValuesKey) || !table || !GetPlotsWidget() || !plots)
        return;
    const int k = table->GetClassifyingCount();
    if (k <= 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    painter->save();
    QPen pen(QColor::fromRgba(GetUIntProperty(kPValueColorKey)));
    pen.setStyle(Qt::PenStyle(plots->GetIntProperty(CAllPlots::kGridLineStyleKey)));
    pen.setWidth(PointsToUnits(GetClampedInt(kPValueLineSizeKey)));
    QFont font = GetFontProperty(kPValueFontKey);
    font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * kUnitsPerPoint))));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setFont(font);
    const CTransformation& x = *transforms.x;
    const CTransformation& y = *transforms.y;
    const int x0 = int(x.LinearToScale2(0.0));
    const int x100 = int(x.LinearToScale2(100.0));
    const int labelX = int(std::lround(x.LinearToScale2(GetClampedDouble(kPValueLabelLocationKey))));
    const double yBottom = y.LinearToScale2(0.0);
    const double yTop = y.LinearToScale2(100.0);
    const auto lines = zv::modelgraph::PValueLines(GetDoubleProperty(kStartPValueKey),
                                                   GetClampedDouble(kPValueFactorKey), k, ChiScale(), y, yBottom, yTop);
    for (const zv::modelgraph::PValueLine& line : lines) {
        if (line.drawn)
            painter->drawLine(x0, int(line.y), x100, int(line.y));
        painter->drawText(QPoint(labelX, int(std::lround(line.y - 10.0))), PValueText(line.p));
    }
    painter->restore();
}

void CZV_PlotModelGraphZonesAndPValues::PaintStageLabels(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    CAllPlots* plots = GetPlotContainer();
    if (!painter || !stages || !GetPlotsWidget() || !plots)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    painter->save();
    const QPen frame(Qt::black, 13, Qt::SolidLine);
    QFont font = GetFontProperty(kLabelFontKey);
    font.setPixelSize(std::max(1, int(std::floor(font.pointSizeF() * kUnitsPerPoint))));
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const QColor textColour = QColor::fromRgba(plots->GetUIntProperty(CAllPlots::kPlotsBackgroundColorKey));
    const CTransformation& x = *transforms.x;
    const CTransformation& y = *transforms.y;
    const double top = y.TransformedToScale2(y.transformedHigh);
    for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
        const CZV_CellTypeZone* stage = stages->GetZoneAt(i);
        if (!stage || !stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
            continue;
        const double xs = x.LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey));
        const double xe = x.LinearToScale2(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey));
        const QString name = stage->GetStringProperty(kUserNameKey);
        const QRect bounds = metrics.boundingRect(name).toAlignedRect();
        const QRectF box(xs, top, xe - xs, bounds.bottom() - bounds.top() + 1);
        painter->setPen(frame);
        painter->setBrush(QColor::fromRgba(stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey)));
        painter->drawRect(box);
        painter->setPen(textColour);
        painter->setBrush(Qt::NoBrush);
        painter->drawText(box, Qt::AlignCenter, name);
    }
    painter->restore();
}

void CZV_PlotModelGraphZonesAndPValues::OnPropertyChanged(CDataTransfer* packet)
{
    qint32 id = 0;
    CGraphWidget* graph = nullptr;
    if (!zv::modelgraph::ReportedChange(this, packet, id, graph))
        return;
    const bool ours = std::find(std::begin(kStageKeys), std::end(kStageKeys), id) != std::end(kStageKeys) ||
                      std::find(std::begin(kPValueKeys), std::end(kPValueKeys), id) != std::end(kPValueKeys);
    if (ours)
        CGraphWidget::InvalidatePlots(graph);
}

QString CZV_PlotModelGraphZonesAndPValues::GetDescription()
{
    return QObject::tr("This set of properties appears on the Zones et al. tab in the dialog           used for "
                       "editing a model state graph. You can view and edit these properties by           "
                       "double-clicking a histogram or by right-clicking a histogram and choosing Edit Graphics.");
}

QString CZV_PlotModelGraphZonesAndPValues::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotModelGraphZonesAndPValues");
}
