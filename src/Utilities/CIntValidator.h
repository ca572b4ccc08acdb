#pragma once
// Integer input check of property editors: refuses malformed numbers while the user types and,
// when the user leaves a field with a number outside the range, puts the nearest bound in its
// place and says so.

#include <QtCore/QCoreApplication>
#include <QtGui/QIntValidator>

class CIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    static constexpr int kNoBottom = -2147483647 - 1;
    static constexpr int kNoTop = 2147483647;

    // noBottom and noTop replace the bound by the int limit; bounds given the wrong way round are
    // swapped.
    CIntValidator(int bottom, int top, QObject* parent = nullptr, bool noBottom = false, bool noTop = false);

    State validate(QString& text, int& position) const override;
    // Replaces a number outside the range (or no number) by the nearest bound and tells the user.
    void fixup(QString& text) const override;

    // " (lower to upper)", "..." standing for an unbounded end.
    QString GetRangeText() const;
};

// Tells the user, in a popup that closes itself, that a fix-up replaced the typed number by a
// bound.  The context is the translation context of the validator class.
void ShowValueModifiedToRange(const char* context);

// The checks both validators make before their own: an empty text and a lone minus (when the
// range has negative numbers) are Intermediate, a blank at either end is Invalid.  Returns false
// when the text passes on to the next checks.
bool CheckNumberTextEnds(const QString& text, bool negativeAllowed, QValidator::State& state);
// " (lower to upper)".
QString FormatRangeText(const QString& lower, const QString& upper);
