// What an expression profile gives the property editors: its key descriptors, the rows of its
// property sheet, the profile-type choices, the key that is never stored, the common-properties
// dialog without a graph, and the two services of its points (parent list, level deletion).

#include "StateModel/Profiles/ProfileTree.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyChoiceList.h"
#include "SmartSystem/CPropertyCreateEditor.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>

#include <gtest/gtest.h>

#include <optional>

using namespace profiletest;
using EP = CZV_CellTypeParameter;

namespace {

struct Range
{
    double bottom;
    double top;
    int decimals;  // -1: an integer range
};

struct DescriptorCase
{
    qint32 key;
    const char* caption;
    bool marked;
    std::optional<Range> range = std::nullopt;
    int shownDecimals = -1;  // decimals of the value's text; -1: no fixed decimals
};

void PrintTo(const DescriptorCase& c, std::ostream* out)
{
    *out << c.caption;
}

const DescriptorCase kDescriptors[] = {
    {EP::kProfileTypeKey, "Expression Profile", true},
    {EP::kMaxProfileTypeKey, "Maximum Profile", true},
    {EP::kEnableParameterKey, "Live", true},
    {EP::kDisableParameterOverrideKey, "Disable Profile", true},
    {EP::kParameterPhenotypeKey, "Phenotype", false},
    {EP::kMatchStatusKey, "Expression Profile On", true},
    {EP::kLockFitKey, "Lock Profile Type", false},
    {EP::kParameterLockTransformKey, "Lock Transform", false},
    {EP::kLogLikeKey, "Log-like Status", true},
    {EP::kCVModeKey, "Linespread Mode", false},
    {EP::kVarianceSourceKey, "Variance Source", true},
    {EP::kLineSpreadValueKey, "SD", true, Range{0.01, 50, 2}, 2},
    {EP::kParameterColorKey, "Color", true},
    {EP::kOpenParameterKey, "Open Profile...", false},
    {EP::kSaveParameterKey, "Save Profile...", false},
    {EP::kFactor1Key, "Cell Tracking Intensity Shift", true, Range{0.1, 100, 2}},
    {EP::kEstimationRangeKey, "Estimation Range", false, Range{0, 100, 2}},
    {EP::kParameterUtilityActionsKey, "Rarely Used Actions", true},
    {EP::kTransitionPointsKey, "Allow Transitions", false},
    {EP::kParameterInterpolateKey, "Allow Interpolation", false},
    {EP::kParameterIndexKey, "Measurement Index", true},
    {EP::kAssociatedParameterKey, "Listmode Parameter", true},
    {EP::kAverageObsCVKey, "Average Obs %CV", true},
    {EP::kAverageObsSDKey, "Average Obs SD", true},
    {EP::kMinimumObsLineSpreadKey, "Min Observed Line-spread", true},
    {EP::kParameterAbbreviationKey, "Measurement", true},
    {EP::kParameterPauseAndContinueKey, "Pause and Continue", false},
    {EP::kParameterPauseSecondsKey, "Paused Delay", false, Range{-1, 60, -1}},
    {EP::kUseForEnrichingKey, "Use for Enriching", true},
    {EP::kUseForClassifyingKey, "Use for Classifying", true},
    {EP::kDefinitionPointInformationKey, "Store Definition Points", false},
    {EP::kParameterLowFractionKey, "Low Fraction", true, Range{0, 1, 3}, 3},
    {EP::kParameterHighFractionKey, "High Fraction", true, Range{0, 1, 3}, 3},
    {EP::kNegativeNumberOffsetKey, "Negative Number Offset", false},
    {EP::kMaxParamResolutionKey, "Maximum Expression Profile Resolution", false},
    {EP::kAutoSmoothingKey, "Auto Smoothing", true},
    {EP::kWeightSmoothingKey, "Weight Smoothing", true},
    {EP::kTryNewPeakCodeKey, "New Peak Finding Strategy", true},
    {EP::kSmoothingBandWidthKey, "Smoothing", true, Range{3, 15, -1}},
    {EP::kPercentNegativeThresholdKey, "Merge Peaks Below", true, Range{0, 30, -1}},
    {EP::kMeanDifferenceRatioKey, "Peak Separation", true, Range{0.1, 1, 2}},
    {EP::kFitDifferenceDistanceKey, "Fit Distance", true, Range{1, 4, 2}},
    {EP::kSteeperSideFitKey, "Peak Fitting Method", true},
    {EP::kMinPeakHeightThresholdKey, "Minimum Peak Height", true, Range{0.01, 1000, 2}, 2},
    {EP::kMinStatePeakHeightThresholdKey, "Minimum State Peak Height", true, Range{0.01, 1000, 2}, 2},
    {EP::kMinPeakDeflectionThresholdKey, "Peak Deflection Threshold", true, Range{0.1, 50, 2}, 2},
    {EP::kBestFitResponseVariableKey, "Best Fit Response Variable", true},
    {EP::kTotalPercentRespondersKey, "Total Percent Responders", true},
    {EP::kNumberOfRespondersKey, "Number of Responders", true},
    {EP::kBranchedKey, "Branched", true},
    {EP::kPredictedPeakKey, "PredictedPeak", false},
    {EP::kIncludeForAutoStagingKey, "Include For Auto Staging", false},
    {EP::kMaximumTransitionKey, "Maximum Transition", true, Range{-1, 80, 2}, 2},
    {EP::kEstimationForSDKey, "Estimation For SD", false},
    {EP::kParameterNormalRangeKey, "Normal Range", true, Range{1, 5, 2}},
    {EP::kInverseProfileKey, "Distribution", true},
    {EP::kDebugFittingKey, "Debug Fitting - INTERNAL", false},
    {EP::kFitProjectionKey, "Fit Projection", false},
    {EP::kRequiredKey, "Required", true},
};

CPropertyRegisterItem* Descriptor(qint32 key)
{
    return CPropertyManager::FindPropertyDescriptor(key);
}

QStringList ChoiceTexts(qint32 key)
{
    const auto* choices = dynamic_cast<const CPropertyChoiceList*>(Descriptor(key)->GetEditor());
    return choices ? choices->GetItems(nullptr) : QStringList();
}

QList<qint32> ChoiceValues(qint32 key)
{
    const auto* choices = dynamic_cast<const CPropertyChoiceList*>(Descriptor(key)->GetEditor());
    return choices ? choices->GetItemValues() : QList<qint32>();
}

}  // namespace

