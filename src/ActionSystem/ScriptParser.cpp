#include "ActionSystem/ScriptParser.h"

#include "Utilities/ScriptQuoting.h"
#include "Platform/LogCalls.h"

#include <QtCore/QCoreApplication>

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("CCommandProcessor", text); }

[[noreturn]] void Raise(QStringView text, qsizetype position, const char* message)
{
    throw CInterpreterError(position, text.toString(), Tr(message));
}

// Reads a quoted literal at pos like ReadScriptQuotedString; false (pos at the end) when it does not
// close.  The shared reader looks at the whole view it is given, so it is given a window that grows
// until the literal fits: reading costs the literal's length, not the rest of the script's.  A
// closing quote on the window's last character could be the first of a doubled quote, so such a
// read is repeated with a wider window.
bool TryReadQuotedString(QStringView text, qsizetype& pos, QString& value)
{
    qsizetype window = 256;
    for (;;) {
        const qsizetype available = text.size() - pos;
        const bool truncated = window < available;
        const QStringView view = text.mid(pos, truncated ? window : available);
        qsizetype local = 0;
        const bool closed = ReadScriptQuotedString(view, local, value);
        if (!truncated || (closed && local < view.size())) {
            pos = closed ? pos + local : text.size();
            return closed;
        }
        window *= 4;
    }
}

// The identifier at pos (possibly empty); pos ends after it and the blanks that follow.
QString ReadIdentifier(QStringView text, qsizetype& pos)
{
    const qsizetype start = pos;
    if (pos < text.size() && ScriptSyntax::IsIdentifierStart(text[pos])) {
        ++pos;
        while (pos < text.size() && ScriptSyntax::IsIdentifierChar(text[pos]))
            ++pos;
    }
    QString identifier = text.mid(start, pos - start).toString();
    pos = ScriptSyntax::SkipBlanks(text, pos);
    return identifier;
}

CScriptArgument ReadArgument(QStringView text, qsizetype& pos, int number)
{
    pos = ScriptSyntax::SkipBlanks(text, pos);
    CScriptArgument argument;
    argument.number = number;
    argument.position = pos;
    const QChar c = pos < text.size() ? text[pos] : QChar();
    if (c == u'"') {
        argument.kind = CScriptArgument::Kind::Quoted;
        argument.text = ScriptSyntax::ReadQuotedString(text, pos);
        argument.value = argument.text;
    } else if (ScriptSyntax::IsIdentifierStart(c)) {
        argument.kind = CScriptArgument::Kind::Variable;
        argument.text = ReadIdentifier(text, pos);
    } else if (ScriptSyntax::IsNumberStart(c)) {
        argument.kind = CScriptArgument::Kind::Number;
        argument.value = ScriptSyntax::ReadNumber(text, pos);
    } else {
        Raise(text, pos, "Illegal parameter format");
    }
    return argument;
}

// From just after "(" to just after ")".
void ReadArgumentList(QStringView text, qsizetype& pos, CScriptStatement& statement)
{
    if (text[pos] == u')') {
        ++pos;
        return;
    }
    int number = 1;
    for (;;) {
        statement.arguments.append(ReadArgument(text, pos, number));
        pos = ScriptSyntax::SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == u',') {
            ++number;
            pos = ScriptSyntax::SkipBlanks(text, pos + 1);
        }
        if (pos < text.size() && text[pos] == u')') {
            ++pos;
            return;
        }
    }
}

}  // namespace

