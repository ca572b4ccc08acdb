#include "ListModeEngine/CEqError.h"

CEqError::CEqError(int code, int position, const QString& detail)
    : m_code(code), m_position(position), m_detail(detail)
{
    m_message = tr(CodeText(code));
    if (!detail.isEmpty())
        m_message += QStringLiteral(" (") + detail + QLatin1Char(')');
}

const char* CEqError::CodeText(int code)
{
    static const char* const texts[] = {
        QT_TR_NOOP("Illegal character in equation"),
        QT_TR_NOOP("Illegal function in equation"),
        QT_TR_NOOP("Illegal factor in equation"),
        QT_TR_NOOP("Illegal linear parameter index found"),
        QT_TR_NOOP("Illegal calculated linear parameter index found"),
        QT_TR_NOOP("Illegal compensated parameter index found"),
        QT_TR_NOOP("Illegal transformed parameter index found"),
        QT_TR_NOOP("Illegal calculated parameter index found"),
        QT_TR_NOOP("Illegal region parameter index found"),
        QT_TR_NOOP("Illegal gate parameter index found"),
        QT_TR_NOOP("Illegal cluster ID index found"),
        QT_TR_NOOP("Illegal range (e.g. <1 or >255)"),
        QT_TR_NOOP("Illegal range (e.g. <0 or >255)"),
        QT_TR_NOOP("Illegal code found"),
        QT_TR_NOOP("Illegal parameters in equation"),
        QT_TR_NOOP("No left parenthesis found"),
        QT_TR_NOOP("No region or gate ID found"),
        QT_TR_NOOP("No right parenthesis found"),
        QT_TR_NOOP("Too many gates found (max=32)"),
        QT_TR_NOOP("Missing a required argument"),
        QT_TR_NOOP("Equation nested too deeply (max=256)"),
    };
    if (code < 0 || code > kNestedTooDeeply)
        code = kIllegalCode;
    return texts[code];
}
