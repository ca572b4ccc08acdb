#include "PropertySystem/CLineEdit.h"

#include "PropertySystem/CEditTextDlg.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>

CLineEdit::CLineEdit(QWidget* parent) : QLineEdit(parent) {}

bool CLineEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        OpenFullTextEditor();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CLineEdit::OpenFullTextEditor()
{
    QWidget* over = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!over)
        over = parentWidget() ? parentWidget() : this;
    CEditTextDlg dialog(text(), true, this);
    dialog.setGeometry(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()));
    if (dialog.Run() == 1)
        setText(dialog.GetText());
}
