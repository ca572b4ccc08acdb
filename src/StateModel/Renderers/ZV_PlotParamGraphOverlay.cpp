// The overlay curve: registration, keys, links, the finish pass that reads the tables and the
// painting of the bands.  Labels and markers are in ZV_PlotParamGraphOverlayLabels.cpp.

#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "PropertySystem/CPropertySliderEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CDoubleValidator.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotParamGraphOverlay, CZV_ParamPlot);

using Curve = CZV_PlotParamGraphOverlay;

ZV_REGISTER_PROPERTY_KEY(Curve::kEnableKey, "PlotOverlayEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Curve::kLineStyleKey, "PlotOverlayLineStyle", PropertyType::LineStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Curve::kBrushStyleKey, "PlotOverlayBrushStyle", PropertyType::FillStyle, 1);
ZV_REGISTER_PROPERTY_KEY(Curve::kParameterColorKey, "PlotOverlayParameterColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Curve::kOKToSmoothKey, "PlotOKToSmooth", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Curve::kWidthFactorKey, "PlotOverlayWidthFactor", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Curve::kShowDataTypeKey, "PlotShowDataType", PropertyType::Choice, 5);
ZV_REGISTER_PROPERTY_KEY(Curve::kOffsetKey, "PlotOffset", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Curve::kShowTransitionsKey, "PlotShowTransitions", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Curve::kShowStatsKey, "PlotShowStats", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Curve::kCorOffsetKey, "PlotCorOffset", PropertyType::Real, 0.0);

namespace {

constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));

#define NOOP(text) QT_TRANSLATE_NOOP("QObject", text)
const zv::KeyCaption kKeyTexts[] = {
    {Curve::kEnableKey, NOOP("Show"), NOOP("Check to enable showing the parameter."), true},
    {Curve::kLineStyleKey, NOOP("Line Style"), NOOP("Choose the overlay's line style."), true},
    {Curve::kBrushStyleKey, NOOP("Fill Style"), NOOP("Choose the desired confidence limit fill style."), true},
    {Curve::kParameterColorKey, NOOP("Color"), NOOP("Set the measurement color."), true},
    {Curve::kOKToSmoothKey, NOOP("Smooth"), NOOP("Check to smooth this parameter."), true},
    {Curve::kWidthFactorKey, NOOP("Width Factor"),
     NOOP("Choose the width factor to apply to the band.  0: Use default. >0 Override default. 1.0 normally is the "
          "95% confidence limits."),
     true},
    {Curve::kShowDataTypeKey, NOOP("Data Type"), NOOP("Choose type of data to display."), true},
    {Curve::kOffsetKey, NOOP("Plot Offset"), NOOP("Choose offset for a band.  Useful when two bands completely overlap."),
     true},
    {Curve::kShowTransitionsKey, NOOP("Show Transitions"),
     NOOP("Check to allow the system to show this parameter's transitions if it has any."), true},
    {Curve::kShowStatsKey, NOOP("Show - INTERNAL"), NOOP("Check to show statistics."), true},
    {Curve::kCorOffsetKey, NOOP("Label Offset - INTERNAL"),
     NOOP("Choose an offset for labels.  Negative for states and positive for Params and SDs."), true},
};
#undef NOOP

void SetSlider(qint32 key, double bottom, double top)
{
    CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(key);
    if (!item)
        return;
    item->SetValidator(new CDoubleValidator(bottom, top, 2));
    item->SetTextConversion(new CPropertyTextConversion(key, 2));
    item->SetEditor(new CPropertySliderEditor(0, 2));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

const QList<qint32>& CZV_PlotParamGraphOverlay::OptionKeys()
{
    static const QList<qint32> keys = {kEnableKey,      kLineStyleKey, kBrushStyleKey,      kParameterColorKey,
                                       kOKToSmoothKey,  kWidthFactorKey, kShowDataTypeKey,  kOffsetKey,
                                       kShowTransitionsKey, kShowStatsKey, kCorOffsetKey};
    return keys;
}

CZV_PlotParamGraphOverlay::CZV_PlotParamGraphOverlay()
{
    InitPlotProperties();
}

CZV_PlotParamGraphOverlay::CZV_PlotParamGraphOverlay(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitPlotProperties();
}

CZV_PlotParamGraphOverlay::~CZV_PlotParamGraphOverlay() = default;

void CZV_PlotParamGraphOverlay::InitPlotProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetRealLimits(kWidthFactorKey, 0, 10, 2, false);
        zv::renderers::SetChoices(kShowDataTypeKey,
                                  {QObject::tr("Model +/- SD"), QObject::tr("Mean +/- Obs SD"),
                                   QObject::tr("Medians +/- Obs SD"), QObject::tr("High Low"),
                                   QObject::tr("High Low Branch"), QObject::tr("Use Default")});
        SetSlider(kOffsetKey, -100, 100);
        SetSlider(kCorOffsetKey, -30, 30);
    });
    ClearProperties();
    for (const qint32 key : {kEnableKey, kLineStyleKey, kBrushStyleKey, kWidthFactorKey, kShowDataTypeKey,
                             kParameterColorKey, kOffsetKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_OverlayCurveOptions* CZV_PlotParamGraphOverlay::GetOptions() const
{
    return dynamic_cast<CZV_OverlayCurveOptions*>(GetParentObject());
}

qint32 CZV_PlotParamGraphOverlay::ResolvedDataType() const
{
    const qint32 own = GetIntProperty(kShowDataTypeKey);
    if (own != kUseDefault)
        return std::clamp(own, 0, 4);
    const CZV_OverlayCurveOptions* options = GetOptions();
    return options ? std::clamp(options->Int(CZV_OverlayCurveOptions::kShowDataTypeKey), 0, 4) : 1;
}

bool CZV_PlotParamGraphOverlay::PassesEnabledTest() const
{
    const CZV_OverlayCurveOptions* options = GetOptions();
    const CZV_CellTypeParameter* profile = GetProfile();
    if (!options || !profile)
        return false;
    return !options->Bool(CZV_OverlayCurveOptions::kShowEnabledParametersOnlyKey) ||
           profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey);
}

int CZV_PlotParamGraphOverlay::CurveRow() const
{
    const CSmartObject* parent = GetParentObject();
    return parent && GetOptions() ? parent->IndexOfChild(this) : -1;
}

// --- Passes ---------------------------------------------------------------------------------------

void CZV_PlotParamGraphOverlay::PrepareData()
{
    CZV_ParamPlot::PrepareData();
    if (!m_model.Get())
        m_model.Set(RequestModelDocument());
}

bool CZV_PlotParamGraphOverlay::ReadInput(zv::overlaycurve::BandInput& input)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_OverlayCurveOptions* options = GetOptions();
    CZV_CellTypeMap* model = dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
    if (!model && cellType)
        model = cellType->GetModelDocument();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    if (!model || !cellType || !table || !cellType->GetModelListModePacket() || !profile || !options ||
        profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey) < 0 || !GetPlotsWidget())
        return false;
    const qint32 R = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    if (R <= 0 || R != table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey) || !PassesEnabledTest())
        return false;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 intGroup = profile->GetIntegerStateDataColumn();
    const qint32 realGroup = profile->GetDoubleStateDataColumn();
    if (!distributions || intGroup < 0 || realGroup < 0)
        return false;
    const double D = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const qint32 parameter = profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);

    input.states = R;
    input.range = D;
    input.dataType = ResolvedDataType();
    input.branchBand = input.dataType == 4;
    const double ownFactor = GetDoubleProperty(kWidthFactorKey);
    input.widthFactor = ownFactor != 0.0 ? ownFactor : options->Real(CZV_OverlayCurveOptions::kDefaultWidthFactorKey);
    input.offset = GetDoubleProperty(kOffsetKey);
    input.branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    input.lineSpread = profile->GetDoubleProperty(CZV_CellTypeParameter::kLineSpreadValueKey);
    input.smooth = options->Bool(CZV_OverlayCurveOptions::kSmoothDataKey) && GetBoolProperty(kOKToSmoothKey) &&
                   R >= 5;
    input.window = options->GetSmoothingWindow();
    input.order = options->Int(CZV_OverlayCurveOptions::kSmoothMKey);
    input.smoothLabel = options->Bool(CZV_OverlayCurveOptions::kSmoothLabelKey);
    if (input.branched) {
        double branchState = 0;
        profile->GetBranchPointValues(&branchState);
        input.branchIndex = zv::overlaycurve::NearestStateIndex(branchState, R, D);
        profile->GetBranchValues(0, input.branchMean, input.branchSD);
    }

    quint8*** tableRows = table->LockData();
    if (!tableRows)
        return false;
    quint8*** stateRows = distributions->LockData();
    if (!stateRows) {
        table->UnlockData();
        return false;
    }
    const qint32 available = std::min({std::min(table->GetAllocatedRows(), table->GetCurrentRows()),
                                       std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows())});
    const CRCGroup* realInfo = distributions->GetGroup(realGroup);
    const qint32 realColumns = realInfo ? std::min<qint32>(realInfo->GetAllocatedColumns(), 24) : 0;
    bool ok = available >= R;
    if (ok) {
        input.rows.assign(size_t(R), {});
        for (qint32 i = 0; i < R; ++i) {
            zv::overlaycurve::StateRow& row = input.rows[size_t(i)];
            if (const auto* means = reinterpret_cast<const double*>(tableRows[i][CZV_CellTypeTable::kParameterMeans]))
                row.mean = means[parameter];
            if (const auto* sds = reinterpret_cast<const double*>(tableRows[i][CZV_CellTypeTable::kParameterObservedSDs]))
                row.obsSD = sds[parameter];
            if (const auto* ints = reinterpret_cast<const qint32*>(stateRows[i][intGroup]))
                row.median = ints[2];
            if (const auto* d = reinterpret_cast<const double*>(stateRows[i][realGroup]))
                std::copy(d, d + realColumns, row.p.begin());
        }
    }
    distributions->UnlockData();
    table->UnlockData();
    if (ok && input.dataType == 0) {
        // The model at every state position; outside the table's locks (it takes its own).
        for (qint32 i = 0; i < R; ++i)
            profile->InterpolateAtState(std::clamp(D * i / R, 0.0, D), input.rows[size_t(i)].modelMean,
                                        input.rows[size_t(i)].modelSD);
    }
    return ok;
}

