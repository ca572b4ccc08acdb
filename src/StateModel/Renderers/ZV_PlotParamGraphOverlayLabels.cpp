// The overlay curve's labels and markers: wire labels along the centre line, stage labels, the
// control definition points with their statistics, and the points that open a stage.  Sizes in
// points become drawing units (thousandths of an inch) by x 1000 / 72.

#include "StateModel/Renderers/ZV_PlotParamGraphOverlay.h"

#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "CompactListModeSystem/CRowColumn.h"

#include <QtCore/QSet>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPoint = 1000.0 / 72.0;
constexpr double kMarker = 4000.0 / 72.0;  // half diagonal of a definition-point diamond

QPolygonF Diamond(QPointF c)
{
    return QPolygonF({c + QPointF(-kMarker, 0), c + QPointF(0, kMarker), c + QPointF(kMarker, 0),
                      c + QPointF(0, -kMarker), c + QPointF(-kMarker, 0)});
}

double Value(const CZV_Value* value, qint32 key)
{
    return value ? value->GetDoubleProperty(key) : 0.0;
}

}  // namespace

QString CZV_PlotParamGraphOverlay::LabelText() const
{
    auto* profile = GetProfile();
    const CZV_OverlayCurveOptions* options = GetOptions();
    if (!profile)
        return QString();
    if (options && options->Bool(CZV_OverlayCurveOptions::kShowAbbreviationKey))
        return profile->GetAbbreviation();
    return profile->GetName();
}

QFont CZV_PlotParamGraphOverlay::LabelFont() const
{
    const CZV_OverlayCurveOptions* options = GetOptions();
    QFont font = options ? options->Font(CZV_OverlayCurveOptions::kLabelFontKey) : QFont();
    font.setStyleStrategy(QFont::ForceOutline);
    font.setPixelSize(std::max(1, int(font.pointSizeF() * kPoint)));
    return font;
}

QColor CZV_PlotParamGraphOverlay::LabelFillColor() const
{
    const CZV_OverlayCurveOptions* options = GetOptions();
    const quint32 background = options ? options->UInt(CAllPlots::kPlotsBackgroundColorKey) : 0xFFFFFFFFu;
    const qint32 mode = options ? options->Int(CZV_OverlayCurveOptions::kLabelColorModeKey) : 2;
    if (mode == 0)
        return QColor::fromRgba(background);
    if (mode == 1)
        return QColor::fromRgba(CColorPalette::InvertColor(background));
    // The labels lie on the curve's own band: the colour they must stand out from is the band as
    // it shows, not the background beside it.  Without bleed-through the plots canvas shows the
    // band opaque in the curve colour; with it, translucent over the background.
    const quint32 curve = m_curveColor.rgba() | 0xFF000000u;
    const bool translucent = options && options->Bool(CZV_OverlayCurveOptions::kBackgroundBleedThroughKey);
    const double transparency =
        translucent ? std::clamp(options->Real(CZV_OverlayCurveOptions::kFillTransparencyKey), 0.0, 100.0) : 0.0;
    const quint32 band =
        CColorPalette::InterpolateColor(background | 0xFF000000u, curve, (100.0 - transparency) / 100.0) | 0xFF000000u;
    const auto* palette = dynamic_cast<const CColorPalette*>(m_palette.Get());
    if (palette)
        return QColor::fromRgba(palette->ContrastingColor(band, curve));
    return QColor::fromRgba(CColorPalette::MoreDistantColor(band, curve, CColorPalette::InvertColor(curve)));
}

QColor CZV_PlotParamGraphOverlay::LabelPenColor() const
{
    const CZV_OverlayCurveOptions* options = GetOptions();
    const quint32 background = options ? options->UInt(CAllPlots::kPlotsBackgroundColorKey) : 0xFFFFFFFFu;
    const QColor inverse = QColor::fromRgba(CColorPalette::InvertColor(background));
    return inverse == LabelFillColor() ? QColor() : inverse;
}

