#pragma once
// The prompt service of a process without the dialogs layer: nothing is shown and every prompt
// gets the answer of a user who closes it at once.  A message box gives its Escape button, a
// count-down its time-out button; inputs, items, file dialogs, menus and button choices are
// cancelled; a dialog is rejected; a window or a timed message is not shown; a link does not open.

#include "Utilities/CPromptService.h"

class CSilentPromptService : public CPromptService
{
public:
    Button ShowMessage(const Message& message) override;
    Button ShowCountdown(const Countdown& countdown) override;
    int ChooseButton(const ButtonChoice& choice) override;
    std::optional<QString> GetText(const TextInput& input) override;
    std::optional<double> GetNumber(const NumberInput& input) override;
    std::optional<QString> GetItem(const ItemChoice& choice) override;
    QStringList GetFiles(const FileRequest& request) override;
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override;
    int ExecDialog(QDialog* dialog) override;
    void ShowWindow(QWidget* window) override;
    bool OpenUrl(const QUrl& url) override;
    void ShowTimedMessage(const TimedMessage& message) override;
};
