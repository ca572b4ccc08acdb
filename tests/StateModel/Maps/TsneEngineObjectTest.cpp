#include "TsneTestSupport.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "support/ArchiveRoundTrip.h"

#include <QtCore/QDataStream>
#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tsnetest;
using T = CSmartTSNE;

// --- Keys ------------------------------------------------------------------------------------------

struct KeyCase
{
    const char* name;
    qint32 type;
    QVariant defaultValue;
    double low = 0, high = 0;  // no range when equal
    int decimals = -1;         // -1: no fixed decimals
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class TsneKeys : public testing::TestWithParam<KeyCase>
{
};

TEST_P(TsneKeys, RegisteredWithTypeDefaultAndRange)
{
    T engine;  // the first engine sets the descriptors up
    const KeyCase& c = GetParam();
    const qint32 id = CPropertyManager::KeyNameToId(QString::fromLatin1(c.name));
    CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(id);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->typeCode, c.type);
    if (c.type == PropertyType::Real)
        EXPECT_DOUBLE_EQ(item->defaultValue.toDouble(), c.defaultValue.toDouble());
    else
        EXPECT_EQ(item->defaultValue, c.defaultValue);
    if (c.low != c.high) {
        if (c.type == PropertyType::Integer) {
            auto* v = dynamic_cast<QIntValidator*>(item->GetValidator());
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->bottom(), int(c.low));
            EXPECT_EQ(v->top(), int(c.high));
        } else {
            auto* v = dynamic_cast<QDoubleValidator*>(item->GetValidator());
            ASSERT_NE(v, nullptr);
            EXPECT_DOUBLE_EQ(v->bottom(), c.low);
            EXPECT_DOUBLE_EQ(v->top(), c.high);
        }
    }
    if (c.decimals >= 0) {
        ASSERT_NE(item->GetTextConversion(), nullptr);
        EXPECT_EQ(item->GetTextConversion()->EffectiveDecimals(), c.decimals);
    }
}

using PT = PropertyType::Code;
const KeyCase kKeys[] = {
    {"tSNE_MaxEvents", PT::Integer, 10000, 10, 300000},
    {"tSNE_MultidimensionalCauchy", PT::Switch, false},
    {"tSNE_Entropy", PT::Real, 5.0, 0.1, 10, 3},
    {"tSNE_PercentNeighborhood", PT::Real, 2.0, 0, 100, 1},
    {"tSNE_NeighborhoodSize", PT::Integer, 200, 2, 10000},
    {"tSNE_Perplexity", PT::Real, 50.0, 1, 100000, 2},
    {"tSNE_Theta", PT::Real, 0.5, 0, 10, 2},
    {"tSNE_OutputNumParams", PT::Integer, 2},
    {"tSNE_RandSeed", PT::Integer, 1709},
    {"tSNE_OutlierProb", PT::Real, 0.001, 0.0001, 0.5, 4},
    {"tSNE_OutlierThreshold", PT::Real, 0.0},
    {"tSNE_OutlierNumNN", PT::Integer, 3, 1, 200},
    {"tSNE_MultipleProcessorsOption", PT::Choice, 1},
    {"tSNE_ThreadPriority", PT::Choice, 3},
    {"tSNE_NumberOfProcessors", PT::Integer, 0},
    {"tSNE_MaxIter", PT::Integer, 750, 10, 2000},
    {"tSNE_NotificationUpdateInterval", PT::Integer, 50, 1, 2000},
    {"tSNE_GraphUpdateInterval", PT::Integer, 50, 1, 2000},
    {"tSNE_InitialProbMultiplier", PT::Real, 12.0, 1, 20, 2},
    {"tSNE_UseRealProbIter", PT::Integer, 200, 1, 1000},
    {"tSNE_RandomInitialization", PT::Switch, false},
    {"tSNE_NormalDistribution", PT::Switch, false},
    {"tSNE_StandardizedNormalization", PT::Switch, false},
    {"tSNE_ScaleDown", PT::Real, 0.0001, 0.00001, 100, 5},
    {"tSNE_CauchyXScale", PT::Real, 1.0, 0.001, 1000, 3},
    {"tSNE_CauchyYScale", PT::Real, 1.0, 0.001, 1000, 3},
    {"tSNE_LogCauchy", PT::Switch, false},
    {"tSNE_Momentum", PT::Real, 0.0},
    {"tSNE_FinalMomentum", PT::Real, 0.0},
    {"tSNE_etaFactor", PT::Real, 0.001, 0.00001, 0.01, 4},
    {"tSNE_FinalError", PT::Real, 0.0},
    {"tSNE_InfoLost", PT::Real, 0.0},
    {"tSNE_QtoPRatio", PT::Real, 0.0},
    {"tSNE_R2", PT::Real, 0.0},
    {"tSNE_SimilarityTime", PT::Real, 0.0},
    {"tSNE_SymmetryTime", PT::Real, 0.0},
    {"tSNE_AverageIterationTime", PT::Real, 0.0, 0, 0, 4},
    {"tSNE_TotalTime", PT::Real, 0.0},
    {"tSNE_InterpolationTime", PT::Real, 0.0},
    {"tSNE_TemplateSpotSize", PT::Real, 0.3},
    {"tSNE_GainAmplifier", PT::Real, 200.0},
    {"tSNE_EventProbNormalization", PT::Switch, true},
    {"tSNE_TemplateMode", PT::Switch, false},
    {"tSNE_SelectedParams", PT::Integer, 0},
    {"tSNE_Data", PT::ByteArray, QByteArray()},
    {"tSNE_InputData", PT::ByteArray, QByteArray()},
    {"tSNE_Percentile", PT::ByteArray, QByteArray()},
    {"tSNE_NormFactors", PT::ByteArray, QByteArray()},
};

