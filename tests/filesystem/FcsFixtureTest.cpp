// The FCS fixture builder checked byte by byte on its own, so that reader tests can trust it.

#include "support/FcsFixture.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

QByteArray Field(qint64 value) { return QByteArray::number(value).rightJustified(8, ' '); }

TEST(FcsFixture, Crc16IsKermit)
{
    EXPECT_EQ(FcsFixture::Crc16(QByteArray("123456789")), 0x2189);
    EXPECT_EQ(FcsFixture::Crc16(QByteArray("6789"), FcsFixture::Crc16(QByteArray("12345"))), 0x2189);
    EXPECT_EQ(FcsFixture::Crc16(QByteArray()), 0);
}

TEST(FcsFixture, OneDataSetLaidOut)
{
    FcsDataSetPlan plan;
    plan.keywords = {{"$TOT", "2"}, {"NOTE", "a/b"}};
    plan.data = "DATA";
    zvtest::FcsDataSetLayout layout;
    const QByteArray bytes = FcsFixture::Build(plan, &layout);

    // TEXT right after the HEADER fields, offset keywords first, DATA right after TEXT, CRC last.
    const QByteArray text =
        "/$BEGINANALYSIS/0/$ENDANALYSIS/0/$BEGINSTEXT/0/$ENDSTEXT/0/$BEGINDATA/174/$ENDDATA/177/$NEXTDATA/0/$TOT/2/"
        "NOTE/a//b/";
    ASSERT_EQ(text.size(), 116);
    const QByteArray header = "FCS3.0    " + Field(58) + Field(173) + Field(174) + Field(177) + Field(0) + Field(0);
    const QByteArray body = header + text + "DATA";
    const QByteArray crc = QByteArray::number(FcsFixture::Crc16(body)).rightJustified(8, '0');
    EXPECT_EQ(bytes, body + crc);
    EXPECT_EQ(layout.text.start, 58);
    EXPECT_EQ(layout.text.end, 173);
    EXPECT_EQ(layout.data.start, 174);
    EXPECT_EQ(layout.crcPosition, 178);
    EXPECT_EQ(layout.size, 186);
    EXPECT_EQ(layout.textSegment, text);
}

TEST(FcsFixture, OldVersionsSegmentsAndChain)
{
    FcsDataSetPlan first;
    first.version = "FCS2.0";
    first.delimiter = '\\';
    first.keywords = {{"$P1S", ""}, {"$P1N", "FL1"}};
    first.data = "12";
    FcsDataSetPlan second;
    second.version = "FCS 3.0";
    second.otherSegments = {"OTHER"};
    second.analysisKeywords = {{"R", "1"}};
    second.data = "345";
    second.textStart = 256;
    second.crc = FcsDataSetPlan::Crc::Field;
    second.crcField = "0001234A";
    QList<zvtest::FcsDataSetLayout> layout;
    const QByteArray bytes = FcsFixture::Build({first, second}, &layout);
    ASSERT_EQ(layout.size(), 2);

    // FCS 2.0: only $NEXTDATA among the offset keywords, a blank value as a doubled delimiter,
    // no CRC field; $NEXTDATA is the size of the data set.
    const auto& a = layout.at(0);
    EXPECT_EQ(a.textSegment, "\\$NEXTDATA\\" + QByteArray::number(a.size) + "\\$P1S\\\\$P1N\\FL1\\");
    EXPECT_EQ(a.crcPosition, -1);
    EXPECT_EQ(a.size, 58 + a.textSegment.size() + 2);
    EXPECT_EQ(bytes.mid(a.data.start, 2), "12");

    // The second data set starts where $NEXTDATA points; its HEADER holds the OTHER pair, TEXT at
    // 256, then OTHER, DATA, ANALYSIS and the CRC field as given.
    const auto& b = layout.at(1);
    EXPECT_EQ(b.offset, a.size);
    const QByteArray second_ = bytes.mid(b.offset);
    EXPECT_EQ(second_.left(10), "FCS 3.0   ");
    EXPECT_EQ(second_.mid(58, 16), Field(b.others.at(0).start) + Field(b.others.at(0).end));
    EXPECT_EQ(second_.mid(74, 256 - 74), QByteArray(256 - 74, ' '));
    EXPECT_EQ(b.text.start, 256);
    EXPECT_EQ(b.others.at(0).start, b.text.end + 1);
    EXPECT_EQ(second_.mid(b.others.at(0).start, 5), "OTHER");
    EXPECT_EQ(b.data.start, b.others.at(0).end + 1);
    EXPECT_EQ(second_.mid(b.analysis.start, b.analysis.Length()), "/R/1/");
    EXPECT_EQ(second_.right(8), "0001234A");
    EXPECT_EQ(second_.mid(42, 16), Field(b.analysis.start) + Field(b.analysis.end));
}

