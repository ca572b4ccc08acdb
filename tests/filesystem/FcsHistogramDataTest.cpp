// The one- and two-parameter histogram DATA objects on files made by the fixture: where each
// histogram lies, the byte orders, load and write back, and shapes that the DATA cannot hold.
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCS2PData.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsHistogramCodec.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

namespace {

QList<int> OrderList(const QByteArray& byteOrder)
{
    QList<int> out;
    for (const QByteArray& n : byteOrder.split(','))
        out.append(n.toInt());
    return out;
}

// One run of count fields of the width, in the $BYTEORD order.
QByteArray CountFields(const std::vector<quint32>& counts, int bits, const QByteArray& byteOrder)
{
    QList<QList<quint64>> fields;
    for (quint32 c : counts)
        fields.append(QList<quint64>{c});
    return FcsFixture::IntegerData(fields, {bits}, OrderList(byteOrder));
}

// Counts that differ from channel to channel and use every byte of the width.
std::vector<quint32> Counts(qint64 channels, int bits, quint32 seed)
{
    const quint64 mask = bits >= 32 ? 0xFFFFFFFFull : (quint64(1) << bits) - 1;
    std::vector<quint32> out;
    for (qint64 c = 0; c < channels; ++c)
        out.push_back(quint32((quint64(c) * 2654435761u + seed) & mask));
    if (!out.empty())
        out.back() = quint32(mask);  // the last channel at full scale
    return out;
}

QByteArray DeviceBytes(QIODevice* device)
{
    device->close();
    if (!device->open(QIODevice::ReadOnly))
        return {};
    return device->readAll();
}

class FcsHistogramDataTest : public ::testing::Test
{
protected:
    // Writes the file (cut to the bytes given when cutTo is 0 or more) and reads its data set.
    std::unique_ptr<zvtest::OpenedFcs> Open(const FcsDataSetPlan& plan, qint64 cutTo = -1)
    {
        QByteArray bytes = FcsFixture::Build(plan, &layout);
        if (cutTo >= 0)
            bytes.truncate(cutTo);
        const QString path = dir.filePath(QStringLiteral("set%1.fcs").arg(++files));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        auto opened = std::make_unique<zvtest::OpenedFcs>(path);
        EXPECT_TRUE(opened->file.open(QIODevice::ReadOnly));
        bool read = false;
        const std::optional<int> code =
            zvtest::ThrownCode([&] { read = opened->dataSet.Read(&opened->file, &opened->dictionary, 0); });
        EXPECT_FALSE(code.has_value()) << "the read road threw error " << *code;
        EXPECT_TRUE(read);
        return opened;
    }

    static FcsDataSetPlan Plan(const QByteArray& mode, const QList<int>& bits, const QList<QByteArray>& ranges,
                               const QByteArray& order, const QByteArray& data, const QByteArray& type = "I")
    {
        FcsDataSetPlan plan;
        plan.keywords = FcsFixture::HistogramKeywords(mode, bits, ranges, order, type);
        plan.data = data;
        return plan;
    }

    quint64 DataStart() const { return quint64(layout.offset + layout.data.start); }

