#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using K = CSmartTransform;
constexpr quint32 kSilent = CPropertyManager::kSilent;

// --- The shared transformation --------------------------------------------------------------------

TEST(SmartTransformSharing, OneTransformationIsSharedByCountedUsers)
{
    CSmartTransform t(QStringLiteral("T"), 0, 1000, 100, 0, 100);
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, kSilent);
    CTransformation* first = t.AcquireTransformation();
    CTransformation* second = t.AcquireTransformation();
    EXPECT_EQ(first, second);
    EXPECT_EQ(t.GetUseCount(), 2);
    EXPECT_DOUBLE_EQ(first->Transform(500), 50);

    // A changed setting is seen only at the next acquisition or update.
    t.SetDoubleProperty(K::kMaxTransformRangeKey, 200, kSilent);
    EXPECT_DOUBLE_EQ(first->Transform(500), 50);
    t.UpdateTransformation();
    EXPECT_DOUBLE_EQ(first->Transform(500), 100);

    t.ReleaseTransformation();
    EXPECT_EQ(t.GetTransformation(), first);
    t.ReleaseTransformation();
    EXPECT_EQ(t.GetTransformation(), nullptr);
    // Releasing once more, or updating, without a transformation does nothing.
    t.ReleaseTransformation();
    t.UpdateTransformation();
    EXPECT_EQ(t.GetUseCount(), 0);
    EXPECT_EQ(t.GetTransformation(), nullptr);
    CTransformation* again = t.AcquireTransformation();
    EXPECT_EQ(t.GetUseCount(), 1);
    EXPECT_DOUBLE_EQ(again->Transform(500), 100);
    t.ReleaseTransformation();
}

// --- Scale ranges ---------------------------------------------------------------------------------

TEST(SmartTransformScales, EmptyRangesArePulledApart)
{
    struct Case
    {
        double low, high, expectedHigh;
    };
    const Case cases[] = {{0, 0, 1}, {5, 5, 6}, {5, 4.9999999, 4}, {5, 5.0000001, 6}, {0, 256, 256}, {10, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        CSmartTransform t(QStringLiteral("T"), 0, 1000, 100, c.low, c.high);
        for (const auto& [lowKey, highKey] : {std::pair{K::kLowScaleRange2Key, K::kHighScaleRange2Key},
                                             std::pair{K::kLowScaleRange3Key, K::kHighScaleRange3Key}}) {
            t.SetDoubleProperty(lowKey, c.low, kSilent);
            t.SetDoubleProperty(highKey, c.high, kSilent);
        }
        CTransformation* tr = t.AcquireTransformation();
        EXPECT_DOUBLE_EQ(tr->lowScale, c.low);
        EXPECT_DOUBLE_EQ(tr->highScale, c.expectedHigh);
        EXPECT_DOUBLE_EQ(tr->highScale2, c.expectedHigh);
        EXPECT_DOUBLE_EQ(tr->highScale3, c.expectedHigh);
        t.ReleaseTransformation();
    }
}

TEST(SmartTransformScales, ZoomRangeWithoutWidthGetsOneUnit)
{
    CSmartTransform t(QStringLiteral("T"), 0, 1000, 100, 0, 100);
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, kSilent);
    t.SetBoolProperty(K::kDataZoomModeKey, true, kSilent);
    t.SetDoubleProperty(K::kLowLinearRangeKey, 100, kSilent);
    t.SetDoubleProperty(K::kHighLinearRangeKey, 50, kSilent);
    CTransformation* tr = t.AcquireTransformation();
    EXPECT_DOUBLE_EQ(tr->lowLinear, 100);
    EXPECT_DOUBLE_EQ(tr->highLinear, 101);
    t.ReleaseTransformation();
}

