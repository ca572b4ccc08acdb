// Blocks of list-mode DATA that span several read pieces: every event lands in its own row of its
// own block whatever the piece and block boundaries, for every data type, also when the file ends
// inside the last piece, and the raw block holds no more than one piece.  New events written into
// DATA come out byte for byte across the pieces and mapping windows of the write.
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FailingWrites.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QtEndian>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

namespace {

// A data type and its parameters' widths; the values of event e are Value(e, p).
struct TypeCase
{
    const char* name;
    QByteArray type;
    QList<int> bits;
    QByteArray order;
};

const TypeCase kTypes[] = {
    // 10 bytes per event: the piece is not a power of two of bytes.
    {"I 8/16/24/32 big", "I", {8, 16, 24, 32}, "4,3,2,1"},
    // 4 bytes per event: the piece is exactly a power of two of bytes.
    {"I 16/16 little", "I", {16, 16}, "1,2,3,4"},
    {"F big, 12 bytes per event", "F", {32, 32, 32}, "4,3,2,1"},
    {"D little, 24 bytes per event", "D", {64, 64, 64}, "1,2,3,4"},
};

qint32 BytesPerEvent(const TypeCase& t)
{
    qint32 bytes = 0;
    for (int b : t.bits)
        bytes += b / 8;
    return bytes;
}

qint64 PieceEvents(const TypeCase& t)
{
    return std::max<qint64>(CFCSListData::kReadPieceBytes / BytesPerEvent(t), 1);
}

// Whole numbers that fit every width (and a float exactly), different per event and parameter.
quint64 Value(qint64 e, int p, int bits)
{
    const quint64 v = quint64(e) * 7 + quint64(p) * 1000003;
    return bits >= 24 ? v % 16777216 : v % (quint64(1) << bits);
}

QByteArray Data(const TypeCase& t, qint64 events)
{
    QList<QList<quint64>> integers;
    QList<QList<float>> floats;
    QList<QList<double>> doubles;
    for (qint64 e = 0; e < events; ++e) {
        QList<quint64> row;
        for (int p = 0; p < t.bits.size(); ++p)
            row << Value(e, p, t.bits[p]);
        if (t.type == "I") {
            integers << row;
        } else if (t.type == "F") {
            floats << QList<float>(row.begin(), row.end());
        } else {
            doubles << QList<double>(row.begin(), row.end());
        }
    }
    const bool big = t.order == "4,3,2,1";
    if (t.type == "F")
        return FcsFixture::FloatData(floats, big);
    if (t.type == "D")
        return FcsFixture::DoubleData(doubles, big);
    QList<int> order;
    for (const QByteArray& n : t.order.split(','))
        order << n.toInt();
    return FcsFixture::IntegerData(integers, t.bits, order);
}

FcsDataSetPlan Plan(const TypeCase& t, qint64 events)
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(int(t.bits.size()), events, t.type, t.bits, t.order);
    // Ranges that keep every value of the width as it is.
    for (int p = 0; p < t.bits.size(); ++p)
        for (auto& keyword : plan.keywords)
            if (keyword.first == "$P" + QByteArray::number(p + 1) + "R")
                keyword.second = QByteArray::number(quint64(1) << std::min(t.bits[p], 32));
    plan.data = Data(t, events);
    plan.crc = FcsDataSetPlan::Crc::None;
    return plan;
}

// The used events of every call of a read pass, with the first event whose values are not the
// ones written (-1 when all are).
struct Pass
{
    std::vector<qint32> blockSizes;
    qint64 events = 0;
    qint64 firstWrong = -1;
};

Pass ReadPass(CFCSListData* data, const TypeCase& t, bool floats, bool other, qint32 source = CFCSData::kFileDevice)
{
    Pass pass;
    if (!(floats ? data->ResetFloatRead(source) : data->ResetUIntRead(source)))
        return pass;
    bool more = true;
    while (more) {
        more = floats ? data->ReadNextFloatBuffer() : data->ReadNextUIntBuffer();
        const bool takeFloats = floats != other;
        CFloatBuffer* f = takeFloats ? data->EnsureFloatBuffer() : nullptr;
        CUIntBuffer* u = takeFloats ? nullptr : data->EnsureUIntBuffer();
        const qint32 used = takeFloats ? f->GetUsedEvents() : u->GetUsedEvents();
        pass.blockSizes.push_back(used);
        for (qint32 row = 0; row < used && pass.firstWrong < 0; ++row)
            for (int p = 0; p < t.bits.size(); ++p) {
                const double expected = double(Value(pass.events + row, p, t.bits[p]));
                const double got = takeFloats ? double(f->GetRow(row)[p]) : double(u->GetRow(row)[p]);
                if (got != expected) {
                    pass.firstWrong = pass.events + row;
                    break;
                }
            }
        pass.events += used;
    }
    return pass;
}

