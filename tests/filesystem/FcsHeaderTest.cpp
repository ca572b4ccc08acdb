// HEADER bytes read and written: fields, OTHER pairs, the overlap rules and the error codes.

#include "filesystem/CFCSConfigHeader.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/FCSVersion.h"
#include "mathematics/CNRPlus.h"
#include "support/FcsFixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using SectionList = QList<CFCSSectionOffsets>;

QByteArray PaddedField(const QByteArray& text) { return text.rightJustified(8, ' '); }
QByteArray PaddedField(qint64 value) { return PaddedField(QByteArray::number(value)); }

// "FCS3.0", four blanks and the six fields, then the tail (OTHER pairs, blanks ...).
QByteArray HeaderBytes(const QList<QByteArray>& fields, const QByteArray& tail = QByteArray(),
                  const QByteArray& version = "FCS3.0    ")
{
    QByteArray bytes = version;
    for (const QByteArray& f : fields)
        bytes.append(PaddedField(f));
    return bytes + tail;
}

QByteArray Blanks(qsizetype n) { return QByteArray(n, ' '); }

// Reads the HEADER at the offset; the thrown code, or the result and the sections.
struct ReadOutcome
{
    std::optional<int> code;
    bool result = false;
    CFCSConfigHeader header;
};

ReadOutcome ReadHeaderBytes(const QByteArray& bytes, qint64 offset = 0)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ReadOutcome outcome;
    try {
        outcome.result = outcome.header.Read(&buffer, offset);
    } catch (int code) {
        outcome.code = code;
    }
    return outcome;
}

TEST(FcsHeaderRead, FieldsAndOtherPairs)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        SectionList sections;
    } cases[] = {
        {"standard fields", HeaderBytes({"58", "1000", "1001", "5000", "0", "0"}) + Blanks(100),
         {{58, 1000}, {1001, 5000}, {0, 0}}},
        {"DATA offsets only in the keywords", HeaderBytes({"58", "1000", "0", "0", "0", "0"}), {{58, 1000}, {0, 0}, {0, 0}}},
        {"-1 reads as 0", HeaderBytes({"58", "1000", "-1", "-1", "-1", "-1"}), {{58, 1000}, {0, 0}, {0, 0}}},
        {"a negative ANALYSIS is no ANALYSIS", HeaderBytes({"58", "1000", "1001", "5000", "-7", "-3"}),
         {{58, 1000}, {1001, 5000}, {0, 0}}},
        {"blank and non-numeric fields read as 0", HeaderBytes({"58", "1000", "", "x12", "", ""}),
         {{58, 1000}, {0, 0}, {0, 0}}},
        {"blanks before TEXT end the OTHER scan", HeaderBytes({"256", "1000", "1001", "5000", "0", "0"}, Blanks(198)),
         {{256, 1000}, {1001, 5000}, {0, 0}}},
        {"one OTHER pair before TEXT", HeaderBytes({"256", "1000", "1001", "5000", "0", "0"}, PaddedField(100) + PaddedField(199) + Blanks(182)),
         {{256, 1000}, {1001, 5000}, {0, 0}, {100, 199}}},
        {"an OTHER pair that ends right before TEXT", HeaderBytes({"74", "1000", "1001", "5000", "0", "0"}, PaddedField(5001) + PaddedField(6000)),
         {{74, 1000}, {1001, 5000}, {0, 0}, {5001, 6000}}},
        {"zero and one-byte pairs are kept, a reversed pair stops",
         HeaderBytes({"256", "1000", "1001", "5000", "0", "0"},
                PaddedField(0) + PaddedField(0) + PaddedField(150) + PaddedField(150) + PaddedField(200) + PaddedField(100) + PaddedField(300) + PaddedField(400) + Blanks(118)),
         {{256, 1000}, {1001, 5000}, {0, 0}, {0, 0}, {150, 150}}},
        {"FCS with a blank before the version", HeaderBytes({"58", "1000", "1001", "5000", "0", "0"}, {}, "FCS 3.0   "),
         {{58, 1000}, {1001, 5000}, {0, 0}}},
        {"DATA starting on the last TEXT byte", HeaderBytes({"58", "1000", "1000", "5000", "0", "0"}),
         {{58, 1000}, {1000, 5000}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadOutcome outcome = ReadHeaderBytes(c.bytes);
        ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.header.sections, c.sections);
    }
}

