// The marker pages, the profile settings object, the profile page and the summary page of the
// cell-type wizard.

#include "StateModel/Wizard/WizardFixture.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Wizard/EPPropertyObject.h"
#include "StateModel/Wizard/ZV_CTWizardEPPage.h"
#include "StateModel/Wizard/ZV_CTWizardMarkerPage.h"
#include "StateModel/Wizard/ZV_CTWizardPropertiesPage.h"
#include "StateModel/Wizard/ZV_CTWizardSummaryPage.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace wizardtest;
using Wizard = CZV_CellTypeWizard;
using Settings = CEPPropertyObject;

namespace {

QStringList UserNames(const CSmartObject* list)
{
    QStringList names;
    for (const CDumbObject* child : list->GetChildren())
        names << child->GetStringProperty(CDumbObject::kUserNameKey);
    return names;
}

// The cell of the table whose row object has that UserName.
QTableWidgetItem* CellOf(QTableWidget* table, const QString& userName)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* item = table->item(row, column);
            if (!item || item->type() != CSmartTableItem::kItemType)
                continue;
            auto* object = dynamic_cast<CDumbObject*>(static_cast<CSmartTableItem*>(item)->GetObject());
            if (object && object->GetStringProperty(CDumbObject::kUserNameKey) == userName)
                return item;
        }
    }
    return nullptr;
}

qint32 EstimateOf(const CZV_CellTypeParameter* profile, qint32 point, const char* value)
{
    const CZV_ParameterDefinitionPoint* definition = profile->GetDefinitionPointAt(point);
    const CZV_Value* number = definition ? definition->GetValue(QString::fromLatin1(value)) : nullptr;
    return number ? number->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) : -1;
}

struct MarkerRun
{
    WizardFixture f;
    Wizard* wizard = nullptr;
    CZV_CellType* cellType = nullptr;

    MarkerRun()
    {
        wizard = f.StartWizard();
        wizard->next();
        cellType = wizard->GetEditedCellType();
        wizard->next();
    }
    CZV_CTWizardMarkerPage* Page() const { return f.PageOf<CZV_CTWizardMarkerPage>(wizard->currentId()); }
    void Pick(const QString& userName)
    {
        CZV_CTWizardMarkerPage* page = Page();
        QTableWidgetItem* cell = CellOf(page->GetMarkerEditor()->GetPickList(), userName);
        ASSERT_NE(cell, nullptr) << userName.toStdString();
        page->OnPickClicked(cell);
    }
    void Remove(const QString& userName)
    {
        CZV_CTWizardMarkerPage* page = Page();
        QTableWidgetItem* cell = CellOf(page->GetMarkerEditor()->GetChildList(), userName);
        ASSERT_NE(cell, nullptr) << userName.toStdString();
        page->OnChildClicked(cell);
    }
    CZV_CellTypeParameter* ProfileAt(qint32 index) const
    {
        return dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetParameterAt(index));
    }
};

}  // namespace

