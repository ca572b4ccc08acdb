#include "filesystem/CFCSKeywordsText.h"

#include "filesystem/CFCSKeywordTable.h"
#include "Utilities/UpperCase.h"

#include <algorithm>
#include <bit>

#include <QtCore/QStringDecoder>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr quint64 kTopBits = 0x8080808080808080ull;

// Whether no byte fails the test, taken eight bytes at a time (a word fails when one of its bytes
// does) and then byte by byte.
template <typename WordFails, typename ByteFails>
bool NoByteFails(const char* bytes, qsizetype length, WordFails&& wordFails, ByteFails&& byteFails)
{
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        if (wordFails(word))
            return false;
    }
    for (; i < length; ++i) {
        if (byteFails(static_cast<unsigned char>(bytes[i])))
            return false;
    }
    return true;
}

// No byte of plain ASCII has its top bit set.
bool IsAscii(const char* bytes, qsizetype length)
{
    return NoByteFails(bytes, length, [](quint64 word) { return (word & kTopBits) != 0; },
                       [](unsigned char c) { return c >= 0x80; });
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the ASCII name upper-cased would hold the delimiter (the name itself never does).
bool CapitalsHoldDelimiter(const char* name, qsizetype length, char delimiter)
{
    if (delimiter < 'A' || delimiter > 'Z' || length <= 0)
        return false;
    return std::memchr(name, delimiter - 'A' + 'a', std::size_t(length)) != nullptr;
}

void UpperAsciiInPlace(char* name, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (name[i] >= 'a' && name[i] <= 'z')
            name[i] = char(name[i] - 'a' + 'A');
    }
}

bool IsUpperAsciiName(const char* bytes, qsizetype length)
{
    // With every byte below 0x80 no sum carries into the next byte: the top bit of c + 0x1f marks
    // c >= 'a', that of c + 0x05 marks c > 'z'.
    return NoByteFails(
        bytes, length,
        [](quint64 word) {
            return (word & kTopBits) != 0
                   || ((word + 0x1f1f1f1f1f1f1f1full) & ~(word + 0x0505050505050505ull) & kTopBits) != 0;
        },
        [](unsigned char c) { return c >= 0x80 || (c >= 'a' && c <= 'z'); });
}

// The delimiters of a segment found 64 bytes at a time: a mask of their positions per stretch of
// the segment, walked bit by bit, instead of a search call per name and per value.
class DelimiterScanner
{
public:
    DelimiterScanner(const char* begin, const char* end, char delimiter) : m_end(end), m_delimiter(delimiter)
    {
        Load(begin);
    }

    // The first delimiter at or after from, or the end.  A stretch's mask is taken when the scan
    // reaches it, so bytes changed before the point asked for do not count.
    const char* Next(const char* from)
    {
        if (from < m_at)
            Load(from);
        for (;;) {
            if (from >= m_end)
                return m_end;
            if (from < m_at + kStretch) {
                const quint64 ahead = m_mask & (~quint64(0) << unsigned(from - m_at));
                if (ahead)
                    return m_at + std::countr_zero(ahead);
                from = m_at + kStretch;
                if (from >= m_end)
                    return m_end;
            }
            Load(from);
        }
    }

private:
    static constexpr qsizetype kStretch = 64;

    void Load(const char* from)
    {
        m_at = from;
        m_mask = 0;
        if (m_end - from >= kStretch) {
#if defined(__SSE2__)
            const __m128i d = _mm_set1_epi8(m_delimiter);
            for (int part = 0; part < 4; ++part) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
                m_mask |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, d)))) << (16 * part);
            }
            return;
#endif
        }
        const qsizetype count = std::min(kStretch, qsizetype(m_end - from));
        for (qsizetype i = 0; i < count; ++i) {
            if (from[i] == m_delimiter)
                m_mask |= quint64(1) << i;
        }
    }

    const char* const m_end;
    const char m_delimiter;
    const char* m_at = nullptr;
    quint64 m_mask = 0;
};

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
            QString upper = zv::UpperCase(name);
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
    CFCSKeywordTable table;
    ParseInto(block.toByteArray(), delimiter, decodeUtf8, table, 0);
    QList<CFCSKeywordText> keywords;
    keywords.reserve(table.Size());
    for (qsizetype row = 0; row < table.Size(); ++row)
        keywords.append({table.Name(row), table.Value(row), table.IsLatin1Value(row)});
    return keywords;
}

