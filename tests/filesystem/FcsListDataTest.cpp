// The list-mode DATA object on files made by the fixture: decoding through the data set's read
// road, truncated DATA, bounded memory, writing through the temporary event file.
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCS2PData.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using zvtest::FcsKeywordPairs;

namespace {

QByteArray ListBytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A list-mode data set of the parameters' widths and ranges holding the DATA bytes; the keywords
// override the usual ones by name.
FcsDataSetPlan ListDataPlan(const QByteArray& type, const QList<int>& bits, const QByteArray& order,
                        const QList<double>& ranges, const QByteArray& data, qint64 events,
                        const FcsKeywordPairs& overrides = {})
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(int(bits.size()), events, type, bits, order);
    for (int p = 0; p < ranges.size(); ++p)
        for (auto& keyword : plan.keywords)
            if (keyword.first == "$P" + QByteArray::number(p + 1) + "R")
                keyword.second = QByteArray::number(ranges[p], 'f', 0);
    for (const auto& override : overrides) {
        bool replaced = false;
        for (auto& keyword : plan.keywords)
            if (keyword.first == override.first) {
                keyword.second = override.second;
                replaced = true;
            }
        if (!replaced)
            plan.keywords.append(override);
    }
    plan.data = data;
    return plan;
}

class FcsListDataTest : public ::testing::Test
{
protected:
    // Writes the plan (or the bytes given) and reads it through the data set's road.
    std::unique_ptr<zvtest::OpenedFcs> Open(const FcsDataSetPlan& plan, const QByteArray* bytes = nullptr,
                                            int eventsPerBuffer = 300000)
    {
        const QString path = dir.filePath(QStringLiteral("set%1.fcs").arg(++files));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes ? *bytes : FcsFixture::Build(plan, &layout));
        out.close();
        if (bytes)
            FcsFixture::Build(plan, &layout);
        auto opened = std::make_unique<zvtest::OpenedFcs>(path);
        EXPECT_TRUE(opened->file.open(QIODevice::ReadOnly));
        opened->dataSet.SetIntProperty(CFCSDataSet::kEventsPerBufferKey, eventsPerBuffer, CPropertyManager::kSilent);
        EXPECT_TRUE(opened->dataSet.Read(&opened->file, &opened->dictionary, 0));
        return opened;
    }

    QTemporaryDir dir;
    int files = 0;
    zvtest::FcsDataSetLayout layout;
};

struct IntegerCase
{
    const char* name;
    QList<int> bits;
    QByteArray order;
    QList<double> ranges;
    QByteArray event;  // one event as it stands in the file
    std::vector<quint32> values;
};

