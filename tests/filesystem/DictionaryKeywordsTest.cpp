// Recognition of the instrument that wrote a data set: the dictionaries the recognition object
// holds, the choice from $CYT, $SYS and the other keywords, the texts taken from the first data
// set of the file through the file manager, and the read road choosing its dictionary.
#include "ErrorHandling/CErrorCodes.h"
#include "SmartSystem/CPropertyManager.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "support/CTestLogSink.h"
#include "support/FcsFixture.h"
#include "support/FileManagerStandIn.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Keywords = QList<QPair<QString, QString>>;

bool IsRegistered(const char* className)
{
    return CIdentificationSystem::FindClassEntry(CIdentificationSystem::ClassNameToId(className)) != nullptr;
}

// The name under which the recognition object holds the family's dictionary.
QString ExpectedKeywords(const CDictionaryKeywords&, const QString& family)
{
    return family.toUpper();
}

void SetDictionaryKeywords(CFCSDataSet& dataSet, const Keywords& keywords)
{
    dataSet.CreateChildren();
    for (const auto& [name, value] : keywords)
        dataSet.GetTextKeywords()->SetKeyword(name, value, true, true);
}

TEST(DictionaryKeywords, HoldsOneDictionaryOfEachFamily)
{
    struct Child
    {
        const char* className;
        const char* name;
        const char* description;
        int type;
    };
    const Child children[] = {
        {"CCytometerDictionary", "STANDARD PC", "FCS 3.0 PC format.", 1},
        {"CFACSCANCytometer", "FACSCAN", "FACSCAN cytometer dictionary.  Mac and HP byte order.", 4},
        {"CXLCytometer", "XL", "XL cytometer dictionary", 5},
        {"CGenericCytometer", "GENERIC", "Generic cytometer dictionary.  Corrects basic defects in FCS compliance.", 3},
        {"CFC500Dictionary", "FC500", "FC500 cytometer dictionary", 7},
        {"CGalliosNaviosDictionary", "GALLIOS\\NAVIOS", "Gallios\\Navios cytometer dictionary", 8},
        {"CAccuriDictionary", "ACCURI", "Accuri cytometer dictionary", 9},
        {"CFluidigmCytometer", "FLUIDIGM", "Fluidigm cytometer dictionary", 10},
    };
    CTestLogSink log;
    CDictionaryKeywords recognition;
    recognition.CreateChildren();
    recognition.CreateChildren();  // a second call adds nothing

    EXPECT_EQ(recognition.GetName(), "DictionaryKeywords");
    EXPECT_EQ(recognition.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(recognition.GetSourceFileName(), "filesystem\\DictionaryKeywords");
    EXPECT_EQ(recognition.GetTargetCytometer(), "");

    int position = 0;
    for (const Child& c : children) {
        SCOPED_TRACE(c.name);
        CDumbObject* child = recognition.GetChild(c.name);
        EXPECT_TRUE(IsRegistered(c.className)) << c.className << " is not registered";
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(recognition.GetChildAt(position++), child);
        EXPECT_EQ(child->GetClassName(), c.className);
        EXPECT_EQ(child->GetStringProperty(CDumbObject::kDescriptionKey), c.description);
        EXPECT_EQ(child->GetIntProperty(CCytometerDictionary::kCytometerTypeKey), c.type);
        EXPECT_EQ(child->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    }
    EXPECT_EQ(recognition.GetChildCount(), position);
    // "/" in a name stands for the stored "\".
    EXPECT_EQ(recognition.GetDictionary("gallios/navios"), recognition.GetChild("GALLIOS\\NAVIOS"));
    EXPECT_EQ(recognition.GetKeywordDescription("$P12N"), "Specifies the short name of parameter n.");
}

struct RecognitionCase
{
    const char* what;
    Keywords keywords;
    QString family;        // the dictionary the data set belongs to
    bool byName = false;   // chosen because the cytometer text names it, not by the rules
};

TEST(DictionaryKeywords, RecognisesTheInstrumentFromItsKeywords)
{
    const Keywords checksums{{"@CHECKSUM", "1"}, {"@BARCODE", "2"}, {"@CYTOMETERID", "3"}};
    const std::vector<RecognitionCase> cases = {
        {"named generic, though $SYS says HP", {{"$CYT", "generic"}, {"$SYS", "HP-UX"}}, "Generic", true},
        {"named XL", {{"$CYT", "XL"}}, "XL", true},
        {"named with a slash", {{"$CYT", "Gallios/Navios"}}, "GALLIOS\\NAVIOS", true},
        {"the only road to the standard dictionary", {{"$CYT", "Standard PC"}}, "Standard PC", true},
        {"named in lower case", {{"$CYT", "accuri"}}, "ACCURI", true},
        {"CONVERTED in place of $CYT", {{"CONVERTED", "FC500"}}, "FC500", true},
        {"$CYT before CONVERTED", {{"$CYT", "Accuri C6"}, {"CONVERTED", "XL"}}, "ACCURI"},
        {"HP anywhere in $SYS", {{"$SYS", "Cashpoint"}}, "FACSCAN"},
        {"H.P. in $SYS", {{"$CYT", "FACScan"}, {"$SYS", "H.P. 9000"}}, "FACSCAN"},
        {"FACSMate", {{"$SYS", "facsmate 1.0"}}, "FACSCAN"},
        {"$SYS before $CYT", {{"$CYT", "Accuri C6"}, {"$SYS", "HP"}}, "FACSCAN"},
        {"XL with DOS", {{"$CYT", "XL MCL"}, {"$SYS", "DOS 5.0"}}, "XL"},
        {"XL needs its blank", {{"$CYT", "XL-MCL"}, {"$SYS", "DOS 5.0"}}, "Generic"},
        {"Epics", {{"$CYT", "EPICS Profile"}}, "XL"},
        {"Elite", {{"$CYT", "Elite ESP"}}, "XL"},
        {"Pandrel", {{"$CYT", "XL MCL"}, {"$SYS", "pandrel 2.0"}}, "Generic"},
        {"Pandrel before Accuri", {{"$CYT", "XL Accuri"}, {"$SYS", "Pandrel 2.0"}}, "Generic"},
        {"FC 500", {{"$CYT", "Cytomics FC 500"}, {"$SYS", "CXP"}}, "FC500"},
        {"no texts, checksum keywords", checksums, "FC500"},
        {"no texts, one checksum keyword short", {{"@CHECKSUM", "1"}, {"@BARCODE", "2"}}, "Generic"},
        {"checksum keywords need both texts empty", Keywords(checksums) << qMakePair(QString("$SYS"), QString("BCI")),
         "Generic"},
        {"Gallios", {{"$CYT", "Gallios"}}, "GALLIOS\\NAVIOS"},
        {"Navios", {{"$CYT", "Navios"}, {"$SYS", "BCI"}}, "GALLIOS\\NAVIOS"},
        {"FACStar without $SYS", {{"$CYT", "FACStar Plus"}}, "Generic"},
        {"Partec before CyTOF", {{"$CYT", "PARTEC CYTOF FLUIDIGM"}}, "Generic"},
        {"TESTDNA", {{"$CYT", "CYTOF FLUIDIGM"}, {"$SYS", "TestDNA"}}, "Generic"},
        {"LYSYS Aria", {{"$CYT", "ARIA CYTOF FLUIDIGM"}, {"CREATOR", "lysys"}}, "Generic"},
        {"LYSYS must be the whole CREATOR", {{"$CYT", "ARIA CYTOF FLUIDIGM"}, {"CREATOR", "LYSYS 2.0"}}, "FLUIDIGM"},
        {"LSRII of LYSYS before Accuri", {{"$CYT", "LSRII Accuri"}, {"CREATOR", "LYSYS"}}, "Generic"},
        {"LSRII of another creator", {{"$CYT", "LSRII Accuri"}, {"CREATOR", "FACSDiva"}}, "ACCURI"},
        {"MINIFCM before Accuri", {{"$CYT", "MiniFCM Accuri"}}, "Generic"},
        {"Influx with Spigot", {{"$CYT", "Influx Accuri"}, {"$SYS", "Spigot 1"}}, "Generic"},
        {"Influx without Spigot", {{"$CYT", "Influx Accuri"}, {"$SYS", "Windows"}}, "ACCURI"},
        {"Accuri before CyTOF", {{"$CYT", "Accuri C6 CYTOF FLUIDIGM"}}, "ACCURI"},
        {"CyTOF of DVS Sciences", {{"$CYT", "CyTOF DVSSCIENCES"}}, "FLUIDIGM"},
        // Mass cytometers that name only the model in $CYT.
        {"CyTOF alone", {{"$CYT", "CYTOF"}, {"$SYS", "Fluidigm"}}, "FLUIDIGM"},
        {"CyTOF in lower case", {{"$CYT", "cytof"}}, "FLUIDIGM"},
        {"Helios", {{"$CYT", "Helios 6.7.1014"}}, "FLUIDIGM"},
        {"DVS Sciences CyTOF", {{"$CYT", "DVSSCIENCES CYTOF"}}, "FLUIDIGM"},
        {"Helios in $SYS only", {{"$CYT", "Mass"}, {"$SYS", "Helios"}}, "Generic"},
        {"CyTOF of LYSYS", {{"$CYT", "LSRII CYTOF"}, {"CREATOR", "LYSYS"}}, "Generic"},
        {"anything else", {{"$CYT", "LSRFortessa"}, {"$SYS", "Windows XP"}}, "Generic"},
        {"nothing at all", {}, "Generic"},
    };
    CDictionaryKeywords recognition;
    recognition.CreateChildren();
    for (const RecognitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFCSDataSet dataSet(0);
        SetDictionaryKeywords(dataSet, c.keywords);
        CCytometerDictionary* dictionary = recognition.SelectDictionary(&dataSet);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetName(), ExpectedKeywords(recognition, c.family));
        EXPECT_EQ(dictionary->GetDataSet(), &dataSet);
        EXPECT_EQ(recognition.GetTargetCytometer(), dictionary->GetName());
        if (!c.byName) {
            const CFCSKeywords* text = dataSet.GetTextKeywords();
            QString cytometer = text->GetKeywordValue("$CYT");
            if (cytometer.isEmpty())
                cytometer = text->GetKeywordValue("CONVERTED");
            EXPECT_EQ(CDictionaryKeywords::RecognisedFamily(cytometer, text->GetKeywordValue("$SYS"), text), c.family);
        }
    }
}

TEST(DictionaryKeywords, AttachesAndRepairsTheDataSetRecognised)
{
    CDictionaryKeywords recognition;
    CFCSDataSet accuri(0);
    SetDictionaryKeywords(accuri, {{"$CYT", "Accuri C6"}, {"$MODE", "U"}, {"$PAR", "1"}});
    CCytometerDictionary* chosen = recognition.SelectDictionary(&accuri);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetName(), "ACCURI");
    // The repairs ran on the data set: $DATATYPE was missing.
    EXPECT_EQ(accuri.GetTextKeywords()->GetKeywordValue("$DATATYPE"), "I");
    EXPECT_EQ(accuri.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "WARNING");

    // Repairs that fail reach the caller; the generic dictionary is attached to the new data set
    // all the same, and the latest successful choice stays recorded.
    CFCSDataSet ascii(1);
    SetDictionaryKeywords(ascii, {{"$CYT", "LSRFortessa"}, {"$MODE", "L"}, {"$DATATYPE", "A"}, {"$PAR", "1"}, {"$P1B", "8"}});
    EXPECT_EQ(zvtest::ThrownCode([&] { recognition.SelectDictionary(&ascii); }),
              CErrorCodes::DATATYPEUnimplementedValue);
    EXPECT_EQ(recognition.GetTargetCytometer(), "ACCURI");
    EXPECT_EQ(recognition.GetDictionary("Generic")->GetDataSet(), &ascii);

    // The texts of the converter and the exporters: both empty, and the data set's own keywords.
    CFCSDataSet built(2);
    SetDictionaryKeywords(built, {{"@CHECKSUM", "1"}, {"@BARCODE", "2"}, {"@CYTOMETERID", "3"}, {"$CYT", "Accuri C6"}});
    CCytometerDictionary* identified = recognition.IdentifyCytometer(QString(), QString(), &built);
    EXPECT_EQ(identified->GetName(), ExpectedKeywords(recognition, "FC500"));
    EXPECT_EQ(identified->GetDataSet(), &built);
}

