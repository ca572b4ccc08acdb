// The export keyword and export parameter lists, with their members and the export object that
// holds the parameter list: naming of dropped units, new members, values from the information
// system, and which measurement may be the merging parameter.

#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Export/ZV_AllExportKeywords.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportData.h"
#include "StateModel/Export/ZV_ExportKeyword.h"
#include "StateModel/Export/ZV_ExportParameter.h"
#include "StateModel/ModelTestTree.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "support/ScriptedPrompts.h"
#include "support/StandInEditors.h"
#include "WidgetComponents/CTimedMessage.h"

#include <gtest/gtest.h>

namespace {

using modeltest::ModelTestTree;

struct KeywordFixture
{
    ModelTestTree tree{{CZV_CellTypeMap::kSpecimenKeywordKey, CZV_CellTypeMap::kExportClassificationInfoKey,
                        CZV_CellTypeMap::kSynthesisThresholdKey, CZV_OtherCellType::kWasteColorKey}};
    CZV_CellTypeMap* document = nullptr;
    CZV_AllExportKeywords* keywords = nullptr;

    KeywordFixture()
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        tree.root->AddChild(document);
        keywords = dynamic_cast<CZV_AllExportKeywords*>(document->GetChild(QStringLiteral("AllExportKeywords")));
    }

    // A unit of the information tree as it arrives in the list: its name and section.
    CZV_ExportKeyword* Drop(CSmartObject* list, const QString& unit, const QString& section)
    {
        auto* member = new CZV_ExportKeyword(unit, QString());
        member->SetStringProperty(CInformationUnit::kSectionNameKey, section, CPropertyManager::kSilent);
        list->AddChild(member);
        return member;
    }
};

CZV_ExportParameter* AddParameter(CZV_AllExportParameters& list, const QString& name, qint32 appearances)
{
    auto* parameter = new CZV_ExportParameter(name, QString());
    parameter->SetIntProperty(CZV_ExportParameter::kExportParamNumAppearancesKey, appearances, CPropertyManager::kSilent);
    list.AddChild(parameter);
    return parameter;
}

}  // namespace

TEST(ExportKeywords, DroppedUnitIsNamedWithItsSection)
{
    KeywordFixture f;
    ASSERT_NE(f.keywords, nullptr);
    EXPECT_TRUE(f.keywords->GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_EQ(f.keywords->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(f.keywords->GetStringProperty(CSmartObject::kTreeFolderKey), f.tree.information->GetObjectPath());

    CZV_ExportKeyword* member = f.Drop(f.keywords, QStringLiteral("CD4_Percent"), QStringLiteral("General Analysis"));
    EXPECT_EQ(member->GetName(), QStringLiteral("CD4_Percent:General Analysis"));
    EXPECT_EQ(member->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4_Percent"));
    EXPECT_EQ(member->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey), QStringLiteral("CD4_Percent"));

    // The same unit name from another section is another member.
    CZV_ExportKeyword* other = f.Drop(f.keywords, QStringLiteral("CD4_Percent"), QStringLiteral("Waste"));
    EXPECT_EQ(other->GetName(), QStringLiteral("CD4_Percent:Waste"));
    EXPECT_EQ(f.keywords->GetChildCount(), 2);

    // A member already named with its section keeps its name and its keyword name.
    CZV_ExportKeyword* named = f.Drop(f.keywords, QStringLiteral("Total:Stats"), QStringLiteral("Stats"));
    named->SetStringProperty(CZV_ExportKeyword::kKeywordNameKey, QStringLiteral("ZVTOTAL"), CPropertyManager::kSilent);
    EXPECT_EQ(named->GetName(), QStringLiteral("Total:Stats"));
    EXPECT_EQ(named->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey), QStringLiteral("ZVTOTAL"));
}

TEST(ExportKeywords, ListWithoutParentRenamesNothing)
{
    KeywordFixture f;
    CZV_AllExportKeywords loose(QStringLiteral("AllExportKeywords"), QString());
    CZV_ExportKeyword* member = f.Drop(&loose, QStringLiteral("CD4_Percent"), QStringLiteral("General Analysis"));
    EXPECT_EQ(member->GetName(), QStringLiteral("CD4_Percent"));
    EXPECT_EQ(member->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4_Percent"));
}

TEST(ExportKeywords, NewMembersAreNumberedFromOne)
{
    KeywordFixture f;
    for (const char* expected : {"ExportKeyword1", "ExportKeyword2"}) {
        CDumbObject* made = CEditSmart::AddNewChild(f.keywords);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), QString::fromLatin1(expected));
        EXPECT_EQ(made->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey), QString::fromLatin1(expected));
        EXPECT_NE(dynamic_cast<CZV_ExportKeyword*>(made), nullptr);
    }
}

