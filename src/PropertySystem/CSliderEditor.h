#pragma once
// A line edit and a CSlider side by side that keep each other in step: typing moves the slider,
// dragging writes the text.  Inside a table cell the editor also takes the mouse events of the
// table's viewport (SetEventSource), so that the press that opened the editor goes on as a drag
// of its slider.

#include <QtWidgets/QWidget>

class CSlider;
class QDoubleValidator;
class QFontMetrics;
class QHBoxLayout;
class QIntValidator;
class QLineEdit;
class QMouseEvent;

class CSliderEditor : public QWidget
{
    Q_OBJECT

public:
    CSliderEditor(const QDoubleValidator* validator, double value, QWidget* parent, bool automaticSteps,
                  bool showLineEdit, int widthFactor);
    CSliderEditor(const QIntValidator* validator, int value, QWidget* parent, bool automaticSteps, bool showLineEdit,
                  int widthFactor);
    CSliderEditor();

    CSlider* Slider() const { return m_slider; }
    QLineEdit* LineEdit() const { return m_lineEdit; }
    QHBoxLayout* Layout() const { return m_layout; }
    int WidthFactor() const { return m_widthFactor; }

    void SetValue(double value);
    void SetIntValidator(const QIntValidator* validator);
    void SetDoubleValidator(const QDoubleValidator* validator);
    void AutoStepCount();
    void UpdateEditWidth();

    int EditWidth(const QFontMetrics& metrics) const;
    static int MinimumSliderWidth(const QFontMetrics& metrics);
    static int EditTextHeight(const QFontMetrics& metrics);

    // Follows the mouse moves and releases of another widget (the table's viewport).
    void SetEventSource(QWidget* source);
    void ClearEventSource(QWidget* source);
    QWidget* EventSource() const { return m_eventSource; }
    // The child that takes the mouse events of the current press; null outside a press.
    QWidget* MouseTarget() const { return m_mouseTarget; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Build(CSlider* slider);
    // Posts a copy of the event to the target, at the event's point mapped into it.
    void Forward(QMouseEvent* event, QWidget* target, const QPoint& at);

    CSlider* m_slider = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QWidget* m_eventSource = nullptr;
    QWidget* m_mouseTarget = nullptr;
    int m_widthFactor = 2;
};
