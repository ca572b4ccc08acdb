// The expression profile: its keys, its children and their layout, the request its points send,
// copying from a database entry or another profile, archives and the conversion of older ones,
// and its link to its database entry.

#include "StateModel/Profiles/ProfileTree.h"

#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CLinearTransformParam.h"
#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

using namespace profiletest;
using EP = CZV_CellTypeParameter;

namespace {

// The tree with a local parameter database holding a linear entry "CD4" and a log entry "CD8".
struct TreeWithDatabase : ProfileTree
{
    CAllCommonParameters* database = new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString());
    CCommonParameter* linear = nullptr;
    CCommonParameter* logLike = nullptr;

    TreeWithDatabase()
    {
        model->AddChild(database);
        root.database = database;
        linear = database->FindOrCreateParameter(QStringLiteral("CD4"), QStringLiteral("CD4"));
        linear->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 0, CPropertyManager::kSilent);
        linear->SetDoubleProperty(CCommonParameter::kCVForLinearKey, 4.5, CPropertyManager::kSilent);
        linear->SetDoubleProperty(CCommonParameter::kSDForLogKey, 8, CPropertyManager::kSilent);
        linear->SetStringProperty(CCommonParameter::kAbbreviationKey, QString(), CPropertyManager::kSilent);
        logLike = database->FindOrCreateParameter(QStringLiteral("CD8"), QStringLiteral("CD8"));
        logLike->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);
        logLike->SetDoubleProperty(CCommonParameter::kSDForLogKey, 6, CPropertyManager::kSilent);
    }
};

}  // namespace

TEST(ExpressionProfile, EveryKeyHasItsTypeAndDefault)
{
    struct Row { const char* key; qint32 type; QVariant value; };
    const Row rows[] = {
        {"AnalyzedProblemEP", 0, QString()}, {"AssociatedParameter", 1, -1}, {"AutoSmoothing", 2, false},
        {"AverageObsCV", 5, 0.0}, {"AverageObsSD", 5, 0.0}, {"BestFitResponseVariable", 5, 0.0},
        {"Branched", 2, false}, {"CVMode", 17, 0}, {"DebugFitting", 2, false},
        {"DefinitionPointInformation", 2, true}, {"DisableParameterOverride", 2, false},
        {"EnableParameter", 2, true}, {"EstimatePoints", 0, QStringLiteral("EstimatePoints")},
        {"EstimationForSD", 2, true}, {"EstimationRange", 5, 20.0}, {"Factor1", 5, 7.5},
        {"FitDifferenceDistance", 5, 2.0}, {"FitProjection", 2, false}, {"HasValidStats", 2, false},
        {"IncludeForAutoStaging", 2, true}, {"InverseProfile", 17, 0}, {"LineSpreadValue", 5, 5.0},
        {"LockFit", 2, false}, {"LogLike", 2, true}, {"LookupParamName", 0, QString()}, {"MatchStatus", 2, true},
        {"MaxParamResolution", 1, 120}, {"MaxProfileType", 17, 0}, {"MaximumTransition", 5, 0.0},
        {"MeanDifferenceRatio", 5, 0.4}, {"MinPeakDeflectionThreshold", 5, 3.0},
        {"MinPeakHeightThreshold", 5, 20.0}, {"MinStatePeakHeightThreshold", 5, 0.5},
        {"MinimumObsLineSpread", 5, 3.0}, {"NegativeNumberOffset", 1, 0}, {"NumberOfResponders", 1, 0},
        {"OpenParameter", 0, QStringLiteral("Open")}, {"ParameterAbbreviation", 0, QString()},
        {"ParameterColor", 10, 0xFF000000u}, {"ParameterExportPath", 11, QString()},
        {"ParameterHighFraction", 5, 0.975}, {"ParameterIndex", 1, -1}, {"ParameterInterpolate", 2, true},
        {"ParameterLockTransform", 2, false}, {"ParameterLowFraction", 5, 0.025},
        {"ParameterNormalRange", 5, 3.0}, {"ParameterPauseAndContinue", 2, false},
        {"ParameterPauseSeconds", 1, 5}, {"ParameterPhenotype", 0, QString()}, {"ParameterSelected", 2, false},
        {"ParameterUtilityActions", 17, 0}, {"PercentNegativeThreshold", 1, 1}, {"PredictedPeak", 1, 0},
        {"ProfileType", 17, 0}, {"Required", 2, false}, {"SaveParameter", 0, QStringLiteral("Save")},
        {"SmoothingBandWidth", 1, 7}, {"SteeperSideFit", 17, 0}, {"TotalPercentResponders", 5, 100.0},
        {"TransitionPoints", 2, false}, {"TryNewPeakCode", 2, false}, {"UseForClassifying", 2, true},
        {"UseForEnriching", 2, false}, {"VarianceSource", 17, 0}, {"WeightSmoothing", 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const CPropertyRegisterItem* d =
            CPropertyManager::FindPropertyDescriptor(CPropertyManager::KeyNameToId(QString::fromLatin1(row.key)));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->typeCode, row.type);
        if (row.type == 5)
            EXPECT_DOUBLE_EQ(d->defaultValue.toDouble(), row.value.toDouble());
        else if (row.type == 10)
            EXPECT_EQ(d->defaultValue.toUInt(), row.value.toUInt());
        else
            EXPECT_EQ(d->defaultValue.toString(), row.value.toString());
    }
    const EP loose;
    EXPECT_EQ(loose.GetStringProperty(CSmartObject::kBinaryExtensionKey), QStringLiteral("par"));
    EXPECT_EQ(loose.GetIntProperty(CSmartObject::kFileFormatKey), 1);
    EXPECT_EQ(loose.GetClassVersion(), 2);
}