TEST(FcsHeaderRead, VersionTextKeepsSixCharacters)
{
    EXPECT_EQ(ReadHeaderBytes(HeaderBytes({"58", "1000", "0", "0", "0", "0"})).header.version, QStringLiteral("FCS3.0"));
    // A blank after FCS costs the last digit: the text no longer names a known version.
    EXPECT_EQ(ReadHeaderBytes(HeaderBytes({"58", "1000", "0", "0", "0", "0"}, {}, "FCS 3.0   ")).header.version,
              QStringLiteral("FCS 3."));
}

TEST(FcsHeaderRead, BytesThatAreNoHeader)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        qint64 offset;
    } cases[] = {
        {"an HTML page", "<!DOCTYPE html><html><head><title>Not Found</title></head><body>gone</body></html>", 0},
        {"ten bytes", "oi21j08cn\n", 0},
        {"a HEADER cut short", HeaderBytes({"58", "1000", "0", "0", "0", "0"}).left(57), 0},
        {"no version number", HeaderBytes({"58", "1000", "0", "0", "0", "0"}, {}, "FCSX.0    "), 0},
        {"lower-case prefix", HeaderBytes({"58", "1000", "0", "0", "0", "0"}, {}, "fcs3.0    "), 0},
        {"offset beyond the end", HeaderBytes({"58", "1000", "0", "0", "0", "0"}), 500},
        {"negative offset", HeaderBytes({"58", "1000", "0", "0", "0", "0"}), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadOutcome outcome = ReadHeaderBytes(c.bytes, c.offset);
        EXPECT_FALSE(outcome.code.has_value());
        EXPECT_FALSE(outcome.result);
    }
}

TEST(FcsHeaderRead, ImpossibleOffsetsAreIllegalConfiguration)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"TEXT starting at 0", HeaderBytes({"0", "1000", "1001", "5000", "0", "0"})},
        {"TEXT not before its end", HeaderBytes({"58", "58", "1001", "5000", "0", "0"})},
        {"negative DATA", HeaderBytes({"58", "1000", "-5", "5000", "0", "0"})},
        {"ANALYSIS with only an end", HeaderBytes({"58", "1000", "1001", "5000", "0", "500"})},
        {"ANALYSIS inside DATA", HeaderBytes({"58", "1000", "1001", "5000", "4000", "6000"})},
        {"OTHER inside TEXT", HeaderBytes({"256", "1000", "1001", "5000", "0", "0"}, PaddedField(300) + PaddedField(400) + Blanks(182))},
        // A zero byte ends the HEADER text; the fields then shift and TEXT reads as 0.
        {"a zero byte in the HEADER", QByteArray("FCS3.0\0   ", 10) + HeaderBytes({"58", "1000", "0", "0", "0", "0"}).mid(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadOutcome outcome = ReadHeaderBytes(c.bytes);
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, CErrorCodes::IllegalConfiguration);
    }
    // DATA that runs into TEXT alone is set aside for the TEXT keywords to give; a HEADER that
    // is damaged beyond that is refused.
    const ReadOutcome inside = ReadHeaderBytes(HeaderBytes({"58", "1000", "500", "5000", "0", "0"}));
    ASSERT_FALSE(inside.code.has_value());
    EXPECT_TRUE(inside.result);
    EXPECT_TRUE(inside.header.sections.at(CFCSConfigHeader::Data).IsEmpty());
    EXPECT_EQ(inside.header.setAsideData, (CFCSSectionOffsets{500, 5000}));
    const ReadOutcome both = ReadHeaderBytes(HeaderBytes({"58", "1000", "500", "5000", "900", "1200"}));
    ASSERT_TRUE(both.code.has_value());
    EXPECT_EQ(*both.code, CErrorCodes::IllegalConfiguration);
}

