#include "ErrorHandling/LogLineFormat.h"

#include "mathematics/CNRPlus.h"

#include <QtCore/QLocale>

#include <cstring>

namespace zv::logfile {

QString EscapeText(const QString& text)
{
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
    QString covered = TimeField(when);
    covered += QLatin1Char('\t');
    covered += DateField(when);
    covered += QLatin1Char('\t');
    covered += EscapeText(text);
    covered += QLatin1Char('\t');
    QByteArray line = covered.toUtf8();
    chain = CheckValue(chain, line);
    line += QByteArray::number(chain);
    line += "\r\n";
    return line;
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

void CChainVerifier::Add(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype lf = bytes.indexOf('\n');
        if (lf < 0) {
            m_pending.append(bytes.data(), bytes.size());
            return;
        }
        if (m_pending.isEmpty()) {
            VerifyLine(bytes.first(lf + 1));
        } else {
            m_pending.append(bytes.data(), lf + 1);
            VerifyLine(m_pending);
            m_pending.clear();
        }
        bytes = bytes.sliced(lf + 1);
    }
}

void CChainVerifier::Finish()
{
    if (!m_pending.isEmpty()) {
        VerifyLine(m_pending);
        m_pending.clear();
    }
}

void CChainVerifier::VerifyLine(QByteArrayView line)
{
    const qint64 number = m_lines++;
    QByteArrayView body = line;
    while (!body.isEmpty() && (body.back() == '\n' || body.back() == '\r'))
        body.chop(1);
    // Copied into the buffer kept from the line before, so that verifying allocates nothing per line.
    m_lastLine.resize(body.size());
    if (!body.isEmpty())
        std::memcpy(m_lastLine.data(), body.data(), size_t(body.size()));
    if (IsBroken())
        return;
    const StoredLine stored = SplitStoredLine(body);
    const quint16 computed = CheckValue(m_chain, stored.covered);
    if (computed == stored.storedValue)
        m_chain = stored.storedValue;
    else
        m_brokenLine = number;
}

}  // namespace zv::logfile
