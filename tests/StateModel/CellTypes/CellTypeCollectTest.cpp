// The cell type's choice of profiles by their flags, the clearing of its table's observed means
// and spreads, and the stage list's save of its stage data through the file dialog.
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/ModelAnalysisFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using analysistest::AnalysisFixture;

namespace {

struct ProfileState
{
    const char* name;
    bool enabled;
    bool overridden;
    bool matched;
    bool branched;
    qint32 profileType;
};

// Six profiles, each with a different mix of the six conditions.
const ProfileState kProfiles[] = {
    {"A", true, false, true, false, 1},   // enabled, matched, unbranched, constant
    {"B", true, false, false, true, 2},   // enabled, branched, progression
    {"C", true, true, true, false, 3},    // overridden: not enabled; matched, progression
    {"D", false, false, false, false, 0}, // nothing but unbranched
    {"E", true, false, true, true, 1},    // enabled, matched, branched, constant
    {"F", false, false, true, false, 5},  // matched, unbranched, progression
};

struct CollectCase
{
    qint32 flags;
    bool allRequired;
    const char* expected;  // names of the profiles taken, in list order
};

}  // namespace

TEST(CellTypeCollect, ProfilesAreTakenByEveryOrAnyChosenCondition)
{
    AnalysisFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    ASSERT_NE(cellType, nullptr);
    for (const ProfileState& p : kProfiles) {
        CZV_CellTypeParameter* profile = AnalysisFixture::AddProfile(cellType, QString::fromLatin1(p.name), p.profileType, {});
        profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, p.enabled, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey, p.overridden, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, p.matched, CPropertyManager::kSilent);
        profile->SetBoolProperty(CZV_CellTypeParameter::kBranchedKey, p.branched, CPropertyManager::kSilent);
    }
    using C = CZV_CellType;
    const CollectCase cases[] = {
        {0, true, "ABCDEF"},
        {0, false, ""},
        {C::kCollectEnabled, true, "ABE"},
        {C::kCollectEnabled | C::kCollectMatched, true, "AE"},
        {C::kCollectEnabled | C::kCollectMatched, false, "ABCEF"},
        {C::kCollectBranched, true, "BE"},
        {C::kCollectUnbranched, true, "ACDF"},
        {C::kCollectConstant, true, "AE"},
        {C::kCollectProgression, true, "BCF"},
        {C::kCollectProgression | C::kCollectMatched, true, "CF"},
        {C::kCollectConstant | C::kCollectProgression, true, ""},
        {C::kCollectConstant | C::kCollectProgression, false, "ABCEF"},
        {C::kCollectBranched | C::kCollectUnbranched, false, "ABCDEF"},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << (c.allRequired ? " all" : " any"));
        QList<CZV_CellTypeParameter*> list;
        const bool any = cellType->CollectParameters(list, c.flags, c.allRequired);
        QString names;
        for (const CZV_CellTypeParameter* profile : list)
            names += profile->GetName();
        EXPECT_EQ(names.toStdString(), std::string(c.expected));
        EXPECT_EQ(any, !names.isEmpty());
    }
    // The list is appended to, and a list that held something says so even when nothing is added.
    QList<CZV_CellTypeParameter*> list;
    cellType->CollectParameters(list, C::kCollectConstant, true);
    EXPECT_TRUE(cellType->CollectParameters(list, 0, false));
    EXPECT_EQ(list.size(), 2);
}

TEST(CellTypeCollect, ClearingTheTableMeansZeroesMeansAndSpreadsAndEmptiesTheBuffer)
{
    AnalysisFixture f;
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 2, {{20, 0}, {80, 100}});
    AnalysisFixture::AddProfile(cellType, QStringLiteral("FL2"), 1, {{50, 0}, {50, 100}});
    std::vector<std::vector<float>> rows;
    for (int r = 0; r < 400; ++r)
        rows.push_back({float(20 + (r * 37) % 60), float(45 + r % 10)});
    f.Fill(rows);
    ASSERT_EQ(f.document->Analyze(), 0);
    CZV_CellTypeTable* table = cellType->GetTable();
    ASSERT_NE(table, nullptr);

    const auto sumOf = [&](qint32 group) {
        double sum = 0;
        table->LockData();
        const CRowColumn::GroupSpan span = table->GetGroupSpan(group);
        const qint32 columns = table->GetGroup(group)->GetRequestedColumns();
        for (qint32 r = 0; r < span.rows; ++r)
            for (qint32 c = 0; c < columns; ++c)
                sum += std::abs(reinterpret_cast<const double*>(span.row0 + r * span.stride)[c]);
        table->UnlockData();
        return sum;
    };
    ASSERT_GT(sumOf(table->GetMeansColumn()), 0.0) << "the analysis filled the means";
    ASSERT_GT(sumOf(table->GetObservedSDsColumn()), 0.0);
    CSmartListMode* buffer = f.document->GetListModeBuffer();
    ASSERT_NE(buffer, nullptr);
    ASSERT_GT(buffer->GetUsedRows(), 0);
    const qint32 locks = table->GetHeldLocks();

    f.tree.root->processor.submitted.clear();
    cellType->ClearTableMeans(false);
    EXPECT_EQ(sumOf(table->GetMeansColumn()), 0.0);
    EXPECT_EQ(sumOf(table->GetObservedSDsColumn()), 0.0);
    EXPECT_EQ(buffer->GetUsedRows(), 0);
    EXPECT_EQ(table->GetHeldLocks(), locks) << "both locks are given back";
    EXPECT_TRUE(f.tree.root->processor.submitted.isEmpty());

    cellType->ClearTableMeans(true);
    EXPECT_EQ(f.tree.root->processor.submitted, QStringList{QStringLiteral("AnalyzeData();")});
}

