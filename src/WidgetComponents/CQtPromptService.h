#pragma once
// The prompt service of an interactive session: the real Qt dialogs.  This is the only place of
// the system that runs them modally.

#include "Utilities/CClock.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

class CQtPromptService : public CPromptService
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

    // Fills a message box with the title, texts, icon, buttons and default button of a message.
    static void SetUpBox(QMessageBox& box, const Message& message);

    // The Qt words for the service's buttons, roles and echo modes, and back: the same values.
    static QMessageBox::StandardButton ToQt(Button button);
    static QMessageBox::StandardButtons ToQt(Buttons buttons);
    static QMessageBox::ButtonRole ToQt(ButtonRole role);
    static QLineEdit::EchoMode ToQt(Echo echo);
    static Button FromQt(QMessageBox::StandardButton button);
};

// A message box that counts down once a second, showing the seconds left below the informative
// text, and presses its time-out button (CPromptService::TimeoutButton) when the count reaches 0.
// The count starts when the box is shown, by exec() or by show(), and follows the clock given.
class CCountdownMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit CCountdownMessageBox(const CPromptService::Countdown& countdown, CClock& clock = CClock::Instance());
    ~CCountdownMessageBox() override;

    int SecondsLeft() const { return m_secondsLeft; }
    // The button that closed the box (pressed or timed out); NoButton while it is open.
    CPromptService::Button Answer() const;

protected:
    void showEvent(QShowEvent* event) override;
    // However the box closes (a button, Escape, done()), it hides: the count stops there.
    void hideEvent(QHideEvent* event) override;

private:
    void Tick();
    void ShowSecondsLeft();

    CClock& m_clock;
    std::unique_ptr<CClock::Timer> m_timer;
    QString m_informativeText;
    CPromptService::Button m_timeoutButton;
    qint64 m_deadlineMs = 0;
    int m_seconds;
    int m_secondsLeft;
    bool m_started = false;
};
