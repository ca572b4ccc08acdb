#include "support/FcsFixture.h"

#include <QtCore/QFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace zvtest {
namespace {

// One contiguous run of a data set's bytes: bytes as given, or a run of zeros (a hole in a file).
struct Piece
{
    QByteArray bytes;
    qint64 zeros = 0;
    qint64 Size() const { return zeros > 0 ? zeros : bytes.size(); }
};

const std::array<quint16, 256>& CrcTable()
{
    // Reflected form of polynomial 0x1021 (0x8408), built bit by bit.
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = quint16(i);
            for (int b = 0; b < 8; ++b)
                c = (c & 1) ? quint16((c >> 1) ^ 0x8408) : quint16(c >> 1);
            t[std::size_t(i)] = c;
        }
        return t;
    }();
    return table;
}

bool IsOldVersion(const QByteArray& version)
{
    // "FCS1.0", "FCS2.0", "FCS 2.0": the first digit after "FCS" and an optional blank.
    qsizetype i = version.startsWith("FCS") ? 3 : 0;
    if (i < version.size() && version.at(i) == ' ')
        ++i;
    return i < version.size() && (version.at(i) == '1' || version.at(i) == '2');
}

QByteArray Escaped(const QByteArray& bytes, char delimiter, bool escape)
{
    if (!escape)
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        out.append(c);
        if (c == delimiter)
            out.append(c);
    }
    return out;
}

QByteArray Field(qint64 value)
{
    return QByteArray::number(value).rightJustified(8, ' ', false);
}

bool HasName(const FcsKeywordPairs& keywords, const QByteArray& name)
{
    for (const auto& pair : keywords) {
        if (pair.first.toUpper() == name)
            return true;
    }
    return false;
}

FcsSegmentPlace Place(qint64& position, qint64 length)
{
    if (length <= 0)
        return {};
    FcsSegmentPlace place{position, position + length - 1};
    position += length;
    return place;
}

