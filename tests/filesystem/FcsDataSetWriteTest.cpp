// The write road of a data set: where every byte of a written data set lies, data sets written and
// read back through the read road, chains of data sets, the failures of a write, and saves that
// replace a user's file.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/CFCSSaveFile.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FailingWrites.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using zvtest::OpenedFcs;

// Writes the data sets as the list of a file does: each one prepared, the last knowing that it is
// last, then each written at the previous one's offset plus its $NEXTDATA.  Answers the offsets.
std::vector<qint64> WriteDataSets(const std::vector<CFCSDataSet*>& dataSets, CCytometerDictionary* dictionary,
                                  QIODevice* device)
{
    for (size_t i = 0; i < dataSets.size(); ++i)
        dataSets[i]->WriteDataSet(i + 1 == dataSets.size(), dictionary);
    std::vector<qint64> offsets;
    qint64 offset = 0;
    for (CFCSDataSet* dataSet : dataSets) {
        offsets.push_back(offset);
        dataSet->WriteToDevice(device, offset);
        offset += dataSet->GetNextDataOffset();
    }
    return offsets;
}

// The data sets of a written file read back along their $NEXTDATA chain.
struct ReadBack
{
    explicit ReadBack(const QByteArray& bytes) : ReadBack() { SetBytes(bytes); }
    ReadBack() = default;
    void SetBytes(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        qint64 offset = 0;
        do {
            auto dataSet = std::make_unique<CFCSDataSet>(qint32(dataSets.size()));
            bool read = false;
            const std::optional<int> code = zvtest::ThrownCode([&] { read = dataSet->Read(&buffer, &dictionary, offset); });
            EXPECT_FALSE(code.has_value()) << "read-back error " << code.value_or(0) << " at " << offset;
            if (code || !read)
                return;
            offsets.push_back(offset);
            offset += dataSet->GetNextDataSetOffset();
            const bool last = dataSet->GetNextDataSetOffset() == 0;
            dataSets.push_back(std::move(dataSet));
            if (last)
                return;
        } while (dataSets.size() < 100);
    }
    CFCSListData* List(size_t i) { return dynamic_cast<CFCSListData*>(dataSets.at(i)->GetData()); }

    QBuffer buffer;
    CCytometerDictionary dictionary;
    std::vector<std::unique_ptr<CFCSDataSet>> dataSets;
    std::vector<qint64> offsets;
};

QString Keyword(const CFCSDataSet& dataSet, const QString& name)
{
    return dataSet.GetTextKeywords()->GetKeywordValue(name, QStringLiteral("<absent>"));
}

// HEADER field k of the data set at the offset (0/1 TEXT, 2/3 DATA, 4/5 ANALYSIS, 6... OTHER).
qint64 HeaderField(const QByteArray& bytes, qint64 offset, int k)
{
    return bytes.mid(offset + 10 + 8 * k, 8).trimmed().toLongLong();
}

QByteArray CrcField(const QByteArray& bytesBefore)
{
    return QByteArray::number(FcsFixture::Crc16(bytesBefore)).rightJustified(8, '0');
}

// List-mode events of the given widths with pseudo-random values below the range.
QList<QList<quint64>> RandomEvents(int events, int parameters, quint64 range, unsigned seed = 3)
{
    std::mt19937 random(seed);
    QList<QList<quint64>> rows;
    for (int e = 0; e < events; ++e) {
        QList<quint64> row;
        for (int p = 0; p < parameters; ++p)
            row.append(random() % range);
        rows.append(row);
    }
    return rows;
}

QList<QList<float>> RandomFloats(int events, int parameters, unsigned seed = 5)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-100.0f, 250000.0f);
    QList<QList<float>> rows;
    for (int e = 0; e < events; ++e) {
        QList<float> row;
        for (int p = 0; p < parameters; ++p)
            row.append(value(random));
        rows.append(row);
    }
    return rows;
}

FcsDataSetPlan IntegerPlan(const QByteArray& version, int events = 300, unsigned seed = 3)
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(3, events, "I", {16, 16, 16}, "4,3,2,1", 1024);
    plan.keywords.emplaceBack("SAMPLE ID", "Tube 7/A");
    plan.data = FcsFixture::IntegerData(RandomEvents(events, 3, 1024, seed), {16, 16, 16}, {4, 3, 2, 1});
    return plan;
}

FcsDataSetPlan FloatPlan(const QByteArray& version, int events = 250)
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(4, events, "F", {32, 32, 32, 32}, "4,3,2,1", 262144);
    plan.data = FcsFixture::FloatData(RandomFloats(events, 4), true);
    return plan;
}

