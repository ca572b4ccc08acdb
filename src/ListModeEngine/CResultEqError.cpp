#include "ListModeEngine/CResultEqError.h"

#include <iterator>

CResultEqError::CResultEqError(int code, int position, const QString& detail)
    : m_code(code), m_position(position), m_detail(detail)
{
}

const char* CResultEqError::CodeText(int code)
{
    static const char* const texts[] = {
        QT_TR_NOOP("Illegal character in equation"),
        QT_TR_NOOP("Illegal function in equation"),
        QT_TR_NOOP("Illegal summation function in equation"),
        QT_TR_NOOP("Illegal factor in equation"),
        QT_TR_NOOP("Illegal range (e.g. <0 or >255)"),
        QT_TR_NOOP("Illegal code found"),
        QT_TR_NOOP("Illegal parameters in equation"),
        QT_TR_NOOP("Illegal transform parameter.  Must be 'P' or 'p'"),
        QT_TR_NOOP("No transform number found."),
        QT_TR_NOOP("No left parenthesis found"),
        QT_TR_NOOP("No region or gate ID found"),
        QT_TR_NOOP("No right parenthesis found"),
        QT_TR_NOOP("No right bracket found"),
        QT_TR_NOOP("No right quote found"),
        QT_TR_NOOP("Too many gates found (max=32)"),
        QT_TR_NOOP("Missing a required argument"),
        QT_TR_NOOP("No transformed parameter ID ('P' or 'p') found"),
        QT_TR_NOOP("Equation nested too deeply (max=256)"),
        QT_TR_NOOP("Equation too long once its macros are expanded (max=1048576 characters)"),
    };
    static_assert(std::size(texts) == kExpansionTooLong + 1);
    if (code < 0 || code > kExpansionTooLong)
        code = kIllegalCode;
    return texts[code];
}

QString CResultEqError::GetMessage() const
{
    QString message = tr(CodeText(m_code));
    if (!m_detail.isEmpty())
        message += QStringLiteral(" (") + m_detail + QLatin1Char(')');
    return message;
}
