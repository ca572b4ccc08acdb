#pragma once
// The error of the list-mode equation language: a code, its message and the scan position at
// which the compiler raised it (for the "<--" mark of the compile error box).
//
// The message is the code's text, translated in the context "CEqError", followed by " (detail)"
// when a detail is given.  Compiler errors carry the offending character (0, 14) or the function
// name taken (1) as their detail; the evaluator's index errors (3 .. 10) carry the zero-based
// column number.  The codes and texts are shared by the compiler, the evaluator and the groups.

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class CEqError
{
    Q_DECLARE_TR_FUNCTIONS(CEqError)

public:
    enum Code : int {
        kIllegalCharacter = 0,
        kIllegalFunction = 1,
        kIllegalFactor = 2,
        kLinearIndex = 3,
        kCalculatedLinearIndex = 4,
        kCompensatedIndex = 5,
        kTransformedIndex = 6,
        kCalculatedIndex = 7,
        kRegionIndex = 8,
        kGateIndex = 9,
        kClusterIDIndex = 10,
        kIllegalRange = 11,
        kIllegalCount = 12,
        kIllegalCode = 13,
        kIllegalParameters = 14,
        kNoLeftParenthesis = 15,
        kNoRegionOrGate = 16,
        kNoRightParenthesis = 17,
        kTooManyGates = 18,
        kMissingArgument = 19,
        kNestedTooDeeply = 20,
    };

    CEqError() = default;
    CEqError(int code, int position, const QString& detail = QString());

    int GetCode() const { return m_code; }
    int GetPosition() const { return m_position; }
    const QString& GetDetail() const { return m_detail; }
    const QString& GetMessage() const { return m_message; }
    // The untranslated text of a code; the text of 13 for codes outside the table.
    static const char* CodeText(int code);

private:
    int m_code = kIllegalCode;
    int m_position = 0;
    QString m_detail;
    QString m_message;
};
