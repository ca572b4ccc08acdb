// The codec on many events at once, against a one-value-at-a-time reference written here: the
// paths that take several fields or events together (float fields four at a time, or eight at a
// time with their integers, 16-bit integer events eight at a time) give the same values as
// field-by-field decoding, whatever the number of events and parameters, and blocks decoded piece
// by piece into their rows equal one decode.
#include "filesystem/CBuffer.h"
#include "filesystem/FcsListCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace zv::fcs;

namespace {

using Orders = std::array<std::array<quint8, 4>, 4>;
constexpr Orders kLittle{{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}};
constexpr Orders kBig{{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}};
constexpr Orders kPairs{{{0}, {1, 0}, {1, 0, 2}, {1, 0, 3, 2}}};
constexpr Orders kOdd{{{0}, {1, 0}, {2, 0, 1}, {2, 3, 1, 0}}};

struct RowsCase
{
    const char* name;
    qint32 type;
    std::vector<qint32> widths;
    std::vector<double> ranges;  // one per field
    Orders orders;
    qint64 events;
};

std::vector<RowsCase> Cases()
{
    const std::vector<double> four{1000, 65536, 300, 0};
    std::vector<double> many;
    for (int p = 0; p < 33; ++p)
        many.push_back(p % 3 == 0 ? 1024 : p % 3 == 1 ? 65536 : 777);
    return {
        {"F big, 3 fields, 13 events", kTypeFloat, {4, 4, 4}, {0, 0, 0}, kBig, 13},
        {"F little, 1 field, 7 events", kTypeFloat, {4}, {0}, kLittle, 7},
        {"F little, 4 fields, 37 events", kTypeFloat, {4, 4, 4, 4}, {0, 0, 0, 0}, kLittle, 37},
        {"F pairs, 5 fields, 300 events", kTypeFloat, {4, 4, 4, 4, 4}, {0, 0, 0, 0, 0}, kPairs, 300},
        {"F other order, 2 fields, 9 events", kTypeFloat, {4, 4}, {0, 0}, kOdd, 9},
        {"I16 big, 4 fields of other ranges, 301 events", kTypeInteger, {2, 2, 2, 2}, four, kBig, 301},
        {"I16 little, 4 fields, 256 events", kTypeInteger, {2, 2, 2, 2}, four, kLittle, 256},
        {"I16 big, 1 field, 21 events", kTypeInteger, {2}, {1024}, kBig, 21},
        {"I16 big, 3 fields, 7 events", kTypeInteger, {2, 2, 2}, {1024, 70000, 4294967296.0}, kBig, 7},
        {"I16 big, 32 fields, 17 events", kTypeInteger, std::vector<qint32>(32, 2),
         std::vector<double>(many.begin(), many.begin() + 32), kBig, 17},
        {"I16 little, 33 fields, 17 events", kTypeInteger, std::vector<qint32>(33, 2), many, kLittle, 17},
        {"I 16/8/16 big, 19 events", kTypeInteger, {2, 1, 2}, {1024, 256, 65536}, kBig, 19},
        {"I 32/24 pairs, 11 events", kTypeInteger, {4, 3}, {3000000000.0, 16777216}, kPairs, 11},
    };
}

// Random bytes with many not-finite float bit patterns.
QByteArray RandomData(const ListLayout& layout, qint64 events, quint32 seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(qsizetype(events * layout.bytesPerEvent), 0);
    for (auto& b : bytes)
        b = char(random());
    if (layout.dataType == kTypeFloat)
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
            if (random() % 3 == 0)
                for (const quint8 k : {quint8(2), quint8(3)}) {
                    // The exponent bits (of significance 23 to 30) all set: NaN or an infinity.
                    const int position = layout.fields.front().order[k];
                    bytes[at + position] = char(quint8(bytes[at + position]) | (k == 3 ? 0x7F : 0x80));
                }
    return bytes;
}

// The value of field p of event e, one byte at a time.
quint32 Reference(const ListLayout& layout, const quint8* bytes, qint64 e, size_t p, float* asFloat)
{
    const ListField& f = layout.fields[p];
    const quint8* at = bytes + e * layout.bytesPerEvent + f.offset;
    quint32 v = 0;
    for (int k = 0; k < f.width; ++k)
        v |= quint32(at[f.order[k]]) << (8 * k);
    if (layout.dataType == kTypeFloat) {
        if ((v & 0x7F800000u) == 0x7F800000u)
            v = 0;
        std::memcpy(asFloat, &v, 4);
        return v;
    }
    v &= f.mask;
    v = std::min(v, f.max);
    *asFloat = float(v);
    return v;
}

TEST(FcsListCodecRows, ManyEventsDecodeAsOneValueAtATime)
{
    for (const RowsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ListLayout layout = MakeListLayout(c.type, c.widths, c.ranges, c.orders, false);
        const qint32 parameters = qint32(c.widths.size());
        // At an odd address, as DATA in a file stands.
        const QByteArray data = QByteArray(1, 'x') + RandomData(layout, c.events, 11);
        const auto* bytes = reinterpret_cast<const quint8*>(data.constData()) + 1;
        for (const bool both : {false, true}) {
            CUIntBuffer uints(qint32(c.events), parameters);
            CFloatBuffer floats(qint32(c.events), parameters);
            ASSERT_EQ(DecodeListBlock(bytes, data.size() - 1, layout, uints, floats, both), c.events);
            qint64 wrong = 0;
            for (qint64 e = 0; e < c.events; ++e)
                for (qint32 p = 0; p < parameters; ++p) {
                    float f = 0;
                    const quint32 v = Reference(layout, bytes, e, size_t(p), &f);
                    if (c.type == kTypeInteger ? uints.GetRow(qint32(e))[p] != v
                                               : std::memcmp(&floats.GetRow(qint32(e))[p], &f, 4) != 0) {
                        ADD_FAILURE() << "event " << e << " parameter " << p << " both " << both;
                        if (++wrong > 5)
                            return;
                    }
                }
            if (!both)
                continue;
            // The other kind holds the conversion of the data's own kind.
            CUIntBuffer converted(qint32(c.events), parameters);
            CFloatBuffer convertedFloats(qint32(c.events), parameters);
            if (c.type == kTypeInteger) {
                ConvertToFloats(uints, convertedFloats);
                EXPECT_EQ(std::memcmp(convertedFloats.GetValues(), floats.GetValues(), size_t(c.events * parameters) * 4),
                          0);
            } else {
                ConvertToUInts(floats, converted);
                EXPECT_EQ(std::memcmp(converted.GetValues(), uints.GetValues(), size_t(c.events * parameters) * 4), 0);
            }
        }
    }
}

TEST(FcsListCodecRows, PiecesDecodedIntoTheirRowsEqualOneDecode)
{
    for (const RowsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ListLayout layout = MakeListLayout(c.type, c.widths, c.ranges, c.orders, false);
        const qint32 parameters = qint32(c.widths.size());
        const QByteArray data = RandomData(layout, c.events, 5);
        const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
        const qint32 rows = qint32(c.events);
        CUIntBuffer wholeU(rows, parameters);
        CFloatBuffer wholeF(rows, parameters);
        DecodeListBlock(bytes, data.size(), layout, wholeU, wholeF);
        for (const qint64 piece : {qint64(1), qint64(3), qint64(8), c.events - 1}) {
            if (piece < 1)
                continue;
            SCOPED_TRACE(piece);
            CUIntBuffer u(rows, parameters);
            CFloatBuffer f(rows, parameters);
            qint32 done = 0;
            for (qint64 at = 0; at < c.events; at += piece) {
                // Each piece also carries the first bytes of the next event, which are left alone.
                const qint64 events = std::min(piece, c.events - at);
                const qint64 filled = std::min<qint64>(events * layout.bytesPerEvent + layout.bytesPerEvent - 1,
                                                       data.size() - at * layout.bytesPerEvent);
                EXPECT_EQ(DecodeListRows(bytes + at * layout.bytesPerEvent, filled, layout, u, f, done), events);
                done += qint32(events);
                EXPECT_EQ(u.GetUsedEvents(), done);
                EXPECT_EQ(f.GetUsedEvents(), done);
            }
            EXPECT_EQ(std::memcmp(u.GetValues(), wholeU.GetValues(), size_t(c.events * parameters) * 4), 0);
            EXPECT_EQ(std::memcmp(f.GetValues(), wholeF.GetValues(), size_t(c.events * parameters) * 4), 0);
        }
    }
}

TEST(FcsListCodecRows, RowsBeyondTheBufferDecodeNothing)
{
    const ListLayout layout = MakeListLayout(kTypeInteger, {2, 2}, {1024, 1024}, kLittle, false);
    const QByteArray data(4 * 10, '\x01');
    const auto* bytes = reinterpret_cast<const quint8*>(data.constData());
    CUIntBuffer uints(6, 2);
    CFloatBuffer floats(6, 2);
    struct Case
    {
        qint32 firstRow;
        qint64 decoded;
        qint32 used;
    };
    // Ten events into six rows: from row 4 two fit; from row 6 or beyond none, and the used
    // count stays at the rows the buffer has.
    for (const Case& c : {Case{0, 6, 6}, Case{4, 2, 6}, Case{6, 0, 6}, Case{9, 0, 6}, Case{-3, 6, 6}}) {
        uints.SetUsedEvents(0);
        floats.SetUsedEvents(0);
        EXPECT_EQ(DecodeListRows(bytes, data.size(), layout, uints, floats, c.firstRow), c.decoded) << c.firstRow;
        EXPECT_EQ(uints.GetUsedEvents(), c.used) << c.firstRow;
        EXPECT_EQ(floats.GetUsedEvents(), c.used) << c.firstRow;
    }
    // A buffer of other columns takes nothing.
    CUIntBuffer narrow(6, 3);
    EXPECT_EQ(DecodeListRows(bytes, data.size(), layout, narrow, floats, 2), 0);
    EXPECT_EQ(narrow.GetUsedEvents(), 0);
}

}  // namespace
