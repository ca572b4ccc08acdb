// The expression-profile list of a cell type: the lookups over all its profiles, stepping to the
// next and previous enabled profile, the children editor's database and its acceptance; and the
// cell type's operations that add and remove profiles by measurement.

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CObjectEditors.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using analysistest::AnalysisFixture;
using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;

// A children editor that is never shown.
class CUnshownEditor : public CEditSmart
{
public:
    int Run() override { return 0; }
};

struct ProfileListOperations : ::testing::Test
{
    AnalysisFixture f{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3"), QStringLiteral("FL4")}};
    CT* ct = f.AddCellType(QStringLiteral("T"), 0);
    CZV_AllCellTypeParameters* list = ct->GetAllCellTypeParameters();

    EP* Add(const char* name, qint32 type) { return AnalysisFixture::AddProfile(ct, QString::fromLatin1(name), type, {}); }
};

}  // namespace

TEST_F(ProfileListOperations, CountsAndNamesFollowUseAndMarkerKind)
{
    EP* selection = Add("FL1", 1);                                // Constant, classifying: kind 1
    EP* progression = Add("FL2", 2);                              // kind 2
    EP* quiet = Add("FL3", 1);                                    // Constant, not classifying: kind 3
    quiet->SetBoolProperty(EP::kUseForClassifyingKey, false, CPropertyManager::kSilent);
    EP* overridden = Add("FL4", 2);
    overridden->SetBoolProperty(EP::kDisableParameterOverrideKey, true, CPropertyManager::kSilent);
    EP* untyped = Add("FL5", 0);

    EXPECT_EQ(list->GetParameterNames(0), (QStringList{"FL1", "FL2", "FL3", "FL4", "FL5"}));
    EXPECT_EQ(list->GetParameterNames(1), QStringList{"FL1"});
    EXPECT_EQ(list->GetParameterNames(2), (QStringList{"FL2", "FL4"}));
    EXPECT_EQ(list->GetParameterNames(3), (QStringList{"FL3", "FL5"}));

    // In use and classifying with a type: FL1 and FL2 (FL3 does not classify, FL4 is overridden,
    // FL5 has no type).
    EXPECT_EQ(list->CountClassifyingParameters(), 2);
    struct Switch { EP* profile; qint32 key; bool value; qint32 count; };
    for (const Switch& s : {Switch{selection, EP::kMatchStatusKey, false, 1}, Switch{progression, EP::kEnableParameterKey, false, 0},
                            Switch{overridden, EP::kDisableParameterOverrideKey, false, 1},
                            Switch{untyped, EP::kUseForClassifyingKey, true, 1}}) {
        s.profile->SetBoolProperty(s.key, s.value, CPropertyManager::kSilent);
        EXPECT_EQ(list->CountClassifyingParameters(), s.count) << s.profile->GetName().toStdString();
    }
}

TEST_F(ProfileListOperations, DatabaseLookupsMatchEntriesAndLiveNames)
{
    CAllCommonParameters* database = f.tree.database;
    EP* first = Add("FL1", 1);
    Add("FL2", 1);
    EP* again = Add("FL1", 2);  // a second profile of the same measurement gets a unique name
    EXPECT_NE(again->GetName(), QStringLiteral("FL1"));

    CCommonParameter* fl1 = database->FindParameter(QStringLiteral("FL1"));
    ASSERT_NE(fl1, nullptr);
    qint32 start = 0;
    EXPECT_EQ(list->FindParameterForDatabaseParameter(fl1, &start), first);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(list->FindParameterForDatabaseParameter(fl1, &start), again);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(list->FindParameterForDatabaseParameter(fl1, &start), nullptr);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(list->FindParameterForDatabaseParameter(nullptr), nullptr);

    // Every fixture measurement is live; each profile takes one occurrence of its own Name.
    QStringList live = database->GetLiveParameterNames();
    live.removeOne(QStringLiteral("FL1"));
    live.removeOne(QStringLiteral("FL2"));
    EXPECT_EQ(list->GetUnusedLiveParameterNames(), live);
    EXPECT_TRUE(live.contains(QStringLiteral("FL3")));
}

