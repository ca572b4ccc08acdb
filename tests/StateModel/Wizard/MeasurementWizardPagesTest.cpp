// The measurement wizard's selection, edit and summary pages.

#include "StateModel/Wizard/MeasurementWizardFixture.h"

#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CGraph1P.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/Wizard/ZV_MeasurementEditPage.h"
#include "StateModel/Wizard/ZV_MeasurementMatchingPage.h"
#include "StateModel/Wizard/ZV_MeasurementSelectionPage.h"
#include "StateModel/Wizard/ZV_MeasurementSummaryPage.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/PropertyTestSupport.h"
#include "Transforms/CSmartTransform.h"
#include "support/CTestLogSink.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace measurementwizardtest;
using MeasurementWizard = CZV_MeasurementWizard;

namespace {

constexpr qint32 kPageTickKey = CCommonParameter::kSelectedForEditKey;

QString PageUserName(const CDumbObject* object) { return object->GetStringProperty(CDumbObject::kUserNameKey); }

void TickOnly(CAllCommonParameters* database, const QList<CCommonParameter*>& ticked)
{
    for (qint32 i = 0; i < database->GetChildCount(); ++i)
        database->GetEntry(i)->SetBoolProperty(kPageTickKey, ticked.contains(database->GetEntry(i)),
                                               CPropertyManager::kSilent);
}

// The wizard with the listed measurements ticked, on the Edit page as entered from the Selection
// page.
CZV_MeasurementEditPage* EnterEditPage(MeasurementWizardFixture& f, const QList<CCommonParameter*>& ticked)
{
    f.StartWizard();
    TickOnly(f.Database(), ticked);
    f.PageOf<CZV_MeasurementSelectionPage>(MeasurementWizard::kSelectionPage)->initializePage();
    auto* edit = f.PageOf<CZV_MeasurementEditPage>(MeasurementWizard::kEditPage);
    if (edit)
        edit->initializePage();
    return edit;
}

}  // namespace

TEST(MeasurementSelectionPage, AbsentMeasurementsStartUntickedAndTickedOnesComeFirst)
{
    MeasurementWizardFixture f;
    for (CCommonParameter* entry : {f.cd3, f.cd4, f.cd8, f.fl1, f.fl2, f.ratio})
        entry->SetBoolProperty(kPageTickKey, true, CPropertyManager::kSilent);
    f.StartWizard();
    auto* page = f.PageOf<CZV_MeasurementSelectionPage>(MeasurementWizard::kSelectionPage);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetTable(), nullptr);
    // The model's CD3 and CD4 are not in the file.
    EXPECT_FALSE(f.cd3->GetBoolProperty(kPageTickKey));
    EXPECT_FALSE(f.cd4->GetBoolProperty(kPageTickKey));
    EXPECT_TRUE(f.cd8->GetBoolProperty(kPageTickKey));

    page->initializePage();
    CAllCommonParameters* database = f.Database();
    for (qint32 i = 1; i < database->GetChildCount(); ++i) {
        const CCommonParameter* before = database->GetEntry(i - 1);
        const CCommonParameter* after = database->GetEntry(i);
        const bool a = before->GetBoolProperty(kPageTickKey);
        const bool b = after->GetBoolProperty(kPageTickKey);
        EXPECT_TRUE(a >= b) << "unticked before ticked at " << i;
        if (a == b) {
            EXPECT_LE(PageUserName(before).compare(PageUserName(after), Qt::CaseInsensitive), 0)
                << PageUserName(before).toStdString() << " before " << PageUserName(after).toStdString();
        }
    }
    EXPECT_EQ(page->GetTable()->horizontalHeaderItem(1)->text(), QStringLiteral("Measurement"));
    // The database's own tables keep their usual columns.
    EXPECT_GT(database->GetShownProperties().size(), 2);

    QSignalSpy recheck(page, &QWizardPage::completeChanged);
    page->GetAllButton()->click();
    EXPECT_FALSE(recheck.isEmpty()) << "a tick did not make the wizard re-check its buttons";
    page->initializePage();
    for (CCommonParameter* entry : {f.cd3, f.cd4, f.cd8, f.fl1, f.fl2, f.ratio})
        EXPECT_TRUE(entry->GetBoolProperty(kPageTickKey)) << PageUserName(entry).toStdString();
}

