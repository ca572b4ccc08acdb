#pragma once
// The lines of the application log file and their chained check value.
//
// A line is the local time "hh:mm:ss", a TAB, the date "dd-MMM-yyyy" (English month names
// whatever the locale), a TAB, the text, a TAB, the check value in decimal (0 to 65535, no
// leading zeros) and CR LF, all in UTF-8.  In the text every TAB is written "<tab>", every CR LF
// pair "<endL>", and a CR or LF on its own "<cr>" or "<lf>", so a text never breaks its line.
//
// The check value is CRC-16/KERMIT (polynomial 0x1021 processed least significant bit first, no
// final XOR) over the covered part of the line (everything up to and including the TAB before the
// value), with the register carried over from the line before.  The value of any line therefore
// equals one CRC-16 from 0 over the covered parts of all lines up to it.  It is a check against
// accidental damage (a cut-off file, a changed byte); having no key, it is no protection against
// a deliberate edit.
//
// Plain functions over bytes, free of the log object, so they are tested and timed alone.

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace zv::logfile {

// The text with TAB, CR LF, lone CR and lone LF written as their escapes.
QString EscapeText(const QString& text);

// The time and date fields of a line ("hh:mm:ss", "dd-MMM-yyyy").
QString TimeField(const QDateTime& when);
QString DateField(const QDateTime& when);

// The check value of the bytes, continued from chain.
quint16 CheckValue(quint16 chain, QByteArrayView bytes);

// The whole line, CR LF included, as UTF-8; chain is advanced to the line's check value.
QByteArray FormatLine(const QDateTime& when, const QString& text, quint16& chain);
// The same after the time and date fields with their TABs (CLineStamp) as UTF-8.
QByteArray FormatLine(const QByteArray& stamp, const QString& text, quint16& chain);

// The time and date fields of a line with their TABs, built again only when the second changes:
// a burst of lines pays for formatting a date once.
class CLineStamp
{
public:
    const QByteArray& For(const QDateTime& when);

private:
    qint64 m_second = -1;  // the shown date and time of the fields, in seconds
    QByteArray m_bytes;
};

// What a stored line (with or without its line end) holds for the chain.
struct StoredLine
{
    QByteArrayView covered;  // up to and including the last TAB; empty without TAB
    quint16 storedValue = 0;  // the number after the last TAB; 0 when it is none or above 65535
    bool hasTab = false;
};
StoredLine SplitStoredLine(QByteArrayView line);

// Reads a stored check value: surrounding white space ignored; not a number, or a number above
// 65535, reads as 0.
quint16 ParseCheckValue(QByteArrayView text);

// Verifies a log line by line, as the lines arrive in pieces of any size.  The chain starts from 0
// and follows the stored value of each line that agrees; the first line that does not agree
// breaks it, and later lines are no longer looked at.
class CChainVerifier
{
public:
    // Feeds the next bytes of the file.
    void Add(QByteArrayView bytes);
    // Ends the input: a last line without LF is verified as well.
    void Finish();

    bool IsBroken() const { return m_brokenLine >= 0; }
    // The number (from 0) of the first line whose value did not agree; -1 when none.
    qint64 BrokenLine() const { return m_brokenLine; }
    // The value of the last line that agreed (0 before any line).
    quint16 Chain() const { return m_chain; }
    qint64 LinesRead() const { return m_lines; }
    // The last line read in full (without its line end); empty before any line.
    const QByteArray& LastLine() const { return m_lastLine; }

private:
    void VerifyLine(QByteArrayView line);

    quint16 m_chain = 0;
    qint64 m_lines = 0;
    qint64 m_brokenLine = -1;
    QByteArray m_pending;  // the start of a line whose LF has not arrived yet
    QByteArray m_lastLine;
};

}  // namespace zv::logfile
