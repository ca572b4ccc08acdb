#include "filesystem/FcsListCodec.h"

#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CBuffer.h"
#include "support/ThrownCode.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace zv::fcs;

namespace {

using ByteOrders = std::array<std::array<quint8, 4>, 4>;
constexpr ByteOrders kLittleEndian{{{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}};
constexpr ByteOrders kBigEndian{{{0}, {1, 0}, {2, 1, 0}, {3, 2, 1, 0}}};
constexpr ByteOrders kPairsSwapped{{{0}, {1, 0}, {1, 0, 2}, {1, 0, 3, 2}}};

QByteArray CodecBytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

template <typename T>
QByteArray Raw(T value, bool reverse)
{
    QByteArray out(sizeof(T), 0);
    std::memcpy(out.data(), &value, sizeof(T));
    if (reverse)
        std::reverse(out.begin(), out.end());
    return out;
}

struct CodecCase
{
    const char* name;
    qint32 type;
    std::vector<qint32> widths;
    std::vector<double> ranges;
    ByteOrders orders;
    bool swapDouble;
    QByteArray bytes;  // one event
    std::vector<quint32> uints;
    std::vector<float> floats;
    bool roundTrip;  // encoding the decoded values gives the bytes back
};

std::vector<CodecCase> CodecCases()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"I16 big 1023", 1, {2}, {1024}, kBigEndian, false, CodecBytes({0x03, 0xFF}), {1023}, {1023}, true},
        {"I16 big masked then clamped", 1, {2}, {1024}, kBigEndian, false, CodecBytes({0x07, 0xFF}), {1023}, {1023}, false},
        {"I16 big masked to 0", 1, {2}, {1024}, kBigEndian, false, CodecBytes({0x04, 0x00}), {0}, {0}, false},
        {"I16 little range 1000 clamps", 1, {2}, {1000}, kLittleEndian, false, CodecBytes({0xF2, 0x03}), {999}, {999}, false},
        {"I16 little range 1000 masks", 1, {2}, {1000}, kLittleEndian, false, CodecBytes({0x06, 0x04}), {6}, {6}, false},
        {"I16 pairs", 1, {2}, {65536}, kPairsSwapped, false, CodecBytes({0x12, 0x34}), {0x1234}, {0x1234}, true},
        {"I8", 1, {1}, {256}, kBigEndian, false, CodecBytes({200}), {200}, {200}, true},
        {"I24 pairs order", 1, {3}, {16777216}, kPairsSwapped, false, CodecBytes({1, 2, 3}), {2 + 256 * 1 + 65536 * 3},
         {float(2 + 256 + 65536 * 3)}, true},
        {"I24 big", 1, {3}, {16777216}, kBigEndian, false, CodecBytes({1, 2, 3}), {0x010203}, {float(0x010203)}, true},
        {"I32 little range above 2^32 passes", 1, {4}, {4294967296.0}, kLittleEndian, false, CodecBytes({0xFF, 0xFF, 0xFF, 0xFF}),
         {0xFFFFFFFFu}, {4294967296.0f}, true},
        {"I32 range 3e9 clamps", 1, {4}, {3000000000.0}, kLittleEndian, false, Raw<quint32>(0xC0000000u, false),
         {2999999999u}, {2999999999.0f}, false},
        {"I32 big", 1, {4}, {4294967296.0}, kBigEndian, false, CodecBytes({1, 2, 3, 4}), {0x01020304u}, {float(0x01020304u)}, true},
        {"I32 pairs", 1, {4}, {4294967296.0}, kPairsSwapped, false, CodecBytes({1, 2, 3, 4}), {0x03040102u}, {float(0x03040102u)},
         true},
        {"range below 1 passes values", 1, {2}, {0.0}, kLittleEndian, false, CodecBytes({0x34, 0x12}), {0x1234}, {0x1234}, true},
        {"mixed 8/16/32", 1, {1, 2, 4}, {256, 1024, 4294967296.0}, kBigEndian, false,
         CodecBytes({7, 0x01, 0x00, 0, 0, 1, 0}), {7, 256, 256}, {7, 256, 256}, true},
        {"F big 2.5", 2, {4}, {1024}, kBigEndian, false, Raw(2.5f, true), {3}, {2.5f}, true},
        {"F little -3.7", 2, {4}, {1024}, kLittleEndian, false, Raw(-3.7f, false), {0}, {-3.7f}, true},
        {"F pairs 1.25", 2, {4}, {1024}, kPairsSwapped, false,
         [] { QByteArray b = Raw(1.25f, false); std::swap(b[0], b[1]); std::swap(b[2], b[3]); return b; }(), {1},
         {1.25f}, true},
        {"F NaN", 2, {4}, {1024}, kBigEndian, false, Raw(nan, true), {0}, {0}, false},
        {"F inf", 2, {4}, {1024}, kLittleEndian, false, Raw(-inf, false), {0}, {0}, false},
        // Rounding half up in single precision must not round the sum: 0.49999997 + 0.5 is
        // 0.99999997, not 1.
        {"F just below a half", 2, {4}, {1024}, kLittleEndian, false, Raw(0.49999997f, false), {0}, {0.49999997f}, true},
        {"F half up below 2^23", 2, {4}, {1024}, kLittleEndian, false, Raw(8388607.5f, false), {8388608}, {8388607.5f},
         true},
        {"F whole above 2^23", 2, {4}, {1024}, kLittleEndian, false, Raw(8388609.0f, false), {8388609}, {8388609.0f}, true},
        {"F above 2^32", 2, {4}, {1024}, kLittleEndian, false, Raw(1e10f, false), {0xFFFFFFFFu}, {1e10f}, true},
        {"D swapped", 3, {8}, {1024}, kBigEndian, true, Raw(1234.5, true), {1235}, {1234.5f}, true},
        {"D file order", 3, {8}, {1024}, kLittleEndian, false, Raw(-0.25, false), {0}, {-0.25f}, true},
        {"D NaN", 3, {8}, {1024}, kLittleEndian, false, Raw(std::nan(""), false), {0}, {0}, false},
        {"D beyond float range", 3, {8}, {1024}, kLittleEndian, false, Raw(1e300, false), {0xFFFFFFFFu}, {FLT_MAX}, false},
    };
}

}  // namespace

