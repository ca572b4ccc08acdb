#include "Utilities/CSilentPromptService.h"

CPromptService::Button CSilentPromptService::ShowMessage(const Message& message)
{
    if (message.checkBoxChecked)
        *message.checkBoxChecked = false;
    return EscapeButton(message.buttons);
}

CPromptService::Button CSilentPromptService::ShowCountdown(const Countdown& countdown)
{
    return TimeoutButton(countdown.message);
}

int CSilentPromptService::ChooseButton(const ButtonChoice& /*choice*/) { return -1; }

std::optional<QString> CSilentPromptService::GetText(const TextInput& /*input*/) { return std::nullopt; }

std::optional<double> CSilentPromptService::GetNumber(const NumberInput& /*input*/) { return std::nullopt; }

std::optional<QString> CSilentPromptService::GetItem(const ItemChoice& /*choice*/) { return std::nullopt; }

QStringList CSilentPromptService::GetFiles(const FileRequest& /*request*/) { return {}; }

QAction* CSilentPromptService::ChooseFromMenu(QMenu* /*menu*/, const QPoint& /*globalPos*/) { return nullptr; }

// 0 is QDialog::Rejected.
int CSilentPromptService::ExecDialog(QDialog* /*dialog*/) { return 0; }

void CSilentPromptService::ShowWindow(QWidget* /*window*/) {}

bool CSilentPromptService::OpenUrl(const QUrl& /*url*/) { return false; }

void CSilentPromptService::ShowTimedMessage(const TimedMessage& /*message*/) {}