TEST(CellTypeCollect, StageDataIsSavedWhereTheUserSaysAndEveryOutcomeIsTold)
{
    AnalysisFixture f;
    QTemporaryDir dir;
    f.document->SetStringProperty(CZV_CellTypeMap::kProtocolNameKey, QStringLiteral("Panel 7"), CPropertyManager::kSilent);
    f.document->SetStringProperty(CZV_CellTypeMap::kExportModelPathKey, dir.path() + QStringLiteral("/missing/deeper"),
                                  CPropertyManager::kSilent);
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("T"), 0);
    cellType->SetStringProperty(CSmartObject::kUserNameKey, QStringLiteral("B cells"), CPropertyManager::kSilent);
    CZV_AllCellTypeZones* stages = cellType->GetAllCellTypeZones();
    ASSERT_NE(stages, nullptr);

    // Cancelled: nothing written, nothing said.
    f.prompts->Expect(CScriptedPromptService::Answer::Cancel());
    EXPECT_FALSE(stages->SaveAllStageData());
    ASSERT_EQ(f.prompts->Prompts().size(), 1);
    const auto& dialog = f.prompts->Prompts().front();
    EXPECT_EQ(dialog.title, QStringLiteral("Save All Stage Data"));
    EXPECT_EQ(dialog.filter, QStringLiteral("*.txt"));
    // The proposal: the nearest existing folder of the export path, protocol_user name.txt.
    EXPECT_TRUE(dialog.folder.endsWith(QStringLiteral("Panel 7_B cells.txt"))) << dialog.folder.toStdString();
    EXPECT_TRUE(dialog.folder.startsWith(dir.path() + QStringLiteral("/"))) << dialog.folder.toStdString();
    EXPECT_FALSE(dialog.folder.contains(QStringLiteral("missing")));

    // Answered: the file holds the stage-data text and the box names the file.
    f.prompts->ClearPrompts();
    const QString path = dir.filePath(QStringLiteral("stages.txt"));
    f.prompts->Expect(CScriptedPromptService::Answer::Files({path}));
    EXPECT_TRUE(stages->SaveAllStageData());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), stages->StageDataText(QStringLiteral("Panel 7"), QStringLiteral("B cells")));
    ASSERT_EQ(f.prompts->Prompts().size(), 2);
    EXPECT_EQ(f.prompts->Prompts()[1].title, QStringLiteral("All Stage Data Saved"));
    EXPECT_EQ(f.prompts->Prompts()[1].text, QStringLiteral("The stage data were saved to the file:  stages.txt.  "));

    // A file that cannot be written is reported.
    f.prompts->ClearPrompts();
    const QString unwritable = dir.filePath(QStringLiteral("no-such-folder/stages.txt"));
    f.prompts->Expect(CScriptedPromptService::Answer::Files({unwritable}));
    EXPECT_FALSE(stages->SaveAllStageData());
    ASSERT_EQ(f.prompts->Prompts().size(), 2);
    EXPECT_EQ(f.prompts->Prompts()[1].title, QStringLiteral("All Stage Data Not Saved"));
    // The message names the whole path and the cause the system gave.
    EXPECT_TRUE(f.prompts->Prompts()[1].text.startsWith(QDir::toNativeSeparators(unwritable) + QStringLiteral(" could not be written: ")))
        << f.prompts->Prompts()[1].text.toStdString();

    // A stage list outside a cell type of a model has nothing to save and asks nothing.
    CZV_AllCellTypeZones loose(QStringLiteral("All_CT_Zones"), QString());
    f.prompts->ClearPrompts();
    EXPECT_FALSE(loose.SaveAllStageData());
    EXPECT_TRUE(f.prompts->Prompts().isEmpty());
}
