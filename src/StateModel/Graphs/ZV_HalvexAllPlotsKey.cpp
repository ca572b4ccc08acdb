// The Halvex option set's stage labels, stage boundaries and key.  Painters are in thousandths of
// an inch; font sizes are applied as pixel sizes of points x 1000 / 72.

#include "StateModel/Graphs/ZV_HalvexAllPlots.h"

#include "Graphics/Graphs/CPlotsWidget.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/NumericBasics.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Graphs/ZV_HalvexGraph.h"
#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBandPenWidth = 13;
constexpr double kUnitsPerPoint = 1000.0 / 72.0;

QFont PixelFont(QFont font, double points)
{
    font.setPixelSize(std::max(1, int(points * kUnitsPerPoint)));
    return font;
}

double FontHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

// The width of a full-size graph's data area (a 7 x 7 in host) in canvas units: narrower graphs
// scale their texts down with it, to the smallest factor.
constexpr double kFullSizeDataWidth = 5600.0;
constexpr double kSmallestFontScale = 0.4;
constexpr int kSmallestPixelSize = 40;  // about 3 points

// The font made smaller, a tenth at a time, until each text is at most `width` wide.
QFont FittedFont(QFont font, const QStringList& texts, double width)
{
    while (font.pixelSize() > kSmallestPixelSize) {
        const QFontMetricsF metrics(font);
        double widest = 0.0;
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        if (widest <= width)
            break;
        font.setPixelSize(std::max(kSmallestPixelSize, font.pixelSize() * 9 / 10));
    }
    return font;
}

QColor Opaque(quint32 argb)
{
    return QColor::fromRgb(argb | 0xFF000000u);
}

class HeldTransforms
{
public:
    explicit HeldTransforms(CPlotsWidget* canvas) : m_canvas(canvas)
    {
        if (!canvas)
            return;
        x = canvas->GetXTransform().AcquireTransformation();
        y = canvas->GetYTransform().AcquireTransformation();
    }
    ~HeldTransforms()
    {
        if (x)
            m_canvas->GetXTransform().ReleaseTransformation();
        if (y)
            m_canvas->GetYTransform().ReleaseTransformation();
    }
    HeldTransforms(const HeldTransforms&) = delete;
    HeldTransforms& operator=(const HeldTransforms&) = delete;
    explicit operator bool() const { return x && y; }
    CTransformation* x = nullptr;
    CTransformation* y = nullptr;

private:
    CPlotsWidget* m_canvas;
};

}  // namespace

QString CZV_HalvexAllPlots::StageLabelText(const QString& stageName, double percentOfStage, double percentOfCellType,
                                           double abnormalEvents) const
{
    const qint32 decimals = std::clamp(GetIntProperty(kHalvexPercentPrecisionKey), 0, 6);
    switch (GetIntProperty(kHalvexPercentOfZoneKey)) {
    case kPercentOfStage:
        return stageName + QStringLiteral(" %1%").arg(percentOfStage, 0, 'f', decimals);
    case kPercentOfCellType:
        return stageName + QStringLiteral(" %1%").arg(percentOfCellType, 0, 'f', decimals);
    case kNumberOfEvents:
        return stageName + QStringLiteral(" %1").arg(zv::RoundToInt(abnormalEvents));
    default:
        return stageName;
    }
}