// The events of a list-mode data set, every one of them.
zvtest::ReadPass Events(CFCSListData* list, bool floats)
{
    return zvtest::ReadAllEvents(list, floats, false, true);
}

// A fixture file in a temporary folder, read through the read road.
struct SourceFile
{
    explicit SourceFile(const QList<FcsDataSetPlan>& plans)
    {
        path = folder.filePath(QStringLiteral("source.fcs"));
        EXPECT_TRUE(FcsFixture::WriteFile(path, plans, &layout));
        for (const FcsDataSetLayout& place : layout) {
            opened.push_back(zvtest::OpenFcs(path, place.offset, qint32(opened.size())));
            EXPECT_NE(opened.back(), nullptr);
        }
    }
    CFCSDataSet& DataSet(size_t i) { return opened.at(i)->dataSet; }
    std::vector<CFCSDataSet*> DataSets()
    {
        std::vector<CFCSDataSet*> all;
        for (auto& o : opened)
            all.push_back(&o->dataSet);
        return all;
    }

    QTemporaryDir folder;
    QString path;
    QList<FcsDataSetLayout> layout;
    std::vector<std::unique_ptr<OpenedFcs>> opened;
};

TEST(FcsDataSetWrite, SegmentsLieWhereTheLayoutPutsThem)
{
    // A TEXT of 995 bytes before the offsets are set, 8000 bytes of DATA copied unchanged.
    struct Case
    {
        const char* what;
        QByteArray version;
        bool isLast;
        int analysisValue;  // bytes of the value of one ANALYSIS keyword, 0 for none
        qint64 otherBytes;  // one OTHER segment of this size, 0 for none
        qint64 header, dataStart, dataEnd, analysisStart, analysisEnd, otherStart, otherEnd;
        qint64 crcAt;  // -1: no CRC field
        qint64 size;
        qint64 nextData;
    };
    const Case cases[] = {
        {"3.0, the last data set", "FCS3.0", true, 0, 0, 64, 1259, 9258, 0, 0, 0, 0, 9259, 9267, 0},
        {"3.0, followed by another", "FCS3.0", false, 0, 0, 64, 1259, 9258, 0, 0, 0, 0, 9259, 9267, 9267},
        {"2.0, followed by another: no CRC field", "FCS2.0", false, 0, 0, 64, 1259, 9258, 0, 0, 0, 0, -1, 9259, 9259},
        {"ANALYSIS of 300 bytes after DATA", "FCS3.0", true, 296, 0, 64, 1259, 9258, 9259, 9558, 0, 0, 9559, 9567, 0},
        {"an OTHER segment of 500 bytes after the reserve", "FCS3.0", true, 0, 500, 80, 1775, 9774, 0, 0, 1275, 1774,
         9775, 9783, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan;
        plan.version = c.version;
        plan.keywords = FcsFixture::ListModeKeywords(2, 1000, "I", {32, 32});
        plan.data = FcsFixture::PatternBytes(8000);
        if (c.analysisValue)
            plan.analysisKeywords = {{"A", QByteArray(c.analysisValue, 'x')}};
        if (c.otherBytes) {
            plan.otherSegments = {FcsFixture::PatternBytes(c.otherBytes)};
            plan.keywords.emplaceBack("@Acquisition Protocol Offset", "0");
        }
        SourceFile source({plan});
        CFCSDataSet& dataSet = source.DataSet(0);
        CCytometerDictionary& dictionary = source.opened[0]->dictionary;
        // The keywords complete, then padded to 995 bytes: the size the layout starts from.
        dictionary.WriteKeywords();
        CFCSKeywords* text = dataSet.GetTextKeywords();
        text->SetKeyword("PAD", QString(int(995 - text->GetWriteSize() - 5), QLatin1Char('p')), true, true);
        ASSERT_EQ(text->GetWriteSize(), 995);

        dataSet.WriteDataSet(c.isLast, &dictionary);
        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        dataSet.WriteToDevice(&out, 0);
        const QByteArray bytes = out.data();
        EXPECT_TRUE(dataSet.IsWritten());

        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes.left(6), c.version);
        const qint64 textSize = text->GetWriteSize();
        EXPECT_EQ(HeaderField(bytes, 0, 0), c.header);
        EXPECT_EQ(HeaderField(bytes, 0, 1), c.header + textSize - 1);
        EXPECT_EQ(bytes.at(c.header), '/');
        const qint64 reserveEnd = c.otherBytes ? c.otherStart : c.dataStart;
        EXPECT_EQ(bytes.mid(c.header + textSize, reserveEnd - c.header - textSize),
                  QByteArray(200 + 995 - textSize, ' '))
            << "the reserve is blanks from TEXT to the next segment";
        EXPECT_EQ(HeaderField(bytes, 0, 2), c.dataStart);
        EXPECT_EQ(HeaderField(bytes, 0, 3), c.dataEnd);
        EXPECT_EQ(HeaderField(bytes, 0, 4), c.analysisStart);
        EXPECT_EQ(HeaderField(bytes, 0, 5), c.analysisEnd);
        EXPECT_EQ(bytes.mid(c.dataStart, c.dataEnd - c.dataStart + 1), plan.data);
        if (c.otherBytes) {
            EXPECT_EQ(HeaderField(bytes, 0, 6), c.otherStart);
            EXPECT_EQ(HeaderField(bytes, 0, 7), c.otherEnd);
            EXPECT_EQ(bytes.mid(c.otherStart, c.otherBytes), plan.otherSegments.at(0));
            EXPECT_EQ(Keyword(dataSet, "@Acquisition Protocol Offset"), QString::number(c.otherStart));
        }
        if (c.crcAt >= 0) {
            EXPECT_EQ(bytes.mid(c.crcAt), CrcField(bytes.left(c.crcAt)));
            EXPECT_EQ(dataSet.GetWriteCRC(), FcsFixture::Crc16(bytes.left(c.crcAt)));
        }
        EXPECT_EQ(dataSet.GetNextDataOffset(), c.nextData);

        // The read road finds the same segments and offset keywords.
        ReadBack back(bytes);
        ASSERT_EQ(back.dataSets.size(), 1u);
        const CFCSDataSet& read = *back.dataSets[0];
        EXPECT_EQ(read.GetConfig()->GetSection(CFCSConfig::DATA)->GetOffsets(),
                  (CFCSSectionOffsets{c.dataStart, c.dataEnd}));
        EXPECT_EQ(read.GetConfig()->GetSection(CFCSConfig::ANALYSIS)->GetOffsets(),
                  (CFCSSectionOffsets{c.analysisStart, c.analysisEnd}));
        EXPECT_EQ(Keyword(read, "$BEGINDATA"), QString::number(c.dataStart));
        EXPECT_EQ(Keyword(read, "$ENDDATA"), QString::number(c.dataEnd));
        EXPECT_EQ(Keyword(read, "$BEGINANALYSIS"), QString::number(c.analysisStart));
        EXPECT_EQ(Keyword(read, "$ENDANALYSIS"), QString::number(c.analysisEnd));
        EXPECT_EQ(Keyword(read, "$NEXTDATA"), QString::number(c.nextData));
        // Read on its own, a data set that names a next one finds nothing there.
        EXPECT_EQ(Keyword(read, "FCS_READ_WARNING"),
                  c.nextData > 0 ? QStringLiteral("$NEXTDATA (%1) points beyond the end of the file, no further "
                                                  "data set read")
                                       .arg(c.nextData)
                                 : QStringLiteral("None"));
    }
}

