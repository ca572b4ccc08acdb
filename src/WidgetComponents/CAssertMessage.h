#pragma once
// The dialog of a failed assertion: it shows the assertion's text (as plain text: markup in the
// message is shown, not applied) and lets the user continue, silence this message for the rest of
// the run, or report it by e-mail to technical support.
//
// The code that raises the dialog calls Raise: it takes the lock for the time of one showing,
// sets the message and emits ShowAssert, whose handler shows the dialog modally through the
// prompt service and releases the lock.  A message the user silenced is not shown again.  Report
// emits ReportAssert with the message and its details; the application turns that into a
// prepared e-mail (ReportAssertByEmail).

#include <QtCore/QRecursiveMutex>
#include <QtCore/QSet>
#include <QtWidgets/QDialog>

class CAppInfo;
class QCheckBox;
class QPushButton;
class QTextEdit;

class CAssertMessage : public QDialog
{
    Q_OBJECT

public:
    CAssertMessage();

    // Shows the message unless it was silenced; true when it was shown.
    bool Raise(const QString& message, const QString& details = QString());
    bool IsSilenced(const QString& message) const { return m_silenced.contains(message); }
    const QSet<QString>& GetSilencedMessages() const { return m_silenced; }

    // The rich text the view shows for a message and its details.
    static QString DisplayText(const QString& message, const QString& details);

    QCheckBox* GetShowAgainBox() const { return m_showAgain; }
    QPushButton* GetReportButton() const { return m_report; }
    QPushButton* GetContinueButton() const { return m_continue; }
    QTextEdit* GetTextView() const { return m_text; }

signals:
    void ReportAssert(const QString& report);
    void ShowAssert();

public slots:
    void OnReport();
    void OnShowAssert();

private:
    QSet<QString> m_silenced;
    QCheckBox* m_showAgain = nullptr;
    QTextEdit* m_text = nullptr;
    QPushButton* m_report = nullptr;
    QPushButton* m_continue = nullptr;
    QString m_message;
    QString m_details;
    QRecursiveMutex m_lock;
};

// The body of the support e-mail for an assertion text, followed by the system report.
QString BuildAssertReportBody(const QString& assertText, const QString& systemReport);
// Opens the user's mail program on a prepared report to technical support; when it cannot be
// opened, tells the user where to send the text instead.  False when no mail program opened.
bool ReportAssertByEmail(const QString& assertText, CAppInfo* info);
