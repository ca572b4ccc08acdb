// The cell type's script commands: profile lookup and selection, the rare populations, the ".typ"
// file with and without a given path, the reset; and the cell-type list's restore of the
// initial values.

#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using CT = CZV_CellType;
using EP = CZV_CellTypeParameter;
using Answer = CScriptedPromptService::Answer;
using analysistest::AnalysisFixture;

// Runs a command of the cell type.
CDataTransfer RunCommand(CT* cellType, const char* command, const QVariantList& arguments = {})
{
    CDataTransfer packet;
    for (qint32 i = 0; i < qint32(arguments.size()); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
    CRegisterAction* action = CActionManager::FindAction(QStringLiteral("CZV_CellType"), QString::fromLatin1(command));
    EXPECT_NE(action, nullptr) << command;
    if (action)
        action->handler(cellType, &packet);
    return packet;
}

EP* ReturnedProfile(const CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value ? ::FindLiveObject<EP>(value->toULongLong()) : nullptr;
}

QStringList ProfileNames(const CT* cellType)
{
    QStringList names;
    for (const CDumbObject* child : cellType->GetAllCellTypeParameters()->GetChildren())
        names << child->GetName();
    return names;
}

}  // namespace

TEST(CellTypeCommands, GetParameterTakesTheNameThenTheIndex)
{
    AnalysisFixture f({QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")});
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    CDataTransfer none = RunCommand(ct, "GetParameter");
    EXPECT_EQ(none.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(none.m_errorMessage, QStringLiteral("No such parameter found."));

    std::vector<EP*> profiles;
    for (const char* name : {"FL1", "FL2", "FL3"})
        profiles.push_back(AnalysisFixture::AddProfile(ct, QString::fromLatin1(name), 1, {}));
    struct Case { std::optional<QString> argument; qint32 profile; };
    for (const Case& c : {Case{QStringLiteral("2"), 2}, Case{std::nullopt, 0}, Case{QStringLiteral("x"), 0},
                          Case{QStringLiteral("FL2"), 1}, Case{QStringLiteral(" 1 "), 1}}) {
        SCOPED_TRACE(c.argument.value_or(QStringLiteral("(none)")).toStdString());
        CDataTransfer packet = c.argument ? RunCommand(ct, "GetParameter", {*c.argument}) : RunCommand(ct, "GetParameter");
        EXPECT_EQ(packet.m_errorCode, 0);
        EXPECT_EQ(ReturnedProfile(packet), profiles[size_t(c.profile)]);
    }
    CDataTransfer beyond = RunCommand(ct, "GetParameter", {QStringLiteral("7")});
    EXPECT_EQ(beyond.m_errorMessage, QStringLiteral("No such parameter found."));
}

TEST(CellTypeCommands, SelectParameterLooksUpTheJoinedNameOnce)
{
    AnalysisFixture f({QStringLiteral("CD4_PerCP"), QStringLiteral("FL2")});
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    const qint32 before = ct->GetAllCellTypeParameters()->GetChildCount();
    CDataTransfer first = RunCommand(ct, "SelectParameter", {QStringLiteral("CD4"), QStringLiteral("PerCP")});
    EP* profile = ReturnedProfile(first);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetStringProperty(EP::kLookupParamNameKey), QStringLiteral("CD4_PerCP"));
    EXPECT_EQ(ct->GetAllCellTypeParameters()->GetChildCount(), before + 1);

    CDataTransfer second = RunCommand(ct, "SelectParameter", {QStringLiteral("CD4_PerCP")});
    EXPECT_EQ(ReturnedProfile(second), profile);
    EXPECT_EQ(ct->GetAllCellTypeParameters()->GetChildCount(), before + 1);

    // A database entry's own name stands in for its lookup name.
    f.tree.database->FindOrCreateParameter(QStringLiteral("Side"), QStringLiteral("SSC"));
    EP* side = ReturnedProfile(RunCommand(ct, "SelectParameter", {QStringLiteral("Side")}));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetStringProperty(EP::kLookupParamNameKey), QStringLiteral("SSC"));
    EXPECT_EQ(ct->GetAllCellTypeParameters()->GetChildCount(), before + 2);
}

TEST(CellTypeCommands, FailuresLeaveTheirTexts)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    struct Case { const char* command; QVariantList arguments; QString message; };
    const Case cases[] = {
        {"SelectParameter", {}, "Wrong syntax. SelectParameter(<commonParamName>|<shortName>,<longName>);); e.g. "
                                "SelectParameter(\"DNA_DNA\""},
        {"SelectParameter", {QStringLiteral("Nope")}, "Nope: No such database parameter found."},
        {"SelectParameter", {QStringLiteral("Nope"), QStringLiteral("Long")}, "Nope_Long: No such database parameter found."},
        {"DeleteParameter", {}, "Wrong syntax. DeleteParameter(<paramName>);); e.g. DeleteParameter(\"CD38\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        CDataTransfer packet = RunCommand(ct, c.command, c.arguments);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(packet.m_errorMessage, c.message);
        EXPECT_EQ(ct->GetAllCellTypeParameters()->GetChildCount(), 0);
    }
    CT loose(nullptr, QStringLiteral("Loose"), QString());
    EXPECT_EQ(RunCommand(&loose, "FidelityAnalysis").m_errorCode, CDataTransfer::kCriticalError);
}

TEST(CellTypeCommands, DeleteParameterRemovesTheNamedProfileOnly)
{
    AnalysisFixture f;
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 1, {});
    AnalysisFixture::AddProfile(ct, QStringLiteral("FL2"), 1, {});
    RunCommand(ct, "DeleteParameter", {QStringLiteral("Other")});
    EXPECT_EQ(ProfileNames(ct), (QStringList{"FL1", "FL2"}));
    EXPECT_EQ(RunCommand(ct, "DeleteParameter", {QStringLiteral("FL1")}).m_errorCode, 0);
    EXPECT_EQ(ProfileNames(ct), (QStringList{"FL2"}));
}