TEST(CellTypeWizardMarkers, PagesShowTheirKindTitleBandAndInstructions)
{
    MarkerRun run;
    struct Case
    {
        int page;
        const char* title;
        const char* band;
        const char* instruction;
    };
    const Case cases[] = {
        {Wizard::kSelectionPage, "Selection Markers", "#ff157f00", "<b><i>select</i></b>"},
        {Wizard::kStagingPage, "Staging Markers", "#ff004dad", "<b><i>stage</i></b>"},
        {Wizard::kOtherMarkersPage, "Functional and Other Markers", "#ff8d00ad", "<b><i>functional</i></b>"},
    };
    const QString name = run.cellType->GetStringProperty(CDumbObject::kUserNameKey);
    for (const Case& c : cases) {
        ASSERT_EQ(run.wizard->currentId(), c.page);
        CZV_CTWizardMarkerPage* page = run.Page();
        EXPECT_EQ(page->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(page->GetBand()->styleSheet(),
                  QStringLiteral("QWidget#WizardMarkerEditor {background-color: ") + QString::fromLatin1(c.band)
                      + QStringLiteral("; }"));
        EXPECT_TRUE(page->GetInstructionLabel()->text().contains(QString::fromLatin1(c.instruction)));
        EXPECT_TRUE(page->GetInstructionLabel()->text().contains(name + QStringLiteral(" cells")));
        EXPECT_EQ(page->GetAvailableMarkers()->GetName(), QStringLiteral("Avaliable Markers"));
        run.wizard->next();
    }
    // Without any profile the other-markers page leads straight to the summary.
    EXPECT_EQ(run.wizard->currentId(), int(Wizard::kSummaryPage));
}

TEST(CellTypeWizardMarkers, AvailableMarkersSortNumbersByValue)
{
    MarkerRun run;
    CAllCommonParameters* database = run.f.model.tree.database;
    database->FindParameter(QStringLiteral("FL3"))->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD10"),
                                                                      CPropertyManager::kSilent);
    database->FindParameter(QStringLiteral("FL4"))->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD9"),
                                                                      CPropertyManager::kSilent);
    run.Page()->RefreshAvailableMarkers();
    EXPECT_EQ(UserNames(run.Page()->GetAvailableMarkers()),
              (QStringList{QStringLiteral("CD9"), QStringLiteral("CD10"), QStringLiteral("FL1"), QStringLiteral("FL2")}));
    run.Pick(QStringLiteral("CD10"));
    run.Remove(QStringLiteral("CD10"));
    EXPECT_EQ(UserNames(run.Page()->GetAvailableMarkers()),
              (QStringList{QStringLiteral("CD9"), QStringLiteral("CD10"), QStringLiteral("FL1"), QStringLiteral("FL2")}));
}

TEST(CellTypeWizardMarkers, PickedSelectionMarkersBecomeConstantProfilesFirst)
{
    MarkerRun run;
    for (const char* name : {"FL3", "FL1", "FL2"})
        run.Pick(QString::fromLatin1(name));
    EXPECT_EQ(UserNames(run.Page()->GetChosenMarkers()),
              (QStringList{QStringLiteral("FL3"), QStringLiteral("FL1"), QStringLiteral("FL2")}));
    run.wizard->next();
    ASSERT_EQ(run.cellType->GetAllCellTypeParameters()->GetChildCount(), 3);
    const QStringList order = {QStringLiteral("FL3"), QStringLiteral("FL1"), QStringLiteral("FL2")};
    for (qint32 i = 0; i < 3; ++i) {
        CZV_CellTypeParameter* profile = run.ProfileAt(i);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey), order[i]);
        EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 1);
        EXPECT_FALSE(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
        EXPECT_EQ(EstimateOf(profile, 0, "Param"), Settings::kBrightestPeak);
        EXPECT_EQ(EstimateOf(profile, 0, "SD"), Settings::kBrightestPeak);
        // A file without a selection marker is not analysed with the model.
        EXPECT_TRUE(profile->GetBoolProperty(CZV_CellTypeParameter::kRequiredKey));
        EXPECT_EQ(run.wizard->ProfilesNeedSetup().at(i), 1);
    }
}

TEST(CellTypeWizardMarkers, StagingMarkersSetTheStagesFlagAndTheStateResolution)
{
    MarkerRun run;
    run.wizard->next();  // staging page
    ASSERT_EQ(run.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey), 2);
    run.Pick(QStringLiteral("FL2"));
    run.wizard->next();
    CZV_CellTypeParameter* staging = run.ProfileAt(0);
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(staging->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 4);
    EXPECT_EQ(EstimateOf(staging, 0, "Param"), Settings::kDimmestPeak);
    EXPECT_EQ(EstimateOf(staging, 1, "State"), Settings::kDimmestPeak);
    EXPECT_EQ(EstimateOf(staging, 2, "Param"), Settings::kBrightestPeak);
    EXPECT_TRUE(staging->GetBoolProperty(CZV_CellTypeParameter::kRequiredKey));
    EXPECT_TRUE(run.wizard->GetUpdateStagesFlag());
    EXPECT_EQ(run.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey), 100);

    // Back onto the staging page, the marker removed: its profile goes and the states with it.
    run.wizard->SetUpdateStagesFlag(false);
    run.wizard->back();
    ASSERT_EQ(run.wizard->currentId(), int(Wizard::kStagingPage));
    run.Remove(QStringLiteral("FL2"));
    run.wizard->next();
    EXPECT_EQ(run.cellType->GetAllCellTypeParameters()->GetChildCount(), 0);
    EXPECT_TRUE(run.wizard->GetUpdateStagesFlag());
    EXPECT_EQ(run.cellType->GetIntProperty(CZV_CellType::kStateResolutionKey), 2);
}

