#pragma once
// Reading script text: the characters of the language, one statement at a time, and the blocks of
// a chain of alternatives.
//
// A statement is a head of identifiers, each followed by the character that says what it is
// ("=" the return variable, "." the object, ":" a class qualifier, "(" the command), then an
// argument list and ";":
//
//     ret = object.Command("text", variable, 12, 1.5);
//     ret = ClassName:Command();
//
// Arguments are quoted literals, variable names or numbers; there are no operators, comments or
// nested calls.  The parser only reads: it turns one statement into a CScriptStatement and leaves
// looking up variables, objects and commands to the interpreter (CScriptInterpreter).  Quoted and
// number literals are read by the shared literal readers of ScriptQuoting.h, so that text written
// by ScriptQuote always reads back as it was.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVariant>

#include <functional>

// An error found while reading or running a script: where it was found and what it is.  Only the
// message reaches the caller of a submission.
class CInterpreterError
{
public:
    CInterpreterError(qsizetype position, QString scriptText, QString message)
        : position(position), scriptText(std::move(scriptText)), message(std::move(message))
    {
    }

    qsizetype position;
    QString scriptText;
    QString message;
};

// One argument as written.
struct CScriptArgument
{
    enum class Kind { Quoted, Variable, Number };

    Kind kind = Kind::Number;
    int number = 1;     // the argument slot: "Arg<number>"
    QString text;       // the quoted text or the variable name
    QVariant value;     // the number (int or double); for a quoted literal, the text
    qsizetype position = 0;  // first character
};

// One statement as written.  Each head part appears at most once; all but the command are
// optional.
struct CScriptStatement
{
    bool hasReturnVariable = false;
    QString returnVariable;
    bool hasObject = false;
    QString objectName;
    qsizetype objectPosition = 0;  // the "." after the object name
    bool hasClassQualifier = false;
    QString classQualifier;
    QString command;
    // In the order written; an argument not separated by "," from the one before takes the same
    // slot and replaces it.
    QList<CScriptArgument> arguments;
    qsizetype semicolon = 0;  // position of the closing ";"
};

namespace ScriptSyntax {

// Blanks are space, tab, carriage return and line feed only.
bool IsBlank(QChar c);
// Identifiers start with a letter (any script) or "_" and go on with those and decimal digits.
bool IsIdentifierStart(QChar c);
bool IsIdentifierChar(QChar c);
// Arguments that start with one of these are numbers: any number character, ".", "+", "-".
bool IsNumberStart(QChar c);

// The script as the interpreter reads it: the text up to its first NUL character.
QStringView ScriptView(QStringView text);

// The position of the first non-blank character at or after pos (text.size() at the end).
qsizetype SkipBlanks(QStringView text, qsizetype pos);

// Reads the statement at pos (after blanks) up to and including its ";".  On success pos is just
// after the ";".  Throws CInterpreterError.
CScriptStatement ParseStatement(QStringView text, qsizetype& pos);

// A quoted literal starting at pos (at its opening quote): its text, and pos just after it.
// Throws CInterpreterError when the text ends inside it.  Reads only as far as the literal goes,
// so a long script costs no more than its length.
QString ReadQuotedString(QStringView text, qsizetype& pos);
// The longest run of number characters from pos, as a double when it holds ".", "e" or "E",
// else as a 32-bit integer; 0 of that type when the run reads as no number.
QVariant ReadNumber(QStringView text, qsizetype& pos);

// The end of the alternative block whose first character is at pos: the position of the first "]"
// that is not followed by another "]" (a "]]" pair belongs to the block), or text.size().
qsizetype FindBlockEnd(QStringView text, qsizetype pos);

// The script with the value after every quoted literal that names a secret (a password key)
// replaced by the log's secret mask: 'SetProperty("Password", "abc");' becomes
// 'SetProperty("Password", "********");'.  Works on the tokens alone, so a broken script is
// masked too; a literal left open after a secret name masks the rest of the text.
QString MaskSecrets(QStringView text, const std::function<bool(const QString&)>& isSecretName);

}  // namespace ScriptSyntax