TEST(CellTypeCommands, SelectAllParametersAddsTheMissingMeasurementsInDisplayOrder)
{
    struct Case { bool sort; QStringList profiles; };
    const Case cases[] = {
        {true, {"CD4", "cd8", "CD8", "CD38", "Xb"}},
        // Unsorted, the shared display name keeps the place of its first column.
        {false, {"CD38", "cd8", "Xb", "CD4", "CD8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        AnalysisFixture f({QStringLiteral("CD38"), QStringLiteral("cd8"), QStringLiteral("Xa"), QStringLiteral("CD4"),
                           QStringLiteral("CD8"), QStringLiteral("Xb")});
        // Two columns whose entries share one display name give one profile (the later column's).
        for (const char* name : {"Xa", "Xb"})
            f.tree.database->FindParameter(QString::fromLatin1(name))
                ->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Scatter"), CPropertyManager::kSilent);
        CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
        ct->SetBoolProperty(CT::kSortParameterNamesKey, c.sort, CPropertyManager::kSilent);
        EXPECT_EQ(RunCommand(ct, "SelectAllParameters").m_errorCode, 0);
        EXPECT_EQ(ProfileNames(ct), c.profiles);
        for (const CDumbObject* child : ct->GetAllCellTypeParameters()->GetChildren())
            EXPECT_EQ(child->GetStringProperty(EP::kLookupParamNameKey), child->GetName());

        // The column left out is still unassigned, so the next call adds it; then nothing is
        // missing any more.
        RunCommand(ct, "SelectAllParameters");
        EXPECT_EQ(ProfileNames(ct), c.profiles + QStringList{"Xa"});
        RunCommand(ct, "SelectAllParameters");
        EXPECT_EQ(ProfileNames(ct), c.profiles + QStringList{"Xa"});
    }
}

