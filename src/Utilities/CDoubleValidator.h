#pragma once
// Real-number input check of property editors: refuses malformed numbers and too many decimals
// while the user types and, when the user leaves a field with a number outside the range, puts the
// nearest bound in its place and says so.  The largest finite double stands for "no bound".

#include <QtCore/QCoreApplication>
#include <QtGui/QDoubleValidator>

class CDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    static constexpr double kNoBound = 1.7976931348623157e308;

    // Decimals are limited to 0..15; noBottom and noTop replace the bound by -/+ kNoBound; bounds
    // given the wrong way round are swapped.
    CDoubleValidator(double bottom, double top, int decimals, QObject* parent = nullptr, bool noBottom = false,
                     bool noTop = false);

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

    QString GetRangeText() const;
};