TEST(FcsListCodec, DecodesEveryTypeAndOrderAtAnyAlignment)
{
    for (const CodecCase& c : CodecCases()) {
        SCOPED_TRACE(c.name);
        const ListLayout layout = MakeListLayout(c.type, c.widths, c.ranges, c.orders, c.swapDouble);
        ASSERT_EQ(layout.bytesPerEvent, c.bytes.size());
        const qint32 parameters = qint32(c.widths.size());
        // Three events at an odd address, then stray bytes that do not make a whole event.
        QByteArray block = QByteArray(1, 'x') + c.bytes + c.bytes + c.bytes + QByteArray(layout.bytesPerEvent - 1, 'z');
        CUIntBuffer uints(8, parameters);
        CFloatBuffer floats(8, parameters);
        const auto* start = reinterpret_cast<const quint8*>(block.constData()) + 1;
        EXPECT_EQ(DecodeListBlock(start, block.size() - 1, layout, uints, floats), 3);
        EXPECT_EQ(uints.GetUsedEvents(), 3);
        EXPECT_EQ(floats.GetUsedEvents(), 3);
        for (int e = 0; e < 3; ++e)
            for (int p = 0; p < parameters; ++p) {
                EXPECT_EQ(uints.GetRow(e)[p], c.uints[p]) << e << "," << p;
                EXPECT_EQ(floats.GetRow(e)[p], c.floats[p]) << e << "," << p;
            }
        if (!c.roundTrip)
            continue;
        QByteArray encoded(3 * layout.bytesPerEvent, 0);
        auto* out = reinterpret_cast<quint8*>(encoded.data());
        if (c.type == kTypeInteger)
            EXPECT_EQ(EncodeListBlock(uints, layout, out), encoded.size());
        else
            EXPECT_EQ(EncodeListBlock(floats, layout, out), encoded.size());
        EXPECT_EQ(encoded, c.bytes + c.bytes + c.bytes);
    }
}

