// The measurement wizard's matching page: what its two lists show, the partner it suggests, and
// what Match, Unmatch and Next do to the model's parameter database.

#include "StateModel/Wizard/MeasurementWizardFixture.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/Wizard/ZV_MeasurementMatchingPage.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

using namespace measurementwizardtest;
using MeasurementWizard = CZV_MeasurementWizard;

namespace {

QString Text(const CDumbObject* object, qint32 key) { return object->GetStringProperty(key); }

// The shown rows of a table, each as the two keys' values joined by "|".
QStringList MatchingRows(const CSmartChildListTable* table, qint32 first, qint32 second)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        const CDumbObject* entry = table->GetRowObject(row);
        rows << (entry ? Text(entry, first) + QLatin1Char('|') + Text(entry, second) : QStringLiteral("?"));
    }
    return rows;
}

QStringList FcsRows(const CZV_MeasurementMatchingPage* page)
{
    return MatchingRows(page->GetFCSTable(), CCommonParameter::kShortParamNameKey, CDumbObject::kUserNameKey);
}

QStringList ModelRows(const CZV_MeasurementMatchingPage* page)
{
    return MatchingRows(page->GetModelTable(), CDumbObject::kUserNameKey, CCommonParameter::kLookupParamNameKey);
}

// Makes the row of the entry current and selected, as a click does (the table tells the page).
void Select(CSmartChildListTable* table, qint32 key, const QString& value)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (const CDumbObject* entry = table->GetRowObject(row); entry && Text(entry, key) == value) {
            table->selectRow(row);
            return;
        }
    }
    ADD_FAILURE() << "no row " << value.toStdString();
}

QString MatchingCurrent(const CSmartChildListTable* table, qint32 key)
{
    const CDumbObject* entry = table->currentItem() ? table->GetRowObject(table->currentRow()) : nullptr;
    return entry ? Text(entry, key) : QStringLiteral("<none>");
}

// An entry of a scratch list, shown.
void AddListEntry(CAllCommonParameters* list, const QString& shortName, const QString& longName,
                  const QString& userName)
{
    auto* entry = new CCommonParameter(shortName.isEmpty() ? userName : shortName + longName, QString());
    entry->SetStringProperty(CCommonParameter::kShortParamNameKey, shortName, CPropertyManager::kSilent);
    entry->SetStringProperty(CCommonParameter::kLongParamNameKey, longName, CPropertyManager::kSilent);
    entry->SetStringProperty(CDumbObject::kUserNameKey, userName, CPropertyManager::kSilent);
    entry->SetBoolProperty(CDumbObject::kSearchModeKey, true, CPropertyManager::kSilent);
    // File entries carry their lookup name; model entries start unmatched.
    if (!shortName.isEmpty())
        SetLookupParamName(entry, MakeShortLongParameterName(shortName, longName, QString()), CPropertyManager::kSilent);
    list->AddChild(entry);
}

}  // namespace

TEST(MeasurementMatchingPage, ListsFollowTheRadioButtons)
{
    MeasurementWizardFixture f;
    f.StartWizard();
    auto* page = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(f.fl1->GetBoolProperty(CCommonParameter::kLiveKey)) << "the file was not read";
    struct Case
    {
        const char* what;
        QRadioButton* button;
        QStringList fcs;    // FCS Name | Matched To
        QStringList model;  // Name | Matched To
    };
    const std::vector<Case> cases = {
        {"Show Unmatched", page->GetShowUnmatchedButton(), {"FL1-A|", "FL2-A|", "Ratio|"}, {"CD3|", "CD4|"}},
        {"Show All", page->GetShowAllButton(), {"FL1-A|", "FL2-A|", "FL3-A|CD8", "Ratio|"},
         {"CD3|", "CD4|", "CD8|FL3-A_CD8 APC"}},
        {"Show Unmatched again", page->GetShowUnmatchedButton(), {"FL1-A|", "FL2-A|", "Ratio|"}, {"CD3|", "CD4|"}},
    };
    for (const Case& c : cases) {
        c.button->click();
        EXPECT_EQ(FcsRows(page), c.fcs) << c.what;
        EXPECT_EQ(ModelRows(page), c.model) << c.what;
        EXPECT_FALSE(page->GetMatchButton()->isEnabled()) << c.what;
        EXPECT_FALSE(page->GetUnmatchButton()->isEnabled()) << c.what;
    }
    const QStringList headers = {page->GetFCSTable()->horizontalHeaderItem(0)->text(),
                                 page->GetFCSTable()->horizontalHeaderItem(1)->text(),
                                 page->GetFCSTable()->horizontalHeaderItem(2)->text(),
                                 page->GetModelTable()->horizontalHeaderItem(0)->text(),
                                 page->GetModelTable()->horizontalHeaderItem(1)->text()};
    EXPECT_EQ(headers, (QStringList{"FCS Name", "FCS String", "Matched To", "Name", "Matched To"}));
    EXPECT_EQ(page->GetFCSList()->GetName(), QStringLiteral("FCS Measurments"));
    EXPECT_EQ(page->GetModelList()->GetName(), QStringLiteral("Model Measurments"));
}