TEST(FcsHeaderRead, UnusableDeviceCannotBeOpened)
{
    QByteArray bytes = HeaderBytes({"58", "1000", "0", "0", "0", "0"});
    QBuffer closed(&bytes);
    QBuffer writeOnly(&bytes);
    writeOnly.open(QIODevice::WriteOnly);
    for (QIODevice* device : {static_cast<QIODevice*>(nullptr), static_cast<QIODevice*>(&closed),
                              static_cast<QIODevice*>(&writeOnly)}) {
        CFCSConfigHeader header;
        try {
            header.Read(device, 0);
            ADD_FAILURE() << "no error";
        } catch (int code) {
            EXPECT_EQ(code, CErrorCodes::CannotBeOpened);
        }
    }
}

TEST(FcsHeaderRead, CraftedRunOfOtherPairsIsRefused)
{
    // Zero pairs are accepted one after another; a HEADER with thousands of them before a TEXT far
    // into the file is refused instead of becoming thousands of sections.
    QByteArray pairs;
    for (int i = 0; i < 2000; ++i)
        pairs.append(PaddedField(0) + PaddedField(0));
    const QByteArray bytes = HeaderBytes({"40000", "41000", "0", "0", "0", "0"}, pairs) + Blanks(41000);
    const ReadOutcome outcome = ReadHeaderBytes(bytes);
    ASSERT_TRUE(outcome.code.has_value());
    EXPECT_EQ(*outcome.code, CErrorCodes::IllegalConfiguration);
}

TEST(FcsHeaderRead, DataSetsLaidOutByTheFixture)
{
    using zvtest::FcsDataSetPlan;
    FcsDataSetPlan first;
    first.keywords = {{"$TOT", "2"}};
    first.data = QByteArray(40, 'd');
    first.otherSegments = {QByteArray(30, 'o'), QByteArray(12, 'p')};
    first.analysisKeywords = {{"RESULT", "1"}};
    FcsDataSetPlan second;
    second.version = "FCS3.1";
    second.textStart = 256;
    second.data = QByteArray(8, 'e');
    QList<zvtest::FcsDataSetLayout> layout;
    const QByteArray bytes = zvtest::FcsFixture::Build({first, second}, &layout);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ReadOutcome outcome = ReadHeaderBytes(bytes, layout.at(i).offset);
        ASSERT_TRUE(outcome.result);
        SectionList expected = {
            {layout.at(i).text.start, layout.at(i).text.end},
            {layout.at(i).data.start, layout.at(i).data.end},
            {layout.at(i).analysis.start, layout.at(i).analysis.end},
        };
        for (const auto& other : layout.at(i).others)
            expected.append({other.start, other.end});
        EXPECT_EQ(outcome.header.sections, expected);
    }
}

