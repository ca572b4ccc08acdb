// The measurement wizard object: its pages and registration, the range rule of mass-cytometer
// columns, the finish and cancel steps, and the model's MeasurementWizard command.

#include "StateModel/Wizard/MeasurementWizardFixture.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CParameterCondition.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Wizard/MassCytometerRange.h"
#include "StateModel/Wizard/ZV_MeasurementEditPage.h"
#include "StateModel/Wizard/ZV_MeasurementMatchingPage.h"
#include "StateModel/Wizard/ZV_MeasurementSelectionPage.h"
#include "StateModel/Wizard/ZV_MeasurementSummaryPage.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Graphs/ZV_TSNEGraph.h"
#include "Transforms/CSmartTransform.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace measurementwizardtest;
using MeasurementWizard = CZV_MeasurementWizard;

namespace {

constexpr qint32 kTickKey = CCommonParameter::kSelectedForEditKey;

QString UserName(const CDumbObject* object) { return object->GetStringProperty(CDumbObject::kUserNameKey); }

// Every measurement of the database by Name: its display and lookup names, its conditions and its
// transform type.
std::map<QString, QString> Snapshot(const CAllCommonParameters* database)
{
    std::map<QString, QString> rows;
    for (qint32 i = 0; i < database->GetChildCount(); ++i) {
        const CCommonParameter* entry = database->GetEntry(i);
        QString row = UserName(entry) + QLatin1Char('|') + entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        if (const CAllParameterConditions* conditions = entry->GetConditions()) {
            for (qint32 c = 0; c < conditions->GetChildCount(); ++c)
                row += QLatin1Char('|') + conditions->GetCondition(c)->GetShortName() + QLatin1Char('/')
                       + conditions->GetCondition(c)->GetLongName();
        }
        if (const CSmartTransform* transform = entry->GetNewLinearTransform())
            row += QStringLiteral("|type ") + QString::number(transform->GetIntProperty(CSmartTransform::kTransformTypeKey));
        rows[entry->GetName()] = row;
    }
    return rows;
}

void SelectFcsRow(CZV_MeasurementMatchingPage* page, const QString& shortName)
{
    CSmartChildListTable* table = page->GetFCSTable();
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->GetRowObject(row)->GetStringProperty(CCommonParameter::kShortParamNameKey) == shortName)
            table->selectRow(row);
}

int ProfileCount(const CZV_CellType* cellType) { return cellType->GetAllCellTypeParameters()->GetChildCount(); }

}  // namespace

TEST(MeasurementWizard, PagesTitleAndSize)
{
    MeasurementWizardFixture f;
    MeasurementWizard* wizard = f.StartWizard();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Measurement Wizard"));
    EXPECT_EQ(wizard->pageIds(), (QList<int>{0, 1, 2, 4}));
    const std::vector<std::pair<int, const char*>> titles = {
        {0, "Welcome to the Measurement Wizard"}, {1, "Select Measurements"}, {2, "Measurement Properties"}, {4, "Summary"}};
    for (const auto& [id, title] : titles) {
        EXPECT_EQ(wizard->page(id)->title(), QString::fromLatin1(title));
        EXPECT_TRUE(wizard->page(id)->subTitle().isEmpty());
    }
    EXPECT_EQ(wizard->currentId(), 0);
    if (wizard->logicalDpiX() != 96 || wizard->logicalDpiY() != 96)
        GTEST_SKIP() << "the screen is not at 96 dots per inch";
    EXPECT_EQ(wizard->sizeHint(), QSize(768, 576));
}

TEST(MeasurementWizard, TheSixClassesAreRegistered)
{
    const std::vector<std::pair<const char*, const char*>> classes = {
        {"CZV_MeasurementWizard", "ZV_MeasurementWizard"},
        {"CZV_MeasurementMatchingPage", "ZV_MeasurementMatchingPage"},
        {"CZV_MeasurementSelectionPage", "ZV_MeasurementSelectionPage"},
        {"CZV_MeasurementEditPage", "ZV_MeasurementEditPage"},
        {"CZV_MeasurementSummaryPage", "ZV_MeasurementSummaryPage"},
        {"CZV_MeasurementCTPage", "ZV_MeasurementCTPage"},
    };
    for (const auto& [className, source] : classes) {
        std::unique_ptr<CDumbObject> object(zv::CreateRegisteredObject(className));
        ASSERT_NE(object, nullptr) << className;
        EXPECT_EQ(object->GetClassName(), QString::fromLatin1(className));
        EXPECT_EQ(object->GetSourceFileName(), QString::fromLatin1(source));
        EXPECT_EQ(object->GetClassVersion(), 0);
        EXPECT_TRUE(object->GetClassIcon().isNull()) << className;
    }
}