TEST(MeasurementMatchingPage, SelectingARowSuggestsItsPartner)
{
    struct Case
    {
        const char* what;
        bool fromFcs;  // the FCS row is selected (else the model row)
        std::vector<std::array<const char*, 2>> fcs;  // short, long
        QStringList model;
        QString selected;  // short name of the FCS row, or name of the model row
        QString partner;   // the other table's current row
    };
    const std::vector<Case> cases = {
        {"case ignored", true, {{"cd4", ""}}, {"CD3", "CD4"}, "cd4", "CD4"},
        {"long name in the first pass", true, {{"FL1-A", "CD3 FITC"}}, {"CD3", "CD3 FITC"}, "FL1-A", "CD3 FITC"},
        {"joined name in the second pass", true, {{"FL1-A", "CD3 FITC"}}, {"CD3"}, "FL1-A", "CD3"},
        {"model side, second pass", false, {{"FL1-A", "CD3 FITC"}, {"FL2-A", "CD4 PE"}}, {"CD4"}, "CD4", "FL2-A"},
        // Selecting CD3 for FL1-A would make the model side suggest the FCS entry named CD3.
        {"no second suggestion", true, {{"FL1-A", "CD3 FITC"}, {"CD3", ""}}, {"CD3"}, "FL1-A", "CD3"},
    };
    for (const Case& c : cases) {
        MeasurementWizardFixture f(false);
        f.StartWizard();
        auto* page = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
        ASSERT_NE(page, nullptr);
        page->GetFCSList()->RemoveChildren(false);
        page->GetModelList()->RemoveChildren(false);
        for (const auto& [shortName, longName] : c.fcs)
            AddListEntry(page->GetFCSList(), QString::fromLatin1(shortName), QString::fromLatin1(longName), QString());
        for (const QString& name : c.model)
            AddListEntry(page->GetModelList(), QString(), QString(), name);
        page->GetFCSTable()->Rebuild();
        page->GetModelTable()->Rebuild();
        if (c.fromFcs) {
            Select(page->GetFCSTable(), CCommonParameter::kShortParamNameKey, c.selected);
            EXPECT_EQ(MatchingCurrent(page->GetModelTable(), CDumbObject::kUserNameKey), c.partner) << c.what;
            EXPECT_EQ(MatchingCurrent(page->GetFCSTable(), CCommonParameter::kShortParamNameKey), c.selected) << c.what;
        } else {
            Select(page->GetModelTable(), CDumbObject::kUserNameKey, c.selected);
            EXPECT_EQ(MatchingCurrent(page->GetFCSTable(), CCommonParameter::kShortParamNameKey), c.partner) << c.what;
        }
        EXPECT_TRUE(page->GetMatchButton()->isEnabled()) << c.what;
    }
}