TEST(CellTypeCommands, RarePopulationsAreShownOnceButAnalysedEveryTime)
{
    AnalysisFixture f;
    f.Fill({{10.0f, 50.0f}, {30.0f, 50.0f}});
    CT* a = f.AddCellType(QStringLiteral("A"), 0);
    AnalysisFixture::AddProfile(a, QStringLiteral("FL1"), 1, {{10.0, 0.0}, {10.0, 100.0}});
    CT* b = f.AddCellType(QStringLiteral("B"), 0);
    AnalysisFixture::AddProfile(b, QStringLiteral("FL1"), 1, {{30.0, 0.0}, {30.0, 100.0}});
    for (CT* ct : {a, b})
        ct->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.02, CPropertyManager::kSilent);
    QStringList& delayed = f.tree.root->processor.delayed;

    const auto runOn = [&](CT* ct) {
        a->SetIntProperty(CT::kCellTypeTotalEventsKey, -1, CPropertyManager::kSilent);
        EXPECT_EQ(RunCommand(ct, "ShowRareCellTypePopulations").m_errorCode, 0);
        // The immediate analysis ran: the counts are fresh.
        EXPECT_GE(a->GetIntProperty(CT::kCellTypeTotalEventsKey), 0);
    };
    runOn(a);
    EXPECT_DOUBLE_EQ(a->GetDoubleProperty(CT::kExclusionProbabilityKey), 0.0);
    EXPECT_DOUBLE_EQ(b->GetDoubleProperty(CT::kExclusionProbabilityKey), 0.0);
    EXPECT_EQ(delayed, (QStringList{"AnalyzeData();"}));
    runOn(a);
    EXPECT_EQ(delayed.size(), 1);

    // Only another cell type changed: nothing is submitted.
    b->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.02, CPropertyManager::kSilent);
    runOn(a);
    EXPECT_DOUBLE_EQ(b->GetDoubleProperty(CT::kExclusionProbabilityKey), 0.0);
    EXPECT_EQ(delayed.size(), 1);
}

TEST(CellTypeCommands, CellTypeFileUsesAGivenPathAndAsksOnlyWithoutOne)
{
    AnalysisFixture f;
    QTemporaryDir folder;
    const QString given = folder.filePath(QStringLiteral("CD4.typ"));
    const QString chosen = folder.filePath(QStringLiteral("Chosen.typ"));
    CT* source = f.AddCellType(QStringLiteral("CD4"), 0);
    source->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Helper T"), CPropertyManager::kSilent);
    source->SetIntProperty(CT::kStateResolutionKey, 20, CPropertyManager::kSilent);
    AnalysisFixture::AddProfile(source, QStringLiteral("FL1"), 4, {{10, 0}, {10, 40}, {60, 60}, {60, 100}});

    RunCommand(source, "SaveCellType", {given});
    EXPECT_TRUE(f.prompts->Prompts().isEmpty());
    ASSERT_TRUE(QFileInfo::exists(given));

    CT* target = f.AddCellType(QStringLiteral("Target"), 0);
    RunCommand(target, "OpenCellType", {given});
    EXPECT_TRUE(f.prompts->Prompts().isEmpty());
    EXPECT_EQ(target->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Helper T"));
    EXPECT_EQ(target->GetIntProperty(CT::kStateResolutionKey), 20);
    ASSERT_EQ(ProfileNames(target), (QStringList{"FL1"}));
    const EP* profile = dynamic_cast<const EP*>(target->GetAllCellTypeParameters()->GetChildAt(0));
    ASSERT_EQ(profile->GetPointCount(), 4);
    EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(2)->GetParam()->GetCurrentValue(), 60.0);
    EXPECT_DOUBLE_EQ(profile->GetDefinitionPointAt(1)->GetState()->GetCurrentValue(), 40.0);

    // Without a path the dialog asks; its answer is used, a cancel changes nothing.
    f.prompts->Expect(Answer::Files({chosen}));
    RunCommand(source, "SaveCellType");
    ASSERT_EQ(f.prompts->Prompts().size(), 1);
    EXPECT_EQ(f.prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Files);
    EXPECT_EQ(f.prompts->Prompts()[0].fileMode, CPromptService::FileMode::Save);
    EXPECT_TRUE(QFileInfo::exists(chosen));

    target->SetIntProperty(CT::kStateResolutionKey, 1000, CPropertyManager::kSilent);
    f.prompts->Expect(Answer::Cancel());
    RunCommand(target, "OpenCellType", {QString()});
    EXPECT_EQ(f.prompts->Prompts().size(), 2);
    EXPECT_EQ(f.prompts->Prompts()[1].fileMode, CPromptService::FileMode::Open);
    EXPECT_EQ(target->GetIntProperty(CT::kStateResolutionKey), 1000);
    EXPECT_EQ(f.prompts->UnansweredReport(), QString());
}