    QTemporaryDir dir;
    int files = 0;
    zvtest::FcsDataSetLayout layout;
};

// --- One-parameter histograms ---------------------------------------------------------------------

struct OneParameterCase
{
    const char* name;
    QList<int> bits;
    QList<QByteArray> ranges;
    QByteArray order;
    std::vector<qint64> offsets;  // histogram offset of every parameter
    qint64 dataSize;
    QByteArray type = "I";
};

TEST_F(FcsHistogramDataTest, EveryParameterHistogramLiesAfterThoseBeforeIt)
{
    const OneParameterCase cases[] = {
        {"three 16-bit histograms of 256 channels", {16, 16, 16}, {"256", "256", "256"}, "1,2,3,4", {0, 512, 1024}, 1536},
        {"mixed widths, big endian", {8, 32, 24, 16}, {"10", "5", "7", "3"}, "4,3,2,1", {0, 10, 30, 51}, 57},
        {"32-bit word swapped", {32, 8}, {"6", "4"}, "2,1,4,3", {0, 24}, 28},
        // Offsets and the DATA size take the bytes raised to the next integer; channels are the
        // range truncated.  The counts are integers whatever the data type.
        {"float type, fractional ranges", {32, 32, 32}, {"10.5", "3.1", "2"}, "4,3,2,1", {0, 42, 55}, 63, "F"},
        {"double type, eight-byte counts", {64, 64}, {"4.5", "2"}, "1,2,3,4", {0, 36}, 52, "D"},
    };
    for (const OneParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data;
        std::vector<std::vector<quint32>> expected;
        for (qsizetype p = 0; p < c.bits.size(); ++p) {
            ASSERT_EQ(data.size(), c.offsets[size_t(p)]);
            const qint64 channels = qint64(c.ranges[p].toDouble());
            expected.push_back(Counts(channels, std::min(c.bits[p], 32), quint32(p * 77 + 1)));
            data += CountFields(expected.back(), c.bits[p], c.order);
            // The fraction of a byte that a fractional range leaves over.
            const qint64 end = qint64(std::ceil(c.ranges[p].toDouble() * c.bits[p] / 8));
            data += QByteArray(end - channels * c.bits[p] / 8, char(0x5A));
        }
        ASSERT_EQ(data.size(), c.dataSize);
        auto opened = Open(Plan("U", c.bits, c.ranges, c.order, data, c.type));
        CAllFCSParameters* parameters = opened->dataSet.GetParameters();

        // The data set's object holds the first histogram, loaded.
        CFCSData* made = opened->dataSet.GetData();
        auto* first = dynamic_cast<CFCS1PData*>(made);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(made->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("1P data"));
        EXPECT_TRUE(first->IsLoaded());
        EXPECT_EQ(first->GetParameterIndex(), 0);
        EXPECT_EQ(first->GetDataSize(), c.dataSize);

        for (qint32 p = 0; p < qint32(c.bits.size()); ++p) {
            SCOPED_TRACE(p);
            CFCS1PData histogram(&opened->file, DataStart(), layout.data.Length(), parameters, p);
            EXPECT_EQ(histogram.GetHistogramOffset(), c.offsets[size_t(p)]);
            EXPECT_EQ(histogram.GetDataSize(), c.dataSize);
            ASSERT_EQ(histogram.GetChannels(), qint32(expected[size_t(p)].size()));
            const quint32* counts = histogram.GetCounts();
            EXPECT_EQ(std::vector<quint32>(counts, counts + histogram.GetChannels()), expected[size_t(p)]);
        }
    }
}

// --- Two-parameter histograms ---------------------------------------------------------------------

struct TwoParameterCase
{
    const char* name;
    QList<int> bits;  // the second width is not used
    QList<QByteArray> ranges;
    QByteArray order;
    QByteArray type = "I";
};

TEST_F(FcsHistogramDataTest, TwoParameterCountsRunAlongXFirst)
{
    const TwoParameterCase cases[] = {
        {"64 x 32, 32-bit counts, second width 16", {32, 16}, {"64", "32"}, "1,2,3,4"},
        {"5 x 3, 16-bit big endian, second width 32", {16, 32}, {"5", "3"}, "4,3,2,1"},
        {"6 x 2, 24-bit", {24, 8}, {"6", "2"}, "1,2,3,4"},
        {"4 x 7, float type, fractional ranges, word swapped", {32, 32}, {"4.9", "7.5"}, "2,1,4,3", "F"},
    };
    for (const TwoParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 x = qint32(c.ranges[0].toDouble());
        const qint32 y = qint32(c.ranges[1].toDouble());
        // The file's order: x channel i of y channel j is cell j * x + i.
        const std::vector<quint32> cells = Counts(qint64(x) * y, c.bits[0], 3);
        auto opened = Open(Plan("C", c.bits, c.ranges, c.order, CountFields(cells, c.bits[0], c.order), c.type));

        auto* data = dynamic_cast<CFCS2PData*>(opened->dataSet.GetData());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("2P data"));
        EXPECT_EQ(data->GetXChannels(), x);
        EXPECT_EQ(data->GetYChannels(), y);
        EXPECT_EQ(data->GetDataSize(), qint64(x) * y * c.bits[0] / 8);
        EXPECT_TRUE(data->IsLoaded());

        // GetMatrix makes the next load read the DATA again.
        quint32** rows = data->GetMatrix();
        EXPECT_FALSE(data->IsLoaded());
        for (qint32 i = 0; i < x; ++i)
            rows[i][0] = 0xDEAD;
        data->LoadData();
        EXPECT_TRUE(data->IsLoaded());
        rows = data->GetMatrix();
        for (qint32 i = 0; i < x; ++i)
            for (qint32 j = 0; j < y; ++j)
                ASSERT_EQ(rows[i][j], cells[size_t(j) * x + i]) << "x " << i << " y " << j;
    }
}

