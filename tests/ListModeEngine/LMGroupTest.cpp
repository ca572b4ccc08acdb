// The base of the list-mode groups and of their columns: the update flags that decide another
// pass, the relative position of a value in a column's observed range and the column's editor.

#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLMGroup.h"

#include "SmartSystem/CEditPropertyItem.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

CGroupChild* AddColumn(CLMGroup& group, const QString& name)
{
    auto* column = new CGroupChild(name, QString());
    EXPECT_NE(group.AddChild(column), nullptr);
    return column;
}

TEST(LMGroup, UpdateFlagsDecideAnotherPass)
{
    CLMGroup empty(QStringLiteral("Group"), QString());
    EXPECT_FALSE(empty.NeedsAnotherPass());
    empty.SetUpdateFlag(true);
    EXPECT_TRUE(empty.NeedsAnotherPass());
    empty.SetUpdateFlag(false);
    EXPECT_FALSE(empty.NeedsAnotherPass());

    CLMGroup group(QStringLiteral("Group"), QString());
    CGroupChild* a = AddColumn(group, QStringLiteral("A"));
    CGroupChild* b = AddColumn(group, QStringLiteral("B"));
    EXPECT_FALSE(group.NeedsAnotherPass());
    group.SetUpdateFlag(true);
    EXPECT_TRUE(a->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_TRUE(b->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    group.SetUpdateFlag(false);
    EXPECT_FALSE(group.GetUpdateFlag());
    EXPECT_FALSE(a->GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_FALSE(group.NeedsAnotherPass());
    // One column changed during the pass: the group asks for another although its own flag is off.
    b->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, CPropertyManager::kSilent);
    EXPECT_TRUE(group.NeedsAnotherPass());
}

TEST(LMGroup, BaseOperationsChangeNothingButThePendingFlag)
{
    CLMGroup group(QStringLiteral("Group"), QString());
    AddColumn(group, QStringLiteral("A"));
    group.SetPendingSetUp(true);
    group.SetupFromDataSet();
    group.BeginPass();
    group.ProcessPacket();
    group.EndPass();
    group.RemoveAllColumns();
    EXPECT_EQ(group.GetChildCount(), 1);
    EXPECT_TRUE(group.IsPendingSetUp());
    EXPECT_FALSE(group.NeedsAnotherPass());
    EXPECT_EQ(group.CreateChild(), nullptr);
    group.ClearPending();
    EXPECT_FALSE(group.IsPendingSetUp());
    EXPECT_EQ(group.GetClassVersion(), 25778);
    EXPECT_EQ(group.GetSourceFileName(), QStringLiteral("LMGroup"));
}

struct Position
{
    double low;
    double high;
    float value;
    float expected;
};

TEST(GroupChild, RelativePositionInTheObservedRange)
{
    const Position cases[] = {
        {0, 1000, 500, 0.5f},
        {0, 1000, 1000, 0.99999988f},
        {0, 1000, 5000, 0.99999988f},
        {0, 1000, -5, 0.0f},
        {0, 1000, 0, 0.0f},
        {2, 2.5, 2.25f, 0.25f},  // a range narrower than 1 divides by 1
        {-100, 100, 0, 0.5f},
        {0, 1000, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Position& c : cases) {
        CGroupChild column(QStringLiteral("C"), QString());
        column.SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, c.low, CPropertyManager::kSilent);
        column.SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, c.high, CPropertyManager::kSilent);
        EXPECT_EQ(column.GetRelativePosition(c.value), c.expected) << c.low << " .. " << c.high << ": " << c.value;
    }
    EXPECT_EQ(CGroupChild::kBelowOne, 1.0f - 1.0f / 8388608.0f);
    // The last of 256 bins still takes a value at the high end.
    CGroupChild column(QStringLiteral("C"), QString());
    column.SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, 1000.0, CPropertyManager::kSilent);
    EXPECT_EQ(int(column.GetRelativePosition(1000.0f) * 256), 255);
}

TEST(GroupChild, EditorOffersTheFourRangesInOrder)
{
    CGroupChild column(QStringLiteral("C"), QString());
    QList<qint32> keys;
    for (const CEditPropertyItem* item : column.GetPropertyItems()) {
        keys.append(item->propertyId);
        EXPECT_EQ(item->lockState, CEditPropertyItem::Unlocked);
    }
    const QList<qint32> expected = {CGroupChild::kLMDataMinLowRangeKey, CGroupChild::kLMDataLowRangeKey,
                                    CGroupChild::kLMDataMaxHighRangeKey, CGroupChild::kLMDataHighRangeKey};
    EXPECT_EQ(keys, expected);

    EXPECT_TRUE(column.GetBoolProperty(CGroupChild::kEnableKey));
    EXPECT_FALSE(column.GetBoolProperty(CGroupChild::kUpdateFlagKey));
    EXPECT_EQ(column.GetDoubleProperty(CGroupChild::kLMDataHighRangeKey), 1.0);
    EXPECT_EQ(column.GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey), 1.0);
    EXPECT_TRUE(column.GetStringProperty(CGroupChild::kLookupNameKey).isEmpty());
    const CPropertyRegisterItem* low = CPropertyManager::FindPropertyDescriptor(CGroupChild::kLMDataLowRangeKey);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->alias, QStringLiteral("Low Data Range"));
    EXPECT_EQ(low->prompt, QStringLiteral("Observed low range for this group."));
    const CPropertyRegisterItem* maxHigh = CPropertyManager::FindPropertyDescriptor(CGroupChild::kLMDataMaxHighRangeKey);
    ASSERT_NE(maxHigh, nullptr);
    EXPECT_EQ(maxHigh->alias, QStringLiteral("Max Data High Range"));
    EXPECT_TRUE(maxHigh->notifyChanges);
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CGroupChild::kLMDataMinLowRangeKey)->notifyChanges);
    EXPECT_EQ(column.GetClassVersion(), 63550);
}

}  // namespace
