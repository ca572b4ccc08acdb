// Every file of the shared corpus that the read road reads whole, read as the file manager reads
// it (each data set through the dictionary of its recognised instrument), written through the
// write road with the dictionary recognition selects, and read back: the same chain of data sets,
// their keywords, their DATA and events, and CRC fields that verify.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FCSVersion.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/FileManagerStandIn.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The data sets of a file as the file manager holds them: in one list, read through the
// recognition object beside it, each with the dictionary of its instrument.
struct ReadDataSets
{
    CFileManagerStandIn manager;
    std::vector<CFCSDataSet*> dataSets;
    std::vector<qint64> offsets;
};

// The data sets of the device along their chain; false when one of them does not read.
bool ReadChain(QIODevice* device, ReadDataSets& into)
{
    qint64 offset = 0;
    while (into.dataSets.size() < 64) {
        CFCSDataSet* dataSet = into.manager.AddDataSet();
        bool read = false;
        if (zvtest::ThrownCode([&] { read = dataSet->Read(device, into.manager.Recognition(), offset); }) || !read)
            return false;
        into.offsets.push_back(offset);
        into.dataSets.push_back(dataSet);
        const qint64 next = dataSet->GetNextDataSetOffset();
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

// The bytes of the data set's DATA that the device holds, from the first byte to the last, both
// relative to the data set.
QByteArray DataBytes(QIODevice* device, const CFCSDataSet& dataSet, qint64 first, qint64 last)
{
    // Reading the events closes the device.
    if (!device->isOpen())
        device->open(QIODevice::ReadOnly);
    device->seek(dataSet.GetAbsoluteOffset() + first);
    return device->read(last - first + 1);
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
    static const QRegularExpression parameterKeyword(QStringLiteral("^\\$P\\d+[A-Z]+$"));
    int written = 0;
    for (const QString& name : zvtest::FcsCorpusFiles()) {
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
            const CFCSConfigSection* section = dataSet.GetConfig()->GetSection(CFCSConfig::DATA);
            if (!data->IsDataLoaded())
                rawData[i] = DataBytes(&file, dataSet, section->GetStart(), section->GetEnd());
            for (CDumbObject* child : dataSet.GetTextKeywords()->GetChildren()) {
                const auto* keyword = dynamic_cast<const CKeyword*>(child);
                // Data held by the DATA object has its parameters written anew by the parameter list.
                if (keyword && keyword->IsIncludedInExport() && !SetByTheWriteRoad(keyword->GetKeywordName()) &&
                    !(data->IsDataLoaded() && parameterKeyword.match(keyword->GetKeywordName()).hasMatch()))
                    keywords[i].insert(keyword->GetKeywordName(), keyword->GetValue());
            }
            // DATA that ends beyond the end of its file is written as far as it goes; reading it
            // back, the instrument's repairs lower $TOT to the events that are there.
            if (!data->IsDataLoaded() && rawData[i].size() < section->GetLength())
                keywords[i].remove(QStringLiteral("$TOT"));
        }

        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        const std::optional<int> code = zvtest::ThrownCode([&] {
            // Each data set with the dictionary that recognition selects for it, as a save does.
            for (size_t i = 0; i < source.dataSets.size(); ++i) {
                CFCSDataSet* dataSet = source.dataSets[i];
                dataSet->WriteDataSet(i + 1 == source.dataSets.size(),
                                      source.manager.Recognition()->SelectDictionary(dataSet));
            }
            qint64 offset = 0;
            for (CFCSDataSet* dataSet : source.dataSets) {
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
                // A stored acquisition protocol moves with its OTHER segment, and its offset with it.
                const QList<CFCSConfigSection*> sections = read.GetConfig()->GetSections();
                if (it.key() == "@ACQUISITION PROTOCOL OFFSET" && sections.size() > 3) {
                    EXPECT_EQ(read.GetTextKeywords()->GetKeywordValue(it.key()).toLongLong(), sections.at(3)->GetStart());
                    continue;
                }
                const bool removed = (it.key() == "$MODE" && version > kFcsVersion31) ||
                                     ((it.key() == "$COMP" || it.key() == "$UNICODE") && version > kFcsVersion30);
                EXPECT_EQ(read.GetTextKeywords()->GetKeywordValue(it.key(), "<absent>"),
                          removed ? QString("<absent>") : it.value())
                    << it.key().toStdString();
            }
            if (!rawData[i].isNull()) {
                // Where the write road put it (the read road may stop short of a part event).
                const CFCSKeywords* text = read.GetTextKeywords();
                EXPECT_EQ(DataBytes(&out, read, text->GetKeywordValue("$BEGINDATA").toLongLong(),
                                    text->GetKeywordValue("$ENDDATA").toLongLong()),
                          rawData[i])
                    << "DATA copied byte for byte";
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
