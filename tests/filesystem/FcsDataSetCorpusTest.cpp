// The read road over the shared corpus of real files, as the file manager opens them: every data
// set reports the layout keywords of the manifest through the dictionary of its instrument; files
// with stale offsets read with a warning.
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsCorpus.h"
#include "support/FcsCorpusOpen.h"
#include "support/ThrownCode.h"

#include <gtest/gtest.h>

namespace {

QString Mode(const QString& code)
{
    return code == "U" ? CCytometerDictionary::Mode1P()
        : code == "C"  ? CCytometerDictionary::Mode2P()
                       : CCytometerDictionary::ModeList();
}

TEST(FcsDataSetCorpus, DataSetsReportTheManifestLayout)
{
    ZV_REQUIRE_FCS_CORPUS();
    int read = 0;
    int padded = 0;
    const QMap<QString, qint32> refused = zvtest::VisitCorpusDataSets(
        [&](const zvtest::FcsCorpusRow& row, zvtest::OpenedCorpusFile& file, CFCSDataSet& dataSet) {
            CCytometerDictionary* dictionary = file.DictionaryOf(&dataSet);
            ASSERT_NE(dictionary, nullptr);
            ++read;
            const QString notes = row.Value("notes");
            padded += notes.contains("keyword names padded with blanks") ? 1 : 0;
            const std::optional<int> failed = zvtest::ThrownCode([&] {
                // $TOT is lowered only where DATA holds fewer events, and then with a warning.
                const qint64 total = row.Value("$TOT").toLongLong();
                EXPECT_LE(dictionary->GetTotalEvents(), total);
                if (dictionary->GetTotalEvents() < total) {
                    EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
                }
                EXPECT_EQ(dictionary->ReadMode(), Mode(row.Value("$MODE")));
                if (row.Value("$MODE") != "C") {
                    EXPECT_EQ(QString::number(dictionary->ReadNumberOfParameters()), row.Value("$PAR"));
                }
                const QString type = row.Value("$DATATYPE");
                EXPECT_EQ(dictionary->ReadDataType(), type == "I" ? CCytometerDictionary::TypeInt()
                                                      : type == "F" ? CCytometerDictionary::TypeFloat()
                                                                    : CCytometerDictionary::TypeDouble());
                const QString order = row.Value("$BYTEORD");
                const QString expected = order == "4,3,2,1" || order == "2,1" ? CCytometerDictionary::BigEndianList()
                    : order == "2,1,4,3"                                      ? CCytometerDictionary::WordSwappedList()
                                                                              : CCytometerDictionary::LittleEndianList();
                EXPECT_EQ(dictionary->ReadByteOrder(), expected);

                if (notes.contains("HEADER data") && notes.contains("!= keywords") && notes.contains("1 byte past data")) {
                    EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
                }
            });
            EXPECT_FALSE(failed.has_value()) << "error " << failed.value_or(0);
        });
    EXPECT_EQ(refused, zvtest::CorpusRefusedFiles());
    EXPECT_GT(read, 80);
    // Keyword names padded with blanks, which only an instrument's dictionary mends, are read too.
    EXPECT_GT(padded, 0);
}

}  // namespace
