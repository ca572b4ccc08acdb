#include "Graphics/DragObjects/CDrawAxis.h"

#include "Transforms/CSmartTransform.h"
#include "Utilities/CUtils.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A linear axis holds at most this many ticks; a finer minor step is raised by powers of ten.
constexpr double kMaxLinearTicks = 10000;

double Floor(double v) { return std::isfinite(v) ? std::floor(v) : 0.0; }
double Ceil(double v) { return std::isfinite(v) ? std::ceil(v) : 0.0; }
// Halves away from zero.
double Rounded(double v) { return std::isfinite(v) ? std::round(v) : 0.0; }
double PowerOfTen(double n) { return CUtils::Pow10(n); }
double DecadeOf(double v) { return PowerOfTen(Floor(std::log10(std::fabs(v)))); }

}  // namespace

CDrawAxis::CDrawAxis()
    : m_transform(new CSmartTransform)
{
    m_transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, CPropertyManager::kSilent);
    // The first validation of a fresh transform picks B from its range; done here, so that the B
    // SetupScale gives is the one the ticks are built for.
    m_transform->ValidateSettings();
    m_transform->SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 10, CPropertyManager::kSilent);
}

CDrawAxis::~CDrawAxis()
{
    ClearTicks();
    delete m_transform;
}

void CDrawAxis::ClearTicks()
{
    qDeleteAll(m_ticks);
    m_ticks.clear();
}

void CDrawAxis::CopyFrom(const CDrawAxis& other)
{
    if (&other == this)
        return;
    ClearTicks();
    for (const CAxisTick* tick : other.m_ticks)
        m_ticks.append(new CAxisTick(*tick));
    m_exponentFactor = other.m_exponentFactor;
    m_minorStep = other.m_minorStep;
    m_majorStep = other.m_majorStep;
    m_transform->CopySettingsFrom(other.m_transform);
    m_labelBox = other.m_labelBox;
    showLabel = other.showLabel;
    showNumbers = other.showNumbers;
    showTicks = other.showTicks;
}

double CDrawAxis::NiceStep(double range, int count)
{
    if (range < 0)
        return 1;
    const double q = range / double(count <= 0 ? 1 : count);
    const double d = PowerOfTen(Floor(std::log10(q)));
    double best = d;
    for (const double candidate : {2 * d, 5 * d, 10 * d})
        if (std::fabs(candidate - q) < std::fabs(best - q))
            best = candidate;
    return best;
}

double CDrawAxis::RoundUpToMultiple(double v, double step)
{
    const double r = CUtils::ModuloWithTolerance(v, step);
    if (r == 0)
        return v;
    return v < 0 ? v - r : v - r + step;
}

double CDrawAxis::RoundUpToDecade(double v) { return RoundUpToMultiple(v, DecadeOf(v)); }

double CDrawAxis::PositionOf(double value) const
{
    const CTransformation* t = m_transform->GetTransformation();
    return t ? t->LinearToScale(value) : 0.0;
}

int CDrawAxis::TickOffset(int span, double position)
{
    return CUtils::RoundToInt(span * position / 100);
}

void CDrawAxis::AddTick(double value, bool major, bool visible, double labelValue)
{
    auto* tick = new CAxisTick;
    tick->position = PositionOf(value);
    tick->value = value;
    tick->major = major;
    tick->visible = visible;
    tick->labelValue = labelValue;
    m_ticks.append(tick);
}

