// Keyword lists of very many keywords stay plain values: the information units of a data set are
// kept to a most per list, the standard keywords first, with a unit that counts those left out;
// and the dictionaries' repairs read and change keywords without making a keyword object.
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CPropertyManager.h"
#include "filesystem/CBeckmanCoulterDictionary.h"
#include "filesystem/CFACSCANCytometer.h"
#include "filesystem/CFC500Dictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFixupCytometer.h"
#include "filesystem/CGenericCytometer.h"
#include "filesystem/FcsInformationKeywords.h"
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSParameters.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Keywords = QList<QPair<QString, QString>>;

TEST(FcsInformationKeywords, StandardKeywordsFirstUpToTheMost)
{
    struct Case
    {
        const char* what;
        QStringList names;
        qsizetype most;
        QStringList chosen;
    };
    const Case cases[] = {
        {"fewer than the most: all", {"B", "$A", "C"}, 5, {"B", "$A", "C"}},
        {"exactly the most: all", {"B", "$A", "C"}, 3, {"B", "$A", "C"}},
        {"standard ones first, in list order", {"X1", "$TOT", "X2", "X3", "$PAR", "X4"}, 4, {"X1", "$TOT", "X2", "$PAR"}},
        {"more standard ones than the most", {"X1", "$A", "$B", "X2", "$C"}, 2, {"$A", "$B"}},
        {"no standard ones", {"X1", "X2", "X3"}, 2, {"X1", "X2"}},
        {"a $ inside the name is no standard one", {"A$", "B", "$C"}, 2, {"A$", "$C"}},
        {"a most of 0", {"$A", "B"}, 0, {}},
        {"an empty list", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zv::fcs::InformationKeywordNames(c.names, c.most), c.chosen);
    }
}

