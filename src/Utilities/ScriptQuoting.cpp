#include "Utilities/ScriptQuoting.h"

#include <QtCore/QLocale>

#include <cmath>
#include <limits>

namespace {
constexpr QChar kQuote = u'"';
constexpr QChar kOpenBracket = u'[';
constexpr QChar kCloseBracket = u']';
}  // namespace

QString ScriptQuote(QStringView text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += kQuote;
    for (const QChar c : text) {
        literal += c;
        if (c == kQuote || c == kOpenBracket || c == kCloseBracket)
            literal += c;
    }
    literal += kQuote;
    return literal;
}

std::optional<QString> ScriptNumberLiteral(const QVariant& value)
{
    QString literal;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qlonglong number = value.toLongLong();
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        literal = QString::number(number);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint32>::max()))
            return std::nullopt;
        literal = QString::number(number);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        literal = QString::number(number, 'g', QLocale::FloatingPointShortest);
        if (!literal.contains(u'.') && !literal.contains(u'e') && !literal.contains(u'E'))
            literal += QStringLiteral(".0");
        break;
    }
    default:
        return std::nullopt;
    }
    // Only a literal that reads back as the same number is of use.
    const std::optional<QVariant> back = ReadScriptLiteral(literal);
    if (!back || *back != value)
        return std::nullopt;
    return literal;
}

qsizetype ScriptTextLength(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text.size() : nul;
}

bool IsScriptNumberChar(QChar c)
{
    return c.isNumber() || c == u'.' || c == u'+' || c == u'-' || c == u'E' || c == u'e';
}

bool ReadScriptQuotedString(QStringView text, qsizetype& pos, QString& value)
{
    const qsizetype end = ScriptTextLength(text);
    value.clear();
    if (pos >= end || text[pos] != kQuote)
        return false;
    ++pos;
    while (pos < end) {
        const QChar c = text[pos];
        const bool doubled = pos + 1 < end && text[pos + 1] == c;
        if (c == kQuote) {
            if (!doubled) {
                ++pos;
                return true;
            }
            pos += 2;
        } else if ((c == kOpenBracket || c == kCloseBracket) && doubled) {
            pos += 2;
        } else {
            ++pos;
        }
        value += c;
    }
    return false;
}

QVariant ReadScriptNumber(QStringView text, qsizetype& pos)
{
    const qsizetype end = ScriptTextLength(text);
    const qsizetype start = pos;
    bool isDouble = false;
    while (pos < end && IsScriptNumberChar(text[pos])) {
        const QChar c = text[pos];
        if (c == u'.' || c == u'e' || c == u'E')
            isDouble = true;
        ++pos;
    }
    const QStringView run = text.mid(start, pos - start);
    bool ok = false;
    if (isDouble) {
        const double number = run.toDouble(&ok);
        return QVariant(ok ? number : 0.0);
    }
    const int number = run.toInt(&ok, 10);
    return QVariant(ok ? number : 0);
}

std::optional<QVariant> ReadScriptLiteral(QStringView literal)
{
    const qsizetype end = literal.size();
    if (end == 0)
        return std::nullopt;
    qsizetype pos = 0;
    QVariant value;
    if (literal[0] == kQuote) {
        QString text;
        if (!ReadScriptQuotedString(literal, pos, text))
            return std::nullopt;
        value = text;
    } else if (IsScriptNumberChar(literal[0])) {
        value = ReadScriptNumber(literal, pos);
    } else {
        return std::nullopt;
    }
    if (pos != end)
        return std::nullopt;
    return value;
}