TEST_F(FcsHistogramDataTest, TwoParameterCellsSitAtTheirBytes)
{
    // 64 x 32 of 32-bit counts: cell (1, 0) at byte 4 and cell (0, 1) at byte 256.
    QByteArray data(8192, 0);
    data[4] = 7;
    data[256] = 9;
    auto opened = Open(Plan("C", {32, 32}, {"64", "32"}, "1,2,3,4", data));
    auto* histogram = dynamic_cast<CFCS2PData*>(opened->dataSet.GetData());
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetDataSize(), 8192);
    // The matrix as the data set loaded it: GetMatrix keeps the counts of a matrix large enough.
    quint32** rows = histogram->GetMatrix();
    EXPECT_EQ(rows[1][0], 7u);
    EXPECT_EQ(rows[0][1], 9u);
    EXPECT_EQ(rows[0][0] + rows[2][0] + rows[1][1], 0u);
}

// --- Writing --------------------------------------------------------------------------------------

struct RoundTripCase
{
    const char* name;
    QByteArray mode;
    QList<int> bits;
    QList<QByteArray> ranges;
    QByteArray order;
    QByteArray type = "I";
};

TEST_F(FcsHistogramDataTest, LoadedHistogramsAreWrittenBackBitExact)
{
    const RoundTripCase cases[] = {
        {"1P three parameters, little endian", "U", {16, 16, 16}, {"256", "256", "256"}, "1,2,3,4"},
        {"1P mixed widths, big endian", "U", {24, 8, 32}, {"9", "13", "4"}, "4,3,2,1"},
        {"1P float type, fractional ranges", "U", {32, 32}, {"9.5", "13.25"}, "2,1,4,3", "F"},
        {"1P one-byte counts", "U", {8}, {"256"}, "1,2,3,4"},
        {"2P big endian", "C", {32, 16}, {"16", "8"}, "4,3,2,1"},
        {"2P word swapped", "C", {32, 32}, {"7", "9"}, "2,1,4,3"},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = FcsFixture::PatternBytes(4096);
        qint64 size = 0;
        if (c.mode == "U") {
            for (qsizetype p = 0; p < c.bits.size(); ++p)
                size += qint64(std::ceil(c.ranges[p].toDouble() * c.bits[p] / 8));
        } else {
            size = qint64(c.ranges[0].toDouble()) * qint64(c.ranges[1].toDouble()) * c.bits[0] / 8;
        }
        data.truncate(size);
        auto opened = Open(Plan(c.mode, c.bits, c.ranges, c.order, data, c.type));
        CFCSData* made = opened->dataSet.GetData();
        ASSERT_TRUE(made->IsDataLoaded());
        EXPECT_EQ(made->GetDataSize(), size);
        // The write road takes the write orders from the $BYTEORD it writes.
        opened->dataSet.GetParameters()->WriteByteOrders(&opened->dictionary);

        QBuffer target;
        ASSERT_TRUE(target.open(QIODevice::ReadWrite));
        target.write(QByteArray(10, ' '));
        quint16 crc = 0x1234;
        made->WriteDataSegment(&target, 10, &crc);
        const QByteArray written = DeviceBytes(&target);
        EXPECT_EQ(written.mid(10), data);
        EXPECT_EQ(crc, FcsFixture::Crc16(data, 0x1234));
    }
}