TEST(SmartTransformScales, MappingsBetweenTheThreeRanges)
{
    CSmartTransform t(QStringLiteral("T"), 0, 1000, 100, 0, 256);
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, kSilent);
    t.SetDoubleProperty(K::kLowScaleRange2Key, 1000, kSilent);
    t.SetDoubleProperty(K::kHighScaleRange2Key, 0, kSilent);  // a mirrored pixel axis
    t.SetDoubleProperty(K::kLowScaleRange3Key, -1, kSilent);
    t.SetDoubleProperty(K::kHighScaleRange3Key, 1, kSilent);
    CTransformation* tr = t.AcquireTransformation();
    EXPECT_DOUBLE_EQ(tr->LinearToScale(500), 128);
    EXPECT_DOUBLE_EQ(tr->LinearToScale2(250), 750);
    EXPECT_DOUBLE_EQ(tr->LinearToScale3(750), 0.5);
    EXPECT_DOUBLE_EQ(tr->TransformedToScale(50), 128);
    EXPECT_DOUBLE_EQ(tr->TransformedToScale2(50), 500);
    EXPECT_DOUBLE_EQ(tr->TransformedToScale3(100), 1);
    EXPECT_DOUBLE_EQ(tr->ScaleToTransformed(64), 25);
    EXPECT_DOUBLE_EQ(tr->ScaleToLinear(64), 250);
    EXPECT_DOUBLE_EQ(tr->Scale2ToLinear(750), 250);
    EXPECT_DOUBLE_EQ(tr->ScaleToScale2(64), 750);
    EXPECT_DOUBLE_EQ(tr->Scale2ToScale(750), 64);
    EXPECT_DOUBLE_EQ(tr->Scale3ToScale2(0.5), 250);
    tr->highScale3 = tr->lowScale3;
    EXPECT_EQ(tr->Scale3ToScale2(0.5), 0);
    t.ReleaseTransformation();
}

TEST(SmartTransformScales, QuantitationSitsBeforeTheTransform)
{
    CSmartTransform t(QStringLiteral("T"), 0, 1000, 100, 0, 100);
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::Log, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, kSilent);
    t.SetBoolProperty(K::kCalculateNumDecadesKey, false, kSilent);
    t.SetDoubleProperty(K::kTransformDecadesKey, 4, kSilent);
    // Without calculated decades the quantitation maps MaxLinearRange onto 10^4.
    CTransformation* tr = t.AcquireTransformation();
    EXPECT_DOUBLE_EQ(tr->quantSlope, 10);
    EXPECT_DOUBLE_EQ(t.LinearToQuantitated(1000), 10000);
    EXPECT_DOUBLE_EQ(t.QuantitatedToLinear(10000), 1000);
    EXPECT_DOUBLE_EQ(tr->Transform(tr->LinearToQuantitated(1000)), 100);
    EXPECT_DOUBLE_EQ(tr->QuantitatedToLinear(tr->InverseTransform(50)), 10);
    t.ReleaseTransformation();
}

// --- Settings repair ------------------------------------------------------------------------------