TEST(MeasurementSelectionPage, NextGoesToTheEditPageOnlyWithATick)
{
    MeasurementWizardFixture f;
    f.StartWizard();
    auto* page = f.PageOf<CZV_MeasurementSelectionPage>(MeasurementWizard::kSelectionPage);
    ASSERT_NE(page, nullptr);
    struct Case
    {
        const char* what;
        QList<CCommonParameter*> ticked;
        int next;
    };
    const std::vector<Case> cases = {
        {"one ticked", {f.cd8}, MeasurementWizard::kEditPage},
        {"none ticked", {}, MeasurementWizard::kSummaryPage},
        {"all ticked", {f.cd3, f.cd4, f.cd8, f.fl1, f.fl2, f.ratio}, MeasurementWizard::kEditPage},
    };
    for (const Case& c : cases) {
        TickOnly(f.Database(), c.ticked);
        EXPECT_EQ(page->nextId(), c.next) << c.what;
    }
    page->GetNoneButton()->click();
    EXPECT_EQ(page->nextId(), MeasurementWizard::kSummaryPage);

    // Without a model the page has no table and always skips the Edit page.
    CZV_MeasurementWizard lone(QStringLiteral("Lone"), QString(), nullptr);
    lone.CreateChildren();
    auto* lonePage = dynamic_cast<CZV_MeasurementSelectionPage*>(lone.page(MeasurementWizard::kSelectionPage));
    ASSERT_NE(lonePage, nullptr);
    EXPECT_EQ(lonePage->GetTable(), nullptr);
    EXPECT_EQ(lonePage->nextId(), MeasurementWizard::kSummaryPage);
}

TEST(MeasurementEditPage, ButtonsAndProgressFollowTheIndex)
{
    struct Step
    {
        int index;
        const char* previous;
        const char* previousTip;
        const char* next;
        const char* nextTip;
        bool allVisited;
    };
    struct Case
    {
        const char* what;
        bool three;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"one measurement", false,
         {{0, "Select\nPage", "Move to the previous page", "Next\nPage", "Move to the next page", true}}},
        {"three measurements", true,
         {{0, "Select\nPage", "Move to the previous page", "Next\nMeasurement", "Next measurement", false},
          {1, "Previous\nMeasurement", "Previous measurement", "Next\nMeasurement", "Next measurement", false},
          {2, "Previous\nMeasurement", "Previous measurement", "Next\nPage", "Move to the next page", true}}},
    };
    for (const Case& c : cases) {
        MeasurementWizardFixture f;
        QList<CCommonParameter*> ticked = {f.cd4};
        if (c.three)
            ticked = {f.cd3, f.cd4, f.cd8};
        CZV_MeasurementEditPage* page = EnterEditPage(f, ticked);
        ASSERT_NE(page, nullptr);
        for (const Step& s : c.steps) {
            if (s.index > 0)
                page->OnNextMeasurement();
            EXPECT_EQ(page->GetCurrentIndex(), s.index) << c.what;
            EXPECT_EQ(page->GetPreviousButton()->text(), QString::fromLatin1(s.previous)) << c.what << s.index;
            EXPECT_EQ(page->GetPreviousButton()->toolTip(), QString::fromLatin1(s.previousTip)) << c.what << s.index;
            EXPECT_EQ(page->GetNextButton()->text(), QString::fromLatin1(s.next)) << c.what << s.index;
            EXPECT_EQ(page->GetNextButton()->toolTip(), QString::fromLatin1(s.nextTip)) << c.what << s.index;
            EXPECT_EQ(page->AllVisited(), s.allVisited) << c.what << s.index;
            EXPECT_EQ(page->GetProgressBar()->text(),
                      QStringLiteral("%1 of %2").arg(s.index + 1).arg(c.three ? 3 : 1))
                << c.what;
        }
        EXPECT_EQ(page->GetShownMeasurement(), c.three ? f.cd8 : f.cd4) << c.what;
    }
}