TEST(ExpressionProfile, AddedProfileHasItsFiveChildrenAndTheStateDataLayout)
{
    ProfileTree tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    cellType->SetIntProperty(CZV_CellType::kStateResolutionKey, 20, CPropertyManager::kSilent);
    EP* profile = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
    ASSERT_EQ(profile->GetChildCount(), 5);
    const QStringList names = {"AllDefPts", "TransformName", "New TransformName", "Param Distributions",
                               "All Parameter Conditions"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(profile->GetChildAt(i)->GetName(), names[i]);
    EXPECT_NE(dynamic_cast<CZV_AllDefinitionPoints*>(profile->GetChildAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<CLinearTransformParam*>(profile->GetChildAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<CAllParameterConditions*>(profile->GetChildAt(4)), nullptr);
    EXPECT_EQ(profile->GetAllDefinitionPoints()->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("All_Def_Pts"));

    CSmartTransform* transform = profile->GetTransform();
    ASSERT_NE(transform, nullptr);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey), 0);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kLowLinearRangeKey), 0);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), 10000);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 100);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 10000);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), 100);

    CRowColumn* table = profile->GetParamDistributions();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 20);
    ASSERT_EQ(table->GetChildCount(), 3);
    const struct { CRCGroup* group; const char* name; qint32 columns; qint32 index; } groups[] = {
        {profile->GetSmoothParamSurface(), "Smooth Param Surface", 100, profile->GetSmoothSurfaceColumn()},
        {profile->GetIntegerStateData(), "Integer-based State Data", 7, profile->GetIntegerStateDataColumn()},
        {profile->GetDoubleStateData(), "Double-based State Data", 24, profile->GetDoubleStateDataColumn()},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(groups[i].name);
        ASSERT_NE(groups[i].group, nullptr);
        EXPECT_EQ(groups[i].group->GetName(), QString::fromLatin1(groups[i].name));
        EXPECT_EQ(groups[i].group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), groups[i].columns);
        EXPECT_EQ(groups[i].index, i);
    }
    EXPECT_EQ(profile->GetIntegerStateData()->GetIntProperty(CRCGroup::kGroupTypeKey), 1);
    EXPECT_EQ(profile->GetDoubleStateData()->GetIntProperty(CRCGroup::kGroupTypeKey), 7);
    quint8*** rows = profile->LockDistributions();
    ASSERT_NE(rows, nullptr);
    reinterpret_cast<double*>(rows[19][profile->GetDoubleStateDataColumn()])[23] = 2.5;
    profile->UnlockDistributions();
    EXPECT_EQ(table->GetLockCount(), 0);

    EXPECT_FALSE(profile->HasProfile());
    ProfileTree::AddPoint(profile, QStringLiteral("A"), 1, 0);
    EXPECT_FALSE(profile->HasProfile());
    ProfileTree::AddPoint(profile, QStringLiteral("B"), 1, 100);
    EXPECT_TRUE(profile->HasProfile());
    EXPECT_EQ(profile->GetPointCount(), 2);
    EXPECT_EQ(profile->GetDefinitionPointAt(2), nullptr);
}

