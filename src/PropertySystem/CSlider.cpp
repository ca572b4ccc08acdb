#include "PropertySystem/CSlider.h"

#include "Utilities/CUtils.h"

#include <QtCore/QSignalBlocker>

#include <cmath>
#include <limits>

namespace {

constexpr int kMinimumPositions = 2;

// Whether a step gives a usable scale.
bool IsUsableStep(double step)
{
    return std::isfinite(step) && step != 0.0;
}

}  // namespace

CSlider::CSlider(double minimum, double maximum, double value, QWidget* parent, int decimals, int positionCount,
                 Qt::Orientation orientation)
    : QSlider(orientation, parent), m_decimals(decimals), m_minimum(minimum), m_maximum(maximum), m_value(value)
{
    setObjectName(QStringLiteral("CSlider"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    const int count = std::max(positionCount, kMinimumPositions);
    ApplyScale(positionCount, (maximum - minimum) / (count - 1));
    setPageStep(std::max(1, count / 10));
    setTickInterval(count / 10);
    setSingleStep(1);
}

CSlider::CSlider(QWidget* parent) : CSlider(0.0, 1.0, 0.0, parent, 2, 100, Qt::Horizontal) {}

void CSlider::ApplyScale(int count, double step)
{
    const bool usable = count >= kMinimumPositions && IsUsableStep(step);
    m_positionCount = std::max(count, kMinimumPositions);
    m_step = usable ? step : 0.0;
    const QSignalBlocker blocker(this);
    setRange(0, m_positionCount - 1);
    setEnabled(usable);
    MoveToStoredValue();
}

int CSlider::PositionOf(double value) const
{
    if (!IsUsableStep(m_step))
        return 0;
    const double position = (value - m_minimum) / m_step;
    if (!(position > 0.0))  // also NaN
        return 0;
    if (position >= double(maximum()))
        return maximum();
    return std::clamp(CUtils::RoundToInt(position), 0, maximum());
}

void CSlider::MoveToStoredValue()
{
    setValue(PositionOf(m_value));
}

double CSlider::Value() const
{
    return value() * m_step + m_minimum;
}

void CSlider::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    ApplyScale(m_positionCount, (maximum - minimum) / (std::max(m_positionCount, kMinimumPositions) - 1));
}

void CSlider::SetStepCount(int count)
{
    const double tickUnits = tickInterval() * m_step;
    const double pageUnits = pageStep() * m_step;
    const int positions = std::max(count, kMinimumPositions);
    ApplyScale(count, (m_maximum - m_minimum) / (positions - 1));
    const auto toPositions = [this](double units) {
        if (!IsUsableStep(m_step))
            return 0;
        const double positions = units / m_step;
        return positions >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(positions);
    };
    setTickInterval(toPositions(tickUnits));
    setPageStep(std::max(1, toPositions(pageUnits)));
    setSingleStep(1);
}

void CSlider::AutoStepCount()
{
    const double span = CUtils::Pow10(m_decimals) * std::fabs(m_maximum - m_minimum);
    // Counts beyond what the slider's integer range holds cannot be had.
    const double capped = std::isfinite(span) ? std::min(span, double(std::numeric_limits<int>::max() - 1)) : 0.0;
    const int n = int(capped);
    const double tickUnits = tickInterval() * m_step;
    const double pageUnits = pageStep() * m_step;
    if (n < 1) {
        ApplyScale(1, 0.0);
    } else {
        ApplyScale(n + 1, (m_maximum - m_minimum) / n);
    }
    if (IsUsableStep(m_step)) {
        setTickInterval(int(std::min(tickUnits / m_step, double(std::numeric_limits<int>::max()))));
        setPageStep(std::max(1, int(std::min(pageUnits / m_step, double(std::numeric_limits<int>::max())))));
    }
    setSingleStep(1);
}

QSize CSlider::sizeHint() const
{
    return {m_positionCount + 20, 20};
}

void CSlider::SetValue(double newVal)
{
    if (m_emitting)
        return;
    m_value = newVal;
    MoveToStoredValue();
}

void CSlider::SetValue(const QString& newVal)
{
    m_settingText = true;
    if (!m_emitting) {
        bool ok = false;
        const double read = newVal.toDouble(&ok);
        if (ok) {
            m_value = read;
            MoveToStoredValue();
        }
    }
    m_settingText = false;
}

void CSlider::sliderChange(SliderChange change)
{
    m_emitting = true;
    QSlider::sliderChange(change);
    if (change == SliderValueChange && !m_settingText && !signalsBlocked()) {
        const double current = Value();
        emit ValueChanged(current);
        emit ValueChanged(QString::number(CUtils::TruncateToDecimals(current, m_decimals), 'f', m_decimals));
    }
    m_emitting = false;
}