void CZV_PlotParamGraphOverlay::PaintWireLabel(QPainter* painter, const CTransformation& x, const CTransformation& y,
                                               double startState, const QString& suffix,
                                               const std::vector<double>& centre, const std::vector<double>& upper)
{
    CZV_OverlayCurveOptions* options = GetOptions();
    CZV_CellType* cellType = GetCellType();
    if (!painter || !options || !GetProfile() || !cellType || !GetPlotsWidget() || centre.empty())
        return;
    const int R = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double D = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const CZV_CellTypeTable* table = cellType->GetTable();
    const int N = std::min<int>(table ? table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey) : R,
                                int(centre.size()) - 1);
    if (R <= 0 || D <= 0 || N < 1)
        return;
    // 1. Label slots.
    const int row = CurveRow();
    for (int k = 0; k < 4; ++k) {
        const int r = zv::overlaycurve::NearestStateIndex(25.0 * k + 12.5, R, D);
        if (r >= 0 && r <= N && r < int(upper.size()))
            options->WriteLabel(row, k, centre[size_t(r)], upper[size_t(r)]);
    }
    // 2.-4. Geometry and angles.
    const double xs = x.LinearToScale2(0.0);
    const double xe = x.LinearToScale2(std::clamp(N * D / R, 0.0, D));
    const double step = x.LinearToScale2(std::clamp(D / R, 0.0, D)) - xs;
    std::vector<double> canvasY(size_t(N) + 1);
    for (int j = 0; j <= N; ++j)
        canvasY[size_t(j)] = y.TransformedToScale2(centre[size_t(j)]);
    std::vector<double> angles = zv::overlaycurve::SlopeAngles(canvasY, step);
    if (options->Bool(CZV_OverlayCurveOptions::kSmoothLabelKey))
        zv::overlaycurve::Smooth(angles, options->GetSmoothingWindow(),
                                 options->Int(CZV_OverlayCurveOptions::kSmoothMKey));
    // 5. Text.
    QString text = LabelText() + suffix;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const QFont font = LabelFont();
    const QFontMetricsF metrics(font);
    std::vector<double> halfWidths;
    std::vector<QPainterPath> outlines;
    const int h = int(metrics.height());
    for (const QChar c : text) {
        const int hw = int(metrics.boundingRect(c).width()) / 2;
        halfWidths.push_back(hw);
        QPainterPath path;
        path.addText(QPointF(-hw, h / 4), font, QString(c));
        outlines.push_back(path);
    }
    // 6. Placement.
    const std::vector<zv::overlaycurve::Glyph> glyphs = zv::overlaycurve::PlaceWireGlyphs(
        halfWidths, x.LinearToScale2(startState) + 10 * kPoint, xs, xe, canvasY, angles, 2 * kPoint, 50 * kPoint);
    painter->save();
    painter->setBrush(QBrush(LabelFillColor(), Qt::SolidPattern));
    const QColor pen = LabelPenColor();
    painter->setPen(pen.isValid() ? QPen(pen, 0) : QPen(Qt::NoPen));
    for (const zv::overlaycurve::Glyph& glyph : glyphs) {
        painter->save();
        painter->translate(glyph.x, glyph.y);
        painter->rotate(-glyph.angle);
        painter->drawPath(outlines[size_t(glyph.character)]);
        painter->restore();
    }
    painter->restore();
}