void CZV_PlotParamGraphOverlay::FinishData()
{
    zv::overlaycurve::BandInput input;
    if (!ReadInput(input))
        return;
    m_bands = zv::overlaycurve::ComputeBands(input);
    if (CZV_OverlayCurveOptions* options = GetOptions(); options && m_bands.hasEdges)
        options->WidenExtent(0.0, m_bands.top, m_bands.bottom);
}

// --- Painting -------------------------------------------------------------------------------------

void CZV_PlotParamGraphOverlay::Paint(QPainter* painter)
{
    CZV_OverlayCurveOptions* options = GetOptions();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!painter || !GetBoolProperty(kEnableKey) || !GetCellType() || !profile || !options ||
        profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey) < 0 || !GetPlotsWidget() ||
        !PassesEnabledTest())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const CTransformation& x = *transforms.x;
    const CTransformation& y = *transforms.y;
    const auto mapped = [&](const std::vector<QPointF>& outline) {
        QPolygon polygon;
        polygon.reserve(qsizetype(outline.size()));
        for (const QPointF& p : outline)
            polygon << QPoint(int(std::lround(x.LinearToScale2(p.x()))), int(std::lround(y.TransformedToScale2(p.y()))));
        return polygon;
    };
    const bool withBranch = ResolvedDataType() == 4 || profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    const QPolygon band = mapped(m_bands.outline);
    const QPolygon branch = withBranch ? mapped(m_bands.branchOutline) : QPolygon();

    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    QPen pen(Qt::PenStyle(GetIntProperty(kLineStyleKey)));
    pen.setWidth(PointsToUnits(options->Int(CZV_OverlayCurveOptions::kLineWidthKey)));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const double transparency = std::clamp(options->Real(CZV_OverlayCurveOptions::kFillTransparencyKey), 0.0, 100.0);
    const int alpha = int((100.0 - transparency) * 255.0 / 100.0);
    m_curveColor = OpaqueColor(profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey));
    QColor bandColor = m_curveColor;
    bandColor.setAlpha(alpha);

    if (options->Bool(CZV_OverlayCurveOptions::kDropShadowKey) && band.size() > 2) {
        const int shift = int(2000.0 / 72.0);
        const QRegion shadow = QRegion(band.translated(shift, shift), Qt::OddEvenFill) - QRegion(band, Qt::OddEvenFill);
        QColor shadowColor = QColor::fromRgba(options->UInt(CZV_OverlayCurveOptions::kDropShadowColorKey));
        shadowColor.setAlpha(alpha);
        QPainterPath path;
        path.addRegion(shadow);
        painter->setPen(QPen(shadowColor));
        painter->fillPath(path, QBrush(shadowColor, Qt::SolidPattern));
    }
    QBrush brush(bandColor, Qt::BrushStyle(GetIntProperty(kBrushStyleKey)));
    brush.setTransform(painter->worldTransform().inverted());
    pen.setColor(bandColor);
    painter->setPen(pen);
    painter->setBrush(brush);
    if (band.size() > 2)
        painter->drawPolygon(band, Qt::OddEvenFill);
    if (branch.size() > 2)
        painter->drawPolygon(branch, Qt::OddEvenFill);
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);

    if (options->Int(CZV_OverlayCurveOptions::kLabelingTypeKey) != CZV_OverlayCurveOptions::kWireLabeling) {
        double branchState = 0;
        profile->GetBranchPointValues(&branchState);
        PaintStageLabels(painter, x, y, branchState);
    } else {
        PaintWireLabel(painter, x, y, 0.0, QString(), m_bands.centre, m_bands.upper);
        if (profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey)) {
            double branchState = 0;
            profile->GetBranchPointValues(&branchState);
            PaintWireLabel(painter, x, y, branchState, QString(), m_bands.branchCentre, m_bands.branchUpper);
        }
    }
    PaintDefinitionPoints(painter, x, y);
    PaintStageStarts(painter, x, y);
}