TEST_F(FcsListDataTest, IntegersDecodeWithTheirWidthOrderMaskAndClamp)
{
    const IntegerCase cases[] = {
        {"I16 big: in range, masked then clamped, masked to 0", {16, 16, 16}, "4,3,2,1", {1024, 1024, 1024},
         ListBytes({0x03, 0xFF, 0x07, 0xFF, 0x04, 0x00}), {1023, 1023, 0}},
        {"I16 little, range 1000: clamped, masked", {16, 16}, "1,2,3,4", {1000, 1000}, ListBytes({0xF2, 0x03, 0x06, 0x04}),
         {999, 6}},
        {"I32 little, range 2^32 passes, range 3e9 clamps", {32, 32}, "1,2,3,4", {4294967296.0, 3000000000.0},
         ListBytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xC0}), {4294967295u, 2999999999u}},
        {"I32 big", {32}, "4,3,2,1", {4294967296.0}, ListBytes({1, 2, 3, 4}), {0x01020304u}},
        {"I32 word swapped", {32}, "2,1,4,3", {4294967296.0}, ListBytes({1, 2, 3, 4}), {0x03040102u}},
        {"I24 word swapped", {24}, "2,1,4,3", {16777216}, ListBytes({1, 2, 3}), {2 + 256 * 1 + 65536 * 3}},
        {"I24 big", {24}, "4,3,2,1", {16777216}, ListBytes({1, 2, 3}), {0x010203}},
        {"I24 little", {24, 8}, "1,2,3,4", {16777216, 256}, ListBytes({1, 2, 3, 9}), {0x030201, 9}},
        {"mixed 8/16/32 big", {8, 16, 32}, "4,3,2,1", {256, 65536, 4294967296.0}, ListBytes({7, 1, 0, 0, 0, 1, 0}),
         {7, 256, 256}},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three events; the fixture puts DATA where it lands, at any alignment.
        auto opened = Open(ListDataPlan("I", c.bits, c.order, c.ranges, c.event + c.event + c.event, 3));
        CFCSListData* data = opened->List();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetTotalEvents(), 3);
        // Integer data read as integers, and as floats (both buffers hold the block either way).
        for (const bool floats : {false, true})
            for (const bool other : {false, true}) {
                const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, floats, other);
                ASSERT_EQ(pass.events, 3) << floats << other;
                const bool tookFloats = floats != other;
                for (const auto& row : pass.rows)
                    for (size_t p = 0; p < c.values.size(); ++p)
                        EXPECT_EQ(row[p], tookFloats ? double(float(c.values[p])) : double(c.values[p]))
                            << floats << other << " p" << p;
            }
        const zvtest::ReadPass exact = zvtest::ReadAllEvents(data, false);
        for (size_t p = 0; p < c.values.size(); ++p)
            EXPECT_EQ(exact.last[p], double(c.values[p]));
    }
}