TEST(CellTypeWizardMarkers, ReorderingTheChosenListExchangesTheProfiles)
{
    MarkerRun run;
    run.wizard->next();
    run.Pick(QStringLiteral("FL1"));
    run.Pick(QStringLiteral("FL2"));
    run.wizard->next();
    ASSERT_EQ(run.ProfileAt(0)->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey), QStringLiteral("FL1"));
    run.wizard->back();
    // A drag of FL2 above FL1 leaves the chosen rows in this order.
    CSmartObject* chosen = run.Page()->GetChosenMarkers();
    chosen->MoveChildToIndex(chosen->GetChildAt(1), 0);
    run.wizard->SetUpdateStagesFlag(false);
    run.wizard->next();
    EXPECT_EQ(run.ProfileAt(0)->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey), QStringLiteral("FL2"));
    EXPECT_EQ(run.ProfileAt(1)->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey), QStringLiteral("FL1"));
    EXPECT_EQ(run.cellType->GetAllCellTypeParameters()->GetChildCount(), 2);
}

// --- Settings object ----------------------------------------------------------------------------

namespace {

struct SettingsRun
{
    WizardFixture f;
    Wizard* wizard = nullptr;
    CZV_CellType* cellType = nullptr;
    Settings settings;

    SettingsRun()
    {
        wizard = f.StartWizard();
        wizard->next();
        cellType = wizard->GetEditedCellType();
        settings.SetWizard(wizard);
    }
    CZV_CellTypeParameter* Load(const QString& measurement, qint32 type, bool classifying, bool linked = false)
    {
        CZV_CellTypeParameter* profile = f.AddMarker(cellType, measurement, type, classifying);
        settings.SetProfile(profile, linked);
        settings.LoadFromProfile();
        return profile;
    }
    bool Enabled(qint32 key) const
    {
        const CEditPropertyItem* item = settings.FindPropertyItem(key);
        return item && item->enabled;
    }
    qint32 Headings() const
    {
        qint32 count = 0;
        for (const CEditPropertyItem* item : settings.GetPropertyItems())
            count += item->kind == CEditPropertyItem::HeadingRow ? 1 : 0;
        return count;
    }
};

}  // namespace

TEST(CellTypeWizardSettings, StepUpShowsFourHeadingsWithTheThirdLevelOff)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.Load(QStringLiteral("FL1"), 4, true);
    ASSERT_EQ(profile->GetMarkerKind(), 2);
    EXPECT_EQ(run.Headings(), 4);
    EXPECT_TRUE(run.Enabled(Settings::kSecondPeakEstimateKey));
    for (const qint32 key : {Settings::kThirdPeakEstimateKey, Settings::kThirdPeakIntensityKey,
                             Settings::kThirdPeakLineSpreadKey, Settings::kThirdAdjustLineSpreadKey})
        EXPECT_FALSE(run.Enabled(key));
    if (!profile->GetDefinitionPointAt(4)) {
        EXPECT_EQ(run.settings.GetIntProperty(Settings::kThirdPeakEstimateKey), Settings::kUserEstimate);
        EXPECT_FALSE(run.settings.GetBoolProperty(Settings::kThirdAdjustLineSpreadKey));
        EXPECT_EQ(run.settings.GetDoubleProperty(Settings::kThirdPeakIntensityKey), 0.0);
        EXPECT_EQ(run.settings.GetDoubleProperty(Settings::kThirdPeakLineSpreadKey), 0.0);
    }
}

