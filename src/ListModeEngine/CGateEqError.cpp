#include "ListModeEngine/CGateEqError.h"

CGateEqError::CGateEqError(int code, int position, const QString& detail)
    : m_code(code), m_position(position), m_detail(detail)
{
}

const char* CGateEqError::CodeText(int code)
{
    static const char* const texts[] = {
        QT_TR_NOOP("No error found."),
        QT_TR_NOOP("Illegal character in equation"),
        QT_TR_NOOP("Illegal factor in equation"),
        QT_TR_NOOP("Illegal range (e.g. <1 or >255)"),
        QT_TR_NOOP("Cannot use a gate that has not yet been evaluated."),
        QT_TR_NOOP("Illegal range (e.g. <0 or >255)"),
        QT_TR_NOOP("Illegal region index found"),
        QT_TR_NOOP("Illegal gate index found"),
        QT_TR_NOOP("Illegal code found"),
        QT_TR_NOOP("Illegal parameters in equation"),
        QT_TR_NOOP("No left parenthesis found"),
        QT_TR_NOOP("No right parenthesis found"),
        QT_TR_NOOP("Unknown error found"),
        QT_TR_NOOP("Equation nested too deeply (max=256)"),
    };
    if (code < 0 || code > kNestedTooDeeply)
        code = kUnknownError;
    return texts[code];
}

QString CGateEqError::GetMessage() const
{
    QString message = tr(CodeText(m_code));
    if (!m_detail.isEmpty())
        message += QStringLiteral(" (") + m_detail + QLatin1Char(')');
    return message;
}
