#pragma once
// Writes FCS files for tests from a description.
//
// The builder knows the FCS layout on its own and uses none of the system's FCS code, so a test
// can make the file the reader is then checked against: any version text, delimiter, keyword
// list (escaped or raw), HEADER fields as they should be or deliberately wrong, DATA bytes,
// ANALYSIS and OTHER segments, a supplemental TEXT, a CRC field (valid, zeros, none or any eight
// bytes), and several data sets chained by $NEXTDATA.  Offsets that a test does not fix are laid
// out and written into the HEADER and the offset keywords; the layout of every data set is handed
// back so that tests can compare what the reader found with where the bytes really are.
//
// DATA beyond byte 99,999,999 is written to a file as a hole (the file system keeps no blocks for
// it), so such a file costs no disk space; its HEADER carries 0 for DATA as the standard asks.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

namespace zvtest {

using FcsKeywordPairs = QList<QPair<QByteArray, QByteArray>>;

struct FcsSegmentPlace
{
    qint64 start = 0;  // relative to the data set's first byte; 0, 0 for no segment
    qint64 end = 0;    // last byte, inclusive
    qint64 Length() const { return start == 0 && end == 0 ? 0 : end - start + 1; }
};

struct FcsDataSetPlan
{
    enum class Crc { Auto, None, Zeros, Valid, Field };

    // Written from byte 0 and padded with blanks to byte 9 ("FCS3.0", "FCS 3.0", "FCS4.0" ...).
    QByteArray version = "FCS3.0";
    char delimiter = '/';
    // TEXT keywords in order.  Delimiters inside names and values are doubled unless
    // escapeDelimiters is false; an empty value is written as nothing, which gives the doubled
    // delimiter that FCS 2.0 writers use for blank values.
    FcsKeywordPairs keywords;
    bool escapeDelimiters = true;
    // The TEXT segment exactly as given (the keywords above and the offset keywords are then
    // not used).
    std::optional<QByteArray> rawText;
    // The offset keywords ($BEGINANALYSIS, $ENDANALYSIS, $BEGINSTEXT, $ENDSTEXT, $BEGINDATA,
    // $ENDDATA, $NEXTDATA) put in front of the keywords with the laid-out values; a name already in
    // the keywords is not added again.  Unset: all of them for FCS 3.0 and later, only $NEXTDATA
    // for FCS 1.0 and 2.0.
    std::optional<bool> offsetKeywords;
    // When not empty, a supplemental TEXT segment with these keywords follows the TEXT.
    FcsKeywordPairs supplementalKeywords;

    // ANALYSIS keywords (written with the TEXT delimiter), or the segment's bytes as given.
    FcsKeywordPairs analysisKeywords;
    std::optional<QByteArray> rawAnalysis;
    // OTHER segments, in HEADER order; each is placed after TEXT (and the supplemental TEXT).
    QList<QByteArray> otherSegments;
    QByteArray data;

    // First byte of TEXT; -1 puts it right after the HEADER's fields (58 + 16 per OTHER segment).
    qint64 textStart = -1;
    // Blanks between the (supplemental) TEXT and the next segment.
    qint64 gapAfterText = 0;
    // DATA is placed at this first byte when it is later than the laid-out one (the bytes between
    // are blanks, or a hole in a file when sparseGap is set; zeros either way in memory).
    qint64 dataStart = -1;
    bool sparseGap = false;
    // HEADER DATA fields written as 0 (offsets only in the keywords); done anyway when an offset
    // does not fit in 8 digits.
    bool headerDataZero = false;
    // Raw 8-byte HEADER fields by index: 0/1 TEXT start/end, 2/3 DATA, 4/5 ANALYSIS, 6... OTHER.
    // Shorter texts are right-aligned with blanks.
    QMap<int, QByteArray> headerFieldOverride;
    // The first bytes of the data set replaced by these bytes after everything else is laid out.
    std::optional<QByteArray> headerOverride;

