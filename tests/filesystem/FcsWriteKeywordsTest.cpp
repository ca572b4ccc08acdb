// The standard keywords a dictionary completes and normalises before a data set is written: the
// whole keyword list after WriteKeywords, in order, for lists of every kind.
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CClock.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace {

using Keywords = QList<QPair<QString, QString>>;

struct AppIdentity
{
    QString shortName = QStringLiteral("Zorvane");
    QString version = QStringLiteral("2.1");
    QString build;  // none: written as 0
    QString extra;
};

// A data set of the version with the keywords, and the base dictionary attached to it, both in a
// tree whose root answers with the application information.
class WriteKeywordsFixture
{
public:
    WriteKeywordsFixture(const QString& version, const Keywords& keywords, const AppIdentity& app)
    {
        prefs.info->SetArg(CAppInfo::kAppShortName, app.shortName);
        prefs.info->SetArg(CAppInfo::kAppVersion, app.version);
        if (!app.build.isEmpty())
            prefs.info->SetArg(CAppInfo::kAppBuildVersion, app.build);
        if (!app.extra.isEmpty())
            prefs.info->SetArg(CAppInfo::kAppExtraVersionInfo, app.extra);
        dataSet = new CFCSDataSet(0);
        prefs.root->AddChild(dataSet);
        dataSet->CreateChildren();
        dataSet->GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, version, CPropertyManager::kSilent);
        for (const auto& [name, value] : keywords)
            dataSet->GetTextKeywords()->SetKeyword(name, value, true, true);
        dictionary = new CCytometerDictionary(QStringLiteral("Standard PC"), QStringLiteral("FCS 3.0 PC format."));
        prefs.root->AddChild(dictionary);
        dictionary->SetDataSet(dataSet);
    }

    Keywords Result() const
    {
        Keywords result;
        for (const QString& name : dataSet->GetTextKeywords()->GetKeywordNames())
            result.append({name, dataSet->GetTextKeywords()->GetKeywordValue(name)});
        return result;
    }

    preftest::CPreferencesFixture prefs{{}};
    CFCSDataSet* dataSet = nullptr;
    CCytometerDictionary* dictionary = nullptr;
};

// What WriteKeywords appends to a list that has none of these keywords.
Keywords Completed(bool mode, const QString& parameters = QStringLiteral("0"))
{
    Keywords keywords{{"$BYTEORD", "1,2,3,4"}, {"$DATATYPE", "I"}};
    if (mode)
        keywords.emplaceBack("$MODE", "L");
    keywords.append({{"$NEXTDATA", "0"}, {"$PAR", parameters}});
    return keywords;
}

const Keywords kOffsets = {{"$BEGINANALYSIS", "0"}, {"$BEGINDATA", "0"}, {"$BEGINSTEXT", "0"},
                           {"$ENDANALYSIS", "0"},   {"$ENDDATA", "0"},   {"$ENDSTEXT", "0"}};

Keywords Stamped(const QString& date = QStringLiteral("07-Sep-2023"), const QString& version = "2.1.0",
                 bool cytometer = true)
{
    Keywords keywords{{"$DATE", date}, {"QLX_APP", "Zorvane"}};
    if (cytometer)
        keywords.emplaceBack("$CYT", "Zorvane");
    keywords.emplaceBack("QLX_APP_VERSION", version);
    return keywords;
}