TEST(FcsDataSetWrite, DataSetsReadBackWithTheirKeywordsEventsAndCrc)
{
    FcsDataSetPlan withSegments = IntegerPlan("FCS4.0");
    withSegments.analysisKeywords = {{"GATE1", "CD3+"}, {"COUNT", "1234"}};
    withSegments.otherSegments = {FcsFixture::PatternBytes(333)};
    FcsDataSetPlan histogram;
    histogram.keywords = FcsFixture::HistogramKeywords("U", {16, 16}, {"256", "256"}, "1,2,3,4");
    histogram.data = FcsFixture::IntegerData(RandomEvents(512, 1, 60000), {16}, {1, 2, 3, 4});

    struct Case
    {
        const char* what;
        FcsDataSetPlan plan;
        bool decode;  // the events are decoded first, so the DATA is written anew from them
        bool floats;
    };
    const Case cases[] = {
        {"16-bit integers copied as they are", IntegerPlan("FCS3.0"), false, false},
        {"16-bit integers decoded and encoded again", IntegerPlan("FCS3.0"), true, false},
        {"32-bit floats decoded and encoded again", FloatPlan("FCS3.1"), true, true},
        {"32-bit floats copied as they are", FloatPlan("FCS3.1"), false, true},
        {"FCS 2.0 has no CRC field", IntegerPlan("FCS2.0"), false, false},
        {"FCS 4.0 with ANALYSIS and an OTHER segment", withSegments, false, false},
        {"one-parameter histograms", histogram, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceFile source({c.plan});
        CFCSDataSet& dataSet = source.DataSet(0);
        const bool list = dataSet.GetParameters()->GetDataMode() == CAllFCSParameters::kModeList;
        zvtest::ReadPass before;
        if (list) {
            auto* events = dynamic_cast<CFCSListData*>(dataSet.GetData());
            before = Events(events, c.floats);
            if (c.decode)
                events->LoadData();
        }
        // The keywords that describe the data, and those of the user, as the source has them.
        QStringList names{"$MODE", "$DATATYPE", "$BYTEORD", "$PAR", "$TOT", "SAMPLE ID"};
        for (int n = 1; n <= dataSet.GetParameters()->GetParameterCount(); ++n)
            names << QStringLiteral("$P%1N").arg(n) << QStringLiteral("$P%1B").arg(n) << QStringLiteral("$P%1R").arg(n);
        QHash<QString, QString> sourceValues;
        for (const QString& name : names)
            sourceValues.insert(name, Keyword(dataSet, name));
        if (c.plan.version == "FCS4.0")
            sourceValues["$MODE"] = "<absent>";  // a 4.0 data set has no mode

        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        WriteDataSets({&dataSet}, &source.opened[0]->dictionary, &out);
        EXPECT_TRUE(dataSet.IsWritten());

        ReadBack back(out.data());
        ASSERT_EQ(back.dataSets.size(), 1u);
        CFCSDataSet& read = *back.dataSets[0];
        for (const QString& name : names)
            EXPECT_EQ(Keyword(read, name), sourceValues.value(name)) << name.toStdString();
        EXPECT_EQ(Keyword(read, "FCS_READ_WARNING"), "None");
        for (const auto& [name, value] : c.plan.analysisKeywords)
            EXPECT_EQ(read.GetAnalysisKeywords()->GetKeywordValue(QString::fromLatin1(name)), QString::fromLatin1(value));
        EXPECT_EQ(read.GetConfig()->GetSection(CFCSConfig::ANALYSIS)->GetLength() > 0,
                  !c.plan.analysisKeywords.isEmpty());
        if (!c.plan.otherSegments.isEmpty()) {
            const CFCSConfigSection* other = read.GetConfig()->GetSections().at(3);
            EXPECT_EQ(out.data().mid(other->GetStart(), other->GetLength()), c.plan.otherSegments.at(0));
        }

        if (!c.decode) {
            const CFCSConfigSection* data = read.GetConfig()->GetSection(CFCSConfig::DATA);
            EXPECT_EQ(out.data().mid(data->GetStart(), data->GetLength()), c.plan.data) << "DATA byte for byte";
        }
        if (list) {
            const zvtest::ReadPass after = Events(back.List(0), c.floats);
            EXPECT_EQ(after.events, before.events);
            EXPECT_EQ(after.rows, before.rows);
        } else {
            auto* counts = dynamic_cast<CFCS1PData*>(read.GetData());
            ASSERT_NE(counts, nullptr);
            const QList<QList<quint64>> expected = RandomEvents(512, 1, 60000);
            for (int channel = 0; channel < 256; ++channel)
                ASSERT_EQ(counts->GetCounts()[channel], expected[channel][0]) << channel;
        }
        // The CRC field holds the CRC of what was written, and the file's bytes agree with it.
        if (c.plan.version == "FCS2.0") {
            EXPECT_EQ(Keyword(read, "CRC_STATUS"), "DISABLED");
        } else {
            EXPECT_EQ(Keyword(read, "CRC_FROM_DATASET"), QString::number(dataSet.GetWriteCRC()));
            EXPECT_TRUE(read.VerifyCRC(&back.buffer));
            EXPECT_EQ(Keyword(read, "CRC_STATUS"), "OK");
        }
    }
}

TEST(FcsDataSetWrite, NewEventsAreWrittenWithCompletedKeywords)
{
    // A data set made in memory, as the exporters make one: parameters, float events written
    // block by block into its DATA object, and no keywords beyond $TOT.
    CFCSDataSet dataSet(0);
    dataSet.CreateChildren();
    dataSet.GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.1"),
                                           CPropertyManager::kSilent);
    CAllFCSParameters* parameters = dataSet.GetParameters();
    parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                               CPropertyManager::kNotifyAlways);
    parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                               CPropertyManager::kNotifyAlways);
    const QStringList names{"FSC-A", "SSC-A", "CD4 FITC"};
    for (const QString& name : names) {
        auto* parameter = dynamic_cast<CFCSParameter*>(parameters->CreateChild());
        parameter->SetStringProperty(CFCSParameter::kShortNameKey, name, CPropertyManager::kSilent);
        parameter->SetStringProperty(CFCSParameter::kLongNameKey, QString(), CPropertyManager::kSilent);
        parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
        parameter->SetDoubleProperty(CFCSParameter::kResolutionKey, 262144, CPropertyManager::kSilent);
        parameters->AddChild(parameter);
    }
    auto* data = dynamic_cast<CFCSListData*>(dataSet.GetData());
    ASSERT_NE(data, nullptr);
    const QList<QList<float>> events = RandomFloats(700, 3, 11);
    CFloatBuffer block(400, 3);
    ASSERT_TRUE(data->BeginFloatWrite(&block));
    for (int first = 0; first < events.size(); first += 400) {
        const int used = std::min<int>(400, int(events.size()) - first);
        for (int e = 0; e < used; ++e)
            for (int p = 0; p < 3; ++p)
                block.GetRow(e)[p] = events[first + e][p];
        block.SetUsedEvents(used);
        data->WriteFloatBlock(&block, nullptr);
    }
    CCytometerDictionary dictionary;
    dictionary.SetDataSet(&dataSet);
    dictionary.SetTotalEvents(700);

    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    WriteDataSets({&dataSet}, &dictionary, &out);

    ReadBack back(out.data());
    ASSERT_EQ(back.dataSets.size(), 1u);
    const CFCSDataSet& read = *back.dataSets[0];
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {"$MODE", "L"}, {"$DATATYPE", "F"}, {"$BYTEORD", "1,2,3,4"}, {"$PAR", "3"}, {"$TOT", "700"},
             {"$P1N", "FSC-A"}, {"$P3N", "CD4 FITC"}, {"$P2B", "32"}, {"$P2R", "262144"}, {"$NEXTDATA", "0"}}) {
        EXPECT_EQ(Keyword(read, name), value) << name.toStdString();
    }
    for (const char* made : {"$DATE", "QLX_APP", "QLX_APP_VERSION", "$CYT"})
        EXPECT_NE(Keyword(read, made), "<absent>") << made;
    const zvtest::ReadPass after = Events(back.List(0), true);
    ASSERT_EQ(after.events, 700);
    for (int e = 0; e < 700; ++e)
        for (int p = 0; p < 3; ++p)
            ASSERT_EQ(after.rows[e][p], double(events[e][p])) << e << " " << p;
    EXPECT_TRUE(back.dataSets[0]->VerifyCRC(&back.buffer));
}

