// The CRC of a data set: ComputeCRC over byte ranges, the CRC field read by the road, and the
// verification of the stored value against the file's bytes, on built files and on the corpus.
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/CTestLogSink.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

FcsDataSetPlan ListPlan(const QByteArray& version = "FCS3.0")
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(2, 25, "I", {32, 32});
    QByteArray data;
    for (int i = 0; i < 200; ++i)
        data.append(char(i * 7 + 3));
    plan.data = data;
    return plan;
}

// Reads the data set at the offset of an open device through the base dictionary.
bool ReadDataSet(CFCSDataSet& dataSet, QIODevice* device, qint64 offset = 0)
{
    static CCytometerDictionary dictionary;
    bool read = false;
    const std::optional<int> code = zvtest::ThrownCode([&] { read = dataSet.Read(device, &dictionary, offset); });
    EXPECT_FALSE(code.has_value()) << "error " << code.value_or(0);
    return read;
}

QString Keyword(CFCSDataSet& dataSet, const char* name)
{
    const CKeyword* keyword = dataSet.GetTextKeywords()->FindKeyword(name);
    return keyword ? keyword->GetValue() : QStringLiteral("<absent>");
}

// A device whose reads fail by throwing, as a failing allocation or driver would.
class ThrowingBuffer : public QBuffer
{
protected:
    qint64 readData(char*, qint64) override { throw std::runtime_error("device failure"); }
};

TEST(FcsCrc, ComputeCRCOverRanges)
{
    QBuffer check;
    check.setData("123456789");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&check, 0, 8, 0), 0x2189);

    // Several chunks through the one buffer give the CRC of the whole range, continued from the
    // start value; a sub-range covers only its own bytes.
    const QByteArray bytes = FcsFixture::PatternBytes(450017);
    QBuffer big;
    big.setData(bytes);
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&big, 0, bytes.size() - 1, 0), FcsFixture::Crc16(bytes));
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&big, 0, bytes.size() - 1, 0x1234), FcsFixture::Crc16(bytes, 0x1234));
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&big, 1000, 399999, 0), FcsFixture::Crc16(bytes.mid(1000, 399000)));
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&big, 5, 5, 0), FcsFixture::Crc16(bytes.mid(5, 1)));

    // Ranges it cannot cover.
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&big, 10, 9, 0x4242), 0x4242) << "last before first answers the start";
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&check, 0, 9, 0), 0) << "one byte past the device";
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&check, 5, 20, 0), 0) << "range running off the device";
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&check, 100, 120, 0), 0) << "range beyond the device";
    EXPECT_EQ(CFCSDataSet::ComputeCRC(nullptr, 0, 8, 0), 0);

    // A closed device is opened for the count and closed again.
    QBuffer closed;
    closed.setData("123456789");
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&closed, 0, 8, 0), 0x2189);
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&closed, 0, 20, 0), 0);
    EXPECT_FALSE(closed.isOpen());
}

TEST(FcsCrc, ComputeCRCOverAFileBeingWritten)
{
    // A file open for writing, as the staging file of a save is when its data sets are read back:
    // the last bytes are still in the device's write buffer, ranges start inside a memory page,
    // and the device ends where a read of the range would have left it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = FcsFixture::PatternBytes(3 * 4096 * 37 + 11);
    QFile file(dir.filePath("staged.fcs"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::NewOnly));
    ASSERT_EQ(file.write(bytes.left(bytes.size() - 100)), bytes.size() - 100);
    ASSERT_EQ(file.write(bytes.right(100)), 100);
    struct Range { qint64 first; qint64 last; };
    for (const Range& r : {Range{0, bytes.size() - 1}, Range{4095, 4096}, Range{4097, bytes.size() - 1},
                           Range{12345, 200000}, Range{bytes.size() - 1, bytes.size() - 1}}) {
        EXPECT_EQ(CFCSDataSet::ComputeCRC(&file, r.first, r.last, 0x0101),
                  FcsFixture::Crc16(bytes.mid(r.first, r.last - r.first + 1), 0x0101))
            << r.first << ".." << r.last;
        EXPECT_EQ(file.pos(), r.last + 1);
    }
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&file, 10, bytes.size(), 0), 0) << "one byte past the file";

    // Bytes changed after a first count are counted as they are now.
    ASSERT_TRUE(file.seek(5000));
    ASSERT_EQ(file.write("changed"), 7);
    QByteArray changed = bytes;
    changed.replace(5000, 7, "changed");
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&file, 0, bytes.size() - 1, 0), FcsFixture::Crc16(changed));
}