TEST(FcsWriteKeywords, CompletesRemovesAndNormalisesTheTextKeywords)
{
    CManualClockGuard clock(QDateTime(QDate(2023, 9, 7), QTime(23, 59)));
    struct Case
    {
        const char* what;
        QString version;
        Keywords input;
        Keywords expected;  // the whole list afterwards, in order
        AppIdentity app = {};
    };
    const std::vector<Case> cases = {
        {"an empty list of a 3.1 data set", "FCS3.1", {}, Completed(true) + kOffsets + Stamped()},
        {"an empty list of a 4.0 data set has no $MODE", "FCS4.0", {}, Completed(false) + kOffsets + Stamped()},
        {"4.0 removes an existing $MODE", "FCS4.0", {{"$MODE", "L"}, {"$CYT", "FACSCalibur"}},
         Keywords{{"$CYT", "FACSCalibur"}} + Completed(false) + kOffsets + Stamped("07-Sep-2023", "2.1.0", false)},
        {"a later version than 3.1 is treated like 4.0", "FCS3.2", {{"$MODE", "L"}},
         Completed(false) + kOffsets + Stamped()},
        {"an unknown version keeps the 3.0 keywords", "XYZ", {{"$COMP", "x"}},
         Keywords{{"$COMP", "x"}} + Completed(true) + kOffsets + Stamped()},
        {"existing values stand, in their places", "FCS3.0",
         {{"$MODE", "U"}, {"$DATATYPE", "F"}, {"$BYTEORD", "4,3,2,1"}, {"$NEXTDATA", "123"}, {"$BEGINDATA", "999"},
          {"$DATE", "01-Jan-1999"}, {"$CYT", "FACSCalibur"}, {"QLX_APP", "old"}, {"QLX_APP_VERSION", "0.1"}},
         {{"$MODE", "U"},
          {"$DATATYPE", "F"},
          {"$BYTEORD", "4,3,2,1"},
          {"$NEXTDATA", "123"},
          {"$BEGINDATA", "999"},
          {"$DATE", "01-Jan-1999"},
          {"$CYT", "FACSCalibur"},
          {"QLX_APP", "Zorvane"},
          {"QLX_APP_VERSION", "2.1.0"},
          {"$PAR", "0"},
          {"$BEGINANALYSIS", "0"},
          {"$BEGINSTEXT", "0"},
          {"$ENDANALYSIS", "0"},
          {"$ENDDATA", "0"},
          {"$ENDSTEXT", "0"}}},
        {"3.0 keeps $COMP and $UNICODE", "FCS3.0", {{"$COMP", "1,0,0,1"}, {"$UNICODE", "65001,$P1S"}},
         Keywords{{"$COMP", "1,0,0,1"}, {"$UNICODE", "65001,$P1S"}} + Completed(true) + kOffsets + Stamped()},
        {"3.1 drops $COMP and $UNICODE", "FCS3.1", {{"$COMP", "1,0,0,1"}, {"$UNICODE", "65001,$P1S"}},
         Completed(true) + kOffsets + Stamped()},
        {"ranges become whole numbers in place", "FCS3.0",
         {{"$PAR", "6"},
          {"$P1R", "1023.5"},
          {"$P1N", "A"},
          {"$P2R", "1023.49"},
          {"$P2N", "B"},
          {"$P3R", "-2.7"},
          {"$P3N", "C"},
          {"$P4R", "1.04858e+06"},
          {"$P4N", "D"},
          {"$P5R", "abc"},
          {"$P5N", "E"},
          {"$P6R", "-0.4"},
          {"$P6N", "F"}},
         Keywords{{"$PAR", "6"},
                  {"$P1R", "1024"},
                  {"$P1N", "A"},
                  {"$P2R", "1023"},
                  {"$P2N", "B"},
                  {"$P3R", "-2"},
                  {"$P3N", "C"},
                  {"$P4R", "1048580"},
                  {"$P4N", "D"},
                  {"$P5R", "0"},
                  {"$P5N", "E"},
                  {"$P6R", "0"},
                  {"$P6N", "F"},
                  {"$BYTEORD", "1,2,3,4"},
                  {"$DATATYPE", "I"},
                  {"$MODE", "L"},
                  {"$NEXTDATA", "0"}} +
             kOffsets + Stamped()},
        {"names are given, cleaned of commas and made unique", "FCS3.0",
         {{"$PAR", "8"},
          {"$P1N", "FSC"},
          {"$P2N", "  "},
          {"$P4N", "FSC"},
          {"$P5N", "FSC"},
          {"$P6N", "fsc"},
          {"$P7N", "CD4,FITC"},
          {"$P8N", "P3"}},
         Keywords{{"$PAR", "8"},
                  {"$P1N", "FSC"},
                  {"$P2N", "P2"},
                  {"$P4N", "FSC_1"},
                  {"$P5N", "FSC_2"},
                  {"$P6N", "fsc"},
                  {"$P7N", "CD4;FITC"},
                  {"$P8N", "P3_1"},
                  {"$BYTEORD", "1,2,3,4"},
                  {"$DATATYPE", "I"},
                  {"$MODE", "L"},
                  {"$NEXTDATA", "0"},
                  {"$P3N", "P3"}} +
             kOffsets + Stamped()},
        {"a $PAR that is no number names no parameter", "FCS3.0", {{"$PAR", "many"}, {"$P1R", "7.5"}},
         Keywords{{"$PAR", "many"}, {"$P1R", "7.5"}} + Completed(true).mid(0, 4) + kOffsets + Stamped()},
        {"the version keyword carries build and extra information", "FCS3.0", {},
         Completed(true) + kOffsets + Stamped("07-Sep-2023", "2.1.17 beta"),
         {"Zorvane", "2.1", "17", "beta"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteKeywordsFixture fixture(c.version, c.input, c.app);
        fixture.dictionary->WriteKeywords();
        EXPECT_EQ(fixture.Result(), c.expected);
    }
}

TEST(FcsWriteKeywords, CorrectionsKeepTheFlagsAndNewKeywordsAreWritten)
{
    CManualClockGuard clock;
    WriteKeywordsFixture fixture("FCS3.0", {{"$PAR", "2"}, {"$P1R", "511.7"}, {"$P2N", "CD3,CD8"}}, {});
    CFCSKeywords* text = fixture.dataSet->GetTextKeywords();
    // A range the system repaired earlier is rounded and stays the system's own; a name with a
    // comma is set anew and becomes native.
    text->FindKeyword("$P1R")->SetFlags(false, true);
    text->FindKeyword("$P2N")->SetFlags(false, false);
    fixture.dictionary->WriteKeywords();

    EXPECT_EQ(text->GetKeywordValue("$P1R"), "512");
    EXPECT_FALSE(text->FindKeyword("$P1R")->IsNative());
    EXPECT_EQ(text->GetKeywordValue("$P2N"), "CD3;CD8");
    EXPECT_TRUE(text->FindKeyword("$P2N")->IsNative());
    EXPECT_TRUE(text->FindKeyword("$P2N")->IsIncludedInExport());
    EXPECT_EQ(text->GetKeywordValue("$DATE"), "01-Jan-2024");
    for (const char* made : {"$P1N", "$BYTEORD", "$DATE", "QLX_APP", "QLX_APP_VERSION", "$ENDSTEXT"}) {
        const CKeyword* keyword = text->FindKeyword(made);
        ASSERT_NE(keyword, nullptr) << made;
        EXPECT_TRUE(keyword->IsNative()) << made;
        EXPECT_TRUE(keyword->IsIncludedInExport()) << made;
    }
}

TEST(FcsWriteKeywords, WithoutApplicationInformationTheProgramKeywordsStayBlank)
{
    CManualClockGuard clock;
    CFCSDataSet dataSet(0);
    dataSet.CreateChildren();
    CCytometerDictionary dictionary;
    dictionary.SetDataSet(&dataSet);
    CDumbObject::ResetWellKnownObjects();
    dictionary.WriteKeywords();
    const CFCSKeywords* text = dataSet.GetTextKeywords();
    EXPECT_EQ(text->GetKeywordValue("QLX_APP"), " ");
    EXPECT_EQ(text->GetKeywordValue("$CYT"), " ");
    EXPECT_EQ(text->GetKeywordValue("QLX_APP_VERSION"), ".0");
}

}  // namespace