TEST(FcsListCodec, MaskAndClampFollowTheRange)
{
    struct Case { double range; quint32 mask; quint32 max; };
    for (const Case& c : {Case{1024, 1023, 1023}, Case{1000, 1023, 999}, Case{1, 0, 0}, Case{2, 1, 1},
                          Case{1025.7, 2047, 1024}, Case{4294967295.0, 0xFFFFFFFFu, 0xFFFFFFFEu},
                          Case{4294967296.0, 0xFFFFFFFFu, 0xFFFFFFFFu}, Case{0.5, 0xFFFFFFFFu, 0xFFFFFFFFu},
                          Case{std::nan(""), 0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        quint32 mask = 0, max = 0;
        RangeMask(c.range, &mask, &max);
        EXPECT_EQ(mask, c.mask) << c.range;
        EXPECT_EQ(max, c.max) << c.range;
    }
}

TEST(FcsListCodec, DecodeIsBoundedByTheBuffersAndRefusesImpossibleWidths)
{
    const ListLayout layout = MakeListLayout(1, {2, 2}, {1024, 1024}, kLittleEndian, false);
    QByteArray block(4 * 100, '\x01');
    CUIntBuffer uints(10, 2);
    CFloatBuffer floats(10, 2);
    const auto* bytes = reinterpret_cast<const quint8*>(block.constData());
    EXPECT_EQ(DecodeListBlock(bytes, block.size(), layout, uints, floats), 10);
    CUIntBuffer narrow(10, 3);
    EXPECT_EQ(DecodeListBlock(bytes, block.size(), layout, narrow, floats), 0);

    struct Bad { qint32 type; qint32 width; };
    for (const Bad& b : {Bad{1, 0}, Bad{1, 5}, Bad{1, 8}, Bad{2, 2}, Bad{2, 8}, Bad{3, 4}})
        EXPECT_EQ(zvtest::ThrownCode([&] { MakeListLayout(b.type, {b.width}, {1024}, kLittleEndian, false); }),
                  CErrorCodes::PnBUnimplementedValue)
            << b.type << " " << b.width;
    ListLayout unknown = layout;
    unknown.dataType = 0;
    EXPECT_EQ(DecodeListBlock(bytes, block.size(), unknown, uints, floats), -1);
}

TEST(FcsListCodec, ByteOrderTextsGiveTheOrderLists)
{
    struct Case { const char* text; ByteOrders orders; bool swap; };
    const Case cases[] = {
        {"1,2;1,2,3;1,2,3,4", kLittleEndian, false},
        {"2,1;3,2,1;4,3,2,1", kBigEndian, true},
        {"2,1;2,1,3;2,1,4,3", kPairsSwapped, true},
        {"2,1;9,2,1;", {{{0}, {1, 0}, {0, 1, 2}, {0, 1, 2, 3}}}, true},  // bad and missing lists stay identity
    };
    for (const Case& c : cases) {
        ByteOrders orders = kLittleEndian;
        bool swap = !c.swap;
        ParseByteOrders(QString::fromLatin1(c.text), &orders, &swap);
        EXPECT_EQ(orders, c.orders) << c.text;
        EXPECT_EQ(swap, c.swap) << c.text;
    }
}

namespace {

// The conversion of a float to an integer as the codec first had it, with branches: the formula
// the branch-free form must give to the bit.
quint32 FormerRoundToUInt(float f)
{
    if (!(f >= 0.5f))
        return 0u;
    if (f >= 4294967296.0f)
        return 0xFFFFFFFFu;
    if (f >= 8388608.0f)
        return static_cast<quint32>(f);
    const qint32 whole = static_cast<qint32>(f);
    return static_cast<quint32>(whole) + (f - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

float FromBits(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

// Floats to integers through the buffers, against the former formula: a spread of bit patterns of
// every exponent and sign, and every float next to the places where the rounding or the range
// changes.
TEST(FcsListCodec, FloatsToIntegersMatchTheFormerFormulaEverywhere)
{
    std::vector<float> values;
    for (quint64 bits = 0; bits <= 0xFFFFFFFFull; bits += 4099)
        values.push_back(FromBits(quint32(bits)));
    for (const float edge : {0.0f, 0.5f, 1.5f, 2.5f, 1000.5f, 8388607.5f, 8388608.0f, 16777216.0f, 2147483648.0f,
                             4294967296.0f, FLT_MAX}) {
        quint32 bits;
        std::memcpy(&bits, &edge, 4);
        for (qint64 d = -300; d <= 300; ++d) {
            const qint64 b = qint64(bits) + d;
            if (b >= 0 && b <= 0x7FFFFFFF) {
                values.push_back(FromBits(quint32(b)));
                values.push_back(-FromBits(quint32(b)));
            }
        }
    }
    for (const float special : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::denorm_min(), -0.0f})
        values.push_back(special);
    // An odd number of events of three values: the run ends off the four-value steps.
    while (values.size() % 6 != 3)
        values.push_back(0.75f);

    const qint32 events = qint32(values.size() / 3);
    CFloatBuffer floats(events, 3);
    CUIntBuffer uints(events, 3);
    std::memcpy(floats.GetValues(), values.data(), size_t(events) * 3 * sizeof(float));
    floats.SetUsedEvents(events);
    ConvertToUInts(floats, uints);
    ASSERT_EQ(uints.GetUsedEvents(), events);
    qint64 wrong = 0;
    for (qint64 i = 0; i < qint64(events) * 3; ++i) {
        if (uints.GetValues()[i] != FormerRoundToUInt(values[size_t(i)]) && ++wrong <= 5)
            ADD_FAILURE() << "float " << values[size_t(i)] << " gave " << uints.GetValues()[i] << ", not "
                          << FormerRoundToUInt(values[size_t(i)]);
    }
    EXPECT_EQ(wrong, 0);
}

// Integers to floats through the buffers, against the plain conversion: a spread of the whole
// range, every integer next to the powers of two where the rounding step changes, and the ties.
TEST(FcsListCodec, IntegersToFloatsMatchThePlainConversionEverywhere)
{
    std::vector<quint32> values;
    for (quint64 v = 0; v <= 0xFFFFFFFFull; v += 65521)
        values.push_back(quint32(v));
    for (int bit = 0; bit < 32; ++bit) {
        const qint64 power = qint64(1) << bit;
        for (qint64 d = -300; d <= 300; ++d)
            if (power + d >= 0 && power + d <= 0xFFFFFFFFll)
                values.push_back(quint32(power + d));
    }
    for (quint32 v = 0xFFFFFFFFu - 600; v != 0; ++v)
        values.push_back(v);
    // Ties between two floats above 2^24: odd multiples of half a step.
    for (quint32 k = 1; k < 2000; k += 2)
        values.push_back((quint32(1) << 25) + k);
    while (values.size() % 6 != 3)
        values.push_back(7);

    const qint32 events = qint32(values.size() / 3);
    CUIntBuffer uints(events, 3);
    CFloatBuffer floats(events, 3);
    std::memcpy(uints.GetValues(), values.data(), size_t(events) * 3 * sizeof(quint32));
    uints.SetUsedEvents(events);
    ConvertToFloats(uints, floats);
    ASSERT_EQ(floats.GetUsedEvents(), events);
    qint64 wrong = 0;
    for (qint64 i = 0; i < qint64(events) * 3; ++i) {
        const float expected = static_cast<float>(values[size_t(i)]);
        if (std::memcmp(&floats.GetValues()[i], &expected, 4) != 0 && ++wrong <= 5)
            ADD_FAILURE() << "integer " << values[size_t(i)] << " gave " << floats.GetValues()[i] << ", not " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FcsListCodec, WholeBlocksOfFourByteFieldsEncodeByteForByteInEveryOrder)
{
    // Many columns and an event count that is no multiple of four, so every way through the
    // encoder of whole blocks is taken; a buffer with a column more than the fields keeps the
    // field-by-field way.  The expected bytes are put together one byte at a time from the order
    // lists.
    struct Case { const char* name; ByteOrders orders; qint32 type; qint32 extraColumns; };
    const Case cases[] = {
        {"float little", kLittleEndian, kTypeFloat, 0}, {"float big", kBigEndian, kTypeFloat, 0},
        {"float pairs", kPairsSwapped, kTypeFloat, 0},   {"integer little", kLittleEndian, kTypeInteger, 0},
        {"integer big", kBigEndian, kTypeInteger, 0},   {"integer big, extra column", kBigEndian, kTypeInteger, 1},
        {"float pairs, extra column", kPairsSwapped, kTypeFloat, 1},
    };
    constexpr qint32 kFields = 12;
    constexpr qint32 kEvents = 37;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListLayout layout = MakeListLayout(c.type, std::vector<qint32>(kFields, 4),
                                                 std::vector<double>(kFields, 4294967296.0), c.orders, false);
        const qint32 columns = kFields + c.extraColumns;
        CUIntBuffer uints(kEvents, columns);
        CFloatBuffer floats(kEvents, columns);
        std::vector<quint32> bits(size_t(kEvents) * columns);
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = quint32(0x01020304u * (i + 1) ^ (i << 24));
        std::memcpy(uints.GetValues(), bits.data(), bits.size() * 4);
        std::memcpy(floats.GetValues(), bits.data(), bits.size() * 4);
        uints.SetUsedEvents(kEvents);
        floats.SetUsedEvents(kEvents);

        QByteArray expected(kEvents * layout.bytesPerEvent, 0);
        for (qint32 e = 0; e < kEvents; ++e)
            for (qint32 j = 0; j < kFields; ++j)
                for (int k = 0; k < 4; ++k)
                    expected[e * 4 * kFields + 4 * j + c.orders[3][k]] = char(bits[size_t(e * columns + j)] >> (8 * k));

        QByteArray encoded(expected.size() + 1, '#');
        auto* out = reinterpret_cast<quint8*>(encoded.data());
        const qint64 written = c.type == kTypeInteger ? EncodeListBlock(uints, layout, out)
                                                      : EncodeListBlock(floats, layout, out);
        EXPECT_EQ(written, expected.size());
        EXPECT_EQ(encoded.left(expected.size()), expected);
        EXPECT_EQ(encoded.back(), '#') << "written past the events";
        // Only the host's order with one field per column is its values' bytes in memory.
        const bool asIs = EncodesAsIs(layout, columns);
        EXPECT_EQ(asIs, c.orders == kLittleEndian && c.extraColumns == 0);
        if (asIs) {
            EXPECT_EQ(expected, QByteArray(reinterpret_cast<const char*>(bits.data()), expected.size()));
        }
    }
    EXPECT_FALSE(EncodesAsIs(MakeListLayout(kTypeInteger, {4, 2}, {0, 0}, kLittleEndian, false), 2)) << "mixed widths";
    EXPECT_FALSE(EncodesAsIs(MakeListLayout(kTypeDouble, {8}, {0}, kLittleEndian, false), 1)) << "doubles";
}