TEST_F(FcsListDataTest, FloatAndDoubleDecodeWithNotFiniteAsZeroAndRoundedIntegers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QList<float> values{2.5f, -3.7f, nan, inf, 1e10f, 0.49999997f};
    const std::vector<float> floats{2.5f, -3.7f, 0, 0, 1e10f, 0.49999997f};
    const std::vector<quint32> uints{3, 0, 0, 0, 4294967295u, 0};
    struct Case
    {
        const char* name;
        QByteArray type;
        QByteArray order;
        QByteArray data;
    };
    QByteArray swappedPairs = FcsFixture::FloatData({values}, false);
    for (int i = 0; i + 1 < swappedPairs.size(); i += 2)
        std::swap(swappedPairs[i], swappedPairs[i + 1]);
    QList<double> doubles;
    for (float v : values)
        doubles << double(v);
    const Case cases[] = {
        {"F big", "F", "4,3,2,1", FcsFixture::FloatData({values}, true)},
        {"F little", "F", "1,2,3,4", FcsFixture::FloatData({values}, false)},
        {"F word swapped", "F", "2,1,4,3", swappedPairs},
        {"D swapped on read", "D", "4,3,2,1", FcsFixture::DoubleData({doubles}, true)},
        {"D file order", "D", "1,2,3,4", FcsFixture::DoubleData({doubles}, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int bits = c.type == "D" ? 64 : 32;
        auto opened = Open(ListDataPlan(c.type, QList<int>(values.size(), bits), c.order, {}, c.data, 1));
        CFCSListData* data = opened->List();
        ASSERT_NE(data, nullptr);
        for (const bool asFloats : {true, false}) {
            const zvtest::ReadPass f = zvtest::ReadAllEvents(data, asFloats, !asFloats);
            const zvtest::ReadPass u = zvtest::ReadAllEvents(data, asFloats, asFloats);
            ASSERT_EQ(f.events, 1);
            ASSERT_EQ(u.events, 1);
            for (size_t p = 0; p < floats.size(); ++p) {
                EXPECT_EQ(float(f.last[p]), floats[p]) << asFloats << " p" << p;
                EXPECT_EQ(u.last[p], double(uints[p])) << asFloats << " p" << p;
            }
        }
    }
}

TEST_F(FcsListDataTest, BlocksFollowEventsPerBufferAndItsChanges)
{
    QList<QList<quint64>> events;
    for (quint64 e = 0; e < 10; ++e)
        events << QList<quint64>{e, 100 + e};
    auto opened = Open(ListDataPlan("I", {16, 16}, "1,2,3,4", {1024, 1024},
                                FcsFixture::IntegerData(events, {16, 16}, {1, 2}), 10),
                       nullptr, 4);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetDescription(), "Listmode data");
    EXPECT_TRUE(opened->dataSet.GetBoolProperty(CFCSDataSet::kDataCreatedKey));
    zvtest::ReadPass pass = zvtest::ReadAllEvents(data, false, false, true);
    EXPECT_EQ(pass.blockSizes, (std::vector<qint32>{4, 4, 2}));
    ASSERT_EQ(pass.rows.size(), 10u);
    EXPECT_EQ(pass.rows[9], (std::vector<double>{9, 109}));
    EXPECT_EQ(pass.sums, (std::vector<double>{45, 1045}));

    // The data set hands a new size to its DATA object.
    opened->dataSet.SetIntProperty(CFCSDataSet::kEventsPerBufferKey, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(data->GetEventsPerBlock(), 3);
    pass = zvtest::ReadAllEvents(data, true);
    EXPECT_EQ(pass.blockSizes, (std::vector<qint32>{3, 3, 3, 1}));
    EXPECT_EQ(pass.sums, (std::vector<double>{45, 1045}));

    // No events per block: nothing to read.
    data->SetEventsPerBlock(0);
    EXPECT_FALSE(data->ResetUIntRead(CFCSData::kFileDevice));
    EXPECT_FALSE(data->ResetFloatRead(CFCSData::kFileDevice));
}

// Every read pass fills the block the first one made; the other kind, reached after a pass of
// floats, holds the integers of that pass.
TEST_F(FcsListDataTest, LaterReadsReuseTheBlockOfTheFirst)
{
    QList<QList<float>> events;
    for (int e = 0; e < 10; ++e)
        events << QList<float>{float(e) + 0.5f, float(100 + e)};
    auto opened = Open(ListDataPlan("F", {32, 32}, "4,3,2,1", {1024, 1024}, FcsFixture::FloatData(events, true), 10),
                       nullptr, 4);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    zvtest::ReadPass pass = zvtest::ReadAllEvents(data, true);
    EXPECT_EQ(pass.blockSizes, (std::vector<qint32>{4, 4, 2}));
    const float* block = data->EnsureFloatBuffer()->GetValues();
    for (int again = 0; again < 2; ++again) {
        pass = zvtest::ReadAllEvents(data, true, false, true);
        EXPECT_EQ(data->EnsureFloatBuffer()->GetValues(), block) << "pass " << again;
        ASSERT_EQ(pass.rows.size(), 10u);
        EXPECT_EQ(pass.rows[9], (std::vector<double>{9.5, 109}));
    }
    // The integers of the last block, rounded half up.
    CUIntBuffer* uints = data->EnsureUIntBuffer();
    ASSERT_EQ(uints->GetUsedEvents(), 2);
    EXPECT_EQ(uints->GetRow(1)[0], 10u);
    EXPECT_EQ(uints->GetRow(1)[1], 109u);
    pass = zvtest::ReadAllEvents(data, false, false, true);
    EXPECT_EQ(pass.blockSizes, (std::vector<qint32>{4, 4, 2}));
    EXPECT_EQ(pass.rows[0], (std::vector<double>{1, 100}));
    EXPECT_EQ(data->EnsureFloatBuffer()->GetValues(), block);
}

// A new block size grows only the buffer that holds rows: the one a float read made without rows
// stays without until integers are asked for, and is then made whole from the floats.
TEST_F(FcsListDataTest, BuffersHoldMemoryOnlyForTheKindRead)
{
    QList<QList<float>> events;
    for (int e = 0; e < 10; ++e)
        events << QList<float>{float(e) + 0.5f, float(100 + e)};
    auto opened = Open(ListDataPlan("F", {32, 32}, "4,3,2,1", {1024, 1024}, FcsFixture::FloatData(events, true), 10),
                       nullptr, 4);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetBufferBytes(), 0);
    zvtest::ReadAllEvents(data, true);
    const qint64 floatBlock = 4 * 2 * qint64(sizeof(float)) + 4 * qint64(sizeof(float*));
    EXPECT_EQ(data->GetBufferBytes(), floatBlock);
    data->SetEventsPerBlock(8);
    EXPECT_EQ(data->GetBufferBytes(), 8 * 2 * qint64(sizeof(float)) + 8 * qint64(sizeof(float*)));

    const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, true, false, true);
    EXPECT_EQ(pass.blockSizes, (std::vector<qint32>{8, 2}));
    ASSERT_EQ(pass.rows.size(), 10u);
    EXPECT_EQ(pass.rows[9], (std::vector<double>{9.5, 109}));
    EXPECT_EQ(data->GetBufferBytes(), 8 * 2 * qint64(sizeof(float)) + 8 * qint64(sizeof(float*)));
    CUIntBuffer* uints = data->EnsureUIntBuffer();
    ASSERT_EQ(uints->GetUsedEvents(), 2);
    EXPECT_EQ(uints->GetRow(1)[1], 109u);
}

