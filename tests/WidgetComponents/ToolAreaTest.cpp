// The tool area: the pressed action's data reaches the target as a message, and the gradient
// background runs across tall areas and down wide and square ones.

#include "WidgetComponents/CToolArea.h"
#include "support/CMessageRecorder.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

TEST(ToolArea, ThePressedActionsDataIsTheMessage)
{
    CMessageRecorder target;
    CToolArea area(nullptr, &target);
    QAction numbered(QStringLiteral("Zoom"));
    numbered.setData(0x51234);
    QAction plain(QStringLiteral("Plain"));
    QAction text(QStringLiteral("Text"));
    text.setData(QStringLiteral("not a number"));

    area.ButtonPressed(&numbered);
    area.ButtonPressed(&plain);
    area.ButtonPressed(&text);
    ASSERT_EQ(target.messages.size(), 3);
    EXPECT_EQ(target.messages[0].id, 0x51234);
    EXPECT_EQ(target.messages[0].parameter, -1);
    EXPECT_EQ(target.messages[0].packet, nullptr);
    EXPECT_EQ(target.messages[0].sender, static_cast<CCommonInterface*>(&area));
    EXPECT_EQ(target.messages[1].id, 0);
    EXPECT_EQ(target.messages[2].id, 0);

    CToolArea lonely(nullptr, nullptr);
    lonely.ButtonPressed(&numbered);  // no target: nothing to reach, nothing breaks
    EXPECT_EQ(target.messages.size(), 3);
}

struct GradientCase
{
    const char* name;
    QSize size;
    Qt::LayoutDirection direction;
    QPoint light;  // a point near the gradient's start
    QPoint dark;   // a point near its end
};

void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class ToolAreaGradient : public ::testing::TestWithParam<GradientCase>
{
};

TEST_P(ToolAreaGradient, RunsFromTheWindowColourToItsDarkerShade)
{
    const GradientCase& c = GetParam();
    CToolArea area(nullptr, nullptr);
    QPalette palette = area.palette();
    const QColor window(200, 180, 160);
    palette.setColor(QPalette::Window, window);
    area.setPalette(palette);
    area.setLayoutDirection(c.direction);
    area.resize(c.size);

    QImage plain(c.size, QImage::Format_ARGB32);
    plain.fill(Qt::transparent);
    area.render(&plain, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(plain.pixelColor(c.light).alpha(), 0) << "nothing is painted without the gradient";

    area.SetGradient(true);
    QImage image(c.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    area.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QColor end = CToolArea::GradientEndColor(window);
    EXPECT_EQ(end, window.darker(125));
    const QColor light = image.pixelColor(c.light);
    const QColor dark = image.pixelColor(c.dark);
    EXPECT_NEAR(light.red(), window.red(), 6);
    EXPECT_NEAR(dark.red(), end.red(), 6);
    EXPECT_NEAR(dark.blue(), end.blue(), 6);
    EXPECT_GT(light.red(), dark.red());
}

INSTANTIATE_TEST_SUITE_P(
    ToolArea, ToolAreaGradient,
    ::testing::Values(GradientCase{"TallAcross", {30, 200}, Qt::LeftToRight, {2, 100}, {27, 100}},
                      GradientCase{"TallAcrossRightToLeft", {30, 200}, Qt::RightToLeft, {27, 100}, {2, 100}},
                      GradientCase{"WideDown", {200, 30}, Qt::LeftToRight, {100, 2}, {100, 27}},
                      GradientCase{"SquareDown", {60, 60}, Qt::RightToLeft, {30, 2}, {30, 57}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