void CDrawAxis::SetupScale(int type, double min, double low, double high, double max, int majorCount, int minorCount,
                           double bCoefficient, double vlogAlpha, double vlogBeta, double maxTransformRange)
{
    if (min >= high || min >= max) {
        high = min + 1;
        max = min + 1;
    }
    constexpr auto silent = CPropertyManager::kSilent;
    m_transform->SetIntProperty(CSmartTransform::kTransformTypeKey, type, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, min, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, low, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, max, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kMaxTransformRangeKey, maxTransformRange, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 1, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kQuantIntKey, 0, silent);
    m_transform->SetBoolProperty(CSmartTransform::kDataZoomModeKey, min != low || max != high, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0, silent);
    m_transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, 100, silent);
    m_transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, CSmartTransform::kUserDefinedMin,
                                CPropertyManager::kNotifyWhenKeyNotifies);
    m_transform->SetBoolProperty(CSmartTransform::kCalculateNumDecadesKey, true,
                                 CPropertyManager::kNotifyWhenKeyNotifies);
    ClearTicks();

    m_exponentFactor = 1;
    for (double v = high; v >= 10000; v /= 10)
        m_exponentFactor *= 10;
    m_majorStep = NiceStep(high - min, majorCount);
    m_minorStep = NiceStep(m_majorStep, minorCount);
    m_majorCount = majorCount;
    m_minorCount = minorCount;

    if (type >= 2 && type <= 4) {
        m_transform->SetDoubleProperty(CSmartTransform::kTransformBCoefKey, bCoefficient, silent);
        m_transform->SetDoubleProperty(CSmartTransform::kVLogAlphaKey, vlogAlpha, silent);
        m_transform->SetDoubleProperty(CSmartTransform::kVLogBetaKey, vlogBeta, silent);
    }
    if (type < 0 || type > 4)
        return;
    m_transform->AcquireTransformation();
    if (type == 0)
        BuildLinearTicks(low, high, m_minorStep, m_majorStep, m_exponentFactor);
    else if (type == 1)
        BuildLogTicks(low, high);
    else
        BuildBiexponentialTicks(low, high);
    m_transform->ReleaseTransformation();
}

void CDrawAxis::BuildLinearTicks(double low, double high, double minorStep, double majorStep, double factor)
{
    if (!(minorStep > 0) || !std::isfinite(low) || !std::isfinite(high))
        return;
    // A step far finer than the range (a huge fixed range) would ask for millions of ticks.
    while ((high - low) / minorStep > kMaxLinearTicks)
        minorStep *= 10;
    const double r = CUtils::ModuloWithTolerance(low, minorStep);
    if (r != 0)
        low = low < 0 ? low - r : low - r + minorStep;
    high -= CUtils::ModuloWithTolerance(high, minorStep);
    high += 0.0001;
    const int decimals = majorStep > 0 && majorStep < 1 ? int(Ceil(-std::log10(majorStep))) : 0;
    for (double v = low; v <= high; v += minorStep) {
        const bool major = CUtils::ModuloWithTolerance(v, majorStep) == 0;
        AddTick(v, major, true, v / factor);
        CAxisTick* tick = m_ticks.last();
        if (major) {
            tick->hasLabel = true;
            tick->labelText = QString::number(tick->labelValue, 'f', CUtils::IsNearZero(v) ? 0 : decimals);
        }
    }
}

void CDrawAxis::BuildLogTicks(double low, double high)
{
    m_exponentFactor = 1;
    const double first = std::max(1.0, low);
    double v = RoundUpToDecade(first);
    double step = DecadeOf(first);
    double d = high > 0 ? DecadeOf(high) : 1;
    if (d > 1)
        d = Rounded(d);
    high -= CUtils::ModuloWithTolerance(high, d);
    int digit = int(Rounded(v / step));
    if (digit > 9) {
        digit = 1;
        step *= 10;
    }
    while (v <= high) {
        AddTick(v, digit == 1, true, v);
        if (digit == 1) {
            CAxisTick* tick = m_ticks.last();
            tick->hasLabel = tick->hasExponent = true;
            tick->labelText = QStringLiteral("10");
            tick->exponentText = QString::number(qint64(Rounded(std::log10(std::fabs(v)))));
        }
        v += step;
        if (++digit > 9) {
            digit = 1;
            step *= 10;
        }
    }
}