TEST_F(FcsListDataTest, DataCutInTheMiddleOfAnEventDeliversTheWholeEventsAndWarns)
{
    QList<QList<quint64>> events;
    for (quint64 e = 0; e < 10; ++e)
        events << QList<quint64>{e + 1, 2 * e};
    FcsDataSetPlan plan = ListDataPlan("I", {16, 16}, "1,2,3,4", {1024, 1024},
                                   FcsFixture::IntegerData(events, {16, 16}, {1, 2}), 10);
    plan.crc = FcsDataSetPlan::Crc::None;
    FcsFixture::Build(plan, &layout);
    // The file ends two bytes into the eighth event.
    const QByteArray cut = FcsFixture::Build(plan).left(int(layout.data.start + 7 * 4 + 2));
    auto opened = Open(plan, &cut, 4);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, false, false, true);
    EXPECT_EQ(pass.events, 7);
    EXPECT_EQ(pass.blockSizes, (std::vector<qint32>{4, 3}));
    EXPECT_EQ(pass.last, (std::vector<double>{7, 12}));
    const CFCSKeywords* text = opened->dataSet.GetTextKeywords();
    EXPECT_EQ(text->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
    EXPECT_EQ(text->GetKeywordValue("FCS_READ_WARNING"), "Truncated data detected, missing 3 events");
    EXPECT_EQ(data->GetTotalEvents(), 7);
    EXPECT_EQ(data->GetDataSize(), 7 * 4);
    EXPECT_EQ(data->GetDataLength(), 7 * 4 + 2);

    // A stray byte after the last whole event is no truncation.
    CFCSListData stray(&opened->file, quint64(layout.data.start), 7 * 4 + 1, opened->dataSet.GetParameters(), 4);
    EXPECT_EQ(zvtest::ReadAllEvents(&stray, false).events, 7);
    EXPECT_EQ(stray.GetTotalEvents(), 7);
}