TEST(DictionaryKeywords, TextsOfTheFirstDataSetThroughTheFileManager)
{
    const Keywords plain{{"$MODE", "U"}, {"$PAR", "1"}};
    {
        // A data set without texts is read as the first data set of its file says.
        CFileManagerStandIn manager;
        SetDictionaryKeywords(*manager.AddDataSet(), {{"$CYT", "Accuri C6"}, {"$DATATYPE", "I"}});
        CFCSDataSet* second = manager.AddDataSet();
        SetDictionaryKeywords(*second, plain);
        CCytometerDictionary* dictionary = manager.Recognition()->SelectDictionary(second);
        EXPECT_EQ(manager.requests, 1);
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetName(), "ACCURI");
        // The data set given is the one attached and repaired.
        EXPECT_EQ(dictionary->GetDataSet(), second);
        EXPECT_EQ(second->GetTextKeywords()->GetKeywordValue("$DATATYPE"), "I");
        EXPECT_FALSE(second->GetTextKeywords()->FindKeyword("$DATATYPE")->IsNative());

        // A data set with a text of its own asks nobody.
        CFCSDataSet* third = manager.AddDataSet();
        SetDictionaryKeywords(*third, {{"$SYS", "Windows"}, {"$MODE", "U"}, {"$PAR", "1"}});
        EXPECT_EQ(manager.Recognition()->SelectDictionary(third)->GetName(), "GENERIC");
        EXPECT_EQ(manager.requests, 1);
    }
    {
        // The first data set's CONVERTED is not consulted.
        CFileManagerStandIn manager;
        SetDictionaryKeywords(*manager.AddDataSet(), {{"CONVERTED", "Accuri C6"}});
        CFCSDataSet* second = manager.AddDataSet();
        SetDictionaryKeywords(*second, plain);
        EXPECT_EQ(manager.Recognition()->SelectDictionary(second)->GetName(), "GENERIC");
    }
    {
        // A file manager without data sets cannot serve.
        CFileManagerStandIn manager;
        CFCSDataSet loose(0);
        SetDictionaryKeywords(loose, plain);
        EXPECT_EQ(zvtest::ThrownCode([&] { manager.Recognition()->SelectDictionary(&loose); }),
                  CErrorCodes::IllegalConfiguration);
    }
    {
        // Nobody answers: the texts stay empty.
        CFileManagerStandIn silent(false);
        SetDictionaryKeywords(*silent.AddDataSet(), {{"$CYT", "Accuri C6"}});
        CFCSDataSet* second = silent.AddDataSet();
        SetDictionaryKeywords(*second, plain);
        EXPECT_EQ(silent.Recognition()->SelectDictionary(second)->GetName(), "GENERIC");
        EXPECT_EQ(silent.requests, 0);
    }
}