// Versions and layouts the corpus lacks, chained in one file: each HEADER and TEXT is found along
// $NEXTDATA, and each CRC field holds the CRC of the data set's bytes.
TEST(FcsHeaderRead, VersionsAndChainsTheCorpusLacks)
{
    using zvtest::FcsDataSetPlan;
    const struct
    {
        QByteArray version;
        int index;
        QByteArray dataType;
    } sets[] = {{"FCS1.0", 0, "I"}, {"FCS3.2", 5, "D"}, {"FCS4.0", 4, "A"}, {"FCS 3.0", -1, "F"}, {"FCS3.1", 3, "I"}};
    QList<FcsDataSetPlan> plans;
    for (const auto& set : sets) {
        FcsDataSetPlan plan;
        plan.version = set.version;
        plan.delimiter = '|';
        plan.keywords = zvtest::FcsFixture::ListModeKeywords(2, 2, set.dataType, {16, 16}, "2,1,4,3");
        plan.keywords[0] = {"$MODE", set.index == 4 ? "C" : "U"};  // histogram modes
        plan.data = zvtest::FcsFixture::IntegerData({{1, 2}, {3, 4}}, {16, 16}, {2, 1, 4, 3});
        plan.analysisKeywords = {{"RESULT", set.version}};
        plan.otherSegments = {QByteArray("protocol of ") + set.version};
        plans.append(plan);
    }
    QList<zvtest::FcsDataSetLayout> layout;
    const QByteArray bytes = zvtest::FcsFixture::Build(plans, &layout);

    qint64 offset = 0;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans.at(i).version.toStdString());
        const ReadOutcome read = ReadHeaderBytes(bytes, offset);
        ASSERT_TRUE(read.result);
        EXPECT_EQ(FCSVersionIndex(read.header.version), sets[i].index);
        ASSERT_EQ(read.header.sections.size(), 4);
        EXPECT_EQ(read.header.sections.at(3).GetLength(), plans.at(i).otherSegments.first().size());
        EXPECT_EQ(bytes.mid(offset + read.header.sections.at(3).start, read.header.sections.at(3).GetLength()),
                  plans.at(i).otherSegments.first());

        const CFCSSectionOffsets text = read.header.sections.at(0);
        const QList<CFCSKeywordText> keywords =
            CFCSKeywordsText::Parse(bytes.mid(offset + text.start, text.GetLength()), '|', false);
        QHash<QString, QString> values;
        for (const CFCSKeywordText& k : keywords)
            values.insert(k.name, k.value);
        EXPECT_EQ(values.value("$DATATYPE"), QString::fromLatin1(sets[i].dataType));
        EXPECT_EQ(values.value("$BYTEORD"), QStringLiteral("2,1,4,3"));

        // FCS 1.0 and 2.0 carry no CRC field; the others carry the CRC of everything before it.
        const zvtest::FcsDataSetLayout& place = layout.at(i);
        if (sets[i].index == 0) {
            EXPECT_EQ(place.crcPosition, -1);
        } else {
            const quint16 crc = CNRPlus::Crc16Update(0, bytes.constData() + offset, place.crcPosition, -1, -1);
            EXPECT_NE(crc, 0);
            EXPECT_EQ(bytes.mid(offset + place.crcPosition, 8), QByteArray::number(crc).rightJustified(8, '0'));
        }
        const qint64 next = values.value("$NEXTDATA").toLongLong();
        EXPECT_EQ(next, i + 1 < plans.size() ? place.size : 0);
        offset += next;
    }
}

TEST(FcsHeaderRead, DataBeyondTheHeaderFields)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    zvtest::FcsDataSetPlan plan;
    plan.keywords = zvtest::FcsFixture::ListModeKeywords(1, 2, "I", {16});
    plan.data = QByteArray("\x01\x00\x02\x00", 4);
    plan.dataStart = 100000000;
    plan.sparseGap = true;
    const QString path = dir.filePath(QStringLiteral("large.fcs"));
    QList<zvtest::FcsDataSetLayout> layout;
    ASSERT_TRUE(zvtest::FcsFixture::WriteFile(path, {plan}, &layout));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CFCSConfigHeader header;
    ASSERT_TRUE(header.Read(&file, 0));
    EXPECT_EQ(header.sections.at(CFCSConfigHeader::Data), (CFCSSectionOffsets{0, 0}));
    EXPECT_EQ(header.GetEndOfSections(), layout.at(0).text.end + 1);
    ASSERT_TRUE(file.seek(header.sections.at(0).start));
    const QList<CFCSKeywordText> keywords = CFCSKeywordsText::Parse(file.read(header.sections.at(0).GetLength()), '/', false);
    QHash<QString, QString> values;
    for (const CFCSKeywordText& k : keywords)
        values.insert(k.name, k.value);
    EXPECT_EQ(values.value("$BEGINDATA"), QStringLiteral("100000000"));
    EXPECT_EQ(values.value("$ENDDATA"), QStringLiteral("100000003"));
}