// The page keeps one settings object for every profile it shows: a profile without points shows
// the defaults, never the values of the profile shown before it.
TEST(CellTypeWizardSettings, AProfileWithoutPointsShowsNoValuesOfThePreviousProfile)
{
    SettingsRun run;
    CZV_CellTypeParameter* staging = run.Load(QStringLiteral("FL1"), 4, true);
    ASSERT_NE(staging->GetDefinitionPointAt(2), nullptr);
    for (const qint32 point : {0, 2}) {
        CZV_Value* param = staging->GetDefinitionPointAt(point)->GetParam();
        param->SetDoubleProperty(CZV_Value::kCurrentValueKey, 40.0 + point, CPropertyManager::kSilent);
        param->SetDoubleProperty(CZV_Value::kInitialValueKey, 40.0 + point, CPropertyManager::kSilent);
        param->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, Settings::kBrightestPeak, CPropertyManager::kSilent);
    }
    run.settings.LoadFromProfile();
    ASSERT_NE(run.settings.GetDoubleProperty(Settings::kFirstPeakIntensityKey), 0.0);
    ASSERT_EQ(run.settings.GetIntProperty(Settings::kSecondPeakEstimateKey), Settings::kBrightestPeak);

    CZV_CellTypeParameter* functional = run.Load(QStringLiteral("FL2"), 0, false);
    ASSERT_EQ(functional->GetMarkerKind(), 3);
    ASSERT_EQ(functional->GetDefinitionPointAt(0), nullptr);
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kEPShapeKey), 0);
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kFirstPeakEstimateKey), Settings::kUserEstimate);
    EXPECT_EQ(run.settings.GetDoubleProperty(Settings::kFirstPeakIntensityKey), 0.0);
    EXPECT_EQ(run.settings.GetDoubleProperty(Settings::kFirstPeakLineSpreadKey), 0.0);
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kSecondPeakEstimateKey), Settings::kUserEstimate);
    EXPECT_EQ(run.settings.GetDoubleProperty(Settings::kSecondPeakIntensityKey), 0.0);
}

TEST(CellTypeWizardSettings, StepDownEstimatesFromTheBrightestThenTheDimmestPeak)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.Load(QStringLiteral("FL1"), 4, true);
    run.settings.SetIntProperty(Settings::kEPShapeKey, 5, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey), 5);
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kFirstPeakEstimateKey), Settings::kBrightestPeak);
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kSecondPeakEstimateKey), Settings::kDimmestPeak);
    EXPECT_TRUE(run.settings.GetBoolProperty(Settings::kFirstAdjustLineSpreadKey));
    EXPECT_TRUE(run.settings.GetBoolProperty(Settings::kSecondAdjustLineSpreadKey));
    EXPECT_TRUE(run.wizard->GetUpdateStagesFlag());
    EXPECT_EQ(EstimateOf(profile, 0, "Param"), Settings::kBrightestPeak);
    EXPECT_EQ(EstimateOf(profile, 2, "Param"), Settings::kDimmestPeak);
}

TEST(CellTypeWizardSettings, ConstantFunctionalMarkerUsesTheDimmestPeakAndStopsClassifying)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.Load(QStringLiteral("FL2"), 0, true);
    ASSERT_EQ(profile->GetMarkerKind(), 3);
    run.settings.SetIntProperty(Settings::kEPShapeKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
    for (const qint32 key : {Settings::kFirstPeakEstimateKey, Settings::kFirstPeakIntensityKey,
                             Settings::kFirstPeakLineSpreadKey, Settings::kFirstAdjustLineSpreadKey})
        EXPECT_FALSE(run.Enabled(key));
    run.settings.SetIntProperty(Settings::kEPShapeKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kFirstPeakEstimateKey), Settings::kDimmestPeak);
    EXPECT_FALSE(profile->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey));
    EXPECT_TRUE(run.Enabled(Settings::kFirstPeakIntensityKey));
}

TEST(CellTypeWizardSettings, LinkedProfilesAskOnlyWhenUserEstimateIsInvolved)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.Load(QStringLiteral("FL1"), 1, true, true);
    CZV_Value* param = profile->GetDefinitionPointAt(0)->GetParam();
    ASSERT_NE(param, nullptr);
    param->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, Settings::kClosestPeak, CPropertyManager::kSilent);
    run.settings.LoadFromProfile();
    auto& prompts = run.f.model.prompts.Service();
    prompts.ClearPrompts();

    run.settings.SetIntProperty(Settings::kFirstPeakEstimateKey, Settings::kBrightestPeak,
                                CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(prompts.Prompts().isEmpty());
    EXPECT_EQ(param->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey), Settings::kBrightestPeak);

    prompts.Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    run.settings.SetIntProperty(Settings::kFirstPeakEstimateKey, Settings::kUserEstimate,
                                CPropertyManager::kNotifyWhenKeyNotifies);
    ASSERT_EQ(prompts.Prompts().size(), 1);
    EXPECT_EQ(prompts.Prompts()[0].title, QStringLiteral("Changing Linked Profile"));
    EXPECT_EQ(prompts.Prompts()[0].text, QStringLiteral("Changing this setting will affect linked expression profiles.  "
                                                        "\nAre you sure you want to change this?  "));
    EXPECT_EQ(run.settings.GetIntProperty(Settings::kFirstPeakEstimateKey), Settings::kBrightestPeak);
    EXPECT_EQ(param->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey), Settings::kBrightestPeak);

    prompts.Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    run.settings.SetIntProperty(Settings::kFirstPeakEstimateKey, Settings::kUserEstimate,
                                CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(prompts.Prompts().size(), 2);
    EXPECT_EQ(param->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey), Settings::kUserEstimate);
    EXPECT_FALSE(run.Enabled(Settings::kFirstAdjustLineSpreadKey));
}

