#pragma once
// The pause prompt of scripts and of step-by-step model work: a title, a message, an optional
// check box and the buttons Continue and Cancel, with an optional count-down after which the
// prompt ends by itself.
//
// The prompt does not block the program: while it is up the event loop turns and the user can
// inspect and change things before going on.  Clicking elsewhere during a count-down stops it, so
// the prompt then waits for a button.  Cancel sets the user-abort flag, which the caller tests
// afterwards; the Escape key (or closing the window) sets it too, as for any prompt the user
// escapes from.
//
// Use it as a local object: construct, Exec once, read IsChecked, destroy.  Exec runs the prompt
// through the prompt service, so tests and batch runs answer it by script; the count-down reads
// the injectable clock.

#include "Utilities/CClock.h"

#include <QtWidgets/QDialog>

#include <memory>

class CAppInfo;
class QCheckBox;
class QLabel;
class QPushButton;

class CContinueDialog : public QDialog
{
    Q_OBJECT

public:
    // The result of a prompt that the count-down ended (neither accepted nor rejected).
    static constexpr int kCountdownEnded = 2;

    // An empty message shows no message line, an empty check-box text no check box; a null
    // settings source remembers no geometry.
    CContinueDialog(QWidget* parent, const QString& title, const QString& message, CAppInfo* settings,
                    const QString& checkBoxText);
    ~CContinueDialog() override;

    // Shows the prompt and returns when a button, Escape or the count-down has ended it.  A
    // negative number of seconds means no count-down.
    void Exec(int seconds);
    bool IsChecked() const;

    // How the prompt runs when the real dialogs are in use: shown without modality, events
    // processed until it has ended.
    int exec() override;
    // Escape and closing the window: the prompt ends as rejected with the user-abort flag set.
    void reject() override;

    QLabel* CountdownLabel() const { return m_countdownLabel; }
    QPushButton* ContinueButton() const { return m_continueButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

public slots:
    void OnDone();
    void OnEscape();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();

    bool m_done = false;
    int m_remaining = 0;
    std::unique_ptr<CClock::Timer> m_timer;
    QLabel* m_countdownLabel = nullptr;
    QPushButton* m_continueButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QCheckBox* m_checkBox = nullptr;
    CAppInfo* m_settings = nullptr;
};