TEST(MeasurementEditPage, ShowsTheMeasurementAndAsksBeforeLeavingEarly)
{
    MeasurementWizardFixture f;
    CZV_MeasurementEditPage* page = EnterEditPage(f, {f.cd3, f.cd4, f.cd8});
    ASSERT_NE(page, nullptr);
    page->OnNextMeasurement();
    EXPECT_EQ(page->GetShownMeasurement(), f.cd4);
    EXPECT_EQ(page->GetHeading()->text(), QStringLiteral("Edit the properties of CD4. "));
    EXPECT_EQ(page->GetMeasurementTable()->GetObject(), f.cd4);
    EXPECT_EQ(page->GetTransformTable()->GetObject(), f.cd4->GetNewLinearTransform());
    // The measurement shows three rows, its transform the page's choice with the two headings.
    EXPECT_EQ(f.cd4->GetPropertyItems().size(), 3);
    QStringList headings;
    for (const CEditPropertyItem* item : f.cd4->GetNewLinearTransform()->GetPropertyItems())
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText;
    EXPECT_EQ(headings, (QStringList{" Maximum ", " Minimum "}));
    // The preview is at least as wide as the transform table beside it, however narrow the page.
    ASSERT_NE(page->GetPreviewGraph(), nullptr);
    EXPECT_GE(page->GetPreviewGraph()->minimumWidth(), page->GetTransformTable()->sizeHint().width());

    page->OnPreviousMeasurement();
    EXPECT_EQ(page->GetShownMeasurement(), f.cd3);
    EXPECT_GT(f.cd4->GetPropertyItems().size(), 3) << "the measurement left did not get its rows back";

    f.Prompts().ClearPrompts();
    f.Prompts().Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    EXPECT_FALSE(page->validatePage());
    ASSERT_EQ(f.Prompts().Prompts().size(), 1);
    EXPECT_EQ(f.Prompts().Prompts()[0].title, QStringLiteral("Are You Done"));
    EXPECT_EQ(f.Prompts().Prompts()[0].text,
              QStringLiteral("Some measurements have not been setup.\nAre you sure you want to move on?  "));

    // A rename to a taken name is refused while the wizard runs.
    f.Prompts().ClearPrompts();
    f.cd3->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4"), CPropertyManager::kNotifyAlways);
    EXPECT_EQ(PageUserName(f.cd3), QStringLiteral("CD3"));
    EXPECT_EQ(TakeTimedMessages(f.Prompts()),
              QStringList{"There is already a <b>CD4</b> measurement.  <br>Please choose a different name or go Back "
                          "and match the measurements.  "});

    // With one measurement Next passes without a question.
    MeasurementWizardFixture g;
    CZV_MeasurementEditPage* single = EnterEditPage(g, {g.cd4});
    ASSERT_NE(single, nullptr);
    g.Prompts().ClearPrompts();
    EXPECT_TRUE(single->validatePage());
    EXPECT_TRUE(g.Prompts().Prompts().isEmpty());
    EXPECT_GT(g.cd4->GetPropertyItems().size(), 3);
}

TEST(MeasurementEditPage, DeletedMeasurementsAreSkipped)
{
    MeasurementWizardFixture f;
    CZV_MeasurementEditPage* page = EnterEditPage(f, {f.cd3, f.cd4});
    ASSERT_NE(page, nullptr);
    f.Database()->DeleteChild(f.cd4, false, false);
    f.cd4 = nullptr;
    EXPECT_EQ(page->GetEditedMeasurements(), QList<CCommonParameter*>{f.cd3});
    page->OnNextMeasurement();
    EXPECT_EQ(page->GetShownMeasurement(), nullptr);
    auto* summary = f.PageOf<CZV_MeasurementSummaryPage>(MeasurementWizard::kSummaryPage);
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->BuildSummaryHtml().contains(QStringLiteral("CD4")));
}

TEST(MeasurementSummaryPage, ListsMatchesEditedMeasurementsAndCellTypes)
{
    MeasurementWizardFixture f;
    f.StartWizard();
    auto* matching = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
    ASSERT_NE(matching, nullptr);
    for (const char* name : {"FL1-A", "FL2-A"}) {
        CSmartChildListTable* table = matching->GetFCSTable();
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->GetRowObject(row)->GetStringProperty(CCommonParameter::kShortParamNameKey)
                == QLatin1String(name))
                table->selectRow(row);
        matching->OnMatch();
    }
    ASSERT_EQ(matching->GetMatchLog().size(), 2);
    f.cd4->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    CSmartTransform* transform = f.cd4->GetNewLinearTransform();
    ASSERT_NE(transform, nullptr);
    transform->SetIntProperty(CSmartTransform::kTransformTypeKey, 4, CPropertyManager::kSilent);
    const QString vlog = transform->FormatPropertyValue(CSmartTransform::kTransformTypeKey, 4, true);
    f.tCells->SetBoolProperty(CZV_CellType::kSelectedKey, true, CPropertyManager::kSilent);
    TickOnly(f.Database(), {f.cd4});
    f.PageOf<CZV_MeasurementEditPage>(MeasurementWizard::kEditPage)->initializePage();
    auto* summary = f.PageOf<CZV_MeasurementSummaryPage>(MeasurementWizard::kSummaryPage);
    ASSERT_NE(summary, nullptr);

    const QString expected =
        QStringLiteral("<head><style>ul { list-style-type: none; margin: 0; padding: 0;}</style></head><body><ul><li>")
        + matching->GetMatchLog()[0] + QStringLiteral("</li><li>") + matching->GetMatchLog()[1]
        + QStringLiteral("</li></ul><b>CD4</b><ul><li>Abbreviation:  CD4</li><li>Transform:  ") + vlog
        + QStringLiteral("</li></ul><br><br><b>Added to cell types:  </b><ul><li>T cells</li></ul></body>");
    EXPECT_EQ(summary->BuildSummaryHtml(), expected);
    EXPECT_EQ(matching->GetMatchLog()[0], QStringLiteral("<b>FL1-A_CD3 FITC</b> matched to <b>CD3</b>"));

    // Names are text; without a selected cell type there is no cell-type part.
    f.cd4->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("a<b"), CPropertyManager::kSilent);
    f.tCells->SetBoolProperty(CZV_CellType::kSelectedKey, false, CPropertyManager::kSilent);
    const QString html = summary->BuildSummaryHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<b>a&lt;b</b>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Added to cell types:")));

    // Entering again rebuilds the text and keeps the boxes.
    summary->GetAddToOstrelBox()->setChecked(true);
    summary->initializePage();
    EXPECT_TRUE(summary->GetAddToOstrelBox()->isChecked());
    EXPECT_FALSE(summary->GetUpdatePreferencesBox()->isChecked());
    EXPECT_TRUE(summary->GetSummaryView()->toPlainText().contains(QStringLiteral("a<b")));
}

