#pragma once
// The HEADER of an FCS data set as plain values, and its byte format.
//
// A HEADER holds the version text and, per segment, the first and last byte counted from the data
// set's first byte: TEXT, DATA and ANALYSIS, then any OTHER segments.  This class reads and writes
// those bytes and checks the offsets; the persisted HEADER object (CFCSConfig) keeps the same values
// in its section children and uses this class for the bytes.
//
// Written form (n sections, at least 3): bytes 0-5 the version ("FCS3.0"), four blanks, per section
// its start and end as decimal numbers right-aligned in 8 characters, then six blanks: 16 x (n + 1)
// bytes.  Read form: the fields of TEXT, DATA and ANALYSIS at bytes 10-57, then OTHER pairs from
// byte 58 on for as long as they lie before the first segment.

#include "ErrorHandling/CErrorCodes.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class QIODevice;

struct CFCSSectionOffsets
{
    qint64 start = 0;  // first byte, relative to the data set
    qint64 end = 0;    // last byte, inclusive
    // 0 when both are 0 (no segment); otherwise end - start + 1.
    qint64 GetLength() const { return start == 0 && end == 0 ? 0 : end - start + 1; }
    bool IsEmpty() const { return start == 0 && end == 0; }
    bool operator==(const CFCSSectionOffsets&) const = default;
};

class CFCSConfigHeader
{
public:
    enum Section { Text = 0, Data = 1, Analysis = 2, FirstOther = 3 };

    // The largest offset a HEADER field may hold; DATA and ANALYSIS beyond it are written as 0 and
    // found through their keywords.
    static constexpr qint64 kMaxFieldOffset = 99999999;
    // The fixed part of a HEADER as read: version, blanks and the fields of the three segments.
    static constexpr qint64 kFixedFieldsSize = 58;
    // The first segment byte assumed when no segment starts after byte 0.
    static constexpr qint64 kNoSegmentStart = 99999999;

    CFCSConfigHeader() : sections(3) {}

    // Reads the HEADER at the offset of the device.  False when the bytes there are no HEADER (the
    // device cannot be positioned, fewer than 58 bytes remain, or the version text has not the
    // form "FCS" digit "." digit, with or without a blank after "FCS").  Throws CannotBeOpened for
    // a missing, closed or unreadable device, and IllegalConfiguration for impossible offsets
    // (TEXT not starting after byte 0 or not before its end, negative DATA offsets, overlapping
    // segments in the lenient reading, apart from DATA overlapping TEXT alone, which is set
    // aside).  After a throw the values read before it stay.
    bool Read(QIODevice* device, qint64 offset);

    // Writes the HEADER at the offset (blanks fill the way there when the device cannot be
    // positioned beyond its end) and advances the CRC over every byte written.  Throws
    // CannotBeOpened (no device, closed), CannotBeWritten (not writable, short write) and
    // IllegalConfiguration (overlapping segments in the strict reading, or an offset that does not
    // fit in its field).
    void Write(QIODevice* device, qint64 offset, quint16* crc) const;

    // The bytes that Write puts at the offset.  Throws IllegalConfiguration for an offset that
    // does not fit in 8 characters.
    QByteArray GetHeaderBytes() const;

    // False when two segments overlap.  Strict: a shared boundary byte is an overlap; lenient
    // (reading): two segments may share one boundary byte.
    bool CheckSectionOverlaps(bool strict) const;
    // The first byte after the last segment (1 when all sections are empty).
    qint64 GetEndOfSections() const;
    // 64 with TEXT, DATA and ANALYSIS only; 16 x (sections + 1) with OTHER sections.
    int GetHeaderSize() const;

    // A HEADER field as the reader takes it: a decimal integer with blanks allowed around it and
    // within the signed 32-bit range; nothing otherwise.
    static bool ParseField(const QByteArray& field, qint64* value);

    QString version = QStringLiteral("FCS3.0");
    QList<CFCSSectionOffsets> sections;  // TEXT, DATA, ANALYSIS, OTHER_1, OTHER_2 ...
    // DATA offsets of the HEADER that overlap TEXT: Read leaves DATA at 0, 0 for the TEXT keywords
    // to give, and keeps the HEADER's pair here.  Empty otherwise.
    CFCSSectionOffsets setAsideData;
};
