#pragma once
// Literals of the script language: the one place where names, paths and values become script
// text, and where the interpreter reads them back.
//
// A quoted literal is the text between double quotes; inside it two double quotes stand for one,
// "[[" for "[" and "]]" for "]", and every other character (backslash and line breaks included)
// stands for itself.  Writing every bracket twice keeps a literal whole inside an alternative block
// ("[ ... ]"), whose end is the first "]" that is not part of a "]]" pair.  A bare number literal
// is a run of digits, ".", "+", "-", "E" and "e": a double when the run holds ".", "e" or "E",
// otherwise a 32-bit integer.
//
// Every piece that puts text into a script uses ScriptQuote, so a value holding a quote, a bracket,
// a semicolon or a line break stays one argument and can never end the statement or start another.

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVariant>

#include <optional>

// The complete quoted literal of a text, quotes included.
QString ScriptQuote(QStringView text);

// A bare literal that the reader reads back as the same number: integers that fit into 32 bits and
// finite doubles (always written with ".", "e" or "E", so they read back as doubles).  Nothing for
// any other value (text, bool, integers beyond 32 bits, NaN, infinities, ...): those must be quoted.
std::optional<QString> ScriptNumberLiteral(const QVariant& value);

// The length of script text as the interpreter sees it: a NUL character ends the text.
qsizetype ScriptTextLength(QStringView text);

// Characters of bare number literals: digits (any Unicode number character), ".", "+", "-", "E", "e".
bool IsScriptNumberChar(QChar c);

// Reads a quoted literal whose opening quote is at pos.  On success pos is just after the closing
// quote and value holds the text.  False when the text ends (or a NUL comes) before the closing
// quote; pos is then at that end.
bool ReadScriptQuotedString(QStringView text, qsizetype& pos, QString& value);

// Reads the longest run of number characters from pos and moves pos past it.  A run that does not
// read as a number gives 0 of its type (double or 32-bit int).
QVariant ReadScriptNumber(QStringView text, qsizetype& pos);

// The value of a text that is exactly one literal (quoted or bare number), or nothing when the text
// is not one whole literal.
std::optional<QVariant> ReadScriptLiteral(QStringView literal);