TEST_F(FcsHistogramDataTest, ChangedCountsAreWrittenInTheirPlace)
{
    // 1P: the second histogram's bytes stay, the first is re-encoded with the file's order.
    const QByteArray data = CountFields({1, 2, 3, 4}, 16, "4,3,2,1") + CountFields({5, 6}, 16, "4,3,2,1");
    auto opened = Open(Plan("U", {16, 16}, {"4", "2"}, "4,3,2,1", data));
    auto* one = dynamic_cast<CFCS1PData*>(opened->dataSet.GetData());
    ASSERT_NE(one, nullptr);
    opened->dataSet.GetParameters()->WriteByteOrders(&opened->dictionary);
    one->GetCounts()[3] = 0x0102;
    QBuffer target;
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    one->WriteDataSegment(&target, 0, nullptr);
    EXPECT_EQ(DeviceBytes(&target), CountFields({1, 2, 3, 0x0102}, 16, "4,3,2,1") + CountFields({5, 6}, 16, "4,3,2,1"));

    // 2P: cell (2, 1) of a 3 x 2 matrix is byte (1 * 3 + 2) * 2.
    auto two = Open(Plan("C", {16, 16}, {"3", "2"}, "1,2,3,4", QByteArray(12, 0)));
    auto* matrix = dynamic_cast<CFCS2PData*>(two->dataSet.GetData());
    ASSERT_NE(matrix, nullptr);
    matrix->GetMatrix()[2][1] = 0xBEEF;
    QBuffer target2;
    ASSERT_TRUE(target2.open(QIODevice::ReadWrite));
    matrix->WriteDataSegment(&target2, 0, nullptr);
    QByteArray expected(12, 0);
    expected[10] = char(0xEF);
    expected[11] = char(0xBE);
    EXPECT_EQ(DeviceBytes(&target2), expected);
}

TEST_F(FcsHistogramDataTest, HistogramsMadeWithoutAFileAreWrittenFromTheirArrays)
{
    CAllFCSParameters parameters;
    for (const auto& [range, bytes] : {std::pair{3.0, 2}, std::pair{2.0, 1}}) {
        CFCSParameter parameter;
        parameter.SetDoubleProperty(CFCSParameter::kResolutionKey, range, CPropertyManager::kSilent);
        parameter.SetIntProperty(CFCSParameter::kNumberOfBytesKey, bytes, CPropertyManager::kSilent);
        parameters.AddParameterCopy(&parameter);
    }

    // The first histogram alone: channels x width bytes.
    CFCS1PData first(nullptr, 0, 0, &parameters, 0);
    EXPECT_FALSE(first.IsDataLoaded());
    quint32* counts = first.GetCounts();
    EXPECT_EQ(std::vector<quint32>(counts, counts + 3), std::vector<quint32>({0, 0, 0}));
    EXPECT_TRUE(first.IsDataLoaded());
    counts[0] = 0x0201;
    counts[2] = 0x0605;
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    first.WriteDataSegment(&out, 0, nullptr);
    EXPECT_EQ(DeviceBytes(&out), QByteArray::fromHex("010200000506"));

    // A later histogram keeps its offset: the bytes before it are zeros.
    CFCS1PData second(nullptr, 0, 0, &parameters, 1);
    EXPECT_EQ(second.GetHistogramOffset(), 6);
    second.GetCounts()[1] = 0x1FF;  // one byte wide: the low byte is written
    QBuffer out2;
    ASSERT_TRUE(out2.open(QIODevice::ReadWrite));
    second.WriteDataSegment(&out2, 0, nullptr);
    EXPECT_EQ(DeviceBytes(&out2), QByteArray::fromHex("00000000000000FF"));

    // A matrix of 3 x 2 two-byte cells.
    CFCS2PData matrix(nullptr, 0, 0, &parameters);
    EXPECT_EQ(matrix.GetDataSize(), 12);
    quint32** rows = matrix.GetMatrix();
    rows[0][1] = 0x0A0B;
    QBuffer out3;
    ASSERT_TRUE(out3.open(QIODevice::ReadWrite));
    matrix.WriteDataSegment(&out3, 0, nullptr);
    EXPECT_EQ(DeviceBytes(&out3), QByteArray::fromHex("0000000000000B0A00000000"));
}