void CZV_PlotParamGraphOverlay::DrawLabel(QPainter* painter, const QString& text, QPointF centre, double width,
                                          bool widthTest)
{
    QPainterPath path;
    path.addText(QPointF(0, 0), LabelFont(), text);
    const QRect box = path.boundingRect().toAlignedRect();
    if (widthTest && !(width > box.width()))
        return;
    const QPoint middle((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    painter->save();
    painter->translate(centre - QPointF(middle));
    painter->drawPath(path);
    painter->restore();
}

QPair<QString, QString> CZV_PlotParamGraphOverlay::StageLabelTexts(const QString& text, bool highLow, bool branched,
                                                                   bool rightOfBranch)
{
    const QString main = highLow ? text + QStringLiteral(" (Hi)") : rightOfBranch ? text + QStringLiteral(" (R)") : text;
    if (!highLow && !rightOfBranch)
        return {main, QString()};
    return {main, text + (branched ? QStringLiteral(" (B)") : QStringLiteral(" (Low)"))};
}

void CZV_PlotParamGraphOverlay::PaintStageLabels(QPainter* painter, const CTransformation& x,
                                                 const CTransformation& y, double branchState)
{
    CZV_CellType* cellType = GetCellType();
    CZV_OverlayCurveOptions* options = GetOptions();
    CZV_CellTypeParameter* profile = GetProfile();
    const CZV_AllCellTypeZones* zones = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (!painter || !zones || !options || !profile || !GetPlotsWidget() || m_bands.centre.empty())
        return;
    const int R = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double D = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    if (R <= 0 || D <= 0)
        return;
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    painter->setFont(LabelFont());
    painter->setBrush(QBrush(LabelFillColor(), Qt::SolidPattern));
    const QColor pen = LabelPenColor();
    painter->setPen(pen.isValid() ? QPen(pen, 0) : QPen(Qt::NoPen));
    const QString text = LabelText();
    const bool branched = profile->GetBoolProperty(CZV_CellTypeParameter::kBranchedKey);
    const bool highLow = ResolvedDataType() == 4;
    const int row = CurveRow();
    const auto centreAt = [&](int i) { return m_bands.centre[size_t(std::min<int>(i, int(m_bands.centre.size()) - 1))]; };
    const auto branchAt = [&](int i) {
        return m_bands.branchCentre[size_t(std::min<int>(i, int(m_bands.branchCentre.size()) - 1))];
    };
    const auto labelAt = [&](double mid, int i, double width, bool widthTest, int column) {
        options->WriteLabel(row, column, centreAt(i), m_bands.upper[size_t(std::min<int>(i, int(m_bands.upper.size()) - 1))]);
        const double cx = x.LinearToScale2(mid);
        const auto [main, second] = StageLabelTexts(text, highLow, branched, branched && branchState <= mid);
        DrawLabel(painter, main, QPointF(cx, y.TransformedToScale2(centreAt(i))), width, widthTest);
        if (!second.isEmpty())
            DrawLabel(painter, second, QPointF(cx, y.TransformedToScale2(branchAt(i))), width, widthTest);
    };
    int labelled = 0;
    for (qint32 z = 0; z < zones->GetChildCount(); ++z) {
        const CZV_CellTypeZone* zone = zones->GetZoneAt(z);
        // Only the stages that have a label slot (active and shown), so that the columns of the
        // label tables are the option set's slots.
        if (!zone || !zone->GetBoolProperty(CZV_CellTypeZone::kZoneShowKey) ||
            !zone->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
            continue;
        const double start = zone->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey);
        const double end = zone->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey);
        const double mid = start + (end - start) / 2;
        const int is = zv::overlaycurve::NearestStateIndex(start, R, D);
        const int ie = zv::overlaycurve::NearestStateIndex(end, R, D);
        const int i = is + (ie - is) / 2;
        if (i < 0 || i > R)
            continue;
        labelAt(mid, i, x.LinearToScale2(end) - x.LinearToScale2(start), true, labelled);
        ++labelled;
    }
    if (labelled == 0) {
        const int is = zv::overlaycurve::NearestStateIndex(0.0, R, D);
        const int ie = zv::overlaycurve::NearestStateIndex(std::min(100.0, D), R, D);
        labelAt(50.0, is + (ie - is) / 2, 0.0, false, 0);
    }
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
}

void CZV_PlotParamGraphOverlay::PaintDefinitionPoints(QPainter* painter, const CTransformation& x,
                                                      const CTransformation& y)
{
    CZV_OverlayCurveOptions* options = GetOptions();
    CZV_CellTypeParameter* profile = GetProfile();
    const qint32 mode = options ? options->Int(CZV_OverlayCurveOptions::kShowCDPsKey) : 0;
    const CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if (!painter || mode == 0 || !points)
        return;
    const double w = x.LinearToScale2(2.0) - x.LinearToScale2(0.0);
    const double off = GetDoubleProperty(kOffsetKey);
    const QColor color = OpaqueColor(profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey));
    painter->save();
    const QPen markerPen(Qt::black, 0, Qt::SolidLine);
    QBrush statBrush(color, Qt::BrushStyle(options->Int(CZV_OverlayCurveOptions::kStatFillStyleKey)));
    statBrush.setTransform(painter->worldTransform().inverted());
    const QPen statPen(color, int((options->Int(CZV_OverlayCurveOptions::kStatLineWidthKey) + 1) * kPoint));
    const bool stats = GetBoolProperty(kShowStatsKey) && mode > 1 && mode < 5;
    const bool yStats = mode == 2 || mode == 4;
    const bool xStats = mode == 3 || mode == 4;
    const qint32 count = points->GetChildCount();
    const auto X = [&](double v) { return x.LinearToScale2(v); };
    const auto Y = [&](double v) { return y.TransformedToScale2(v); };
    const auto capsV = [&](double cx, double y1, double y2) {
        painter->drawLine(QPointF(cx, y1), QPointF(cx, y2));
        painter->drawLine(QPointF(cx - w, y1), QPointF(cx + w, y1));
        painter->drawLine(QPointF(cx - w, y2), QPointF(cx + w, y2));
    };
    for (qint32 n = 0; n < count; ++n) {
        const CZV_ParameterDefinitionPoint* point = points->GetPointAt(n);
        const CZV_Value* state = point ? point->GetState() : nullptr;
        const CZV_Value* param = point ? point->GetParam() : nullptr;
        const CZV_Value* sd = point ? point->GetSD() : nullptr;
        if (!state || !param || !sd)
            continue;
        painter->setPen(markerPen);
        painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
        painter->drawPolygon(Diamond(QPointF(X(state->GetCurrentValue()), Y(param->GetCurrentValue() + off))));
        if (!stats)
            continue;
        painter->setPen(statPen);
        painter->setBrush(statBrush);
        const double xm = X(Value(state, CZV_Value::kStatMeanKey));
        const double ym = Y(Value(param, CZV_Value::kStatMeanKey) + off);
        if (yStats) {
            const double lowest = Value(param, CZV_Value::kStatLowestValueKey);
            const double highest = Value(param, CZV_Value::kStatHighestValueKey);
            if (lowest < highest)
                capsV(xm, Y(highest + off), Y(lowest + off));
            const double mean = Value(param, CZV_Value::kStatMeanKey);
            const double s = Value(param, CZV_Value::kStatSDKey);
            if (s > 0)
                painter->drawRect(QRectF(QPointF(xm - w, Y(mean + s + off)), QPointF(xm + w, Y(mean - s + off))));
            painter->drawLine(QPointF(xm - w, ym), QPointF(xm + w, ym));
        }
        if (xStats) {
            const double lowest = Value(state, CZV_Value::kStatLowestValueKey);
            const double highest = Value(state, CZV_Value::kStatHighestValueKey);
            if (lowest < highest) {
                painter->drawLine(QPointF(X(lowest), ym), QPointF(X(highest), ym));
                painter->drawLine(QPointF(X(lowest), ym - w), QPointF(X(lowest), ym + w));
                painter->drawLine(QPointF(X(highest), ym - w), QPointF(X(highest), ym + w));
            }
            const double mean = Value(state, CZV_Value::kStatMeanKey);
            const double s = Value(state, CZV_Value::kStatSDKey);
            if (s > 0)
                painter->drawRect(QRectF(QPointF(X(mean - s), ym - w), QPointF(X(mean + s), ym + w)));
            painter->drawLine(QPointF(xm - w, ym), QPointF(xm + w, ym));
        }
        if (yStats && n % 2 == 0 && n + 1 < count) {
            const CZV_ParameterDefinitionPoint* next = points->GetPointAt(n + 1);
            const CZV_Value* nextState = next ? next->GetState() : nullptr;
            const CZV_Value* nextParam = next ? next->GetParam() : nullptr;
            if (nextState && nextParam) {
                const double xp = X((state->GetCurrentValue() + nextState->GetCurrentValue()) / 2);
                const double c = (param->GetCurrentValue() + nextParam->GetCurrentValue()) / 2 + off;
                const double F = options->Real(CZV_OverlayCurveOptions::kDefaultWidthFactorKey) * 1.96;
                const double lowest = Value(sd, CZV_Value::kStatLowestValueKey);
                const double highest = Value(sd, CZV_Value::kStatHighestValueKey);
                if (lowest < highest)
                    capsV(xp, Y(c - highest * F), Y(c + highest * F));
                const double mean = Value(sd, CZV_Value::kStatMeanKey);
                const double s = Value(sd, CZV_Value::kStatSDKey);
                if (s > 0)
                    painter->drawRect(
                        QRectF(QPointF(xp - w, Y(c + (mean + s) * F)), QPointF(xp + w, Y(c - (mean + s) * F))));
            }
        }
    }
    painter->restore();
}