TEST(ExpressionProfile, APointsRequestIsAnsweredByTheNearestProfile)
{
    ProfileTree tree;
    EP* outer = tree.ProfileWithPoints(1);
    // A profile kept inside another one (as a stored template would be) answers for its own points.
    auto* inner = new EP(QStringLiteral("Inner"), QString());
    ASSERT_NE(outer->AddChild(inner), nullptr);
    auto* point = new CZV_ParameterDefinitionPoint(QStringLiteral("Q"), 1, 2);
    inner->GetAllDefinitionPoints()->AddChild(point);
    CDataTransfer packet;
    ASSERT_TRUE(point->SendRequest(EP::s_commandBase, &packet));
    const QVariant* answer = packet.GetArg(QStringLiteral("CellTypeParameter"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->toULongLong(), ObjectAddress(inner));
    EXPECT_EQ(point->GetProfile(), inner);
    EXPECT_EQ(outer->GetDefinitionPointAt(0)->GetProfile(), outer);
}

TEST(ExpressionProfile, CopiedFromADatabaseEntryTakesItsMeasurement)
{
    TreeWithDatabase tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    EP* profile = ProfileTree::AddProfile(cellType, QStringLiteral("Param"));
    profile->SetBoolProperty(EP::kHasValidStatsKey, true, CPropertyManager::kSilent);
    tree.linear->SetUIntProperty(CCommonParameter::kCPColorKey, 0xFF112233u, CPropertyManager::kSilent);
    tree.linear->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 helper"), CPropertyManager::kSilent);
    profile->CopyFrom(tree.linear);
    EXPECT_EQ(profile->GetName(), QStringLiteral("CD4"));
    EXPECT_EQ(cellType->GetAllCellTypeParameters()->FindParameter(QStringLiteral("CD4")), profile);
    EXPECT_EQ(profile->GetStringProperty(EP::kLookupParamNameKey), QStringLiteral("CD4"));
    EXPECT_EQ(profile->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4 helper"));
    EXPECT_EQ(profile->GetUIntProperty(EP::kParameterColorKey), 0xFF112233u);
    EXPECT_FALSE(profile->GetBoolProperty(EP::kLogLikeKey));
    EXPECT_DOUBLE_EQ(profile->GetDoubleProperty(EP::kLineSpreadValueKey), 4.5);
    EXPECT_FALSE(profile->GetBoolProperty(EP::kHasValidStatsKey));

    EP* other = ProfileTree::AddProfile(cellType, QStringLiteral("Other"));
    other->CopyFrom(tree.logLike);
    EXPECT_TRUE(other->GetBoolProperty(EP::kLogLikeKey));
    EXPECT_DOUBLE_EQ(other->GetDoubleProperty(EP::kLineSpreadValueKey), 6);

    // Copying another profile also forgets its statistics.
    other->SetBoolProperty(EP::kHasValidStatsKey, true, CPropertyManager::kSilent);
    EP copy;
    copy.CopyFrom(other);
    EXPECT_FALSE(copy.GetBoolProperty(EP::kHasValidStatsKey));
    EXPECT_EQ(copy.GetStringProperty(EP::kLookupParamNameKey), QStringLiteral("CD8"));
}

TEST(ExpressionProfile, FindsItsDatabaseEntryAndWarnsOnlyWhenAsked)
{
    TreeWithDatabase tree;
    CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
    EP* profile = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
    profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    CScriptedPromptGuard prompts;
    EXPECT_EQ(profile->FindDatabaseParameter(true), tree.linear);
    profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD99"), CPropertyManager::kSilent);
    EXPECT_EQ(profile->FindDatabaseParameter(false), nullptr);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
    EXPECT_EQ(profile->FindDatabaseParameter(true), nullptr);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Parameter Database Warning"));
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("No matching database parameter found: CD4"));
}

TEST(ExpressionProfile, AbbreviationFallsBackToTheDatabaseEntry)
{
    TreeWithDatabase tree;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD8"));
    profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD8"), CPropertyManager::kSilent);
    tree.logLike->SetStringProperty(CCommonParameter::kAbbreviationKey, QStringLiteral("C8"), CPropertyManager::kSilent);
    EXPECT_EQ(profile->GetAbbreviation(), QStringLiteral("C8"));
    profile->SetStringProperty(EP::kParameterAbbreviationKey, QStringLiteral("Mine"), CPropertyManager::kSilent);
    EXPECT_EQ(profile->GetAbbreviation(), QStringLiteral("Mine"));

    // An entry without abbreviation is asked to make one.
    profile->SetStringProperty(EP::kParameterAbbreviationKey, QString(), CPropertyManager::kSilent);
    tree.logLike->SetStringProperty(CCommonParameter::kAbbreviationKey, QString(), CPropertyManager::kSilent);
    EXPECT_FALSE(profile->GetAbbreviation().isEmpty());
    EXPECT_EQ(profile->GetAbbreviation(), tree.logLike->GetStringProperty(CCommonParameter::kAbbreviationKey));
}

TEST(ExpressionProfile, AddedForADatabaseEntryTakesItsDisplayTransform)
{
    TreeWithDatabase tree;
    tree.logLike->GetNewLinearTransform()->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144,
                                                             CPropertyManager::kSilent);
    auto* profile = new EP(QStringLiteral("CD8"), QString());
    profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD8"), CPropertyManager::kSilent);
    tree.AddCellType(QStringLiteral("CT"))->GetAllCellTypeParameters()->AddChild(profile);
    EXPECT_EQ(profile->GetTransform()->GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_DOUBLE_EQ(profile->GetTransform()->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 262144);
}

TEST(ExpressionProfile, ArchivesKeepThePointsAndRepairWhatOlderOnesLack)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        ProfileTree tree;
        EP* source = tree.ProfileWithPoints(3);
        source->SetDoubleProperty(EP::kLineSpreadValueKey, 11, CPropertyManager::kSilent);
        source->GetDefinitionPointAt(2)->GetParam()->ConstrainValue(123, true);
        source->SetStringProperty(EP::kLookupParamNameKey, QString(), CPropertyManager::kSilent);
        source->SetIntProperty(EP::kProfileTypeKey, 10, CPropertyManager::kSilent);
        source->SetIntProperty(CSmartObject::kFileFormatKey, 0, CPropertyManager::kSilent);

        CZV_CellType* other = tree.AddCellType(QStringLiteral("Other"));
        EP* target = ProfileTree::AddProfile(other, QStringLiteral("CD4"));
        for (const char* name : {"X0", "X1", "X2", "X3"})
            ProfileTree::AddPoint(target, QString::fromLatin1(name), 5, 5);
        ASSERT_EQ(archivetest::RoundTrip(source, target, format), 0);

        ASSERT_EQ(target->GetPointCount(), 3);
        EXPECT_EQ(target->GetDefinitionPointAt(0)->GetName(), QStringLiteral("P0"));
        EXPECT_DOUBLE_EQ(target->GetDefinitionPointAt(2)->GetParam()->GetCurrentValue(), 123);
        EXPECT_DOUBLE_EQ(target->GetDoubleProperty(EP::kLineSpreadValueKey), 11);
        EXPECT_EQ(target->GetStringProperty(EP::kLookupParamNameKey), QStringLiteral("CD4"));
        EXPECT_FALSE(target->GetBoolProperty(EP::kParameterInterpolateKey));
        EXPECT_EQ(target->GetIntProperty(CSmartObject::kFileFormatKey), 1);
        EXPECT_EQ(target->GetIntegerStateData()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 7);
        EXPECT_EQ(target->GetDoubleStateData()->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), 24);
        EXPECT_EQ(target->GetChildCount(), 5);
    }
}

