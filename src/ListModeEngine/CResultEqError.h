#pragma once
// The error of the result equation language: a code, its message and the scan position at which
// the compiler (or the evaluator) raised it.  The message is the code's text, translated in the
// context "CResultEqError", followed by " (detail)" when there is a detail; only an illegal
// character (code 0) and an unknown function (code 1) carry one.  Codes 2, 6, 10, 14 and 16 are
// part of the table but raised by nothing.

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class CResultEqError
{
    Q_DECLARE_TR_FUNCTIONS(CResultEqError)

public:
    enum Code : int {
        kIllegalCharacter = 0,
        kIllegalFunction = 1,
        kIllegalSummationFunction = 2,
        kIllegalFactor = 3,
        kIllegalRange = 4,
        kIllegalCode = 5,
        kIllegalParameters = 6,
        kIllegalTransformParameter = 7,
        kNoTransformNumber = 8,
        kNoLeftParenthesis = 9,
        kNoRegionOrGate = 10,
        kNoRightParenthesis = 11,
        kNoRightBracket = 12,
        kNoRightQuote = 13,
        kTooManyGates = 14,
        kMissingArgument = 15,
        kNoTransformedParameterId = 16,
        kNestedTooDeeply = 17,
        kExpansionTooLong = 18,
    };

    CResultEqError() = default;
    CResultEqError(int code, int position, const QString& detail = QString());

    int GetCode() const { return m_code; }
    int GetPosition() const { return m_position; }
    const QString& GetDetail() const { return m_detail; }
    // The translated text of the code, with " (detail)" when there is a detail.
    QString GetMessage() const;
    // The untranslated text of a code; the text of code 5 for codes outside the table.
    static const char* CodeText(int code);

private:
    int m_code = kIllegalCode;
    int m_position = 0;
    QString m_detail;
};
