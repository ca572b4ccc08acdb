#include "Utilities/CDoubleValidator.h"

#include "Utilities/CIntValidator.h"
#include "Utilities/CUtils.h"

#include <algorithm>
#include <utility>

CDoubleValidator::CDoubleValidator(double bottom, double top, int decimals, QObject* parent, bool noBottom, bool noTop)
    : QDoubleValidator(parent)
{
    setDecimals(std::clamp(decimals, 0, 15));
    if (noBottom)
        bottom = -kNoBound;
    if (noTop)
        top = kNoBound;
    if (bottom > top)
        std::swap(bottom, top);
    setBottom(bottom);
    setTop(top);
}

QValidator::State CDoubleValidator::validate(QString& text, int& position) const
{
    if (State state; CheckNumberTextEnds(text, bottom() < 0, state))
        return state;
    if (text.startsWith(QLatin1String("-0")) && text.size() > 2 && text.at(2) != QLatin1Char('.'))
        return Invalid;
    if (text.startsWith(QLatin1Char('0')) && text.size() >= 2 && text.at(1) != QLatin1Char('.'))
        return Invalid;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        if (decimals() == 0)
            return Invalid;
        qsizetype exponent = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
        if (exponent < 0)
            exponent = text.size();
        if (exponent - point - 1 > decimals())
            return Invalid;
    }
    return QDoubleValidator::validate(text, position);
}

void CDoubleValidator::fixup(QString& text) const
{
    bool ok = false;
    const double value = CUtils::StringToDouble(text, true, &ok);
    if (ok && value >= bottom() && value <= top())
        return;
    text = QString::number(ok && value > top() ? top() : bottom(), 'g', 6);
    ShowValueModifiedToRange("CDoubleValidator");
}

QString CDoubleValidator::GetRangeText() const
{
    const QString lower =
        bottom() == -kNoBound ? QStringLiteral("...") : CUtils::DoubleToLocaleString(bottom(), 'f', decimals());
    const QString upper = top() == kNoBound ? QStringLiteral("...") : CUtils::DoubleToLocaleString(top(), 'f', decimals());
    return FormatRangeText(lower, upper);
}