TEST(SmartTransformSettings, ValidationRepairsAndDerives)
{
    struct Case
    {
        const char* name;
        std::function<void(CSmartTransform&)> set;
        std::function<void(CSmartTransform&)> check;
    };
    const Case cases[] = {
        {"max linear at least 1", [](CSmartTransform& t) { t.SetDoubleProperty(K::kMaxLinearRangeKey, 0.2, kSilent); },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMaxLinearRangeKey), 1); }},
        {"transform range at least 1",
         [](CSmartTransform& t) { t.SetDoubleProperty(K::kMaxTransformRangeKey, 0.5, kSilent); },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMaxTransformRangeKey), 1); }},
        {"positive slope",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, 0, kSilent);
             t.SetDoubleProperty(K::kQuantSlopeKey, -2, kSilent);
         },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1); }},
        {"B at least 10", [](CSmartTransform& t) { t.SetDoubleProperty(K::kTransformBCoefKey, 3, kSilent); },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), 10); }},
        {"linear without decades",
         [](CSmartTransform& t) {
             t.SetIntProperty(K::kTransformTypeKey, 0, kSilent);
             t.SetDoubleProperty(K::kTransformDecadesKey, 0, kSilent);
         },
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformDecadesKey), 4);
             EXPECT_FALSE(t.GetBoolProperty(K::kCalculateNumDecadesKey));
         }},
        {"decades from the range",
         [](CSmartTransform& t) {
             t.SetDoubleProperty(K::kMaxLinearRangeKey, 1000, kSilent);
             t.SetDoubleProperty(K::kQuantSlopeKey, 100, kSilent);
         },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformDecadesKey), 5); }},
        {"quantitation from the decades",
         [](CSmartTransform& t) {
             t.SetBoolProperty(K::kCalculateNumDecadesKey, false, kSilent);
             t.SetDoubleProperty(K::kTransformDecadesKey, 5, kSilent);
             t.SetDoubleProperty(K::kMaxLinearRangeKey, 262144, kSilent);
             t.SetDoubleProperty(K::kQuantIntKey, 3, kSilent);
         },
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1e5 / 262144);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantIntKey), 0);
         }},
        {"minimum from the percent",
         [](CSmartTransform& t) {
             t.SetDoubleProperty(K::kNegativePercentKey, 2, kSilent);
             t.SetDoubleProperty(K::kMaxLinearRangeKey, 5000, kSilent);
         },
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMinLinearRangeKey), -100);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kLowLinearRangeKey), -100);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kHighLinearRangeKey), 5000);
         }},
        {"zoom keeps its own range",
         [](CSmartTransform& t) {
             t.SetBoolProperty(K::kDataZoomModeKey, true, kSilent);
             t.SetDoubleProperty(K::kLowLinearRangeKey, 10, kSilent);
             t.SetDoubleProperty(K::kHighLinearRangeKey, 20, kSilent);
         },
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kLowLinearRangeKey), 10);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kHighLinearRangeKey), 20);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSmartTransform t;
        c.set(t);
        t.ValidateSettings();
        c.check(t);
    }
}

TEST(SmartTransformSettings, HyperbolicSineCofactorFromTheLowerLambertBranch)
{
    CSmartTransform t(QStringLiteral("T"), 0, 10000, 100, 0, 100);
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::HyperbolicSine, kSilent);
    t.ValidateSettings();
    t.SetDoubleProperty(K::kTransformBCoefKey, 10, kSilent);
    CTransformation* tr = t.AcquireTransformation();
    // c solves the tangency of sinh: 2 c 10^D e^W ... ; check it through its defining relation
    // c = exp(-ln 2 - D ln 10 - W) with W e^W = x.
    const double d = 4;
    const double x = -0.5 * d * (10 + std::log(10.0)) * std::pow(10.0, -d);
    const double w = std::log(0.5 * std::pow(10.0, -d) / tr->sinhCofactor);
    EXPECT_NEAR(w * std::exp(w), x, 1e-15);
    EXPECT_LT(w, -1);  // the lower branch
    t.ReleaseTransformation();
}