// A data set whose TEXT holds the keywords as plain values, as a read leaves them.
std::unique_ptr<CFCSDataSet> ValueDataSet(qint32 index, const Keywords& keywords, qint32 fillers)
{
    auto dataSet = std::make_unique<CFCSDataSet>(index);
    dataSet->CreateChildren();
    CFCSKeywords* text = dataSet->GetTextKeywords();
    for (const auto& [name, value] : keywords)
        text->SetKeywordValue(name, value, true, true);
    for (qint32 i = 0; i < fillers; ++i)
        text->SetKeywordValue(QStringLiteral("KW%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("v%1").arg(i),
                              true, true);
    return dataSet;
}

TEST(FcsInformationKeywords, ADataSetGivesAtMostTheMostAsUnits)
{
    const Keywords standard{{"$PAR", "2"}, {"$TOT", "1000"}, {"$P1N", "FSC"}, {"$P2N", "SSC"}};
    const QString leftOut = QLatin1String(zv::fcs::kKeywordsLeftOutUnit);
    struct Case
    {
        const char* what;
        qint32 index;
        qint32 fillers;
        qsizetype most;
        QStringList present;
        QStringList absent;
        QString leftOutUnit;  // its name, empty when there must be none
        int leftOutCount;
    };
    const Case cases[] = {
        {"an ordinary list: every keyword", 0, 3, 100, {"$PAR", "$TOT", "$P2N", "KW0000000", "KW0000002"}, {leftOut}, {}, 0},
        {"a list at the most: every keyword", 0, 3, 4 + 3, {"$P1N", "KW0000002"}, {leftOut}, {}, 0},
        {"a long list: the standard ones and the first others", 0, 50, 6, {"$PAR", "$TOT", "$P1N", "$P2N", "KW0000000",
          "KW0000001"}, {"KW0000002", "KW0000049"}, leftOut, 48},
        {"the second data set's units under its prefix", 1, 50, 6, {"DS2_$PAR", "DS2_KW0000001"}, {"DS2_KW0000002"},
         "DS2_" + leftOut, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CFCSDataSet> dataSet = ValueDataSet(c.index, standard, c.fillers);
        CInfoSection section(QStringLiteral("FCS Keywords"), QString());
        dataSet->AddDescriptiveInformation(&section, c.most);
        for (const QString& name : c.present) {
            CInformationUnit* unit = section.FindInformationUnit(name);
            EXPECT_NE(unit, nullptr) << name.toStdString();
        }
        for (const QString& name : c.absent)
            EXPECT_EQ(section.FindInformationUnit(name), nullptr) << name.toStdString();
        if (!c.leftOutUnit.isEmpty()) {
            CInformationUnit* unit = section.FindInformationUnit(c.leftOutUnit);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->GetPropertyValue(CDumbObject::kValueKey).toInt(), c.leftOutCount);
        }
        // The units hold at most the most keywords, and the list made no keyword object for them.
        EXPECT_LE(section.GetChildCount(), c.most + 1);
        EXPECT_FALSE(dataSet->GetTextKeywords()->HasKeywordObjects());
    }
}

// The dictionary of the kind, attached to a data set of plain values: the keywords afterwards and
// which of them are marked as not the file's own.
struct RepairCase
{
    const char* what;
    std::function<std::unique_ptr<CCytometerDictionary>()> make;
    Keywords before;
    Keywords after;
    QStringList repaired;
};

TEST(FcsInformationKeywords, RepairsOfPlainValuesMakeNoKeywordObjects)
{
    const auto fixup = [] { return std::make_unique<CFixupCytometer>(); };
    const auto generic = [] { return std::make_unique<CGenericCytometer>(QStringLiteral("Generic"), QString()); };
    const auto facscan = [] { return std::make_unique<CFACSCANCytometer>(QStringLiteral("FACSCAN"), QString()); };
    const auto fc500 = [] { return std::make_unique<CFC500Dictionary>(); };
    const Keywords list{{"$MODE", "L"}, {"$DATATYPE", "I"}, {"$BYTEORD", "1,2,3,4"}, {"$PAR", "1"}, {"$P1B", "16"},
                        {"$P1N", "FL1"}, {"$P1E", "0,0"}, {"$P1R", "1024"}};
    const RepairCase cases[] = {
        // 80 bytes of DATA hold 40 events of one 16-bit parameter.
        {"a $TOT beyond DATA is reduced and keeps its flags", fixup, list + Keywords{{"$TOT", "41"}},
         {{"$TOT", "40"}}, {}},
        {"a missing $TOT is counted", fixup, list, {{"$TOT", "40"}}, {"$TOT"}},
        {"a short byte order is widened", generic, list + Keywords{{"$TOT", "40"}, {"$BYTEORD", "1,2"}},
         {{"$BYTEORD", "1,2,3,4"}}, {"$BYTEORD"}},
        {"ten-bit widths of 1024 channels are widened", fc500,
         Keywords{{"$MODE", "L"}, {"$DATATYPE", "I"}, {"$PAR", "1"}, {"$P1B", "10"}, {"$P1R", "1024"}, {"$TOT", "40"}},
         {{"$P1B", "16"}}, {"$P1B"}},
        {"CONSORT gains give the amplifiers", facscan,
         Keywords{{"$MODE", "L"}, {"$DATATYPE", "I"}, {"$PAR", "1"}, {"$P1B", "16"}, {"$TOT", "40"},
                  {"$SYS", "CONSORT 30"}, {"$G1N", "FL1"}, {"FL1 GAIN", "LOG"}},
         {{"$P1E", "4,0"}}, {"$P1E"}},
        {"LYSYS decades give the amplifiers", facscan,
         Keywords{{"$MODE", "L"}, {"$DATATYPE", "I"}, {"$PAR", "1"}, {"$P1B", "16"}, {"$TOT", "40"},
                  {"$SYS", "LYSYS II"}, {"$P1M", "3"}},
         {{"$P1E", "3,0"}}, {"$P1E"}},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CFCSDataSet> dataSet = ValueDataSet(0, c.before, 1000);
        dataSet->GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.0"),
                                                CPropertyManager::kSilent);
        dataSet->GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(1000, 1079);
        std::unique_ptr<CCytometerDictionary> dictionary = c.make();
        EXPECT_FALSE(zvtest::ThrownCode([&] { dictionary->SetDataSet(dataSet.get()); }).has_value());
        CFCSKeywords* text = dataSet->GetTextKeywords();
        EXPECT_FALSE(text->HasKeywordObjects());
        for (const auto& [name, value] : c.after)
            EXPECT_EQ(text->GetKeywordValue(name), value) << name.toStdString();
        // The flags, read from the objects now.
        for (const auto& [name, value] : c.after) {
            const CKeyword* keyword = text->FindKeyword(name);
            ASSERT_NE(keyword, nullptr) << name.toStdString();
            EXPECT_EQ(keyword->IsNative(), !c.repaired.contains(name)) << name.toStdString();
            EXPECT_TRUE(keyword->IsIncludedInExport()) << name.toStdString();
        }
    }
}