TEST(MassCytometerRange, SmallestPowerRangeOfTwiceTheUpperEnd)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::optional<double>>> cases = {
        {5000.0, 16384.0},   {4096.0, 8192.0},     {3000.0, 8192.0},     {20000.0, 65536.0},
        {-5.0, 8192.0},      {1.0e9, 2147483648.0}, {2.0e9, std::nullopt}, {infinity, std::nullopt},
        {-infinity, std::nullopt}, {std::nan(""), std::nullopt},
    };
    for (const auto& [value, range] : cases)
        EXPECT_EQ(zv::wizard::MassCytometerMaxRange(value), range) << value;
}

TEST(MeasurementWizardFinish, NothingTickedAnalysesAndOffersToSaveTheTemplate)
{
    MeasurementWizardFixture f;
    MeasurementWizard* wizard = f.StartWizard();
    const int profiles = ProfileCount(f.tCells);
    f.tCells->SetBoolProperty(CZV_CellType::kSelectedKey, true, CPropertyManager::kSilent);
    f.Prompts().ClearPrompts();
    f.Prompts().Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    wizard->OnFinish();
    EXPECT_EQ(f.Submitted(), QStringList{"AnalyzeData();"});
    EXPECT_EQ(f.Delayed(), QStringList{"SaveTemplateDocument(\"\",\"NoShow\");"});
    ASSERT_EQ(f.Prompts().Prompts().size(), 1);
    EXPECT_EQ(f.Prompts().Prompts()[0].title, QStringLiteral("Save Template"));
    EXPECT_EQ(f.Prompts().Prompts()[0].text, QStringLiteral("Do you want to save your changes to the template document?  "));
    EXPECT_EQ(ProfileCount(f.tCells), profiles);
    EXPECT_FALSE(f.tCells->GetBoolProperty(CZV_CellType::kSelectedKey));
    EXPECT_TRUE(f.Database()->IsMergeEnabled());
}

TEST(MeasurementWizardFinish, EditedMeasurementsBecomeProfilesOnce)
{
    struct Case
    {
        const char* what;
        bool launch;
        CPromptService::Button answer;
        QStringList delayed;
    };
    const std::vector<Case> cases = {
        {"save declined", false, CPromptService::No, {}},
        {"cell-type wizard launched", true, CPromptService::NoButton, {"ActivateTab(\"CellTypes\"); CellTypeWizard(); "}},
    };
    for (const Case& c : cases) {
        MeasurementWizardFixture f;
        MeasurementWizard* wizard = f.StartWizard();
        for (qint32 i = 0; i < f.Database()->GetChildCount(); ++i)
            f.Database()->GetEntry(i)->SetBoolProperty(kTickKey, false, CPropertyManager::kSilent);
        f.cd4->SetBoolProperty(kTickKey, true, CPropertyManager::kSilent);
        f.cd8->SetBoolProperty(kTickKey, true, CPropertyManager::kSilent);
        wizard->GetEditPage()->initializePage();
        // T cells already uses CD4 and gains CD8; NK cells is not selected.
        f.tCells->SetBoolProperty(CZV_CellType::kSelectedKey, true, CPropertyManager::kSilent);
        const int tProfiles = ProfileCount(f.tCells);
        const int nkProfiles = ProfileCount(f.nkCells);
        CZV_CellType* other = f.document->GetAllCellTypes()->GetOtherEvents();
        const int otherProfiles = other ? ProfileCount(other) : 0;
        wizard->GetSummaryPage()->GetLaunchCellTypeWizardBox()->setChecked(c.launch);
        f.Prompts().ClearPrompts();
        if (c.answer != CPromptService::NoButton)
            f.Prompts().Expect(CScriptedPromptService::Answer::Button(c.answer));
        wizard->OnFinish();
        EXPECT_EQ(ProfileCount(f.tCells), tProfiles + 1) << c.what;
        EXPECT_NE(f.tCells->GetAllCellTypeParameters()->FindParameterForDatabaseParameter(f.cd8), nullptr) << c.what;
        EXPECT_EQ(ProfileCount(f.nkCells), nkProfiles) << c.what;
        EXPECT_FALSE(f.tCells->GetBoolProperty(CZV_CellType::kSelectedKey)) << c.what;
        if (other) {
            EXPECT_EQ(ProfileCount(other), otherProfiles + 2) << c.what;
            EXPECT_NE(other->GetAllCellTypeParameters()->FindParameterForDatabaseParameter(f.cd4), nullptr);
        }
        for (CCommonParameter* edited : {f.cd4, f.cd8})
            EXPECT_FALSE(edited->GetBoolProperty(kTickKey)) << c.what;
        EXPECT_EQ(f.Submitted(), QStringList{"AnalyzeData();"}) << c.what;
        EXPECT_EQ(f.Delayed(), c.delayed) << c.what;
        EXPECT_EQ(f.Prompts().Prompts().size(), c.launch ? 0 : 1) << c.what;
    }
}

