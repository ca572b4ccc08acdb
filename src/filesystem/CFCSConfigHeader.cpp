#include "filesystem/CFCSConfigHeader.h"

#include "mathematics/CNRPlus.h"

#include <QtCore/QIODevice>

#include <limits>

namespace {

// More OTHER pairs than this is no real HEADER: a crafted file could otherwise make millions of
// sections out of the bytes before its TEXT.
constexpr int kMaxOtherSections = 1000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "FCS" followed by digit, point, digit at byte 3, or at byte 4 after one more character.
bool HasVersionForm(const QByteArray& bytes)
{
    if (!bytes.startsWith("FCS"))
        return false;
    const auto numberAt = [&bytes](qsizetype i) {
        return i + 2 < bytes.size() && IsDigit(bytes.at(i)) && bytes.at(i + 1) == '.' && IsDigit(bytes.at(i + 2));
    };
    return numberAt(3) || numberAt(4);
}

// One of the fixed fields: a value that is no integer, or -1, reads as 0.
qint64 FixedField(const QByteArray& field)
{
    qint64 value = 0;
    if (!CFCSConfigHeader::ParseField(field, &value) || value == -1)
        return 0;
    return value;
}

// The overlap rule of two segments a and b: one's start or end lies inside the other.  Lenient,
// the inner comparisons are strict, so two segments may share one boundary byte.
bool Conflict(const CFCSSectionOffsets& a, const CFCSSectionOffsets& b, bool strict)
{
    const auto before = [strict](qint64 x, qint64 y) { return strict ? x <= y : x < y; };
    return (a.start <= b.start && before(b.start, a.end)) || (before(a.start, b.end) && b.end <= a.end)
           || (b.start <= a.start && before(a.start, b.end)) || (before(b.start, a.end) && a.end <= b.end);
}

bool Inside(qint64 x, qint64 low, qint64 high) { return low <= x && x <= high; }

QByteArray OffsetField(qint64 value)
{
    const QByteArray digits = QByteArray::number(value);
    if (digits.size() > 8)
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    return digits.rightJustified(8, ' ');
}

}  // namespace

bool CFCSConfigHeader::ParseField(const QByteArray& field, qint64* value)
{
    const QByteArray text = field.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+'))
        ++i;
    if (i == text.size())
        return false;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (!IsDigit(text.at(j)))
            return false;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    *value = number;
    return true;
}

bool CFCSConfigHeader::Read(QIODevice* device, qint64 offset)
{
    if (!device || !device->isOpen() || !device->isReadable())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    if (offset < 0 || !device->seek(offset))
        return false;
    const QByteArray raw = device->read(kFixedFieldsSize);
    if (raw.size() < kFixedFieldsSize || !HasVersionForm(raw))
        return false;

    // The HEADER is taken as text: a zero byte ends it, and the fields are counted from its end.
    QByteArray text = raw;
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    version = QString::fromLatin1(text.left(6));
    const QByteArray fields = text.right(48);

    for (int k = Text; k <= Analysis; ++k) {
        qint64 start = FixedField(fields.mid(16 * k, 8));
        qint64 end = FixedField(fields.mid(16 * k + 8, 8));
        if (k == Analysis && (start < 0 || end < 0))
            start = end = 0;
        if (k == Text && (start <= 0 || start >= end))
            CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
        if (k == Data && (start < 0 || end < 0))
            CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
        sections[k] = {start, end};
    }

    // OTHER pairs follow from byte 58 for as long as a whole pair lies before the first segment.
    qint64 first = kNoSegmentStart;
    for (int k = Text; k <= Analysis; ++k) {
        if (sections.at(k).start > 0)
            first = qMin(first, sections.at(k).start);
    }
    for (qint64 m = 0; kFixedFieldsSize + 16 * (m + 1) <= first; ++m) {
        if (m >= kMaxOtherSections)
            CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
        if (!device->seek(offset + kFixedFieldsSize + 16 * m))
            break;
        const QByteArray startField = device->read(8);
        const QByteArray endField = device->read(8);
        qint64 start = 0;
        qint64 end = 0;
        if (startField.size() < 8 || endField.size() < 8 || !ParseField(startField, &start)
            || !ParseField(endField, &end))
            break;
        const bool ordered = start > 0 && end > start;
        const bool single = start == end && start >= 0;
        if ((!ordered && !single) || end > kMaxFieldOffset)
            break;
        sections.append({start, end});
    }

    if (!CheckSectionOverlaps(false)) {
        // DATA offsets that overlap TEXT are set aside rather than refused: the TEXT keywords
        // may give a DATA segment that fits, which the read road then takes.
        const CFCSSectionOffsets data = sections.at(Data);
        sections[Data] = {};
        if (data.IsEmpty() || !Conflict(sections.at(Text), data, false) || !CheckSectionOverlaps(false)) {
            sections[Data] = data;
            CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
        }
        setAsideData = data;
    }
    return true;
}