CDrawAxis::BiexponentialStart CDrawAxis::FirstBiexponentialTick(double low) const
{
    BiexponentialStart s;
    const double a = CUtils::RoundToDecimals(low, 7);
    const bool vlog = m_transform->GetIntProperty(CSmartTransform::kTransformTypeKey) == 4;
    const double b = m_transform->GetDoubleProperty(vlog ? CSmartTransform::kVLogBetaKey
                                                         : CSmartTransform::kTransformBCoefKey);
    s.zoneLimit = b < 10 ? 10 : Rounded(DecadeOf(b));
    s.zoneRatio = Floor(b / s.zoneLimit);
    const double L = s.zoneLimit;
    if (std::isnan(a)) {
        s.start = 0;
        s.step = L / 10;
    } else if (a >= -L && a < L) {
        s.step = L / 10;
        s.start = RoundUpToMultiple(a, s.step);
    } else if (a >= L) {
        s.step = Rounded(DecadeOf(a));
        s.start = RoundUpToDecade(a);
    } else {
        const double h = Rounded(DecadeOf(a));
        if (h > std::fabs(a) - h) {
            s.step = Rounded(h / 10);
            s.start = -h;
        } else {
            s.step = h;
            s.start = RoundUpToMultiple(a, h);
        }
    }
    return s;
}

void CDrawAxis::BuildBiexponentialTicks(double low, double high)
{
    m_exponentFactor = 1;
    const BiexponentialStart s = FirstBiexponentialTick(low);
    const double L = s.zoneLimit;
    double step = s.step;
    double d = high > 0 ? DecadeOf(high) : 1;
    if (d > 1)
        d = Rounded(d);
    high -= CUtils::ModuloWithTolerance(high, d);
    if (!(step > 0))
        return;
    int digit = int(Rounded(s.start / step));
    if (digit == 10) {
        digit = 1;
        step *= 10;
    }
    for (double v = s.start; v <= high;) {
        const bool visible = !(v > -L && v < L && digit != 0 && s.zoneRatio > 2);
        const bool major = (digit == -10 && v <= -L) || (digit == 1 && v >= L) || digit == 0;
        AddTick(v, major, visible, v);
        if (major) {
            CAxisTick* tick = m_ticks.last();
            tick->hasLabel = true;
            if (digit == 0) {
                tick->labelText = QStringLiteral("0");
            } else {
                tick->hasExponent = true;
                tick->labelText = v < 0 ? QStringLiteral("-10") : QStringLiteral("10");
                tick->exponentText = QString::number(qint64(Rounded(std::log10(std::fabs(v)))));
            }
        }
        v += step;
        ++digit;
        if (digit == -1 && v <= -L) {
            step /= 10;
            digit = -10;
        } else if (digit == 10 && v >= L) {
            digit = 1;
            step *= 10;
        }
    }
}

int CDrawAxis::GetLabelExtent(const QFont& labelFont, const QFont& numberFont) const
{
    const int hL = std::abs(QFontMetrics(labelFont).height());
    const int hN = std::abs(QFontMetrics(numberFont).height());
    int extent = 0;
    if (showLabel)
        extent += hL;
    if (showNumbers)
        extent += hN + CUtils::RoundToInt(0.15 * hN);
    if (showTicks)
        extent += CUtils::RoundToInt(0.65 * hN);
    return std::max(extent, 10);
}

CDrawAxis::PaintInputs CDrawAxis::InputsOf(int orientation, QPoint start, QPoint end, const QFont& numberFont,
                                           const QFont& labelFont, QRgb numberColor, QRgb labelColor,
                                           const QString& labelText, int penWidth, QRgb penColor) const
{
    PaintInputs in;
    in.orientation = orientation;
    in.start = start;
    in.end = end;
    in.numberFont = numberFont;
    in.labelFont = labelFont;
    in.numberColor = numberColor;
    in.labelColor = labelColor;
    in.labelText = labelText;
    in.penWidth = penWidth;
    in.penColor = penColor;
    in.ticks.reserve(m_ticks.size());
    for (const CAxisTick* tick : m_ticks)
        in.ticks.append({tick->position, tick->major, tick->visible, tick->hasLabel, tick->hasExponent,
                         tick->labelValue < 0, tick->labelText, tick->exponentText});
    in.exponentFactor = m_exponentFactor;
    in.showLabel = showLabel;
    in.showNumbers = showNumbers;
    in.showTicks = showTicks;
    in.shownArea = shownArea;
    in.labelBox = m_labelBox;
    if (m_transform) {
        in.lowRange2 = m_transform->GetDoubleProperty(CSmartTransform::kLowScaleRange2Key);
        in.highRange2 = m_transform->GetDoubleProperty(CSmartTransform::kHighScaleRange2Key);
    }
    return in;
}

