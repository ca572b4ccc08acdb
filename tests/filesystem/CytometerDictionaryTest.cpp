// The base cytometer dictionary: every reader against keyword sets, the writers read back, and
// the byte order it remembers between data sets.
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CPropertyManager.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/ThrownCode.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Keywords = QList<QPair<QString, QString>>;
using Reader = std::function<QString(CCytometerDictionary&)>;

QString Real(double value)
{
    return QString::number(value, 'g', 12);
}

class DictionaryFixture
{
public:
    explicit DictionaryFixture(const Keywords& keywords, const QString& version = QStringLiteral("FCS3.0"))
    {
        dataSet.CreateChildren();
        dataSet.GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, version, CPropertyManager::kSilent);
        for (const auto& [name, value] : keywords)
            dataSet.GetTextKeywords()->SetKeyword(name, value, true, true);
        dictionary.SetDataSet(&dataSet);
    }
    CFCSKeywords* Text() { return dataSet.GetTextKeywords(); }

    CFCSDataSet dataSet{0};
    CCytometerDictionary dictionary{QStringLiteral("Standard PC"), QStringLiteral("FCS 3.0 PC format.")};
};

struct ReadCase
{
    const char* what;
    Keywords keywords;
    Reader read;
    QString expected;  // the value read, when no code is expected
    int code = 0;      // the error thrown
    QString version = QStringLiteral("FCS3.0");
};

const Reader kMode = [](CCytometerDictionary& d) { return d.ReadMode(); };
const Reader kType = [](CCytometerDictionary& d) { return d.ReadDataType(); };
const Reader kOrder = [](CCytometerDictionary& d) { return d.ReadByteOrder(); };
const Reader kOrderStrict = [](CCytometerDictionary& d) { return d.ReadByteOrderStrict(); };
const Reader kPar = [](CCytometerDictionary& d) { return QString::number(d.ReadNumberOfParameters()); };
const Reader kShort = [](CCytometerDictionary& d) { return d.ReadShortName(1); };
const Reader kLong = [](CCytometerDictionary& d) { return d.ReadLongName(1); };
const Reader kRes = [](CCytometerDictionary& d) { return Real(d.ReadResolution(0)); };
const Reader kVolt = [](CCytometerDictionary& d) { return Real(d.ReadPMTVoltage(0)); };
const Reader kGain = [](CCytometerDictionary& d) { return Real(d.ReadAmpGain(0)); };
const Reader kNext = [](CCytometerDictionary& d) { return QString::number(d.ReadNextData()); };
const Reader kDecades = [](CCytometerDictionary& d) { return Real(d.ReadLogDecades(0)); };
const Reader kBytes = [](CCytometerDictionary& d) { return QString::number(d.ReadNumberOfBytes(0)); };
const Reader kSlope = [](CCytometerDictionary& d) { return Real(d.ReadQuantSlope(0)); };
const Reader kIntercept = [](CCytometerDictionary& d) { return Real(d.ReadQuantIntercept(0)); };
const Reader kUnit = [](CCytometerDictionary& d) { return d.ReadQuantUnit(0); };
const Reader kCluster = [](CCytometerDictionary& d) { return d.ReadContainsClusterIDs(0) ? "yes" : "no"; };
const Reader kTot = [](CCytometerDictionary& d) { return QString::number(d.GetTotalEvents()); };
// "result transform minimum range" of the first parameter.
const Reader kDisplay = [](CCytometerDictionary& d) {
    int transform = -1;
    double minimum = -1;
    double range = -1;
    const bool found = d.ReadDisplay(0, transform, minimum, range);
    return QStringLiteral("%1 %2 %3 %4").arg(found).arg(transform).arg(Real(minimum), Real(range));
};

// Read when a test runs, not while statics are made: the code comes from a registered key, whose
// registration may run after this file's statics.
int LogCode()
{
    return CCytometerDictionary::LogarithmicTransformCode();
}

