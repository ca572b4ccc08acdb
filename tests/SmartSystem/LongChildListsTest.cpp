// Child lists of many thousands of objects (a TEXT segment's keywords, an information section's
// units): removing the marked children, sorting and finding a child by its name ignoring case
// give the same lists, announcements and answers as on a short list.

#include "SmartSystem/CSmartObject.h"

#include "SmartObjectTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string_view>

namespace {

using namespace treetest;

// A list that makes plain children for the source it mirrors.
class CFollower : public CSmartObject
{
public:
    CFollower() : CSmartObject(QStringLiteral("Follower"), QString())
    {
        SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    }
    CDumbObject* CreateChild() override { return new CDumbObject(QString(), QString()); }
};

// A source with `count` leaves "Item<n>" under a root and a mirror beside it.
struct CLongList
{
    explicit CLongList(int count)
    {
        source = NewNode(QStringLiteral("Source"));
        root.AddChild(source);
        for (int i = 0; i < count; ++i)
            source->AddChild(NewLeaf(QStringLiteral("Item%1").arg(i)));
        follower = new CFollower;
        root.AddChild(follower);
        EXPECT_TRUE(follower->MirrorChildrenOf(source));
    }
    CTestRoot root;
    CSmartObject* source = nullptr;
    CFollower* follower = nullptr;
};

// The names the children of the mirror stand for, in order.
QStringList MirroredNames(const CSmartObject* mirror)
{
    QStringList names;
    for (const CDumbObject* child : mirror->GetChildren()) {
        const QString path = child->GetStringProperty(CDumbObject::kSimilarLinkChildPathKey);
        names.append(path.section(QLatin1Char('/'), -2, -2));
    }
    return names;
}

TEST(LongChildLists, MarkedChildrenLeaveEveryIndexAndTheMirrorInStep)
{
    constexpr int kCount = 20000;
    CLongList list(kCount);
    QStringList kept;
    for (int i = 0; i < kCount; ++i) {
        CDumbObject* child = list.source->GetChildAt(i);
        if (i % 3 == 1 || i == 0 || i == kCount - 1)
            child->SetObsolete(true);
        else
            kept.append(child->GetName());
    }
    ASSERT_TRUE(list.source->DeleteMarkedChildren());

    EXPECT_EQ(ChildNames(list.source), kept);
    // The mirror heard every removal at the position the child had then.
    EXPECT_EQ(MirroredNames(list.follower), kept);
    EXPECT_EQ(list.source->GetOwnedObjects().size(), kept.size());
    for (int i : {0, 1, 2, 3, 4, kCount / 2, kCount - 2, kCount - 1}) {
        const QString name = QStringLiteral("Item%1").arg(i);
        CDumbObject* child = list.source->GetChild(name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(child != nullptr, kept.contains(name));
        EXPECT_EQ(list.source->FindChildIgnoringCase(name.toUpper()), child);
        if (child) {
            EXPECT_EQ(list.source->IndexOfChild(child), kept.indexOf(name));
            EXPECT_EQ(child->GetOwner(), list.source);
        }
    }

    list.source->RemoveChildren(false);
    EXPECT_EQ(list.source->GetChildCount(), 0);
    EXPECT_EQ(list.follower->GetChildCount(), 0);
    EXPECT_TRUE(list.source->GetOwnedObjects().isEmpty());
    EXPECT_EQ(list.source->GetChild(QStringLiteral("Item2")), nullptr);
    EXPECT_EQ(list.source->FindChildIgnoringCase(QStringLiteral("Item2")), nullptr);
}

TEST(LongChildLists, SortingALongListKeepsTheMirrorInStep)
{
    constexpr int kCount = 5000;
    CLongList list(kCount);
    // Descriptions in a scrambled order: a multiplier prime to the count visits every number once.
    for (int i = 0; i < kCount; ++i)
        list.source->GetChildAt(i)->SetStringProperty(CDumbObject::kDescriptionKey,
                                                      QStringLiteral("Entry %1").arg((i * 7919) % kCount),
                                                      CPropertyManager::kSilent);
    list.source->SortChildren(CDumbObject::kDescriptionKey, false, Qt::CaseInsensitive);

    ASSERT_EQ(list.source->GetChildCount(), kCount);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(list.source->GetChildAt(i)->GetStringProperty(CDumbObject::kDescriptionKey),
                  QStringLiteral("Entry %1").arg(i));
    EXPECT_EQ(MirroredNames(list.follower), ChildNames(list.source));
    // Moving keeps the name index: every child is found under its name.
    for (CDumbObject* child : list.source->GetChildren())
        ASSERT_EQ(list.source->GetChild(child->GetName()), child);
}

// The first child whose name QString::compare finds equal ignoring case: what the index must answer.
CDumbObject* FirstEqualIgnoringCase(const CSmartObject& parent, QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (CDumbObject* child : parent.GetChildren()) {
        if (child->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

TEST(LongChildLists, FindingANameIgnoringCaseAgreesWithTheStringComparison)
{
    const auto text = [](std::u16string_view units) {
        return QString::fromUtf16(units.data(), qsizetype(units.size()));
    };
    const auto unit = [](char16_t code) { return QString(QChar(code)); };
    // Names that differ only in letter case, letters whose folding is not plain lower case (long
    // s, Kelvin sign, final sigma, dotted and dotless i), letters outside the basic plane (Deseret
    // capital and small long i), lone surrogates and a "/" that the tree stores as "\".
    const QStringList names = {
        QStringLiteral("alpha"),        QStringLiteral("ALPHA"),         QStringLiteral("Beta"),
        text(u"\u017f"),                QStringLiteral("s"),             text(u"\u212a"),
        QStringLiteral("k"),            text(u"\u03c3"),                 text(u"\u03c2"),
        text(u"\u0130"),                QStringLiteral("i"),             text(u"\u0131"),
        text(u"stra\u00dfe"),           QStringLiteral("STRASSE"),       text(u"\U00010400x"),
        unit(0xd801),                   unit(0xdc00),                    QStringLiteral("a\\b"),
        QStringLiteral("$P1N"),         QStringLiteral("DS2_$p1n"),
    };
    QStringList lookups = names;
    for (const QString& name : names)
        lookups << name.toUpper() << name.toLower();
    lookups << text(u"\U00010428X") << text(u"\u03a3") << QStringLiteral("A/B") << QStringLiteral("$p1n")
            << QStringLiteral("gamma") << QString();

    CSmartObject parent(QStringLiteral("Parent"), QString());
    for (const QString& name : names)
        ASSERT_NE(parent.AddChild(NewLeaf(name)), nullptr) << name.toStdString();
    const auto expectAgreement = [&](const char* step) {
        SCOPED_TRACE(step);
        // Names are unique among siblings: the name tells which child was found.
        const auto nameOf = [](const CDumbObject* child) { return child ? child->GetName() : QStringLiteral("<none>"); };
        for (const QString& lookup : lookups)
            EXPECT_EQ(nameOf(parent.FindChildIgnoringCase(lookup)), nameOf(FirstEqualIgnoringCase(parent, lookup)))
                << "looking up " << lookup.toStdString();
    };
    expectAgreement("as added");
    EXPECT_EQ(parent.FindChildIgnoringCase(QStringLiteral("Alpha")), parent.GetChild(QStringLiteral("alpha")));

    // Every change of the list or of a name after the index was made.
    parent.MoveChild(parent.GetChild(QStringLiteral("alpha")), parent.GetChild(QStringLiteral("ALPHA")), true, false);
    expectAgreement("the capitals moved to the front");
    EXPECT_EQ(parent.FindChildIgnoringCase(QStringLiteral("alpha")), parent.GetChild(QStringLiteral("ALPHA")));
    parent.AddChild(NewLeaf(QStringLiteral("GAMMA")), parent.GetChildAt(0));
    parent.AddChild(NewLeaf(QStringLiteral("Gamma")), parent.GetChildAt(0));
    expectAgreement("added in front");
    ASSERT_TRUE(parent.RenameChild(parent.GetChild(QStringLiteral("Beta")), QStringLiteral("Delta")));
    expectAgreement("renamed by the parent");
    EXPECT_EQ(parent.FindChildIgnoringCase(QStringLiteral("beta")), nullptr);
    // Renamed behind the parent's back, as a script's SetProperty("Name", ...) does.
    parent.GetChild(QStringLiteral("k"))->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Omega"),
                                                           CPropertyManager::kNotifyWhenKeyNotifies);
    lookups << QStringLiteral("OMEGA");
    expectAgreement("renamed by the child");
    EXPECT_NE(parent.FindChildIgnoringCase(QStringLiteral("omega")), nullptr);
    parent.DeleteChild(parent.FindChildIgnoringCase(QStringLiteral("alpha")), false, false);
    parent.GetChild(QStringLiteral("s"))->SetObsolete(true);
    parent.DeleteMarkedChildren();
    delete parent.GetChild(QStringLiteral("i"));
    expectAgreement("children removed");
    parent.SortChildren(CLinkageSystem::kNameKey, true, Qt::CaseSensitive);
    expectAgreement("sorted");
    EXPECT_EQ(parent.FindChildRecursive(QStringLiteral("gamma"), false, false),
              FirstEqualIgnoringCase(parent, QStringLiteral("gamma")));
}

}  // namespace

namespace {

// Every child of the list is found by its name and no other, and a free name finds nothing.
void ExpectFoundByName(const CSmartObject& list, const std::map<QString, CDumbObject*>& named)
{
    ASSERT_EQ(list.GetChildCount(), qint32(named.size()));
    for (const auto& [name, child] : named)
        ASSERT_EQ(list.GetChild(name), child) << name.toStdString();
    EXPECT_EQ(list.GetChild(QStringLiteral("Free")), nullptr);
}

}  // namespace

// The index by name holds the children only and reads their names: it must follow every road by
// which a child comes, goes or changes its name, on a list long enough to grow its table many
// times and to leave long runs of vacated places behind removals.
TEST(LongChildLists, EveryChildIsFoundByItsNameThroughAddsRemovalsAndRenames)
{
    constexpr int kCount = 3000;
    std::mt19937 random(11);
    CSmartObject list(QStringLiteral("List"), QString());
    list.ReserveChildren(kCount / 2);
    std::map<QString, CDumbObject*> named;
    int serial = 0;
    const auto add = [&] {
        const QString name = QStringLiteral("Item%1").arg(serial++);
        CDumbObject* child = NewLeaf(name);
        ASSERT_EQ(list.AddChild(child), child);
        named[name] = child;
    };
    for (int i = 0; i < kCount; ++i)
        add();
    ExpectFoundByName(list, named);

    for (int round = 0; round < 4 * kCount; ++round) {
        auto it = named.begin();
        std::advance(it, random() % named.size());
        CDumbObject* child = it->second;
        switch (random() % 4) {
        case 0:  // removed
            named.erase(it);
            list.RemoveChild(child);
            break;
        case 1: {  // renamed through the parent
            const QString name = QStringLiteral("Renamed%1").arg(serial++);
            named.erase(it);
            ASSERT_TRUE(list.RenameChild(child, name));
            named[name] = child;
            break;
        }
        case 2: {  // renamed behind the parent's back
            const QString name = QStringLiteral("Behind%1").arg(serial++);
            named.erase(it);
            child->SetStringProperty(CDumbObject::kNameKey, name, CPropertyManager::kSilent);
            named[name] = child;
            break;
        }
        default:
            add();
            break;
        }
        if (round % 1000 == 0)
            ExpectFoundByName(list, named);
    }
    ExpectFoundByName(list, named);

    // A name taken behind a sibling's back leaves the sibling where it is; the newcomer is no
    // longer found by its old name and comes back once it leaves the sibling's name.
    auto first = named.begin();
    auto second = std::next(first);
    CDumbObject* taker = second->second;
    const QString takerName = second->first;
    taker->SetStringProperty(CDumbObject::kNameKey, first->first, CPropertyManager::kSilent);
    EXPECT_EQ(list.GetChild(first->first), first->second);
    EXPECT_EQ(list.GetChild(takerName), nullptr);
    taker->SetStringProperty(CDumbObject::kNameKey, takerName, CPropertyManager::kSilent);
    EXPECT_EQ(list.GetChild(takerName), taker);

    // Emptied and filled again.
    list.RemoveChildren(false);
    named.clear();
    EXPECT_EQ(list.GetChild(takerName), nullptr);
    for (int i = 0; i < 50; ++i)
        add();
    ExpectFoundByName(list, named);
}