// The used events of the calls of a pass over events of which delivered are really there: whole
// blocks, then the rest; a pass that ran short of the promised events learns it from one more
// call when the last whole event ends a block.
std::vector<qint32> ExpectedBlocks(qint64 delivered, qint64 perBlock, bool cut)
{
    std::vector<qint32> sizes;
    for (qint64 at = 0; at < delivered; at += perBlock)
        sizes.push_back(qint32(std::min(perBlock, delivered - at)));
    if (cut && delivered % perBlock == 0)
        sizes.push_back(0);
    return sizes;
}

class FcsListDataPiecesTest : public ::testing::Test
{
protected:
    std::unique_ptr<zvtest::OpenedFcs> Open(const QByteArray& bytes, qint32 eventsPerBuffer)
    {
        return OpenFile(Write(bytes), eventsPerBuffer);
    }

    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("pieces%1.fcs").arg(++files));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        return path;
    }

    std::unique_ptr<zvtest::OpenedFcs> OpenFile(const QString& path, qint32 eventsPerBuffer)
    {
        auto opened = std::make_unique<zvtest::OpenedFcs>(path);
        EXPECT_TRUE(opened->file.open(QIODevice::ReadOnly));
        opened->dataSet.SetIntProperty(CFCSDataSet::kEventsPerBufferKey, eventsPerBuffer, CPropertyManager::kSilent);
        EXPECT_TRUE(opened->dataSet.Read(&opened->file, &opened->dictionary, 0));
        return opened;
    }

    QTemporaryDir dir;
    int files = 0;
};

TEST_F(FcsListDataPiecesTest, BlocksSpanningSeveralPiecesDeliverEveryEventInItsRow)
{
    for (const TypeCase& t : kTypes) {
        const qint64 piece = PieceEvents(t);
        const qint64 total = 4 * piece + 77;
        zvtest::FcsDataSetLayout layout;
        const QByteArray file = FcsFixture::Build(Plan(t, total), &layout);
        // Blocks of several pieces and a part, of exactly one piece, of one piece and one event,
        // and of less than a piece.
        for (const qint64 perBlock : {2 * piece + 123, piece, piece + 1, qint64(1000)}) {
            SCOPED_TRACE(std::string(t.name) + ", events per block " + std::to_string(perBlock));
            auto opened = Open(file, qint32(perBlock));
            CFCSListData* data = opened->List();
            ASSERT_NE(data, nullptr);
            ASSERT_EQ(data->GetTotalEvents(), total);
            // Each kind asked for, its values taken from that kind's buffer and from the other's.
            for (const bool floats : {false, true})
                for (const bool other : {false, true}) {
                    const Pass pass = ReadPass(data, t, floats, other);
                    EXPECT_EQ(pass.events, total) << floats << other;
                    EXPECT_EQ(pass.firstWrong, -1) << floats << other;
                    EXPECT_EQ(pass.blockSizes, ExpectedBlocks(total, perBlock, false)) << floats << other;
                }
            // The raw block holds one piece, not the block.
            EXPECT_LE(data->GetRawBlock()->GetCapacity(), CFCSListData::kReadPieceBytes);
            EXPECT_EQ(opened->dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "OK");

            // The load decodes through the same pieces; the temporary file then reads the same.
            data->LoadData();
            ASSERT_TRUE(data->IsDataLoaded());
            const Pass temp = ReadPass(data, t, t.type != "I", false, CFCSData::kTempFile);
            EXPECT_EQ(temp.events, total);
            EXPECT_EQ(temp.firstWrong, -1);
            EXPECT_EQ(temp.blockSizes, ExpectedBlocks(total, perBlock, false));
        }
    }
}

