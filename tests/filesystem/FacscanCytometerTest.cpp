// The FACScan dictionary beyond its keyword repairs: byte orders read and written, files of its
// acquisition systems read through the road with recognition choosing it, and the corpus files of
// FACScan instruments decoded as the public readers decode them.
#include "SmartSystem/CPropertyManager.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFACSCANCytometer.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"
#include "support/FileManagerStandIn.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(FacscanCytometer, ReadsMissingByteOrderAsMostSignificantFirst)
{
    struct Case
    {
        const char* order;  // nullptr: no $BYTEORD
        QString list;
    };
    const Case cases[] = {
        {nullptr, CCytometerDictionary::BigEndianList()},
        {"4,3,2,1", CCytometerDictionary::BigEndianList()},
        {"2,1", CCytometerDictionary::BigEndianList()},
        {"1,2", CCytometerDictionary::LittleEndianList()},
        {"1,2,3,4", CCytometerDictionary::LittleEndianList()},
        {"2,1,4,3", CCytometerDictionary::WordSwappedList()},
        {"3,4,1,2", CCytometerDictionary::LittleEndianList()},
        {"", CCytometerDictionary::LittleEndianList()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order ? c.order : "no $BYTEORD");
        CFCSDataSet dataSet(0);
        dataSet.CreateChildren();
        CFCSKeywords* text = dataSet.GetTextKeywords();
        text->SetKeyword("$MODE", "U", true, true);
        text->SetKeyword("$DATATYPE", "I", true, true);
        if (c.order)
            text->SetKeyword("$BYTEORD", c.order, true, true);
        CFACSCANCytometer dictionary(QStringLiteral("FACSCAN"), QString());
        // The remembered order of other dictionaries plays no part, and reading leaves it alone.
        dictionary.SetStringProperty(CCytometerDictionary::kDefaultByteOrderKey, "1,2,3,4", CPropertyManager::kSilent);
        dictionary.SetDataSet(&dataSet);
        EXPECT_EQ(dictionary.ReadByteOrder(), c.list);
        EXPECT_EQ(dictionary.GetStringProperty(CCytometerDictionary::kDefaultByteOrderKey), "1,2,3,4");
        // Nothing the repairs do supplies the order.
        EXPECT_EQ(text->FindKeyword("$BYTEORD") != nullptr, c.order != nullptr);

        // Written data sets are most significant byte first whatever was read or remembered.
        dictionary.WriteByteOrder();
        const CKeyword* written = text->FindKeyword("$BYTEORD");
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->GetValue(), "4,3,2,1");
        EXPECT_TRUE(written->IsNative());
        EXPECT_TRUE(written->IsIncludedInExport());
        EXPECT_EQ(dictionary.ReadByteOrderStrict(), CCytometerDictionary::BigEndianList());
    }
}

// The three events of the road files: 258 and 772 read as 513 and 1027 with the bytes swapped.
const QList<QList<quint64>> kEvents = {{258, 772}, {1000, 2}, {1, 256}};

struct RoadCase
{
    const char* what;
    zvtest::FcsKeywordPairs keywords;  // besides $MODE, $DATATYPE, $PAR, $TOT and $PnB
    bool bigEndian;                    // how the DATA bytes are stored
    QString decades;                   // LogDecades of the two parameters
    QString gains;                     // AmpGain
    QString ranges;                    // Resolution
};

QString Pair(const CAllFCSParameters* parameters, qint32 key)
{
    return QString("%1 %2")
        .arg(parameters->GetParameterAt(0)->GetDoubleProperty(key))
        .arg(parameters->GetParameterAt(1)->GetDoubleProperty(key));
}

