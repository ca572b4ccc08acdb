// The cell-type wizard's run-wide state, the start and properties pages, Finish and Cancel.

#include "StateModel/Wizard/WizardFixture.h"

#include "PropertySystem/CSmartPropertyListTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/Wizard/ZV_CTWizardPropertiesPage.h"
#include "StateModel/Wizard/ZV_CTWizardStartPage.h"
#include "StateModel/Wizard/ZV_CTWizardSummaryPage.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

using namespace wizardtest;
using Wizard = CZV_CellTypeWizard;

namespace {

QStringList ComboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

void SetAllSummaryBoxes(CZV_CTWizardSummaryPage* summary, bool on)
{
    for (QCheckBox* box : {summary->GetSaveChangesBox(), summary->GetStagesBox(), summary->GetReportPageBox(),
                           summary->GetUpdateMapBox(), summary->GetAddToMapsBox(), summary->GetAddDatabaseFieldsBox()})
        box->setChecked(on);
}

}  // namespace

TEST(CellTypeWizardStartPage, CompatibilityFollowsKindOrderAndTypes)
{
    WizardFixture f;
    struct Case
    {
        const char* what;
        std::vector<std::tuple<const char*, qint32, bool>> profiles;  // measurement, type, classifying
        bool compatible;
    };
    const std::vector<Case> cases = {
        {"no profiles", {}, true},
        {"selection, staging StepUp, functional", {{"FL1", 1, true}, {"FL2", 4, true}, {"FL3", 1, false}}, true},
        {"staging before selection", {{"FL1", 4, true}, {"FL2", 1, true}}, false},
        {"staging Increasing not classifying", {{"FL1", 2, false}}, false},
        {"staging Increasing classifying", {{"FL1", 2, true}}, true},
        {"staging StepDown not classifying", {{"FL1", 5, false}}, true},
        {"other of no type classifying", {{"FL1", 0, true}}, true},
        {"other Constant not classifying", {{"FL1", 1, false}}, true},
    };
    for (const Case& c : cases) {
        CZV_CellType* cellType = f.model.AddCellType(QString::fromLatin1(c.what), 0);
        for (const auto& [measurement, type, classifying] : c.profiles)
            ASSERT_NE(f.AddMarker(cellType, QString::fromLatin1(measurement), type, classifying), nullptr);
        EXPECT_EQ(CZV_CTWizardStartPage::IsWizardCompatible(cellType), c.compatible) << c.what;
    }
}

TEST(CellTypeWizardStartPage, OnlyOtherEventsOffersNothingToCopyOrEdit)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    auto* start = f.PageOf<CZV_CTWizardStartPage>(Wizard::kStartPage);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetCopySourceBox()->count(), 0);
    EXPECT_EQ(start->GetEditTargetBox()->count(), 0);
    EXPECT_FALSE(start->GetCopyButton()->isEnabled());
    EXPECT_FALSE(start->GetEditButton()->isEnabled());
    EXPECT_FALSE(start->GetInsertBeforeBox()->isEnabled());
    EXPECT_EQ(start->GetInsertBeforeBox()->currentText(), QStringLiteral("None"));

    // Next makes the new cell type at the end, once, and greys the page.
    wizard->next();
    CZV_CellType* made = wizard->GetEditedCellType();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(f.AllCellTypes()->IndexOfChild(made), f.AllCellTypes()->GetChildCount() - 1);
    EXPECT_EQ(made->GetIntProperty(CZV_CellType::kStateResolutionKey), 2);
    EXPECT_FALSE(start->isEnabled());
    const qint32 count = f.AllCellTypes()->GetChildCount();
    wizard->back();
    wizard->next();
    EXPECT_EQ(wizard->GetEditedCellType(), made);
    EXPECT_EQ(f.AllCellTypes()->GetChildCount(), count);
}

TEST(CellTypeWizardStartPage, OtherEventsIsOfferedWhileTheStartTextIsHidden)
{
    WizardFixture f;
    f.startLabel->hide();
    f.StartWizard();
    auto* start = f.PageOf<CZV_CTWizardStartPage>(Wizard::kStartPage);
    EXPECT_EQ(ComboTexts(start->GetEditTargetBox()), QStringList{CZV_AllCellTypes::OtherEventsName()});
    EXPECT_EQ(start->GetCopySourceBox()->count(), 0);
    EXPECT_TRUE(start->GetInsertBeforeBox()->isEnabled());
}