namespace ScriptSyntax {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsIdentifierStart(QChar c) { return c == u'_' || c.isLetter(); }

bool IsIdentifierChar(QChar c) { return c == u'_' || c.isLetter() || c.isDigit(); }

bool IsNumberStart(QChar c) { return c.isNumber() || c == u'.' || c == u'+' || c == u'-'; }

QStringView ScriptView(QStringView text) { return text.left(ScriptTextLength(text)); }

qsizetype SkipBlanks(QStringView text, qsizetype pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

CScriptStatement ParseStatement(QStringView text, qsizetype& pos)
{
    CScriptStatement statement;
    pos = SkipBlanks(text, pos);
    for (;;) {
        QString identifier = ReadIdentifier(text, pos);
        if (pos >= text.size())
            Raise(text, pos, "Premature end of command.");
        const QChar c = text[pos];
        if (c == u'=' && !statement.hasReturnVariable) {
            statement.hasReturnVariable = true;
            statement.returnVariable = std::move(identifier);
        } else if (c == u'.' && !statement.hasObject) {
            statement.hasObject = true;
            statement.objectName = std::move(identifier);
            statement.objectPosition = pos;
        } else if (c == u':' && !statement.hasClassQualifier) {
            statement.hasClassQualifier = true;
            statement.classQualifier = std::move(identifier);
        } else if (c == u'(' && statement.command.isEmpty()) {
            // An empty name before "(" names no command; reading goes on inside the parentheses.
            statement.command = std::move(identifier);
        } else {
            Raise(text, pos, "Unexpected characters or missing either a '=', '.', ':', or '('.");
        }
        pos = SkipBlanks(text, pos + 1);
        if (!statement.command.isEmpty()) {
            if (pos >= text.size())
                Raise(text, pos, "Premature end of command.");
            ReadArgumentList(text, pos, statement);
            break;
        }
    }
    pos = SkipBlanks(text, pos);
    if (pos >= text.size() || text[pos] != u';')
        Raise(text, pos, "No semicolon at end of the expression");
    statement.semicolon = pos;
    ++pos;
    return statement;
}

QString ReadQuotedString(QStringView text, qsizetype& pos)
{
    QString value;
    if (!TryReadQuotedString(text, pos, value))
        Raise(text, text.size(), "No terminating quote for quoted string");
    return value;
}

QVariant ReadNumber(QStringView text, qsizetype& pos)
{
    qsizetype end = pos;
    while (end < text.size() && IsScriptNumberChar(text[end]))
        ++end;
    qsizetype local = 0;
    QVariant value = ReadScriptNumber(text.mid(pos, end - pos), local);
    pos = end;
    return value;
}

qsizetype FindBlockEnd(QStringView text, qsizetype pos)
{
    while (pos < text.size()) {
        const qsizetype bracket = text.indexOf(u']', pos);
        if (bracket < 0)
            return text.size();
        if (bracket + 1 < text.size() && text[bracket + 1] == u']') {
            pos = bracket + 2;
            continue;
        }
        return bracket;
    }
    return text.size();
}

QString MaskSecrets(QStringView text, const std::function<bool(const QString&)>& isSecretName)
{
    // Where the scan stands relative to a secret name: nothing seen, the name seen, the name and
    // its "," seen (the next literal is the secret).
    enum class State { None, Name, Comma };
    State state = State::None;
    QString masked;
    qsizetype copied = 0;  // text before this position is already in masked
    const auto replace = [&](qsizetype start, qsizetype end, const QString& with) {
        masked += text.mid(copied, start - copied);
        masked += with;
        copied = end;
    };
    const QString maskLiteral = ScriptQuote(LogSecretMask());

    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u'"') {
            const qsizetype start = pos;
            QString value;
            const bool closed = TryReadQuotedString(text, pos, value);
            if (state == State::Comma) {
                replace(start, closed ? pos : text.size(), maskLiteral);
                state = State::None;
            } else {
                state = closed && isSecretName(value) ? State::Name : State::None;
                // A literal may itself be a script (the text of a nested submission).
                const QString inner = MaskSecrets(value, isSecretName);
                if (inner != value)
                    replace(start, pos, ScriptQuote(inner));
            }
            if (!closed)
                break;
        } else if (IsBlank(c)) {
            ++pos;
        } else if (c == u',') {
            state = state == State::Name ? State::Comma : State::None;
            ++pos;
        } else if (state == State::Comma && IsNumberStart(c)) {
            const qsizetype start = pos;
            ReadNumber(text, pos);
            replace(start, pos, maskLiteral);
            state = State::None;
        } else if (IsIdentifierStart(c)) {
            ReadIdentifier(text, pos);
            state = State::None;
        } else {
            state = State::None;
            ++pos;
        }
    }
    if (copied == 0)
        return text.toString();
    masked += text.mid(copied);
    return masked;
}

}  // namespace ScriptSyntax