TEST_F(FcsListDataTest, OffsetsPromisingMoreThanTheFileHoldsCostNoMemory)
{
    // Ten events of 16 bytes, but offsets and $TOT that claim four thousand million bytes.
    QList<QList<quint64>> events;
    for (quint64 e = 0; e < 10; ++e)
        events << QList<quint64>{e, e, e, e};
    FcsDataSetPlan plan = ListDataPlan("I", {32, 32, 32, 32}, "1,2,3,4", {1024, 1024, 1024, 1024},
                                   FcsFixture::IntegerData(events, {32, 32, 32, 32}, {1, 2, 3, 4}), 250000000);
    plan.headerDataZero = true;
    plan.crc = FcsDataSetPlan::Crc::None;
    plan.keywords.prepend({"$ENDDATA", "4000000000"});
    auto opened = Open(plan, nullptr, 300000);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    const qint64 promised = data->GetTotalEvents();
    EXPECT_EQ(promised, (4000000000LL - layout.data.start + 1) / 16);
    const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, false);
    EXPECT_EQ(pass.events, 10);
    EXPECT_LE(data->GetRawBlock()->GetCapacity(), opened->file.size() - layout.data.start);
    EXPECT_LE(data->EnsureUIntBuffer()->GetValueCapacity(), 11 * 4);
    EXPECT_LE(data->EnsureFloatBuffer()->GetValueCapacity(), 11 * 4);
    EXPECT_EQ(opened->dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING"),
              QStringLiteral("Truncated data detected, missing %1 events").arg(promised - 10));

    // A block that would not fit a 32-bit read is cut to the byte budget, and reads the same.
    EXPECT_EQ(zvtest::ThrownCode([&] { data->SetEventsPerBlock(200000000); }), std::nullopt);
    EXPECT_EQ(data->GetEventsPerBlock(), 200000000);
    EXPECT_EQ(data->GetBlockEvents(), qint32(CFCSListData::kBlockByteBudget / 16));
    EXPECT_LE(data->GetBlockSize(), CFCSListData::kBlockByteBudget);
    EXPECT_EQ(zvtest::ReadAllEvents(data, false).events, 10);
    EXPECT_LE(data->EnsureUIntBuffer()->GetValueCapacity(), 11 * 4);
}

TEST_F(FcsListDataTest, DataObjectFollowsTheDataMode)
{
    auto opened = Open(ListDataPlan("I", {16}, "1,2,3,4", {1024}, ListBytes({1, 0}), 1));
    CFCSDataSet& dataSet = opened->dataSet;
    dataSet.GetParameters()->SetIntProperty(CAllFCSParameters::kDataModeKey, 4, CPropertyManager::kSilent);
    EXPECT_EQ(zvtest::ThrownCode([&] { dataSet.GetData(); }), CErrorCodes::IllegalModeValue);
    EXPECT_FALSE(dataSet.GetBoolProperty(CFCSDataSet::kDataCreatedKey));

    // Histogram modes make the histogram objects; without a device they read nothing.
    for (const auto& [mode, className] : {std::pair{1, "CFCS1PData"}, std::pair{2, "CFCS2PData"}}) {
        SCOPED_TRACE(className);
        dataSet.GetParameters()->SetIntProperty(CAllFCSParameters::kDataModeKey, mode, CPropertyManager::kSilent);
        CFCSData* made = nullptr;
        ASSERT_FALSE(zvtest::ThrownCode([&] { made = dataSet.CreateData(nullptr); }).has_value());
        EXPECT_EQ(made->GetClassName(), className);
        EXPECT_EQ(dataSet.GetChild(QStringLiteral("FCSData")), made);
        EXPECT_TRUE(dataSet.GetBoolProperty(CFCSDataSet::kDataCreatedKey));
        EXPECT_TRUE(made->IsDataLoaded());  // the count array is prepared at once
        if (auto* one = dynamic_cast<CFCS1PData*>(made)) {
            EXPECT_FALSE(one->IsLoaded());
            EXPECT_EQ(one->GetChannels(), 1024);
            EXPECT_EQ(one->GetCounts()[1023], 0u);
        } else {
            EXPECT_FALSE(dynamic_cast<CFCS2PData*>(made)->IsLoaded());
        }
        dataSet.Reset();
    }
}

// --- Writing --------------------------------------------------------------------------------------

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ListRoundTripCase
{
    const char* name;
    QByteArray type;
    QList<int> bits;
    QByteArray order;
    QByteArray data;  // within the ranges, so that decoding changes nothing
    int events;
};

