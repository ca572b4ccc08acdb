// The real-valued slider, the line-edit-and-slider editor and its mouse routing.

#include "PropertySystem/CSlider.h"
#include "PropertySystem/CSliderEditor.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLineEdit>

#include <cmath>

namespace {

// What a slider reported through its two signals.
struct Reports
{
    explicit Reports(CSlider* slider)
    {
        QObject::connect(slider, qOverload<double>(&CSlider::ValueChanged), slider,
                         [this](double value) { numbers.append(value); });
        QObject::connect(slider, qOverload<const QString&>(&CSlider::ValueChanged), slider,
                         [this](const QString& text) { texts.append(text); });
    }
    QList<double> numbers;
    QStringList texts;
};

TEST(SliderEditor, TypedTextMovesTheSliderSilentlyAndADragWritesTheText)
{
    QDoubleValidator validator(0.0, 1.0, 2);
    CSliderEditor editor(&validator, 0.0, nullptr, true, true, 2);
    CSlider* slider = editor.Slider();
    ASSERT_EQ(slider->PositionCount(), 101);
    Reports reports(slider);

    editor.LineEdit()->setText(QStringLiteral("0.25"));
    EXPECT_EQ(slider->value(), 25);
    EXPECT_EQ(reports.numbers.count(), 0);
    EXPECT_EQ(reports.texts.count(), 0);

    // What a drag of the handle does: the position changes as the user moves it.
    slider->setSliderPosition(33);
    EXPECT_EQ(editor.LineEdit()->text(), QStringLiteral("0.33"));
    ASSERT_EQ(reports.numbers.count(), 1);
    EXPECT_NEAR(reports.numbers.at(0), 0.33, 1e-9);
    ASSERT_EQ(reports.texts.count(), 1);
    EXPECT_EQ(reports.texts.at(0), QStringLiteral("0.33"));
    // The text written by the drag is not fed back as a new stored value.
    EXPECT_EQ(slider->StoredValue(), 0.25);

    editor.LineEdit()->setText(QStringLiteral("abc"));
    EXPECT_EQ(slider->value(), 33);
    EXPECT_EQ(reports.numbers.count(), 1);
}

TEST(Slider, ValuesOutsideTheRangeAreKeptAndShownAtTheNearestEnd)
{
    const struct
    {
        double value;
        int position;
    } cases[] = {{-5.0, 0}, {7.0, 100}, {0.504, 50}, {0.505, 51}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        CSlider slider(0.0, 1.0, 0.0, nullptr, 2, 101, Qt::Horizontal);
        slider.SetValue(c.value);
        EXPECT_EQ(slider.value(), c.position) << c.value;
        if (!std::isnan(c.value)) {
            EXPECT_EQ(slider.StoredValue(), c.value);
        }
    }
}

TEST(Slider, ScalesWithoutAnIntervalGiveADisabledSliderOfTwoPositions)
{
    const struct
    {
        const char* what;
        double minimum, maximum;
        int decimals, count;
        bool automatic;
        int positions;
        bool enabled;
    } cases[] = {
        {"count 0", 0.0, 1.0, 2, 0, false, 2, false},
        {"count 1", 0.0, 1.0, 2, 1, false, 2, false},
        {"count 2", 0.0, 1.0, 2, 2, false, 2, true},
        {"empty range", 3.0, 3.0, 2, 10, false, 10, false},
        {"range below one unit", 0.0, 0.004, 2, 0, true, 2, false},
        {"automatic 0..1, 2 decimals", 0.0, 1.0, 2, 0, true, 101, true},
        {"automatic 0..100, 0 decimals", 0.0, 100.0, 0, 0, true, 101, true},
    };
    for (const auto& c : cases) {
        CSlider slider(c.minimum, c.maximum, c.minimum, nullptr, c.decimals, 100, Qt::Horizontal);
        if (c.automatic)
            slider.AutoStepCount();
        else
            slider.SetStepCount(c.count);
        EXPECT_EQ(slider.PositionCount(), c.positions) << c.what;
        EXPECT_EQ(slider.maximum(), c.positions - 1) << c.what;
        EXPECT_EQ(slider.isEnabled(), c.enabled) << c.what;
        // Any value maps to a position of the slider, never to a division by zero.
        slider.SetValue(c.maximum);
        EXPECT_GE(slider.value(), 0) << c.what;
        EXPECT_LE(slider.value(), slider.maximum()) << c.what;
        EXPECT_TRUE(std::isfinite(slider.Value())) << c.what;
    }
}

TEST(Slider, StepCountKeepsTicksAndPagesInValueUnitsAndTheSizeHintFollowsTheCount)
{
    CSlider slider(0.0, 10.0, 5.0, nullptr, 1, 11, Qt::Horizontal);
    EXPECT_EQ(slider.tickInterval(), 1);  // 11 / 10 positions of 1.0
    EXPECT_EQ(slider.value(), 5);
    slider.SetStepCount(101);
    EXPECT_NEAR(slider.Step(), 0.1, 1e-12);
    EXPECT_EQ(slider.tickInterval(), 10);  // still one unit of value
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(slider.sizeHint(), QSize(121, 20));
}

TEST(SliderEditor, LineEditWidthIsTheFactorTimesTheSampleWidth)
{
    for (const int factor : {1, 2, 3}) {
        QIntValidator validator(0, 100);
        CSliderEditor editor(&validator, 40, nullptr, true, true, factor);
        const QFontMetrics metrics = editor.LineEdit()->fontMetrics();
        EXPECT_EQ(editor.LineEdit()->width(), factor * metrics.boundingRect(QStringLiteral("99999")).width());
        EXPECT_EQ(editor.EditWidth(metrics), editor.LineEdit()->width());
        EXPECT_EQ(editor.LineEdit()->text(), QStringLiteral("40"));
        EXPECT_EQ(editor.Slider()->Decimals(), 0);
    }
}

class SliderRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.resize(300, 30);
        editor.show();
        source.resize(400, 100);
        QCoreApplication::processEvents();
    }

    static void Deliver(QWidget* widget, QEvent::Type type, const QPointF& at)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    QDoubleValidator validator{0.0, 1.0, 2};
    CSliderEditor editor{&validator, 0.5, nullptr, true, true, 2};
    QWidget source;
};