CFCSConfigHeader MakeHeader(const SectionList& sections, const QString& version = QStringLiteral("FCS3.0"))
{
    CFCSConfigHeader header;
    header.version = version;
    header.sections = sections;
    return header;
}

TEST(FcsHeaderWrite, WrittenFormAndSize)
{
    const CFCSConfigHeader three = MakeHeader({{64, 1063}, {1259, 9258}, {0, 0}});
    const QByteArray bytes = three.GetHeaderBytes();
    EXPECT_EQ(bytes, QByteArray("FCS3.0    ") + PaddedField(64) + PaddedField(1063) + PaddedField(1259) + PaddedField(9258) + PaddedField(0)
                         + PaddedField(0) + Blanks(6));
    EXPECT_EQ(bytes.size(), 64);
    EXPECT_EQ(three.GetHeaderSize(), 64);

    const CFCSConfigHeader five = MakeHeader({{96, 999}, {1500, 1600}, {0, 0}, {1000, 1199}, {1200, 1499}});
    EXPECT_EQ(five.GetHeaderBytes().size(), 96);
    EXPECT_EQ(five.GetHeaderSize(), 96);
    EXPECT_EQ(MakeHeader({{80, 99}, {0, 0}, {0, 0}, {100, 109}}).GetHeaderSize(), 80);

    // The fields stand at fixed positions: a longer version text is cut to six characters.
    EXPECT_EQ(MakeHeader({{64, 100}, {0, 0}, {0, 0}}, QStringLiteral("FCS3.1 draft")).GetHeaderBytes().left(10),
              QByteArray("FCS3.1    "));
    EXPECT_EQ(MakeHeader({{64, 100}, {0, 0}, {0, 0}}, QStringLiteral("FCS3")).GetHeaderBytes().left(10),
              QByteArray("FCS3      "));
}

TEST(FcsHeaderWrite, WriteReadRoundTripAdvancesTheCrc)
{
    const CFCSConfigHeader written = MakeHeader({{96, 999}, {1500, 1600}, {1601, 1700}, {1000, 1199}, {1200, 1499}});
    QByteArray bytes(300, 'x');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    quint16 crc = 0x1234;
    written.Write(&buffer, 40, &crc);
    EXPECT_EQ(crc, zvtest::FcsFixture::Crc16(written.GetHeaderBytes(), 0x1234));
    EXPECT_EQ(bytes.mid(40, 96), written.GetHeaderBytes());
    EXPECT_EQ(bytes.left(40), QByteArray(40, 'x'));

    const ReadOutcome read = ReadHeaderBytes(bytes, 40);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(read.header.sections, written.sections);
    EXPECT_EQ(read.header.version, written.version);
}

// A device that cannot be positioned: the HEADER then begins with blanks up to its offset.
class UnseekableBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool seek(qint64) override { return false; }
};

TEST(FcsHeaderWrite, BlanksLeadToTheOffsetWhenTheDeviceCannotSeek)
{
    QByteArray bytes;
    UnseekableBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const CFCSConfigHeader header = MakeHeader({{64, 100}, {101, 200}, {0, 0}});
    quint16 crc = 0;
    header.Write(&buffer, 10, &crc);
    EXPECT_EQ(bytes, Blanks(10) + header.GetHeaderBytes());
    EXPECT_EQ(crc, zvtest::FcsFixture::Crc16(bytes));
}