// Lays out one data set and returns its bytes as pieces, contiguous from its first byte.
QList<Piece> DataSetPieces(const FcsDataSetPlan& plan, bool isLast, FcsDataSetLayout& layout)
{
    const qsizetype otherCount = plan.otherSegments.size();
    const qint64 fieldsEnd = 58 + 16 * qint64(otherCount);
    const qint64 textStart = plan.textStart < 0 ? fieldsEnd : qMax(plan.textStart, fieldsEnd);
    const bool old = IsOldVersion(plan.version);
    const bool allOffsets = plan.offsetKeywords.value_or(!old);
    const bool crcField = plan.crc == FcsDataSetPlan::Crc::Auto ? !old : plan.crc != FcsDataSetPlan::Crc::None;

    const QByteArray supplemental = plan.supplementalKeywords.isEmpty()
                                        ? QByteArray()
                                        : FcsFixture::KeywordSegment(plan.delimiter, plan.supplementalKeywords,
                                                                     plan.escapeDelimiters);
    QByteArray analysis;
    if (plan.rawAnalysis)
        analysis = *plan.rawAnalysis;
    else if (!plan.analysisKeywords.isEmpty())
        analysis = FcsFixture::KeywordSegment(plan.delimiter, plan.analysisKeywords, plan.escapeDelimiters);

    // The offset keywords hold positions that depend on the TEXT length: lay out until the TEXT
    // no longer changes.
    QByteArray text;
    qint64 dataGap = 0;
    for (int round = 0; round < 32; ++round) {
        QByteArray candidate;
        if (plan.rawText) {
            candidate = *plan.rawText;
        } else {
            FcsKeywordPairs all;
            const auto add = [&](const char* name, qint64 value) {
                if (!HasName(plan.keywords, name))
                    all.append({name, QByteArray::number(value)});
            };
            if (allOffsets) {
                add("$BEGINANALYSIS", layout.analysis.start);
                add("$ENDANALYSIS", layout.analysis.end);
                add("$BEGINSTEXT", layout.supplementalText.start);
                add("$ENDSTEXT", layout.supplementalText.end);
                add("$BEGINDATA", layout.data.start);
                add("$ENDDATA", layout.data.end);
            }
            if (plan.nextDataOverride) {
                if (!HasName(plan.keywords, "$NEXTDATA"))
                    all.append({"$NEXTDATA", *plan.nextDataOverride});
            } else {
                add("$NEXTDATA", layout.nextData);
            }
            all.append(plan.keywords);
            candidate = FcsFixture::KeywordSegment(plan.delimiter, all, plan.escapeDelimiters);
        }
        const bool stable = round > 0 && candidate == text;
        text = candidate;

        qint64 position = textStart;
        layout.text = Place(position, text.size());
        layout.supplementalText = Place(position, supplemental.size());
        position += plan.gapAfterText;
        layout.others.clear();
        for (const QByteArray& other : plan.otherSegments)
            layout.others.append(Place(position, other.size()));
        dataGap = 0;
        if (plan.dataStart > position) {
            dataGap = plan.dataStart - position;
            position = plan.dataStart;
        }
        layout.data = Place(position, plan.data.size());
        layout.analysis = Place(position, analysis.size());
        layout.crcPosition = crcField ? position : -1;
        if (crcField)
            position += 8;
        position += plan.trailer.size();
        layout.size = position;
        layout.nextData = isLast ? 0 : position;
        if (stable)
            break;
    }
    layout.textSegment = text;

    // HEADER: version padded to 10 bytes, six fields, the OTHER pairs, blanks up to TEXT.
    QByteArray header = plan.version;
    if (header.size() < 10)
        header.append(QByteArray(10 - header.size(), ' '));
    const auto fits = [](const FcsSegmentPlace& p) { return p.start <= 99999999 && p.end <= 99999999; };
    const bool dataInHeader = !plan.headerDataZero && fits(layout.data);
    QList<QByteArray> fields = {
        Field(layout.text.start),
        Field(layout.text.end),
        Field(dataInHeader ? layout.data.start : 0),
        Field(dataInHeader ? layout.data.end : 0),
        Field(fits(layout.analysis) ? layout.analysis.start : 0),
        Field(fits(layout.analysis) ? layout.analysis.end : 0),
    };
    for (const FcsSegmentPlace& other : layout.others) {
        fields.append(Field(other.start));
        fields.append(Field(other.end));
    }
    for (auto it = plan.headerFieldOverride.constBegin(); it != plan.headerFieldOverride.constEnd(); ++it) {
        while (fields.size() <= it.key())
            fields.append(QByteArray(8, ' '));
        fields[it.key()] = it.value().rightJustified(8, ' ', false);
    }
    for (const QByteArray& field : fields)
        header.append(field);
    if (header.size() < textStart)
        header.append(QByteArray(textStart - header.size(), ' '));

    QList<Piece> pieces;
    pieces.append({header});
    pieces.append({text});
    pieces.append({supplemental});
    pieces.append({QByteArray(plan.gapAfterText, ' ')});
    for (const QByteArray& other : plan.otherSegments)
        pieces.append({other});
    if (dataGap > 0) {
        if (plan.sparseGap)
            pieces.append({QByteArray(), dataGap});
        else
            pieces.append({QByteArray(dataGap, ' ')});
    }
    pieces.append({plan.data});
    pieces.append({analysis});

    if (plan.headerOverride) {
        // Patch the leading bytes; they lie in the byte pieces at the front.
        const QByteArray& patch = *plan.headerOverride;
        qint64 done = 0;
        for (Piece& piece : pieces) {
            if (done >= patch.size())
                break;
            if (piece.zeros > 0)
                break;
            const qint64 n = qMin<qint64>(piece.bytes.size(), patch.size() - done);
            std::memcpy(piece.bytes.data(), patch.constData() + done, std::size_t(n));
            done += n;
        }
    }

    quint16 crc = 0;
    if (crcField) {
        static const QByteArray zeroChunk(1 << 20, '\0');
        for (const Piece& piece : pieces) {
            if (piece.zeros > 0) {
                for (qint64 left = piece.zeros; left > 0; left -= zeroChunk.size())
                    crc = FcsFixture::Crc16(zeroChunk.constData(), qMin<qint64>(left, zeroChunk.size()), crc);
            } else {
                crc = FcsFixture::Crc16(piece.bytes, crc);
            }
        }
        layout.crc = crc;
        switch (plan.crc) {
        case FcsDataSetPlan::Crc::Zeros:
            pieces.append({QByteArray("00000000")});
            break;
        case FcsDataSetPlan::Crc::Field:
            pieces.append({plan.crcField.leftJustified(8, ' ', true)});
            break;
        default:
            pieces.append({QByteArray::number(crc).rightJustified(8, '0')});
            break;
        }
    }
    pieces.append({plan.trailer});
    return pieces;
}

