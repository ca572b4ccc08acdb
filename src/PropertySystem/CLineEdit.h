#pragma once
// The single-line editor of the property cells.  It differs from QLineEdit in two points: the
// Select All shortcut is kept for the line (its shortcut override is swallowed, so no window
// action takes the key), and F2 opens the full text editor (CEditTextDlg) placed exactly over
// the table that holds the cell; OK there replaces the line's text.

#include <QtWidgets/QLineEdit>

class CLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineEdit(QWidget* parent = nullptr);

    // Opens the full text editor over the grandparent widget (the table for a cell editor, else
    // the parent, else the line itself) and takes its text when it returns 1.
    void OpenFullTextEditor();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