TEST(CellTypeCommands, ResetOfAnEmptyProfileListRestoresTheExclusionProbability)
{
    AnalysisFixture f;
    f.Fill({{10.0f, 50.0f}});
    CT* ct = f.AddCellType(QStringLiteral("CD4"), 0);
    const double kept = ct->GetKeptExclusionProbability();
    ct->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.25, CPropertyManager::kSilent);
    CDataTransfer packet = RunCommand(ct, "ResetCellType");
    EXPECT_TRUE(packet.GetArg(CDataTransfer::ReturnName())->toBool());
    EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kExclusionProbabilityKey), kept);
}

// --- Initial values of the whole list -----------------------------------------------------------

namespace {

// Two cell types with two points each, every value started at a known initial value and moved
// away from it since; optionally a third whose profile list is gone.
struct InitialValueModel
{
    AnalysisFixture f;
    std::vector<CT*> cellTypes;
    std::map<CZV_Value*, std::pair<double, double>> values;  // initial, current before

    explicit InitialValueModel(bool brokenCellType)
    {
        for (const char* name : {"A", "B"}) {
            CT* ct = f.AddCellType(QString::fromLatin1(name), 0);
            cellTypes.push_back(ct);
            EP* profile = AnalysisFixture::AddProfile(ct, QStringLiteral("FL1"), 4, {{10, 0}, {60, 100}});
            QList<CZV_Value*> all;
            profile->CollectAllValues(all);
            for (CZV_Value* value : std::as_const(all)) {
                const double initial = value->GetCurrentValue();
                value->SetDoubleProperty(CZV_Value::kInitialValueKey, initial, CPropertyManager::kSilent);
                value->SetDoubleProperty(CZV_Value::kCurrentValueKey, initial + 5.0, CPropertyManager::kSilent);
                values[value] = {initial, initial + 5.0};
            }
            ct->SetDoubleProperty(CT::kExclusionProbabilityKey, 0.25, CPropertyManager::kSilent);
        }
        if (brokenCellType) {
            CT* broken = f.AddCellType(QStringLiteral("Broken"), 0);
            broken->DeleteChild(broken->GetAllCellTypeParameters(), false, false);
        }
        f.document->Flags().pointValueChanged = true;
    }
};

}  // namespace

TEST(CellTypeInitialValues, RestoreThenTakeBackLeavesEveryValueAsItWas)
{
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        InitialValueModel m(broken);
        CZV_AllCellTypes* list = m.f.document->GetAllCellTypes();
        EXPECT_EQ(list->RestoreInitialValues(true), !broken);
        EXPECT_FALSE(m.f.document->Flags().pointValueChanged);
        for (const auto& [value, v] : m.values)
            EXPECT_DOUBLE_EQ(value->GetCurrentValue(), v.first);
        for (CT* ct : m.cellTypes)
            EXPECT_DOUBLE_EQ(ct->GetDoubleProperty(CT::kExclusionProbabilityKey), ct->GetKeptExclusionProbability());

        m.f.document->Flags().pointValueChanged = true;
        EXPECT_EQ(list->RestoreInitialValues(false), !broken);
        EXPECT_FALSE(m.f.document->Flags().pointValueChanged);
        for (const auto& [value, v] : m.values)
            EXPECT_DOUBLE_EQ(value->GetCurrentValue(), v.second);
    }
}

TEST(CellTypeInitialValues, RestoringTwiceKeepsTheInitialValuesAside)
{
    InitialValueModel m(false);
    CZV_AllCellTypes* list = m.f.document->GetAllCellTypes();
    EXPECT_TRUE(list->RestoreInitialValues(true));
    EXPECT_TRUE(list->RestoreInitialValues(true));
    for (const auto& [value, v] : m.values) {
        EXPECT_DOUBLE_EQ(value->GetCurrentValue(), v.first);
        EXPECT_DOUBLE_EQ(value->GetPutAsideValue(), v.first);
    }
}
