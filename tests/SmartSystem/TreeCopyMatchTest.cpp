// The check that an object already holds what a copy of another would give it: every case that a
// copy would change must count as changed, with values compared by type and bits.

#include "SmartSystem/TreeCopyMatch.h"

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QColor>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

namespace {

using zv::treecopy::HoldsCopyOf;
using zv::treecopy::SameValue;
using zv::treecopy::Target;

double NaNWithPayload(quint64 payload)
{
    return std::bit_cast<double>(std::bit_cast<quint64>(std::numeric_limits<double>::quiet_NaN()) | payload);
}

TEST(TreeCopyMatch, ValuesAreTheSameOnlyOfOneTypeAndOneBitPattern)
{
    struct Case
    {
        const char* name;
        QVariant a;
        QVariant b;
        bool same;
    };
    const Case cases[] = {
        {"equal doubles", 1.5, 1.5, true},
        {"0 and -0", 0.0, -0.0, false},
        {"the same NaN", NaNWithPayload(1), NaNWithPayload(1), true},
        {"two NaNs", NaNWithPayload(1), NaNWithPayload(2), false},
        {"a double and the next", 0.1, std::nextafter(0.1, 1.0), false},
        {"float 0 and -0", QVariant(0.0f), QVariant(-0.0f), false},
        {"an int and its text", 4, QStringLiteral("4"), false},
        {"int and uint", QVariant(qint32(4)), QVariant(quint32(4)), false},
        {"int and long long", QVariant(qint32(4)), QVariant(qint64(4)), false},
        {"equal texts", QStringLiteral("a.fcs"), QStringLiteral("a.fcs"), true},
        {"texts differing in case", QStringLiteral("a.fcs"), QStringLiteral("A.fcs"), false},
        {"a null and an empty text", QString(), QStringLiteral(""), false},
        {"two null texts", QString(), QString(), true},
        {"lists with a null and an empty text", QStringList{QString()}, QStringList{QStringLiteral("")}, false},
        {"equal lists", QStringList{QStringLiteral("a")}, QStringList{QStringLiteral("a")}, true},
        {"a null and an empty byte array", QByteArray(), QByteArray(""), false},
        {"a null value of a type and a value", QVariant(QMetaType::fromType<qint32>()), QVariant(qint32(0)), false},
        {"equal byte arrays", QByteArray("\x01\x02", 2), QByteArray("\x01\x02", 2), true},
        {"byte arrays", QByteArray("\x01\x02", 2), QByteArray("\x01\x03", 2), false},
        {"switches", true, false, false},
        {"two invalid values", QVariant(), QVariant(), true},
        {"an invalid value and a text", QVariant(), QString(), false},
        {"colours are not taken apart", QColor(Qt::red), QColor(Qt::red), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameValue(c.a, c.b), c.same);
        EXPECT_EQ(SameValue(c.b, c.a), c.same);
    }
}

// A section-like tree: a holder with a description and three leaves with values.
std::unique_ptr<CSmartObject> MakeTree(const QString& name)
{
    auto tree = std::make_unique<CSmartObject>(name, QStringLiteral("Holder"));
    const std::pair<const char*, QVariant> leaves[] = {{"A", 1.0}, {"B", QStringLiteral("text")}, {"C", 7}};
    for (const auto& [leafName, value] : leaves) {
        auto* leaf = new CDumbObject(QString::fromLatin1(leafName), QString());
        leaf->StorePropertyValue(CDumbObject::kValueKey, value);
        tree->AddChild(leaf);
    }
    return tree;
}

CDumbObject* Leaf(CSmartObject& tree, const char* name)
{
    return tree.GetChild(QString::fromLatin1(name));
}

void SetText(CSmartObject& object, qint32 key, const char* text)
{
    object.SetStringProperty(key, QString::fromLatin1(text), CPropertyManager::kSilent);
}

TEST(TreeCopyMatch, ATreeHoldsACopyOnlyWhenACopyWouldChangeNothing)
{
    struct Case
    {
        const char* name;
        // Applied to the target; the source is the tree as made.
        std::function<void(CSmartObject&)> change;
        bool keptMatches;
        bool freshMatches;
        // Whether the children alone match.
        bool childrenMatch;
    };
    const Case cases[] = {
        {"nothing changed", [](CSmartObject&) {}, true, true, true},
        {"a leaf's value", [](CSmartObject& t) { Leaf(t, "C")->StorePropertyValue(CDumbObject::kValueKey, 8); },
         false, false, false},
        {"a leaf's value of another type",
         [](CSmartObject& t) { Leaf(t, "C")->StorePropertyValue(CDumbObject::kValueKey, QStringLiteral("7")); },
         false, false, false},
        {"a leaf's -0", [](CSmartObject& t) { Leaf(t, "A")->StorePropertyValue(CDumbObject::kValueKey, -0.0); },
         false, false, false},
        {"a leaf's key the source lacks",
         [](CSmartObject& t) { Leaf(t, "A")->StorePropertyValue(CDumbObject::kUserNameKey, QStringLiteral("x")); },
         false, false, false},
        {"a leaf missing", [](CSmartObject& t) { t.DeleteChild(Leaf(t, "B"), false, false); }, false, false, false},
        {"a leaf more", [](CSmartObject& t) { t.AddChild(new CDumbObject(QStringLiteral("D"), QString())); },
         false, false, false},
        {"a leaf renamed", [](CSmartObject& t) { t.RenameChild(Leaf(t, "B"), QStringLiteral("B2")); }, false, false,
         false},
        {"leaves reordered", [](CSmartObject& t) { t.MoveChild(Leaf(t, "A"), Leaf(t, "B"), false, false); },
         false, false, false},
        {"a leaf of another class",
         [](CSmartObject& t) {
             auto* other = new CSmartObject(QStringLiteral("C"), QString());
             other->StorePropertyValue(CDumbObject::kValueKey, 7);
             t.DeleteChild(Leaf(t, "C"), false, false);
             t.AddChild(other);
         },
         false, false, false},
        {"a leaf made a link",
         [](CSmartObject& t) {
             Leaf(t, "B")->StorePropertyValue(CLinkageSystem::kLinkTypeKey, CLinkageSystem::kLinkObject);
         },
         false, false, false},
        {"the holder's description",
         [](CSmartObject& t) { SetText(t, CDumbObject::kDescriptionKey, "Other"); },
         false, false, true},
        // The copy into a kept object leaves its name and its system-marked values.
        {"the holder's name", [](CSmartObject& t) { SetText(t, CDumbObject::kNameKey, "Other"); }, true, false, true},
        {"the holder's system-marked value",
         [](CSmartObject& t) { SetText(t, CSmartObject::kChildBaseNameKey, "Unit"); },
         true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CSmartObject> source = MakeTree(QStringLiteral("Section"));
        const std::unique_ptr<CSmartObject> target = MakeTree(QStringLiteral("Section"));
        c.change(*target);
        EXPECT_EQ(HoldsCopyOf(target.get(), source.get(), Target::Kept), c.keptMatches);
        EXPECT_EQ(HoldsCopyOf(target.get(), source.get(), Target::Fresh), c.freshMatches);
        EXPECT_EQ(zv::treecopy::HoldsCopiesOfChildren(target.get(), source.get()), c.childrenMatch);
    }
}

}  // namespace