QList<QList<Piece>> AllPieces(const QList<FcsDataSetPlan>& dataSets, QList<FcsDataSetLayout>& layouts)
{
    QList<QList<Piece>> all;
    qint64 offset = 0;
    for (qsizetype i = 0; i < dataSets.size(); ++i) {
        FcsDataSetLayout layout;
        layout.offset = offset;
        all.append(DataSetPieces(dataSets.at(i), i + 1 == dataSets.size(), layout));
        offset += layout.size;
        layouts.append(layout);
    }
    return all;
}

QByteArray PermutedBytes(quint64 littleEndianValue, int width, const QList<int>& order)
{
    QByteArray le(width, '\0');
    for (int i = 0; i < width; ++i)
        le[i] = char((littleEndianValue >> (8 * i)) & 0xFF);
    QList<int> use;
    if (order.size() == width) {
        use = order;
    } else {
        // The first entries of the order when they are a permutation of 1..width (2,1 of 2,1,4,3),
        // else little or big endian as the order runs up or down.
        QList<int> first = order.mid(0, width);
        QList<int> sorted = first;
        std::sort(sorted.begin(), sorted.end());
        bool permutation = sorted.size() == width;
        for (int i = 0; permutation && i < width; ++i)
            permutation = sorted.at(i) == i + 1;
        if (permutation) {
            use = first;
        } else {
            const bool descending = order.size() >= 2 && order.at(0) > order.at(1);
            for (int i = 0; i < width; ++i)
                use.append(descending ? width - i : i + 1);
        }
    }
    QByteArray out(width, '\0');
    for (int j = 0; j < width; ++j)
        out[j] = le.at(use.at(j) - 1);
    return out;
}

QList<int> OrderFor(bool bigEndian, int width)
{
    QList<int> order;
    for (int i = 0; i < width; ++i)
        order.append(bigEndian ? width - i : i + 1);
    return order;
}

// IEEE values of one width, each value's bytes in the given byte order.
template <class Real, class Word>
QByteArray IeeeData(const QList<QList<Real>>& events, bool bigEndian)
{
    static_assert(sizeof(Real) == sizeof(Word));
    const QList<int> order = OrderFor(bigEndian, int(sizeof(Word)));
    QByteArray out;
    for (const QList<Real>& event : events) {
        for (Real value : event) {
            Word word = 0;
            std::memcpy(&word, &value, sizeof word);
            out.append(PermutedBytes(word, int(sizeof(Word)), order));
        }
    }
    return out;
}

}  // namespace

quint16 FcsFixture::Crc16(const char* bytes, qint64 length, quint16 crc)
{
    const auto& table = CrcTable();
    for (qint64 i = 0; i < length; ++i)
        crc = quint16((crc >> 8) ^ table[(crc ^ quint8(bytes[i])) & 0xFF]);
    return crc;
}

QByteArray FcsFixture::PatternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xFF);
    return bytes;
}

QByteArray FcsFixture::KeywordSegment(char delimiter, const FcsKeywordPairs& keywords, bool escape)
{
    QByteArray out(1, delimiter);
    for (const auto& pair : keywords) {
        out.append(Escaped(pair.first, delimiter, escape));
        out.append(delimiter);
        out.append(Escaped(pair.second, delimiter, escape));
        out.append(delimiter);
    }
    return out;
}

QByteArray FcsFixture::Build(const QList<FcsDataSetPlan>& dataSets, QList<FcsDataSetLayout>* layout)
{
    QList<FcsDataSetLayout> layouts;
    const QList<QList<Piece>> all = AllPieces(dataSets, layouts);
    QByteArray out;
    for (const QList<Piece>& pieces : all) {
        for (const Piece& piece : pieces) {
            if (piece.zeros > 0)
                out.append(QByteArray(piece.zeros, '\0'));
            else
                out.append(piece.bytes);
        }
    }
    if (layout)
        *layout = layouts;
    return out;
}

QByteArray FcsFixture::Build(const FcsDataSetPlan& dataSet, FcsDataSetLayout* layout)
{
    QList<FcsDataSetLayout> layouts;
    const QByteArray bytes = Build(QList<FcsDataSetPlan>{dataSet}, &layouts);
    if (layout)
        *layout = layouts.first();
    return bytes;
}