TEST(MeasurementWizardFinish, AMeasurementMergedAwayIsSkipped)
{
    MeasurementWizardFixture f;
    MeasurementWizard* wizard = f.StartWizard();
    for (qint32 i = 0; i < f.Database()->GetChildCount(); ++i)
        f.Database()->GetEntry(i)->SetBoolProperty(kTickKey, false, CPropertyManager::kSilent);
    f.fl2->SetBoolProperty(kTickKey, true, CPropertyManager::kSilent);
    f.cd8->SetBoolProperty(kTickKey, true, CPropertyManager::kSilent);
    wizard->GetEditPage()->initializePage();
    f.Database()->DeleteChild(f.fl2, false, false);
    f.tCells->SetBoolProperty(CZV_CellType::kSelectedKey, true, CPropertyManager::kSilent);
    const int profiles = ProfileCount(f.tCells);
    wizard->OnFinish();
    EXPECT_EQ(ProfileCount(f.tCells), profiles + 1);
    EXPECT_FALSE(f.cd8->GetBoolProperty(kTickKey));
}

TEST(MeasurementWizardCancel, EveryRejectionPutsTheDatabaseBackOnce)
{
    MeasurementWizardFixture f;
    const std::map<QString, QString> before = Snapshot(f.Database());
    const QString fileEntry = f.fl1->GetName();
    const QString secondFileEntry = f.fl2->GetName();
    MeasurementWizard* wizard = f.StartWizard();
    EXPECT_FALSE(f.Database()->IsMergeEnabled());
    auto* matching = f.PageOf<CZV_MeasurementMatchingPage>(MeasurementWizard::kMatchingPage);
    ASSERT_NE(matching, nullptr);
    // Two matches, the tidying, an unmatch that makes a new entry, and a rename.
    SelectFcsRow(matching, QStringLiteral("FL1-A"));
    matching->OnMatch();
    SelectFcsRow(matching, QStringLiteral("FL2-A"));
    matching->OnMatch();
    matching->GetShowAllButton()->click();
    SelectFcsRow(matching, QStringLiteral("FL1-A"));
    matching->OnUnMatch();
    f.cd8->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Eight"), CPropertyManager::kSilent);
    f.cd8->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 4, CPropertyManager::kSilent);
    ASSERT_NE(Snapshot(f.Database()), before);
    // The Edit page shows CD8 with its reduced rows.
    for (qint32 i = 0; i < f.Database()->GetChildCount(); ++i)
        f.Database()->GetEntry(i)->SetBoolProperty(kTickKey, false, CPropertyManager::kSilent);
    f.cd8->SetBoolProperty(kTickKey, true, CPropertyManager::kSilent);
    wizard->GetEditPage()->initializePage();
    ASSERT_EQ(f.cd8->GetPropertyItems().size(), 3);

    wizard->reject();
    EXPECT_EQ(Snapshot(f.Database()), before);
    CCommonParameter* restored = f.Database()->FindParameter(QStringLiteral("FL1-A_CD3 FITC"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetName(), fileEntry);
    CCommonParameter* second = f.Database()->FindParameter(QStringLiteral("FL2-A_CD4 PE"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), secondFileEntry);
    EXPECT_TRUE(f.Database()->IsMergeEnabled());
    CCommonParameter* cd8 = f.Database()->FindParameterObject(QStringLiteral("CD8"));
    ASSERT_NE(cd8, nullptr);
    EXPECT_TRUE(cd8->GetBoolProperty(CCommonParameter::kLiveKey));
    EXPECT_GT(cd8->GetPropertyItems().size(), 3);

    // A second rejection does not undo again.
    cd8->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Later"), CPropertyManager::kSilent);
    wizard->reject();
    EXPECT_EQ(UserName(cd8), QStringLiteral("Later"));
}

TEST(MeasurementWizardCommand, OpensPastTheMatchingPageWhenNothingIsMissing)
{
    struct Case
    {
        const char* what;
        bool cellTypesOn;
        int firstPage;
    };
    const std::vector<Case> cases = {
        {"CD3 and CD4 missing", true, MeasurementWizard::kMatchingPage},
        {"nothing missing", false, MeasurementWizard::kSelectionPage},
    };
    for (const Case& c : cases) {
        MeasurementWizardFixture f;
        for (CZV_CellType* cellType : {f.tCells, f.nkCells})
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, c.cellTypesOn, CPropertyManager::kSilent);
        int shown = -1;
        QString title;
        f.Prompts().Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
            if (auto* wizard = dynamic_cast<MeasurementWizard*>(dialog)) {
                // Showing it settles the page it opens on, as the modal run does.
                wizard->show();
                shown = wizard->currentId();
                wizard->hide();
                title = wizard->windowTitle();
            }
            return int(QDialog::Rejected);
        }));
        CDataTransfer packet;
        CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"),
                                                             QStringLiteral("MeasurementWizard"));
        ASSERT_NE(action, nullptr);
        action->handler(f.document, &packet);
        EXPECT_EQ(shown, c.firstPage) << c.what;
        EXPECT_EQ(title, QStringLiteral("Measurement Wizard")) << c.what;
        const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
        ASSERT_NE(answer, nullptr);
        EXPECT_TRUE(answer->toBool());
        EXPECT_EQ(f.Prompts().PendingAnswers(), 0) << c.what;
    }
}