TEST(SmartTransformSettings, EditsDeriveTheirDependentSettings)
{
    struct Case
    {
        const char* name;
        int type;
        qint32 key;
        QVariant value;
        std::function<void(CSmartTransform&)> check;
    };
    const Case cases[] = {
        {"to linear resets the quantitation", 1, K::kTransformTypeKey, 0,
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantIntKey), 0);
         }},
        {"to VLog chooses B and clears AutoB", 1, K::kTransformTypeKey, 4,
         [](CSmartTransform& t) {
             EXPECT_FALSE(t.GetBoolProperty(K::kAutoBKey));
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kVLogBetaKey), 300);
         }},
        {"max linear chooses B", 2, K::kMaxLinearRangeKey, 262144.0,
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), 300); }},
        {"minimum moves the low end", 2, K::kMinLinearRangeKey, -77.0,
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kLowLinearRangeKey), -77); }},
        {"percent moves the minimum", 2, K::kNegativePercentKey, 1.0,
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMinLinearRangeKey), -2621.44);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kLowLinearRangeKey), -2621.44);
         }},
        {"decades set the quantitation", 2, K::kTransformDecadesKey, 5.0,
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1e5 / 262144);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), 300);
         }},
        {"decades no longer calculated", 2, K::kCalculateNumDecadesKey, false,
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformDecadesKey), 4);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1e4 / 262144);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformBCoefKey), 10);
         }},
        {"decades calculated again", 2, K::kCalculateNumDecadesKey, true,
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kTransformDecadesKey), std::log10(262144.0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSmartTransform t(QStringLiteral("T"), 0, 262144, 100, 0, 100);
        t.SetIntProperty(K::kTransformTypeKey, c.type, kSilent);
        t.ValidateSettings();
        t.SetDoubleProperty(K::kQuantSlopeKey, 3, kSilent);
        t.SetDoubleProperty(K::kTransformBCoefKey, 17, kSilent);
        t.SetDoubleProperty(K::kVLogBetaKey, 17, kSilent);
        t.SetBoolProperty(K::kAutoBKey, true, kSilent);
        t.SetVariantProperty(c.key, c.value, CPropertyManager::kNotifyEdited);
        c.check(t);
    }
}

TEST(SmartTransformSettings, OnlyUserEditsDeriveSettings)
{
    CSmartTransform t(QStringLiteral("T"), 0, 262144, 100, 0, 100);
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::Log, kSilent);
    t.SetDoubleProperty(K::kQuantSlopeKey, 3, kSilent);
    // A value loaded from an archive is announced, but it is no edit.
    t.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, CPropertyManager::kNotifyLoaded);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 3);
    // The minimum option acts on everything but loading.
    t.SetDoubleProperty(K::kNegativePercentKey, 10, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfArea, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfMaxLinear, CPropertyManager::kNotifyLoaded);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMinLinearRangeKey), 0);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfArea, kSilent);
    t.SetIntProperty(K::kMinLinearOptionKey, K::kPercentOfMaxLinear, CPropertyManager::kNotifyAlways);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMinLinearRangeKey), -26214.4);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kLowLinearRangeKey), -26214.4);
}

// The owner hears of an edit through the message that climbs the tree.
class MessageCatcher : public CSmartObject
{
public:
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == K::TRANSFORM_CHANGED) {
            messages.append(parameter);
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }
    QList<qint32> messages;
};

TEST(SmartTransformSettings, EditsAndCancelledEditsTellTheOwner)
{
    MessageCatcher owner;
    auto* t = new CSmartTransform(QStringLiteral("T"), 0, 1000, 100, 0, 100);
    ASSERT_NE(owner.AddChild(t), nullptr);
    t->SetIntProperty(K::kTransformTypeKey, CTransformation::Log, CPropertyManager::kNotifyEdited);
    ASSERT_EQ(owner.messages.size(), 1);
    EXPECT_EQ(owner.messages[0], K::kTransformTypeKey);
    t->SetModified(false);
    t->OnEditCancelled(nullptr);
    EXPECT_EQ(owner.messages.size(), 1);
    t->SetModified(true);
    t->OnEditCancelled(nullptr);
    ASSERT_EQ(owner.messages.size(), 2);
    EXPECT_EQ(owner.messages[1], 0);
}

