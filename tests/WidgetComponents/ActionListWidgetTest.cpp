// The action strip: one right-aligned "Help" button inside 4-pixel margins, only once built.

#include "SmartSystem/CIdentificationSystem.h"
#include "WidgetComponents/CActionListWidget.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

TEST(ActionListWidget, BuildsOneRightAlignedHelpButton)
{
    CActionListWidget strip(nullptr, QStringLiteral("Action List"), Qt::WindowFlags());
    EXPECT_EQ(strip.objectName(), "Action List");
    EXPECT_EQ(strip.GetHelpButton(), nullptr);
    strip.BuildLayout();
    strip.BuildLayout();
    const QList<QPushButton*> buttons = strip.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QPushButton* help = strip.GetHelpButton();
    EXPECT_EQ(buttons[0], help);
    EXPECT_EQ(help->text(), "Help");
    EXPECT_EQ(help->objectName(), "Help");
    EXPECT_EQ(strip.layout()->contentsMargins(), QMargins(4, 4, 4, 4));

    strip.resize(400, 40);
    strip.show();
    QApplication::processEvents();
    EXPECT_EQ(help->geometry().right(), strip.width() - 1 - 4) << "at the right end, 4 pixels in";
    EXPECT_GT(help->geometry().left(), strip.width() / 2);
}

TEST(ActionListWidget, TheRegistryMakesOneWithoutNameOrButton)
{
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(CActionListWidget::s_classId));
    auto* strip = dynamic_cast<CActionListWidget*>(made.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->objectName().isEmpty());
    EXPECT_EQ(strip->GetHelpButton(), nullptr);
    EXPECT_EQ(strip->GetSourceFileName(), "ActionListWidget");
}

}  // namespace