void CDrawAxis::Paint(QPainter& painter, int orientation, QPoint start, QPoint end, const QFont& numberFont,
                      const QFont& labelFont, QRgb numberColor, QRgb labelColor, const QString& labelText,
                      int penWidth, QRgb penColor)
{
    if (m_ticks.isEmpty())
        return;
    painter.save();
    const QPen axisPen(QColor::fromRgba(penColor), penWidth, Qt::SolidLine);
    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);

    const QFontMetrics numberMetrics(numberFont);
    const QFontMetrics labelMetrics(labelFont);
    const int hN = std::abs(numberMetrics.height());
    const int hL = std::abs(labelMetrics.height());
    const int majorLength = showTicks ? CUtils::RoundToInt(0.65 * hN) : 0;
    const int minorLength = majorLength / 2;
    const int gap = showNumbers ? CUtils::RoundToInt(0.15 * hN) : 0;
    const int numberBand = showNumbers ? hN : 0;
    const int labelBand = showLabel ? hL : 0;
    QFont superFont = numberFont;
    if (numberFont.pointSizeF() > 0)
        superFont.setPointSize(CUtils::RoundToInt(numberFont.pointSizeF() * 0.65));
    else
        superFont.setPixelSize(CUtils::RoundToInt(numberFont.pixelSize() * 0.65));
    const QFontMetrics superMetrics(superFont);
    const bool horizontal = orientation == 0;
    const QPoint longVector = horizontal ? QPoint(0, majorLength) : QPoint(-majorLength, 0);
    const QPoint shortVector = horizontal ? QPoint(0, minorLength) : QPoint(-minorLength, 0);

    const double low2 = horizontal ? start.x() : start.y();
    const double high2 = horizontal ? end.x() : end.y();
    constexpr auto silent = CPropertyManager::kSilent;
    if (m_transform->GetDoubleProperty(CSmartTransform::kLowScaleRange2Key) != low2)
        m_transform->SetDoubleProperty(CSmartTransform::kLowScaleRange2Key, low2, silent);
    if (m_transform->GetDoubleProperty(CSmartTransform::kHighScaleRange2Key) != high2)
        m_transform->SetDoubleProperty(CSmartTransform::kHighScaleRange2Key, high2, silent);

    const QRect bounds = shownArea;

    QRect lastBox;
    const QPen numberPen(QColor::fromRgba(numberColor));
    for (const CAxisTick* tick : m_ticks) {
        QPoint point = start;
        if (horizontal)
            point.setX(start.x() + TickOffset(end.x() - start.x(), tick->position));
        else
            point.setY(start.y() + TickOffset(end.y() - start.y(), tick->position));
        if (showTicks) {
            painter.setPen(axisPen);
            if (tick->major)
                painter.drawLine(point, point + longVector);
            else if (tick->visible)
                painter.drawLine(point, point + shortVector);
        }
        if (!tick->hasLabel || !showNumbers)
            continue;
        painter.setPen(tick->labelValue < 0 ? axisPen : numberPen);
        painter.setFont(numberFont);
        const int w = numberMetrics.horizontalAdvance(tick->labelText);
        const int h = numberMetrics.height();
        int x = point.x();
        int y = point.y();
        const int xa = x - gap - majorLength - numberBand;
        QRect testBox;
        QRect storedBox;
        const auto placeBoxes = [&]() {
            if (!tick->hasExponent) {
                testBox = horizontal ? QRect(x - w / 2, y + majorLength + gap, w, h) : QRect(xa, y - w / 2, h, w);
                storedBox = testBox;
            } else {
                const int we = superMetrics.horizontalAdvance(tick->exponentText);
                const int he = superMetrics.height();
                if (horizontal) {
                    testBox =
                        QRect(QPoint(x - w, y + majorLength + gap), QPoint(x - 1, y + majorLength + gap + h - 1));
                    storedBox = testBox.united(QRect(x, y + majorLength + gap / 2, we, he));
                } else {
                    testBox = QRect(xa, y, h, w).united(QRect(xa - gap, y - w, he, we));
                    storedBox = testBox;
                }
            }
        };
        placeBoxes();
        if (bounds.isValid()) {
            const int low = horizontal ? bounds.left() : bounds.top();
            const int high = horizontal ? bounds.right() : bounds.bottom();
            const int first = horizontal ? storedBox.left() : storedBox.top();
            const int last = horizontal ? storedBox.right() : storedBox.bottom();
            const int shift = last > high ? std::max(high - last, low - first) : first < low ? low - first : 0;
            if (shift != 0) {
                (horizontal ? x : y) += shift;
                placeBoxes();
            }
        }
        if (lastBox.isValid() && lastBox.intersects(testBox))
            continue;
        if (horizontal) {
            if (!tick->hasExponent) {
                painter.drawText(testBox, Qt::AlignLeft | Qt::AlignTop, tick->labelText);
            } else {
                painter.drawText(testBox, Qt::AlignRight | Qt::AlignTop, tick->labelText);
                painter.setFont(superFont);
                const QRect exponentBox(x, y + majorLength + gap / 2, superMetrics.horizontalAdvance(tick->exponentText),
                                        superMetrics.height());
                painter.drawText(exponentBox, Qt::AlignLeft | Qt::AlignTop, tick->exponentText);
            }
        } else {
            painter.save();
            painter.translate(xa, y);
            painter.rotate(-90);
            if (!tick->hasExponent) {
                painter.drawText(QRect(-w / 2, 0, w, h), Qt::AlignCenter, tick->labelText);
            } else {
                painter.drawText(QRect(QPoint(-w, 0), QPoint(-1, h - 1)), Qt::AlignRight | Qt::AlignBottom,
                                 tick->labelText);
                painter.setFont(superFont);
                painter.drawText(QRect(0, -gap, superMetrics.horizontalAdvance(tick->exponentText),
                                       superMetrics.height()),
                                 Qt::AlignCenter, tick->exponentText);
            }
            painter.restore();
        }
        lastBox = storedBox;
    }

    painter.setPen(axisPen);
    painter.drawLine(start, end);

    if (showLabel) {
        painter.setFont(labelFont);
        painter.setPen(QPen(QColor::fromRgba(labelColor)));
        const int w = labelMetrics.horizontalAdvance(labelText);
        const int h = labelMetrics.height();
        if (horizontal) {
            const QRect box(start.x() + (end.x() - start.x()) / 2 - w / 2, start.y() + majorLength + gap + numberBand,
                            w, h);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, labelText, &m_labelBox);
        } else {
            const QPoint anchor(start.x() - gap - majorLength - numberBand - labelBand,
                                start.y() + (end.y() - start.y()) / 2);
            painter.save();
            painter.translate(anchor);
            painter.rotate(-90);
            QRect bounds;
            painter.drawText(QRect(-w / 2, 0, w, h), Qt::AlignCenter, labelText, &bounds);
            m_labelBox = painter.transform().mapRect(bounds);
            painter.restore();
        }
    }

    if (m_exponentFactor != 1 && showNumbers) {
        const QString note = QStringLiteral("(x %1)").arg(qint64(Rounded(m_exponentFactor)));
        const int w = numberMetrics.horizontalAdvance(note);
        const int h = numberMetrics.height();
        painter.setFont(numberFont);
        painter.setPen(numberPen);
        if (horizontal) {
            const QRect box(QPoint(end.x() - w, start.y() + majorLength + gap + numberBand),
                            QPoint(end.x() - 1, start.y() + majorLength + gap + numberBand + h - 1));
            if (!box.intersects(m_labelBox))
                painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, note);
        } else {
            const int xc = start.x() - gap - majorLength - numberBand - hL;
            const QRect box(xc, end.y(), h, w);
            if (!box.intersects(m_labelBox)) {
                painter.save();
                painter.translate(xc, end.y());
                painter.rotate(-90);
                painter.drawText(QRect(QPoint(-w, 0), QPoint(-1, h - 1)), Qt::AlignCenter, note);
                painter.restore();
            }
        }
    }
    painter.restore();
}
