// Object references from scripts and packets resolve only to live objects of the class asked for,
// and snapshot walks skip the members that died on the way.

#include "SmartSystem/CLiveObjects.h"

#include "SmartSystem/CSmartObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace {

TEST(LiveObjects, AddressesResolveOnlyToLiveObjectsOfTheClassAskedFor)
{
    CSmartObject tree(QStringLiteral("Tree"), QString());
    CDumbObject leaf(QStringLiteral("Leaf"), QString());
    qulonglong stale = 0;
    {
        CDumbObject gone(QStringLiteral("Gone"), QString());
        stale = ObjectAddress(&gone);
    }
    const qulonglong treeAddress = ObjectAddress(&tree);

    struct Case
    {
        const char* what;
        QVariant address;
        CDumbObject* asDumb;
        CSmartObject* asTree;
    };
    const Case cases[] = {
        {"a 64-bit address", QVariant(treeAddress), &tree, &tree},
        {"a signed 64-bit address", QVariant(qlonglong(treeAddress)), &tree, &tree},
        {"a plain object asked for as a tree", QVariant(ObjectAddress(&leaf)), &leaf, nullptr},
        {"null", QVariant(qulonglong(0)), nullptr, nullptr},
        {"a stale address", QVariant(stale), nullptr, nullptr},
        {"a number typed into a script", QVariant(qint32(4096)), nullptr, nullptr},
        {"an address one byte off", QVariant(treeAddress + 1), nullptr, nullptr},
        {"the address as text", QVariant(QString::number(treeAddress)), nullptr, nullptr},
        {"a double", QVariant(double(treeAddress)), nullptr, nullptr},
        {"no value", QVariant(), nullptr, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(::FindLiveObject<CDumbObject>(test.address), test.asDumb);
        EXPECT_EQ(::FindLiveObject<CSmartObject>(test.address), test.asTree);
    }
    EXPECT_EQ(::FindLiveObject<CSmartObject>(treeAddress), &tree);
    EXPECT_EQ(::FindLiveObject<CDumbObject>(stale), nullptr);
    EXPECT_TRUE(IsLiveObject(&leaf));
    EXPECT_FALSE(IsLiveObject(nullptr));
}

TEST(LiveObjects, AnAddressReusedByAnObjectOfAnotherClassFailsAsADeadOne)
{
    // One piece of memory holds first a tree object, then, after it is deleted, a plain object:
    // the address a script kept from the first is the address of the second.
    alignas(std::max_align_t) static unsigned char storage[std::max(sizeof(CSmartObject), sizeof(CDumbObject))];
    auto* tree = new (storage) CSmartObject(QStringLiteral("Tree"), QString());
    const qulonglong kept = ObjectAddress(tree);
    const CSmartObject* keptPointer = tree;
    ASSERT_EQ(FindLiveObject<CSmartObject>(kept), tree);
    tree->~CSmartObject();
    EXPECT_EQ(FindLiveObject<CSmartObject>(kept), nullptr);

    auto* plain = new (storage) CDumbObject(QStringLiteral("Plain"), QString());
    ASSERT_EQ(ObjectAddress(plain), kept) << "the memory was not reused";
    struct Case
    {
        const char* what;
        CActionManager* found;
        CActionManager* expected;
    };
    const Case cases[] = {
        {"asked for as the tree it was", FindLiveObject<CSmartObject>(kept), nullptr},
        {"as a value", FindLiveObject<CSmartObject>(QVariant(kept)), nullptr},
        {"asked for as what it is now", FindLiveObject<CDumbObject>(kept), plain},
        {"asked for as any scriptable object", FindLiveObject<CActionManager>(kept), plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, c.expected);
    }
    // A pointer kept from the tree no longer passes as a live tree.
    EXPECT_FALSE(IsLiveObject(keptPointer));
    EXPECT_TRUE(IsLiveObject(plain));
    plain->~CDumbObject();
    EXPECT_EQ(FindLiveObject<CDumbObject>(kept), nullptr);
}

TEST(LiveObjects, ASnapshotWalkSkipsMembersDeletedOnTheWay)
{
    std::vector<std::unique_ptr<CDumbObject>> owned;
    QList<CDumbObject*> objects;
    for (const char* name : {"A", "B", "C", "D"}) {
        owned.push_back(std::make_unique<CDumbObject>(QString::fromLatin1(name), QString()));
        objects.append(owned.back().get());
    }
    const CLiveSnapshot<CDumbObject> snapshot(objects);
    QStringList visited;
    const bool stopped = snapshot.ForEach([](CDumbObject* object) { return object->GetName() != QLatin1String("D"); },
                                          [&](CDumbObject* object) {
                                              visited.append(object->GetName());
                                              if (object->GetName() == QLatin1String("A"))
                                                  owned[2].reset();  // C goes while A is visited
                                              return false;
                                          });
    EXPECT_FALSE(stopped);
    EXPECT_EQ(visited, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    visited.clear();
    EXPECT_TRUE(snapshot.ForEach([](CDumbObject*) { return true; },
                                 [&](CDumbObject* object) {
                                     visited.append(object->GetName());
                                     return true;
                                 }));
    EXPECT_EQ(visited, QStringList{QStringLiteral("A")});
}

}  // namespace