TEST(MeasurementMatchingPage, MatchAndUnmatchChangeTheDatabase)
{
    MeasurementWizardFixture f;
    f.StartWizard();
    auto* page = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
    ASSERT_NE(page, nullptr);
    const QString fileName = Text(f.fl1, CDumbObject::kUserNameKey);
    const QString joined = QStringLiteral("FL1-A_CD3 FITC");

    Select(page->GetFCSTable(), CCommonParameter::kShortParamNameKey, QStringLiteral("FL1-A"));
    ASSERT_EQ(MatchingCurrent(page->GetModelTable(), CDumbObject::kUserNameKey), QStringLiteral("CD3"));
    ASSERT_TRUE(page->GetMatchButton()->isEnabled());
    page->GetMatchButton()->click();
    EXPECT_NE(f.cd3->FindCondition(QStringLiteral("FL1-A"), QStringLiteral("CD3 FITC")), nullptr);
    EXPECT_TRUE(f.cd3->GetBoolProperty(CCommonParameter::kUsedKey));
    EXPECT_TRUE(f.fl1->IsObsolete());
    EXPECT_EQ(Text(f.fl1, CDumbObject::kUserNameKey), QStringLiteral("<To be deleted> ") + fileName);
    EXPECT_EQ(MatchingCurrent(page->GetFCSTable(), CDumbObject::kUserNameKey), QStringLiteral("CD3"));
    EXPECT_EQ(MatchingCurrent(page->GetModelTable(), CCommonParameter::kLookupParamNameKey), joined);
    EXPECT_TRUE(page->GetUnmatchButton()->isEnabled());
    EXPECT_FALSE(page->GetMatchButton()->isEnabled());
    EXPECT_EQ(page->GetMatchLog(), QStringList{"<b>FL1-A_CD3 FITC</b> matched to <b>CD3</b>"});

    page->GetUnmatchButton()->click();
    EXPECT_EQ(f.cd3->FindCondition(QStringLiteral("FL1-A"), QStringLiteral("CD3 FITC")), nullptr);
    EXPECT_TRUE(Text(f.cd3, CCommonParameter::kLookupParamNameKey).isEmpty());
    EXPECT_FALSE(f.fl1->IsObsolete());
    EXPECT_EQ(Text(f.fl1, CDumbObject::kUserNameKey), fileName);
    EXPECT_NE(f.fl1->FindCondition(QStringLiteral("FL1-A"), QStringLiteral("CD3 FITC")), nullptr);
    EXPECT_EQ(f.Database()->FindParameter(joined), f.fl1);
    EXPECT_TRUE(MatchingCurrent(page->GetFCSTable(), CDumbObject::kUserNameKey).isEmpty());
    EXPECT_TRUE(MatchingCurrent(page->GetModelTable(), CCommonParameter::kLookupParamNameKey).isEmpty());
    EXPECT_TRUE(page->GetMatchButton()->isEnabled());
    EXPECT_EQ(page->GetMatchLog(), (QStringList{"<b>FL1-A_CD3 FITC</b> matched to <b>CD3</b>",
                                                "<b>FL1-A_CD3 FITC</b> un-matched from <b>CD3</b>"}));

    // Matched again and tidied away: the unmatch makes a new entry from the file's names.
    page->GetMatchButton()->click();
    page->GetShowAllButton()->click();
    EXPECT_TRUE(page->GetMatchLog().isEmpty());
    EXPECT_EQ(f.Database()->FindParameterObject(joined), nullptr) << "the merged entry was not deleted";
    Select(page->GetFCSTable(), CCommonParameter::kShortParamNameKey, QStringLiteral("FL1-A"));
    ASSERT_TRUE(page->GetUnmatchButton()->isEnabled());
    page->GetUnmatchButton()->click();
    CCommonParameter* made = f.Database()->FindParameter(joined);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, f.cd3);
    EXPECT_NE(made->FindCondition(QStringLiteral("FL1-A"), QStringLiteral("CD3 FITC")), nullptr);
}

TEST(MeasurementMatchingPage, NamesInTheLogAreText)
{
    MeasurementWizardFixture f(false);
    f.StartWizard();
    auto* page = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
    ASSERT_NE(page, nullptr);
    page->GetFCSList()->RemoveChildren(false);
    page->GetModelList()->RemoveChildren(false);
    AddListEntry(page->GetFCSList(), QStringLiteral("a<b"), QStringLiteral("x&y"), QString());
    AddListEntry(page->GetModelList(), QString(), QString(), QStringLiteral("a<b"));
    page->GetFCSTable()->Rebuild();
    page->GetModelTable()->Rebuild();
    Select(page->GetFCSTable(), CCommonParameter::kShortParamNameKey, QStringLiteral("a<b"));
    page->OnMatch();
    EXPECT_EQ(page->GetMatchLog(), QStringList{"<b>a&lt;b_x&amp;y</b> matched to <b>a&lt;b</b>"});
}

TEST(MeasurementMatchingPage, NextWarnsAboutRequiredMeasurementsStillMissing)
{
    struct Case
    {
        const char* what;
        bool cd3Required;
        CPromptService::Button answer;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"nothing required missing", false, CPromptService::NoButton, true},
        {"CD3 missing, No", true, CPromptService::No, false},
        {"CD3 missing, Yes", true, CPromptService::Yes, true},
    };
    for (const Case& c : cases) {
        MeasurementWizardFixture f;
        // The fixture's profiles of CD3 are the required ones.
        for (CZV_CellType* cellType : {f.tCells, f.nkCells}) {
            for (CZV_CellTypeParameter* profile : cellType->GetProfiles()) {
                if (!c.cd3Required)
                    profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, false, CPropertyManager::kSilent);
            }
        }
        f.StartWizard();
        auto* page = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
        ASSERT_NE(page, nullptr);
        // A merged entry waits for the tidying.
        f.fl2->SetObsolete(true);
        f.Prompts().ClearPrompts();
        if (c.answer != CPromptService::NoButton)
            f.Prompts().Expect(CScriptedPromptService::Answer::Button(c.answer));
        EXPECT_EQ(page->validatePage(), c.accepted) << c.what;
        const auto& prompts = f.Prompts().Prompts();
        if (c.answer == CPromptService::NoButton) {
            EXPECT_TRUE(prompts.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(prompts.size(), 1) << c.what;
            EXPECT_EQ(prompts[0].title, QStringLiteral("Warning"));
            EXPECT_EQ(prompts[0].text, QStringLiteral("The following required model measurements are not matched to "
                                                      "an FCS measurement.  Are you sure you want to continue?  "
                                                      "\n\nCD3\nCD3\n"));
        }
        EXPECT_EQ(f.Database()->FindParameterObject(QStringLiteral("FL2-A_CD4 PE")), nullptr)
            << c.what << ": the database was not tidied";
    }
}
