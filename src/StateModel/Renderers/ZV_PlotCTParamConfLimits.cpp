// The confidence limits: keys, the envelopes, peak tracks and normal-range limits of the main
// layer, and the SD bars and peak search range of the overlay.

#include "StateModel/Renderers/ZV_PlotCTParamConfLimits.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/PeakLogic.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "mathematics/CSplinePeak.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <algorithm>

ZV_REGISTER_CLASS(CZV_PlotCTParamConfLimits, CZV_ParamPlot);

using Limits = CZV_PlotCTParamConfLimits;
ZV_REGISTER_PROPERTY_KEY(Limits::kEnableConfLimitsKey, "PlotEnableConfLimits", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Limits::kSpreadModeKey, "ConfLimitLineSpreadMode", PropertyType::Choice, 3);
ZV_REGISTER_PROPERTY_KEY(Limits::kNumberOfSDsKey, "ConfLimitNumberOfSDs", PropertyType::Real, 1.96);
ZV_REGISTER_PROPERTY_KEY(Limits::kLineWidthKey, "ConfLimitLineWidth", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(Limits::kLineStyleKey, "ConfLimitLineStyle", PropertyType::LineStyle, 2);
ZV_REGISTER_PROPERTY_KEY(Limits::kColorKey, "ConfLimitColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(Limits::kShowPeakTracksKey, "ConfLimitShowPeakTracks", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Limits::kShowLowNormalHighKey, "ConfLimitShowLowNormalHigh", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Limits::kShowPeakSearchRangeKey, "ConfLimitShowPeakSearchRange", PropertyType::Switch, false);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Limits::kEnableConfLimitsKey, QT_TRANSLATE_NOOP("QObject", "Enable"),
     QT_TRANSLATE_NOOP("QObject", "Enables the drawing of confidence limits."), true},
    {Limits::kSpreadModeKey, QT_TRANSLATE_NOOP("QObject", "Mode"),
     QT_TRANSLATE_NOOP("QObject", "Choose a method for visualizing line spread.  "), true},
    {Limits::kNumberOfSDsKey, QT_TRANSLATE_NOOP("QObject", "Number of SDs"),
     QT_TRANSLATE_NOOP("QObject", "Enter the number of SDs on either side of the mean to visualize."), true},
    {Limits::kLineWidthKey, QT_TRANSLATE_NOOP("QObject", "Line Width"),
     QT_TRANSLATE_NOOP("QObject", "Width of the confidence limit lines."), true},
    {Limits::kLineStyleKey, QT_TRANSLATE_NOOP("QObject", "Line Style"),
     QT_TRANSLATE_NOOP("QObject", "Choose the line style for the confidence limits."), true},
    {Limits::kColorKey, QT_TRANSLATE_NOOP("QObject", "Color"),
     QT_TRANSLATE_NOOP("QObject", "Color of the confidence limit lines."), true},
    {Limits::kShowPeakTracksKey, QT_TRANSLATE_NOOP("QObject", "Peak Tracks"),
     QT_TRANSLATE_NOOP("QObject", "Show the detected peak track rectangles and labels."), true},
    {Limits::kShowLowNormalHighKey, QT_TRANSLATE_NOOP("QObject", "Low, Normal, High Regions"),
     QT_TRANSLATE_NOOP("QObject", "Show the low, normal, and high regions in the data."), true},
    {Limits::kShowPeakSearchRangeKey, QT_TRANSLATE_NOOP("QObject", "Peak Search Range"),
     QT_TRANSLATE_NOOP("QObject",
                       "Show the extent of the search range for the nearest peak.  Important for Auto Analysis."),
     true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

// Lines are drawn between positions truncated to whole drawing units.
QPoint Truncated(const QPointF& p)
{
    return QPoint(int(p.x()), int(p.y()));
}

}  // namespace

CZV_PlotCTParamConfLimits::CZV_PlotCTParamConfLimits()
{
    InitConfLimitsProperties();
}

CZV_PlotCTParamConfLimits::CZV_PlotCTParamConfLimits(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitConfLimitsProperties();
}

CZV_PlotCTParamConfLimits::~CZV_PlotCTParamConfLimits() = default;

void CZV_PlotCTParamConfLimits::InitConfLimitsProperties()
{
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kSpreadModeKey, {QObject::tr("Model SD Bars"), QObject::tr("Model SD Envelope"),
                                                   QObject::tr("Observed SD Envelope"),
                                                   QObject::tr("SD Bars and Obs Envelope")});
        zv::renderers::SetRealLimits(kNumberOfSDsKey, 0, 5, 2, false);
        zv::renderers::SetIntLimits(kLineWidthKey, 0, 10);
    });
    ClearProperties();
    for (const qint32 key : {kEnableConfLimitsKey, kSpreadModeKey, kNumberOfSDsKey, kLineWidthKey, kLineStyleKey,
                             kColorKey, kShowPeakTracksKey, kShowLowNormalHighKey, kShowPeakSearchRangeKey})
        AddProperty(key, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

// --- Main layer -----------------------------------------------------------------------------------

void CZV_PlotCTParamConfLimits::Paint(QPainter* painter)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!painter || !GetBoolProperty(kEnableConfLimitsKey) || !cellType || !profile ||
        profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey) < 0 || !cellType->GetTable() ||
        cellType->GetTable()->IsBusy() || !GetPlotsWidget())
        return;
    const qint32 mode = GetIntProperty(kSpreadModeKey);
    const bool envelopeModel = mode == kModelSDEnvelope;
    const bool envelopeObserved = profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey) &&
                                  profile->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey) &&
                                  (mode == kObservedSDEnvelope || mode == kBarsAndObserved);
    const bool lowNormalHigh = GetBoolProperty(kShowLowNormalHighKey);
    const bool branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    if (!envelopeModel && !envelopeObserved && !lowNormalHigh)
        return;
    CRowColumn* distributions = profile->GetParamDistributions();
    const qint32 group = profile->GetDoubleStateDataColumn();
    if (!distributions || group < 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    quint8*** rows = distributions->LockData();
    if (!rows)
        return;
    painter->save();
    QPen pen(Qt::black, PointsToUnits(GetClampedInt(kLineWidthKey)), Qt::PenStyle(GetIntProperty(kLineStyleKey)),
             Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(194);
    painter->setFont(font);
    const double n = GetClampedDouble(kNumberOfSDsKey);
    const qint32 r = std::min(cellType->GetTable()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey),
                              std::min(distributions->GetAllocatedRows(), distributions->GetCurrentRows()));
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const auto stateOf = [&](qint32 i) { return cellType->StateIndexToValue(i); };
    const auto item = [&](qint32 i, int column) {
        const auto* d = reinterpret_cast<const double*>(rows[i][group]);
        return d ? d[column] : 0.0;
    };

    // Envelopes: limit lines joined from one drawn step to the next.
    if (envelopeModel || envelopeObserved) {
        double c1 = 0, c2 = 0, m1 = 0, m2 = 0, o1 = 0, o2 = 0;
        bool havePrevious = false;
        QPointF previous[4];
        const double firstModelSD = r > 0 ? item(0, 4) : 0;
        for (qint32 i = 0; i <= r && r > 0; ++i) {
            const double xs = x->LinearToScale2(stateOf(i));
            if (i < r) {
                c1 = item(i, 14);
                c2 = branched ? item(i, 15) : 0;
                m1 = envelopeModel ? item(i, 4) : 0;
                m2 = envelopeModel && branched ? firstModelSD : 0;
                o1 = envelopeObserved ? item(i, 16) : 0;
                o2 = envelopeObserved && branched ? item(i, 17) : 0;
            }
            if (c1 == 0)
                continue;
            const double s1 = envelopeModel ? m1 : o1;
            const double s2 = envelopeModel ? m2 : o2;
            const QPointF points[4] = {{xs, y->TransformedToScale2(c1 + n * s1)},
                                       {xs, y->TransformedToScale2(c1 - n * s1)},
                                       {xs, y->TransformedToScale2(c2 + n * s2)},
                                       {xs, y->TransformedToScale2(c2 - n * s2)}};
            if (havePrevious) {
                pen.setColor(OpaqueColor(GetUIntProperty(kColorKey)));
                painter->setPen(pen);
                for (int k = 0; k < (branched ? 4 : 2); ++k)
                    painter->drawLine(Truncated(previous[k]), Truncated(points[k]));
            }
            std::copy(std::begin(points), std::end(points), previous);
            havePrevious = true;
        }
    }

    // Peak tracks are drawn only in a paint that also draws an envelope or the limits.
    if (GetBoolProperty(kShowPeakTracksKey)) {
        auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette());
        qint32 k = 0;
        for (const auto& peak : profile->GetPeaks()) {
            if (!peak)
                continue;
            const qint32 last = zv::peaks::Last(*peak) == r - 1 ? r : zv::peaks::Last(*peak);
            const double left = x->LinearToScale2(stateOf(zv::peaks::First(*peak)));
            const double right = x->LinearToScale2(stateOf(last));
            const double top = y->TransformedToScale2(zv::peaks::Mean(*peak) + 1.96 * zv::peaks::SD(*peak));
            const double bottom = y->TransformedToScale2(zv::peaks::Mean(*peak) - 1.96 * zv::peaks::SD(*peak));
            QColor fill = palette ? QColor::fromRgba(palette->GetColor(k)) : QColor(Qt::gray);
            fill.setAlpha(128);
            painter->setBrush(fill);
            const QRectF box(left, top, right - left, bottom - top);
            painter->drawRect(box);
            const QPen kept = painter->pen();
            painter->setPen(Qt::black);
            const QString label = (zv::peaks::Kind(*peak) == 0 ? QStringLiteral("P%1") : QStringLiteral("S%1")).arg(k);
            painter->drawText(box.center(), label);
            painter->setPen(kept);
            ++k;
        }
    }

    if (lowNormalHigh) {
        painter->setPen(QPen(Qt::black, 55, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        double low = 0, high = 0;
        QPointF previousLow, previousHigh;
        for (qint32 i = 0; i <= r && r > 0; ++i) {
            const double xs = x->LinearToScale2(stateOf(i));
            if (i < r) {
                low = y->TransformedToScale2(item(i, 18));
                high = y->TransformedToScale2(item(i, 19));
            }
            const QPointF l(xs, low), h(xs, high);
            if (i > 0) {
                painter->drawLine(Truncated(previousLow), Truncated(l));
                painter->drawLine(Truncated(previousHigh), Truncated(h));
            }
            previousLow = l;
            previousHigh = h;
        }
    }
    painter->restore();
    distributions->UnlockData();
}

// --- Overlay layer --------------------------------------------------------------------------------

void CZV_PlotCTParamConfLimits::PaintDynamicOverlay(QPainter* painter)
{
    if (!painter || !GetBoolProperty(kEnableConfLimitsKey))
        return;
    PaintModelSDBars(painter);
    PaintPeakSearchRange(painter);
}

void CZV_PlotCTParamConfLimits::PaintModelSDBars(QPainter* painter)
{
    CZV_CellTypeParameter* profile = GetProfile();
    const qint32 mode = GetIntProperty(kSpreadModeKey);
    CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if ((mode != kModelSDBars && mode != kBarsAndObserved) || !points || points->GetChildCount() == 0 ||
        !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const QPen oldPen = painter->pen();
    painter->setPen(QPen(OpaqueColor(GetUIntProperty(kColorKey)), PointsToUnits(GetClampedInt(kLineWidthKey) + 1)));
    const double n = GetClampedDouble(kNumberOfSDsKey);
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const double b = x->TransformedToScale2(2) - x->TransformedToScale2(0);
    const qint32 inverse = profile->GetIntProperty(CZV_CellTypeParameter::kInverseProfileKey);
    const auto arrow = [&](double cx, double cy, bool up) {
        const double tip = up ? -2 * b : 2 * b;
        const QPointF polygon[] = {{cx, cy + tip}, {cx - b, cy}, {cx + b, cy}};
        painter->drawPolygon(polygon, 3, Qt::OddEvenFill);
    };
    for (qint32 k = 0; k < points->GetChildCount(); ++k) {
        auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(points->GetChildAt(k));
        if (!point || !point->GetState() || !point->GetParam() || !point->GetSD())
            continue;
        const double cx = x->TransformedToScale2(point->GetState()->GetCurrentValue());
        const double param = point->GetParam()->GetCurrentValue();
        const double sd = point->GetSD()->GetCurrentValue();
        const double upper = y->TransformedToScale2(param + n * sd);
        const double lower = y->TransformedToScale2(param - n * sd);
        painter->drawLine(QLineF(cx - b, upper, cx + b, upper));
        switch (inverse) {
        case 2:
            arrow(cx, upper, true);
            break;
        case 4:
            arrow(cx, lower, true);
            break;
        case 3:
            arrow(cx, upper, false);
            break;
        case 5:
            arrow(cx, lower, false);
            break;
        default:
            break;
        }
        painter->drawLine(QLineF(cx - b, lower, cx + b, lower));
        painter->drawLine(QLineF(cx, lower, cx, upper));
    }
    painter->setPen(oldPen);
}

void CZV_PlotCTParamConfLimits::PaintPeakSearchRange(QPainter* painter)
{
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if (!GetBoolProperty(kShowPeakSearchRangeKey) || !points || points->GetChildCount() == 0 || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    const QPen oldPen = painter->pen();
    painter->setPen(QPen(QColor(0xFFFF0000u), PointsToUnits(GetClampedInt(kLineWidthKey) + 2)));
    const double d = profile->GetDoubleProperty(CZV_CellTypeParameter::kEstimationRangeKey);
    const double c = transforms.x->TransformedToScale2(3) - transforms.x->TransformedToScale2(0);
    for (qint32 k = 0; k < points->GetChildCount(); ++k) {
        auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(points->GetChildAt(k));
        if (!point || !point->GetState() || !point->GetParam())
            continue;
        const double cx = transforms.x->LinearToScale2(point->GetState()->GetCurrentValue());
        const double param = point->GetParam()->GetCurrentValue();
        for (const double v : {param + d, param - d}) {
            const double yv = transforms.y->TransformedToScale2(v);
            painter->drawLine(QLineF(cx - c, yv, cx + c, yv));
        }
    }
    painter->setPen(oldPen);
}

// --- Object model -----------------------------------------------------------------------------------

void CZV_PlotCTParamConfLimits::OnPropertyChanged(CDataTransfer* packet)
{
    if (!IsLoadedChange(packet))
        InvalidateGraph();
}

void CZV_PlotCTParamConfLimits::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    AddExpressionProfilePreference(kShowPeakSearchRangeKey, QStringLiteral("Peaks"));
    CZV_ParamPlot::CreateAllCommunications();
}

QString CZV_PlotCTParamConfLimits::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Expression Profiles.            It "
                       "configures the display of confidence limits for the classified events.");
}

QString CZV_PlotCTParamConfLimits::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamConfLimits");
}