TEST(ExpressionProfile, ALoadedNameThatDiffersFromTheLookupNameAsksForARepair)
{
    ProfileTree tree;
    EP* source = tree.ProfileWithPoints(2);
    source->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("FL1-A_CD4"), CPropertyManager::kSilent);
    EP* target = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("Other")), QStringLiteral("CD4"));
    ASSERT_EQ(archivetest::RoundTrip(source, target, CArchive::kBinary), 0);
    EXPECT_EQ(tree.model->nameRepairMarks, 1);
    target->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    ASSERT_EQ(archivetest::RoundTrip(target, target, CArchive::kBinary), 0);
    EXPECT_EQ(tree.model->nameRepairMarks, 1);
}

TEST(ExpressionProfile, OlderProfilesMoveTheirTransformSettingsIntoTheDisplayTransform)
{
    ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(2);
    auto* old = dynamic_cast<CLinearTransformParam*>(profile->GetChild(QStringLiteral("TransformName")));
    ASSERT_NE(old, nullptr);
    old->SetIntProperty(CSmartTransform::kTransformTypeKey, 1, CPropertyManager::kSilent);
    old->SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 5000, CPropertyManager::kSilent);
    profile->SetIntProperty(EP::kFindBCoefModeKey, 1, CPropertyManager::kSilent);
    profile->SetIntProperty(EP::kFindMinLinearRangeModeKey, 2, CPropertyManager::kSilent);
    CSmartTransform* transform = profile->GetTransform();
    transform->SetBoolProperty(CSmartTransform::kAutoBKey, false, CPropertyManager::kSilent);
    transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, 0, CPropertyManager::kSilent);

    profile->ConvertFromVersion(0);
    EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kTransformTypeKey), 1);
    EXPECT_DOUBLE_EQ(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 5000);
    EXPECT_TRUE(transform->GetBoolProperty(CSmartTransform::kAutoBKey));
    EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kMinLinearOptionKey), 1);
    EXPECT_FALSE(profile->HasProperty(EP::kFindBCoefModeKey));
    EXPECT_FALSE(profile->HasProperty(EP::kFindMinLinearRangeModeKey));
    EXPECT_EQ(transform->GetName(), QStringLiteral("New TransformName"));

    // Version 1: the keys go, a mode of 0 leaves the option and turns B off.
    profile->SetIntProperty(EP::kFindBCoefModeKey, 0, CPropertyManager::kSilent);
    profile->SetIntProperty(EP::kFindMinLinearRangeModeKey, 0, CPropertyManager::kSilent);
    transform->SetIntProperty(CSmartTransform::kMinLinearOptionKey, 2, CPropertyManager::kSilent);
    profile->ConvertFromVersion(1);
    EXPECT_FALSE(transform->GetBoolProperty(CSmartTransform::kAutoBKey));
    EXPECT_EQ(transform->GetIntProperty(CSmartTransform::kMinLinearOptionKey), 2);
    EXPECT_FALSE(profile->HasProperty(EP::kFindMinLinearRangeModeKey));

    // The current version converts nothing.
    profile->SetIntProperty(EP::kFindBCoefModeKey, 1, CPropertyManager::kSilent);
    profile->ConvertFromVersion(2);
    EXPECT_TRUE(profile->HasProperty(EP::kFindBCoefModeKey));
}