TEST(CellTypeWizardStartPage, InsertBeforePreselectsTheCellTypeAfterTheLastCompetitiveOne)
{
    for (const bool lastCompetitive : {false, true}) {
        WizardFixture f;
        f.model.AddCellType(QStringLiteral("A"), 0);
        f.model.AddCellType(QStringLiteral("B"), 0);
        f.model.AddCellType(QStringLiteral("C"), lastCompetitive ? 0 : 2);
        f.StartWizard();
        auto* start = f.PageOf<CZV_CTWizardStartPage>(Wizard::kStartPage);
        EXPECT_EQ(start->GetInsertBeforeBox()->currentText(), lastCompetitive ? QStringLiteral("None") : QStringLiteral("C"));
    }
}

TEST(CellTypeWizardStartPage, TogglesLogAndSwitchTheLists)
{
    WizardFixture f;
    f.model.AddCellType(QStringLiteral("A"), 0);
    f.StartWizard();
    auto* start = f.PageOf<CZV_CTWizardStartPage>(Wizard::kStartPage);
    start->GetCopyButton()->setChecked(true);
    EXPECT_TRUE(start->GetCopySourceBox()->isEnabled());
    EXPECT_TRUE(start->GetLinkSelectionBox()->isEnabled());
    EXPECT_TRUE(start->GetInsertBeforeBox()->isEnabled());
    start->GetEditButton()->setChecked(true);
    EXPECT_FALSE(start->GetCopySourceBox()->isEnabled());
    EXPECT_TRUE(start->GetEditTargetBox()->isEnabled());
    EXPECT_FALSE(start->GetInsertBeforeBox()->isEnabled());
    start->GetNewButton()->setChecked(true);
    EXPECT_FALSE(start->GetEditTargetBox()->isEnabled());
    EXPECT_TRUE(start->GetInsertBeforeBox()->isEnabled());
}

TEST(CellTypeWizardStartPage, OtherCellTypesStayOffUntilFinishOrCancel)
{
    for (const bool finish : {true, false}) {
        WizardFixture f;
        CZV_CellType* a = f.model.AddCellType(QStringLiteral("A"), 0);
        f.AddMarker(a, QStringLiteral("FL1"), 1, true);
        Wizard* wizard = f.StartWizard();
        wizard->next();
        ASSERT_NE(wizard->GetEditedCellType(), nullptr);
        EXPECT_FALSE(a->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
        if (finish)
            wizard->OnFinish();
        else
            wizard->reject();
        EXPECT_TRUE(a->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) << finish;
    }
}

TEST(CellTypeWizardProperties, DuplicateNamesAreRefusedIgnoringCaseButNeverAgainstItself)
{
    WizardFixture f;
    f.model.AddCellType(QStringLiteral("Blasts"), 0)->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Blasts"),
                                                                        CPropertyManager::kSilent);
    Wizard* wizard = f.StartWizard();
    wizard->next();
    CZV_CellType* made = wizard->GetEditedCellType();
    auto* properties = f.PageOf<CZV_CTWizardPropertiesPage>(Wizard::kPropertiesPage);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetPropertySheet()->GetObject(), made->GetWizardPropertyObject());

    struct Case
    {
        QString name;
        bool passes;
    };
    for (const Case& c : {Case{QStringLiteral("BLASTS"), false}, Case{made->GetStringProperty(CDumbObject::kUserNameKey), true},
                          Case{QString(), true}}) {
        made->SetStringProperty(CDumbObject::kUserNameKey, c.name, CPropertyManager::kSilent);
        f.model.prompts.Service().ClearPrompts();
        EXPECT_EQ(properties->validatePage(), c.passes) << c.name.toStdString();
        const auto& prompts = f.model.prompts.Service().Prompts();
        if (c.passes) {
            EXPECT_TRUE(prompts.isEmpty());
        } else {
            ASSERT_EQ(prompts.size(), 1);
            EXPECT_EQ(prompts[0].title, QStringLiteral("Duplicate Cell Type Name"));
            EXPECT_EQ(prompts[0].text, QStringLiteral("Another cell type is already named \"BLASTS\".\nPlease edit the name."));
        }
    }
}

TEST(CellTypeWizardProperties, SelectiveIsCompetitiveForTheRunAndSelectiveAgainAfterFinish)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    wizard->next();
    CZV_CellType* made = wizard->GetEditedCellType();
    made->SetIntProperty(CZV_CellType::kClassificationTypeKey, 1, CPropertyManager::kSilent);
    wizard->next();
    EXPECT_EQ(wizard->currentId(), int(Wizard::kSelectionPage));
    EXPECT_TRUE(wizard->GetRestoreSelective());
    EXPECT_EQ(made->GetIntProperty(CZV_CellType::kClassificationTypeKey), 0);
    wizard->back();
    wizard->next();
    EXPECT_TRUE(wizard->GetRestoreSelective());
    EXPECT_EQ(made->GetIntProperty(CZV_CellType::kClassificationTypeKey), 0);
    wizard->OnFinish();
    EXPECT_EQ(made->GetIntProperty(CZV_CellType::kClassificationTypeKey), 1);
}