// An edited keyword name: made unique ignoring case (keywords are upper-cased when written), or
// warned about when the FCS writer manages it or it starts with "$"; loaded names are taken as
// they are, and retyping a name changes nothing.
TEST(ExportKeywords, AnEditedNameIsMadeUniqueOrWarnedAbout)
{
    KeywordFixture f;
    const zvtest::ScriptedPrompts prompts;
    CZV_ExportKeyword* cd3 = f.Drop(f.keywords, QStringLiteral("CD3_Percent"), QStringLiteral("General Analysis"));
    CZV_ExportKeyword* cd31 = f.Drop(f.keywords, QStringLiteral("CD31_Percent"), QStringLiteral("General Analysis"));
    CZV_ExportKeyword* edited = f.Drop(f.keywords, QStringLiteral("CD4_Percent"), QStringLiteral("General Analysis"));
    cd3->SetStringProperty(CZV_ExportKeyword::kKeywordNameKey, QStringLiteral("CD3"), CPropertyManager::kSilent);
    cd31->SetStringProperty(CZV_ExportKeyword::kKeywordNameKey, QStringLiteral("CD31"), CPropertyManager::kSilent);
    const QString unique = QStringLiteral("The keyword name was modified to be unique.  ");
    struct Case
    {
        const char* typed;
        CPropertyManager::NotificationType how;
        const char* stored;
        QString message;  // empty: none
    };
    const Case cases[] = {
        {"cd3", CPropertyManager::kNotifyAlways, "cd311", unique},
        {"cd311", CPropertyManager::kNotifyAlways, "cd311", QString()},  // its own name again
        {"Cd31", CPropertyManager::kNotifyAlways, "Cd311", unique},
        {"$TOT", CPropertyManager::kNotifyAlways, "$TOT",
         QStringLiteral("The keyword $TOT is a required keyword.  Changing \nits value may make the FCS file invalid.  ")},
        {"$SRC", CPropertyManager::kNotifyAlways, "$SRC",
         QStringLiteral("The keyword name entered starts with $ indicating an \nFCS standard keyword.  Make sure this "
                        "is intended.  ")},
        {"CD3", CPropertyManager::kNotifyLoaded, "CD3", QString()},
        {"ZVTOTAL", CPropertyManager::kNotifyAlways, "ZVTOTAL", QString()},
    };
    for (const Case& c : cases) {
        prompts.service->ClearPrompts();
        edited->SetStringProperty(CZV_ExportKeyword::kKeywordNameKey, QString::fromLatin1(c.typed), c.how);
        EXPECT_EQ(edited->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey), QString::fromLatin1(c.stored)) << c.typed;
        QStringList texts;
        for (const CScriptedPromptService::Prompt& prompt : prompts.service->Prompts())
            if (auto* message = qobject_cast<CTimedMessage*>(prompt.widget.data()))
                texts << message->Text();
        EXPECT_EQ(texts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.typed;
    }
    // The others kept their names.
    EXPECT_EQ(cd3->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey), QStringLiteral("CD3"));
    EXPECT_EQ(cd31->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey), QStringLiteral("CD31"));
}

TEST(ExportKeywords, OpeningTheEditorRefreshesValuesFromTheirUnits)
{
    KeywordFixture f;
    f.tree.information->AddInformation(QStringLiteral("CD4_Percent"), 12.3456, QStringLiteral("General Analysis"), QString());
    CZV_ExportKeyword* found = f.Drop(f.keywords, QStringLiteral("CD4_Percent"), QStringLiteral("General Analysis"));
    CZV_ExportKeyword* lost = f.Drop(f.keywords, QStringLiteral("Gone"), QStringLiteral("General Analysis"));
    lost->SetVariantProperty(CDumbObject::kValueKey, QStringLiteral("stale"), CPropertyManager::kSilent);
    f.keywords->PrepareForEdit();
    EXPECT_DOUBLE_EQ(found->GetVariantProperty(CDumbObject::kValueKey).toDouble(), 12.3456);
    EXPECT_EQ(lost->GetVariantProperty(CDumbObject::kValueKey).toString(), QString());

    f.tree.information->AddInformation(QStringLiteral("CD4_Percent"), QStringLiteral("n/a"), QStringLiteral("General Analysis"),
                                       QString());
    found->UpdateValue();
    EXPECT_EQ(found->GetVariantProperty(CDumbObject::kValueKey).toString(), QStringLiteral("n/a"));
}

TEST(ExportKeywords, EditorAndCommand)
{
    KeywordFixture f;
    CStandInChildrenEditor editor(f.keywords, true, nullptr);
    f.keywords->SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 0x1u | 0x800u | 0x400u | 0x40u | 0x10u | 0x8u | 0x80u | 0x100u);
    EXPECT_EQ(editor.GetTitle(), QStringLiteral("Edit Keywords to Export"));
    EXPECT_NE(CActionManager::FindAction(QStringLiteral("CZV_AllExportKeywords"), QStringLiteral("EditExportKeywords")),
              nullptr);
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("EditExportKeywords")), QStringLiteral("CZV_AllExportKeywords"));

    const CZV_ExportKeyword keyword(QStringLiteral("K"), QString());
    QList<qint32> rows;
    for (const CEditPropertyItem* item : keyword.GetPropertyItems())
        rows << item->propertyId;
    EXPECT_EQ(rows, (QList<qint32>{CZV_ExportKeyword::kKeywordNameKey, CDumbObject::kValueKey,
                                   CInformationUnit::kSectionNameKey, CDumbObject::kUserNameKey}));
    EXPECT_EQ(keyword.FindPropertyItem(CInformationUnit::kSectionNameKey)->name, QStringLiteral("Info Section"));
    EXPECT_EQ(keyword.FindPropertyItem(CZV_ExportKeyword::kKeywordNameKey)->lockState, CEditPropertyItem::Unlocked);
    EXPECT_EQ(keyword.FindPropertyItem(CDumbObject::kUserNameKey)->lockState, CEditPropertyItem::Locked);
}