TEST(MeasurementEditPage, TransformChangesRescaleThePreview)
{
    MeasurementWizardFixture f;
    CZV_MeasurementEditPage* page = EnterEditPage(f, {f.cd4});
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetPreviewGraph(), nullptr);
    CAxisWidget* axis = page->GetPreviewGraph()->GetXAxisArea();
    ASSERT_NE(axis, nullptr);
    CSmartTransform* transform = f.cd4->GetNewLinearTransform();
    ASSERT_NE(transform, nullptr);
    struct Case
    {
        const char* what;
        CPropertyManager* object;
        qint32 key;
        QVariant value;
        quint32 notification;
        bool rescaled;  // a rescale takes the hover highlight off the X axis
    };
    const std::vector<Case> cases = {
        {"transform type", transform, CSmartTransform::kTransformTypeKey,
         transform->GetIntProperty(CSmartTransform::kTransformTypeKey) == 4 ? 0 : 4, CPropertyManager::kNotifyAlways,
         true},
        {"colour", f.cd4, CCommonParameter::kCPColorKey, 0xff123456u, CPropertyManager::kNotifyAlways, false},
        {"transform type read from an archive", transform, CSmartTransform::kTransformTypeKey, 1,
         CPropertyManager::kNotifyLoaded, false},
    };
    for (const Case& c : cases) {
        axis->SetHover(true);
        c.object->SetVariantProperty(c.key, c.value, c.notification);
        EXPECT_EQ(!axis->IsHovered(), c.rescaled) << c.what;
    }
}

TEST(MeasurementWizardLog, StepsWriteTheirLines)
{
    MeasurementWizardFixture f;
    CZV_MeasurementEditPage* edit = EnterEditPage(f, {f.cd3, f.cd4, f.cd8});
    ASSERT_NE(edit, nullptr);
    auto* selection = f.PageOf<CZV_MeasurementSelectionPage>(MeasurementWizard::kSelectionPage);
    auto* matching = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
    ASSERT_TRUE(selection && matching);
    CTestLogSink log;
    struct Case
    {
        const char* what;
        std::function<void()> step;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"next measurement", [&] { edit->OnNextMeasurement(); }, {"Measurement Wizard Next Measurement: CD4"}},
        {"previous measurement", [&] { edit->OnPreviousMeasurement(); }, {}},
        {"none", [&] { selection->OnNoneClicked(); }, {"Measurement Wizard Select No Measurements"}},
        {"all", [&] { selection->OnAllClicked(); }, {"Measurement Wizard Select All Measurements"}},
        {"show all", [&] { matching->OnShowAll(true); }, {"Measurement Wizard Show All"}},
        {"show unmatched", [&] { matching->OnShowUnmatched(true); }, {"Measurement Wizard Show Unmatched"}},
        {"match",
         [&] {
             CSmartChildListTable* table = matching->GetFCSTable();
             for (int row = 0; row < table->rowCount(); ++row)
                 if (table->GetRowObject(row)->GetStringProperty(CCommonParameter::kShortParamNameKey)
                     == QLatin1String("FL1-A"))
                     table->selectRow(row);
             matching->OnMatch();
         },
         {"Measurement Wizard Match:  to CD3"}},
        {"unmatch", [&] { matching->OnUnMatch(); }, {"Measurement Wizard Unmatch: CD3 to CD3"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        c.step();
        QStringList lines;
        for (const QString& text : log.Texts())
            if (text.startsWith(QLatin1String("Measurement Wizard")))
                lines << text;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}
