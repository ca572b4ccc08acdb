// Every file of the shared corpus that the read road reads whole, written through the write road and
// read back: the same chain of data sets, their keywords, their DATA and events, and CRC fields
// that verify.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FCSVersion.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct ReadDataSets
{
    CCytometerDictionary dictionary;
    std::vector<std::unique_ptr<CFCSDataSet>> dataSets;
    std::vector<qint64> offsets;
};

// The data sets of the device along their chain; false when one of them does not read.
bool ReadChain(QIODevice* device, ReadDataSets& into)
{
    qint64 offset = 0;
    while (into.dataSets.size() < 64) {
        auto dataSet = std::make_unique<CFCSDataSet>(qint32(into.dataSets.size()));
        bool read = false;
        if (zvtest::ThrownCode([&] { read = dataSet->Read(device, &into.dictionary, offset); }) || !read)
            return false;
        into.offsets.push_back(offset);
        const qint64 next = dataSet->GetNextDataSetOffset();
        into.dataSets.push_back(std::move(dataSet));
        if (next <= 0 || offset + next >= device->size())
            return true;
        offset += next;
    }
    return true;
}

// Keywords the write road sets itself: the offsets, names and ranges it normalises and the
// program's own stamp.
bool SetByTheWriteRoad(const QString& name)
{
    static const QRegularExpression parameter(QStringLiteral("^\\$P\\d+[NR]$"));
    static const QStringList own{"$BEGINDATA",   "$ENDDATA",  "$BEGINANALYSIS", "$ENDANALYSIS", "$BEGINSTEXT",
                                 "$ENDSTEXT",    "$NEXTDATA", "QLX_APP",        "QLX_APP_VERSION"};
    return own.contains(name) || parameter.match(name).hasMatch();
}

QByteArray DataBytes(QIODevice* device, const CFCSDataSet& dataSet)
{
    // Reading the events closes the device.
    if (!device->isOpen())
        device->open(QIODevice::ReadOnly);
    const CFCSConfigSection* data = dataSet.GetConfig()->GetSection(CFCSConfig::DATA);
    device->seek(dataSet.GetAbsoluteOffset() + data->GetStart());
    return device->read(data->GetLength());
}

bool Decodable(const CFCSDataSet& dataSet)
{
    const CAllFCSParameters* parameters = dataSet.GetParameters();
    return parameters->GetDataMode() == CAllFCSParameters::kModeList &&
           parameters->GetDataType() != CAllFCSParameters::kTypeUnknown;
}

TEST(FcsDataSetWriteCorpus, FilesWrittenAgainReadBackTheSame)
{
    ZV_REQUIRE_FCS_CORPUS();
    QSet<QString> padded;  // keyword names with blanks around them are the instrument dictionaries' to repair
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value("notes").contains("keyword names padded with blanks"))
            padded.insert(row.Value("file"));
    }
    static const QRegularExpression parameterKeyword(QStringLiteral("^\\$P\\d+[A-Z]+$"));
    int written = 0;
    for (const QString& name : zvtest::FcsCorpusFiles()) {
        if (padded.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        QFile file(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ReadDataSets source;
        if (!ReadChain(&file, source))
            continue;

        std::vector<zvtest::ReadPass> before(source.dataSets.size());
        std::vector<QByteArray> rawData(source.dataSets.size());
        std::vector<QHash<QString, QString>> keywords(source.dataSets.size());
        for (size_t i = 0; i < source.dataSets.size(); ++i) {
            CFCSDataSet& dataSet = *source.dataSets[i];
            const bool floats = dataSet.GetParameters()->GetDataType() != CAllFCSParameters::kTypeInteger;
            if (Decodable(dataSet))
                before[i] = zvtest::ReadAllEvents(dynamic_cast<CFCSListData*>(dataSet.GetData()), floats);
            CFCSData* data = dataSet.GetData();
            if (!data->IsDataLoaded())
                rawData[i] = DataBytes(&file, dataSet);
            for (CDumbObject* child : dataSet.GetTextKeywords()->GetChildren()) {
                const auto* keyword = dynamic_cast<const CKeyword*>(child);
                // Data held by the DATA object has its parameters written anew by the parameter list.
                if (keyword && keyword->IsIncludedInExport() && !SetByTheWriteRoad(keyword->GetKeywordName()) &&
                    !(data->IsDataLoaded() && parameterKeyword.match(keyword->GetKeywordName()).hasMatch()))
                    keywords[i].insert(keyword->GetKeywordName(), keyword->GetValue());
            }
        }

        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        const std::optional<int> code = zvtest::ThrownCode([&] {
            for (size_t i = 0; i < source.dataSets.size(); ++i)
                source.dataSets[i]->WriteDataSet(i + 1 == source.dataSets.size(), &source.dictionary);
            qint64 offset = 0;
            for (auto& dataSet : source.dataSets) {
                dataSet->WriteToDevice(&out, offset);
                offset += dataSet->GetNextDataOffset();
            }
        });
        ASSERT_FALSE(code.has_value()) << "write error " << *code;
        ++written;

        ReadDataSets back;
        ASSERT_TRUE(ReadChain(&out, back));
        ASSERT_EQ(back.dataSets.size(), source.dataSets.size());
        for (size_t i = 0; i < back.dataSets.size(); ++i) {
            SCOPED_TRACE("data set " + std::to_string(i + 1));
            CFCSDataSet& read = *back.dataSets[i];
            const int version = read.GetConfig()->GetVersionIndex();
            for (auto it = keywords[i].cbegin(); it != keywords[i].cend(); ++it) {
                const bool removed = (it.key() == "$MODE" && version > kFcsVersion31) ||
                                     ((it.key() == "$COMP" || it.key() == "$UNICODE") && version > kFcsVersion30);
                EXPECT_EQ(read.GetTextKeywords()->GetKeywordValue(it.key(), "<absent>"),
                          removed ? QString("<absent>") : it.value())
                    << it.key().toStdString();
            }
            if (!rawData[i].isNull()) {
                EXPECT_EQ(DataBytes(&out, read), rawData[i]) << "DATA copied byte for byte";
            }
            if (Decodable(read)) {
                const bool floats = read.GetParameters()->GetDataType() != CAllFCSParameters::kTypeInteger;
                const zvtest::ReadPass after =
                    zvtest::ReadAllEvents(dynamic_cast<CFCSListData*>(read.GetData()), floats);
                EXPECT_EQ(after.events, before[i].events);
                EXPECT_EQ(after.rows, before[i].rows);
                EXPECT_EQ(after.last, before[i].last);
                if (after.events > 0) {
                    EXPECT_EQ(after.sums, before[i].sums);
                }
            }
            if (version >= kFcsVersion30) {
                EXPECT_TRUE(read.VerifyCRC(&out));
                EXPECT_EQ(read.GetTextKeywords()->GetKeywordValue("CRC_STATUS"), "OK");
            }
        }
    }
    EXPECT_GT(written, 0);
}

}  // namespace