TEST(FcsDataSetWrite, AChainOfDataSetsFollowsItsNextDataOffsets)
{
    // A 3.1, a 2.0 and a 3.0 data set, the middle one decoded and encoded again.
    FcsDataSetPlan last = IntegerPlan("FCS3.0", 40, 9);
    last.analysisKeywords = {{"NOTE", "last"}};
    SourceFile source({IntegerPlan("FCS3.1", 120, 7), FloatPlan("FCS2.0", 90), last});
    std::vector<zvtest::ReadPass> before;
    for (size_t i = 0; i < 3; ++i)
        before.push_back(Events(dynamic_cast<CFCSListData*>(source.DataSet(i).GetData()), i == 1));
    dynamic_cast<CFCSListData*>(source.DataSet(1).GetData())->LoadData();

    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    CCytometerDictionary dictionary;
    const std::vector<qint64> offsets = WriteDataSets(source.DataSets(), &dictionary, &out);
    const QByteArray bytes = out.data();

    // Each data set begins right after the previous one: after its CRC field, or for FCS 2.0
    // right after its last segment.
    ASSERT_EQ(offsets.size(), 3u);
    const CFCSConfig* first = source.DataSet(0).GetConfig();
    const CFCSConfig* second = source.DataSet(1).GetConfig();
    EXPECT_EQ(offsets[1], first->GetEndOfSections() + 8);
    EXPECT_EQ(bytes.mid(first->GetEndOfSections(), 8), CrcField(bytes.left(first->GetEndOfSections())));
    EXPECT_EQ(offsets[2], offsets[1] + second->GetEndOfSections());
    EXPECT_EQ(bytes.mid(offsets[1], 6), "FCS2.0");
    EXPECT_EQ(bytes.mid(offsets[2], 6), "FCS3.0");
    EXPECT_EQ(source.DataSet(2).GetNextDataOffset(), 0);
    EXPECT_EQ(bytes.size(), offsets[2] + source.DataSet(2).GetConfig()->GetEndOfSections() + 8);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(source.DataSet(i).GetAbsoluteOffset(), offsets[i]);

    ReadBack back(bytes);
    ASSERT_EQ(back.dataSets.size(), 3u);
    EXPECT_EQ(back.offsets, offsets);
    EXPECT_EQ(back.dataSets[2]->GetAnalysisKeywords()->GetKeywordValue("NOTE"), "last");
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const zvtest::ReadPass after = Events(back.List(i), i == 1);
        EXPECT_EQ(after.events, before[i].events);
        EXPECT_EQ(after.rows, before[i].rows);
        EXPECT_EQ(Keyword(*back.dataSets[i], "FCS_READ_WARNING"), "None");
        EXPECT_EQ(Keyword(*back.dataSets[i], "CRC_STATUS"), i == 1 ? "DISABLED" : "OK");
    }
}