TEST_F(ProfileListOperations, NextAndPreviousSkipDisabledProfilesAndStopAtTheEnds)
{
    std::vector<EP*> p = {Add("FL1", 1), Add("FL2", 1), Add("FL3", 1), Add("FL4", 1)};
    p[1]->SetBoolProperty(EP::kEnableParameterKey, false, CPropertyManager::kSilent);

    // Without a shown profile nothing happens.
    list->ShowNextParameter();
    EXPECT_EQ(ct->GetShownProfile(), nullptr);

    struct Step { bool next; qint32 shown; };
    ct->ShowParameterProperties(p[0]);
    for (const Step& s : {Step{true, 2}, Step{true, 3}, Step{true, 3}, Step{false, 2}, Step{false, 0}, Step{false, 0}}) {
        if (s.next)
            list->ShowNextParameter();
        else
            list->ShowPreviousParameter();
        EXPECT_EQ(ct->GetShownProfile(), p[size_t(s.shown)]) << (s.next ? "next" : "previous") << " to " << s.shown;
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_EQ(p[i]->GetBoolProperty(EP::kParameterSelectedKey), qint32(i) == s.shown) << i;
    }
}

TEST_F(ProfileListOperations, TheEditorPicksFromTheSortedDatabaseAndAcceptingAnalyses)
{
    CAllCommonParameters* database = f.tree.database;
    CCommonParameter* dead = database->FindOrCreateParameter(QStringLiteral("AAA"), QStringLiteral("AAA"));
    dead->SetBoolProperty(CCommonParameter::kLiveKey, false, CPropertyManager::kSilent);
    CUnshownEditor editor;
    list->SetupEditor(&editor);
    EXPECT_EQ(editor.GetButtonStates(), 0x2DD5u);
    EXPECT_EQ(list->GetStringProperty(CSmartObject::kPickFolderKey), database->GetObjectPath());
    EXPECT_TRUE(database->GetBoolProperty(CSmartObject::kAllowTableSortKey));
    // The live entries first, each part in name order; "AAA" is not live and comes last.
    ASSERT_GE(database->GetChildCount(), 2);
    EXPECT_EQ(database->GetChildAt(database->GetChildCount() - 1), dead);
    for (qint32 i = 1; i + 1 < database->GetChildCount(); ++i)
        EXPECT_LT(database->GetChildAt(i - 1)->GetStringProperty(CSmartObject::kUserNameKey),
                  database->GetChildAt(i)->GetStringProperty(CSmartObject::kUserNameKey));

    list->OnEditSmartAccepted(&editor);
    EXPECT_EQ(f.tree.root->processor.delayed, QStringList{QStringLiteral("AnalyzeData();")});
}

TEST_F(ProfileListOperations, AddingByNameMakesTheEntryWhenMissingAndRemovingClearsAll)
{
    // A known measurement takes its entry as it is.
    CCommonParameter* known = f.tree.database->FindParameter(QStringLiteral("FL2"));
    ASSERT_NE(known, nullptr);
    const bool knownEdit = known->GetBoolProperty(CCommonParameter::kSelectedForEditKey);
    EP* fl2 = ct->AddNamedParameter(QStringLiteral("FL2"), 1);
    ASSERT_NE(fl2, nullptr);
    EXPECT_EQ(fl2->GetName(), QStringLiteral("FL2"));
    EXPECT_EQ(fl2->GetIntProperty(EP::kProfileTypeKey), 1);
    EXPECT_GE(fl2->GetPointCount(), 2);
    EXPECT_EQ(fl2->FindDatabaseParameter(false), known);
    EXPECT_EQ(known->GetBoolProperty(CCommonParameter::kSelectedForEditKey), knownEdit);

    // An unknown one gets a new entry, selected for editing; "/" is escaped in its lookup name.
    const qint32 entries = f.tree.database->GetChildCount();
    EP* made = ct->AddNamedParameter(QStringLiteral("CD4/FITC"), 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(f.tree.database->GetChildCount(), entries + 1);
    CCommonParameter* entry = f.tree.database->FindParameter(QStringLiteral("CD4|FITC"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->GetBoolProperty(CCommonParameter::kSelectedForEditKey));
    EXPECT_EQ(made->GetName(), QStringLiteral("CD4|FITC"));
    EXPECT_EQ(made->GetIntProperty(EP::kProfileTypeKey), 2);
    EXPECT_EQ(list->GetChildCount(), 2);

    ct->RemoveAllParameters();
    EXPECT_EQ(list->GetChildCount(), 0);
    EXPECT_EQ(f.tree.database->FindParameter(QStringLiteral("CD4|FITC")), entry);  // the entry stays
}