void CZV_HalvexAllPlots::PaintStageLabels(QPainter* painter)
{
    CZV_HalvexGraph* graph = GetHalvexGraph();
    CZV_HalvexAllZones* zones = graph ? graph->GetAllZones() : nullptr;
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !zones || !graph->IsDataReady() || zones->GetChildCount() == 0 || !canvas ||
        graph->CountActiveZones() == 0)
        return;
    HeldTransforms held(canvas);
    if (!held)
        return;
    const QFont labelFont = GetFontProperty(kHalvexLabelFontKey);
    // Every stage's text fits its band: the font shrinks with a small graph and then, where a text
    // is still too wide, until it fits.
    QStringList texts;
    for (CDumbObject* child : zones->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        CZV_CellTypeZone* stage = zone ? zone->GetStage() : nullptr;
        if (zone && stage && zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
            texts << StageLabelText(stage->GetStringProperty(kUserNameKey),
                                    zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntAbnormalOfZoneKey),
                                    zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntAbnormalOfCellTypeKey),
                                    zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZoneSumAbnormalKey));
    }
    const double bandWidth = std::abs(held.x->LinearToScale2(1) - held.x->LinearToScale2(0));
    const QFont font = FittedFont(PixelFont(labelFont, labelFont.pointSizeF() * FontScale(*held.x)), texts,
                                  bandWidth - 2.0 * kBandPenWidth);
    painter->save();
    painter->setFont(font);
    painter->setBackgroundMode(Qt::TransparentMode);
    const QPen bandPen(Qt::black, kBandPenWidth);
    const double top = held.y->TransformedToScale2(held.y->maxTransform);
    const quint32 background = GetUIntProperty(kPlotsBackgroundColorKey);
    const auto* palette = dynamic_cast<const CColorPalette*>(m_palette.Get());
    m_stageText.SetFont(font);
    qint32 k = 0;
    for (CDumbObject* child : zones->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        CZV_CellTypeZone* stage = zone ? zone->GetStage() : nullptr;
        if (!zone || !stage || !zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
            continue;
        const QString text = StageLabelText(stage->GetStringProperty(kUserNameKey),
                                            zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntAbnormalOfZoneKey),
                                            zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZonePcntAbnormalOfCellTypeKey),
                                            zone->GetDoubleProperty(CZV_HalvexZone::kHalvexZoneSumAbnormalKey));
        const double left = held.x->LinearToScale2(k);
        const double right = held.x->LinearToScale2(k + 1);
        const QRect bounds = m_stageText.BoundsF(text).toAlignedRect();
        const QRectF band(left, top, right - left, bounds.bottom() - bounds.top() + 1);
        const quint32 colour = stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey);
        painter->setPen(bandPen);
        painter->setBrush(Opaque(colour));
        painter->drawRect(band);
        painter->setPen(Opaque(palette ? palette->ContrastingColor(colour, background) : background));
        m_stageText.DrawAligned(painter, band, Qt::AlignCenter, text);
        ++k;
    }
    painter->restore();
}

void CZV_HalvexAllPlots::PaintStageBoundaries(QPainter* painter)
{
    CZV_HalvexGraph* graph = GetHalvexGraph();
    CZV_HalvexAllZones* zones = graph ? graph->GetAllZones() : nullptr;
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!painter || !canvas || !zones || zones->GetChildCount() == 0)
        return;
    HeldTransforms held(canvas);
    if (!held)
        return;
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    QPen pen(Opaque(GetUIntProperty(kGridColorKey)));
    pen.setStyle(Qt::PenStyle(GetIntProperty(kGridLineStyleKey)));
    pen.setWidth(int(GetIntProperty(kGridLineWidthKey) * kUnitsPerPoint));
    painter->setPen(pen);
    const int y0 = int(held.y->lowScale2);
    const int y1 = int(held.y->highScale2);
    qint32 i = 0;
    for (CDumbObject* child : zones->GetChildren()) {
        auto* zone = dynamic_cast<CZV_HalvexZone*>(child);
        if (!zone || !zone->GetBoolProperty(CZV_HalvexZone::kHalvexZoneActiveKey))
            continue;
        for (const int x : {int(held.x->LinearToScale2(i)), int(held.x->LinearToScale2(i + 1))})
            painter->drawLine(x, y0, x, y1);
        ++i;
    }
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
}

double CZV_HalvexAllPlots::FontScale(const CTransformation& x)
{
    const double width = std::abs(x.highScale2 - x.lowScale2);
    return std::clamp(width / kFullSizeDataWidth, kSmallestFontScale, 1.0);
}

