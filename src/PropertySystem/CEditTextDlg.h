#pragma once
// The full text editor ("Full Text Editor"): a multi-line plain-text editor with OK, Cancel and
// Help that hands the edited text back on OK.  The cell's line editor opens it with F2 for long
// values.  Run builds the dialog; a modal run goes through the prompt service and answers 1 when
// accepted, else 0; a modeless one (Cancel disabled) is shown and answers -1.  Every opening and
// every button press is logged.

#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QPushButton;
class QTextEdit;

class CEditTextDlg : public QDialog
{
    Q_OBJECT
public:
    // Without a parent the dialog is parented to the main window.
    CEditTextDlg(const QString& text, bool modal, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CEditTextDlg() override;

    int Run();
    // Builds the editor and the buttons once; Run calls it.
    void BuildLayout();
    // The text given, or after OK the edited text.
    QString GetText() const { return m_text; }
    QTextEdit* GetEditor() const { return m_editor; }

public slots:
    void OnOK();
    void OnCancel();
    void OnHelp();

private:
    QString m_text;
    bool m_modal;
    QTextEdit* m_editor = nullptr;
};
