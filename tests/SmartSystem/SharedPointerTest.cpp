// Holders of a shared pointer to one object share one guarded link to it, read null once it dies,
// and never take a dead object's guard for a new object living at the same address.

#include "SmartSystem/CSharedPointer.h"
#include "SmartSystem/CSmartAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

namespace {

// Live link items on the object's side.
int LiveLinks(const CCommonInterface* object)
{
    int count = 0;
    for (const CNotifyItem* item : object->GetNotifyItems())
        count += item->removed ? 0 : 1;
    return count;
}

TEST(SharedPointerTest, HoldersOfOneTargetShareOneLinkAndAllReadNullOnceItDies)
{
    std::vector<CSharedPointer> holders(50);
    {
        CSmartAction target;
        for (CSharedPointer& holder : holders)
            holder.Set(&target);
        EXPECT_EQ(LiveLinks(&target), 1);
        EXPECT_EQ(holders.front().ShareCount(), 50);
        for (const CSharedPointer& holder : holders)
            EXPECT_EQ(holder.Get(), &target);
        // Setting the same target again changes nothing.
        holders[3].Set(&target);
        EXPECT_EQ(holders.front().ShareCount(), 50);
    }
    for (const CSharedPointer& holder : holders)
        EXPECT_FALSE(holder);
}

TEST(SharedPointerTest, TheLastHolderTakesTheLinkAwayAndOthersKeepTheirs)
{
    CSmartAction a;
    CSmartAction b;
    {
        CSharedPointer first(&a);
        CSharedPointer second(&a);
        CSharedPointer other(&b);
        EXPECT_EQ(LiveLinks(&a), 1);
        EXPECT_EQ(LiveLinks(&b), 1);
        second.Set(&b);
        EXPECT_EQ(second.Get(), &b);
        EXPECT_EQ(other.ShareCount(), 2);
        EXPECT_EQ(first.ShareCount(), 1);
        first.Set(nullptr);
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(LiveLinks(&a), 0);
        EXPECT_EQ(LiveLinks(&b), 1);
    }
    EXPECT_EQ(LiveLinks(&b), 0);
    // A fresh holder makes a fresh guard.
    CSharedPointer again(&a);
    EXPECT_EQ(again.Get(), &a);
    EXPECT_EQ(LiveLinks(&a), 1);
}

TEST(SharedPointerTest, ANewObjectAtADeadObjectsAddressGetsAGuardOfItsOwn)
{
    alignas(CSmartAction) unsigned char place[sizeof(CSmartAction)];
    auto* dead = new (place) CSmartAction;
    CSharedPointer stale(dead);
    dead->~CSmartAction();
    EXPECT_FALSE(stale);

    auto* reborn = new (place) CSmartAction;
    CSharedPointer fresh(reborn);
    EXPECT_EQ(fresh.Get(), reborn);
    EXPECT_FALSE(stale) << "the dead object's holders stay null";
    EXPECT_EQ(fresh.ShareCount(), 1);
    // The stale guard going last leaves the new object's guard found.
    stale = CSharedPointer();
    CSharedPointer another(reborn);
    EXPECT_EQ(another.ShareCount(), 2);
    another = CSharedPointer();
    fresh = CSharedPointer();
    reborn->~CSmartAction();
}

}  // namespace