TEST(CellTypeWizardFinish, DefaultBoxesOnANewCellTypeSubmitTheFiveLinesAndCompleteOtherEvents)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    wizard->next();
    CZV_CellType* made = wizard->GetEditedCellType();
    ASSERT_NE(made, nullptr);
    f.AddMarker(made, QStringLiteral("FL1"), 1, true);
    f.AddMarker(made, QStringLiteral("FL2"), 4, true);
    CZV_CellType* other = f.AllCellTypes()->GetOtherEvents();
    ASSERT_NE(other, nullptr);
    const qint32 otherBefore = other->GetAllCellTypeParameters()->GetChildCount();
    auto* summary = f.PageOf<CZV_CTWizardSummaryPage>(Wizard::kSummaryPage);
    summary->initializePage();
    f.Submitted().clear();

    wizard->OnFinish();
    // The report page the wizard has built shows itself (its own line, the second).
    EXPECT_EQ(f.Submitted(), (QStringList{QStringLiteral("AnalyzeData();"), QStringLiteral("ActivateTab(\"Report\");"),
                                          QStringLiteral("AnalyzeData();"),
                                          QStringLiteral("CreateZorvaneMap();"), QStringLiteral("AnalyzeData();"),
                                          QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\");")}));
    EXPECT_EQ(other->GetAllCellTypeParameters()->GetChildCount(), otherBefore + 2);
    for (const char* name : {"FL1", "FL2"})
        EXPECT_NE(other->GetAllCellTypeParameters()->FindParameterByLookupName(QString::fromLatin1(name)), nullptr);
    EXPECT_EQ(wizard->GetEditedCellType(), nullptr);
}

TEST(CellTypeWizardFinish, EveryBoxOffSubmitsOnlyTwoAnalyses)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    wizard->next();
    auto* summary = f.PageOf<CZV_CTWizardSummaryPage>(Wizard::kSummaryPage);
    summary->initializePage();
    SetAllSummaryBoxes(summary, false);
    f.Submitted().clear();
    wizard->OnFinish();
    EXPECT_EQ(f.Submitted(), (QStringList{QStringLiteral("AnalyzeData();"), QStringLiteral("AnalyzeData();")}));
}