TEST(CellTypeWizardSettings, DraggingTheFirstPointShowsItsLinearIntensityAndMovesTheSecond)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.Load(QStringLiteral("FL1"), 1, true);
    ASSERT_GE(profile->GetPointCount(), 2);
    CZV_Value* first = profile->GetDefinitionPointAt(0)->GetParam();
    CZV_Value* second = profile->GetDefinitionPointAt(1)->GetParam();
    first->SetDoubleProperty(CZV_Value::kCurrentValueKey, 42.0, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(run.settings.GetDoubleProperty(Settings::kFirstPeakIntensityKey), run.settings.ToLinear(42.0));
    EXPECT_NEAR(second->GetDoubleProperty(CZV_Value::kCurrentValueKey), 42.0, 1e-9);

    // An edit in the sheet moves both points, through the transform.
    run.settings.SetDoubleProperty(Settings::kFirstPeakIntensityKey, run.settings.ToLinear(30.0),
                                   CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_NEAR(first->GetDoubleProperty(CZV_Value::kCurrentValueKey), 30.0, 1e-6);
    EXPECT_NEAR(second->GetDoubleProperty(CZV_Value::kCurrentValueKey), 30.0, 1e-6);
}

TEST(CellTypeWizardSettings, RefittedIntensitiesKeepTwoDecimalsTruncated)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.Load(QStringLiteral("FL1"), 1, true);
    run.settings.RefitProfile(true);
    const double shown = run.settings.GetDoubleProperty(Settings::kFirstPeakIntensityKey);
    EXPECT_NEAR(shown * 100.0, std::trunc(shown * 100.0 + 1e-9), 1e-6);
    const double point = profile->GetDefinitionPointAt(0)->GetParam()->GetDoubleProperty(CZV_Value::kCurrentValueKey);
    EXPECT_NEAR(run.settings.ToLinear(point), shown, 1e-6);
}

TEST(CellTypeWizardSettings, ChoiceListsNameTheDistributionsAndPeaks)
{
    EXPECT_EQ(Settings::ShapeNames(),
              (QStringList{QStringLiteral("Normal"), QStringLiteral("Inverse Normal"), QStringLiteral("Inverse Low Pass"),
                           QStringLiteral("Low Pass"), QStringLiteral("High Pass"), QStringLiteral("Inverse High Pass")}));
    EXPECT_EQ(Settings::PeakChoiceNames().size(), 7);
    EXPECT_EQ(Settings::PeakChoiceNames().at(Settings::kBrightestPeak), QStringLiteral("Brightest Peak"));
}

// --- Profile page -------------------------------------------------------------------------------

namespace {

struct ProfileRun
{
    WizardFixture f;
    Wizard* wizard = nullptr;
    CZV_CellType* cellType = nullptr;
    CZV_CTWizardEPPage* page = nullptr;

    explicit ProfileRun(const std::vector<std::pair<QString, qint32>>& markers)
    {
        wizard = f.StartWizard();
        wizard->next();
        cellType = wizard->GetEditedCellType();
        // As the marker pages leave them: not matched until previewed.
        for (const auto& [name, type] : markers)
            f.AddMarker(cellType, name, type, true)
                ->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
        wizard->ProfilesNeedSetup() = QByteArray(qsizetype(markers.size()), '\1');
        page = f.PageOf<CZV_CTWizardEPPage>(Wizard::kProfilePage);
        page->initializePage();
    }
    CZV_CellTypeParameter* ProfileAt(qint32 index) const
    {
        return dynamic_cast<CZV_CellTypeParameter*>(cellType->GetAllCellTypeParameters()->GetParameterAt(index));
    }
};

}  // namespace

