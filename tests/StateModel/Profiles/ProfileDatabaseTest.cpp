// A profile and its parameter-database entry: mapping the entry onto another, storing templates,
// taking settings over both ways, and the appended text export of point and model values.

#include "StateModel/ModelAnalysisFixture.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/ParameterTemplates.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllRelations.h"
#include "StateModel/Profiles/ZV_Relation.h"
#include "Utilities/CClock.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using analysistest::AnalysisFixture;
using Answer = CScriptedPromptService::Answer;
using EP = CZV_CellTypeParameter;

namespace {

// A cell type "T Cells" with the profile "CD4" of the measurement FL1 (three points).
struct DatabaseFixture
{
    DatabaseFixture()
    {
        cellType = f.AddCellType(QStringLiteral("CT"), 0);
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("T Cells"), CPropertyManager::kSilent);
        profile = AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {{10, 0}, {30, 50}, {60, 100, 4}});
        profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL1"), CPropertyManager::kSilent);
        fl1 = f.tree.database->FindParameter(QStringLiteral("FL1"));
        fl2 = f.tree.database->FindParameter(QStringLiteral("FL2"));
    }

    QString StatusText() { return f.tree.statusBar.currentMessage(); }

    AnalysisFixture f;
    CZV_CellType* cellType = nullptr;
    CZV_CellTypeParameter* profile = nullptr;
    CCommonParameter* fl1 = nullptr;
    CCommonParameter* fl2 = nullptr;
};

qsizetype RelationCount(const CZV_CellTypeParameter* profile)
{
    qsizetype count = 0;
    for (qint32 i = 0; i < profile->GetPointCount(); ++i) {
        const CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(i);
        for (const CZV_Value* value : {point->GetState(), point->GetParam(), point->GetSD()})
            count += value && value->GetRelations() ? value->GetRelations()->GetRelationList().size() : 0;
    }
    return count;
}

}  // namespace

// --- Matching -------------------------------------------------------------------------------------