TEST_F(FcsListDataTest, LoadedDataIsWrittenBackBitExactForEveryType)
{
    const ListRoundTripCase cases[] = {
        {"I mixed big", "I", {8, 16, 24, 32}, "4,3,2,1",
         FcsFixture::IntegerData({{1, 2, 3, 4}, {255, 65535, 16777215, 4294967295u}, {9, 300, 70000, 5000000}},
                                 {8, 16, 24, 32}, {4, 3, 2, 1}),
         3},
        {"I 16 word swapped", "I", {16, 16}, "2,1,4,3", ListBytes({1, 2, 3, 4, 5, 6, 7, 8}), 2},
        {"I 24 word swapped", "I", {24}, "2,1,4,3", ListBytes({1, 2, 3, 4, 5, 6}), 2},
        {"I 32 little", "I", {32}, "1,2,3,4", ListBytes({1, 2, 3, 4, 5, 6, 7, 8}), 2},
        {"F big", "F", {32, 32}, "4,3,2,1", FcsFixture::FloatData({{1.5f, -2.25f}, {1e-30f, 3e30f}}, true), 2},
        {"F little", "F", {32}, "1,2,3,4", FcsFixture::FloatData({{0.1f}, {-7.0f}}, false), 2},
        {"D swapped", "D", {64, 64}, "4,3,2,1", FcsFixture::DoubleData({{0.5, -1024.25}}, true), 1},
        {"D little", "D", {64}, "1,2,3,4", FcsFixture::DoubleData({{3.0}, {-0.125}}, false), 2},
    };
    for (const ListRoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = Open(ListDataPlan(c.type, c.bits, c.order, QList<double>(c.bits.size(), 4294967296.0), c.data,
                                    c.events),
                           nullptr, 1);
        CFCSListData* data = opened->List();
        ASSERT_NE(data, nullptr);
        // The write orders come from the $BYTEORD the dictionary writes.
        opened->dataSet.GetParameters()->WriteByteOrders(&opened->dictionary);
        data->LoadData();
        ASSERT_TRUE(data->IsDataLoaded());
        EXPECT_EQ(data->AreTempRowsIntegers(), c.type == "I");
        EXPECT_EQ(data->GetDataSize(), c.data.size());

        const QString path = dir.filePath(QStringLiteral("out%1.fcs").arg(++files));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(5, 'H'));
        quint16 crc = 0;
        data->SetDataLength(data->GetDataSize());
        data->WriteDataSegment(&out, 5, &crc);
        out.close();
        EXPECT_EQ(FileBytes(path), QByteArray(5, 'H') + c.data);
        EXPECT_EQ(crc, FcsFixture::Crc16(c.data));
        EXPECT_EQ(data->GetEventsWritten(), c.events);
    }
}