TEST(CellTypeWizardCancel, CancelAfterACopyDeletesItAndSwitchesTheOthersOn)
{
    WizardFixture f;
    CZV_CellType* source = f.model.AddCellType(QStringLiteral("Src \"T\""), 0);
    f.AddMarker(source, QStringLiteral("FL1"), 1, true);
    Wizard* wizard = f.StartWizard();
    auto* start = f.PageOf<CZV_CTWizardStartPage>(Wizard::kStartPage);
    start->GetCopyButton()->setChecked(true);
    start->GetCopySourceBox()->setCurrentText(source->GetStringProperty(CDumbObject::kUserNameKey));
    wizard->next();
    CZV_CellType* copy = wizard->GetEditedCellType();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_FALSE(source->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
    f.Submitted().clear();

    wizard->button(QWizard::CancelButton)->click();
    EXPECT_EQ(f.Submitted(), (QStringList{QStringLiteral("DeleteCellType(\"") + copy->GetName() + QStringLiteral("\");"),
                                          QStringLiteral("AnalyzeData();")}));
    EXPECT_TRUE(source->GetBoolProperty(CZV_CellType::kCellTypeEnableKey));
}

TEST(CellTypeWizardCancel, CancelOrEscapeInEditModeRestoresTheBackupOnce)
{
    for (const bool escape : {false, true}) {
        WizardFixture f;
        CZV_CellType* edited = f.model.AddCellType(QStringLiteral("Edited"), 1);
        edited->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Edited"), CPropertyManager::kSilent);
        f.AddMarker(edited, QStringLiteral("FL1"), 1, true);
        edited->SetStringProperty(CSmartObject::kFileNameKey, QStringLiteral("kept.typ"), CPropertyManager::kSilent);
        Wizard* wizard = f.StartWizard();
        auto* start = f.PageOf<CZV_CTWizardStartPage>(Wizard::kStartPage);
        start->GetEditButton()->setChecked(true);
        start->GetEditTargetBox()->setCurrentText(QStringLiteral("Edited"));
        wizard->next();
        ASSERT_EQ(wizard->GetEditedCellType(), edited);
        const QString backup = wizard->GetBackupFileName();
        ASSERT_FALSE(backup.isEmpty());
        EXPECT_TRUE(QFile::exists(backup));
        EXPECT_EQ(edited->GetStringProperty(CSmartObject::kFileNameKey), QStringLiteral("kept.typ"));

        // The run changes the cell type: a second profile, another description, Competitive.
        wizard->next();
        EXPECT_EQ(edited->GetIntProperty(CZV_CellType::kClassificationTypeKey), 0);
        f.AddMarker(edited, QStringLiteral("FL2"), 1, true);
        edited->SetStringProperty(CZV_CellType::kCellTypeDescriptionKey, QStringLiteral("changed"), CPropertyManager::kSilent);
        f.Submitted().clear();

        if (escape)
            wizard->reject();
        else
            wizard->button(QWizard::CancelButton)->click();
        EXPECT_EQ(f.Submitted(), QStringList{QStringLiteral("AnalyzeData();")}) << escape;
        EXPECT_FALSE(QFile::exists(backup));
        EXPECT_EQ(edited->GetAllCellTypeParameters()->GetChildCount(), 1);
        EXPECT_NE(edited->GetAllCellTypeParameters()->FindParameterByLookupName(QStringLiteral("FL1")), nullptr);
        EXPECT_NE(edited->GetStringProperty(CZV_CellType::kCellTypeDescriptionKey), QStringLiteral("changed"));
        EXPECT_EQ(edited->GetIntProperty(CZV_CellType::kClassificationTypeKey), 1);
        EXPECT_EQ(edited->GetStringProperty(CSmartObject::kFileNameKey), QStringLiteral("kept.typ"));
        EXPECT_EQ(wizard->GetEditedCellType(), nullptr);
    }
}

TEST(CellTypeWizardFinish, FinishInEditModeRemovesTheBackup)
{
    WizardFixture f;
    CZV_CellType* edited = f.model.AddCellType(QStringLiteral("Edited"), 0);
    edited->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Edited"), CPropertyManager::kSilent);
    Wizard* wizard = f.StartWizard();
    ASSERT_TRUE(wizard->BeginEdit(QStringLiteral("edited")));
    wizard->SetWizardMode(Wizard::kEditCellType);
    const QString backup = wizard->GetBackupFileName();
    EXPECT_TRUE(QFile::exists(backup));
    wizard->OnFinish();
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(wizard->GetBackupFileName().isEmpty());
}

TEST(CellTypeWizard, SizeHintIsTenBySixPointSevenInches)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    if (wizard->logicalDpiX() != 96 || wizard->logicalDpiY() != 96)
        GTEST_SKIP() << "the screen is not at 96 dots per inch";
    EXPECT_EQ(wizard->sizeHint(), QSize(960, 643));
}

TEST(CellTypeWizard, TheCommandStartsAFreshWizardWhileAnotherIsAsked)
{
    WizardFixture f;
    auto& prompts = f.model.prompts.Service();
    int runs = 0;
    const auto run = [&runs](bool another) {
        return CScriptedPromptService::Answer::Dialog([&runs, another](QDialog* dialog) {
            ++runs;
            auto* wizard = dynamic_cast<CZV_CellTypeWizard*>(dialog);
            EXPECT_NE(wizard, nullptr);
            if (wizard) {
                EXPECT_EQ(wizard->GetName(), QStringLiteral("CellTypeWizard"));
                wizard->GetSummaryPage()->GetDoAnotherBox()->setChecked(another);
            }
            return int(QDialog::Rejected);
        });
    };
    prompts.Expect(run(true));
    prompts.Expect(run(false));
    CDataTransfer result = f.model.Run("CellTypeWizard");
    EXPECT_EQ(runs, 2);
    const QVariant* answer = result.GetArg(CDataTransfer::ReturnName());
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(answer->toBool());
}

TEST(CellTypeWizardCancel, AnUnreadableBackupLeavesTheCellTypeAsItIs)
{
    WizardFixture f;
    CZV_CellType* edited = f.model.AddCellType(QStringLiteral("Edited"), 0);
    edited->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Edited"), CPropertyManager::kSilent);
    f.AddMarker(edited, QStringLiteral("FL1"), 1, true);
    Wizard* wizard = f.StartWizard();
    wizard->SetWizardMode(Wizard::kEditCellType);
    ASSERT_TRUE(wizard->BeginEdit(QStringLiteral("Edited")));
    const QString backup = wizard->GetBackupFileName();
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not an archive");
    }
    f.AddMarker(edited, QStringLiteral("FL2"), 1, true);
    f.model.prompts.Service().ClearPrompts();
    wizard->reject();
    // Nothing is removed on a backup that does not read; the user is told and the file stays.
    EXPECT_EQ(edited->GetAllCellTypeParameters()->GetChildCount(), 2);
    EXPECT_FALSE(f.model.prompts.Service().Prompts().isEmpty());
    EXPECT_TRUE(QFile::exists(backup));
    QFile::remove(backup);
}
