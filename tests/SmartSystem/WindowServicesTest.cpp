// The window services of the engine and the analyses: what they do without the widgets layer, and
// that a progress bar is found by address only while it lives and is told exactly its step.
#include "SmartSystem/CWidgetServices.h"

#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

qulonglong WindowAddress(const void* pointer) { return qulonglong(reinterpret_cast<quintptr>(pointer)); }

// A program without the widgets layer: no window service entered for the test's run.
class CNoWindowServices
{
public:
    CNoWindowServices() : m_saved(CWidgetServices::EnterWindows({})) {}
    ~CNoWindowServices() { CWidgetServices::EnterWindows(m_saved); }

private:
    CWidgetServices::WindowServices m_saved;
};

TEST(WindowServices, WithoutTheWidgetsLayerNoBarIsFoundOrMadeAndNoWindowOpens)
{
    CScriptedPromptGuard prompts;
    QStatusBar statusBar;
    QProgressBar bar;
    bar.setRange(0, 10);
    bar.setValue(4);

    CNoWindowServices headless;
    EXPECT_EQ(CWidgetServices::ProgressBarAt(WindowAddress(&bar)), nullptr);
    EXPECT_EQ(CWidgetServices::AddProgressBar(&statusBar, 10), nullptr);
    EXPECT_TRUE(statusBar.findChildren<QProgressBar*>().isEmpty());
    // A bar handed on anyway is told nothing.
    CWidgetServices::ShowProgress(&bar, 50);
    CWidgetServices::SetProgressValue(&bar, 7);
    CWidgetServices::ResetProgress(&bar);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.value(), 4);

    CWidgetServices::ShowText({.title = QStringLiteral("Text"), .text = QStringLiteral("Nobody reads this")});
    EXPECT_FALSE(CWidgetServices::ChooseRow({.title = QStringLiteral("Rows"), .headers = {"A"}, .rows = {{"1"}}})
                     .has_value());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(WindowServices, AProgressBarIsFoundByAddressOnlyWhileItLives)
{
    QStatusBar statusBar;
    auto bar = std::make_unique<QProgressBar>();
    const qulonglong address = WindowAddress(bar.get());
    EXPECT_EQ(CWidgetServices::ProgressBarAt(address), bar.get());
    // A widget that is no progress bar is none, nor is an address where no widget lives, and no
    // address is a bar.
    EXPECT_EQ(CWidgetServices::ProgressBarAt(WindowAddress(&statusBar)), nullptr);
    EXPECT_EQ(CWidgetServices::ProgressBarAt(0x10), nullptr);
    EXPECT_EQ(CWidgetServices::ProgressBarAt(0), nullptr);
    bar.reset();
    EXPECT_EQ(CWidgetServices::ProgressBarAt(address), nullptr);

    // A bar made without a parent is none; one made in a plain widget sits in it.
    EXPECT_EQ(CWidgetServices::AddProgressBar(nullptr, 10), nullptr);
    QWidget window;
    QObject* made = CWidgetServices::AddProgressBar(&window, 25);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &window);
    auto* madeBar = qobject_cast<QProgressBar*>(made);
    ASSERT_NE(madeBar, nullptr);
    EXPECT_EQ(madeBar->maximum(), 25);
    EXPECT_EQ(madeBar->alignment(), Qt::AlignCenter);
}

TEST(WindowServices, AProgressBarIsToldItsStep)
{
    struct Case
    {
        const char* name;
        void (*tell)(QObject* bar);
        int maximum;
        int value;
        bool hidden;
        bool hiddenBefore = false;
    };
    // Every bar starts at the range 0 to 10, the value 4 and shown unless the case hides it first.
    const Case cases[] = {
        {"show sets the range and shows", [](QObject* bar) { CWidgetServices::ShowProgress(bar, 30); }, 30, 4, false},
        {"show shows a hidden bar again", [](QObject* bar) { CWidgetServices::ShowProgress(bar, 20000); }, 20000, 4,
         false, true},
        {"a value within the range", [](QObject* bar) { CWidgetServices::SetProgressValue(bar, 9); }, 10, 9, false},
        {"reset empties the bar", [](QObject* bar) { CWidgetServices::ResetProgress(bar); }, 10, -1, false},
        {"hide hides it and keeps the value", [](QObject* bar) { CWidgetServices::HideProgress(bar); }, 10, 4, true},
        {"a hidden bar takes its value", [](QObject* bar) { CWidgetServices::SetProgressValue(bar, 7); }, 10, 7, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* bar = new QProgressBar(&window);
        bar->setRange(0, 10);
        bar->setValue(4);
        window.show();
        if (c.hiddenBefore)
            bar->hide();
        c.tell(bar);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), c.maximum);
        EXPECT_EQ(bar->value(), c.value);
        EXPECT_EQ(bar->isHidden(), c.hidden);
    }
}

}  // namespace