TEST(CellTypeWizardProfiles, OneProfileIsCompleteAtOnce)
{
    ProfileRun run({{QStringLiteral("FL1"), 1}});
    EXPECT_EQ(run.page->GetPreviousButton()->text(), QStringLiteral("Marker\nPage"));
    EXPECT_EQ(run.page->GetNextButton()->text(), QStringLiteral("Summary\nPage"));
    EXPECT_TRUE(run.page->isComplete());
    EXPECT_EQ(run.page->title(), QStringLiteral("Selection Profiles"));
    EXPECT_EQ(run.page->GetBand()->styleSheet(), QStringLiteral("QWidget#WizardEPEditor {background-color: #ff157f00; }"));
    EXPECT_EQ(run.page->GetEventCount()->text(), QStringLiteral("Cell Type Events: 0"));
    EXPECT_EQ(run.page->GetProfileName()->text(), run.ProfileAt(0)->GetStringProperty(CDumbObject::kUserNameKey));
    EXPECT_TRUE(run.page->GetIntro()->text().contains(run.cellType->GetStringProperty(CDumbObject::kUserNameKey)));
    EXPECT_EQ(run.page->GetProgress()->format(), QStringLiteral("%v of %m"));
    EXPECT_EQ(run.page->GetProgress()->value(), 1);
    EXPECT_EQ(run.page->GetSheet()->GetObject(), run.page->GetSettings());
}

TEST(CellTypeWizardProfiles, NextPreviewsAProfileNotPreviewedAndPreviousSwitchesMatchingOff)
{
    ProfileRun run({{QStringLiteral("FL1"), 1}, {QStringLiteral("FL2"), 4}});
    EXPECT_FALSE(run.page->isComplete());
    EXPECT_EQ(run.page->GetNextButton()->text(), QStringLiteral("Next\nProfile"));
    // No events in the model: the preview only clears the first set-up byte.
    run.page->OnNextEP();
    EXPECT_EQ(run.page->GetIndex(), 1);
    EXPECT_EQ(run.wizard->ProfilesNeedSetup().at(0), 0);
    EXPECT_FALSE(run.ProfileAt(0)->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    EXPECT_TRUE(run.page->isComplete());
    EXPECT_EQ(run.page->title(), QStringLiteral("Staging Profiles"));
    EXPECT_TRUE(run.page->GetBand()->styleSheet().endsWith(QStringLiteral(";}")));
    EXPECT_FALSE(run.page->GetLinksButton()->isEnabled());

    run.ProfileAt(1)->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    run.ProfileAt(0)->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    run.page->OnPreviousEP();
    EXPECT_EQ(run.page->GetIndex(), 0);
    EXPECT_FALSE(run.ProfileAt(0)->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    EXPECT_FALSE(run.ProfileAt(1)->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey));
    EXPECT_FALSE(run.page->GetPreviewBox()->isChecked());
}

TEST(CellTypeWizardProfiles, DisablingAProfileGreysItsEditors)
{
    ProfileRun run({{QStringLiteral("FL1"), 1}});
    run.page->GetDisableBox()->setChecked(true);
    EXPECT_TRUE(run.ProfileAt(0)->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey));
    EXPECT_FALSE(run.page->GetSheet()->isEnabled());
    EXPECT_FALSE(run.page->GetLinksButton()->isEnabled());
    EXPECT_FALSE(run.page->GetPreviewBox()->isEnabled());
    EXPECT_FALSE(run.page->GetGraphHolder()->isEnabled());
    run.page->GetPreviewBox()->setChecked(true);
    run.page->OnPreview();
    EXPECT_FALSE(run.page->GetPreviewBox()->isChecked());
}

TEST(CellTypeWizardProfiles, DecliningAreYouDoneKeepsThePage)
{
    ProfileRun run({{QStringLiteral("FL1"), 1}, {QStringLiteral("FL2"), 1}});
    auto& prompts = run.f.model.prompts.Service();
    prompts.Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    EXPECT_FALSE(run.page->validatePage());
    ASSERT_EQ(prompts.Prompts().size(), 1);
    EXPECT_EQ(prompts.Prompts()[0].title, QStringLiteral("Are You Done"));
    EXPECT_EQ(run.page->GetIndex(), 0);
}