std::pair<QFont, QFont> CZV_HalvexAllPlots::KeyFonts(const CTransformation& x, const QStringList& lines) const
{
    const QFont base = GetFontProperty(kHalvexKeyLabelFontKey);
    const double scale = FontScale(x);
    QFont keyFont = PixelFont(base, base.pointSizeF() * scale);
    QFont smallFont = PixelFont(base, (base.pointSizeF() - 2) * scale);
    const CZV_HalvexGraph* graph = GetHalvexGraph();
    const CZV_HalvexAllIncludedParameters* included = graph ? graph->GetAllIncludedParameters() : nullptr;
    const qint32 n = included ? included->CountEnabled() : 0;
    if (n < 1)
        return {keyFont, smallFont};
    const bool strings = GetBoolProperty(kHalvexShowKeyStringsKey);
    const double m = std::abs(x.highScale2 - x.lowScale2) / (n + (strings ? 1 : 0));
    // A measurement's slot holds its two triangles (about 3.5 text heights) and its abbreviation.
    QStringList abbreviations;
    for (CDumbObject* child : included->GetChildren()) {
        auto* measurement = dynamic_cast<CZV_HalvexIncludedParameter*>(child);
        CZV_CellTypeParameter* profile = measurement ? measurement->GetProfile() : nullptr;
        if (measurement && measurement->IsIncludeEnabled() && profile)
            abbreviations << profile->GetAbbreviation();
    }
    while (keyFont.pixelSize() > kSmallestPixelSize) {
        const QFontMetricsF metrics(keyFont);
        double widest = 0.0;
        for (const QString& text : std::as_const(abbreviations))
            widest = std::max(widest, metrics.horizontalAdvance(text));
        if (widest + 3.5 * FontHeight(keyFont) <= m)
            break;
        keyFont.setPixelSize(std::max(kSmallestPixelSize, keyFont.pixelSize() * 9 / 10));
    }
    if (strings)
        smallFont = FittedFont(smallFont, lines, m);
    return {keyFont, smallFont};
}

QRectF CZV_HalvexAllPlots::KeyBand(const CTransformation& x, const CTransformation& y, const QStringList& lines) const
{
    const auto [keyFont, smallFont] = KeyFonts(x, lines);
    double d = 2.0 * FontHeight(keyFont);
    if (GetBoolProperty(kHalvexShowKeyStringsKey))
        d = std::max(d, lines.size() * FontHeight(smallFont));
    return QRectF(x.lowScale2, y.lowScale2 - d, x.highScale2 - (x.lowScale2 + kUnitsPerPoint), d);
}

QStringList CZV_HalvexAllPlots::KeyStrings() const
{
    const CZV_HalvexGraph* graph = GetHalvexGraph();
    const CZV_HalvexAllZones* zones = graph ? graph->GetAllZones() : nullptr;
    QStringList lines;
    QString first = GetBoolProperty(kHalvexLockCombinationEventsKey) ? QStringLiteral("LOCKED ") : QString();
    switch (GetIntProperty(kHalvexPercentOfZoneKey)) {
    case kPercentOfStage:
        first += QStringLiteral("%=Of Stage");
        break;
    case kPercentOfCellType:
        first += QStringLiteral("%=Of CellType");
        break;
    case kNumberOfEvents:
        first += QStringLiteral("%=Num Events");
        break;
    default:
        break;
    }
    if (!first.isEmpty())
        lines << first;
    lines << QStringLiteral("*=Sig at p<%1").arg(GetDoubleProperty(kHalvexPValueKey), 0, 'f', 2);
    lines << QStringLiteral("Max %Scale=%1").arg(zones ? zones->GetMaxScalePercent() : 0.0, 0, 'f', 2);
    const QString filters = graph ? graph->GetStringProperty(CZV_HalvexGraph::kHalvexFilterKeyKey) : QString();
    if (!filters.isEmpty())
        lines << QStringLiteral("Filters=%1").arg(filters);
    lines << QStringLiteral("#Combs=%1").arg(graph ? graph->GetCombinationCount() : 0);
    return lines;
}