class ProfileDescriptors : public testing::TestWithParam<DescriptorCase>
{
protected:
    // Descriptors are described at the first construction of a profile.
    static void SetUpTestSuite() { EP profile(QStringLiteral("First"), QString()); }
};

TEST_P(ProfileDescriptors, CaptionMarkRangeAndText)
{
    const DescriptorCase& c = GetParam();
    CPropertyRegisterItem* descriptor = Descriptor(c.key);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->alias, QString::fromLatin1(c.caption));
    EXPECT_FALSE(descriptor->prompt.isEmpty());
    EXPECT_EQ(descriptor->notifyChanges, c.marked);
    if (c.range) {
        if (c.range->decimals < 0) {
            const auto* validator = dynamic_cast<const QIntValidator*>(descriptor->GetValidator());
            ASSERT_NE(validator, nullptr);
            EXPECT_EQ(validator->bottom(), int(c.range->bottom));
            EXPECT_EQ(validator->top(), int(c.range->top));
        } else {
            const auto* validator = dynamic_cast<const QDoubleValidator*>(descriptor->GetValidator());
            ASSERT_NE(validator, nullptr);
            EXPECT_DOUBLE_EQ(validator->bottom(), c.range->bottom);
            EXPECT_DOUBLE_EQ(validator->top(), c.range->top);
            EXPECT_EQ(validator->decimals(), c.range->decimals);
        }
    }
    if (c.shownDecimals >= 0) {
        const CPropertyTextConversion* conversion = descriptor->GetTextConversion();
        ASSERT_NE(conversion, nullptr);
        EXPECT_EQ(conversion->EffectiveDecimals(), c.shownDecimals);
    }
    // Branched alone is derived from the points and never stored.
    EXPECT_EQ(descriptor->notStored, c.key == EP::kBranchedKey);
}

INSTANTIATE_TEST_SUITE_P(ExpressionProfile, ProfileDescriptors, testing::ValuesIn(kDescriptors),
                         [](const testing::TestParamInfo<DescriptorCase>& info) {
                             QString name = QString::fromLatin1(info.param.caption);
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return name.toStdString();
                         });

TEST(ProfileEditor, PromptsKeepTheirOwnWording)
{
    EP profile(QStringLiteral("P"), QString());
    EXPECT_EQ(Descriptor(EP::kParameterPauseSecondsKey)->prompt,
              QStringLiteral("Numer of seconds to pause in auto analysis (-1=no timer)."));
    EXPECT_EQ(Descriptor(EP::kBestFitResponseVariableKey)->prompt,
              QStringLiteral("Best fit response variable.  Used by Estimate SD's And Y's. "));
    EXPECT_EQ(Descriptor(EP::kMeanDifferenceRatioKey)->prompt,
              QStringLiteral("If the peak separation {abs(mean1-mean2)/(sd1+sd2)} is greater, the peaks are different."));
    // ParameterSelected is shown nowhere but reports its changes.
    EXPECT_TRUE(Descriptor(EP::kParameterSelectedKey)->notifyChanges);
}