// --- DATA that is short or shapes that cannot be held ---------------------------------------------

TEST_F(FcsHistogramDataTest, ShortDataLoadsWhatIsThere)
{
    // Three histograms of 256 16-bit channels; the file ends inside the second one.
    const std::vector<quint32> first = Counts(256, 16, 11);
    QByteArray data = CountFields(first, 16, "1,2,3,4") + FcsFixture::PatternBytes(1024);
    auto opened = Open(Plan("U", {16, 16, 16}, {"256", "256", "256"}, "1,2,3,4", data));
    const qint64 fileSize = opened->file.size();
    opened.reset();
    const FcsDataSetPlan plan = Plan("U", {16, 16, 16}, {"256", "256", "256"}, "1,2,3,4", data);
    // The CRC field and 700 DATA bytes are cut off.
    auto cut = Open(plan, fileSize - 8 - 700);
    auto* histogram = dynamic_cast<CFCS1PData*>(cut->dataSet.GetData());
    ASSERT_NE(histogram, nullptr);
    const quint32* counts = histogram->GetCounts();
    EXPECT_EQ(std::vector<quint32>(counts, counts + 256), first);
    EXPECT_EQ(histogram->GetDataLength(), 1536 - 700);
    EXPECT_LE(histogram->GetRawBlock()->GetCapacity(), 1536);

    // The second histogram: its counts beyond the end of the file are 0.
    CFCS1PData second(&cut->file, DataStart(), layout.data.Length(), cut->dataSet.GetParameters(), 1);
    const quint32* secondCounts = second.GetCounts();
    const qint32 present = (1536 - 700 - 512) / 2;
    EXPECT_EQ(secondCounts[present - 1], quint32(quint8(data[512 + 2 * present - 2])) |
                                             quint32(quint8(data[512 + 2 * present - 1])) << 8);
    for (qint32 c = present; c < 256; ++c)
        ASSERT_EQ(secondCounts[c], 0u) << c;

    // Written back: what was read, the missing bytes as zeros, as many as the DATA size.
    cut->dataSet.GetParameters()->WriteByteOrders(&cut->dictionary);
    QBuffer target;
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    histogram->WriteDataSegment(&target, 0, nullptr);
    EXPECT_EQ(DeviceBytes(&target), data.left(1536 - 700) + QByteArray(700, 0));
}

TEST_F(FcsHistogramDataTest, DataWhollyBeyondTheEndOfTheFileLoadsAsZeros)
{
    // The file ends where its DATA would begin, so nothing of the DATA is read.  Small histograms
    // are still made, every count 0: the later histograms and the later rows of a matrix start
    // beyond the bytes read, of which there are none.
    const FcsDataSetPlan oneParameter =
        Plan("U", {16, 16}, {"64", "64"}, "1,2,3,4", CountFields(Counts(128, 16, 7), 16, "1,2,3,4"));
    FcsFixture::Build(oneParameter, &layout);
    auto cutOne = Open(oneParameter, qint64(DataStart()));
    for (qint32 parameter = 0; parameter < 2; ++parameter) {
        SCOPED_TRACE(parameter);
        CFCS1PData histogram(&cutOne->file, DataStart(), layout.data.Length(), cutOne->dataSet.GetParameters(),
                             parameter);
        const quint32* counts = histogram.GetCounts();
        EXPECT_EQ(std::vector<quint32>(counts, counts + 64), std::vector<quint32>(64, 0u));
    }

    const qint32 x = 16;
    const qint32 y = 8;
    const FcsDataSetPlan twoParameter =
        Plan("C", {16, 16}, {"16", "8"}, "1,2,3,4", CountFields(Counts(x * y, 16, 9), 16, "1,2,3,4"));
    FcsFixture::Build(twoParameter, &layout);
    auto cutTwo = Open(twoParameter, qint64(DataStart()));
    auto* matrix = dynamic_cast<CFCS2PData*>(cutTwo->dataSet.GetData());
    ASSERT_NE(matrix, nullptr);
    quint32** rows = matrix->GetMatrix();
    rows[x - 1][y - 1] = 0xDEAD;
    matrix->LoadData();
    EXPECT_TRUE(matrix->IsLoaded());
    for (qint32 i = 0; i < x; ++i)
        for (qint32 j = 0; j < y; ++j)
            ASSERT_EQ(rows[i][j], 0u) << "x " << i << " y " << j;

    // The decoder itself: fields that start past the bytes there are, or where there are none.
    const quint8 some[4] = {1, 2, 3, 4};
    const struct
    {
        const char* name;
        const quint8* bytes;
        qint64 filled;
    } cases[] = {{"no bytes", nullptr, 0}, {"four bytes", some, 4}};
    std::array<std::array<quint8, 4>, 4> orders{};
    for (auto& order : orders)
        order = {0, 1, 2, 3};
    const zv::fcs::HistogramField field = zv::fcs::MakeHistogramField(2, orders, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<quint32> decoded(8, 0xDEAD);
        zv::fcs::DecodeCounts(c.bytes, c.filled, 2048, 8, field, decoded.data(), 1);
        EXPECT_EQ(decoded, std::vector<quint32>(8, 0u));
    }
}