// --- Summary ------------------------------------------------------------------------------------

TEST(CellTypeWizardSummary, TheSummaryListsTheMarkersByKind)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    wizard->next();
    CZV_CellType* cellType = wizard->GetEditedCellType();
    cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("T cells"), CPropertyManager::kSilent);
    cellType->SetStringProperty(CZV_CellType::kCellTypeDescriptionKey, QStringLiteral("CD3 positive"),
                                CPropertyManager::kSilent);
    CZV_CellTypeParameter* first = f.AddMarker(cellType, QStringLiteral("FL1"), 1, true);
    CZV_CellTypeParameter* second = f.AddMarker(cellType, QStringLiteral("FL2"), 1, true);
    first->SetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey, QStringLiteral("FL1+"), CPropertyManager::kSilent);
    second->SetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey, QString(), CPropertyManager::kSilent);
    auto* summary = f.PageOf<CZV_CTWizardSummaryPage>(Wizard::kSummaryPage);
    EXPECT_EQ(summary->BuildSummaryHtml(),
              QStringLiteral("<h3>Cell Type Info</h3><ul><li>T cells</li><li>CD3 positive</li></ul>"
                             "<h3>Selection Markers</h3><ul><li>2 selection markers</li><li>FL1 (FL1+)</li><li>FL2</li></ul>"
                             "<h3>Staging Markers</h3><ul><li>0 staging markers</li><li></li></ul>"
                             "<h3>Function and Other Markers</h3><ul><li>0 functional markers</li><li></li></ul>"));

    // One marker of a kind is one marker, not "1 ... markers".
    f.AddMarker(cellType, QStringLiteral("FL3"), 4, true);   // StepUp, classifying: staging
    f.AddMarker(cellType, QStringLiteral("FL4"), 1, false);  // not classifying: functional
    const QString html = summary->BuildSummaryHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<li>1 staging marker</li><li>FL3"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("<li>1 functional marker</li><li>FL4"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("<li>2 selection markers</li>"))) << qPrintable(html);
}

TEST(CellTypeWizardSummary, EditModeBoxesFollowTheRun)
{
    for (const bool stagesChanged : {false, true}) {
        WizardFixture f;
        CZV_CellType* edited = f.model.AddCellType(QStringLiteral("Edited"), 0);
        edited->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Edited"), CPropertyManager::kSilent);
        Wizard* wizard = f.StartWizard();
        wizard->SetWizardMode(Wizard::kEditCellType);
        ASSERT_TRUE(wizard->BeginEdit(QStringLiteral("Edited")));
        wizard->SetUpdateStagesFlag(stagesChanged);
        auto* summary = f.PageOf<CZV_CTWizardSummaryPage>(Wizard::kSummaryPage);
        summary->initializePage();
        EXPECT_EQ(summary->GetStagesBox()->text(), QStringLiteral("Update stages"));
        EXPECT_EQ(summary->GetStagesBox()->isChecked(), stagesChanged);
        EXPECT_EQ(summary->GetReportPageBox()->text(), QStringLiteral("Update report"));
        EXPECT_FALSE(summary->GetReportPageBox()->isChecked());
        EXPECT_FALSE(summary->GetAddDatabaseFieldsBox()->isChecked());
        EXPECT_FALSE(summary->GetAddToMapsBox()->isChecked());
        wizard->OnCancel();
    }
}

TEST(CellTypeWizardSummary, DoAnotherUnchecksSavingAndTheMapOnlyWhenChecked)
{
    WizardFixture f;
    f.StartWizard();
    auto* summary = f.PageOf<CZV_CTWizardSummaryPage>(Wizard::kSummaryPage);
    summary->GetDoAnotherBox()->click();
    EXPECT_FALSE(summary->GetSaveChangesBox()->isChecked());
    EXPECT_FALSE(summary->GetUpdateMapBox()->isChecked());
    summary->GetDoAnotherBox()->click();
    EXPECT_FALSE(summary->GetDoAnotherBox()->isChecked());
    EXPECT_FALSE(summary->GetSaveChangesBox()->isChecked());
    EXPECT_FALSE(summary->GetUpdateMapBox()->isChecked());
}