void CZV_PlotParamGraphOverlay::PaintStageStarts(QPainter* painter, const CTransformation& x, const CTransformation& y)
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_AllCellTypeZones* zones = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    const CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if (!painter || !zones || !points)
        return;
    QSet<const CZV_ParameterDefinitionPoint*> starts;
    for (qint32 z = 0; z < zones->GetChildCount(); ++z)
        if (CZV_CellTypeZone* zone = zones->GetZoneAt(z); zone && zone->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
            if (const CZV_ParameterDefinitionPoint* start = zone->GetStartDefinitionPoint())
                starts.insert(start);
    if (starts.isEmpty())
        return;
    const int R = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double D = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    const qint32 type = ResolvedDataType();
    const double off = GetDoubleProperty(kOffsetKey);
    painter->save();
    painter->setPen(QPen(Qt::white, 0));
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    for (qint32 n = 0; n < points->GetChildCount(); ++n) {
        const CZV_ParameterDefinitionPoint* point = points->GetPointAt(n);
        if (!point || !starts.contains(point) || !point->GetState() || !point->GetParam())
            continue;
        const double s = point->GetState()->GetCurrentValue();
        double v = point->GetParam()->GetCurrentValue() + off;
        if (type != 0 && R > 0 && D > 0 && !m_bands.centre.empty()) {
            const int k = std::min(int(std::clamp(R * s / D, 0.0, double(R))), int(m_bands.centre.size()) - 1);
            v = m_bands.centre[size_t(k)];
        }
        painter->drawPolygon(Diamond(QPointF(x.LinearToScale2(s), y.TransformedToScale2(v))));
    }
    painter->restore();
}
