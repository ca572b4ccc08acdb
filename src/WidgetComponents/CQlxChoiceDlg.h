#pragma once
// A small modal choice: a message above a list of options, with Cancel and OK below.
//
// In exclusive mode the options are radio buttons (one answer), otherwise check boxes.  Each
// option carries an id given by the caller; GetCheckedId answers the id of the first checked
// option.  The dialog is run through the prompt service (Exec), so tests and batch runs answer it
// by script.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

class CQlxChoiceDlg : public QDialog
{
    Q_OBJECT

public:
    // An empty title becomes "Choose an option"; without a parent the dialog belongs to the main
    // window.
    CQlxChoiceDlg(const QString& title, const QString& message, QWidget* parent = nullptr);
    ~CQlxChoiceDlg() override;

    // Appends a radio button (exclusive mode) or a check box; an id below 0 becomes the current
    // number of options.
    void AddOption(const QString& text, int id);
    // Sets the mode, then adds one option per text with the id from ids (its index when ids is
    // empty or shorter).
    void SetOptions(const QStringList& texts, const QList<int>& ids, bool exclusive);
    // The id of the first checked option in order; -1 when none is checked.
    int GetCheckedId() const;
    // Checks every option with the id.
    void SetCheckedId(int id);

    bool IsExclusive() const { return m_exclusive; }
    qsizetype OptionCount() const { return m_options.size(); }
    QAbstractButton* OptionButton(qsizetype index) const;
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // Runs the dialog through the prompt service and answers its result code.
    int Exec();

private:
    QVBoxLayout* m_optionsLayout = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_exclusive = true;
    QList<QPair<int, QAbstractButton*>> m_options;
};
