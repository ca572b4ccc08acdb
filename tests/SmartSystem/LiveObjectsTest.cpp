// Object references from scripts and packets resolve only to live objects of the class asked for,
// and snapshot walks skip the members that died on the way.

#include "SmartSystem/CLiveObjects.h"

#include "SmartSystem/CSmartObject.h"

#include <gtest/gtest.h>

#include <memory>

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
        EXPECT_EQ(ResolveLiveObject<CDumbObject>(test.address), test.asDumb);
        EXPECT_EQ(ResolveLiveObject<CSmartObject>(test.address), test.asTree);
    }
    EXPECT_EQ(ResolveLiveObject<CSmartObject>(treeAddress), &tree);
    EXPECT_EQ(ResolveLiveObject<CDumbObject>(stale), nullptr);
    EXPECT_TRUE(IsLiveObject(&leaf));
    EXPECT_FALSE(IsLiveObject(nullptr));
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
