#include "filesystem/CFCSKeywordsText.h"

#include <algorithm>

#include <QtCore/QHash>
#include <QtCore/QStringDecoder>

#include <cstring>

namespace {

bool IsAscii(const char* bytes, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

bool IsUpperAsciiName(const char* bytes, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80 || (c >= 'a' && c <= 'z'))
            return false;
    }
    return true;
}

// The value's bytes as text, whether they were taken as ISO 8859-1 and whether they were plain
// ASCII.
QString DecodeValue(QByteArrayView bytes, bool decodeUtf8, bool* latin1, bool* ascii)
{
    *latin1 = true;
    *ascii = IsAscii(bytes.data(), bytes.size());
    if (!decodeUtf8 || *ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    *latin1 = false;
    return text;
}

bool FitsLatin1(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// Whether ISO 8859-1 text, written as its bytes, would read back as other text where values are
// decoded as UTF-8: its bytes are not plain ASCII and form valid UTF-8 (the trimming of a value
// can leave such bytes from a value that as a whole was not UTF-8).
bool Latin1ReadsAsOtherUtf8(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    if (IsAscii(bytes.constData(), bytes.size()))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result becomes text.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError() && !decoded.isEmpty();
}

QByteArray Encoded(const QString& text, bool latin1)
{
    return latin1 && FitsLatin1(text) ? text.toLatin1() : text.toUtf8();
}

qsizetype LeadingDelimiters(const QString& text, QChar delimiter)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n) == delimiter)
        ++n;
    return n;
}

void AppendEscaped(QByteArray& out, const QByteArray& bytes, char delimiter)
{
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* hit = static_cast<const char*>(std::memchr(p, delimiter, std::size_t(end - p)));
        if (!hit) {
            out.append(p, end - p);
            break;
        }
        out.append(p, hit - p + 1);
        out.append(delimiter);
        p = hit + 1;
    }
}

