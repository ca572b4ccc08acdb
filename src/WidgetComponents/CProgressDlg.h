#pragma once
// The progress window of long packing work: a frameless, slightly transparent window with a title
// line and two labelled progress bars, the first counting folders and the second files.  It has no
// buttons and cannot be cancelled; it is not modal, so the owner keeps it while it works, updates
// it, calls ShowProgress after each update (the window appears with the first one) and deletes it
// at the end.

#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog
{
public:
    // A null parent attaches the window to the main window.
    explicit CProgressDlg(QWidget* parent = nullptr);

    void SetTitle(const QString& text);
    void SetRange1(int minimum, int maximum, int value);
    void SetRange2(int minimum, int maximum, int value);
    void SetProgress1(const QString& text, int value);
    void SetProgress2(const QString& text, int value);
    void ShowProgress();

    // Read back by tests and by anyone who shows the state elsewhere.
    QString GetTitle() const;
    QString GetText1() const;
    QString GetText2() const;
    int GetValue1() const;
    int GetValue2() const;
    int GetMaximum1() const;
    int GetMaximum2() const;

private:
    QLabel* m_title = nullptr;
    QLabel* m_label1 = nullptr;
    QProgressBar* m_bar1 = nullptr;
    QLabel* m_label2 = nullptr;
    QProgressBar* m_bar2 = nullptr;
};