TEST_F(FcsListDataTest, NewEventsGoThroughTheTemporaryFileIntoTheDataType)
{
    // Integer and float data sets of two 16- or 32-bit parameters, written from float blocks.
    struct Case
    {
        QByteArray type;
        int bits;
        QByteArray expected;
    };
    const Case cases[] = {
        // Integers are written as they are: 70000 keeps its two low bytes.
        {"I", 16, FcsFixture::IntegerData({{3, 0}, {7, 70000 & 0xFFFF}, {1, 2}}, {16, 16}, {2, 1})},
        {"F", 32, FcsFixture::FloatData({{2.5f, -1.0f}, {7.0f, 70000.0f}, {1.0f, 2.0f}}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        // The parameter list of a data set read from a file; the DATA object is a new one for
        // an empty DATA, which is complete with the first block.
        auto opened = Open(ListDataPlan(c.type, {c.bits, c.bits}, "4,3,2,1", {65536, 65536},
                                    QByteArray(2 * c.bits / 8, 0), 1));
        opened->dataSet.GetParameters()->WriteByteOrders(&opened->dictionary);
        auto made = std::make_unique<CFCSListData>(nullptr, 0, 0, opened->dataSet.GetParameters(), 300000);
        CFCSListData* data = made.get();
        EXPECT_EQ(data->GetDataSize(), 0);

        CFloatBuffer block(2, 2);
        ASSERT_TRUE(data->BeginFloatWrite(&block));
        const QString temp = data->GetTempFileName();
        ASSERT_TRUE(QFile::exists(temp));
        // Only the user may read or write the temporary file.
        EXPECT_EQ(QFile::permissions(temp) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                  QFileDevice::Permissions());
        const float rows[3][2] = {{2.5f, -1.0f}, {7.0f, 70000.0f}, {1.0f, 2.0f}};
        quint16 crc = 0;
        std::memcpy(block.GetRow(0), rows[0], sizeof rows[0]);
        std::memcpy(block.GetRow(1), rows[1], sizeof rows[1]);
        block.SetUsedEvents(2);
        data->WriteFloatBlock(&block, &crc);
        EXPECT_TRUE(data->IsDataLoaded());
        std::memcpy(block.GetRow(0), rows[2], sizeof rows[2]);
        block.SetUsedEvents(1);
        data->WriteFloatBlock(&block, &crc);
        EXPECT_EQ(data->GetTotalEvents(), 3);
        EXPECT_EQ(data->GetTempRowsWritten(), 3);
        EXPECT_EQ(data->GetDataSize(), 3 * 2 * (c.bits / 8));
        EXPECT_EQ(crc, FcsFixture::Crc16(reinterpret_cast<const char*>(rows), sizeof rows));

        // Float rows of integer data are rounded into the integers.
        const QString path = dir.filePath(QStringLiteral("new%1.fcs").arg(++files));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        data->SetDataLength(data->GetDataSize());
        data->WriteDataSegment(&out, 0, nullptr);
        out.close();
        EXPECT_EQ(FileBytes(path), c.expected);

        // A block of the wrong width is refused.
        CFloatBuffer wide(2, 3);
        wide.SetUsedEvents(1);
        EXPECT_EQ(zvtest::ThrownCode([&] { data->WriteFloatBlock(&wide, nullptr); }), CErrorCodes::DataWriteError);
        EXPECT_EQ(data->GetTempRowsWritten(), 3);

        // Destroying the DATA object deletes its temporary file.
        made.reset();
        EXPECT_FALSE(QFile::exists(temp));
    }
}

TEST_F(FcsListDataTest, PrepareForWriteCopiesTheDataBytesUnchanged)
{
    // Values above the range would change if decoded: a raw copy keeps them.
    const QByteArray bytes = FcsFixture::IntegerData({{4000, 1}, {2, 65535}}, {16, 16}, {2, 1});
    auto opened = Open(ListDataPlan("I", {16, 16}, "4,3,2,1", {1024, 1024}, bytes, 2), nullptr, 1);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    data->PrepareForWrite();
    ASSERT_NE(data->GetTempFile(), nullptr);
    EXPECT_FALSE(data->IsDataLoaded());
    EXPECT_EQ(FileBytes(data->GetTempFileName()), bytes);

    // Written over the file it was read from, at another offset; a device open only for reading
    // is reopened for writing without losing the bytes before the DATA.
    QFile& same = opened->file;
    const QByteArray before = FileBytes(same.fileName());
    same.close();
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    quint16 crc = 0;
    data->WriteDataSegment(&same, 3, &crc);
    same.close();
    const QByteArray after = FileBytes(same.fileName());
    EXPECT_EQ(after.left(3), before.left(3));
    EXPECT_EQ(after.mid(3, bytes.size()), bytes);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(crc, FcsFixture::Crc16(bytes));

    // Nothing to write: no DATA, no temporary file.
    CFCSListData empty(nullptr, 0, 0, opened->dataSet.GetParameters(), 10);
    EXPECT_FALSE(empty.StartRead(CFCSData::kFileDevice));
    QFile out(dir.filePath("empty.fcs"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    empty.WriteDataSegment(&out, 0, nullptr);
    out.close();
    EXPECT_EQ(out.size(), 0);
    EXPECT_EQ(zvtest::ThrownCode([&] { empty.WriteFloatBlock(nullptr, nullptr); }), CErrorCodes::CannotBeOpened);
    EXPECT_EQ(zvtest::ThrownCode([&] { empty.WriteDataSegment(nullptr, 0, nullptr); }), CErrorCodes::CannotBeWritten);
}

}  // namespace