TEST(ExpressionProfile, WithoutGraphTheGraphCommandAnswersNull)
{
    ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(2);
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ReturnName(), qulonglong(99));
    profile->DoGetParameterGraph(&packet);
    ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toULongLong(), 0u);
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
}

TEST(ExpressionProfile, APointsChangedEstimateStopsAtItsProfile)
{
    ProfileTree tree;
    EP* profile = tree.ProfileWithPoints(2);
    CZV_Value* sd = profile->GetDefinitionPointAt(0)->GetSD();
    sd->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 3, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(tree.model->estimateMessages, 0);
    // A value outside any profile sends it on up.
    CZV_Value* loose = AddValue(tree.model, QStringLiteral("Loose"), 1);
    loose->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, 2, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(tree.model->estimateMessages, 1);
}

namespace {

// A stand-in for the profile graph: an object with a name that the profile may rename.
class CTestGraph : public QObject, public CDumbObject
{
public:
    CTestGraph() : CDumbObject(QStringLiteral("OldGraphName"), QString()) {}
};

}  // namespace

TEST(ExpressionProfile, SavingCopiesTheEntrysConditionsAndNamesTheGraphAfterTheProfile)
{
    TreeWithDatabase tree;
    EP* profile = ProfileTree::AddProfile(tree.AddCellType(QStringLiteral("CT")), QStringLiteral("CD4"));
    profile->SetStringProperty(EP::kLookupParamNameKey, QStringLiteral("CD4"), CPropertyManager::kSilent);
    ASSERT_EQ(profile->GetAllParameterConditions()->GetChildCount(), 0);
    CTestGraph graph;
    profile->SetGraph(&graph);
    CDataTransfer packet;
    profile->DoGetParameterGraph(&packet);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toULongLong(), ObjectAddress(&graph));

    EXPECT_FALSE(archivetest::SaveBytes(profile).isEmpty());
    EXPECT_EQ(profile->GetAllParameterConditions()->GetChildCount(),
              tree.linear->GetConditions()->GetChildCount());
    EXPECT_GT(profile->GetAllParameterConditions()->GetChildCount(), 0);
    EXPECT_EQ(graph.GetName(), QStringLiteral("CD4"));
    profile->SetGraph(nullptr);
}