QByteArray CFCSConfigHeader::GetHeaderBytes() const
{
    // The fields sit at fixed byte positions, so the version takes exactly six bytes.
    QByteArray bytes = version.left(6).toLatin1().leftJustified(6, ' ');
    bytes.append(4, ' ');
    for (const CFCSSectionOffsets& section : sections) {
        bytes.append(OffsetField(section.start));
        bytes.append(OffsetField(section.end));
    }
    bytes.append(6, ' ');
    return bytes;
}

void CFCSConfigHeader::Write(QIODevice* device, qint64 offset, quint16* crc) const
{
    if (!device || !device->isOpen())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    if (!device->isWritable())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    if (!CheckSectionOverlaps(true))
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);

    QByteArray bytes;
    if (!device->seek(offset)) {
        // Blanks carry the HEADER to its offset when the device cannot be positioned there.
        const qint64 missing = offset - device->pos();
        if (missing > 0)
            bytes.fill(' ', missing);
    }
    bytes.append(GetHeaderBytes());
    if (device->write(bytes) != bytes.size())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    if (crc)
        *crc = CNRPlus::Crc16Update(*crc, bytes.constData(), bytes.size(), -1, -1);
}

bool CFCSConfigHeader::CheckSectionOverlaps(bool strict) const
{
    const CFCSSectionOffsets& text = sections.at(Text);
    const CFCSSectionOffsets& data = sections.at(Data);
    const CFCSSectionOffsets& analysis = sections.at(Analysis);
    if (Conflict(text, data, strict))
        return false;

    // ANALYSIS is always tested with both ends inclusive.
    if (analysis.start == 0) {
        if (analysis.end != 0)
            return false;
    } else {
        const qint64 as = analysis.start;
        const qint64 ae = analysis.end;
        if (Inside(as, text.start, text.end) || Inside(ae, text.start, text.end) || Inside(as, data.start, data.end)
            || Inside(ae, data.start, data.end) || Inside(text.start, as, ae) || Inside(text.end, as, ae)
            || Inside(data.start, as, ae) || Inside(data.end, as, ae))
            return false;
    }

    for (qsizetype i = FirstOther; i < sections.size(); ++i) {
        const CFCSSectionOffsets& other = sections.at(i);
        if (other.start <= 0 || other.end <= 0)
            continue;
        for (qsizetype j = 0; j < sections.size(); ++j) {
            if (j != i && !sections.at(j).IsEmpty() && Conflict(other, sections.at(j), strict))
                return false;
        }
    }
    return true;
}

qint64 CFCSConfigHeader::GetEndOfSections() const
{
    qint64 last = 0;
    for (const CFCSSectionOffsets& section : sections)
        last = qMax(last, section.end);
    return last + 1;
}

int CFCSConfigHeader::GetHeaderSize() const
{
    return sections.size() < 4 ? 64 : int(16 * (sections.size() + 1));
}
