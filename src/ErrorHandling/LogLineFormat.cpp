#include "ErrorHandling/LogLineFormat.h"

#include "mathematics/CNRPlus.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cstring>

namespace zv::logfile {

QString EscapeText(const QString& text)
{
    const auto special = [](QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t')) {
            out += QLatin1String("<tab>");
        } else if (c == QLatin1Char('\r')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
                out += QLatin1String("<endL>");
                ++i;
            } else {
                out += QLatin1String("<cr>");
            }
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("<lf>");
        } else {
            out += c;
        }
    }
    return out;
}

QString TimeField(const QDateTime& when) { return QLocale::c().toString(when.time(), QStringLiteral("hh:mm:ss")); }

QString DateField(const QDateTime& when)
{
    return QLocale::c().toString(when.date(), QStringLiteral("dd-MMM-yyyy"));
}

quint16 CheckValue(quint16 chain, QByteArrayView bytes)
{
    return CNRPlus::Crc16Update(chain, bytes.data(), bytes.size(), -1, -1);
}

QByteArray FormatLine(const QDateTime& when, const QString& text, quint16& chain)
{
    CLineStamp stamp;
    return FormatLine(stamp.For(when), text, chain);
}

QByteArray FormatLine(const QByteArray& stamp, const QString& text, quint16& chain)
{
    const QByteArray body = EscapeText(text).toUtf8();
    QByteArray line;
    line.reserve(stamp.size() + body.size() + 8);
    line += stamp;
    line += body;
    line += '\t';
    chain = CheckValue(chain, line);
    line += QByteArray::number(chain);
    line += "\r\n";
    return line;
}

const QByteArray& CLineStamp::For(const QDateTime& when)
{
    // The date and the time of day as the fields show them; reading them converts nothing, while
    // asking a local time for its offset or its seconds since the epoch does.
    const QDate date = when.date();
    const qint64 second = date.toJulianDay() * 86400 + when.time().msecsSinceStartOfDay() / 1000;
    if (second != m_second || m_bytes.isEmpty()) {
        m_second = second;
        m_bytes = (TimeField(when) + QLatin1Char('\t') + DateField(when) + QLatin1Char('\t')).toUtf8();
    }
    return m_bytes;
}

quint16 ParseCheckValue(QByteArrayView text)
{
    const QByteArrayView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    quint32 value = 0;
    for (const char c : trimmed) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + quint32(c - '0');
        if (value > 65535)
            return 0;
    }
    return quint16(value);
}

StoredLine SplitStoredLine(QByteArrayView line)
{
    StoredLine stored;
    const qsizetype tab = line.lastIndexOf('\t');
    if (tab < 0)
        return stored;
    stored.hasTab = true;
    stored.covered = line.first(tab + 1);
    // The value is read from the first five characters after the TAB.
    const QByteArrayView rest = line.sliced(tab + 1);
    stored.storedValue = ParseCheckValue(rest.first(qMin<qsizetype>(5, rest.size())));
    return stored;
}

namespace {

QByteArrayView WithoutLineEnd(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    return line;
}

}  // namespace

void CChainVerifier::Add(QByteArrayView bytes)
{
    // The last whole line of the piece is kept once the piece is done, not line by line.
    QByteArrayView last;
    bool lastInPiece = false;
    while (!bytes.isEmpty()) {
        const qsizetype lf = bytes.indexOf('\n');
        if (lf < 0) {
            m_pending.append(bytes.data(), bytes.size());
            break;
        }
        if (m_pending.isEmpty()) {
            last = bytes.first(lf + 1);
            lastInPiece = true;
            VerifyLine(last);
        } else {
            m_pending.append(bytes.data(), lf + 1);
            VerifyLine(m_pending);
            m_lastLine = WithoutLineEnd(m_pending).toByteArray();
            lastInPiece = false;
            m_pending.clear();
        }
        bytes = bytes.sliced(lf + 1);
    }
    if (lastInPiece)
        m_lastLine = WithoutLineEnd(last).toByteArray();
}

void CChainVerifier::Finish()
{
    if (!m_pending.isEmpty()) {
        VerifyLine(m_pending);
        m_lastLine = WithoutLineEnd(m_pending).toByteArray();
        m_pending.clear();
    }
}

void CChainVerifier::VerifyLine(QByteArrayView line)
{
    const qint64 number = m_lines++;
    if (IsBroken())
        return;
    const QByteArrayView body = WithoutLineEnd(line);
    const StoredLine stored = SplitStoredLine(body);
    const quint16 computed = CheckValue(m_chain, stored.covered);
    if (computed == stored.storedValue)
        m_chain = stored.storedValue;
    else
        m_brokenLine = number;
}

}  // namespace zv::logfile