TEST_F(SliderRouting, PressesGoToTheChildUnderThemAndTheSourceCarriesTheDrag)
{
    const QPoint onSlider = editor.Slider()->geometry().center();
    const QPoint onEdit = editor.LineEdit()->geometry().center();
    // The layout's spacing between the two children belongs to neither.
    const QPoint beside(editor.LineEdit()->geometry().right() + 1, onEdit.y());
    ASSERT_FALSE(editor.Slider()->geometry().contains(beside));
    ASSERT_FALSE(editor.LineEdit()->geometry().contains(beside));

    Deliver(&editor, QEvent::MouseButtonPress, beside);
    EXPECT_EQ(editor.MouseTarget(), nullptr);
    Deliver(&editor, QEvent::MouseButtonRelease, beside);
    EXPECT_EQ(editor.MouseTarget(), nullptr);

    Deliver(&editor, QEvent::MouseButtonPress, QPointF(onEdit) + QPointF(0.4, -0.4));
    EXPECT_EQ(editor.MouseTarget(), editor.LineEdit());
    Deliver(&editor, QEvent::MouseButtonRelease, onEdit);
    EXPECT_EQ(editor.MouseTarget(), nullptr);

    // A press on the slider, then the moves and the release arrive at the event source.
    editor.SetEventSource(&source);
    Deliver(&editor, QEvent::MouseButtonPress, onSlider);
    EXPECT_EQ(editor.MouseTarget(), editor.Slider());
    Deliver(&source, QEvent::MouseMove, source.mapFromGlobal(editor.mapToGlobal(onSlider + QPoint(10, 0))));
    EXPECT_EQ(editor.MouseTarget(), editor.Slider());
    Deliver(&source, QEvent::MouseButtonRelease, source.mapFromGlobal(editor.mapToGlobal(onSlider + QPoint(10, 0))));
    EXPECT_EQ(editor.MouseTarget(), nullptr);
    editor.ClearEventSource(&source);
    EXPECT_EQ(editor.EventSource(), nullptr);

    // Without a source the widget's moves no longer reach the editor.
    Deliver(&editor, QEvent::MouseButtonPress, onSlider);
    Deliver(&source, QEvent::MouseButtonRelease, QPointF(5, 5));
    EXPECT_EQ(editor.MouseTarget(), editor.Slider());
}

}  // namespace