TEST(ProfileEditor, ChoiceListsAreBuiltOnceWithTheirValues)
{
    EP first(QStringLiteral("A"), QString());
    EP second(QStringLiteral("B"), QString());
    const QStringList types{"None", "Constant", "StepUp", "StepDown", "ThreeLevels", "NLevels"};
    const QList<qint32> typeValues{0, 1, 4, 5, 6, 31};
    // The maximum profile offers the same types and stores the same type values, which the
    // automatic type choice reads.
    for (const qint32 key : {EP::kProfileTypeKey, EP::kMaxProfileTypeKey}) {
        EXPECT_EQ(ChoiceTexts(key), types);
        EXPECT_EQ(ChoiceValues(key), typeValues);
    }
    EXPECT_EQ(ChoiceTexts(EP::kCVModeKey), (QStringList{"Constant SD", "Constant CV"}));
    EXPECT_EQ(ChoiceTexts(EP::kVarianceSourceKey),
              (QStringList{"Estimated Line-spread", "Observed Line-spread", "Manual Point Entry", "Observed SDs"}));
    EXPECT_EQ(ChoiceTexts(EP::kSteeperSideFitKey),
              (QStringList{"Both Sides", "Steeper Side", "Dimmer Side", "Brighter Side"}));
    EXPECT_EQ(ChoiceTexts(EP::kInverseProfileKey), (QStringList{"Normal", "Inverse Normal", "Inverse Low Pass",
                                                                "Low Pass", "High Pass", "Inverse High Pass"}));
    const QStringList actions = ChoiceTexts(EP::kParameterUtilityActionsKey);
    ASSERT_EQ(actions.size(), 12);
    EXPECT_EQ(actions.front(), QStringLiteral("Click to see actions"));
    EXPECT_EQ(actions[5], QStringLiteral("Export model point values"));
    EXPECT_EQ(actions.back(), QStringLiteral("Stack Control Points..."));
    EXPECT_EQ(ChoiceValues(EP::kParameterUtilityActionsKey).back(), 11);
}

TEST(ProfileEditor, ChoosingATypeByNameStoresItsTypeValue)
{
    EP profile(QStringLiteral("P"), QString());
    struct Choice
    {
        qint32 key;
        const char* text;
        qint32 stored;
    };
    const Choice choices[] = {
        {EP::kProfileTypeKey, "NLevels", 31},   {EP::kProfileTypeKey, "StepUp", 4},
        {EP::kProfileTypeKey, "ThreeLevels", 6}, {EP::kMaxProfileTypeKey, "NLevels", 31},
        {EP::kMaxProfileTypeKey, "StepDown", 5}, {EP::kMaxProfileTypeKey, "None", 0},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.text);
        QVariant value(qint32(-7));
        profile.ParsePropertyValue(c.key, QString::fromLatin1(c.text), QMetaType::Int, value, true);
        EXPECT_EQ(value.toInt(), c.stored);
        EXPECT_EQ(profile.FormatPropertyValue(c.key, c.stored, true), QString::fromLatin1(c.text));
    }
}

TEST(ProfileEditor, PropertySheetRowsInOrder)
{
    EP profile(QStringLiteral("P"), QString());
    const qint32 expected[] = {
        EP::kParameterAbbreviationKey, EP::kParameterPhenotypeKey, EP::kProfileTypeKey, EP::kInverseProfileKey,
        EP::kDisableParameterOverrideKey, EP::kUseForClassifyingKey, EP::kUseForEnrichingKey, EP::kRequiredKey,
        EP::kEstimationRangeKey, EP::kParameterNormalRangeKey, EP::kMaximumTransitionKey, EP::kFitProjectionKey,
        EP::kParameterExportPathKey, EP::kParameterColorKey, 0, EP::kSteeperSideFitKey, EP::kAutoSmoothingKey,
        EP::kSmoothingBandWidthKey, EP::kMinPeakHeightThresholdKey, EP::kMinStatePeakHeightThresholdKey,
        EP::kMinPeakDeflectionThresholdKey, EP::kPercentNegativeThresholdKey, EP::kMeanDifferenceRatioKey,
        EP::kFitDifferenceDistanceKey,
    };
    const QList<CEditPropertyItem*>& items = profile.GetPropertyItems();
    ASSERT_EQ(items.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const CEditPropertyItem* item = items[i];
        if (expected[i] == 0) {
            EXPECT_EQ(item->kind, CEditPropertyItem::HeadingRow);
            EXPECT_EQ(item->headerText.trimmed(), QStringLiteral("Peak Detection"));
            continue;
        }
        EXPECT_EQ(item->propertyId, expected[i]);
        EXPECT_EQ(item->owner, nullptr);
        // The export folder is kept in the settings but not listed.
        const bool exportPath = expected[i] == EP::kParameterExportPathKey;
        EXPECT_EQ(item->lockState, exportPath ? CEditPropertyItem::Hidden : CEditPropertyItem::Unlocked);
        EXPECT_EQ(item->remembered, exportPath);
    }

    // The rows are laid out again, not added to, when asked once more.
    profile.DefineEditProperties();
    EXPECT_EQ(profile.GetPropertyItems().size(), qsizetype(std::size(expected)));
}