INSTANTIATE_TEST_SUITE_P(Engine, TsneKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(TsneKeyMarks, OnlyTheListedKeysAnnounceRestoredValues)
{
    T engine;
    const std::set<qint32> unmarked = {T::kThetaKey, T::kOutputNumParamsKey, T::kRandSeedKey, T::kMaxIterKey,
                                       T::kUseRealProbIterKey, T::kGainAmplifierKey, T::kInitialProbMultiplierKey,
                                       T::kNumberOfProcessorsKey, T::kRandomInitializationKey, T::kTemplateModeKey,
                                       T::kLogCauchyKey, T::kMultidimensionalCauchyKey, T::kMomentumKey,
                                       T::kFinalMomentumKey};
    for (const T::PageGroup& group : T::PageGroups())
        for (const qint32 key : group.keys)
            EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(key)->notifyChanges, !unmarked.count(key))
                << CPropertyManager::FindPropertyDescriptor(key)->keyName.toStdString();
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(T::kMaxIterKey)->alias, QStringLiteral("Maximum Iterations"));
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(T::kEventProbNormalizationKey)->alias,
              QStringLiteral("Density Normalization"));
}

// --- Page --------------------------------------------------------------------------------------------

TEST(TsnePage, FortyKeysInFourGroupsReadOnlyAsMarked)
{
    T engine;
    const QList<CEditPropertyItem*>& items = engine.GetPropertyItems();
    QStringList headings;
    std::vector<qint32> keys;
    std::vector<std::pair<qint32, qint32>> states;
    for (const CEditPropertyItem* item : items) {
        if (item->kind == CEditPropertyItem::HeadingRow)
            headings << item->headerText.trimmed();
        else {
            keys.push_back(item->propertyId);
            states.emplace_back(item->propertyId, item->lockState);
        }
    }
    EXPECT_EQ(headings, QStringList({QStringLiteral("Ostrel' Algorithm"), QStringLiteral("Outlier Calculations"),
                                     QStringLiteral("Low-Level Ostrel' Setup"), QStringLiteral("Ostrel Results")}));
    ASSERT_EQ(keys.size(), 40u);
    EXPECT_EQ(keys.front(), T::kMaxEventsKey);
    EXPECT_EQ(keys[9], T::kOutlierProbKey);
    EXPECT_EQ(keys[12], T::kMultipleProcessorsOptionKey);
    EXPECT_EQ(keys.back(), T::kTemplateSpotSizeKey);
    const std::set<qint32> locked = {T::kNeighborhoodSizeKey, T::kOutputNumParamsKey, T::kRandSeedKey,
                                     T::kOutlierThresholdKey, T::kNumberOfProcessorsKey, T::kFinalErrorKey,
                                     T::kInfoLostKey, T::kQtoPRatioKey, T::kR2Key, T::kSimilarityTimeKey,
                                     T::kSymmetryTimeKey, T::kAverageIterationTimeKey, T::kTotalTimeKey,
                                     T::kInterpolationTimeKey};
    for (const auto& [key, state] : states)
        EXPECT_EQ(state, locked.count(key) ? CEditPropertyItem::Locked : CEditPropertyItem::Unlocked)
            << CPropertyManager::FindPropertyDescriptor(key)->keyName.toStdString();
}