TEST(CytometerDictionary, ReadsStandardKeywordsOrThrowsTheirCodes)
{
    const QString L = CCytometerDictionary::LittleEndianList();
    const QString B = CCytometerDictionary::BigEndianList();
    const QString W = CCytometerDictionary::WordSwappedList();
    const QString log4 = QString::number(LogCode());
    const std::vector<ReadCase> cases = {
        {"mode L", {{"$MODE", "L"}}, kMode, "FCS_LIST"},
        {"mode U", {{"$MODE", "U"}}, kMode, "FCS_1P"},
        {"mode C", {{"$MODE", "C"}}, kMode, "FCS_2P"},
        {"mode with a trailing blank", {{"$MODE", "L "}}, kMode, {}, 13},
        {"empty mode", {{"$MODE", ""}}, kMode, {}, 13},
        {"lower-case mode", {{"$MODE", "l"}}, kMode, {}, 13},
        {"no mode", {}, kMode, {}, 16},
        {"4.0 ignores the mode", {{"$MODE", "U"}}, kMode, "FCS_LIST", 0, "FCS4.0"},
        {"3.1 reads the mode", {{"$MODE", "U"}}, kMode, "FCS_1P", 0, "FCS3.1"},
        {"data type F", {{"$DATATYPE", "F"}}, kType, "FCS_FLOAT"},
        {"data type I", {{"$DATATYPE", "I"}}, kType, "FCS_INT"},
        {"data type D", {{"$DATATYPE", "D"}}, kType, "FCS_DOUBLE"},
        {"ASCII data", {{"$DATATYPE", "A"}}, kType, {}, 27},
        {"lower-case data type", {{"$DATATYPE", "f"}}, kType, {}, 27},
        {"no data type", {}, kType, {}, 26},
        {"little-endian", {{"$BYTEORD", "1,2,3,4"}}, kOrder, L},
        {"big-endian", {{"$BYTEORD", "4,3,2,1"}}, kOrder, B},
        {"two-byte big-endian", {{"$BYTEORD", "2,1"}}, kOrder, B},
        {"two-byte little-endian", {{"$BYTEORD", "1,2"}}, kOrder, L},
        {"word-swapped", {{"$BYTEORD", "2,1,4,3"}}, kOrder, W},
        {"unknown order read leniently", {{"$BYTEORD", "3,4,1,2"}}, kOrder, L},
        {"no order: the remembered one", {}, kOrder, L},
        {"strict big-endian", {{"$BYTEORD", "2,1"}}, kOrderStrict, B},
        {"strict word-swapped", {{"$BYTEORD", "2,1,4,3"}}, kOrderStrict, W},
        {"strict unknown order", {{"$BYTEORD", "3,4,1,2"}}, kOrderStrict, {}, 14},
        {"parameters", {{"$MODE", "L"}, {"$PAR", "12"}}, kPar, "12"},
        {"2P has two parameters", {{"$MODE", "C"}, {"$PAR", "7"}}, kPar, "2"},
        {"no $PAR", {{"$MODE", "L"}}, kPar, {}, 17},
        {"$PAR 0", {{"$MODE", "U"}, {"$PAR", "0"}}, kPar, {}, 18},
        {"$PAR of letters", {{"$MODE", "L"}, {"$PAR", "abc"}}, kPar, {}, 18},
        {"$PAR beyond 32 bits", {{"$MODE", "L"}, {"$PAR", "4294967297"}}, kPar, {}, 18},
        {"$PAR without a mode", {{"$PAR", "3"}}, kPar, {}, 16},
        {"short name trimmed", {{"$P2N", "  FSC-A "}}, kShort, "FSC-A"},
        {"short name of blanks", {{"$P2N", "   "}}, kShort, "Param_2"},
        {"no short name", {}, kShort, "Param_2"},
        {"long name keeps blanks", {{"$P2S", " CD4 "}}, kLong, " CD4 "},
        {"no long name", {}, kLong, ""},
        {"integer resolution", {{"$DATATYPE", "I"}, {"$P1R", "1024"}}, kRes, "1024"},
        {"64-bit resolution", {{"$DATATYPE", "I"}, {"$P1R", "8589934592"}}, kRes, "8589934592"},
        {"fractional integer resolution", {{"$DATATYPE", "I"}, {"$P1R", "262144.5"}}, kRes, {}, 20},
        {"1024.0 for integer data", {{"$DATATYPE", "I"}, {"$P1R", "1024.0"}}, kRes, {}, 20},
        {"fractional float resolution", {{"$DATATYPE", "F"}, {"$P1R", "262144.5"}}, kRes, "262144.5"},
        {"letters as resolution", {{"$DATATYPE", "F"}, {"$P1R", "big"}}, kRes, {}, 20},
        {"no resolution", {{"$DATATYPE", "F"}}, kRes, {}, 19},
        {"resolution without a data type", {{"$P1R", "1024"}}, kRes, {}, 26},
        {"voltage", {{"$P1V", "450.5"}}, kVolt, "450.5"},
        {"voltage of letters", {{"$P1V", "high"}}, kVolt, "0"},
        {"gain", {{"$P1G", "2"}}, kGain, "2"},
        {"no gain", {}, kGain, "0"},
        {"next data", {{"$NEXTDATA", "12345"}}, kNext, "12345"},
        {"no next data", {}, kNext, "0"},
        {"next data of letters", {{"$NEXTDATA", "x"}}, kNext, "0"},
        {"negative next data", {{"$NEXTDATA", "-5"}}, kNext, {}, 29},
        {"decades", {{"$P1E", "4,1"}}, kDecades, "4"},
        {"no decades", {}, kDecades, {}, 22},
        {"negative decades", {{"$P1E", "-1,0"}}, kDecades, {}, 23},
        {"decades of letters", {{"$P1E", "x,1"}}, kDecades, "0"},
        {"16-bit integers", {{"$DATATYPE", "I"}, {"$P1B", "16"}}, kBytes, "2"},
        {"24-bit integers", {{"$DATATYPE", "I"}, {"$P1B", "24"}}, kBytes, "3"},
        {"12-bit integers", {{"$DATATYPE", "I"}, {"$P1B", "12"}}, kBytes, {}, 25},
        {"16-bit floats", {{"$DATATYPE", "F"}, {"$P1B", "16"}}, kBytes, {}, 25},
        {"32-bit floats", {{"$DATATYPE", "F"}, {"$P1B", "32"}}, kBytes, "4"},
        {"64-bit doubles", {{"$DATATYPE", "D"}, {"$P1B", "64"}}, kBytes, "8"},
        {"32-bit doubles", {{"$DATATYPE", "D"}, {"$P1B", "32"}}, kBytes, {}, 25},
        {"asterisk width", {{"$DATATYPE", "A"}, {"$P1B", "*"}}, kBytes, {}, 27},
        {"asterisk with integers", {{"$DATATYPE", "I"}, {"$P1B", "*"}}, kBytes, {}, 25},
        {"no width", {{"$DATATYPE", "I"}}, kBytes, {}, 24},
        {"slope from $QnS", {{"$Q1S", "3"}, {"Q1S", "4"}, {"$P1CALIBRATION", "5,X"}}, kSlope, "3"},
        {"slope from QnS", {{"Q1S", "4"}, {"$P1CALIBRATION", "5,X"}}, kSlope, "4"},
        {"slope from calibration", {{"$P1CALIBRATION", "2.5,MESF"}}, kSlope, "2.5"},
        {"calibration without comma", {{"$P1CALIBRATION", "2.5"}}, kSlope, "2.5"},
        {"no slope", {}, kSlope, "1"},
        {"intercept ignores calibration", {{"$P1CALIBRATION", "2.5,MESF"}}, kIntercept, "0"},
        {"intercept from QnI", {{"Q1I", "-3.5"}}, kIntercept, "-3.5"},
        {"unit from calibration", {{"$P1CALIBRATION", "2.5,MESF"}}, kUnit, "MESF"},
        {"unit from $QnU", {{"$Q1U", "ABC"}, {"$P1CALIBRATION", "2.5,MESF"}}, kUnit, "ABC"},
        {"no unit", {}, kUnit, "Molecules"},
        {"cluster identifiers", {{"P1ClusterIDs", "yes please"}}, kCluster, "yes"},
        {"no cluster identifiers", {{"P1ClusterIDs", "No"}}, kCluster, "no"},
        {"integer total", {{"$TOT", "5000"}}, kTot, "5000"},
        {"real total", {{"$TOT", "2.5E6"}}, kTot, "2500000"},
        {"no total", {}, kTot, "0"},
        {"total of letters", {{"$TOT", "many"}}, kTot, "0"},
        {"total beyond int", {{"$TOT", "1e20"}}, kTot, "0"},
        {"linear display", {{"$P1D", "Linear,10,1010"}, {"$DATATYPE", "I"}, {"$P1R", "1024"}}, kDisplay,
         "1 0 10 1000"},
        {"linear display of two parts", {{"$P1D", "LIN,10"}, {"$DATATYPE", "I"}, {"$P1R", "1024"}}, kDisplay,
         "1 0 0 1024"},
        {"log display", {{"$P1D", "Logarithmic,4,0.1"}, {"$DATATYPE", "I"}, {"$P1R", "1024"}}, kDisplay,
         "1 " + log4 + " 0.1 4"},
        {"log display of two parts", {{"$P1D", "Log,4"}, {"$DATATYPE", "I"}, {"$P1R", "1000"}}, kDisplay,
         "1 " + log4 + " 1 3"},
        {"log display with offset 0", {{"$P1D", "Logarithmic,4,0"}, {"$DATATYPE", "I"}, {"$P1R", "1000"}}, kDisplay,
         "1 " + log4 + " 1 3"},
        {"old display keyword, log", {{"P1DISPLAY", "LOG"}, {"$DATATYPE", "I"}, {"$P1R", "100"}}, kDisplay,
         "1 " + log4 + " 1 2"},
        {"old display keyword, linear", {{"P1DISPLAY", "Lin"}, {"$DATATYPE", "I"}, {"$P1R", "100"}}, kDisplay,
         "1 0 0 100"},
        {"no display keyword", {{"$DATATYPE", "I"}, {"$P1R", "100"}}, kDisplay, "0 " + log4 + " 0 100"},
        {"display without resolution", {{"$P1D", "Log,4"}, {"$DATATYPE", "I"}}, kDisplay, {}, 19},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Keywords keywords;
        for (const auto& [name, value] : c.keywords)
            keywords.append({name, value});
        DictionaryFixture fixture(keywords, c.version);
        QString value;
        const std::optional<int> code = zvtest::ThrownCode([&] { value = c.read(fixture.dictionary); });
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        } else {
            ASSERT_FALSE(code.has_value()) << "threw " << *code;
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST(CytometerDictionary, LogarithmicCodeIsTheRegisteredDisplayDefault)
{
    const CPropertyRegisterItem* descriptor =
        CPropertyManager::FindPropertyDescriptor(CSmartTransform::kPreferredTransformKey);
    ASSERT_NE(descriptor, nullptr);
    const int preferred = descriptor->defaultValue.toInt();
    EXPECT_EQ(LogCode(), preferred == 0 ? 2 : preferred);
    EXPECT_NE(LogCode(), 0);
}

struct WriteCase
{
    const char* what;
    std::function<void(CCytometerDictionary&)> write;
    QString keyword;
    QString expected;  // empty: the keyword is removed
    QString version = QStringLiteral("FCS3.0");
};

TEST(CytometerDictionary, WritersStoreTheStandardForms)
{
    const std::vector<WriteCase> cases = {
        {"mode list", [](auto& d) { d.WriteMode("FCS_LIST"); }, "$MODE", "L"},
        {"mode 1P", [](auto& d) { d.WriteMode("FCS_1P"); }, "$MODE", "U"},
        {"mode 2P", [](auto& d) { d.WriteMode("FCS_2P"); }, "$MODE", "C"},
        {"unknown mode", [](auto& d) { d.WriteMode("FCS_3P"); }, "$MODE", " "},
        {"4.0 has no mode", [](auto& d) { d.WriteMode("FCS_1P"); }, "$MODE", {}, "FCS4.0"},
        {"float", [](auto& d) { d.WriteDataType("FCS_FLOAT"); }, "$DATATYPE", "F"},
        {"integer", [](auto& d) { d.WriteDataType("FCS_INT"); }, "$DATATYPE", "I"},
        {"double", [](auto& d) { d.WriteDataType("FCS_DOUBLE"); }, "$DATATYPE", "D"},
        {"byte order", [](auto& d) { d.WriteByteOrder(); }, "$BYTEORD", "1,2,3,4"},
        {"parameters", [](auto& d) { d.WriteNumberOfParameters(9); }, "$PAR", "9"},
        {"next data", [](auto& d) { d.WriteNextData(4096); }, "$NEXTDATA", "4096"},
        {"total", [](auto& d) { d.SetTotalEvents(70000); }, "$TOT", "70000"},
        {"short name", [](auto& d) { d.WriteShortName(2, "SSC-H"); }, "$P3N", "SSC-H"},
        {"long name", [](auto& d) { d.WriteLongName(0, "CD3 FITC"); }, "$P1S", "CD3 FITC"},
        // A whole range keeps every digit: it sets the decode mask of the reread events.
        {"large resolution", [](auto& d) { d.WriteResolution(0, 1048576); }, "$P1R", "1048576"},
        {"small resolution", [](auto& d) { d.WriteResolution(0, 1024); }, "$P1R", "1024"},
        {"voltage", [](auto& d) { d.WritePMTVoltage(0, 512.25); }, "$P1V", "512.25"},
        {"gain", [](auto& d) { d.WriteAmpGain(0, 4); }, "$P1G", "4"},
        {"log display", [](auto& d) { d.WriteDisplay(0, 4, 0.5, 4); }, "$P1D", "LOGARITHMIC,4,0.5"},
        {"linear display", [](auto& d) { d.WriteDisplay(0, 0, 10, 1000); }, "$P1D", "LINEAR,10,1010"},
        {"log decades", [](auto& d) { d.WriteLogDecades(0, 4); }, "$P1E", "4,1.0"},
        {"no log decades", [](auto& d) { d.WriteLogDecades(0, 0); }, "$P1E", "0,0.0"},
        {"bytes", [](auto& d) { d.WriteNumberOfBytes(1, 2); }, "$P2B", "16"},
        {"slope", [](auto& d) { d.WriteQuantSlope(0, 1234567); }, "Q1S", "1.23457e+06"},
        {"intercept", [](auto& d) { d.WriteQuantIntercept(0, -0.5); }, "Q1I", "-0.5"},
        {"unit", [](auto& d) { d.WriteQuantUnit(0, "MESF"); }, "Q1U", "MESF"},
        {"cluster identifiers", [](auto& d) { d.WriteContainsClusterIDs(0, true); }, "P1CLUSTERIDS", "Yes"},
        {"no cluster identifiers", [](auto& d) { d.WriteContainsClusterIDs(0, false); }, "P1CLUSTERIDS", "No"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        DictionaryFixture fixture({{"$MODE", "U"}}, c.version);
        c.write(fixture.dictionary);
        const CKeyword* keyword = fixture.Text()->FindKeyword(c.keyword);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(keyword, nullptr);
            continue;
        }
        ASSERT_NE(keyword, nullptr);
        EXPECT_EQ(keyword->GetValue(), c.expected);
        EXPECT_TRUE(keyword->IsNative());
        EXPECT_TRUE(keyword->IsIncludedInExport());
    }
}

TEST(CytometerDictionary, DisplayWrittenIsReadBack)
{
    struct Display { int transform; double minimum; double range; };
    for (const Display& d : {Display{0, 10, 1000}, Display{0, -50, 250.5}, Display{LogCode(), 0.5, 4.5}}) {
        DictionaryFixture fixture({{"$DATATYPE", "F"}, {"$P1R", "1024"}});
        fixture.dictionary.WriteDisplay(0, d.transform, d.minimum, d.range);
        int transform = -1;
        double minimum = 0;
        double range = 0;
        ASSERT_TRUE(fixture.dictionary.ReadDisplay(0, transform, minimum, range));
        EXPECT_EQ(transform, d.transform);
        EXPECT_DOUBLE_EQ(minimum, d.minimum);
        EXPECT_DOUBLE_EQ(range, d.range);
    }
}

TEST(CytometerDictionary, ByteOrderIsRememberedAcrossDataSets)
{
    CCytometerDictionary dictionary;
    CFCSDataSet first(0);
    first.CreateChildren();
    first.GetTextKeywords()->SetKeyword("$BYTEORD", "2,1", true, true);
    dictionary.SetDataSet(&first);
    EXPECT_EQ(dictionary.ReadByteOrder(), CCytometerDictionary::BigEndianList());
    EXPECT_EQ(dictionary.GetStringProperty(CCytometerDictionary::kDefaultByteOrderKey), "4,3,2,1");

    // A data set without $BYTEORD reads, and is written, in the order read before.
    CFCSDataSet second(1);
    second.CreateChildren();
    dictionary.SetDataSet(&second);
    EXPECT_EQ(dictionary.ReadByteOrder(), CCytometerDictionary::BigEndianList());
    dictionary.WriteByteOrder();
    EXPECT_EQ(second.GetTextKeywords()->GetKeywordValue("$BYTEORD"), "4,3,2,1");

    // The strict read remembers nothing.
    second.GetTextKeywords()->SetKeyword("$BYTEORD", "1,2,3,4", true, true);
    EXPECT_EQ(dictionary.ReadByteOrderStrict(), CCytometerDictionary::LittleEndianList());
    EXPECT_EQ(dictionary.GetStringProperty(CCytometerDictionary::kDefaultByteOrderKey), "4,3,2,1");
}

TEST(CytometerDictionary, ConstructionAndHooks)
{
    CCytometerDictionary dictionary(QStringLiteral("Standard PC"), QStringLiteral("FCS 3.0 PC format."));
    EXPECT_EQ(dictionary.GetIntProperty(CCytometerDictionary::kCytometerTypeKey), 1);
    EXPECT_EQ(dictionary.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(dictionary.GetKeywordSourceIndex(), -1);
    EXPECT_EQ(dictionary.GetDataSet(), nullptr);
    const CPropertyRegisterItem* type =
        CPropertyManager::FindPropertyDescriptor(CCytometerDictionary::kCytometerTypeKey);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->systemMark);
}

}  // namespace
