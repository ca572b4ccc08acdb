#include "SmartSystem/Base64Text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of one kept character; "=" counts as 63, as the reader has always taken it.
int sextetOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    return 63;  // '/' and '='
}

bool isKept(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
        || c == u'/' || c == u'=';
}

}  // namespace

QString EncodeBase64Text(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return QString();
    QString text;
    text.reserve((n + 2) / 3 * 4 + (n / 57) * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype offset = 0; offset < n; offset += 3) {
        const bool hasSecond = offset + 1 < n;
        const bool hasThird = offset + 2 < n;
        const unsigned b0 = p[offset];
        const unsigned b1 = hasSecond ? p[offset + 1] : 0u;
        const unsigned b2 = hasThird ? p[offset + 2] : 0u;
        text += QLatin1Char(kAlphabet[b0 >> 2]);
        text += QLatin1Char(kAlphabet[((b0 & 0x03u) << 4) | (b1 >> 4)]);
        text += hasSecond ? QLatin1Char(kAlphabet[((b1 & 0x0Fu) << 2) | (b2 >> 6)]) : QLatin1Char('=');
        text += hasThird ? QLatin1Char(kAlphabet[b2 & 0x3Fu]) : QLatin1Char('=');
        if (offset > 0 && offset % 57 == 0)
            text += QLatin1String("\r\n");
    }
    return text;
}

QByteArray DecodeBase64Text(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (isKept(c.unicode()))
            kept += c;
    if (kept.isEmpty())
        return QByteArray();

    QByteArray bytes;
    bytes.reserve(kept.size() / 4 * 3 + 3);
    for (qsizetype i = 0; i < kept.size(); i += 4) {
        char16_t group[4];
        for (int k = 0; k < 4; ++k)
            group[k] = i + k < kept.size() ? kept.at(i + k).unicode() : u'A';
        const unsigned v0 = unsigned(sextetOf(group[0]));
        const unsigned v1 = unsigned(sextetOf(group[1]));
        const unsigned v2 = unsigned(sextetOf(group[2]));
        const unsigned v3 = unsigned(sextetOf(group[3]));
        bytes += char((v0 << 2) | (v1 >> 4));
        if (group[2] != u'=')
            bytes += char(((v1 & 0x0Fu) << 4) | (v2 >> 2));
        if (group[3] != u'=')
            bytes += char(((v2 & 0x03u) << 6) | v3);
    }
    return bytes;
}