// --- Derived settings ------------------------------------------------------------------------------

TEST(TsneDerivedSettings, NeighborhoodSizeFollowsEventsAndPercentage)
{
    struct Case
    {
        qint32 events;
        double percent;
        qint32 expected;
    };
    for (const Case c : {Case{10000, 2, 200}, Case{100, 2, 2}, Case{1000, 0.5, 5}, Case{149, 2, 2}, Case{200, 1.9, 3}}) {
        SCOPED_TRACE(testing::Message() << c.events << " at " << c.percent);
        T engine;
        engine.SetDoubleProperty(T::kPercentNeighborhoodKey, c.percent, CPropertyManager::kSilent);
        engine.SetIntProperty(T::kMaxEventsKey, c.events, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(engine.GetIntProperty(T::kNeighborhoodSizeKey), c.expected);
        T other;
        other.SetIntProperty(T::kMaxEventsKey, c.events, CPropertyManager::kSilent);
        other.SetDoubleProperty(T::kPercentNeighborhoodKey, c.percent, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(other.GetIntProperty(T::kNeighborhoodSizeKey), c.expected);
    }
}

TEST(TsneDerivedSettings, PerplexitySetsEntropyOnlyWhenItChanges)
{
    T engine;
    EXPECT_DOUBLE_EQ(engine.GetDoubleProperty(T::kEntropyKey), 5.0);
    EXPECT_DOUBLE_EQ(engine.GetDoubleProperty(T::kPerplexityKey), 50.0);
    engine.SetDoubleProperty(T::kPerplexityKey, 50.0, CPropertyManager::kNotifyAlways);
    EXPECT_NEAR(engine.GetDoubleProperty(T::kEntropyKey), 3.912, 5e-4);
    // Values read from an archive derive nothing.
    engine.SetDoubleProperty(T::kPerplexityKey, 10.0, CPropertyManager::kNotifyLoaded);
    EXPECT_NEAR(engine.GetDoubleProperty(T::kEntropyKey), std::log(50.0), 1e-12);
}

TEST(TsneDerivedSettings, TheTwoIntervalsKeepGraphAtOrAboveNotification)
{
    T engine;
    engine.SetIntProperty(T::kGraphUpdateIntervalKey, 20, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(engine.GetIntProperty(T::kNotificationUpdateIntervalKey), 20);
    engine.SetIntProperty(T::kNotificationUpdateIntervalKey, 80, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(engine.GetIntProperty(T::kGraphUpdateIntervalKey), 80);
    // Raising the graph interval or lowering the notification interval leaves the other.
    engine.SetIntProperty(T::kGraphUpdateIntervalKey, 100, CPropertyManager::kNotifyAlways);
    engine.SetIntProperty(T::kNotificationUpdateIntervalKey, 30, CPropertyManager::kNotifyAlways);
    EXPECT_EQ(engine.GetIntProperty(T::kGraphUpdateIntervalKey), 100);
    EXPECT_EQ(engine.GetIntProperty(T::kNotificationUpdateIntervalKey), 30);
}

TEST(TsneDerivedSettings, NormalDistributionEnablesEntropyAndPerplexityRows)
{
    T engine;
    for (const bool normal : {true, false, true}) {
        engine.SetBoolProperty(T::kNormalDistributionKey, normal, CPropertyManager::kNotifyAlways);
        EXPECT_EQ(engine.FindPropertyItem(T::kEntropyKey)->enabled, normal);
        EXPECT_EQ(engine.FindPropertyItem(T::kPerplexityKey)->enabled, normal);
        EXPECT_TRUE(engine.FindPropertyItem(T::kThetaKey)->enabled);
    }
}

// --- Error texts -------------------------------------------------------------------------------------

TEST(TsneErrors, EveryCodeHasItsTextAndOthersReadNoError)
{
    const std::pair<qint32, const char*> texts[] = {
        {0, "No error occurred"},
        {1, "Not enough memory.  Reduce perplexity or max events"},
        {2, "Perplexity.  Perplexity cannot equal or exceed the number of events."},
        {3, "An error occurred creating the similarity matrix."},
        {4, "User has interrupted the analysis."},
        {5, "No Error"},
        {6, "No data.  Currently there are no events to analyze"},
        {7, "Some unknown error occurred in Ostrel.  Usually lack of memory."},
        {8, "Ostrel is already running..."},
        {9, "No Error"},
        {10, "Ostrel mapping: no auxiliary data found."},
        {11, "Ostrel mapping: primary data not normalized."},
        {12, "Ostrel mapping: primary and auxiliary data have different number of measurements."},
        {13, "Ostrel mapping: no Ostrel data found for primary data."},
        {14, "Ostrel mapping: no normalization data found."},
        {15, "Ostrel mapping: no Ostrel data found for distance data."},
        {16, "No Error"},
        {-3, "No Error"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(T::GetErrorText(code), QString::fromLatin1(text)) << code;
}

// --- Saving and loading -------------------------------------------------------------------------------

CArray2D<float> ArrayOf(int rows, int cols, float start)
{
    CArray2D<float> a;
    a.SetData(rows, cols);
    for (int i = 0; i < a.GetSize(); ++i)
        a.GetData()[i] = start + 0.25f * float(i) - float(i % 3) * 1e-3f;
    a.SetValid(true);
    return a;
}

TEST(TsneArchive, ArraysTravelAsBigEndianStreamOfCountAndSingles)
{
    const CArray2D<float> a = ArrayOf(3, 2, -1.5f);
    QByteArray expected;
    QDataStream stream(&expected, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_2);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint32(6);
    for (int i = 0; i < 6; ++i)
        stream << a.GetData()[i];
    EXPECT_EQ(T::EncodeFloats(a), expected);
    std::vector<float> back;
    ASSERT_TRUE(T::DecodeFloats(expected, back));
    EXPECT_EQ(back, std::vector<float>(a.GetData(), a.GetData() + 6));
    // A count that does not match the bytes is refused, never trusted.
    for (const QByteArray& bad : {expected.left(expected.size() - 1), expected + QByteArray(4, '\0'), QByteArray("\x7f\xff"),
                                  QByteArray::fromHex("7fffffff00000000")}) {
        EXPECT_FALSE(T::DecodeFloats(bad, back));
        EXPECT_TRUE(back.empty());
    }
}

struct ArchiveCase
{
    bool templateMode;
    int format;
};

TEST(TsneArchive, MapAlwaysAndInputWithPercentilesOnlyInTemplateMode)
{
    for (const ArchiveCase c : {ArchiveCase{false, CArchive::kBinary}, ArchiveCase{true, CArchive::kBinary},
                                ArchiveCase{true, CArchive::kXml}}) {
        SCOPED_TRACE(testing::Message() << "template " << c.templateMode << " " << archivetest::FormatName(c.format));
        T saved;
        saved.SetBoolProperty(T::kTemplateModeKey, c.templateMode, kSilent);
        saved.SetIntProperty(T::kSelectedParamsKey, 4, kSilent);
        saved.SetDoubleProperty(T::kOutlierThresholdKey, 2.5, kSilent);
        saved.YData = ArrayOf(5, 2, 3.0f);
        saved.XData = ArrayOf(5, 4, -2.0f);
        saved.Percentiles = ArrayOf(3, 4, 0.5f);
        if (c.format == CArchive::kBinary) {
            const QByteArray bytes = archivetest::SaveBytes(&saved);
            EXPECT_TRUE(bytes.contains(T::EncodeFloats(saved.YData)));
            EXPECT_EQ(bytes.contains(T::EncodeFloats(saved.XData)), c.templateMode);
        }
        T loaded;
        ASSERT_EQ(archivetest::RoundTrip(&saved, &loaded, c.format), 0);
        for (const T* engine : {&saved, &loaded}) {
            EXPECT_FALSE(engine->HasProperty(T::kDataKey));
            EXPECT_FALSE(engine->HasProperty(T::kInputDataKey));
            EXPECT_FALSE(engine->HasProperty(T::kPercentileKey));
        }
        EXPECT_EQ(Bytes(loaded.YData), Bytes(saved.YData));
        EXPECT_EQ(loaded.YData.GetCols(), 2);
        EXPECT_DOUBLE_EQ(loaded.GetDoubleProperty(T::kOutlierThresholdKey), 2.5);
        if (c.templateMode) {
            EXPECT_EQ(Bytes(loaded.XData), Bytes(saved.XData));
            EXPECT_EQ(loaded.XData.GetCols(), 4);
            EXPECT_EQ(Bytes(loaded.Percentiles), Bytes(saved.Percentiles));
            EXPECT_TRUE(loaded.HasTemplateData());
        } else {
            EXPECT_EQ(loaded.XData.GetRows(), 0);
            EXPECT_FALSE(loaded.HasTemplateData());
        }
    }
}

TEST(TsneArchive, ACorruptCountGivesAnEmptyArray)
{
    T saved;
    saved.YData = ArrayOf(4, 2, 1.0f);
    const QByteArray encoded = T::EncodeFloats(saved.YData);
    T loaded;
    loaded.YData = ArrayOf(7, 2, 9.0f);
    const int code = archivetest::RoundTrip(&saved, &loaded, CArchive::kBinary, [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(encoded);
        ASSERT_GE(at, 0);
        bytes[at] = char(0x40);  // a count of about a billion in an array of 36 bytes
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(loaded.YData.GetRows(), 0);
    EXPECT_EQ(loaded.YData.GetData(), nullptr);
}

TEST(TsneArchive, UnfittingPercentilesAreNotTaken)
{
    T saved;
    saved.SetBoolProperty(T::kTemplateModeKey, true, kSilent);
    saved.SetIntProperty(T::kSelectedParamsKey, 3, kSilent);
    saved.XData = ArrayOf(5, 3, 1.0f);
    saved.YData = ArrayOf(5, 2, 1.0f);
    saved.Percentiles = ArrayOf(3, 4, 0.0f);  // four columns for three measurements
    T loaded;
    ASSERT_EQ(archivetest::RoundTrip(&saved, &loaded, CArchive::kBinary), 0);
    EXPECT_EQ(loaded.Percentiles.GetRows(), 0);
    EXPECT_EQ(loaded.XData.GetRows(), 5);
    EXPECT_FALSE(loaded.HasTemplateData());
}

TEST(TsneEngineObject, HasItsTreeChildThatTheUserCannotDelete)
{
    T engine(QStringLiteral("tSNE System"), QString());
    engine.CreateChildren();
    CSmartVpTree* tree = engine.GetTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), QStringLiteral("Smart VP Tree"));
    EXPECT_EQ(tree->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
    EXPECT_EQ(engine.GetClassName(), QStringLiteral("CSmartTSNE"));
    EXPECT_EQ(engine.CurrentFileID, -1);
    engine.CreateChildren();
    EXPECT_EQ(engine.GetChildCount(), 1);
}

}  // namespace