TEST(FcsFixture, SupplementalTextOverridesAndTrailer)
{
    FcsDataSetPlan plan;
    plan.keywords = {{"$TOT", "1"}};
    plan.supplementalKeywords = {{"EXTRA", "1"}};
    plan.gapAfterText = 3;
    plan.data = "D";
    plan.headerFieldOverride = {{2, "-1"}, {5, "abc"}};
    plan.nextDataOverride = QByteArray("-5");
    plan.crc = FcsDataSetPlan::Crc::None;
    plan.trailer = "TAIL";
    zvtest::FcsDataSetLayout layout;
    QByteArray bytes = FcsFixture::Build(plan, &layout);
    EXPECT_EQ(layout.supplementalText.start, layout.text.end + 1);
    EXPECT_EQ(bytes.mid(layout.supplementalText.start, layout.supplementalText.Length()), "/EXTRA/1/");
    EXPECT_EQ(bytes.mid(layout.supplementalText.end + 1, 3), "   ");
    EXPECT_EQ(layout.data.start, layout.supplementalText.end + 4);
    EXPECT_TRUE(layout.textSegment.contains("/$BEGINSTEXT/" + QByteArray::number(layout.supplementalText.start) + "/"));
    EXPECT_TRUE(layout.textSegment.contains("/$NEXTDATA/-5/"));
    EXPECT_EQ(bytes.mid(26, 8), "      -1");
    EXPECT_EQ(bytes.mid(50, 8), "     abc");
    EXPECT_TRUE(bytes.endsWith("DTAIL"));
    EXPECT_EQ(layout.size, bytes.size());

    plan.headerOverride = QByteArray("XYZ");
    EXPECT_EQ(FcsFixture::Build(plan).left(6), "XYZ3.0");
}

TEST(FcsFixture, DataBeyondTheHeaderFieldsWrittenAsAHole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FcsDataSetPlan plan;
    plan.keywords = {{"$TOT", "1"}};
    plan.data = "ABCD";
    plan.dataStart = 100000000;
    plan.sparseGap = true;
    plan.crc = FcsDataSetPlan::Crc::Zeros;
    QList<zvtest::FcsDataSetLayout> layout;
    const QString path = dir.filePath(QStringLiteral("large.fcs"));
    ASSERT_TRUE(FcsFixture::WriteFile(path, {plan}, &layout));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 100000000 + 4 + 8);
    const QByteArray head = file.read(layout.at(0).text.end + 1);
    EXPECT_EQ(head.mid(26, 16), Field(0) + Field(0));
    EXPECT_TRUE(layout.at(0).textSegment.contains("/$BEGINDATA/100000000/$ENDDATA/100000003/"));
    ASSERT_TRUE(file.seek(100000000));
    EXPECT_EQ(file.read(12), "ABCD00000000");
}

TEST(FcsFixture, DataEncodings)
{
    const QList<QList<quint64>> one = {{0x01020304}};
    EXPECT_EQ(FcsFixture::IntegerData(one, {32}, {1, 2, 3, 4}), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(FcsFixture::IntegerData(one, {32}, {4, 3, 2, 1}), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(FcsFixture::IntegerData(one, {32}, {2, 1, 4, 3}), QByteArray("\x03\x04\x01\x02", 4));
    EXPECT_EQ(FcsFixture::IntegerData({{0x0102, 0x03}}, {16, 8}, {4, 3, 2, 1}), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(FcsFixture::IntegerData({{0x0102}}, {16}, {1, 2, 3, 4}), QByteArray("\x02\x01", 2));
    EXPECT_EQ(FcsFixture::IntegerData({{0x010203}}, {24}, {1, 2, 3}), QByteArray("\x03\x02\x01", 3));
    EXPECT_EQ(FcsFixture::FloatData({{1.0f}}, true), QByteArray("\x3F\x80\x00\x00", 4));
    EXPECT_EQ(FcsFixture::FloatData({{1.0f}}, false), QByteArray("\x00\x00\x80\x3F", 4));
    EXPECT_EQ(FcsFixture::DoubleData({{-2.0}}, true), QByteArray("\xC0\x00\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(FcsFixture::AsciiFixedData({{7, 123}, {45, 6}}, {3, 4}), QByteArray("0070123045" "0006"));
    EXPECT_EQ(FcsFixture::AsciiFreeData({{7, 123}, {45, 6}}), QByteArray("7,123,45,6"));
}

}  // namespace