TEST(CellTypeWizardProfiles, EveryExitGivesTheBorrowedGraphBack)
{
    enum class Exit { Finish, Reject, Destroy };
    for (const Exit exit : {Exit::Finish, Exit::Reject, Exit::Destroy}) {
        QWidget home;
        auto* homeLayout = new QVBoxLayout(&home);
        auto* graph = new QWidget(&home);
        homeLayout->addWidget(graph);
        {
            ProfileRun run({{QStringLiteral("FL1"), 1}});
            run.page->GiveGraphBack();
            run.ProfileAt(0)->SetGraph(graph);
            run.page->ShowCurrentProfile(false);
            ASSERT_EQ(graph->parentWidget(), run.page->GetGraphHolder());
            if (exit == Exit::Finish)
                run.wizard->OnFinish();
            else if (exit == Exit::Reject)
                run.wizard->reject();
            else
                run.f.EndWizard();
            EXPECT_EQ(graph->parentWidget(), &home) << int(exit);
            EXPECT_EQ(homeLayout->indexOf(graph), 0) << int(exit);
            run.ProfileAt(0)->SetGraph(nullptr);
        }
    }
}

TEST(CellTypeWizardSettings, IncludeOnReportIsTheProfilesFlag)
{
    SettingsRun run;
    CZV_CellTypeParameter* profile = run.f.AddMarker(run.cellType, QStringLiteral("FL1"), 1, true);
    profile->IncludeOnReport = false;
    run.settings.SetProfile(profile, false);
    run.settings.LoadFromProfile();
    ASSERT_NE(run.settings.FindPropertyItem(Settings::kAddToReportKey), nullptr);
    EXPECT_FALSE(run.settings.GetBoolProperty(Settings::kAddToReportKey));
    run.settings.SetBoolProperty(Settings::kAddToReportKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(profile->IncludeOnReport);
}

// --- Values shown whole -------------------------------------------------------------------------

namespace {

// Whether the sheet's viewport shows the whole value column.
bool ValuesShownWhole(const CSmartPropertyListTable* sheet)
{
    return sheet->columnViewportPosition(1) >= 0
           && sheet->columnViewportPosition(1) + sheet->columnWidth(1) <= sheet->viewport()->width();
}

}  // namespace

// The wizard at its own size: the cell type's name is edited across the properties page, and a
// staging profile's long list of settings keeps every value whole beside its scroll bar.
TEST(CellTypeWizardLayout, ValuesAreShownWholeAtTheWizardsSize)
{
    WizardFixture f;
    Wizard* wizard = f.StartWizard();
    wizard->resize(wizard->sizeHint());
    wizard->show();
    wizard->next();
    ASSERT_EQ(wizard->currentId(), 1);
    QCoreApplication::processEvents();
    auto* properties = f.PageOf<CZV_CTWizardPropertiesPage>(1);
    ASSERT_NE(properties, nullptr);
    CSmartPropertyListTable* names = properties->GetPropertySheet();
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(ValuesShownWhole(names));
    // The value column reaches the sheet's right edge: room for a long name.
    EXPECT_GE(names->columnViewportPosition(1) + names->columnWidth(1), names->viewport()->width() - 1);
    EXPECT_GT(names->columnWidth(1), names->fontMetrics().horizontalAdvance(QStringLiteral("Lymphocytes of the blood")));

    CZV_CellType* cellType = wizard->GetEditedCellType();
    ASSERT_NE(cellType, nullptr);
    CZV_CellTypeParameter* staging = f.AddMarker(cellType, QStringLiteral("FL1"), 4, true);
    ASSERT_NE(staging, nullptr);
    ASSERT_EQ(staging->GetMarkerKind(), 2);
    for (int step = 0; step < 4 && wizard->currentId() != Wizard::kProfilePage; ++step)
        wizard->next();
    ASSERT_EQ(wizard->currentId(), Wizard::kProfilePage);
    QCoreApplication::processEvents();
    CSmartPropertyListTable* sheet = f.PageOf<CZV_CTWizardEPPage>(Wizard::kProfilePage)->GetSheet();
    ASSERT_GT(sheet->rowCount(), 12);
    EXPECT_TRUE(ValuesShownWhole(sheet)) << sheet->columnViewportPosition(1) << "+" << sheet->columnWidth(1) << " > "
                                          << sheet->viewport()->width();
    wizard->hide();
}