TEST(FacscanCytometer, FilesOfTheAcquisitionSystemsReadThroughTheRoad)
{
    const std::vector<RoadCase> cases = {
        {"CONSORT 30 without $BYTEORD, named by $CYT",
         {{"$CYT", "FACScan"}, {"$SYS", "CONSORT 30"}, {"$P1N", "FL1-H"}, {"$P2N", "FSC-H"}, {"$G1N", "FL1"},
          {"FL1 GAIN", "LOG"}, {"$G2N", "FSC"}, {"FSC GAIN", "LIN"}, {"P1AMP", "2.5"}},
         true, "4 0", "2.5 1", "65536 65536"},
        {"LYSYS on HP, least significant byte first",
         {{"$CYT", "FACScan Plus"}, {"$SYS", "HP LYSYS"}, {"$BYTEORD", "1,2"}, {"$P1M", "4"}, {"$P2M", "0"},
          {"$P1R", "1024"}, {"$P2R", "1024"}, {"P2AMP", " 3 "}},
         false, "4 0", "1 3", "1024 1024"},
        {"FACSMate, two-byte order of the most significant byte first",
         {{"$SYS", "FACSMate 2.0"}, {"$BYTEORD", "2,1"}, {"$P1N", "FL2-H"}, {"FL2-H GAIN", "log"}, {"$P2N", "FSC-H"},
          {"$G3N", "FS"}, {"FS GAIN", "Log"}},
         true, "4 4", "1 1", "65536 65536"},
    };
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::FcsDataSetPlan plan;
        plan.version = "FCS2.0";
        plan.keywords = {{"$MODE", "L"}, {"$DATATYPE", "I"}, {"$PAR", "2"}, {"$TOT", "3"}, {"$P1B", "16"}, {"$P2B", "16"}};
        plan.keywords.append(c.keywords);
        plan.data = zvtest::FcsFixture::IntegerData(kEvents, {16, 16}, c.bigEndian ? QList<int>{2, 1} : QList<int>{1, 2});
        QBuffer buffer;
        buffer.setData(zvtest::FcsFixture::Build(plan));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

        CDictionaryKeywords recognition;
        CFCSDataSet dataSet(0);
        bool read = false;
        const std::optional<int> code = zvtest::ThrownCode([&] { read = dataSet.Read(&buffer, &recognition, 0); });
        ASSERT_FALSE(code.has_value()) << *code;
        ASSERT_TRUE(read);
        EXPECT_EQ(recognition.GetTargetCytometer(), "FACSCAN");
        CCytometerDictionary* dictionary = recognition.GetDictionary("FACSCAN");
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetDataSet(), &dataSet);
        EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING"), "None");

        CAllFCSParameters* parameters = dataSet.GetParameters();
        ASSERT_EQ(parameters->GetParameterCount(), 2);
        EXPECT_EQ(Pair(parameters, CFCSParameter::kLogDecadesKey), c.decades);
        EXPECT_EQ(Pair(parameters, CFCSParameter::kAmpGainKey), c.gains);
        EXPECT_EQ(Pair(parameters, CFCSParameter::kResolutionKey), c.ranges);
        EXPECT_EQ(parameters->IsByteSwapOnRead(), c.bigEndian);

        auto* data = dynamic_cast<CFCSListData*>(dataSet.GetData());
        ASSERT_NE(data, nullptr);
        const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, false, false, true);
        ASSERT_EQ(pass.events, 3);
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(pass.rows[size_t(e)], (std::vector<double>{double(kEvents[e][0]), double(kEvents[e][1])}))
                << "event " << e;
        }

        // Written back, the data set says most significant byte first, and its bytes follow.
        parameters->WriteKeywords(dictionary);
        EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("$BYTEORD"), "4,3,2,1");
        EXPECT_TRUE(parameters->IsByteSwapOnWrite());
        EXPECT_EQ(dictionary->GetStringProperty(CCytometerDictionary::kDefaultByteOrderKey), "1,2,3,4");
    }
}

// The first reader's decoding of a corpus data set, "file|dataset" -> line.
QHash<QString, QJsonObject> DecodedByTheReaders()
{
    QHash<QString, QJsonObject> out;
    QFile file(QDir(zvtest::FcsCorpusDir()).filePath("expected.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        const QString key = line.value("file").toString() + "|" + QString::number(line.value("dataset").toInt());
        if (!line.isEmpty() && !line.contains("error") && !out.contains(key))
            out.insert(key, line);
    }
    return out;
}

std::vector<double> Numbers(const QJsonValue& value)
{
    std::vector<double> out;
    for (const QJsonValue& v : value.toArray())
        out.push_back(v.toDouble());
    return out;
}

TEST(FacscanCytometer, CorpusFilesOfFacscanInstruments)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QHash<QString, QJsonObject> decoded = DecodedByTheReaders();
    int files = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value("$CYT").compare(QLatin1String("FACScan"), Qt::CaseInsensitive) != 0)
            continue;
        ++files;
        const QString name = row.Value("file");
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(row.Value("datasets_in_file"), "1");
        QFile file(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        CFileManagerStandIn manager;
        CFCSDataSet* dataSet = manager.AddDataSet();
        bool read = false;
        const std::optional<int> code = zvtest::ThrownCode([&] { read = dataSet->Read(&file, manager.Recognition(), 0); });
        ASSERT_FALSE(code.has_value()) << *code;
        ASSERT_TRUE(read);
        EXPECT_EQ(manager.Recognition()->GetTargetCytometer(), "FACSCAN");

        const CAllFCSParameters* parameters = dataSet->GetParameters();
        ASSERT_EQ(QString::number(parameters->GetParameterCount()), row.Value("$PAR"));
        EXPECT_EQ(QString::number(parameters->GetTotalNumberOfEvents()), row.Value("$TOT"));
        // The gains these files lack are completed as 1.
        for (qint32 p = 0; p < parameters->GetParameterCount(); ++p)
            EXPECT_EQ(parameters->GetParameterAt(p)->GetDoubleProperty(CFCSParameter::kAmpGainKey), 1.0) << "p" << p;

        auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
        ASSERT_NE(data, nullptr);
        const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, false);
        EXPECT_EQ(QString::number(pass.events), row.Value("$TOT"));
        const QJsonObject theirs = decoded.value(name + "|" + row.Value("dataset"));
        if (theirs.isEmpty())
            continue;
        // Ranges of 1024 make the clamp to $PnR - 1 the readers' mask, so the values agree exactly.
        EXPECT_EQ(pass.events, theirs.value("events").toInteger());
        const QJsonArray first = theirs.value("first_events").toArray();
        for (qsizetype e = 0; e < first.size(); ++e)
            EXPECT_EQ(pass.rows.at(size_t(e)), Numbers(first.at(e))) << "event " << e;
        EXPECT_EQ(pass.last, Numbers(theirs.value("last_event")));
        EXPECT_EQ(pass.sums, Numbers(theirs.value("sums")));
    }
    EXPECT_GT(files, 0) << "no FACScan file in the corpus manifest";
}

}  // namespace