void CFCSKeywordsText::ParseInto(QByteArray block, char delimiter, bool decodeUtf8, CFCSKeywordTable& table,
                                 quint8 flagsOfNew)
{
    const qsizetype size = block.size();
    // About one keyword per 16 bytes in real segments: room made once instead of growing.
    char* const begin = table.TakeSegment(std::move(block), size / 16 + 1);
    char* const end = begin + size;
    char* p = size > 0 ? begin + 1 : end;

    DelimiterScanner scanner(p, end, delimiter);
    const auto next = [&scanner, begin](char* from) { return begin + (scanner.Next(from) - begin); };

    while (p < end) {
        // Name: up to the next delimiter (names never hold it); none means a trailing name
        // without value, and a delimiter that closes the segment leaves the name without value.
        char* const nameEnd = next(p);
        if (nameEnd == end || nameEnd + 1 == end)
            break;
        char* const nameBegin = p;

        // Value: up to a single delimiter, doubled delimiters taken as one character.  Since the
        // name ends at its first delimiter, the doubled delimiter that FCS 2.0 writers put after a
        // name for a blank value reads as an empty value.  Most values hold no doubled delimiter
        // and are taken as they stand; the others are unescaped over their own bytes, which they
        // never outgrow (the parse reads ahead of where it writes).
        char* const valueBegin = nameEnd + 1;
        char* valueEnd = nullptr;
        p = valueBegin;
        char* const first = next(p);
        if (!(first + 1 < end && first[1] == delimiter)) {
            valueEnd = first;
            p = first == end ? end : first + 1;
        } else {
            char* out = valueBegin;
            while (p < end) {
                char* const hit = next(p);
                std::memmove(out, p, std::size_t(hit - p));
                out += hit - p;
                if (hit + 1 < end && hit[1] == delimiter) {
                    *out++ = delimiter;
                    p = hit + 2;
                } else {
                    p = hit == end ? end : hit + 1;
                    break;
                }
            }
            valueEnd = out;
        }

        const qsizetype nameLength = nameEnd - nameBegin;
        if (nameLength == 0)
            continue;  // a keyword without a name cannot be kept
        // A plain ASCII name is upper-cased in place, unless its capitals would hold the
        // delimiter (a letter used as delimiter): then it keeps its letters, as UpperName does.
        bool plainName = IsUpperAsciiName(nameBegin, nameLength);
        if (!plainName && IsAscii(nameBegin, nameLength)) {
            if (!CapitalsHoldDelimiter(nameBegin, nameLength, delimiter))
                UpperAsciiInPlace(nameBegin, nameLength);
            plainName = true;
        }
        const QByteArrayView valueView(valueBegin, valueEnd - valueBegin);
        if (plainName && IsAscii(valueView.data(), valueView.size())) {
            // Trimmed as text would be (ASCII white space is 9 to 13 and the blank); an empty value
            // becomes one blank, written over its first byte (the closing delimiter when the
            // value has no bytes, which the parse has passed).
            const char* from = valueBegin;
            const char* to = valueEnd;
            while (from < to && IsAsciiSpace(*from))
                ++from;
            while (to > from && IsAsciiSpace(to[-1]))
                --to;
            if (from == to) {
                *valueBegin = ' ';
                from = valueBegin;
                to = valueBegin + 1;
            }
            table.AddSegmentKeyword(nameBegin - begin, nameLength, from - begin, to - from, flagsOfNew);
            continue;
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
        const QString name = plainName ? QString::fromLatin1(nameBegin, nameLength)
                                       : CFCSKeywordsText::UpperName(QString::fromLatin1(nameBegin, nameLength), delimiter);
        table.AddTextKeyword(name, value, latin1, flagsOfNew);
    }
    table.IndexAdded();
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