void CZV_HalvexAllPlots::PaintKey(QPainter* painter)
{
    CZV_HalvexGraph* graph = GetHalvexGraph();
    CZV_HalvexAllZones* zones = graph ? graph->GetAllZones() : nullptr;
    CZV_HalvexAllIncludedParameters* included = graph ? graph->GetAllIncludedParameters() : nullptr;
    CPlotsWidget* canvas = GetPlotsWidget();
    const auto* palette = dynamic_cast<const CColorPalette*>(m_palette.Get());
    if (!painter || !canvas || !zones || zones->GetChildCount() == 0 || !included || !graph->IsDataReady() ||
        !palette)
        return;
    const qint32 n = included->CountEnabled();
    if (n < 1)
        return;
    HeldTransforms held(canvas);
    if (!held)
        return;
    const quint32 background = GetUIntProperty(kPlotsBackgroundColorKey);
    const QPen keyPen(Opaque(palette->ContrastingColor(background, 0xFF000000u)), kBandPenWidth);
    const QPen letterPen(Qt::black, kBandPenWidth);
    const QStringList lines = KeyStrings();
    const auto [keyFont, smallFont] = KeyFonts(*held.x, lines);
    painter->save();
    painter->setFont(keyFont);

    const bool strings = GetBoolProperty(kHalvexShowKeyStringsKey);
    const double xl = held.x->lowScale2;
    const double xr = held.x->highScale2;
    const double m = (xr - xl) / (n + (strings ? 1 : 0));
    const double bottom = held.y->lowScale2;
    const QRectF band = KeyBand(*held.x, *held.y, lines);
    const double d = band.height();

    painter->save();
    painter->setBrush(Opaque(background));
    painter->setPen(keyPen);
    painter->drawLine(QPointF(band.left(), band.top()), QPointF(band.right(), band.top()));
    painter->drawLine(QPointF(band.right(), band.bottom()), QPointF(band.right(), band.top()));
    painter->setPen(Qt::NoPen);
    painter->drawRect(band);
    painter->restore();
    painter->setBackgroundMode(Qt::TransparentMode);

    m_keyText.SetFont(keyFont);
    qint32 g = 0;
    for (CDumbObject* child : included->GetChildren()) {
        auto* measurement = dynamic_cast<CZV_HalvexIncludedParameter*>(child);
        CZV_CellTypeParameter* profile = measurement ? measurement->GetProfile() : nullptr;
        if (!measurement || !measurement->IsIncludeEnabled() || !profile)
            continue;
        const double h = xl + g * m;
        const quint32 colour = profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey);
        const QString text = profile->GetAbbreviation();
        const double h0 = m_keyText.BoundsF(text.isEmpty() ? QStringLiteral("A") : text).height();
        const double q = h0 / 4.0;
        const double s = 1.5 * h0;
        // The high triangle with its capital letter.
        QPainterPath high;
        high.setFillRule(Qt::OddEvenFill);
        high.moveTo(h + q, bottom - q);
        high.lineTo(h + q + s, bottom - q);
        high.lineTo(h + q + s / 2.0, bottom - 2.0 * h0 + q);
        high.closeSubpath();
        painter->setPen(keyPen);
        painter->setBrush(Opaque(colour));
        painter->drawPath(high);
        painter->setPen(Opaque(palette->ContrastingColor(colour, 0xFF000000u)));
        const QRect highBox(QPoint(int(h + q), int(bottom - 2.0 * h0 + q)), QPoint(int(h + q + s), int(bottom - q)));
        m_keyText.DrawAligned(painter, QRectF(highBox), Qt::AlignHCenter | Qt::AlignBottom, QString(QChar('A' + g)));
        // The low triangle, cross-hatched, with its small letter.
        const double x1 = h + q + s / 2.0 + q;
        QPainterPath low;
        low.setFillRule(Qt::OddEvenFill);
        low.moveTo(x1, bottom - 2.0 * h0 + q);
        low.lineTo(x1 + s, bottom - 2.0 * h0 + q);
        low.lineTo(x1 + s / 2.0, bottom - q);
        low.closeSubpath();
        QBrush hatch(Opaque(colour), Qt::BrushStyle(kLowMarkerStyle));
        hatch.setTransform(painter->worldTransform().inverted());
        painter->setPen(keyPen);
        painter->setBrush(hatch);
        painter->drawPath(low);
        painter->setPen(letterPen);
        m_keyText.DrawAligned(painter, low.boundingRect(), Qt::AlignHCenter | Qt::AlignTop, QString(QChar('a' + g)));
        // The abbreviation.
        painter->setPen(keyPen);
        m_keyText.DrawAligned(painter, QRectF(x1 + s, bottom - 2.0 * h0, h + m - (x1 + s), 2.0 * h0),
                              Qt::AlignLeft | Qt::AlignVCenter, text);
        ++g;
    }

    if (strings) {
        painter->setPen(keyPen);
        painter->setFont(smallFont);
        m_keyStringText.SetFont(smallFont);
        const double lineHeight = FontHeight(smallFont);
        double y = bottom - d;
        for (const QString& line : lines) {
            m_keyStringText.DrawAligned(painter, QRectF(xl + n * m, y, m, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                        line);
            y += lineHeight;
        }
    }
    painter->restore();
}