TEST(ProfileDatabase, MatchOffersTheLiveEntriesNotNamedAfterAProfile)
{
    DatabaseFixture d;
    ASSERT_NE(d.fl1, nullptr);
    ASSERT_NE(d.fl2, nullptr);
    // The profile is named "FL1": only FL2 is offered.  Closing the menu changes nothing.
    d.profile->MatchToCommonParameter();
    ASSERT_EQ(d.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(d.f.prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Menu);
    EXPECT_EQ(d.f.prompts->Prompts()[0].items, QStringList{QStringLiteral("FL2")});
    EXPECT_EQ(d.f.tree.database->FindParameterObject(QStringLiteral("FL2")), d.fl2);
    EXPECT_TRUE(d.f.tree.root->processor.submitted.isEmpty());
}

TEST(ProfileDatabase, MatchingTheSameEntryOrAMissingOneOnlyTellsSo)
{
    DatabaseFixture d;
    d.profile->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    struct Case
    {
        const char* lookup;
        const char* chosen;
        const char* status;
    };
    const Case cases[] = {
        {"FL1", "FL1",
         "The associated database parameter in the model appears to be already correctly mapped to the parameter "
         "database."},
        {"Unknown", "FL2", "Problem with merge.  Contact technical support for assistance."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        d.profile->SetStringProperty(EP::kLookupParamNameKey, QString::fromLatin1(c.lookup), CPropertyManager::kSilent);
        d.f.prompts->Expect(Answer::Choice(QString::fromLatin1(c.chosen)));
        d.profile->MatchToCommonParameter();
        EXPECT_EQ(d.StatusText(), QString::fromLatin1(c.status));
        EXPECT_EQ(d.f.tree.database->FindParameterObject(QStringLiteral("FL1")), d.fl1);
        EXPECT_EQ(d.f.tree.database->FindParameterObject(QStringLiteral("FL2")), d.fl2);
        EXPECT_TRUE(d.f.tree.root->processor.submitted.isEmpty());
    }
}

TEST(ProfileDatabase, MatchingAnotherEntryMergesItIntoTheProfilesEntry)
{
    DatabaseFixture d;
    d.profile->SetStringProperty(CDumbObject::kNameKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    d.f.prompts->Expect(Answer::Choice(QStringLiteral("FL2")));
    d.profile->MatchToCommonParameter();
    EXPECT_EQ(d.f.prompts->Prompts()[0].items, (QStringList{QStringLiteral("FL1"), QStringLiteral("FL2")}));
    // The chosen entry is gone; the data's FL2 now finds the profile's entry.
    EXPECT_EQ(d.f.tree.database->FindParameterObject(QStringLiteral("FL2")), nullptr);
    EXPECT_EQ(d.f.tree.database->FindParameter(QStringLiteral("FL2")), d.fl1);
    EXPECT_EQ(d.f.tree.root->processor.submitted, QStringList{QStringLiteral("AnalyzeData();")});
}

// --- Templates ------------------------------------------------------------------------------------

TEST(ProfileDatabase, StoringReplacesTheCellTypesTemplate)
{
    DatabaseFixture d;
    d.profile->StoreInDatabase(true);
    CSmartObject* templates = GetAllParameterTemplates(d.fl1, false);
    ASSERT_NE(templates, nullptr);
    ASSERT_EQ(templates->GetChildCount(), 1);
    auto* stored = dynamic_cast<CZV_CellTypeParameter*>(templates->GetChild(QStringLiteral("T Cells")));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(stored->GetDefinitionPointAt(2)->GetParam()->GetCurrentValue(), 60.0);
    ASSERT_EQ(d.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(d.f.prompts->Prompts()[0].title, QStringLiteral("Parameter Stored"));
    EXPECT_EQ(d.f.prompts->Prompts()[0].text,
              QStringLiteral("The parameter: T Cells was properly stored in the database parameter: FL1."));

    // The second store of the cell type takes the place of the first, without a word.
    d.profile->GetDefinitionPointAt(2)->GetParam()->SetDoubleProperty(CZV_Value::kCurrentValueKey, 70.0,
                                                                    CPropertyManager::kNotifyAlways);
    d.profile->StoreInDatabase(false);
    ASSERT_EQ(templates->GetChildCount(), 1);
    stored = dynamic_cast<CZV_CellTypeParameter*>(templates->GetChild(QStringLiteral("T Cells")));
    ASSERT_NE(stored, nullptr);
    EXPECT_DOUBLE_EQ(stored->GetDefinitionPointAt(2)->GetParam()->GetCurrentValue(), 70.0);
    EXPECT_EQ(d.f.prompts->Prompts().size(), 1);
}

TEST(ProfileDatabase, StoredTemplateGivesTheLiveValuesNoNewPartners)
{
    DatabaseFixture d;
    CZV_Value* first = d.profile->GetDefinitionPointAt(0)->GetParam();
    CZV_Value* second = d.profile->GetDefinitionPointAt(1)->GetParam();
    second->SetRelation(first, CZV_Relation::kEqualTo, 1.0, 0.0, true);
    const qsizetype before = RelationCount(d.profile);
    ASSERT_EQ(before, 2);
    d.profile->StoreInDatabase(false);
    d.profile->StoreInDatabase(false);
    EXPECT_EQ(RelationCount(d.profile), before);
    // The template keeps the relation between its own copies.
    auto* stored = dynamic_cast<CZV_CellTypeParameter*>(
        GetAllParameterTemplates(d.fl1, false)->GetChild(QStringLiteral("T Cells")));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(RelationCount(stored), before);
}

TEST(ProfileDatabase, TemplateSlotHeldByAnotherKindIsKept)
{
    DatabaseFixture d;
    CSmartObject* templates = GetAllParameterTemplates(d.fl1, true);
    ASSERT_NE(templates, nullptr);
    auto* other = new CSmartObject(QStringLiteral("T Cells"), QString());
    ASSERT_TRUE(templates->AddChild(other));
    d.profile->StoreInDatabase(true);
    ASSERT_EQ(d.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(d.f.prompts->Prompts()[0].title, QStringLiteral("Wrong File Stored"));
    EXPECT_EQ(d.f.prompts->Prompts()[0].text,
              QStringLiteral("A non-parameter file with the same name as the parameter is stored."));
    EXPECT_EQ(templates->GetChild(QStringLiteral("T Cells")), other);
    EXPECT_EQ(templates->GetChildCount(), 1);
}

TEST(ProfileDatabase, NothingIsStoredWithoutAnEntry)
{
    DatabaseFixture d;
    d.profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("Unknown"), CPropertyManager::kSilent);
    d.profile->StoreInDatabase(true);
    EXPECT_EQ(GetAllParameterTemplates(d.fl1, false), nullptr);
    EXPECT_TRUE(d.f.prompts->Prompts().isEmpty());
}

// --- Settings both ways ---------------------------------------------------------------------------

TEST(ProfileDatabase, ProfileTakesOverItsEntry)
{
    DatabaseFixture d;
    d.fl1->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 FITC"), CPropertyManager::kSilent);
    d.fl1->GetNewLinearTransform()->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 4096.0,
                                                      CPropertyManager::kSilent);
    d.profile->UpdateFromDatabaseParameter(true);
    EXPECT_EQ(d.profile->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4 FITC"));
    EXPECT_DOUBLE_EQ(d.profile->GetTransform()->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 4096.0);
    EXPECT_TRUE(d.profile->GetBoolProperty(EP::kEnableParameterKey));
    ASSERT_EQ(d.f.prompts->Prompts().size(), 1);
    EXPECT_EQ(d.f.prompts->Prompts()[0].title, QStringLiteral("Information"));
    EXPECT_EQ(d.f.prompts->Prompts()[0].text,
              QStringLiteral("Updated with current state of the associated database parameter."));

    // Without an entry the measurement is absent from the data.
    d.f.prompts->ClearPrompts();
    d.profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("Unknown"), CPropertyManager::kSilent);
    d.profile->UpdateFromDatabaseParameter(true);
    EXPECT_FALSE(d.profile->GetBoolProperty(EP::kEnableParameterKey));
    EXPECT_TRUE(d.f.prompts->Prompts().isEmpty());
}

TEST(ProfileDatabase, EntryTakesOverTheProfileOrIsMadeFromIt)
{
    DatabaseFixture d;
    d.profile->GetTransform()->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 2048.0,
                                                 CPropertyManager::kSilent);
    d.profile->UpdateDatabaseParameter();
    EXPECT_DOUBLE_EQ(d.fl1->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 2048.0);
    EXPECT_EQ(d.f.tree.database->FindParameter(QStringLiteral("FL1")), d.fl1);

    // A profile of a measurement the database does not know makes its entry.
    EP* cd19 = AnalysisFixture::AddProfile(d.cellType, QStringLiteral("CD19"), 1, {{10, 0}, {10, 100}});
    cd19->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD19 lookup"), CPropertyManager::kSilent);
    cd19->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD19 PE"), CPropertyManager::kSilent);
    cd19->SetUIntProperty(EP::kParameterColorKey, 0xFF00A000u, CPropertyManager::kSilent);
    cd19->SetStringProperty(EP::kParameterAbbreviationKey, QStringLiteral("B"), CPropertyManager::kSilent);
    cd19->GetTransform()->SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, 1024.0, CPropertyManager::kSilent);
    ASSERT_EQ(d.f.tree.database->FindParameter(QStringLiteral("CD19 lookup")), nullptr);
    cd19->UpdateDatabaseParameter();
    CCommonParameter* made = d.f.tree.database->FindParameter(QStringLiteral("CD19 lookup"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("CD19"));
    EXPECT_EQ(made->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD19 PE"));
    EXPECT_EQ(made->GetUIntProperty(CCommonParameter::kCPColorKey), 0xFF00A000u);
    EXPECT_EQ(made->GetStringProperty(CCommonParameter::kAbbreviationKey), QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(made->GetNewLinearTransform()->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 1024.0);
    EXPECT_EQ(cd19->GetAllParameterConditions()->GetStringProperty(CDumbObject::kDescriptionKey),
              QStringLiteral("for: CD19"));
}

// --- Export ---------------------------------------------------------------------------------------

namespace {

struct ExportFixture : DatabaseFixture
{
    ExportFixture()
    {
        path = folder.filePath(QStringLiteral("out/values.txt"));
        QDir(folder.path()).mkpath(QStringLiteral("out"));
        profile->SetStringProperty(EP::kParameterExportPathKey, folder.path() + QStringLiteral("/"),
                                   CPropertyManager::kSilent);
    }

    // Model values 1.5 s and 0.5 + s / 10 for state s, observed 2 s and 1 + s / 10 at column 0.
    void FillModelValues(qint32 states)
    {
        cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, states, CPropertyManager::kSilent);
        profile->SetIntProperty(EP::kParameterIndexKey, 0, CPropertyManager::kSilent);
        CRowColumn::RowTable model = profile->LockDistributions();
        ASSERT_NE(model, nullptr);
        const qint32 group = profile->GetDoubleStateDataColumn();
        for (qint32 s = 0; s < states; ++s) {
            auto* row = reinterpret_cast<double*>(model[s][group]);
            row[2] = 1.5 * s;
            row[4] = 0.5 + s / 10.0;
        }
        profile->UnlockDistributions();
        CZV_CellTypeTable* table = cellType->GetTable();
        table->PerformMemoryAllocations();
        const qint32 means = table->GetMeansColumn();
        const qint32 sds = table->GetObservedSDsColumn();
        CRowColumn::RowTable observed = table->LockData();
        ASSERT_NE(observed, nullptr);
        for (qint32 s = 0; s < states; ++s) {
            reinterpret_cast<double*>(observed[s][means])[0] = 2.0 * s;
            reinterpret_cast<double*>(observed[s][sds])[0] = 1.0 + s / 10.0;
        }
        table->UnlockData();
    }

    QString Export(const QString& chosen)
    {
        f.prompts->Expect(Answer::Files({chosen}));
        profile->ExportModelPointValues();
        QFile file(chosen);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    QString path;
    CManualClockGuard clock{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};
};

const QString kPointBlock = QStringLiteral(
    "Definition Point Values\r\n"
    "<State Index>\t<Mean Mean>\t<SD>\r\n"
    "0\t10\t3\r\n"
    "50\t30\t3\r\n"
    "100\t60\t4\r\n"
    "\r\n"
    "Model Point Values\r\n"
    "<State Index>\t<Model Mean>\t<Model SD>\t<Observed Mean>\t<Observed SD>\r\n");

}  // namespace

TEST(ProfileDatabase, ExportAppendsOneBlockPerExport)
{
    ExportFixture e;
    e.profile->SetIntProperty(EP::kParameterIndexKey, -1, CPropertyManager::kSilent);
    const QString head = QStringLiteral("FL1\t") + e.clock.Clock().Now().toString() + QStringLiteral("\r\n\r\n");
    const QString block = head + kPointBlock + QStringLiteral("\r\n\r\n");
    EXPECT_EQ(e.Export(e.path), block);

    const auto& prompts = e.f.prompts->Prompts();
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts[0].kind, CScriptedPromptService::Kind::Files);
    EXPECT_EQ(prompts[0].title, QStringLiteral("Save Parameter Model Values"));
    EXPECT_EQ(prompts[0].fileMode, CPromptService::FileMode::Save);
    EXPECT_EQ(prompts[0].folder, e.folder.path() + QStringLiteral("/FL1.txt"));
    EXPECT_EQ(prompts[0].filter, QStringLiteral("*.txt"));
    EXPECT_EQ(prompts[0].selectedFilter, QStringLiteral(".txt"));
    EXPECT_EQ(prompts[1].title, QStringLiteral("Data Saved"));
    EXPECT_EQ(prompts[1].text, QStringLiteral("The parameter model values were saved to the file:  values.txt.  "));
    // The next export starts in the folder of this one.
    EXPECT_EQ(e.profile->GetStringProperty(EP::kParameterExportPathKey), e.folder.path() + QStringLiteral("/out/"));

    e.clock.Advance(60'000);
    const QString second = QStringLiteral("FL1\t") + e.clock.Clock().Now().toString() + QStringLiteral("\r\n\r\n") +
                           kPointBlock + QStringLiteral("\r\n\r\n");
    EXPECT_EQ(e.Export(e.path), block + second);
    EXPECT_EQ(e.f.prompts->Prompts()[2].folder, e.folder.path() + QStringLiteral("/out/FL1.txt"));
}

TEST(ProfileDatabase, ExportWritesOneModelRowPerState)
{
    ExportFixture e;
    e.FillModelValues(20);
    const QString text = e.Export(e.path);
    const qsizetype header = text.indexOf(QStringLiteral("<Observed SD>\r\n"));
    ASSERT_GE(header, 0);
    const QStringList rows =
        text.mid(header).split(QStringLiteral("\r\n")).mid(1, 20);
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows[0], QStringLiteral("0\t0\t0.5\t0\t1"));
    EXPECT_EQ(rows[19], QStringLiteral("19\t28.5\t2.4\t38\t2.9"));
    EXPECT_TRUE(text.endsWith(rows[19] + QStringLiteral("\r\n\r\n\r\n")));

    // A profile without a type, or without a column in the table, has no model rows.
    for (const auto& [type, index] : {std::pair{0, 0}, std::pair{2, -1}}) {
        SCOPED_TRACE(type);
        e.profile->SetIntProperty(EP::kProfileTypeKey, type, CPropertyManager::kSilent);
        e.profile->SetIntProperty(EP::kParameterIndexKey, index, CPropertyManager::kSilent);
        const QString bare = e.profile->ModelPointValuesText(e.clock.Clock().Now());
        EXPECT_TRUE(bare.endsWith(kPointBlock + QStringLiteral("\r\n\r\n")));
    }
}

TEST(ProfileDatabase, CancelledOrFailedExportLeavesTheFileAlone)
{
    ExportFixture e;
    const QString folderBefore = e.profile->GetStringProperty(EP::kParameterExportPathKey);
    e.f.prompts->Expect(Answer::Cancel());
    e.profile->ExportModelPointValues();
    EXPECT_FALSE(QFile::exists(e.path));
    EXPECT_EQ(e.profile->GetStringProperty(EP::kParameterExportPathKey), folderBefore);
    EXPECT_EQ(e.f.prompts->Prompts().size(), 1);

    // A file in a folder that does not exist cannot be written; the folder is remembered all the
    // same.
    e.f.prompts->ClearPrompts();
    const QString missing = e.folder.filePath(QStringLiteral("gone/values.txt"));
    e.f.prompts->Expect(Answer::Files({missing}));
    e.profile->ExportModelPointValues();
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(e.f.prompts->Prompts().size(), 2);
    EXPECT_EQ(e.f.prompts->Prompts()[1].title, QStringLiteral("Data Not Saved"));
    EXPECT_EQ(e.f.prompts->Prompts()[1].text,
              QStringLiteral("The file:  values.txt could not be opened for writing.  "));
    EXPECT_EQ(e.profile->GetStringProperty(EP::kParameterExportPathKey), e.folder.path() + QStringLiteral("/gone/"));
}
