#pragma once
// The validator of line edits that take the name of a file or folder (no path).
//
// While the user types it refuses the characters a file name may not hold and the reserved device
// names followed by " ."; a name with a space at either end, or a reserved name on its own, is
// only incomplete, so the user can type on.  When editing ends, fixup repairs what is left and
// says what it changed in self-closing messages.

#include <QtGui/QValidator>

class QLineEdit;

class CFileNameValidator : public QValidator
{
    Q_OBJECT
public:
    // Becomes the validator of edit, which owns it.
    explicit CFileNameValidator(QLineEdit* edit);

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};