TEST(ProfileEditor, BranchedIsLeftOutOfSavedDocumentsAndCopies)
{
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(2);
    profile->SetBoolProperty(EP::kBranchedKey, true, CPropertyManager::kSilent);
    profile->SetBoolProperty(EP::kFitProjectionKey, true, CPropertyManager::kSilent);
    for (const int format : {int(CArchive::kBinary), int(CArchive::kXml)}) {
        SCOPED_TRACE(format);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("profile.par"));
        ASSERT_EQ(archivetest::SaveFile(profile, path, format), 0);
        const QByteArray bytes = archivetest::ReadAll(path);
        if (format == CArchive::kXml) {
            EXPECT_FALSE(bytes.contains("Branched"));
            EXPECT_TRUE(bytes.contains("FitProjection"));
        }
        EP read(QStringLiteral("CD4"), QString());
        ASSERT_EQ(archivetest::LoadFile(&read, path, format), 0);
        EXPECT_TRUE(read.GetBoolProperty(EP::kFitProjectionKey));
        EXPECT_FALSE(read.HasProperty(EP::kBranchedKey));
    }
    // A copy keeps its own value.
    EP copy(QStringLiteral("Copy"), QString());
    copy.CopyPropertiesFrom(profile);
    EXPECT_FALSE(copy.HasProperty(EP::kBranchedKey));
    EXPECT_TRUE(copy.GetBoolProperty(EP::kFitProjectionKey));
}

TEST(ProfileEditor, CommonPropertiesWithoutAGraphTakeOnlyTheName)
{
    CScriptedPromptGuard prompts;
    ProfileTree tree;
    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(2);
    profile->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4 PE"), CPropertyManager::kSilent);
    profile->SetIntProperty(EP::kProfileTypeKey, 1, CPropertyManager::kSilent);
    profile->EditCommonProperties();
    const CDumbObject* holder = profile->GetCommonPropertiesHolder();
    EXPECT_EQ(holder->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("CD4 PE"));
    EXPECT_FALSE(holder->HasProperty(EP::kProfileTypeKey));
    EXPECT_TRUE(holder->GetStringProperty(CDumbObject::kDescriptionKey).isEmpty());
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST(ProfileEditor, ParentListAndTheWarningOfLevelDeletion)
{
    CScriptedPromptGuard prompts;
    ProfileTree tree;
    // Before it is linked into the tree a profile knows no list and asks nothing.
    EP loose(QStringLiteral("Loose"), QString());
    EXPECT_EQ(loose.GetParentList(), nullptr);
    loose.DeleteLevelAfterPoint(nullptr);
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    CZV_CellTypeParameter* profile = tree.ProfileWithPoints(4);
    CZV_CellType* cellType = profile->GetCellType();
    EXPECT_EQ(profile->GetParentList(), cellType->GetAllCellTypeParameters());

    profile->SetIntProperty(EP::kProfileTypeKey, 4, CPropertyManager::kSilent);
    profile->DeleteLevelAfterPoint(profile->GetDefinitionPointAt(1));
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts->Prompts()[0].text, QStringLiteral("Function not implemented yet"));
    EXPECT_EQ(prompts->Prompts()[0].buttons, CPromptService::Buttons(CPromptService::Ok));

    // A phenotype profile does not warn.
    prompts->ClearPrompts();
    profile->SetIntProperty(EP::kProfileTypeKey, 30, CPropertyManager::kSilent);
    profile->DeleteLevelAfterPoint(profile->GetDefinitionPointAt(1));
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}