bool FcsFixture::WriteFile(const QString& path, const QList<FcsDataSetPlan>& dataSets, QList<FcsDataSetLayout>* layout)
{
    QList<FcsDataSetLayout> layouts;
    const QList<QList<Piece>> all = AllPieces(dataSets, layouts);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    qint64 position = 0;
    for (const QList<Piece>& pieces : all) {
        for (const Piece& piece : pieces) {
            if (piece.zeros > 0) {
                position += piece.zeros;  // left as a hole
            } else if (!piece.bytes.isEmpty()) {
                if (!file.seek(position) || file.write(piece.bytes) != piece.bytes.size())
                    return false;
                position += piece.bytes.size();
            }
        }
    }
    if (file.size() < position && !file.resize(position))
        return false;
    if (layout)
        *layout = layouts;
    return true;
}

QByteArray FcsFixture::IntegerData(const QList<QList<quint64>>& events, const QList<int>& bits,
                                   const QList<int>& byteOrder)
{
    QByteArray out;
    for (const QList<quint64>& event : events) {
        for (qsizetype p = 0; p < event.size() && p < bits.size(); ++p)
            out.append(PermutedBytes(event.at(p), bits.at(p) / 8, byteOrder));
    }
    return out;
}

QByteArray FcsFixture::FloatData(const QList<QList<float>>& events, bool bigEndian)
{
    return IeeeData<float, quint32>(events, bigEndian);
}

QByteArray FcsFixture::DoubleData(const QList<QList<double>>& events, bool bigEndian)
{
    return IeeeData<double, quint64>(events, bigEndian);
}

QByteArray FcsFixture::AsciiFixedData(const QList<QList<quint64>>& events, const QList<int>& widths)
{
    QByteArray out;
    for (const QList<quint64>& event : events) {
        for (qsizetype p = 0; p < event.size() && p < widths.size(); ++p)
            out.append(QByteArray::number(event.at(p)).rightJustified(widths.at(p), '0', true));
    }
    return out;
}

QByteArray FcsFixture::AsciiFreeData(const QList<QList<quint64>>& events, char separator)
{
    QByteArray out;
    for (const QList<quint64>& event : events) {
        for (quint64 value : event) {
            if (!out.isEmpty())
                out.append(separator);
            out.append(QByteArray::number(value));
        }
    }
    return out;
}

FcsKeywordPairs FcsFixture::ListModeKeywords(int parameters, qint64 events, const QByteArray& dataType,
                                             const QList<int>& bits, const QByteArray& byteOrder, quint64 range)
{
    FcsKeywordPairs keywords = {
        {"$MODE", "L"},
        {"$DATATYPE", dataType},
        {"$BYTEORD", byteOrder},
        {"$PAR", QByteArray::number(parameters)},
        {"$TOT", QByteArray::number(events)},
    };
    for (int p = 1; p <= parameters; ++p) {
        const QByteArray n = QByteArray::number(p);
        keywords.append({"$P" + n + "N", "P" + n});
        keywords.append({"$P" + n + "B", bits.isEmpty() ? "16" : QByteArray::number(bits.at(qMin<qsizetype>(p - 1, bits.size() - 1)))});
        keywords.append({"$P" + n + "R", QByteArray::number(range)});
        keywords.append({"$P" + n + "E", "0,0"});
    }
    return keywords;
}

FcsKeywordPairs FcsFixture::HistogramKeywords(const QByteArray& mode, const QList<int>& bits,
                                              const QList<QByteArray>& ranges, const QByteArray& byteOrder,
                                              const QByteArray& dataType, qint64 events)
{
    const qsizetype parameters = std::max(bits.size(), ranges.size());
    FcsKeywordPairs keywords = {
        {"$MODE", mode},
        {"$DATATYPE", dataType},
        {"$BYTEORD", byteOrder},
        {"$PAR", QByteArray::number(parameters)},
        {"$TOT", QByteArray::number(events)},
    };
    for (qsizetype p = 0; p < parameters; ++p) {
        const QByteArray n = QByteArray::number(p + 1);
        keywords.append({"$P" + n + "N", "P" + n});
        keywords.append({"$P" + n + "B", QByteArray::number(bits.value(p, bits.isEmpty() ? 16 : bits.last()))});
        keywords.append({"$P" + n + "R", ranges.value(p, ranges.isEmpty() ? "1024" : ranges.last())});
        keywords.append({"$P" + n + "E", "0,0"});
    }
    return keywords;
}

}  // namespace zvtest
