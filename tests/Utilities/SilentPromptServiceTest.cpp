// The prompt service of a process without the dialogs layer answers at once, as a user who
// closes every prompt: the batch and engine code that asks must take the cancelled road.
#include "Utilities/CSilentPromptService.h"

#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

namespace {

TEST(SilentPromptService, MessageBoxesGiveTheirEscapeOrTimeOutButton)
{
    struct Case
    {
        const char* what;
        CPromptService::Buttons buttons;
        CPromptService::Button defaultButton;
        CPromptService::Button message;    // what ShowMessage gives
        CPromptService::Button countdown;  // what ShowCountdown gives
    };
    const Case cases[] = {
        {"OK only", CPromptService::Ok, CPromptService::NoButton, CPromptService::Ok, CPromptService::Ok},
        {"yes, no", CPromptService::Yes | CPromptService::No, CPromptService::NoButton, CPromptService::No, CPromptService::No},
        {"yes, no, default yes", CPromptService::Yes | CPromptService::No, CPromptService::Yes, CPromptService::No,
         CPromptService::Yes},
        {"yes, no, cancel", CPromptService::Yes | CPromptService::No | CPromptService::Cancel, CPromptService::NoButton,
         CPromptService::Cancel, CPromptService::Cancel},
    };
    CSilentPromptService silent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPromptService::Message message;
        message.buttons = c.buttons;
        message.defaultButton = c.defaultButton;
        EXPECT_EQ(silent.ShowMessage(message), c.message);
        CPromptService::Countdown countdown;
        countdown.message = message;
        countdown.seconds = 3;
        EXPECT_EQ(silent.ShowCountdown(countdown), c.countdown);
    }
}

TEST(SilentPromptService, InputsChoicesAndDialogsAreCancelled)
{
    CSilentPromptService silent;
    CPromptService::ButtonChoice choice;
    choice.buttons = {{QStringLiteral("Keep"), CPromptService::AcceptRole}};
    choice.defaultIndex = 0;
    EXPECT_EQ(silent.ChooseButton(choice), -1);
    CPromptService::TextInput text;
    text.text = QStringLiteral("start");
    EXPECT_FALSE(silent.GetText(text).has_value());
    CPromptService::NumberInput number;
    number.value = 4;
    EXPECT_FALSE(silent.GetNumber(number).has_value());
    CPromptService::ItemChoice item;
    item.items = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_FALSE(silent.GetItem(item).has_value());
    CPromptService::FileRequest files;
    files.folder = QStringLiteral("/tmp");
    EXPECT_TRUE(silent.GetFiles(files).isEmpty());
    EXPECT_EQ(silent.ChooseFromMenu(nullptr, QPoint()), nullptr);
    QDialog dialog;
    EXPECT_EQ(silent.ExecDialog(&dialog), int(QDialog::Rejected));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(silent.OpenUrl(QUrl(QStringLiteral("https://example.org"))));
}

}  // namespace
