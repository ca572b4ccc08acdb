// Recognition over the shared corpus of real files: every data set is read through the road as the
// file manager reads it (its data sets in one list, the recognition object beside them), is given
// the dictionary of the family its instrument belongs to, and reads wherever the standard
// dictionary reads it; files that only an instrument dictionary repairs (keyword names padded
// with blanks, parameters without $PnE) read too.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsCorpus.h"
#include "support/FileManagerStandIn.h"
#include "support/ThrownCode.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The instrument families of the corpus files that are not read by the generic dictionary, by
// the file's name (from their $CYT and $SYS, or, for a data set without either, from the first
// data set of the file).
const std::map<QString, QString> kFamilies = {
    {"Accuri - C6.fcs", "ACCURI"},
    {"B01 KC-A-W---91-US.fcs", "ACCURI"},
    {"Beckman Coulter - Gallios.LMD", "GALLIOS\\NAVIOS"},
    {"fcs1_cleaned.lmd", "GALLIOS\\NAVIOS"},
    {"coulter.lmd", "FC500"},
    {"System II listmode with extra info in bits D10-D15.LMD", "XL"},
    {"3FITC_4PE_004.fcs", "FACSCAN"},
};

// Files that the standard dictionary cannot read and the generic one repairs: Partec files whose
// keyword name $DATATYPE is padded with blanks, and LYSYS files without $PnE.
const QStringList kRepairedFiles = {"Partec - CyFlow v2.9.fcs", "PU87@10+B200.fcs", "float-1_event.fcs",
                                    "example.fcs", "100715.fcs"};

const QStringList kDictionaryNames = {"STANDARD PC", "FACSCAN", "XL", "GENERIC",
                                      "FC500", "GALLIOS\\NAVIOS", "ACCURI", "FLUIDIGM"};
// The family of a file: from the table, else FLUIDIGM for a mass cytometer (its $CYT names the
// model), else the generic one.
QString FamilyOf(const QString& file, const QString& cytometer)
{
    const auto found = kFamilies.find(file.section(QLatin1Char('/'), -1));
    if (found != kFamilies.end())
        return found->second;
    if (cytometer.contains("CYTOF", Qt::CaseInsensitive) || cytometer.contains("HELIOS", Qt::CaseInsensitive))
        return QStringLiteral("FLUIDIGM");
    return QStringLiteral("GENERIC");
}

struct Outcome
{
    bool read = false;
    std::optional<int> code;
};

// One file read twice along its $NEXTDATA chain: through recognition, as the file manager does,
// and with the standard dictionary alone.
struct FileReads
{
    explicit FileReads(const QString& path) : file(path) {}

    // Reads the next data set both ways; a way whose chain broke earlier reads nothing more.
    void ReadNext(const zvtest::FcsCorpusRow& row)
    {
        CFCSDataSet* dataSet = manager.AddDataSet();
        recognised = Outcome();
        recognised.code =
            zvtest::ThrownCode([&] { recognised.read = dataSet->Read(&file, manager.Recognition(), offset); });
        if (recognised.read)
            offset += dataSet->GetNextDataSetOffset();
        if (standardBroken) {
            standard = Outcome();
            return;
        }
        CFCSDataSet alone(row.Value("dataset").toInt() - 1);
        CCytometerDictionary dictionary;
        standard = Outcome();
        standard.code = zvtest::ThrownCode([&] { standard.read = alone.Read(&file, &dictionary, standardOffset); });
        standardBroken = !standard.read;
        if (standard.read)
            standardOffset += alone.GetNextDataSetOffset();
    }

    QFile file;
    CFileManagerStandIn manager;
    qint64 offset = 0;
    qint64 standardOffset = 0;
    bool standardBroken = false;
    Outcome recognised;
    Outcome standard;
};

TEST(FcsRecognitionCorpus, DataSetsReadWithTheirFamilysDictionary)
{
    ZV_REQUIRE_FCS_CORPUS();
    std::map<QString, std::unique_ptr<FileReads>> files;
    int repaired = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        const QString name = row.Value("file");
        SCOPED_TRACE(name.toStdString() + " data set " + row.Value("dataset").toStdString());
        std::unique_ptr<FileReads>& reads = files[name];
        if (!reads) {
            reads = std::make_unique<FileReads>(zvtest::FcsCorpusPath(name));
            ASSERT_TRUE(reads->file.open(QIODevice::ReadOnly));
        }
        const int index = row.Value("dataset").toInt() - 1;
        // A data set that failed ends its file's chain.
        if (reads->manager.DataSet(0) && !reads->recognised.read)
            continue;
        reads->ReadNext(row);
        const Outcome& outcome = reads->recognised;
        const Outcome& standard = reads->standard;
        CFCSDataSet* dataSet = reads->manager.DataSet(index);
        const CFCSKeywords* text = dataSet->GetTextKeywords();
        const QString notes = row.Value("notes");

        // Nothing the standard dictionary reads is lost, and what needs a repair is mended.
        if (standard.read) {
            EXPECT_TRUE(outcome.read) << "error " << outcome.code.value_or(0);
        }
        if (kRepairedFiles.contains(name.section(QLatin1Char('/'), -1))) {
            EXPECT_FALSE(standard.read);
            EXPECT_TRUE(outcome.read) << "error " << outcome.code.value_or(0);
            ++repaired;
        }
        if (!outcome.read) {
            // What recognition cannot read fails with a numbered error or a plain false.
            EXPECT_TRUE(!outcome.code || *outcome.code > 0);
            continue;
        }

        // The family: the data set's own texts, else those of the file's first data set.
        const CFCSKeywords* source = text;
        if (text->GetKeywordValue("$CYT").isEmpty() && text->GetKeywordValue("$SYS").isEmpty()
            && text->GetKeywordValue("CONVERTED").isEmpty())
            source = reads->manager.DataSet(0)->GetTextKeywords();
        QString cytometer = source->GetKeywordValue("$CYT");
        if (cytometer.isEmpty() && source == text)
            cytometer = text->GetKeywordValue("CONVERTED");
        const QString named = cytometer.toUpper().replace('/', '\\');
        const QString family = kDictionaryNames.contains(named)
            ? named
            : CDictionaryKeywords::RecognisedFamily(cytometer, source->GetKeywordValue("$SYS"), text).toUpper();
        EXPECT_EQ(family, FamilyOf(name, cytometer));
        EXPECT_EQ(reads->manager.Recognition()->GetTargetCytometer(), family);

        // The parameters are the data set's own; $TOT is lowered only where DATA holds fewer
        // events, and then with a warning.
        const CAllFCSParameters* parameters = dataSet->GetParameters();
        if (row.Value("$MODE") != "C") {
            EXPECT_EQ(QString::number(parameters->GetParameterCount()), row.Value("$PAR"));
        }
        const qint64 total = row.Value("$TOT").toLongLong();
        EXPECT_LE(parameters->GetTotalNumberOfEvents(), total);
        if (parameters->GetTotalNumberOfEvents() < total) {
            EXPECT_EQ(text->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
        }
        if (notes.contains("keyword names padded with blanks")) {
            EXPECT_EQ(text->GetKeywordValue("$DATATYPE"), "I");
            EXPECT_FALSE(text->FindKeyword("$DATATYPE")->IsNative());
        }
    }
    EXPECT_EQ(repaired, kRepairedFiles.size());
}

}  // namespace