// "$P" then a number that starts with 1 to 9, then the letter.
bool IsParameterKeyword(const QString& upper, QChar letter)
{
    if (upper.size() < 4 || !upper.startsWith(QLatin1String("$P")) || upper.back() != letter)
        return false;
    const QChar first = upper.at(2);
    if (first < QLatin1Char('1') || first > QLatin1Char('9'))
        return false;
    for (qsizetype i = 3; i + 1 < upper.size(); ++i) {
        if (upper.at(i) < QLatin1Char('0') || upper.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Full Unicode upper-casing, kept within ISO 8859-1.
QString UpperNameOf(const QString& name)
{
    for (QChar c : name) {
        if (c.unicode() >= 0x80 || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) {
            QString upper = name.toUpper();
            if (std::all_of(upper.cbegin(), upper.cend(), [](QChar u) { return u.unicode() <= 0xff; }))
                return upper;
            // Names are written in ISO 8859-1: a letter of it whose capital lies outside it (y with
            // diaeresis, micro sign) keeps its own form, so that the name is written back as read.
            QString kept;
            kept.reserve(name.size());
            for (QChar letter : name) {
                const QString capital = QString(letter).toUpper();
                const bool fits = std::all_of(capital.cbegin(), capital.cend(), [](QChar u) { return u.unicode() <= 0xff; });
                kept += letter.unicode() <= 0xff && !fits ? QString(letter) : capital;
            }
            return kept;
        }
    }
    return name;
}

}  // namespace

QString CFCSKeywordsText::UpperName(const QString& name, char delimiter)
{
    QString upper = UpperNameOf(name);
    if (delimiter != 0 && upper.contains(QLatin1Char(delimiter)) && !name.contains(QLatin1Char(delimiter)))
        return name;
    return upper;
}

char CFCSKeywordsText::DelimiterByte(const QString& delimiterText)
{
    const int code = delimiterText.isEmpty() ? 0 : delimiterText.at(0).unicode();
    return code >= 1 && code <= 126 ? char(code) : char(0);
}

QList<CFCSKeywordText> CFCSKeywordsText::Parse(QByteArrayView block, char delimiter, bool decodeUtf8)
{
    QList<CFCSKeywordText> keywords;
    QHash<QString, qsizetype> index;
    ParseInto(block, delimiter, decodeUtf8, keywords, index);
    return keywords;
}

void CFCSKeywordsText::ParseInto(QByteArrayView block, char delimiter, bool decodeUtf8,
                                 QList<CFCSKeywordText>& keywords, QHash<QString, qsizetype>& index)
{
    // About one keyword per 16 bytes in real segments: room made once instead of growing.
    keywords.reserve(keywords.size() + block.size() / 16 + 1);
    index.reserve(index.size() + block.size() / 16 + 1);
    const char* const begin = block.data();
    const char* const end = begin + block.size();
    const char* p = block.size() > 0 ? begin + 1 : end;
    QByteArray valueBytes;

    const auto next = [end, delimiter](const char* from) {
        const void* hit = std::memchr(from, delimiter, std::size_t(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };

    while (p < end) {
        // Name: up to the next delimiter (names never hold it); none means a trailing name
        // without value, and a delimiter that closes the segment leaves the name without value.
        const char* nameEnd = next(p);
        if (nameEnd == end || nameEnd + 1 == end)
            break;
        const char* nameBegin = p;

        // Value: up to a single delimiter, doubled delimiters taken as one character.  Since the
        // name ends at its first delimiter, the doubled delimiter that FCS 2.0 writers put after a
        // name for a blank value reads as an empty value.
        // Most values hold no doubled delimiter and are taken from the segment as they stand.
        p = nameEnd + 1;
        QByteArrayView valueView;
        const char* first = next(p);
        if (!(first + 1 < end && first[1] == delimiter)) {
            valueView = QByteArrayView(p, first - p);
            p = first == end ? end : first + 1;
        } else {
            valueBytes.clear();
            while (p < end) {
                const char* hit = next(p);
                valueBytes.append(p, hit - p);
                if (hit + 1 < end && hit[1] == delimiter) {
                    valueBytes.append(delimiter);
                    p = hit + 2;
                } else {
                    p = hit == end ? end : hit + 1;
                    break;
                }
            }
            valueView = valueBytes;
        }
        bool latin1 = true;
        bool ascii = true;
        QString value = DecodeValue(valueView, decodeUtf8, &latin1, &ascii).trimmed();
        if (value.isEmpty())
            value = QStringLiteral(" ");
        // A value that is written as it was read must read back the same: one that keeps ISO
        // 8859-1 only where its bytes cannot be mistaken for UTF-8 (plain ASCII never can).
        if (latin1 && decodeUtf8 && !ascii && Latin1ReadsAsOtherUtf8(value))
            latin1 = false;

        const qsizetype nameLength = nameEnd - nameBegin;
        if (nameLength == 0)
            continue;  // a keyword without a name cannot be kept
        QString name = IsUpperAsciiName(nameBegin, nameLength)
                           ? QString::fromLatin1(nameBegin, nameLength)
                           : CFCSKeywordsText::UpperName(QString::fromLatin1(nameBegin, nameLength), delimiter);
        const auto found = index.constFind(name);
        if (found != index.constEnd()) {
            CFCSKeywordText& earlier = keywords[found.value()];
            earlier.value = std::move(value);
            earlier.latin1Value = latin1;
        } else {
            index.insert(name, keywords.size());
            keywords.append({std::move(name), std::move(value), latin1});
        }
    }
}

qsizetype CFCSKeywordsText::AppendPair(QByteArray& out, const QString& name, const QString& value, char delimiter,
                                       bool latin1Value)
{
    const QChar d = QLatin1Char(delimiter);
    const QString bareName = name.mid(LeadingDelimiters(name, d));
    if (bareName.isEmpty())
        return 0;
    QString bareValue = value.mid(LeadingDelimiters(value, d));
    if (bareValue.isEmpty())
        bareValue = QStringLiteral(" ");
    const qsizetype before = out.size();
    AppendEscaped(out, Encoded(bareName, true), delimiter);
    out.append(delimiter);
    AppendEscaped(out, Encoded(bareValue, latin1Value), delimiter);
    out.append(delimiter);
    return out.size() - before;
}

bool IsRequiredKeyword(const QString& name, int versionIndex)
{
    static const QStringList fixed = {
        QStringLiteral("$BEGINANALYSIS"), QStringLiteral("$BEGINDATA"), QStringLiteral("$BEGINSTEXT"),
        QStringLiteral("$BYTEORD"),       QStringLiteral("$DATATYPE"),  QStringLiteral("$ENDANALYSIS"),
        QStringLiteral("$ENDDATA"),       QStringLiteral("$ENDSTEXT"),  QStringLiteral("$NEXTDATA"),
        QStringLiteral("$PAR"),           QStringLiteral("$TOT"),
    };
    const QString upper = CFCSKeywordsText::UpperName(name);
    if (fixed.contains(upper))
        return true;
    if (upper == QLatin1String("$MODE"))
        return versionIndex < 4;
    return IsParameterKeyword(upper, QLatin1Char('B')) || IsParameterKeyword(upper, QLatin1Char('E'))
           || IsParameterKeyword(upper, QLatin1Char('N')) || IsParameterKeyword(upper, QLatin1Char('R'));
}

bool IsCompensationKeyword(const QString& name)
{
    return name.compare(QLatin1String("SPILL"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("$SPILLOVER"), Qt::CaseInsensitive) == 0
           || name.startsWith(QLatin1String("$DFC"), Qt::CaseInsensitive);
}