// A device that changes one byte on its way to the disk.
class CorruptingBuffer : public QBuffer
{
public:
    qint64 position = -1;

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        QByteArray bytes(data, length);
        if (position >= pos() && position < pos() + length)
            bytes[position - pos()] = char(bytes[position - pos()] ^ 0x20);
        return QBuffer::writeData(bytes.constData(), length);
    }
};

TEST(FcsDataSetWrite, FailuresGiveTheirNumberedErrors)
{
    // The step of the road that goes wrong, and what it does to the data set and the device.
    enum class Spoil { None, OtherPastHeaderFields, DataShorterThanItsRoom };
    struct Case
    {
        const char* what;
        QByteArray version;
        QIODevice::OpenMode mode;
        Spoil spoil;
        qint64 corruptAt;  // -1: the device writes what it is given
        int code;          // 0: no error
        bool nothingWritten;
    };
    const Case cases[] = {
        {"a device open only for reading", "FCS3.0", QIODevice::ReadOnly, Spoil::None, -1, 5, true},
        {"a closed device", "FCS3.0", QIODevice::NotOpen, Spoil::None, -1, 5, true},
        {"a device that cannot be read back", "FCS3.0", QIODevice::WriteOnly, Spoil::None, -1, 5, true},
        {"FCS 2.0 is not read back: a write-only device serves", "FCS2.0", QIODevice::WriteOnly, Spoil::None, -1, 0,
         false},
        {"an OTHER segment ending past the HEADER's eight digits", "FCS3.0", QIODevice::ReadWrite,
         Spoil::OtherPastHeaderFields, -1, 7, true},
        {"DATA that does not fill its room", "FCS3.0", QIODevice::ReadWrite, Spoil::DataShorterThanItsRoom, -1, 12,
         false},
        {"a byte changed on its way to the device", "FCS3.0", QIODevice::ReadWrite, Spoil::None, 1500, 38, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan = IntegerPlan(c.version);
        plan.otherSegments = {FcsFixture::PatternBytes(100)};
        SourceFile source({plan});
        CFCSDataSet& dataSet = source.DataSet(0);
        if (c.spoil == Spoil::OtherPastHeaderFields) {
            // 100,000,001 bytes from the source file: they are never read, the HEADER cannot
            // hold where they would end.
            dataSet.GetConfig()->GetSections().at(3)->SetOffsets(1, 100000001);
            dynamic_cast<CFCSOtherSegment*>(dataSet.GetOtherSegments()->GetChildAt(0))
                ->SetSourceRange(source.path, 1, 100000001);
        }
        dataSet.WriteDataSet(true, &source.opened[0]->dictionary);
        if (c.spoil == Spoil::DataShorterThanItsRoom) {
            CFCSConfigSection* data = dataSet.GetConfig()->GetSection(CFCSConfig::DATA);
            data->SetOffsets(data->GetStart(), data->GetEnd() + 16);
        }
        CorruptingBuffer device;
        device.position = c.corruptAt;
        if (c.mode != QIODevice::NotOpen) {
            ASSERT_TRUE(device.open(c.mode));
        }
        EXPECT_EQ(zvtest::ThrownCode([&] { dataSet.WriteToDevice(&device, 0); }).value_or(0), c.code);
        EXPECT_EQ(dataSet.IsWritten(), c.code == 0);
        EXPECT_EQ(device.data().isEmpty(), c.nothingWritten);
    }
}

TEST(FcsDataSetWrite, AnAnalysisThatCannotBeReadFailsThePreparation)
{
    // The events are held by the DATA object, but the ANALYSIS keywords were never read and their
    // file is gone: leaving them out of the written file would lose them.
    FcsDataSetPlan plan = IntegerPlan("FCS3.0");
    plan.analysisKeywords = {{"GATE", "R1"}};
    SourceFile source({plan});
    CFCSDataSet& dataSet = source.DataSet(0);
    dynamic_cast<CFCSListData*>(dataSet.GetData())->LoadData();
    source.opened[0]->file.close();
    ASSERT_TRUE(QFile::remove(source.path));
    EXPECT_EQ(zvtest::ThrownCode([&] { dataSet.WriteDataSet(true, &source.opened[0]->dictionary); }), 9);
}

TEST(FcsDataSetWrite, DataBeyondTheHeaderFieldsStandsInTheKeywords)
{
    // 100,000,000 events of one byte, held in a file as a hole, copied raw.
    QTemporaryDir folder;
    const QString sourcePath = folder.filePath("hole.bin");
    constexpr qint64 kBytes = 100000000;
    {
        QFile hole(sourcePath);
        ASSERT_TRUE(hole.open(QIODevice::WriteOnly));
        ASSERT_TRUE(hole.resize(1000 + kBytes));
    }
    QFile file(sourcePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CFCSDataSet dataSet(0);
    dataSet.CreateChildren();
    for (const auto& [name, value] : FcsFixture::ListModeKeywords(1, kBytes, "I", {8}, "1,2,3,4", 256))
        dataSet.GetTextKeywords()->SetKeyword(QString::fromLatin1(name), QString::fromLatin1(value), true, true);
    CCytometerDictionary dictionary;
    dictionary.SetDataSet(&dataSet);
    dataSet.ReadParameters(&dictionary);
    dataSet.GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(1000, 1000 + kBytes - 1);
    ASSERT_NE(dataSet.CreateData(&file), nullptr);

    const QString outPath = folder.filePath("large.fcs");
    QFile out(outPath);
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    WriteDataSets({&dataSet}, &dictionary, &out);
    out.close();

    const CFCSSectionOffsets written = dataSet.GetConfig()->GetSection(CFCSConfig::DATA)->GetOffsets();
    EXPECT_GT(written.end, 99999999) << "the DATA ends beyond what a HEADER field holds";
    EXPECT_EQ(written.GetLength(), kBytes) << "the data set keeps its real offsets for the next save";
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray header = out.read(64);
    EXPECT_EQ(HeaderField(header, 0, 2), 0);
    EXPECT_EQ(HeaderField(header, 0, 3), 0);
    EXPECT_EQ(header.mid(26, 16), QByteArray(7, ' ') + "0" + QByteArray(7, ' ') + "0");
    EXPECT_EQ(out.size(), written.end + 1 + 8);

    CFCSDataSet read(0);
    CCytometerDictionary reader;
    ASSERT_TRUE(read.Read(&out, &reader, 0));
    EXPECT_EQ(read.GetConfig()->GetSection(CFCSConfig::DATA)->GetOffsets(), written);
    EXPECT_EQ(Keyword(read, "$BEGINDATA"), QString::number(written.start));
    EXPECT_EQ(Keyword(read, "$ENDDATA"), QString::number(written.end));
    EXPECT_EQ(Keyword(read, "CRC_FROM_DATASET"), QString::number(dataSet.GetWriteCRC()));
}

TEST(FcsDataSetWrite, ASaveReplacesTheUsersFileOnlyWhenItIsWrittenWhole)
{
    FcsDataSetPlan first = IntegerPlan("FCS3.0");
    first.otherSegments = {FcsFixture::PatternBytes(250)};
    first.analysisKeywords = {{"GATE", "R1"}};
    first.gapAfterText = 5000;  // the source is longer than what is written
    FcsDataSetPlan second = FloatPlan("FCS3.1");
    second.otherSegments = {FcsFixture::PatternBytes(40)};
    SourceFile source({first, second});
    const QByteArray original = [&] {
        QFile f(source.path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    std::vector<zvtest::ReadPass> before;
    for (size_t i = 0; i < 2; ++i)
        before.push_back(Events(dynamic_cast<CFCSListData*>(source.DataSet(i).GetData()), i == 1));

    // A second data set that cannot be written (its OTHER segment would end beyond what the
    // HEADER can hold) after a first one that was: the user's file stays as it was.  The DATA
    // objects keep the device they were written to, so it lives as long as they do.
    CFCSSaveFile failed(source.path);
    {
        CFCSConfigSection* otherSection = source.DataSet(1).GetConfig()->GetSections().at(3);
        const CFCSSectionOffsets kept = otherSection->GetOffsets();
        otherSection->SetOffsets(1, 100000001);
        failed.OpenStaging();
        const QString staging = failed.fileName();
        EXPECT_NE(staging, source.path);
        CCytometerDictionary dictionary;
        EXPECT_EQ(zvtest::ThrownCode([&] { WriteDataSets(source.DataSets(), &dictionary, &failed); }), 7);
        EXPECT_TRUE(source.DataSet(0).IsWritten());
        failed.Discard();
        EXPECT_FALSE(QFile::exists(staging));
        otherSection->SetOffsets(kept.start, kept.end);
    }
    {
        QFile f(source.path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), original);
    }

    // Written over the file the data sets were read from: their OTHER segment and DATA still come
    // from it while the new file is written.
    CFCSSaveFile save(source.path);
    save.OpenStaging();
    const QString staging = save.fileName();
    CCytometerDictionary dictionary;
    const std::vector<qint64> offsets = WriteDataSets(source.DataSets(), &dictionary, &save);
    const qint64 size = save.size();
    for (auto& opened : source.opened)
        opened->file.close();
    save.Commit();
    EXPECT_TRUE(save.IsCommitted());
    EXPECT_FALSE(QFile::exists(staging));
    EXPECT_EQ(save.fileName(), source.path);
    EXPECT_FALSE(save.isOpen());
    EXPECT_EQ(QFileInfo(source.path).size(), size) << "nothing of the longer old file remains";

    QFile saved(source.path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ReadBack back(bytes);
    ASSERT_EQ(back.dataSets.size(), 2u);
    EXPECT_EQ(back.offsets, offsets);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CFCSConfigSection* other = back.dataSets[i]->GetConfig()->GetSections().at(3);
        EXPECT_EQ(bytes.mid(back.offsets[i] + other->GetStart(), other->GetLength()), (i == 0 ? first : second).otherSegments.at(0));
    }
    EXPECT_EQ(back.dataSets[0]->GetAnalysisKeywords()->GetKeywordValue("GATE"), "R1");
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Events(back.List(i), i == 1).rows, before[i].rows);
        EXPECT_EQ(Keyword(*back.dataSets[i], "CRC_STATUS"), "OK");
        // The data set's own DATA object now reads the saved file.
        EXPECT_EQ(Events(dynamic_cast<CFCSListData*>(source.DataSet(i).GetData()), i == 1).rows, before[i].rows);
    }
}

TEST(FcsDataSetWrite, ACommitThatCannotReplaceTheTargetKeepsTheStagedBytes)
{
    QTemporaryDir folder;
    // A folder in the target's place: the staged file cannot be renamed over it.
    const QString target = folder.filePath("saved.fcs");
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));
    CFCSSaveFile save(target);
    save.OpenStaging();
    const QString staging = save.fileName();
    EXPECT_EQ(QFileInfo(staging).absolutePath(), QFileInfo(target).absolutePath()) << "staged beside the target";
    ASSERT_EQ(save.write("FCS3.0"), 6);
    EXPECT_EQ(zvtest::ThrownCode([&] { save.Commit(); }), 5);
    EXPECT_FALSE(save.IsCommitted());
    EXPECT_TRUE(save.isOpen());
    EXPECT_EQ(save.size(), 6) << "the bytes wait for another try";
    EXPECT_TRUE(QFileInfo(target).isDir()) << "the target is as it was";
    save.Discard();
    EXPECT_FALSE(QFile::exists(staging));
    EXPECT_EQ(zvtest::FolderEntries(folder.path()), QStringList{"saved.fcs"});
}

TEST(FcsDataSetWrite, NoStagingFileInAFolderThatIsMissing)
{
    QTemporaryDir folder;
    CFCSSaveFile save(folder.filePath("no such folder/saved.fcs"));
    EXPECT_EQ(zvtest::ThrownCode([&] { save.OpenStaging(); }), 3);
    EXPECT_FALSE(save.isOpen());
    EXPECT_EQ(save.fileName(), save.GetTarget());
    EXPECT_EQ(zvtest::ThrownCode([&] { save.Commit(); }), 5) << "nothing staged, nothing to commit";
    EXPECT_TRUE(zvtest::FolderEntries(folder.path()).isEmpty());
}

}  // namespace