TEST_F(FcsListDataPiecesTest, FileCutInsideTheLastPieceDeliversTheWholeEventsAndWarns)
{
    for (const TypeCase& t : kTypes) {
        const qint64 piece = PieceEvents(t);
        const qint64 total = 4 * piece + 77;
        const qint32 stride = BytesPerEvent(t);
        zvtest::FcsDataSetLayout layout;
        const QByteArray file = FcsFixture::Build(Plan(t, total), &layout);
        struct Cut
        {
            const char* name;
            qint64 events;   // whole events before the cut
            qint64 partial;  // bytes of the next event still there
        };
        const Cut cuts[] = {
            {"inside an event of the third piece", 2 * piece + 500, stride / 2},
            {"one byte into the fourth piece", 3 * piece, 1},
            {"at the end of the third piece", 3 * piece, 0},
            {"one byte before the last event ends", total - 1, stride - 1},
        };
        for (const Cut& cut : cuts)
            for (const qint64 perBlock : {2 * piece + 123, piece}) {
                SCOPED_TRACE(std::string(t.name) + ", cut " + cut.name + ", events per block " +
                             std::to_string(perBlock));
                auto opened = Open(file.left(qsizetype(layout.data.start + cut.events * stride + cut.partial)),
                                   qint32(perBlock));
                CFCSListData* data = opened->List();
                ASSERT_NE(data, nullptr);
                const Pass pass = ReadPass(data, t, t.type != "I", false);
                EXPECT_EQ(pass.events, cut.events);
                EXPECT_EQ(pass.firstWrong, -1);
                EXPECT_EQ(pass.blockSizes, ExpectedBlocks(cut.events, perBlock, true));
                EXPECT_EQ(data->GetTotalEvents(), cut.events);
                const CFCSKeywords* text = opened->dataSet.GetTextKeywords();
                EXPECT_EQ(text->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
                EXPECT_EQ(text->GetKeywordValue("FCS_READ_WARNING"),
                          QStringLiteral("Truncated data detected, missing %1 events").arg(total - cut.events));
                // A second pass, of the other kind, reads the same events and no more missing ones;
                // the bytes of a part event are still read, after the last block if it is whole.
                const Pass again = ReadPass(data, t, t.type == "I", true);
                EXPECT_EQ(again.events, cut.events);
                EXPECT_EQ(again.firstWrong, -1);
                EXPECT_EQ(again.blockSizes, ExpectedBlocks(cut.events, perBlock, cut.partial > 0));
            }
    }
}

// Every block of a pass as it left the buffers, bit for bit: the used events and the values of
// the kind asked for and of the other kind, with the read warning at the end.
struct Bits
{
    std::vector<qint32> blockSizes;
    std::vector<QByteArray> values;
    QString warning;
    qint64 totalEvents = 0;
};

Bits ReadBits(zvtest::OpenedFcs& opened, bool floats, qint32 workers)
{
    Bits bits;
    CFCSListData* data = opened.List();
    data->SetDecodeWorkers(workers);
    if (!(floats ? data->ResetFloatRead(CFCSData::kFileDevice) : data->ResetUIntRead(CFCSData::kFileDevice)))
        return bits;
    bool more = true;
    while (more) {
        more = floats ? data->ReadNextFloatBuffer() : data->ReadNextUIntBuffer();
        const CFloatBuffer* f = data->EnsureFloatBuffer();
        const CUIntBuffer* u = data->EnsureUIntBuffer();
        bits.blockSizes.push_back(floats ? f->GetUsedEvents() : u->GetUsedEvents());
        bits.values.emplace_back(reinterpret_cast<const char*>(f->GetValues()),
                                 qsizetype(f->GetUsedEvents()) * f->GetParameters() * qsizetype(sizeof(float)));
        bits.values.emplace_back(reinterpret_cast<const char*>(u->GetValues()),
                                 qsizetype(u->GetUsedEvents()) * u->GetParameters() * qsizetype(sizeof(quint32)));
    }
    bits.warning = opened.dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING");
    bits.totalEvents = data->GetTotalEvents();
    return bits;
}

TEST_F(FcsListDataPiecesTest, DecodeWorkersGiveTheRowsOfOneThreadBitForBit)
{
    // Blocks of many pieces: on three workers a block is several stages, read while the one
    // before is decoded; on eight the stages are larger than some blocks.  The file is read
    // whole and cut inside an event of a later stage, and in the first piece of a stage.
    for (const TypeCase& t : kTypes) {
        const qint64 piece = PieceEvents(t);
        const qint64 total = 19 * piece + 77;
        const qint32 stride = BytesPerEvent(t);
        zvtest::FcsDataSetLayout layout;
        const QByteArray file = FcsFixture::Build(Plan(t, total), &layout);
        struct Cut
        {
            const char* name;
            qint64 events;
            qint64 partial;
        };
        const Cut cuts[] = {
            {"whole", total, 0},
            {"inside an event of the fifth piece", 4 * piece + 500, stride / 2},
            {"one byte into the seventh piece", 6 * piece, 1},
        };
        for (const Cut& cut : cuts) {
            const QString path = Write(file.left(qsizetype(layout.data.start + cut.events * stride + cut.partial)));
            for (const qint64 perBlock : {total, 7 * piece + 5, piece + 1}) {
                SCOPED_TRACE(std::string(t.name) + ", " + cut.name + ", events per block " +
                             std::to_string(perBlock));
                for (const bool floats : {false, true}) {
                    auto one = OpenFile(path, qint32(perBlock));
                    ASSERT_NE(one->List(), nullptr);
                    const Bits reference = ReadBits(*one, floats, 1);
                    // The reference itself holds the events written.
                    const Pass check = ReadPass(OpenFile(path, qint32(perBlock))->List(), t, floats, false);
                    EXPECT_EQ(check.firstWrong, -1);
                    EXPECT_EQ(check.events, cut.events);
                    EXPECT_EQ(reference.blockSizes, check.blockSizes);
                    for (const qint32 workers : {3, 8}) {
                        auto opened = OpenFile(path, qint32(perBlock));
                        const Bits got = ReadBits(*opened, floats, workers);
                        EXPECT_EQ(got.blockSizes, reference.blockSizes) << workers << floats;
                        EXPECT_TRUE(got.values == reference.values) << workers << floats;
                        EXPECT_EQ(got.warning, reference.warning) << workers << floats;
                        EXPECT_EQ(got.totalEvents, cut.events) << workers << floats;
                        // Two stages of one piece per worker at most.
                        EXPECT_LE(opened->List()->GetRawBlock()->GetCapacity(),
                                  workers * piece * stride) << workers;
                        // A second pass of the same data set reads the same again.
                        const Bits again = ReadBits(*opened, floats, workers);
                        EXPECT_EQ(again.blockSizes, reference.blockSizes) << workers << floats;
                        EXPECT_TRUE(again.values == reference.values) << workers << floats;
                    }
                }
            }
        }
    }
}

TEST_F(FcsListDataPiecesTest, RawCopyOfManyPiecesIsUnchangedWhateverTheBlockSize)
{
    // More DATA than one piece of the copy, at an odd offset.
    const TypeCase& t = kTypes[0];
    const qint64 total = 300001;
    zvtest::FcsDataSetLayout layout;
    const FcsDataSetPlan plan = Plan(t, total);
    const QByteArray file = FcsFixture::Build(plan, &layout);
    for (const qint32 perBlock : {300000, 7, 0}) {
        SCOPED_TRACE(perBlock);
        auto opened = Open(file, perBlock);
        CFCSListData* data = opened->List();
        ASSERT_NE(data, nullptr);
        data->PrepareForWrite();
        ASSERT_NE(data->GetTempFile(), nullptr);
        QFile temp(data->GetTempFileName());
        ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
        EXPECT_TRUE(temp.readAll() == plan.data);
        temp.close();

        QFile out(dir.filePath(QStringLiteral("copy%1.fcs").arg(++files)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        quint16 crc = 0;
        data->WriteDataSegment(&out, 3, &crc);
        out.close();
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_TRUE(out.readAll().mid(3) == plan.data);
        EXPECT_EQ(crc, FcsFixture::Crc16(plan.data));
    }

    // A file that ends inside its DATA: the copy holds the bytes that are there and the DATA is
    // as long as they are, so the write after it is no longer than what was copied.
    const qint64 kept = 123457;
    auto opened = Open(file.left(layout.data.start + kept), 7);
    CFCSListData* data = opened->List();
    ASSERT_NE(data, nullptr);
    data->PrepareForWrite();
    ASSERT_NE(data->GetTempFile(), nullptr);
    EXPECT_EQ(zvtest::FileBytes(data->GetTempFileName()), plan.data.left(kept));
    EXPECT_EQ(data->GetDataLength(), kept);
    QFile out(dir.filePath(QStringLiteral("cut.fcs")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    quint16 crc = 0;
    data->WriteDataSegment(&out, 0, &crc);
    out.close();
    EXPECT_EQ(zvtest::FileBytes(out.fileName()), plan.data.left(kept));
    EXPECT_EQ(crc, FcsFixture::Crc16(plan.data.left(kept)));
}

TEST_F(FcsListDataPiecesTest, NewEventsAreWrittenByteForByteAcrossWritePiecesAndWindows)
{
    // Three parameters: 12 bytes per event, so pieces and windows end inside events.  Float rows
    // of little-endian floats are the DATA as the temporary file holds it; big-endian floats and
    // integers are encoded from the rows.
    const TypeCase cases[] = {
        {"F little", "F", {32, 32, 32}, "1,2,3,4"},
        {"F big", "F", {32, 32, 32}, "4,3,2,1"},
        {"I 32 little", "I", {32, 32, 32}, "1,2,3,4"},
    };
    const qint64 stride = 12;
    const qint64 total = CFCSListData::kWriteWindowBytes / stride + CFCSListData::kWritePieceBytes / stride + 777;
    const qint32 blockEvents = 100000;
    for (const TypeCase& t : cases) {
        SCOPED_TRACE(t.name);
        // The parameter list of a data set read from a file, with the write byte orders of its
        // $BYTEORD.
        auto opened = Open(FcsFixture::Build(Plan(t, 1)), 300000);
        opened->dataSet.GetParameters()->WriteByteOrders(&opened->dictionary);
        CFCSListData data(nullptr, 0, 0, opened->dataSet.GetParameters(), 300000);
        CFloatBuffer block(blockEvents, 3);
        ASSERT_TRUE(data.BeginFloatWrite(&block));
        QByteArray expected(qsizetype(total * stride), Qt::Uninitialized);
        uchar* out = reinterpret_cast<uchar*>(expected.data());
        for (qint64 first = 0; first < total; first += blockEvents) {
            const qint32 used = qint32(std::min<qint64>(blockEvents, total - first));
            for (qint32 e = 0; e < used; ++e)
                for (int p = 0; p < 3; ++p) {
                    const quint64 value = Value(first + e, p, 32);
                    block.GetRow(e)[p] = float(value);
                    uchar* at = out + ((first + e) * 3 + p) * 4;
                    if (t.type == "I")
                        qToLittleEndian(quint32(value), at);
                    else if (t.order == "1,2,3,4")
                        qToLittleEndian(float(value), at);
                    else
                        qToBigEndian(float(value), at);
                }
            block.SetUsedEvents(used);
            data.WriteFloatBlock(&block, nullptr);
        }
        ASSERT_EQ(data.GetTotalEvents(), total);

        // At an offset that is no multiple of a page, behind bytes that stay.
        QFile file(dir.filePath(QStringLiteral("new%1.fcs").arg(++files)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("HEAD");
        data.SetDataLength(data.GetDataSize());
        quint16 crc = 0;
        data.WriteDataSegment(&file, 4, &crc);
        file.close();
        const QByteArray written = zvtest::FileBytes(file.fileName());
        EXPECT_TRUE(written == "HEAD" + expected);
        EXPECT_EQ(crc, FcsFixture::Crc16(expected));
        EXPECT_EQ(data.GetEventsWritten(), total);

        // A temporary file that lost rows fails the write instead of leaving DATA short.
        ASSERT_TRUE(QFile::resize(data.GetTempFileName(), total * stride - 5));
        QFile again(dir.filePath(QStringLiteral("short%1.fcs").arg(files)));
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        EXPECT_EQ(zvtest::ThrownCode([&] { data.WriteDataSegment(&again, 0, nullptr); }), CErrorCodes::DataReadError);
    }
}

}  // namespace
