#include "Utilities/CIntValidator.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <utility>

void ShowValueModifiedToRange(const char* context)
{
    // A popup of 3 seconds at the bottom-right corner of the main window, sliding in and out for
    // a second each; it starts at once and deletes itself.
    CPromptService::TimedPopup(QCoreApplication::translate(context, "Value modified to be in the valid range."), 3,
                               CUtils::GetMainWindow(nullptr));
}

bool CheckNumberTextEnds(const QString& text, bool negativeAllowed, QValidator::State& state)
{
    if (text.isEmpty() || (text == QLatin1String("-") && negativeAllowed)) {
        state = QValidator::Intermediate;
        return true;
    }
    if (text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ')) {
        state = QValidator::Invalid;
        return true;
    }
    return false;
}

QString FormatRangeText(const QString& lower, const QString& upper)
{
    return QStringLiteral(" (") + lower + QStringLiteral(" to ") + upper + QStringLiteral(")");
}

CIntValidator::CIntValidator(int bottom, int top, QObject* parent, bool noBottom, bool noTop) : QIntValidator(parent)
{
    if (noTop)
        top = kNoTop;
    if (noBottom)
        bottom = kNoBottom;
    if (top < bottom)
        std::swap(bottom, top);
    setBottom(bottom);
    setTop(top);
}

QValidator::State CIntValidator::validate(QString& text, int& position) const
{
    if (State state; CheckNumberTextEnds(text, bottom() < 0, state))
        return state;
    if (text.front() == QLatin1Char('0') && text.size() > 1)
        return Invalid;
    return QIntValidator::validate(text, position);
}

void CIntValidator::fixup(QString& text) const
{
    bool ok = false;
    const int value = CUtils::StringToIntLocale(text, true, &ok);
    if (ok && value >= bottom() && value <= top())
        return;
    bool above = ok && value > top();
    if (!ok) {
        // A number too long for an int is still a number: it goes to the bound on its side.
        bool realOk = false;
        const double real = CUtils::StringToDouble(text, true, &realOk);
        above = realOk && real > double(top());
    }
    text = QString::number(above ? top() : bottom());
    ShowValueModifiedToRange("CIntValidator");
}

QString CIntValidator::GetRangeText() const
{
    const QString lower = bottom() == kNoBottom ? QStringLiteral("...") : CUtils::IntToLocaleString(bottom());
    const QString upper = top() == kNoTop ? QStringLiteral("...") : CUtils::IntToLocaleString(top());
    return FormatRangeText(lower, upper);
}