// --- Object model ---------------------------------------------------------------------------------

void CZV_PlotParamGraphOverlay::CreateAllCommunications()
{
    if (GetParentObject()) {
        if (CZV_CellTypeMap* model = RequestModelDocument())
            m_model.Set(model);
        m_palette.Set(GetColorPalette());
    }
    CZV_ParamPlot::CreateAllCommunications();
}

void CZV_PlotParamGraphOverlay::OnPropertyChanged(CDataTransfer* packet)
{
    if (m_handlingChange || IsLoadedChange(packet))
        return;
    m_handlingChange = true;
    if (ChangedKey(packet) == kParameterColorKey)
        if (CZV_CellTypeParameter* profile = GetProfile())
            profile->SetUIntProperty(CZV_CellTypeParameter::kParameterColorKey, GetUIntProperty(kParameterColorKey),
                                     kNotifyWhenKeyNotifies);
    CGraphWidget* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if (!graph)
        if (CZV_OverlayCurveOptions* options = GetOptions())
            graph = options->GetGraph();
    if (graph) {
        graph->RefreshPlotData();
        graph->ProcessPlotEvents();
        graph->FinishPlotData();
    }
    m_handlingChange = false;
}

void CZV_PlotParamGraphOverlay::ConvertFromVersion(quint16 storedVersion)
{
    CZV_ParamPlot::ConvertFromVersion(storedVersion);
    // Version 0 had no "Use Default": its "High Low Branch" stood where "Use Default" is now.
    if (storedVersion == 0 && GetIntProperty(kShowDataTypeKey) == 4)
        SetIntProperty(kShowDataTypeKey, kUseDefault, kNotifyWhenKeyNotifies);
}

QString CZV_PlotParamGraphOverlay::GetDescription()
{
    return QObject::tr("Each parameter in a Progression Plot has a set of graphic options            that determine "
                       "how it appears. You can view and edit these properties by            double-clicking a "
                       "Progression plot, or right-clicking a Parameter Overlay            plot and choosing Edit "
                       "Graphics.");
}

quint16 CZV_PlotParamGraphOverlay::GetClassVersion() const
{
    return 1;
}

QPixmap CZV_PlotParamGraphOverlay::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotParamGraphOverlay>();
}

QString CZV_PlotParamGraphOverlay::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotParamGraphOverlay");
}