// A one-parameter list-mode file of 4 events whose keywords the changes alter.
QByteArray ListFile(const zvtest::FcsKeywordPairs& changes, const QList<QByteArray>& dropped)
{
    zvtest::FcsDataSetPlan plan;
    zvtest::FcsKeywordPairs keywords = zvtest::FcsFixture::ListModeKeywords(2, 4, "I", {16});
    keywords.erase(std::remove_if(keywords.begin(), keywords.end(),
                                  [&](const auto& pair) { return dropped.contains(pair.first); }),
                   keywords.end());
    keywords.append(changes);
    plan.keywords = keywords;
    plan.data = zvtest::FcsFixture::IntegerData({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {16, 16}, {1, 2});
    return zvtest::FcsFixture::Build(plan);
}

TEST(DictionaryKeywords, ReadRoadChoosesTheDictionary)
{
    struct Case
    {
        const char* what;
        zvtest::FcsKeywordPairs changes;
        QList<QByteArray> dropped;
        int standardCode;  // what the standard dictionary makes of the file
        QString warning;   // FCS_READ_WARNING after the road with recognition
        QString decades;   // LogDecades of the two parameters
    };
    const std::vector<Case> cases = {
        {"no $P2E", {{"$P2N", "FL2 Log"}}, {"$P2N", "$P2E"}, CErrorCodes::PnEKeywordMissing, "None", "0 4"},
        {"$DATATYPE behind blanks", {{"  $DATATYPE", "I"}}, {"$DATATYPE"}, CErrorCodes::DATATYPEKeywordMissing,
         "$DATATYPE not found assuming int data type.  ", "0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer;
        buffer.setData(ListFile(c.changes, c.dropped));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

        CFCSDataSet standard(0);
        CCytometerDictionary dictionary;
        EXPECT_EQ(zvtest::ThrownCode([&] { standard.Read(&buffer, &dictionary, 0); }), c.standardCode);

        CDictionaryKeywords recognition;
        CFCSDataSet dataSet(0);
        bool read = false;
        const std::optional<int> code = zvtest::ThrownCode([&] { read = dataSet.Read(&buffer, &recognition, 0); });
        ASSERT_FALSE(code.has_value()) << *code;
        EXPECT_TRUE(read);
        EXPECT_EQ(recognition.GetTargetCytometer(), "GENERIC");
        EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING"), c.warning);
        const CAllFCSParameters* parameters = dataSet.GetParameters();
        ASSERT_EQ(parameters->GetParameterCount(), 2);
        EXPECT_EQ(QString("%1 %2").arg(parameters->GetParameterAt(0)->GetDoubleProperty(CFCSParameter::kLogDecadesKey))
                      .arg(parameters->GetParameterAt(1)->GetDoubleProperty(CFCSParameter::kLogDecadesKey)),
                  c.decades);
        EXPECT_EQ(parameters->GetTotalNumberOfEvents(), 4);
    }
    CFCSDataSet unread(0);
    QBuffer empty;
    EXPECT_FALSE(unread.Read(&empty, static_cast<CDictionaryKeywords*>(nullptr), 0));
}

}  // namespace
