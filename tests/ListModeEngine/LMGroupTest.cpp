// The base of the list-mode groups and of their columns: the update flags that decide another
// pass, the relative position of a value in a column's observed range and the column's editor.

#include "ListModeEngine/CastMemo.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/CLinearParam.h"
#include "ListModeEngine/CTransformedParam.h"

#include "SmartSystem/CEditPropertyItem.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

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

// A child of each letter: g a plain column, l a linear and t a transformed one, d an object that
// is no column, s a tree that is none either.
CDumbObject* MakeChild(char kind, const QString& name)
{
    switch (kind) {
    case 'g': return new CGroupChild(name, QString());
    case 'l': return new CLinearParam(name, QString());
    case 't': return new CTransformedParam(name, QString());
    case 's': return new CSmartObject(name, QString());
    default: return new CDumbObject(name, QString());
    }
}

bool IsColumnKind(char kind)
{
    return kind == 'g' || kind == 'l' || kind == 't';
}

TEST(LMGroup, UpdateFlagReachesTheColumnsOfAMixedGroupOnly)
{
    // Runs of one class, a class changing at every child and back again, a column after objects
    // that are none: each column takes the flag and no other child is given a value.
    const char* const orders[] = {"gggg", "dgdg", "ggdd", "ddgg", "lgtd", "tlltg", "sdgs", "dddt", "gdgdgl"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        CLMGroup group(QStringLiteral("Group"), QString());
        const QByteArray kinds(order);
        for (qsizetype i = 0; i < kinds.size(); ++i)
            ASSERT_NE(group.AddChild(MakeChild(kinds.at(i), QStringLiteral("C%1").arg(i))), nullptr);
        for (const bool value : {true, false, true}) {
            group.SetUpdateFlag(value);
            EXPECT_EQ(group.GetUpdateFlag(), value);
            for (qsizetype i = 0; i < kinds.size(); ++i) {
                const CDumbObject* child = group.GetChildAt(qint32(i));
                const QVariant* stored = child->FindStoredValue(CGroupChild::kUpdateFlagKey);
                if (IsColumnKind(kinds.at(i))) {
                    ASSERT_NE(stored, nullptr) << i;
                    EXPECT_EQ(stored->toBool(), value) << i;
                } else {
                    EXPECT_EQ(stored, nullptr) << i;
                }
            }
        }
    }
}

TEST(LMGroup, CastMemoAnswersAsTheCastForEveryChildInTurn)
{
    const char* const orders[] = {"gltdsg", "ddgg", "ttlltt", "sgsgs", "gdsgdsltgd"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        std::vector<std::unique_ptr<CDumbObject>> objects;
        for (const char kind : QByteArray(order))
            objects.emplace_back(MakeChild(kind, QStringLiteral("C")));
        zv::lm::CastMemo<CGroupChild> asColumn;
        zv::lm::CastMemo<CLinearParam> asLinear;
        zv::lm::CastMemo<CSmartObject> asTree;
        // Fewer places than classes: each class met again after two others is cast anew.
        zv::lm::CastMemo<CGroupChild, 2> asColumnInTwo;
        for (const auto& object : objects) {
            EXPECT_EQ(asColumn(object.get()), dynamic_cast<CGroupChild*>(object.get()));
            EXPECT_EQ(asColumnInTwo(object.get()), dynamic_cast<CGroupChild*>(object.get()));
            EXPECT_EQ(asLinear(object.get()), dynamic_cast<CLinearParam*>(object.get()));
            EXPECT_EQ(asTree(object.get()), dynamic_cast<CSmartObject*>(object.get()));
        }
        EXPECT_EQ(asColumn(static_cast<CDumbObject*>(nullptr)), nullptr);
    }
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