    Crc crc = Crc::Auto;        // Auto: Valid for FCS 3.0 and later, None for 1.0 and 2.0
    QByteArray crcField;        // the eight bytes of Crc::Field
    // $NEXTDATA written with this value instead of the laid-out one (the next data set is still
    // placed where the layout puts it).
    std::optional<QByteArray> nextDataOverride;
    // Bytes appended after the data set (and its CRC field), before the next data set.
    QByteArray trailer;
};

struct FcsDataSetLayout
{
    qint64 offset = 0;  // absolute first byte in the file
    FcsSegmentPlace text;
    FcsSegmentPlace supplementalText;
    FcsSegmentPlace data;
    FcsSegmentPlace analysis;
    QList<FcsSegmentPlace> others;
    qint64 crcPosition = -1;  // relative; -1 when there is no CRC field
    quint16 crc = 0;          // the CRC of every byte before the field
    qint64 size = 0;          // bytes of the data set, CRC field and trailer included
    qint64 nextData = 0;      // the laid-out $NEXTDATA
    QByteArray textSegment;   // the TEXT bytes as written
};

class FcsFixture
{
public:
    // The file's bytes.  Holes are zeros here.
    static QByteArray Build(const QList<FcsDataSetPlan>& dataSets, QList<FcsDataSetLayout>* layout = nullptr);
    static QByteArray Build(const FcsDataSetPlan& dataSet, FcsDataSetLayout* layout = nullptr);
    // Writes the file (holes as holes); false when it cannot be written.
    static bool WriteFile(const QString& path, const QList<FcsDataSetPlan>& dataSets,
                          QList<FcsDataSetLayout>* layout = nullptr);

    // CRC-16/KERMIT (polynomial 0x1021, reflected, no final inversion), continued from crc.
    static quint16 Crc16(const char* bytes, qint64 length, quint16 crc = 0);
    static quint16 Crc16(const QByteArray& bytes, quint16 crc = 0) { return Crc16(bytes.constData(), bytes.size(), crc); }

    // A TEXT or ANALYSIS segment: the delimiter, then name, delimiter, value, delimiter per pair.
    static QByteArray KeywordSegment(char delimiter, const FcsKeywordPairs& keywords, bool escape = true);
    // size bytes of a pattern whose period is 62,528 bytes, so that a copy shifted by less than
    // that, or by a chunk of 1,000,000 bytes, differs from the original.
    static QByteArray PatternBytes(qint64 size);

    // --- DATA helpers ---------------------------------------------------------------------------
    // Integer list-mode or histogram DATA: each event's values at the given bit widths (multiples
    // of 8 up to 64); byteOrder is the $BYTEORD permutation (1-based, e.g. {1,2,3,4} little endian,
    // {4,3,2,1} big endian, {2,1,4,3}) applied to each value's bytes, taken to the value's width.
    static QByteArray IntegerData(const QList<QList<quint64>>& events, const QList<int>& bits,
                                  const QList<int>& byteOrder);
    static QByteArray FloatData(const QList<QList<float>>& events, bool bigEndian);
    static QByteArray DoubleData(const QList<QList<double>>& events, bool bigEndian);
    // $DATATYPE A with fixed widths ($PnB digits): each value right-aligned with leading zeros.
    static QByteArray AsciiFixedData(const QList<QList<quint64>>& events, const QList<int>& widths);
    // $DATATYPE A free format ($PnB *): values separated by the separator.
    static QByteArray AsciiFreeData(const QList<QList<quint64>>& events, char separator = ',');

    // The usual keywords of a list-mode data set of n parameters and the given events: $MODE L,
    // $DATATYPE, $BYTEORD, $PAR, $TOT and per parameter $PnN ("P<n>"), $PnB, $PnR, $PnE.
    static FcsKeywordPairs ListModeKeywords(int parameters, qint64 events, const QByteArray& dataType,
                                            const QList<int>& bits, const QByteArray& byteOrder = "1,2,3,4",
                                            quint64 range = 1024);
    // The usual keywords of a histogram data set: $MODE U (one histogram per parameter) or C (one
    // two-parameter histogram), $DATATYPE, $BYTEORD, $PAR, $TOT and per parameter $PnN, $PnB, $PnR
    // (as written, so that fractions and huge values can be given) and $PnE.
    static FcsKeywordPairs HistogramKeywords(const QByteArray& mode, const QList<int>& bits,
                                             const QList<QByteArray>& ranges, const QByteArray& byteOrder = "1,2,3,4",
                                             const QByteArray& dataType = "I", qint64 events = 0);
};

}  // namespace zvtest