TEST(FcsHeaderWrite, Failures)
{
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    QBuffer closed(&bytes);
    QBuffer writable(&bytes);
    writable.open(QIODevice::WriteOnly);
    const struct
    {
        const char* what;
        CFCSConfigHeader header;
        QIODevice* device;
        int code;
    } cases[] = {
        {"no device", MakeHeader({{64, 100}, {101, 200}, {0, 0}}), nullptr, CErrorCodes::CannotBeOpened},
        {"closed device", MakeHeader({{64, 100}, {101, 200}, {0, 0}}), &closed, CErrorCodes::CannotBeOpened},
        {"read-only device", MakeHeader({{64, 100}, {101, 200}, {0, 0}}), &readOnly, CErrorCodes::CannotBeWritten},
        {"DATA on the last TEXT byte", MakeHeader({{64, 100}, {100, 200}, {0, 0}}), &writable,
         CErrorCodes::IllegalConfiguration},
        {"OTHER sharing a byte with DATA", MakeHeader({{80, 100}, {101, 200}, {0, 0}, {200, 300}}), &writable,
         CErrorCodes::IllegalConfiguration},
        {"an offset of nine digits", MakeHeader({{64, 100}, {101, 100000000}, {0, 0}}), &writable,
         CErrorCodes::IllegalConfiguration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = bytes.size();
        try {
            c.header.Write(c.device, 0, nullptr);
            ADD_FAILURE() << "no error";
        } catch (int code) {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_EQ(bytes.size(), before) << "nothing may be written";
    }
}

TEST(FcsHeaderSections, OverlapRules)
{
    const struct
    {
        const char* what;
        SectionList sections;
        bool lenient;
        bool strict;
    } cases[] = {
        {"separate segments", {{64, 100}, {101, 200}, {201, 300}}, true, true},
        {"DATA on the last TEXT byte", {{64, 100}, {100, 200}, {0, 0}}, true, false},
        {"TEXT on the last DATA byte", {{200, 300}, {64, 200}, {0, 0}}, true, false},
        {"DATA inside TEXT", {{64, 300}, {100, 200}, {0, 0}}, false, false},
        {"TEXT inside DATA", {{100, 200}, {64, 300}, {0, 0}}, false, false},
        {"ANALYSIS on the last DATA byte", {{64, 100}, {101, 200}, {200, 300}}, false, false},
        {"ANALYSIS before TEXT", {{64, 100}, {101, 200}, {50, 60}}, true, true},
        {"ANALYSIS holding TEXT", {{64, 100}, {101, 200}, {50, 70}}, false, false},
        {"ANALYSIS with only an end", {{64, 100}, {101, 200}, {0, 5}}, false, false},
        {"empty DATA and ANALYSIS", {{64, 100}, {0, 0}, {0, 0}}, true, true},
        {"OTHER between TEXT and DATA", {{80, 100}, {201, 300}, {0, 0}, {101, 200}}, true, true},
        {"OTHER sharing a boundary with TEXT", {{80, 100}, {201, 300}, {0, 0}, {100, 200}}, true, false},
        {"two OTHER sections overlapping", {{96, 100}, {401, 500}, {0, 0}, {101, 300}, {200, 400}}, false, false},
        {"empty OTHER sections never conflict", {{96, 100}, {101, 200}, {0, 0}, {0, 0}, {0, 0}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CFCSConfigHeader header = MakeHeader(c.sections);
        EXPECT_EQ(header.CheckSectionOverlaps(false), c.lenient);
        EXPECT_EQ(header.CheckSectionOverlaps(true), c.strict);
    }
}

TEST(FcsHeaderSections, LengthsAndEndOfSections)
{
    EXPECT_EQ((CFCSSectionOffsets{0, 0}).GetLength(), 0);
    EXPECT_EQ((CFCSSectionOffsets{58, 58}).GetLength(), 1);
    EXPECT_EQ((CFCSSectionOffsets{0, 57}).GetLength(), 58);
    EXPECT_EQ((CFCSSectionOffsets{1001, 5000}).GetLength(), 4000);
    EXPECT_EQ(MakeHeader({{0, 0}, {0, 0}, {0, 0}}).GetEndOfSections(), 1);
    EXPECT_EQ(MakeHeader({{64, 100}, {101, 200}, {0, 0}, {201, 900}}).GetEndOfSections(), 901);
    EXPECT_EQ(MakeHeader({{64, 100}, {101, 200}, {201, 300}}).GetEndOfSections(), 301);
}

}  // namespace