struct CraftedCase
{
    const char* name;
    QByteArray mode;
    QList<int> bits;
    QList<QByteArray> ranges;
};

TEST_F(FcsHistogramDataTest, ShapesBeyondTheDataAreRefusedWithoutAllocating)
{
    const CraftedCase cases[] = {
        {"1P range 2^31", "U", {16}, {"2147483648"}},
        {"1P 2^31 - 1 channels of 4 bytes: beyond one block", "U", {32}, {"2147483647"}},
        {"1P 100 million channels over 64 bytes of DATA", "U", {8}, {"100000000"}},
        {"2P 65536 x 65536 cells", "C", {8, 8}, {"65536", "65536"}},
        {"2P 20000 x 20000 cells over 64 bytes of DATA", "C", {8, 8}, {"20000", "20000"}},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = Open(Plan(c.mode, c.bits, c.ranges, "1,2,3,4", FcsFixture::PatternBytes(64)));
        CFCSDataSet& dataSet = opened->dataSet;
        const std::optional<int> code = zvtest::ThrownCode([&] { dataSet.GetData(); });
        EXPECT_EQ(code, CErrorCodes::MemoryAllocationError);
        EXPECT_FALSE(dataSet.GetBoolProperty(CFCSDataSet::kDataCreatedKey));
        EXPECT_EQ(dataSet.GetChild(QStringLiteral("FCSData")), nullptr);
    }
}

TEST_F(FcsHistogramDataTest, AHugeLaterHistogramCostsNoMemoryForTheFirst)
{
    // The first histogram is in the DATA; the second, 100 million channels, is not.  The one block
    // the DATA is read in holds no more than the DATA there.
    const QByteArray data = FcsFixture::PatternBytes(64);
    auto opened = Open(Plan("U", {8, 8}, {"3", "100000000"}, "1,2,3,4", data));
    CFCS1PData* histogram = nullptr;
    ASSERT_FALSE(zvtest::ThrownCode([&] { histogram = dynamic_cast<CFCS1PData*>(opened->dataSet.GetData()); }));
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetDataSize(), 100000003);
    EXPECT_LE(histogram->GetRawBlock()->GetCapacity(), 64);
    EXPECT_LE(histogram->GetCountCapacity(), 3);
    const quint32* counts = histogram->GetCounts();
    EXPECT_EQ(counts[2], quint32(quint8(data[2])));

    // Its own histogram of that size is refused.
    EXPECT_EQ(zvtest::ThrownCode(
                  [&] { CFCS1PData(&opened->file, DataStart(), layout.data.Length(), opened->dataSet.GetParameters(), 1); }),
              CErrorCodes::MemoryAllocationError);
}

}  // namespace
