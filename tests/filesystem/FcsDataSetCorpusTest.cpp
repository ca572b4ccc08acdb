// The read road over the shared corpus of real files: every data set that reads reports the
// layout keywords of the manifest through the base dictionary; files with stale offsets read
// with a warning.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsCorpus.h"
#include "support/ThrownCode.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Bytes per event of a manifest $PnB column ("16x25,32": 25 of 16 bits and one of 32).
qint64 BytesPerEvent(const QString& widths)
{
    qint64 bits = 0;
    for (const QString& part : widths.split(QLatin1Char(','))) {
        const QStringList factors = part.split(QLatin1Char('x'));
        bits += factors.value(0).toLongLong() * (factors.size() > 1 ? factors.value(1).toLongLong() : 1);
    }
    return bits / 8;
}

QString Mode(const QString& code)
{
    return code == "U" ? CCytometerDictionary::Mode1P()
        : code == "C"  ? CCytometerDictionary::Mode2P()
                       : CCytometerDictionary::ModeList();
}

TEST(FcsDataSetCorpus, DataSetsReportTheManifestLayout)
{
    ZV_REQUIRE_FCS_CORPUS();
    QHash<QString, qint64> nextOffset;  // file -> offset of the next data set to read
    int read = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const QString name = row.Value("file");
        // Keyword names with blanks around them are repaired by the instrument dictionaries, not
        // by the standard one.
        if (row.Value("notes").contains("keyword names padded with blanks"))
            continue;
        SCOPED_TRACE(name.toStdString() + " data set " + row.Value("dataset").toStdString());
        QFile file(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 offset = nextOffset.value(name, 0);
        CFCSDataSet dataSet(row.Value("dataset").toInt() - 1);
        dataSet.CreateChildren();
        dataSet.GetParameters()->SetLongLongProperty(CFCSDataSet::kNumBytesForAllParametersKey,
                                                     BytesPerEvent(row.Value("$PnB")), CPropertyManager::kSilent);
        CCytometerDictionary dictionary;
        bool ok = false;
        const std::optional<int> code = zvtest::ThrownCode([&] { ok = dataSet.Read(&file, &dictionary, offset); });
        if (code || !ok) {
            // A file this road cannot read fails with a numbered error or a plain false.
            EXPECT_TRUE(!code || *code > 0);
            continue;
        }
        ++read;
        nextOffset[name] = offset + dataSet.GetNextDataSetOffset();
        const std::optional<int> failed = zvtest::ThrownCode([&] {
        EXPECT_EQ(QString::number(dictionary.GetTotalEvents()), row.Value("$TOT"));
        EXPECT_EQ(dictionary.ReadMode(), Mode(row.Value("$MODE")));
        if (row.Value("$MODE") != "C") {
            EXPECT_EQ(QString::number(dictionary.ReadNumberOfParameters()), row.Value("$PAR"));
        }
        const QString type = row.Value("$DATATYPE");
        if (type == "A") {
            EXPECT_EQ(zvtest::ThrownCode([&] { dictionary.ReadDataType(); }), 27);
        } else {
            EXPECT_EQ(dictionary.ReadDataType(), type == "I" ? CCytometerDictionary::TypeInt()
                                                 : type == "F" ? CCytometerDictionary::TypeFloat()
                                                               : CCytometerDictionary::TypeDouble());
        }
        const QString order = row.Value("$BYTEORD");
        const QString expected = order == "4,3,2,1" || order == "2,1" ? CCytometerDictionary::BigEndianList()
            : order == "2,1,4,3"                                      ? CCytometerDictionary::WordSwappedList()
                                                                      : CCytometerDictionary::LittleEndianList();
        EXPECT_EQ(dictionary.ReadByteOrder(), expected);

        const QString notes = row.Value("notes");
        if (notes.contains("HEADER data") && notes.contains("!= keywords") && notes.contains("1 byte past data")) {
            EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
        }
        });
        EXPECT_FALSE(failed.has_value()) << "error " << failed.value_or(0);
    }
    EXPECT_GT(read, 0);
}

}  // namespace