TEST(ExportParameters, OnlyMeasurementsInEveryFileOfAMergeCanBeMergedOn)
{
    CZV_AllExportParameters list(QStringLiteral("All_ExportParameters"), QString());
    CZV_ExportParameter* once = AddParameter(list, QStringLiteral("CD3"), 1);
    CZV_ExportParameter* twice = AddParameter(list, QStringLiteral("CD4"), 2);
    CZV_ExportParameter* thrice = AddParameter(list, QStringLiteral("CD8"), 3);
    const auto enabled = [](const CZV_ExportParameter* p) {
        return p->FindPropertyItem(CZV_ExportParameter::kExportParamUseAsMergingParameterKey)->enabled;
    };

    list.SetFileCount(1);
    CStandInChildrenEditor editor(&list, true, nullptr);
    list.SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 0x180u);
    EXPECT_EQ(editor.GetTitle(), QStringLiteral("Select those parameters to export..."));
    EXPECT_FALSE(enabled(once));
    EXPECT_FALSE(enabled(twice));
    EXPECT_FALSE(enabled(thrice));

    list.SetFileCount(3);
    list.SetupEditor(&editor);
    EXPECT_FALSE(enabled(once));
    EXPECT_FALSE(enabled(twice));
    EXPECT_TRUE(enabled(thrice));
}

TEST(ExportParameters, MeasurementSeenOnceIsRefusedAsMergingParameter)
{
    CZV_ExportParameter parameter(QStringLiteral("CD3"), QString());
    EXPECT_TRUE(parameter.GetBoolProperty(CZV_ExportParameter::kExportParamSelectionOnKey));
    EXPECT_EQ(parameter.GetIntProperty(CZV_ExportParameter::kExportParamNumAppearancesKey), 1);
    EXPECT_DOUBLE_EQ(parameter.GetDoubleProperty(CZV_ExportParameter::kExportParamLowValueKey), -1.0);
    EXPECT_EQ(parameter.GetIntProperty(CZV_ExportParameter::kExportParamParameterIndexKey), -1);
    parameter.SetBoolProperty(CZV_ExportParameter::kExportParamUseAsMergingParameterKey, true,
                              CPropertyManager::kNotifyAlways);
    EXPECT_FALSE(parameter.GetBoolProperty(CZV_ExportParameter::kExportParamUseAsMergingParameterKey));

    parameter.SetIntProperty(CZV_ExportParameter::kExportParamNumAppearancesKey, 2, CPropertyManager::kSilent);
    parameter.SetBoolProperty(CZV_ExportParameter::kExportParamUseAsMergingParameterKey, true,
                              CPropertyManager::kNotifyAlways);
    EXPECT_TRUE(parameter.GetBoolProperty(CZV_ExportParameter::kExportParamUseAsMergingParameterKey));
}

TEST(ExportData, KeysAndParameterListChild)
{
    KeywordFixture f;
    auto* exportData = dynamic_cast<CZV_ExportData*>(f.document->GetChild(QStringLiteral("ExportData")));
    ASSERT_NE(exportData, nullptr);
    CZV_AllExportParameters* parameters = exportData->GetAllExportParameters();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(parameters->GetFileCount(), 0);
    struct Row { qint32 key; qint32 type; QVariant value; };
    using E = CZV_ExportData;
    const Row rows[] = {
        {E::kExportAutoCalculateKey, 2, true}, {E::kExportAutoCreateSDKey, 5, 4.0},
        {E::kExportAutoCreateStateResolutionKey, 1, 500}, {E::kExportDataPathKey, 11, QString()},
        {E::kExportDesiredYieldKey, 5, 90.0}, {E::kExportEndTitrationKey, 1, 10000},
        {E::kExportMaximumResolutionKey, 1, 2000}, {E::kExportModeKey, 17, 0}, {E::kExportSampleSizeKey, 1, -1},
        {E::kExportTitrationNumberKey, 1, 12}, {E::kExportKeywordValueContinuousKey, 2, true},
    };
    for (const Row& row : rows) {
        const CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(row.key);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->typeCode, row.type) << d->keyName.toStdString();
        EXPECT_EQ(d->defaultValue.toString(), row.value.toString()) << d->keyName.toStdString();
    }
    QStringList headings;
    for (const CEditPropertyItem* item : exportData->GetPropertyItems()) {
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText;
    }
    EXPECT_EQ(headings, QStringList{QStringLiteral(" Keyword Measurement ")});
    EXPECT_EQ(CActionManager::GlobalActionClass(QStringLiteral("FinishMergingFiles")), QStringLiteral("CZV_ExportData"));
}