TEST(MeasurementWizardFinish, AddToOstrelTicksTheMeasurementsInEveryMap)
{
    MeasurementWizardFixture f;
    // The model analyses the engine's packet, whose columns the maps offer.
    CSmartListMode* packet = CZV_CellTypeMap::GetEnginePacket(f.tree.engine);
    ASSERT_NE(packet, nullptr);
    CDataTransfer attach;
    attach.SetArg(CDataTransfer::ArgName(1), ObjectAddress(packet));
    CActionManager::FindAction(QStringLiteral("CZV_CellTypeMap"), QStringLiteral("SetListModePacket"))
        ->handler(f.document, &attach);
    ASSERT_EQ(f.document->GetCurrentPacket(), packet);
    auto* map = new CZV_TSNEGraph(nullptr, QStringLiteral("tSNE"), QString());
    f.document->AddChild(map);
    map->SetModel(f.document);
    ASSERT_NE(map->FindOptionSet(), nullptr);
    CQlxCBChoiceDlg* choice = map->FindMeasurementChoice();
    ASSERT_NE(choice, nullptr);

    MeasurementWizard* wizard = f.StartWizard();
    for (qint32 i = 0; i < f.Database()->GetChildCount(); ++i)
        f.Database()->GetEntry(i)->SetBoolProperty(kTickKey, false, CPropertyManager::kSilent);
    f.fl2->SetBoolProperty(kTickKey, true, CPropertyManager::kSilent);
    f.fl2->SetBoolProperty(CCommonParameter::kUsedKey, false, CPropertyManager::kSilent);
    wizard->GetEditPage()->initializePage();
    wizard->GetSummaryPage()->GetAddToOstrelBox()->setChecked(true);
    wizard->GetSummaryPage()->GetLaunchCellTypeWizardBox()->setChecked(true);
    f.Prompts().ClearPrompts();
    wizard->OnFinish();
    const auto* row = dynamic_cast<CQlxOptionItem*>(choice->GetChild(f.fl2->GetName()));
    ASSERT_NE(row, nullptr) << "the map does not offer the file's measurement";
    EXPECT_TRUE(row->IsChecked());
    EXPECT_FALSE(map->IsBuilding());
    EXPECT_EQ(map->GetLastRunCode(), 0) << "a map was built";
    EXPECT_TRUE(f.Prompts().Prompts().isEmpty());
    EXPECT_EQ(f.Delayed(), QStringList{"ActivateTab(\"CellTypes\"); CellTypeWizard(); "});
    f.document->DetachChild(map);
    delete map;
}

TEST(MeasurementWizardFinish, UpdatePreferencesCopiesTheMeasurementsIntoTheGlobalDatabase)
{
    for (const bool update : {true, false}) {
        MeasurementWizardFixture f;
        auto* global = new CAllCommonParameters(QStringLiteral("Parameter Database"), QString());
        global->SetKind(CAllCommonParameters::kGlobal);
        global->SetRememberActive(false);
        f.tree.root->AddChild(global);
        f.tree.root->globalDatabase = global;
        f.cd8->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("C8"), CPropertyManager::kSilent);
        MeasurementWizard* wizard = f.StartWizard();
        // Set after the matching page took the file's transforms in.
        f.cd8->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 4, CPropertyManager::kSilent);
        wizard->GetSummaryPage()->GetUpdatePreferencesBox()->setChecked(update);
        wizard->OnFinish();
        CCommonParameter* entry = global->FindParameter(QStringLiteral("FL3-A_CD8 APC"));
        if (!update) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(UserName(entry), QStringLiteral("CD8"));
        EXPECT_EQ(entry->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("C8"));
        EXPECT_NE(entry->FindCondition(QStringLiteral("FL3-A"), QStringLiteral("CD8 APC")), nullptr);
        ASSERT_NE(entry->GetNewLinearTransform(), nullptr);
        EXPECT_EQ(entry->GetNewLinearTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 4);
        // The model's measurement keeps its condition.
        EXPECT_NE(f.cd8->FindCondition(QStringLiteral("FL3-A"), QStringLiteral("CD8 APC")), nullptr);
        EXPECT_NE(global->FindParameter(QStringLiteral("CD3")), nullptr) << "every measurement goes, not only the edited";
    }
}