TEST(SmartTransformSettings, SameSettingsAtSixDecimals)
{
    struct Case
    {
        const char* name;
        std::function<void(CSmartTransform&)> change;
        bool same;
        bool sameWithScales;
    };
    const Case cases[] = {
        {"identical", [](CSmartTransform&) {}, true, true},
        {"seventh decimal", [](CSmartTransform& t) { t.SetDoubleProperty(K::kTransformBCoefKey, 10.00000001, kSilent); },
         true, true},
        {"fifth decimal", [](CSmartTransform& t) { t.SetDoubleProperty(K::kVLogBetaKey, 10.00001, kSilent); }, false,
         false},
        {"type", [](CSmartTransform& t) { t.SetIntProperty(K::kTransformTypeKey, 2, kSilent); }, false, false},
        {"auto B", [](CSmartTransform& t) { t.SetBoolProperty(K::kAutoBKey, true, kSilent); }, false, false},
        {"scale only", [](CSmartTransform& t) { t.SetDoubleProperty(K::kHighScaleRange3Key, 9, kSilent); }, true,
         false},
        {"preferred type is no setting",
         [](CSmartTransform& t) { t.SetIntProperty(K::kPreferredTransformKey, 1, kSilent); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSmartTransform a(QStringLiteral("A"), 0, 1000, 100, 0, 100);
        CSmartTransform b(QStringLiteral("B"), 0, 1000, 100, 0, 100);
        c.change(b);
        EXPECT_EQ(a.SameSettingsAs(&b, false), c.same);
        EXPECT_EQ(a.SameSettingsAs(&b, true), c.sameWithScales);
    }
}

TEST(SmartTransformSettings, CopySettingsLeavesScalesAndUpdatesTheTransformation)
{
    CSmartTransform source(QStringLiteral("S"), 0, 5000, 100, 0, 100);
    source.SetIntProperty(K::kTransformTypeKey, CTransformation::Linear, kSilent);
    source.SetDoubleProperty(K::kHighScaleRangeKey, 7, kSilent);
    source.SetDoubleProperty(K::kVLogBKey, 3, kSilent);
    CSmartTransform target(QStringLiteral("T"), 0, 1000, 100, 0, 100);
    CTransformation* tr = target.AcquireTransformation();
    target.CopySettingsFrom(&source);
    EXPECT_EQ(target.GetIntProperty(K::kTransformTypeKey), CTransformation::Linear);
    EXPECT_DOUBLE_EQ(target.GetDoubleProperty(K::kHighScaleRangeKey), 100);
    EXPECT_DOUBLE_EQ(target.GetDoubleProperty(K::kVLogBKey), 0);
    EXPECT_DOUBLE_EQ(tr->Transform(5000), 100);
    target.CopyTransform(&source);
    EXPECT_DOUBLE_EQ(target.GetDoubleProperty(K::kHighScaleRangeKey), 7);
    EXPECT_DOUBLE_EQ(tr->highScale, 7);
    target.ReleaseTransformation();
}

TEST(SmartTransformSettings, LogDefaults)
{
    CSmartTransform t(QStringLiteral("T"), -50, 262144, 4096, 3, 9);
    t.SetBoolProperty(K::kDataZoomModeKey, true, kSilent);
    t.ResetToLogDefaults();
    EXPECT_EQ(t.GetIntProperty(K::kTransformTypeKey), CTransformation::Log);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMaxLinearRangeKey), 10000);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kMaxTransformRangeKey), 100);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kHighScaleRangeKey), 1);
    EXPECT_FALSE(t.GetBoolProperty(K::kCalculateNumDecadesKey));
    EXPECT_FALSE(t.GetBoolProperty(K::kDataZoomModeKey));
    EXPECT_TRUE(t.GetBoolProperty(K::kAutoBKey));
    EXPECT_EQ(t.GetIntProperty(K::kMinLinearOptionKey), K::kPercentOfArea);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kVLogAlphaKey), 0);
}

// --- Objects of older versions ------------------------------------------------------------------------

TEST(SmartTransformSettings, OlderObjectsAreConverted)
{
    CSmartTransform logPlus;
    logPlus.SetIntProperty(K::kTransformTypeKey, 5, kSilent);
    logPlus.SetDoubleProperty(K::kLogPlusBetaKey, 7.5, kSilent);
    logPlus.ConvertPropertiesFromVersion(0);
    EXPECT_EQ(logPlus.GetIntProperty(K::kTransformTypeKey), CTransformation::VLog);
    EXPECT_DOUBLE_EQ(logPlus.GetDoubleProperty(K::kVLogAlphaKey), 0);
    EXPECT_DOUBLE_EQ(logPlus.GetDoubleProperty(K::kVLogBetaKey), 7.5);

    CSmartTransform vlog;
    vlog.ConvertPropertiesFromVersion(0);
    EXPECT_DOUBLE_EQ(vlog.GetDoubleProperty(K::kVLogAlphaKey), 0);

    CSmartTransform current;
    current.ConvertPropertiesFromVersion(1);
    EXPECT_DOUBLE_EQ(current.GetDoubleProperty(K::kVLogAlphaKey), 1);
}