TEST(FcsCrc, ComputeCRCLogsItsTimeAndValueAndSurvivesAFailingDevice)
{
    CTestLogSink log;
    QBuffer check;
    check.setData("123456789");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    ASSERT_EQ(CFCSDataSet::ComputeCRC(&check, 0, 8, 0), 8585);
    const std::vector<CTestLogSink::Line> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].text.startsWith("ComputeCRC time: ")) << lines[0].text.toStdString();
    EXPECT_EQ(lines[1].text, "ComputeCRC value: 8585");
    for (const CTestLogSink::Line& line : lines)
        EXPECT_EQ(line.level, kLogComprehensive);

    log.Clear();
    ThrowingBuffer failing;
    failing.setData("123456789");
    EXPECT_EQ(CFCSDataSet::ComputeCRC(&failing, 0, 8, 0x1111), 0);
    EXPECT_EQ(log.Texts(), QStringList{"Exception thrown in ComputeCRC"});
    EXPECT_FALSE(failing.isOpen()) << "the device it opened is closed again";
}

TEST(FcsCrc, TheFieldDecidesWhetherTheCheckRuns)
{
    struct Case
    {
        const char* what;
        FcsDataSetPlan::Crc crc;
        QByteArray field;
        QString fromDataSet;  // "<valid>": the layout's CRC
        QString status;
        QString warning;
        qint64 dataBytes = 0;  // DATA of this size instead of the 200 bytes $TOT asks for
    };
    const std::vector<Case> cases = {
        {"eight zeros", FcsDataSetPlan::Crc::Zeros, {}, "0", "<absent>", "None"},
        {"above 16 bits", FcsDataSetPlan::Crc::Field, "00070000", "<absent>", "DISABLED", "CRC Invalid Value (70000)"},
        {"eight blanks", FcsDataSetPlan::Crc::Field, "        ", "<absent>", "DISABLED", "None"},
        {"end of the file", FcsDataSetPlan::Crc::None, {}, "<absent>", "DISABLED", "None"},
        {"right-aligned short number", FcsDataSetPlan::Crc::Field, "   12345", "<absent>", "DISABLED", "None"},
        {"a letter", FcsDataSetPlan::Crc::Field, "0001234A", "<absent>", "DISABLED",
         "CRC Invalid Characters (0001234A)"},
        {"valid value", FcsDataSetPlan::Crc::Valid, {}, "<valid>", "<absent>", "None"},
        // The road stops reading DATA 40 bytes early, but the field still follows the DATA
        // segment the file declares, and the CRC covers all of it.
        {"valid value after surplus DATA", FcsDataSetPlan::Crc::Valid, {}, "<valid>", "<absent>",
         "Data segment larger than expected, ignored 40 bytes of data", 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan = ListPlan();
        plan.crc = c.crc;
        plan.crcField = c.field;
        if (c.dataBytes)
            plan.data = FcsFixture::PatternBytes(c.dataBytes);
        FcsDataSetLayout layout;
        QBuffer buffer;
        buffer.setData(FcsFixture::Build(plan, &layout));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        CFCSDataSet dataSet(0);
        ASSERT_TRUE(ReadDataSet(dataSet, &buffer));

        const bool valid = c.fromDataSet == "<valid>";
        ASSERT_TRUE(!valid || layout.crc != 0);
        EXPECT_EQ(Keyword(dataSet, "CRC_FROM_DATASET"), valid ? QString::number(layout.crc) : c.fromDataSet);
        EXPECT_EQ(dataSet.GetStoredCRC(), valid ? layout.crc : 0);
        EXPECT_EQ(Keyword(dataSet, "CRC_STATUS"), c.status);
        EXPECT_EQ(Keyword(dataSet, "FCS_READ_WARNING"), c.warning);
        EXPECT_EQ(Keyword(dataSet, "FCS_READ_STATUS"), c.warning == "None" ? "OK" : "WARNING");
        for (const char* name : {"CRC_FROM_DATASET", "CRC_STATUS"}) {
            if (const CKeyword* keyword = dataSet.GetTextKeywords()->FindKeyword(name)) {
                EXPECT_FALSE(keyword->IsIncludedInExport()) << name;
            }
        }

        // Only a valid non-zero value is verified.
        EXPECT_EQ(dataSet.VerifyCRC(&buffer), valid);
        EXPECT_EQ(Keyword(dataSet, "CRC_COMPUTED"), valid ? QString::number(layout.crc) : "<absent>");
        EXPECT_EQ(Keyword(dataSet, "CRC_STATUS"), valid ? "OK" : c.status);
    }
}

TEST(FcsCrc, MakingListDataVerifiesTheStoredCrc)
{
    // The first request for the events of a list-mode data set checks the stored CRC against the
    // file's bytes; a DATA byte changed after writing is a mismatch and a read warning.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed DATA byte" : "file as written");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("list.fcs");
        QList<FcsDataSetLayout> layout;
        ASSERT_TRUE(FcsFixture::WriteFile(path, {ListPlan()}, &layout));
        if (changed) {
            QFile edit(path);
            ASSERT_TRUE(edit.open(QIODevice::ReadWrite));
            ASSERT_TRUE(edit.seek(layout[0].data.start + 17));
            char byte = 0;
            ASSERT_TRUE(edit.getChar(&byte));
            ASSERT_TRUE(edit.seek(layout[0].data.start + 17));
            ASSERT_TRUE(edit.putChar(char(byte ^ 0x40)));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        CFCSDataSet dataSet(0);
        ASSERT_TRUE(ReadDataSet(dataSet, &file));
        EXPECT_EQ(Keyword(dataSet, "CRC_FROM_DATASET"), QString::number(layout[0].crc));
        EXPECT_EQ(Keyword(dataSet, "CRC_STATUS"), "<absent>");

        ASSERT_NE(dataSet.GetData(), nullptr);
        if (changed) {
            EXPECT_EQ(Keyword(dataSet, "CRC_STATUS"), "MISMATCH");
            EXPECT_NE(Keyword(dataSet, "CRC_COMPUTED"), Keyword(dataSet, "CRC_FROM_DATASET"));
            EXPECT_EQ(Keyword(dataSet, "FCS_READ_STATUS"), "WARNING");
            EXPECT_EQ(Keyword(dataSet, "FCS_READ_WARNING"), "CRC Mismatch");
        } else {
            EXPECT_EQ(Keyword(dataSet, "CRC_STATUS"), "OK");
            EXPECT_EQ(Keyword(dataSet, "CRC_COMPUTED"), Keyword(dataSet, "CRC_FROM_DATASET"));
            EXPECT_EQ(Keyword(dataSet, "FCS_READ_STATUS"), "OK");
        }
    }
}

TEST(FcsCrc, EachDataSetOfAFileHasItsOwnField)
{
    // An FCS 2.0 data set has no field: its "field" is the start of the next HEADER, which trims
    // to the six-character version text.  The second data set is verified at its own offset, and
    // with the file closed in between.
    FcsDataSetPlan old = ListPlan("FCS2.0");
    FcsDataSetPlan current = ListPlan("FCS3.0");
    current.data = FcsFixture::PatternBytes(400);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("two.fcs");
    QList<FcsDataSetLayout> layout;
    ASSERT_TRUE(FcsFixture::WriteFile(path, {old, current}, &layout));
    ASSERT_EQ(layout.size(), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    CFCSDataSet first(0);
    ASSERT_TRUE(ReadDataSet(first, &file, layout[0].offset));
    EXPECT_EQ(Keyword(first, "CRC_STATUS"), "DISABLED");
    EXPECT_EQ(Keyword(first, "FCS_READ_WARNING"), "None");

    CFCSDataSet second(1);
    ASSERT_TRUE(ReadDataSet(second, &file, layout[1].offset));
    EXPECT_EQ(second.GetStoredCRC(), layout[1].crc);
    file.close();
    EXPECT_TRUE(second.VerifyCRC(&file));
    EXPECT_EQ(Keyword(second, "CRC_STATUS"), "OK");
    EXPECT_FALSE(file.isOpen());

    // Reset forgets the stored value: nothing is verified until the field is read again.
    second.Reset();
    EXPECT_EQ(second.GetStoredCRC(), 0);
    EXPECT_FALSE(second.VerifyCRC(&file));
    EXPECT_EQ(second.GetTextKeywords()->GetKeywordCount(), 0);
}

TEST(FcsCrcCorpus, FieldsReadAsTheManifestDescribesThem)
{
    ZV_REQUIRE_FCS_CORPUS();
    QHash<QString, qint64> nextOffset;
    int read = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const QString name = row.Value("file");
        SCOPED_TRACE(name.toStdString() + " data set " + row.Value("dataset").toStdString());
        QFile file(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 offset = nextOffset.value(name, 0);
        CFCSDataSet dataSet(row.Value("dataset").toInt() - 1);
        CCytometerDictionary dictionary;
        bool ok = false;
        const std::optional<int> code = zvtest::ThrownCode([&] { ok = dataSet.Read(&file, &dictionary, offset); });
        if (code || !ok)
            continue;  // files this road cannot read are the read road's tests' concern
        ++read;
        nextOffset[name] = offset + dataSet.GetNextDataSetOffset();

        const QString crc = row.Value("CRC");
        const QString status = Keyword(dataSet, "CRC_STATUS");
        if (crc == "zeros") {
            // A field of zeros is valid but asks for no check.
            EXPECT_EQ(Keyword(dataSet, "CRC_FROM_DATASET"), "0");
            EXPECT_EQ(status, "<absent>");
        } else if (crc == "none" || crc == "n/a") {
            EXPECT_EQ(status, "DISABLED");
            EXPECT_EQ(Keyword(dataSet, "CRC_FROM_DATASET"), "<absent>");
            const QString warning = Keyword(dataSet, "FCS_READ_WARNING");
            if (warning.startsWith("CRC")) {
                EXPECT_TRUE(warning.startsWith("CRC Invalid Characters (") || warning.startsWith("CRC Invalid Value ("))
                    << warning.toStdString();
            }
        }
        if (dataSet.GetStoredCRC() == 0) {
            EXPECT_FALSE(dataSet.VerifyCRC(&file));
            EXPECT_EQ(Keyword(dataSet, "CRC_COMPUTED"), "<absent>");
        } else {
            // A stored value is checked against the file: equal, or a mismatch the keywords tell.
            const bool matched = dataSet.VerifyCRC(&file);
            EXPECT_EQ(Keyword(dataSet, "CRC_STATUS"), matched ? "OK" : "MISMATCH");
            EXPECT_NE(Keyword(dataSet, "CRC_COMPUTED"), "<absent>");
            if (!matched) {
                EXPECT_EQ(Keyword(dataSet, "FCS_READ_WARNING"), "CRC Mismatch");
            }
        }
    }
    EXPECT_GT(read, 0);
}

}  // namespace
