#pragma once
// A slider that works in real values with a fixed number of decimals: its integer positions
// 0 .. count - 1 stand for minimum + position x step.  The value set through the constructor or
// SetValue is kept as given (also outside the range); dragging reports the value of the new
// position without changing the kept one.  Text set through SetValue(QString) moves the slider
// without a report, so that a line edit and the slider can feed each other without echoing.
//
// A scale needs one interval at least: fewer than two positions, or a range narrower than one
// unit of the last decimal, gives a slider of two positions that is disabled.

#include <QtWidgets/QSlider>

class CSlider : public QSlider
{
    Q_OBJECT

public:
    CSlider(double minimum, double maximum, double value, QWidget* parent, int decimals, int positionCount,
            Qt::Orientation orientation);
    explicit CSlider(QWidget* parent = nullptr);

    // The value of the current position.
    double Value() const;
    // The value kept from the constructor or the last SetValue.
    double StoredValue() const { return m_value; }
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    double Minimum() const { return m_minimum; }
    double Maximum() const { return m_maximum; }
    double Step() const { return m_step; }
    int PositionCount() const { return m_positionCount; }
    // The position nearest to a value, kept inside the slider's range.
    int PositionOf(double value) const;

    void SetRange(double minimum, double maximum);
    void SetStepCount(int count);
    // One position per unit of the last decimal over the range.
    void AutoStepCount();

    QSize sizeHint() const override;

signals:
    void ValueChanged(double newValue);
    void ValueChanged(const QString& newString);

public slots:
    void SetValue(double newVal);
    void SetValue(const QString& newVal);

protected:
    void sliderChange(SliderChange change) override;

private:
    // Sets the count and step and moves to the kept value; disables the slider when the scale
    // has no usable interval.
    void ApplyScale(int count, double step);
    void MoveToStoredValue();

    int m_positionCount = 100;
    int m_decimals = 2;
    double m_step = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    double m_value = 0.0;
    bool m_emitting = false;
    bool m_settingText = false;
};