TEST(SmartTransformSettings, ReadSettingsAreRepaired)
{
    struct Case
    {
        const char* name;
        std::function<void(CSmartTransform&)> stored;
        std::function<void(CSmartTransform&)> check;
    };
    const Case cases[] = {
        {"minimum option from AutoMin",
         [](CSmartTransform& t) {
             t.RemoveProperty(K::kMinLinearOptionKey);
             t.SetBoolProperty(K::kAutoMinKey, true, kSilent);
             t.SetBoolProperty(K::kCalcMinLinearRangeKey, true, kSilent);
         },
         [](CSmartTransform& t) { EXPECT_EQ(t.GetIntProperty(K::kMinLinearOptionKey), K::kPercentOfArea); }},
        {"minimum option from CalcMinLinearRange",
         [](CSmartTransform& t) {
             t.RemoveProperty(K::kMinLinearOptionKey);
             t.SetBoolProperty(K::kCalcMinLinearRangeKey, true, kSilent);
         },
         [](CSmartTransform& t) { EXPECT_EQ(t.GetIntProperty(K::kMinLinearOptionKey), K::kPercentOfMaxLinear); }},
        {"minimum option user defined", [](CSmartTransform& t) { t.RemoveProperty(K::kMinLinearOptionKey); },
         [](CSmartTransform& t) { EXPECT_EQ(t.GetIntProperty(K::kMinLinearOptionKey), K::kUserDefinedMin); }},
        {"stored option stays", [](CSmartTransform& t) { t.SetIntProperty(K::kMinLinearOptionKey, 0, kSilent); },
         [](CSmartTransform& t) { EXPECT_EQ(t.GetIntProperty(K::kMinLinearOptionKey), 0); }},
        {"area from the percent",
         [](CSmartTransform& t) {
             t.RemoveProperty(K::kAutoMinVisibleAreaKey);
             t.SetDoubleProperty(K::kNegativePercentKey, 150, kSilent);
         },
         [](CSmartTransform& t) {
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kNegativePercentKey), 100);
             EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kAutoMinVisibleAreaKey), 0);
         }},
        {"negative percent", [](CSmartTransform& t) { t.SetDoubleProperty(K::kNegativePercentKey, -4, kSilent); },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kNegativePercentKey), 0); }},
        {"type out of range", [](CSmartTransform& t) { t.SetIntProperty(K::kTransformTypeKey, 9, kSilent); },
         [](CSmartTransform& t) { EXPECT_EQ(t.GetIntProperty(K::kTransformTypeKey), 4); }},
        {"quantitation from the decades",
         [](CSmartTransform& t) {
             t.SetBoolProperty(K::kCalculateNumDecadesKey, false, kSilent);
             t.SetDoubleProperty(K::kTransformDecadesKey, 3, kSilent);
             t.SetDoubleProperty(K::kQuantSlopeKey, 9, kSilent);
         },
         [](CSmartTransform& t) { EXPECT_DOUBLE_EQ(t.GetDoubleProperty(K::kQuantSlopeKey), 1000 / 262144.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSmartTransform t(QStringLiteral("T"), 0, 262144, 100, 0, 100);
        t.SetIntProperty(K::kMinLinearOptionKey, K::kUserDefinedMin, kSilent);
        t.SetDoubleProperty(K::kAutoMinVisibleAreaKey, 99.9, kSilent);
        c.stored(t);
        t.RepairSettingsAfterRead();
        c.check(t);
        EXPECT_FALSE(t.HasProperty(K::kAutoMinKey));
        EXPECT_FALSE(t.HasProperty(K::kCalcMinLinearRangeKey));
        EXPECT_FALSE(t.IsAutoBPending());
    }
}

// --- The editor -----------------------------------------------------------------------------------

TEST(SmartTransformEditor, RowsFollowTheTypeAndOptions)
{
    struct Row
    {
        qint32 key;
        bool visible;
        bool enabled;
    };
    struct Case
    {
        const char* name;
        int type;
        bool calculateDecades;
        bool autoB;
        int minOption;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"linear", 0, true, false, 0,
         {{K::kTransformDecadesKey, false, true}, {K::kVLogBetaKey, false, true}, {K::kQuantSlopeKey, true, true},
          {K::kNegativePercentKey, true, true}, {K::kAutoMinVisibleAreaKey, false, true},
          {K::kMinLinearRangeKey, true, false}}},
        {"log", 1, false, false, 2,
         {{K::kTransformDecadesKey, true, true}, {K::kTransformBCoefKey, false, true}, {K::kQuantSlopeKey, true, false},
          {K::kMinLinearOptionKey, false, true}, {K::kMinLinearRangeKey, true, false}}},
        {"hyperlog with auto B", 2, true, true, 1,
         {{K::kAutoBKey, true, true}, {K::kTransformBCoefKey, true, false}, {K::kVLogAlphaKey, false, true},
          {K::kTransformDecadesKey, true, false}, {K::kAutoMinVisibleAreaKey, true, true},
          {K::kNegativePercentKey, false, true}, {K::kMinLinearRangeKey, true, false}}},
        {"vlog", 4, true, false, 2,
         {{K::kVLogAlphaKey, true, true}, {K::kVLogOFKey, true, true}, {K::kAutoBKey, false, true},
          {K::kTransformBCoefKey, false, true}, {K::kMinLinearRangeKey, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSmartTransform t;
        t.SetIntProperty(K::kTransformTypeKey, c.type, kSilent);
        t.SetBoolProperty(K::kCalculateNumDecadesKey, c.calculateDecades, kSilent);
        t.SetBoolProperty(K::kAutoBKey, c.autoB, kSilent);
        t.SetIntProperty(K::kMinLinearOptionKey, c.minOption, kSilent);
        t.UpdateEditorStates();
        EXPECT_FALSE(t.FindPropertyItem(K::kMaxLinearRangeKey)->enabled);  // "Automatic"
        for (const Row& row : c.rows) {
            SCOPED_TRACE(CPropertyManager::FindPropertyDescriptor(row.key)->keyName.toStdString());
            const CEditPropertyItem* item = t.FindPropertyItem(row.key);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->visible, row.visible);
            if (row.visible) {
                EXPECT_EQ(item->enabled, row.enabled);
            }
        }
    }
}

TEST(SmartTransformEditor, ItemsAreListedInGroups)
{
    CSmartTransform t;
    QStringList rows;
    for (const CEditPropertyItem* item : t.GetPropertyItems())
        rows << (item->kind == CEditPropertyItem::HeadingRow
                     ? item->headerText.trimmed()
                     : CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName + QString::number(item->lockState));
    EXPECT_EQ(rows.join(','),
              "TransformType1,CalculateNumDecades1,TransformDecades1,AutoB1,TransformBCoef1,VLogAlpha1,VLogBeta1,"
              "VLogPCV0,VLogQ0,VLogOF0,Maximum,LockMaxLinearRange1,MaxLinearRange1,Minimum,MinLinearOption1,"
              "NegativePercent1,AutoMinVisibleArea1,MinLinearRange1,Quantitation,QuantSlope1,QuantInt1,Data Zooming,"
              "DataZoomMode0,HighLinearRange0,LowLinearRange0");
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(K::kTransformTypeKey)->alias, "Transform");
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(K::kPreferredTransformKey)->notifyChanges);
    EXPECT_EQ(t.GetIntProperty(K::kUserDeletableKey), 0);
}

}  // namespace