TEST(FcsInformationKeywords, AParameterCountBeyondTheMostIsRefusedWithoutKeywordObjects)
{
    // Two described parameters and ten events, $PAR far beyond the most: the repairs reduce $TOT to
    // what DATA holds before the count is refused.
    zvtest::FcsDataSetPlan plan;
    plan.version = "FCS3.1";
    plan.keywords = zvtest::FcsFixture::ListModeKeywords(2, 10, "F", {32, 32});
    for (auto& keyword : plan.keywords)
        if (keyword.first == "$PAR")
            keyword.second = "100000";
    for (int i = 0; i < 1000; ++i)
        plan.keywords.append({"KW" + QByteArray::number(i), "v"});
    plan.data = QByteArray(2 * 10 * 4, '\0');
    plan.crc = zvtest::FcsDataSetPlan::Crc::None;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("par.fcs"));
    ASSERT_TRUE(zvtest::FcsFixture::WriteFile(path, {plan}));

    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CCytometerDictionary>()> make;
    };
    const Case cases[] = {
        {"fix-up", [] { return std::make_unique<CFixupCytometer>(); }},
        {"generic", [] { return std::make_unique<CGenericCytometer>(QStringLiteral("Generic"), QString()); }},
        {"FACScan", [] { return std::make_unique<CFACSCANCytometer>(QStringLiteral("FACSCAN"), QString()); }},
        {"FC500", [] { return std::make_unique<CFC500Dictionary>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::unique_ptr<CCytometerDictionary> dictionary = c.make();
        CFCSDataSet dataSet(0);
        const std::optional<int> code = zvtest::ThrownCode([&] { dataSet.Read(&file, dictionary.get(), 0); });
        EXPECT_EQ(code, std::optional<int>(CErrorCodes::IllegalNumberOfParameters));
        EXPECT_EQ(dataSet.GetParameters()->GetParameterCount(), 0);
        const CFCSKeywords* text = dataSet.GetTextKeywords();
        EXPECT_EQ(text->GetKeywordValue(QStringLiteral("$TOT")), QStringLiteral("0"));
        EXPECT_EQ(text->GetKeywordValue(QStringLiteral("KW999")), QStringLiteral("v"));
        EXPECT_FALSE(text->HasKeywordObjects());
    }
}

TEST(FcsInformationKeywords, AChangedValueKeepsItsPlaceAndFlagsInEitherForm)
{
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "plain values");
        CFCSKeywords list;
        list.SetKeywordValue(QStringLiteral("$A"), QStringLiteral("1"), true, false);
        list.SetKeywordValue(QStringLiteral("$B"), QStringLiteral("2"), true, true);
        if (objects)
            list.MakeKeywordObjects();
        EXPECT_TRUE(list.ChangeKeywordValue(QStringLiteral("$a"), QString()));
        EXPECT_TRUE(list.ChangeKeywordValue(QStringLiteral("$B"), QStringLiteral("3"), true));
        EXPECT_FALSE(list.ChangeKeywordValue(QStringLiteral("$C"), QStringLiteral("4")));
        EXPECT_EQ(list.HasKeywordObjects(), objects);
        EXPECT_EQ(list.GetKeywordNames(), (QStringList{"$A", "$B"}));
        EXPECT_EQ(list.GetKeywordValue(QStringLiteral("$A")), QStringLiteral(" "));
        EXPECT_EQ(list.GetKeywordValue(QStringLiteral("$B")), QStringLiteral("3"));
        const CKeyword* a = list.FindKeyword(QStringLiteral("$A"));
        const CKeyword* b = list.FindKeyword(QStringLiteral("$B"));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(a->IsNative());
        EXPECT_FALSE(a->IsIncludedInExport());
        EXPECT_FALSE(b->IsNative());
        EXPECT_TRUE(b->IsIncludedInExport());
    }
}

}  // namespace
