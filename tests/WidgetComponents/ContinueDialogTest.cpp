// The pause prompt answered through the scripted prompt service, with the count-down on a manual
// clock.

#include "SmartSystem/CAppInfo.h"
#include "Utilities/CClock.h"
#include "WidgetComponents/CQtPromptService.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/UserAbort.h"
#include "WidgetComponents/CContinueDialog.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>

namespace {

class ContinueDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetUserAbort(); }
    void TearDown() override { ResetUserAbort(); }

    // Runs the prompt; the handler plays the user and answers the result code to close with when
    // it leaves the prompt open.
    int Run(CContinueDialog& dialog, int seconds, std::function<int(CContinueDialog&)> user)
    {
        int result = -1;
        prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* shown) {
            EXPECT_EQ(shown, &dialog);
            return user(dialog);
        }));
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int code) { result = code; });
        dialog.Exec(seconds);
        EXPECT_EQ(prompts->PendingAnswers(), 0);
        EXPECT_FALSE(dialog.isVisible());
        return result;
    }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
};

TEST_F(ContinueDialogTest, ACountdownEndsThePromptByItselfAfterItsSeconds)
{
    CContinueDialog dialog(nullptr, "Pause and Continue", "Inspect and fix", nullptr, {});
    const int result = Run(dialog, 3, [this](CContinueDialog& d) {
        EXPECT_TRUE(d.CountdownLabel()->text().isEmpty()) << "empty during the first second";
        QStringList shown;
        for (int second = 0; second < 2; ++second) {
            clock.Advance(1000);
            shown << d.CountdownLabel()->text();
        }
        EXPECT_EQ(shown, (QStringList{"2 seconds", "1 seconds"}));
        clock.Advance(999);
        EXPECT_EQ(clock.Clock().ActiveTimerCount(), 1) << "still counting";
        clock.Advance(1);
        EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
        return QDialog::Rejected;  // not used: the count-down has ended the prompt
    });
    EXPECT_EQ(result, CContinueDialog::kCountdownEnded);
    EXPECT_FALSE(IsUserAbortSet());
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, "Pause and Continue");
}

TEST_F(ContinueDialogTest, ACountdownOfZeroEndsAtTheFirstTick)
{
    CContinueDialog dialog(nullptr, "t", {}, nullptr, {});
    const int result = Run(dialog, 0, [this](CContinueDialog&) {
        clock.Advance(1000);
        return QDialog::Rejected;
    });
    EXPECT_EQ(result, CContinueDialog::kCountdownEnded);
}

TEST_F(ContinueDialogTest, WithoutCountdownOnlyAButtonEndsThePrompt)
{
    CContinueDialog dialog(nullptr, "t", "m", nullptr, {});
    const int result = Run(dialog, -1, [this](CContinueDialog& d) {
        EXPECT_TRUE(d.CountdownLabel()->isHidden());
        EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
        clock.Advance(60000);
        EXPECT_EQ(d.result(), 0);
        d.ContinueButton()->click();
        return QDialog::Rejected;
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(IsUserAbortSet());
}

TEST_F(ContinueDialogTest, LeavingTheContinueButtonStopsTheCountdown)
{
    CContinueDialog dialog(nullptr, "t", {}, nullptr, {});
    const int result = Run(dialog, 5, [this](CContinueDialog& d) {
        clock.Advance(1000);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(d.ContinueButton(), &focusOut);
        EXPECT_EQ(d.CountdownLabel()->text(), "Press Continue when ready.");
        clock.Advance(10000);
        EXPECT_EQ(d.result(), 0) << "still open";
        EXPECT_EQ(d.CountdownLabel()->text(), "Press Continue when ready.");
        d.ContinueButton()->click();
        return QDialog::Rejected;
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(ContinueDialogTest, CancelAndEscapeBothSetTheUserAbortFlag)
{
    {
        CContinueDialog dialog(nullptr, "t", {}, nullptr, {});
        const int result = Run(dialog, 20, [](CContinueDialog& d) {
            d.CancelButton()->click();
            return QDialog::Rejected;
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(IsUserAbortSet());
    }
    ResetUserAbort();
    {
        CContinueDialog dialog(nullptr, "t", {}, nullptr, {});
        const int result = Run(dialog, 20, [](CContinueDialog& d) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &escape);
            return QDialog::Accepted;
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_TRUE(IsUserAbortSet());
    }
}

TEST_F(ContinueDialogTest, TheMessageAndCheckBoxAppearOnlyWhenGiven)
{
    CContinueDialog plain(nullptr, "t", {}, nullptr, {});
    EXPECT_EQ(plain.findChildren<QLabel*>().size(), 1) << "only the countdown label";
    EXPECT_TRUE(plain.findChildren<QCheckBox*>().isEmpty());
    EXPECT_FALSE(plain.IsChecked());

    CContinueDialog full(nullptr, "t", "Look at the model", nullptr, "Do not ask again");
    EXPECT_EQ(full.findChildren<QLabel*>().size(), 2);
    Run(full, -1, [](CContinueDialog& d) {
        d.findChild<QCheckBox*>()->setChecked(true);
        d.ContinueButton()->click();
        return QDialog::Rejected;
    });
    EXPECT_TRUE(full.IsChecked());
}

TEST_F(ContinueDialogTest, WithTheRealDialogsThePromptIsShownWithoutModalityAndKeepsEventsFlowing)
{
    std::unique_ptr<CPromptService> scripted = CPromptService::Install(std::make_unique<CQtPromptService>());
    CContinueDialog dialog(nullptr, "t", {}, nullptr, {});
    bool shownWithoutModality = false;
    bool otherEventsRan = false;
    QTimer::singleShot(0, &dialog, [&] { otherEventsRan = true; });
    QTimer::singleShot(10, &dialog, [&] {
        shownWithoutModality = dialog.isVisible() && !dialog.isModal() && QApplication::activeModalWidget() == nullptr;
        dialog.ContinueButton()->click();
    });
    dialog.Exec(-1);
    CPromptService::Install(std::move(scripted));
    EXPECT_TRUE(otherEventsRan);
    EXPECT_TRUE(shownWithoutModality);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ContinueDialogTest, WithASettingsSourceAMovedPromptReappearsWhereItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CAppInfo settings;
    settings.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
    settings.SetArg(CAppInfo::kAppSettingsPath, folder.path() + QLatin1Char('/'));
    const QRect moved(137, 91, 420, 160);
    {
        CContinueDialog dialog(nullptr, "t", {}, &settings, {});
        Run(dialog, -1, [&](CContinueDialog& d) {
            d.setGeometry(moved);
            d.ContinueButton()->click();
            return QDialog::Rejected;
        });
    }
    EXPECT_TRUE(settings.ContainsAppSetting(QStringLiteral("Geometry/ContinueDialog")));
    CContinueDialog again(nullptr, "t", {}, &settings, {});
    QRect shown;
    Run(again, -1, [&](CContinueDialog& d) {
        shown = d.geometry();
        d.ContinueButton()->click();
        return QDialog::Rejected;
    });
    EXPECT_EQ(shown, moved);
}

}  // namespace
