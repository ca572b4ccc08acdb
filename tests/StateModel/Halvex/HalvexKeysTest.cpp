// The registered keys of the Halvex records: every key once, with its type and default as the
// records and the point value share them, and the texts the records give them.

#include "SmartSystem/CPropertyManager.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "StateModel/Halvex/ZV_HalvexAllZones.h"
#include "StateModel/Halvex/ZV_HalvexDegree.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Halvex/ZV_HalvexStat.h"
#include "StateModel/Halvex/ZV_HalvexZone.h"
#include "StateModel/Halvex/ZV_Value.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct KeyRow
{
    const char* name;
    qint32 type;
    QVariant value;
};

// The statistic's, the stage's and the included measurement's keys, then the point value's
// running statistics that they share.
const std::vector<KeyRow>& KeyTable()
{
    static const std::vector<KeyRow> rows = {
        {"HalvexStatLabel", 0, QString()},
        {"StatAlias", 0, QString()},
        {"HalvexStatEvents", 5, 0.0},
        {"HalvexStatAbnormalEvents", 5, 0.0},
        {"HalvexStatNormalEvents", 5, 0.0},
        {"HalvexNormProb", 5, 0.0},
        {"HalvexStatCombinationKey", 22, quint64(0)},
        {"HalvexAbnormalFlag", 2, false},
        {"HalvexStatPcntOfDegree", 5, 0.0},
        {"HalvexStatPcntOfZone", 5, 0.0},
        {"HalvexStatPcntOfCellType", 5, 0.0},
        {"HalvexStatAddStatToInfo", 2, false},
        {"HalvexStatAnimate", 2, false},
        {"HalvexStatAnimateColor", 10, 0xFFFFFFFFu},
        {"StatActive", 2, false},
        {"StatNumber", 1, 0},
        {"StatSumValue", 5, 0.0},
        {"StatSumValueSqr", 5, 0.0},
        {"StatMean", 5, 0.0},
        {"StatSD", 5, 0.0},
        {"StatLastValue", 5, 0.0},
        {"StatLastFileID", 1, 0},
        {"StatTrend", 5, 0.0},
        {"StatLastTrend", 5, 0.0},
        {"StatLastPcntOfCellType", 5, 0.0},
        {"HalvexZoneActive", 2, false},
        {"HalvexZoneSumAbnormal", 5, 0.0},
        {"HalvexZoneSumNormal", 5, 0.0},
        {"HalvexZonePcnt", 5, 0.0},
        {"HalvexZonePcntAbnormalOfZone", 5, 0.0},
        {"HalvexZonePcntAbnormalOfCellType", 5, 0.0},
        {"IncludeEnabled", 2, true},
        {"FalsePositiveProbability", 5, 0.0},
        {"NormalRangeProbability", 5, 0.0},
        {"HalvexDegreeMidX", 5, 0.0},
        {"HalvexDegreeMidY", 5, 0.0},
        {"HalvexDegreeSum", 5, 0.0},
        {"HalvexDegreePcnt", 5, 0.0},
        {"HalvexDegreePcntOfCellType", 5, 0.0},
        {"HalvexDegreeScale", 5, 0.0},
        {"HalvexAllZonesSum", 5, 0.0},
        {"HalvexParameterKey", 0, QString()},
        {"StatLowestValue", 5, 100.0},
        {"StatPreviousLowestValue", 5, 100.0},
        {"InitialValue", 5, -1.0},
    };
    return rows;
}

}  // namespace

TEST(HalvexKeys, EveryKeyIsRegisteredWithItsTypeAndDefault)
{
    for (const KeyRow& row : KeyTable()) {
        SCOPED_TRACE(row.name);
        const CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(zv::KeyIdOf(row.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->keyName, QString::fromLatin1(row.name));
        EXPECT_EQ(item->typeCode, row.type);
        EXPECT_EQ(item->defaultValue, row.value);
    }
}

TEST(HalvexKeys, RecordsStartWithTheDefaultsAndGiveTheirKeysTheirTexts)
{
    // Constructing each record once gives the shared keys the texts of the classes.
    auto stat = std::make_unique<CZV_HalvexStat>(QStringLiteral("0"), QString());
    auto zone = std::make_unique<CZV_HalvexZone>(QStringLiteral("Total"), QString());
    auto degree = std::make_unique<CZV_HalvexDegree>(QStringLiteral("Degree0"), QString());
    auto included = std::make_unique<CZV_HalvexIncludedParameter>(QStringLiteral("CD3"), QString());
    EXPECT_EQ(stat->GetUIntProperty(CZV_HalvexStat::kHalvexStatAnimateColorKey), 0xFFFFFFFFu);
    EXPECT_TRUE(included->IsIncludeEnabled());
    struct Text
    {
        qint32 key;
        const char* caption;
        const char* prompt;
    };
    const Text texts[] = {
        {CZV_HalvexStat::kHalvexStatLabelKey, "Label", "Label for this Halvex statistic."},
        {CZV_HalvexStat::kHalvexStatAnimateColorKey, "Color", "Choose color for the animation."},
        {CZV_HalvexZone::kHalvexZonePcntKey, "Percent of Cell Type", "Percent of the cell type."},
        {CZV_HalvexIncludedParameter::kIncludeEnabledKey, "Include Enabled",
         "If true, then include this measurement in the Halvex."},
        {CZV_HalvexDegree::kHalvexDegreeScaleKey, "Scale", "Relative scale or size for this degree (controls pie size)."},
        {zv::KeyIdOf("StatNumber"), "Number", "The current number of stats use for the statistics."},
    };
    for (const Text& t : texts) {
        const CPropertyRegisterItem* item = CPropertyManager::FindPropertyDescriptor(t.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->alias, QString::fromLatin1(t.caption));
        EXPECT_EQ(item->prompt, QString::fromLatin1(t.prompt));
    }
    // The alias and the animation settings announce their changes; the counts do not.
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CZV_HalvexStat::kStatAliasKey)->notifyChanges);
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CZV_HalvexStat::kHalvexStatAnimateKey)->notifyChanges);
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(CZV_HalvexStat::kHalvexStatEventsKey)->notifyChanges);
}
