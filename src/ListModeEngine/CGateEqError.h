#pragma once
// The error of the gate equation language: a code, its message and the scan position at which the
// compiler raised it.  The message is the code's text (translated in the context "CGateEqError"),
// followed by " (detail)" when a detail is given.  Codes 6, 7 and 8 come from the evaluator and
// 12 stands for any other evaluation failure; 5, 9 and 10 are part of the table but never raised.

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

class CGateEqError
{
    Q_DECLARE_TR_FUNCTIONS(CGateEqError)

public:
    enum Code : int {
        kNoError = 0,
        kIllegalCharacter = 1,
        kIllegalFactor = 2,
        kIllegalRange = 3,
        kGateNotEvaluated = 4,
        kIllegalRangeZero = 5,
        kIllegalRegionIndex = 6,
        kIllegalGateIndex = 7,
        kIllegalCode = 8,
        kIllegalParameters = 9,
        kNoLeftParenthesis = 10,
        kNoRightParenthesis = 11,
        kUnknownError = 12,
        kNestedTooDeeply = 13,
    };

    CGateEqError() = default;
    CGateEqError(int code, int position, const QString& detail = QString());

    int GetCode() const { return m_code; }
    int GetPosition() const { return m_position; }
    const QString& GetDetail() const { return m_detail; }
    // The translated text of the code, with " (detail)" when there is a detail.
    QString GetMessage() const;
    // The untranslated text of a code; "Unknown error found" for codes outside the table.
    static const char* CodeText(int code);

private:
    int m_code = kNoError;
    int m_position = 0;
    QString m_detail;
};
